#pragma once
// The page "Databáze" of the settings dialog: where the ledger lives, the database file beside
// the program or a PostgreSQL server, with a button that tries the connection. It reads the
// section [Server] of the settings file when it is made; the dialog writes it back on "Ok".
// A change takes effect at the next start of the program.

#include "settings/Server.h"

#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kasibo {

class StrankaDatabaze : public QWidget
{
    Q_OBJECT
public:
    StrankaDatabaze(const NastaveniServeru &puvodni, QWidget *parent = nullptr);

    // What the page shows now; the file choice gives an empty Adresa (the other fields stay
    // for a later return to the server).
    NastaveniServeru nastaveni() const;
    // Whether the user changed anything against what the page was made with.
    bool zmeneno() const { return nastaveni() != m_puvodni; }

    // "Vyzkoušet spojení": tries the server of the fields (asking for a password when the
    // server wants one) and tells the result in a message box.
    void Tl_VyzkousetSpojeniClick();

signals:
    void zmena();

private:
    void povolPole();

    NastaveniServeru m_puvodni;
    QRadioButton *m_soubor = nullptr;
    QRadioButton *m_server = nullptr;
    QLineEdit *m_adresa = nullptr;
    QSpinBox *m_port = nullptr;
    QLineEdit *m_databaze = nullptr;
    QLineEdit *m_uzivatel = nullptr;
    QPushButton *m_vyzkouset = nullptr;
    QString m_adresaServeru;   // kept while the file is chosen
};

} // namespace kasibo
