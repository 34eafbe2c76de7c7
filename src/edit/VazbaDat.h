#pragma once
// The link between a dataset and the controls that show and change its current record.
//
// The controls hold no copy of the record: a change in a control applies the ready-to-change
// rule (a dataset in browse state goes into edit state) and writes the field at once; a new
// state, another record or a changed field refreshes the controls from the dataset. Without a
// record to show (a closed or empty dataset) the controls are empty and disabled.

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace kasibo {

class Dataset;
class SkupinaVoleb;

class VazbaDat : public QObject
{
    Q_OBJECT
public:
    using NaText = std::function<QString(const QVariant &)>;
    using ZTextu = std::function<QVariant(const QString &)>;

    explicit VazbaDat(Dataset &dataset, QObject *parent = nullptr);

    Dataset &dataset() const { return m_ds; }
    bool upravuje() const;      // edit or insert state
    bool maZaznam() const;      // a record to show and change

    // The ready-to-change rule: browse becomes edit; edit and insert stay as they are.
    void pripravitKeZmene();
    // The rule, then the field gets the value (a null QVariant clears it).
    void zapsat(const QString &pole, const QVariant &hodnota);

    // A display-only text (a flat button, so that a click can act on it).
    void pripojZobrazeni(QAbstractButton *ovladac, const QString &pole, NaText naText);
    // A single-line edit. ztextu turns the text into the field's value (null when the
    // text gives none); naText shows a value. Text fields are cut to the field's size.
    void pripojEdit(QLineEdit *ovladac, const QString &pole, ZTextu ztextu, NaText naText);
    // A radio group whose item i stands for the stored value hodnoty[i].
    void pripojVolbu(SkupinaVoleb *ovladac, const QString &pole, const QList<int> &hodnoty);
    // A control that acts on the record without being bound to a field (enabled with the record).
    void pripojZavisly(QWidget *ovladac);

    // Refreshes every control. `vse`: also the texts that say the same as the field in other
    // words (a new record or state); otherwise a text that gives the field's value stays as typed.
    void obnovit(bool vse = true);

private:
    struct Ovladac
    {
        QWidget *widget = nullptr;
        QString pole;
        std::function<void(const QVariant &hodnota, bool vse)> zobraz;
    };

    QVariant hodnota(const QString &pole) const;
    static void zobrazitCely(QAbstractButton *ovladac, const QString &text);
    void zapsatZ(QWidget *zdroj, const QString &pole, const QVariant &hodnota);

    Dataset &m_ds;
    std::vector<Ovladac> m_ovladace;
    QList<QWidget *> m_zavisle;
    QWidget *m_zdroj = nullptr;   // the control whose change is being written
    bool m_zobrazuje = false;     // the controls are being filled from the record
};

} // namespace kasibo
