// The main window's start-up: the settings, the book's lock, opening the ledger and what is said about it.

#include "app/Hlavni_f.h"
#include "app/StavovyPanel.h"

#include "data/Clock.h"
#include "data/Errors.h"
#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/Prikaz.h"
#include "dialogy/ZadaniHesla.h"
#include "ledger/Aplikace.h"
#include "ledger/Knihy.h"
#include "ledger/Pohled.h"
#include "ledger/Start.h"
#include "ledger/ZamekKnihy.h"
#include "prikazy/ZalohaPrikazy.h"
#include "zaloha/DalsiKniha.h"
#include "zaloha/Zaloha.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <algorithm>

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

// Until the whole ledger is read, the first input of any kind (a key, a click, the wheel,
// closing the window) reads it before the input goes where it was sent.
class DokonceniPredVstupem : public QObject
{
public:
    DokonceniPredVstupem(QObject *parent, std::function<void()> dokonci) : QObject(parent), m_dokonci(std::move(dokonci)) {}

protected:
    bool eventFilter(QObject *, QEvent *udalost) override
    {
        switch (udalost->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::Drop:
        case QEvent::Close:
            m_dokonci();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> m_dokonci;
};

// Rows that fill the screen's height: the most the grid's first screen can show.
int radkuObrazovky(const QWidget &okno, const QTableView &mrizka)
{
    const QScreen *obrazovka = okno.screen();
    const int vyska = obrazovka ? obrazovka->availableGeometry().height() : 2160;
    return vyska / std::max(8, mrizka.verticalHeader()->defaultSectionSize()) + 1;
}

} // namespace

bool THlavni::FormCreate(const QString &souborKnihy)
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
    const QString vychozi = QDir::toNativeSeparators(m_umisteni.databaze());
    QString soubor = vychozi;
    bool jenCteni = false;
    if (Server.pouzit()) {
        if (!souborKnihy.isEmpty())
            ZpravaInfo(QStringLiteral("Upozornění"),
                       TextKnihyNaServeru(Server.popis(), cestaZArgumentu(souborKnihy, QDir::currentPath())));
    } else {
        const KnihaPriStartu volba =
            knihaPriStartu(souborKnihy, QDir::currentPath(), m_stav->naposledy(), m_umisteni.databaze());
        if (!volba.chybejici.isEmpty())
            ZpravaVarovani(QStringLiteral("Upozornění"), TextChybejiciKnihy(volba.chybejici, vychozi, volba.zArgumentu));
        if (!stejnaKniha(volba.soubor, m_umisteni.databaze())) {
            ProverkaKnihy p;
            {
                KurzorCekani kurzor;
                p = proverKnihu(volba.soubor);
            }
            if (!p.ok) {
                ZpravaVarovani(QStringLiteral("Upozornění"),
                               QStringLiteral("Knihu „%1“ nelze otevřít: %2\r\nOtevře se výchozí kniha „%3“.")
                                   .arg(QDir::toNativeSeparators(volba.soubor), p.duvod, vychozi));
            } else {
                soubor = QDir::toNativeSeparators(volba.soubor);
                jenCteni = p.pouzeCteni;
                if (jenCteni)
                    ZpravaInfo(QStringLiteral("Upozornění"), TextKnihyJenProCteni(soubor));
            }
        }
    }
    m_souborKnihy = QDir::fromNativeSeparators(soubor);
    // A portable folder that cannot be written keeps its ledger: shown read-only, with why and
    // what to do about it, rather than an empty book somewhere else.
    if (soubor == vychozi) {
        jenCteni = !Server.pouzit() && m_umisteni.pouzeCteni();
        if (jenCteni && !oznamSlozkuJenProCteni(m_umisteni, soubor))
            return false;
    }
    // On a server no file beside the program is touched (and several desks share the book).
    if (!Server.pouzit()) {
        m_zamek = zamkniKnihu(soubor);
        if (!m_zamek)
            return false;
    }
    // A file's first screen is read alone first (the shared book on a server is read whole).
    const int prvnichRadku = m_nejdrivPrvniObrazovka && !Server.pouzit() ? radkuObrazovky(*this, *m_grid) : 0;
    m_kniha.nastavPrvniRadky(prvnichRadku);
    const VysledekStartu start =
        Server.pouzit() ? otevriNaServeru(m_kniha, Server,
                                          [this](QString &heslo, const QString &duvod) { return ZadejHeslo(Server, heslo, duvod); })
                        : otevriSoubor(soubor, jenCteni);
    m_kniha.nastavPrvniRadky(0);
    // Fewer rows than the bound are the whole ledger.
    m_prvniObrazovka = prvnichRadku > 0 && m_kniha.data().isOpen() && m_kniha.data().recordCount() >= prvnichRadku;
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
        obnovStavOkna();
        return true;
    case Start::ServerNedostupny:
        ZpravaVarovani(QString(), start.chyba);
        return false;
    case Start::CiziObjekty:   // decided in otevriSoubor
    case Start::Otevreno:
        break;
    }
    poOtevreniKnihy();
    return true;
}

void THlavni::poOtevreniKnihy()
{
    // Only a book shared by several desks can receive the file's ledger.
    akce(Akce::PrenosNaServer)->setEnabled(m_kniha.stroj().sdilenaKniha());
    // The commands a read-only book took away come back with a book that may be written; the
    // rules of the ledger's state and data then decide the rest.
    for (const Akce a : {Akce::ObnovaSetrideni, Akce::Obnovit})
        akce(a)->setEnabled(true);
    DataSource1StateChange();
    DataSource1DataChange();
    nastavSloupce();
    m_grid->setEnabled(true);
    m_kniha.PosledniDatum = Clock::today();
    if (m_prvniObrazovka) {
        // The counter tells the whole book; the totals come with the whole ledger.
        spustPrikaz([this] {
            m_panel->nastavText(La_Pocitadlo, textPocitadla(m_kniha.data().recNo(), int(m_kniha.pocetZaznamu())));
        });
        for (QLabel *soucet : {La_Prijem, La_Vydaj, La_Zustatek})
            m_panel->nastavText(soucet, QString());
        m_cekaniNaVstup = new DokonceniPredVstupem(this, [this] { dokonciOtevreni(); });
        qApp->installEventFilter(m_cekaniNaVstup);
    } else {
        spustPrikaz([this] { ZobrazSoucty(); });
    }
    m_zaloha->zacatekBehu();
    nastavTitulek();
    // A program folder used with its one ledger keeps no recent list: the list begins with the
    // first other book.
    if (!Server.pouzit() && (!stejnaKniha(m_souborKnihy, m_umisteni.databaze()) || !m_stav->naposledy().isEmpty())) {
        m_stav->pridejNaposledy(m_souborKnihy);
        m_stav->uloz();
    }
    obnovNabidkuNaposledy();
    // Another book opened in place of this one finds the window as it was left (kept just before).
    obnovStavOkna();
    m_ohlasitCiziHodnoty = true;
    if (isVisible())
        QTimer::singleShot(0, this, &THlavni::ohlasCiziHodnoty);
}

void THlavni::dokonciOtevreni()
{
    if (!m_prvniObrazovka)
        return;
    m_prvniObrazovka = false;
    qApp->removeEventFilter(m_cekaniNaVstup);
    m_cekaniNaVstup->deleteLater();
    m_cekaniNaVstup = nullptr;
    // A ledger that cannot be read whole shows nothing rather than its first rows.
    spustPrikaz([this] {
        KurzorCekani kurzor;
        m_kniha.otevriKnihu();
    });
    DataSource1StateChange();
    spustPrikaz([this] { ZobrazSoucty(); });
    DataSource1DataChange();
}

void THlavni::ohlasCiziHodnoty()
{
    dokonciOtevreni();
    if (!m_ohlasitCiziHodnoty)
        return;
    m_ohlasitCiziHodnoty = false;
    if (!m_kniha.pripojeno())
        return;
    const QString cizi = Kniha::ZpravaOCizichHodnotach(m_kniha.najdiCiziHodnoty());
    if (!cizi.isEmpty())
        ZpravaInfo(QStringLiteral("Upozornění"), cizi);
}

std::unique_ptr<ZamekKnihy> THlavni::zamkniKnihu(const QString &soubor)
{
    auto zamek = std::make_unique<ZamekKnihy>(soubor);
    const auto prevzat = [&] {
        connect(zamek.get(), &ZamekKnihy::zadostOZobrazeni, this, &THlavni::ukazSe);
        return std::move(zamek);
    };
    if (zamek->zamkni() != ZamekKnihy::Vysledek::Obsazeno)
        return prevzat();
    // Nothing has been read or written yet, and nothing will be.
    DrzitelZamku drzitel = zamek->drzitel();
    if (drzitel.tentoPocitac && !drzitel.procesBezi) {
        // The holder may have ended between the two looks: then the book is free now.
        if (zamek->zamkni() != ZamekKnihy::Vysledek::Obsazeno)
            return prevzat();
        drzitel = zamek->drzitel();
    }
    const QString text = TextObsazeneKnihy(soubor, drzitel);
    if (drzitel.tentoPocitac && !drzitel.procesBezi) {
        // The copy that took the book ended without giving it back, and its lock could not be
        // cleared by itself: the user, who knows no other copy runs, may take the book.
        if (ZpravaDotaz(QString(), TextOpustenehoZamku(soubor, drzitel), 2) == OdpovedAno &&
            zamek->prevezmi() != ZamekKnihy::Vysledek::Obsazeno)
            return prevzat();
    } else if (drzitel.tentoPocitac) {
        if (ZpravaDotaz(QString(), text + QStringLiteral("\r\n\r\nChcete přepnout do okna, ve kterém je kniha otevřená?"),
                        2) == OdpovedAno &&
            !zamek->zadejZobrazeni())
            ZpravaVarovani(QString(), QStringLiteral("Okno s otevřenou knihou se nepodařilo zobrazit."));
    } else {
        ZpravaVarovani(QString(), text);
    }
    return nullptr;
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
                                  [&] {
                                      return zalohujDoSlozky(m_kniha.databaze(), slozka, okamzikZalohy(), {},
                                                             predponaZalohy(soubor, slozka));
                                  });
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
