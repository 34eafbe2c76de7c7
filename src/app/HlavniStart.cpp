// The main window's start-up: the settings, the book's lock, opening the ledger and what is said about it.

#include "app/Hlavni_f.h"

#include "data/Clock.h"
#include "data/Errors.h"
#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/Prikaz.h"
#include "dialogy/ZadaniHesla.h"
#include "ledger/Aplikace.h"
#include "ledger/Start.h"
#include "ledger/ZamekKnihy.h"
#include "prikazy/ZalohaPrikazy.h"
#include "zaloha/Zaloha.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QTimer>

namespace kasibo {

namespace {

// Tells that the program folder cannot be written; false when it holds no ledger either
// (the program ends).
bool oznamSlozkuJenProCteni(const Umisteni &umisteni, const QString &soubor)
{
    const bool kniha = QFileInfo::exists(soubor);
    ZpravaVarovani(QStringLiteral("Upozornění"), TextSlozkyJenProCteni(umisteni.slozkaProgramu(), kniha));
    return kniha;
}

} // namespace

bool THlavni::FormCreate()
{
    Aplikace::setTitulek(QStringLiteral("Pokladní kniha"));
    // An installed program keeps the ledger and the settings in the user's data folder, made
    // with a settings file on the first start.
    const bool prvniStartInstalace = !m_umisteni.prenosne() && m_umisteni.pripravSlozkuDat() &&
                                     !QFileInfo::exists(m_umisteni.nastaveni());
    Ini = nactiNastaveni(m_umisteni.nastaveni());
    if (prvniStartInstalace)
        spustPrikaz([this] { ulozNastaveni(m_umisteni.nastaveni(), Ini); });
    nastavTitulek();

    Server = nactiServer(m_umisteni.nastaveni());
    const QString soubor = QDir::toNativeSeparators(m_umisteni.databaze());
    // A portable folder that cannot be written keeps its ledger: shown read-only, with why and
    // what to do about it, rather than an empty book somewhere else.
    const bool jenCteni = !Server.pouzit() && m_umisteni.pouzeCteni();
    if (jenCteni && !oznamSlozkuJenProCteni(m_umisteni, soubor))
        return false;
    // On a server no file beside the program is touched (and several desks share the book).
    if (!Server.pouzit() && !zamkniKnihu(soubor))
        return false;
    const VysledekStartu start =
        Server.pouzit() ? otevriNaServeru(m_kniha, Server,
                                          [this](QString &heslo, const QString &duvod) { return ZadejHeslo(Server, heslo, duvod); })
                        : otevriSoubor(soubor, jenCteni);
    // A ledger made just now gets the lock on its file as well.
    if (m_zamek)
        m_zamek->zamkniSoubor();
    switch (start.stav) {
    case Start::NelzeZalozitDatabazi:
        ZpravaVarovani(QString(), QStringLiteral("Nebyl nalezen soubor databáze \"") + soubor +
                                      QStringLiteral("\" a pokus o jeho nové založení selhal.\r\nAplikace bude ukončena."));
        return false;
    case Start::NelzePripojit:
        ZpravaVarovani(QString(), QStringLiteral("Selhalo připojení k databázi. Aplikace bude ukončena."));
        return false;
    case Start::NelzeZalozitTabulku:
        ZpravaVarovani(QStringLiteral("Upozornění"),
                       QStringLiteral("Databáze neobsahuje tabulku \"Data\" a pokus o založení této tabulky se "
                                      "nezdařil. Aplikace bude ukončena. Kontaktujte autora programu."));
        return false;
    case Start::NelzeOtevrit:
        // The program still starts: the user sees why the ledger is empty and may close it.
        ZpravaChyba(start.chyba);
        return true;
    case Start::ServerNedostupny:
        ZpravaVarovani(QString(), start.chyba);
        return false;
    case Start::CiziObjekty:   // decided in otevriSoubor
    case Start::Otevreno:
        break;
    }

    // Only a book shared by several desks can receive the file's ledger.
    akce(Akce::PrenosNaServer)->setEnabled(m_kniha.stroj().sdilenaKniha());
    nastavSloupce();
    m_grid->setEnabled(true);
    m_kniha.PosledniDatum = Clock::today();
    spustPrikaz([this] { ZobrazSoucty(); });
    m_zaloha->zacatekBehu();
    m_ohlasitCiziHodnoty = true;
    if (isVisible())
        QTimer::singleShot(0, this, &THlavni::ohlasCiziHodnoty);
    return true;
}

void THlavni::ohlasCiziHodnoty()
{
    if (!m_ohlasitCiziHodnoty)
        return;
    m_ohlasitCiziHodnoty = false;
    if (!m_kniha.pripojeno())
        return;
    const QString cizi = Kniha::ZpravaOCizichHodnotach(m_kniha.najdiCiziHodnoty());
    if (!cizi.isEmpty())
        ZpravaInfo(QStringLiteral("Upozornění"), cizi);
}

bool THlavni::zamkniKnihu(const QString &soubor)
{
    m_zamek = std::make_unique<ZamekKnihy>(soubor);
    if (m_zamek->zamkni() != ZamekKnihy::Vysledek::Obsazeno) {
        connect(m_zamek.get(), &ZamekKnihy::zadostOZobrazeni, this, &THlavni::ukazSe);
        return true;
    }
    // Nothing has been read or written yet, and nothing will be.
    DrzitelZamku drzitel = m_zamek->drzitel();
    if (drzitel.tentoPocitac && !drzitel.procesBezi) {
        // The holder may have ended between the two looks: then the book is free now.
        if (m_zamek->zamkni() != ZamekKnihy::Vysledek::Obsazeno) {
            connect(m_zamek.get(), &ZamekKnihy::zadostOZobrazeni, this, &THlavni::ukazSe);
            return true;
        }
        drzitel = m_zamek->drzitel();
    }
    const QString text = TextObsazeneKnihy(soubor, drzitel);
    if (drzitel.tentoPocitac && !drzitel.procesBezi) {
        // The copy that took the book ended without giving it back, and its lock could not be
        // cleared by itself: the user, who knows no other copy runs, may take the book.
        if (ZpravaDotaz(QString(), TextOpustenehoZamku(soubor, drzitel), 2) == OdpovedAno &&
            m_zamek->prevezmi() != ZamekKnihy::Vysledek::Obsazeno) {
            connect(m_zamek.get(), &ZamekKnihy::zadostOZobrazeni, this, &THlavni::ukazSe);
            return true;
        }
    } else if (drzitel.tentoPocitac) {
        if (ZpravaDotaz(QString(), text + QStringLiteral("\r\n\r\nChcete přepnout do okna, ve kterém je kniha otevřená?"),
                        2) == OdpovedAno &&
            !m_zamek->zadejZobrazeni())
            ZpravaVarovani(QString(), QStringLiteral("Okno s otevřenou knihou se nepodařilo zobrazit."));
    } else {
        ZpravaVarovani(QString(), text);
    }
    m_zamek.reset();
    return false;
}

VysledekStartu THlavni::otevriSoubor(const QString &soubor, bool jenCteni)
{
    const VysledekStartu start = otevriPriStartu(m_kniha, soubor, jenCteni);
    if (start.stav != Start::CiziObjekty)
        return start;
    const QString slozka = m_zaloha->slozka();
    if (ZpravaDotaz(QStringLiteral("Varování"), TextCizichObjektu(soubor, start.ciziObjekty, slozka), 2) != OdpovedAno)
        return otevriPriStartu(m_kniha, soubor, true);
    try {
        KurzorCekani kurzor;
        return odstranCiziAOtevri(m_kniha,
                                  [&] { return zalohujDoSlozky(m_kniha.databaze(), slozka, okamzikZalohy()); });
    } catch (const Chyba &e) {
        ZpravaChyba(QStringLiteral("Soubor se nepodařilo zazálohovat, a proto v něm objekty zůstaly. Kniha se otevře "
                                   "jen pro čtení.\r\n\r\n") +
                    e.message());
        return otevriPriStartu(m_kniha, soubor, true);
    }
}

void THlavni::ukazSe()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace kasibo
