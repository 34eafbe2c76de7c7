#pragma once
// The search over a table: which rows match a text, and the dialog that moves the table's
// current row from match to match.

#include "tiskmod/Tabulka.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tiskmod {

// The form in which texts are compared: no accents, case folded, spaces as they are.
QString bezDiakritiky(const QString &text);

class Hledani
{
public:
    // Where to look: every searchable column, or one of them.
    enum class Kde { Vse, Datum, CisloDokladu, Popis, Castka };

    explicit Hledani(const Tabulka &tabulka);

    // The column of a choice, -1 when the table has none (for Vse: always -1).
    int sloupec(Kde kde) const;
    bool odpovida(int radek, const QString &hledany, Kde kde) const;
    // The next matching row after `od` (or before it, backwards), wrapping around the end;
    // -1 when no row matches. `pretoceno` tells whether the search went past the end.
    int najdi(const QString &hledany, Kde kde, int od, bool dopredu, bool *pretoceno = nullptr) const;

private:
    bool odpovidaVeSloupci(int radek, int sloupec, const QString &jehla, bool castka) const;

    const Tabulka &m_t;
    int m_sloupce[5];
};

// Where a window at `okno` goes so that it leaves the found row `radek` in sight: where it is
// when it does not cover the row, else just below the row, or above it when there is no room
// below, within `plocha` (the screen).
QPoint mistoMimoRadek(const QRect &okno, const QRect &radek, const QRect &plocha);

class HledatDialog : public QDialog
{
    Q_OBJECT
public:
    HledatDialog(Tabulka &tabulka, QWidget *parent = nullptr);

    void najdiDalsi();
    void najdiPredchozi();
    QString stav() const;  // the line under the buttons

private:
    void hledej(bool dopredu);
    void odsunOd(const QRect &radek);

    Tabulka &m_tabulka;
    Hledani m_hledani;
    QLineEdit *m_text = nullptr;
    QComboBox *m_kde = nullptr;
    QPushButton *m_dalsi = nullptr;
    QPushButton *m_predchozi = nullptr;
    QLabel *m_stav = nullptr;
};

} // namespace tiskmod
