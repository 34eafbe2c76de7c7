/*
 * Builds the settings page that chooses between a database file and a PostgreSQL server, and tries
 * the server on request. The constructor fills the controls from the given settings, and povolPole
 * keeps the server fields and the test button in step with the choice. nastaveni() reads the
 * controls back; zmeneno() and the connection test both rest on it, so the test uses what is on
 * screen, saved or not. The page stores nothing itself and only emits zmena.
 */
#include "dialogy/StrankaDatabaze.h"

#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/ZadaniHesla.h"
#include "ledger/SpojeniServeru.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

namespace kasibo {

StrankaDatabaze::StrankaDatabaze(const NastaveniServeru &puvodni, QWidget *parent)
    : QWidget(parent), m_puvodni(puvodni)
{
    setObjectName(QStringLiteral("TabSheet3"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);

    auto *skupina = new QGroupBox(QStringLiteral("Pokladní kniha je uložena"), this);
    skupina->setObjectName(QStringLiteral("RG_Databaze"));
    auto *volby = new QVBoxLayout(skupina);
    m_soubor = new QRadioButton(QStringLiteral("Soubor v adresáři programu"), skupina);
    m_soubor->setObjectName(QStringLiteral("RG_Databaze_0"));
    m_server = new QRadioButton(QStringLiteral("Server PostgreSQL"), skupina);
    m_server->setObjectName(QStringLiteral("RG_Databaze_1"));
    volby->addWidget(m_soubor);
    volby->addWidget(m_server);
    auto *skupinaVoleb = new QButtonGroup(this);
    skupinaVoleb->addButton(m_soubor, 0);
    skupinaVoleb->addButton(m_server, 1);
    l->addWidget(skupina);

    auto *formular = new QFormLayout;
    // Only fields that want to expand grow: the line edits fill the row, the port box keeps its
    // natural width.
    formular->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_adresa = new QLineEdit(this);
    m_adresa->setObjectName(QStringLiteral("Ed_Adresa"));
    m_adresa->setPlaceholderText(QStringLiteral("název počítače nebo složka soketu"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("Ed_Port"));
    // Must come before setValue below: a new QSpinBox ends at 99, so port 5432 would be cut to 99.
    m_port->setRange(1, 65535);
    m_port->setGroupSeparatorShown(false);
    m_databaze = new QLineEdit(this);
    m_databaze->setObjectName(QStringLiteral("Ed_Databaze"));
    m_uzivatel = new QLineEdit(this);
    m_uzivatel->setObjectName(QStringLiteral("Ed_Uzivatel"));
    formular->addRow(QStringLiteral("&Adresa serveru:"), m_adresa);
    formular->addRow(QStringLiteral("&Port:"), m_port);
    formular->addRow(QStringLiteral("&Databáze:"), m_databaze);
    formular->addRow(QStringLiteral("&Uživatel:"), m_uzivatel);
    l->addLayout(formular);

    auto *heslo = new QLabel(QStringLiteral("Heslo se do nastavení neukládá. Program ho převezme ze souboru "
                                            "~/.pgpass nebo z proměnné PGPASSWORD, jinak se na něj při připojení "
                                            "zeptá."),
                             this);
    heslo->setWordWrap(true);
    l->addWidget(heslo);

    m_vyzkouset = new QPushButton(QStringLiteral("&Vyzkoušet spojení"), this);
    m_vyzkouset->setObjectName(QStringLiteral("Tl_VyzkousetSpojeni"));
    auto *radek = new QHBoxLayout;
    radek->addWidget(m_vyzkouset);
    radek->addStretch();
    l->addLayout(radek);

    auto *restart = new QLabel(QStringLiteral("Změna se projeví po restartu programu."), this);
    restart->setObjectName(QStringLiteral("La_Restart"));
    l->addWidget(restart);
    l->addStretch();

    // Filled before the notifications are connected: filling is no change.
    m_adresaServeru = puvodni.Adresa.trimmed();
    (puvodni.pouzit() ? m_server : m_soubor)->setChecked(true);
    m_adresa->setText(m_adresaServeru);
    m_port->setValue(puvodni.Port);
    m_databaze->setText(puvodni.Databaze);
    m_uzivatel->setText(puvodni.Uzivatel);
    povolPole();

    connect(skupinaVoleb, &QButtonGroup::idClicked, this, [this] {
        povolPole();
        emit zmena();
    });
    for (QLineEdit *e : {m_adresa, m_databaze, m_uzivatel})
        connect(e, &QLineEdit::textEdited, this, &StrankaDatabaze::zmena);
    // Unlike textEdited above, valueChanged also fires for setValue, so connecting before the port
    // is filled would report a change nobody made.
    connect(m_port, &QSpinBox::valueChanged, this, &StrankaDatabaze::zmena);
    connect(m_vyzkouset, &QPushButton::clicked, this, &StrankaDatabaze::Tl_VyzkousetSpojeniClick);
}

void StrankaDatabaze::povolPole()
{
    const bool server = m_server->isChecked();
    // The list type is spelled out because the pointers have different classes and no common type
    // would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{m_adresa, m_port, m_databaze, m_uzivatel, m_vyzkouset})
        w->setEnabled(server);
}

NastaveniServeru StrankaDatabaze::nastaveni() const
{
    NastaveniServeru n;
    // The choice travels in Adresa alone. With the file chosen, a typed address stays in its box
    // but is returned empty, while a port such as 5432 is returned as shown.
    n.Adresa = m_server->isChecked() ? m_adresa->text().trimmed() : QString();
    n.Port = m_port->value();
    n.Databaze = m_databaze->text().trimmed();
    n.Uzivatel = m_uzivatel->text().trimmed();
    return n;
}

void StrankaDatabaze::Tl_VyzkousetSpojeniClick()
{
    const NastaveniServeru n = nastaveni();
    const QString nadpis = QStringLiteral("Vyzkoušet spojení");
    if (!n.pouzit()) {
        ZpravaInfo(nadpis, QStringLiteral("Vyplňte adresu serveru."));
        m_adresa->setFocus();
        return;
    }
    QString heslo;
    VysledekSpojeni v;
    {
        // Held in an optional so that it can end before the password dialog opens and start again
        // for the next try; the block ends it before the result boxes.
        std::optional<KurzorCekani> cekani(std::in_place);
        v = zkusSpojeni(n, heslo);
        // The first try runs before the user is asked for anything. Only a missing or wrong
        // password leads to another round, as often as needed; any other failure leaves the loop
        // and is reported below. Giving up in ZadejHeslo ends the test with no message. The
        // password lives in this local variable and is not kept on the page.
        while (!v.ok && (v.chybiHeslo || v.spatneHeslo)) {
            cekani.reset();
            if (!ZadejHeslo(n, heslo, v.duvodHesla))
                return;
            cekani.emplace();
            v = zkusSpojeni(n, heslo);
        }
    }
    if (v.ok) {
        ZpravaInfo(nadpis, QStringLiteral("Spojení se serverem „%1“ se podařilo navázat.").arg(n.popis()));
        return;
    }
    // Both values go into one arg call, which replaces in a single pass: a "%2" inside the
    // description stays plain text.
    QString text = QStringLiteral("Spojení se serverem „%1“ se nepodařilo navázat.\r\n%2").arg(n.popis(), v.duvod);
    if (!v.textServeru.isEmpty())
        text += QStringLiteral("\r\n(%1)").arg(v.textServeru);
    ZpravaVarovani(nadpis, text);
}

} // namespace kasibo
