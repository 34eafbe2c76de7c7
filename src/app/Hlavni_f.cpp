#include "app/Hlavni_f.h"

#include "app/ModelKnihy.h"
#include "data/Clock.h"
#include "dialogy/Dialogy.h"
#include "dialogy/Nastaveni_f.h"
#include "dialogy/OProgramu.h"
#include "dialogy/OknoNapovedy.h"
#include "dialogy/Presenter.h"
#include "dialogy/Prikaz.h"
#include "edit/Editace_f.h"
#include "ledger/Knihy.h"
#include "ledger/Pomocne.h"
#include "ledger/Schema.h"
#include "ledger/ZamekKnihy.h"
#include "prikazy/ExportPrikazy.h"
#include "prikazy/NovaRadaAkce.h"
#include "prikazy/PrehledPokladny.h"
#include "prikazy/TiskPrikazy.h"
#include "prikazy/ZalohaPrikazy.h"
#include "settings/Ucetnictvi.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>

namespace kasibo {

THlavni::THlavni(const QString &cestaProgramu, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Hlavni"));
    setWindowTitle(QStringLiteral("Pokladní kniha"));
    setWindowIcon(ikonaProgramu());
    QString cesta = cestaProgramu.isEmpty() ? QCoreApplication::applicationDirPath() : cestaProgramu;
    m_umisteni = Umisteni::urci(cesta, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    CestaProgramu = m_umisteni.slozkaProgramu();
    m_stav = std::make_unique<StavProgramu>(m_umisteni.stav());
    NastavNapovedu(m_umisteni);

    m_kniha.setNastaveni(&Ini);
    m_kniha.zprava = [](const QString &text) { Zprava(text); };
    m_kniha.dotaz = [](const QString &nadpis, const QString &text, int druh) {
        return ZpravaDotaz(nadpis, text, quint8(druh));
    };

    vytvorAkce();
    vytvorMenu();
    vytvorNastrojovouListu();
    vytvorMrizku();
    vytvorPanel();

    Dataset &ds = m_kniha.data();
    connect(&ds, &Dataset::stateChanged, this, &THlavni::DataSource1StateChange);
    connect(&ds, &Dataset::dataChanged, this, &THlavni::DataSource1DataChange);
    connect(&ds, &Dataset::currentRowChanged, this, &THlavni::datasetCurrentChanged);
    ds.afterPost = [this](Dataset &) { ZobrazSoucty(); };
    ds.afterDelete = [this](Dataset &) { ZobrazSoucty(); };
    // Another desk changed the book on the server: the ledger has been read again.
    connect(&m_kniha, &Kniha::zmenaJinde, this, [this] { spustPrikaz([this] { ZobrazSoucty(); }); });
    connect(&m_kniha, &Kniha::stavSpojeni, this, &THlavni::ukazStavSpojeni);

    m_tisk = std::make_unique<TiskPrikazy>(m_kniha, m_umisteni, this);
    m_export = std::make_unique<ExportPrikazy>(m_kniha, this);
    m_zaloha = std::make_unique<ZalohaPrikazy>(
        m_kniha, Ini, [this] { return m_souborKnihy.isEmpty() ? m_umisteni.databaze() : m_souborKnihy; }, this,
        [this] {
            DataSource1DataChange();
            ZobrazSoucty();
        });

    // Until the ledger is open no ledger command runs: the state rule sees it closed.
    DataSource1StateChange();
    DataSource1DataChange();
    // 804 x 538 is the client area under the menu bar, also at the smallest size.
    resize(804, 538 + menuBar()->sizeHint().height());
    setMinimumSize(804, 538 + menuBar()->sizeHint().height());
}

QString THlavni::identitaKnihy() const
{
    if (Server.pouzit())
        return StavProgramu::identitaServeru(Server.Adresa.trimmed(), Server.Port, Server.Databaze,
                                             QString(Pole::Tabulka));
    return m_souborKnihy.isEmpty() ? m_umisteni.databaze() : m_souborKnihy;
}

THlavni::~THlavni()
{
    Dataset &ds = m_kniha.data();
    ds.afterPost = nullptr;
    ds.afterDelete = nullptr;
    disconnect(&ds, nullptr, this, nullptr);
    // The grid asks its model, and the model the dataset, for as long as the grid lives (also
    // while it is being hidden on the way out), so it goes before the ledger that owns the
    // dataset.
    delete m_grid;
    m_grid = nullptr;
    m_indikator = nullptr;
    // The lock goes only after the ledger is closed.
    m_kniha.odpoj();
    m_zamek.reset();
}

void THlavni::nastavTitulek()
{
    const bool jina = !m_souborKnihy.isEmpty() && !Server.pouzit() && !stejnaKniha(m_souborKnihy, m_umisteni.databaze());
    setWindowTitle(TitulekHlavnihoOkna(Ini.NazevSubjektu, jina ? QFileInfo(m_souborKnihy).fileName() : QString()));
}

void THlavni::nastavFormatDatumu()
{
    Dataset &ds = m_kniha.data();
    if (ds.isOpen())
        ds.setDisplayFormat(Pole::Datum, Ini.FormatDatumu);
}

void THlavni::closeEvent(QCloseEvent *event)
{
    ulozStavOkna();
    // A ledger that was only read has nothing new to back up, and its folder takes nothing.
    if (!m_kniha.pouzeCteni())
        m_zaloha->zalohaPriZavreni();
    m_kniha.zavri();
    QMainWindow::closeEvent(event);
}

// --- movement ------------------------------------------------------------------------

void THlavni::Akce_NaZacatekExecute()
{
    m_kniha.data().first();
}

void THlavni::Akce_VzadExecute()
{
    m_kniha.data().prior();
}

void THlavni::Akce_VpredExecute()
{
    Dataset &ds = m_kniha.data();
    ds.next();
    if (ds.eof())
        ds.last();
}

void THlavni::Akce_NaKonecExecute()
{
    m_kniha.data().last();
}

// --- record commands -----------------------------------------------------------------

void THlavni::Akce_NovyExecute()
{
    m_kniha.data().append();
    otevriEditaci(QStringLiteral("Nový záznam"), true);
}

void THlavni::Akce_EditExecute()
{
    otevriEditaci(QStringLiteral("Oprava záznamu"), false);
}

void THlavni::otevriEditaci(const QString &titulek, bool novy)
{
    TEditace dlg(this, m_kniha, akce(Akce::Novy), akce(Akce::Vzad), akce(Akce::Vpred));
    dlg.setWindowTitle(titulek);
    if (novy)
        dlg.VyberPohybNovehoZaznamu();
    // Whatever way the dialog ends, no unsaved record stays behind it.
    struct Uklid
    {
        Dataset &ds;
        ~Uklid()
        {
            if (ds.state() == DatasetState::Edit || ds.state() == DatasetState::Insert)
                ds.cancel();
        }
    } uklid{m_kniha.data()};
    spustDialog(dlg);
}

void THlavni::Akce_SmazatExecute()
{
    Dataset &ds = m_kniha.data();
    if (ds.state() == DatasetState::Edit) {
        Zprava(QStringLiteral("Odstranění záznamu v režimu Editace není možné."));
        return;
    }
    if (ds.state() == DatasetState::Insert) {
        Zprava(QStringLiteral("Odstranění záznamu v režimu Vkládání není možné."));
        return;
    }
    const QString otazka = QStringLiteral("Opravdu chcete odstranit záznam \"") +
                           ds.asString(Pole::CisloDokladu) + QStringLiteral("\" ?");
    if (ZpravaDotaz(QStringLiteral("Varování"), otazka, 2) == OdpovedAno && m_kniha.OveritOdstraneni())
        ds.remove();
}

void THlavni::Akce_PrechodNaZaznamExecute()
{
    Dataset &ds = m_kniha.data();
    int n = ds.recNo();
    if (ZadejCislo(n, 1, ds.recordCount(), QStringLiteral("Přejít na záznam ..."), QString()) && n != ds.recNo())
        ds.setRecNo(n);
}

void THlavni::Akce_NapovedaExecute()
{
    ZobrazNapovedu(this);
}

void THlavni::Akce_KonecProgramuExecute()
{
    close();
}

void THlavni::DBGrid1DblClick()
{
    akce(Akce::Edit)->trigger();
}

void THlavni::TB_TiskClick()
{
    // Left: the window's edge + the button's place in the tool bar + 5; top: just under the
    // button, wherever the menu bar and the tool bar put it on this desktop.
    const int x = frameGeometry().left() + m_tbTisk->x() + 5;
    const int y = m_tbTisk->mapToGlobal(QPoint(0, m_tbTisk->height())).y();
    m_pmenuTisk->popup(QPoint(x, y));
}

// --- commands of the other windows ----------------------------------------------------

void THlavni::Akce_HledatExecute()
{
    // The found record's row across the grid, where the search's window must not stand.
    m_tisk->Akce_HledatExecute([this]() -> QRect {
        const QModelIndex i = m_grid->currentIndex();
        if (!i.isValid())
            return {};
        m_grid->scrollTo(i);
        const QRect r = m_grid->visualRect(i);
        const QRect radek(0, r.top(), m_grid->viewport()->width(), r.height());
        return QRect(m_grid->viewport()->mapToGlobal(radek.topLeft()), radek.size());
    });
}

void THlavni::Akce_Tisk_PokladniKnihaExecute()
{
    m_tisk->Akce_Tisk_PokladniKnihaExecute();
}

void THlavni::Akce_Tisk_MesicniObdobiExecute()
{
    m_tisk->Akce_Tisk_MesicniObdobiExecute();
}

void THlavni::Akce_Tisk_RocniObdobiExecute()
{
    m_tisk->Akce_Tisk_RocniObdobiExecute();
}

void THlavni::Akce_Tisk_DokladExecute()
{
    m_tisk->Akce_Tisk_DokladExecute();
}

void THlavni::Akce_ExportExecute()
{
    m_export->Akce_ExportExecute();
}

void THlavni::Akce_Export2Execute()
{
    m_export->Akce_Export2Execute();
}

void THlavni::Akce_ExportUcetnictviExecute()
{
    // The records the grid shows: the period on view, or the whole book (both days invalid).
    const std::optional<Obdobi> obdobi = zobrazeneObdobi();
    m_export->Akce_ExportUcetnictviExecute(nactiUcetnictvi(stav(), identitaKnihy()), obdobi ? obdobi->od : QDate(),
                                           obdobi ? obdobi->do_ : QDate());
}

void THlavni::Akce_ZalohovatExecute()
{
    m_zaloha->Akce_ZalohovatExecute();
}

void THlavni::Akce_ObnovitExecute()
{
    m_zaloha->Akce_ObnovitExecute();
}

void THlavni::Akce_NacistExportExecute()
{
    m_zaloha->Akce_NacistExportExecute();
}

void THlavni::Akce_NastaveniExecute()
{
    if (m_umisteni.pouzeCteni()) {
        Zprava(TextNastaveniJenProCteni(m_umisteni.slozkaProgramu()));
        return;
    }
    kasibo::Akce_NastaveniExecute(
        this, Ini, m_umisteni.nastaveni(), [this](const QString &) { nastavFormatDatumu(); }, m_stav.get(),
        identitaKnihy());
    nastavTitulek();
}

void THlavni::Akce_NovaRadaDokladuExecute()
{
    kasibo::Akce_NovaRadaDokladuExecute(m_kniha);
}


void THlavni::Akce_ObnovaSetrideniExecute()
{
    kasibo::Akce_ObnovaSetrideniExecute(m_kniha);
}

void THlavni::Akce_ZobrazitObdobiExecute()
{
    // The picker starts on the month shown, else on this month.
    const QDate zacatek = zobrazeneObdobi() ? zobrazeneObdobi()->od : Clock::today();
    quint16 rok = quint16(zacatek.year());
    quint16 mesic = quint16(zacatek.month());
    if (!VyberMesicRok(rok, mesic, QStringLiteral("Zobrazit období")))
        return;
    zobrazObdobi(Obdobi::mesic(rok, mesic));
}

void THlavni::Akce_ZobrazitCelouKnihuExecute()
{
    zobrazObdobi(std::nullopt);
}

void THlavni::Akce_PrubeznyZustatekExecute()
{
    const bool zapnout = akce(Akce::PrubeznyZustatek)->isChecked();
    m_model->nastavPrubeznyZustatek(zapnout);
    nastavSirkuZustatku();
    zapamatujZobrazeni(Akce::PrubeznyZustatek);
}

void THlavni::Akce_PrehledneZobrazeniExecute()
{
    const bool zapnout = akce(Akce::PrehledneZobrazeni)->isChecked();
    m_model->nastavPrehledne(zapnout);
    zapamatujZobrazeni(Akce::PrehledneZobrazeni);
}

void THlavni::Akce_PrehledPokladnyExecute()
{
    kasibo::Akce_PrehledPokladnyExecute(m_kniha, this);
}

void THlavni::Akce_OProgramuExecute()
{
    kasibo::Akce_OProgramuExecute(logoProgramu(48), [this] { return m_tisk->VerzeTiskovehoModulu(); });
}


} // namespace kasibo
