#include "app/Hlavni_f.h"

#include "app/LedgerModel.h"
#include "app/StavovyPanel.h"
#include "data/Clock.h"
#include "data/Errors.h"
#include "ledger/Aplikace.h"
#include "dialogy/Dialogy.h"
#include "dialogy/Presenter.h"
#include "dialogy/Prikaz.h"
#include "dialogy/OProgramu.h"
#include "dialogy/OknoNapovedy.h"
#include "edit/Editace_f.h"
#include "prikazy/ExportPrikazy.h"
#include "prikazy/NovaRadaAkce.h"
#include "ledger/Pohled.h"
#include "ledger/ZamekKnihy.h"
#include "prikazy/TiskPrikazy.h"
#include "dialogy/Nastaveni_f.h"
#include "prikazy/ZalohaPrikazy.h"
#include "ledger/Format.h"
#include "ledger/Pomocne.h"
#include "ledger/Schema.h"
#include "ledger/Start.h"
#include "dialogy/ZadaniHesla.h"
#include "dialogy/KurzorCekani.h"
#include "ledger/Prenos.h"
#include "zaloha/Zaloha.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace kasibo {

namespace {

struct PopisAkce
{
    Akce id;
    const char *jmeno;
    const char *titulek;
    const char *napoveda;     // nullptr: none
    QKeyCombination zkratka;
    const char *ikona;        // theme name, nullptr: none
    QStyle::StandardPixmap nahradni;
    void (THlavni::*obsluha)();
};

constexpr QKeyCombination bez{};

// The command and its action's object name, which tools and tests find the action by.
#define AKCE(jmeno) Akce::jmeno, "Akce_" #jmeno

const PopisAkce seznamAkci[] = {
    {AKCE(Hledat), "Hledat", "Hledat", Qt::CTRL | Qt::Key_F, "edit-find", QStyle::SP_FileDialogContentsView,
     &THlavni::Akce_HledatExecute},
    {AKCE(PrechodNaZaznam), "Přechod na záznam", "Přechod na záznam", Qt::CTRL | Qt::Key_G, "go-jump",
     QStyle::SP_FileDialogListView, &THlavni::Akce_PrechodNaZaznamExecute},
    {AKCE(NaZacatek), "První záznam", "Přechod na první záznam", bez, "go-first", QStyle::SP_MediaSkipBackward,
     &THlavni::Akce_NaZacatekExecute},
    {AKCE(Vzad), "Předchozí záznam", "Přechod na předchozí záznam", bez, "go-previous",
     QStyle::SP_MediaSeekBackward, &THlavni::Akce_VzadExecute},
    {AKCE(Vpred), "Následující záznam", "Přechod na následující záznam", bez, "go-next",
     QStyle::SP_MediaSeekForward, &THlavni::Akce_VpredExecute},
    {AKCE(NaKonec), "Poslední záznam", "Přechod na poslední záznam", bez, "go-last", QStyle::SP_MediaSkipForward,
     &THlavni::Akce_NaKonecExecute},
    {AKCE(Novy), "Nový záznam", "Nový záznam", QKeyCombination(Qt::Key_Insert), "document-new",
     QStyle::SP_FileIcon, &THlavni::Akce_NovyExecute},
    {AKCE(Edit), "Oprava záznamu", "Oprava záznamu", Qt::SHIFT | Qt::Key_Insert, "document-edit",
     QStyle::SP_FileDialogDetailedView, &THlavni::Akce_EditExecute},
    {AKCE(Smazat), "Smazat záznam", "Smazat záznam", Qt::SHIFT | Qt::Key_Delete, "edit-delete",
     QStyle::SP_TrashIcon, &THlavni::Akce_SmazatExecute},
    {AKCE(Tisk_PokladniKniha), "Tisk pokladní knihy", "Náhled a tisk pokladní knihy", Qt::CTRL | Qt::Key_P,
     "document-print-preview", QStyle::SP_FileDialogContentsView, &THlavni::Akce_Tisk_PokladniKnihaExecute},
    {AKCE(Tisk_MesicniObdobi), "Náhled a tisk knihy za měsíční období", "Náhled a tisk knihy za měsíční období",
     Qt::CTRL | Qt::SHIFT | Qt::Key_P, "document-print-preview", QStyle::SP_FileDialogContentsView,
     &THlavni::Akce_Tisk_MesicniObdobiExecute},
    {AKCE(Tisk_RocniObdobi), "Náhled a tisk knihy za roční období", "Náhled a tisk knihy za roční období", bez,
     "document-print-preview", QStyle::SP_FileDialogContentsView, &THlavni::Akce_Tisk_RocniObdobiExecute},
    {AKCE(Tisk_Doklad), "Tisk dokladu", "Náhled a tisk dokladu", Qt::CTRL | Qt::ALT | Qt::Key_P, "document-print",
     QStyle::SP_FileDialogInfoView, &THlavni::Akce_Tisk_DokladExecute},
    {AKCE(Export), "Export databázové tabulky", "Export databázové tabulky", bez, "document-export",
     QStyle::SP_DialogSaveButton, &THlavni::Akce_ExportExecute},
    {AKCE(Export2), "Export pokladní knihy", "Export pokladní knihy", bez, "document-export",
     QStyle::SP_DialogSaveButton, &THlavni::Akce_Export2Execute},
    {AKCE(Zalohovat), "Zálohovat knihu…", "Uložit kopii knihy do zvoleného souboru", bez, "document-save-as",
     QStyle::SP_DialogSaveButton, &THlavni::Akce_ZalohovatExecute},
    {AKCE(Obnovit), "Obnovit ze zálohy…", "Nahradit knihu zkontrolovanou zálohou", bez, "document-revert",
     QStyle::SP_BrowserReload, &THlavni::Akce_ObnovitExecute},
    {AKCE(NacistExport), "Načíst záznamy z exportu…", "Přidat do knihy záznamy ze souboru XLS, XML nebo CSV", bez,
     "document-import", QStyle::SP_DialogOpenButton, &THlavni::Akce_NacistExportExecute},
    {AKCE(Nastaveni), "Nastavení prostředí", "Nastavení prostředí", bez, "preferences-system",
     QStyle::SP_ComputerIcon, &THlavni::Akce_NastaveniExecute},
    {AKCE(NovaRadaDokladu), "Vytvoření nové číselné řady dokladů", nullptr, bez, nullptr, QStyle::SP_CustomBase,
     &THlavni::Akce_NovaRadaDokladuExecute},
    {AKCE(ObnovaSetrideni), "Obnova setřídění", nullptr, bez, "view-sort-ascending", QStyle::SP_BrowserReload,
     &THlavni::Akce_ObnovaSetrideniExecute},
    {AKCE(Napoveda), "Nápověda", "Nápověda k programu", QKeyCombination(Qt::Key_F1), "help-contents",
     QStyle::SP_MessageBoxQuestion, &THlavni::Akce_NapovedaExecute},
    {AKCE(KonecProgramu), "Konec", "Ukončení programu", Qt::CTRL | Qt::Key_Q, "application-exit",
     QStyle::SP_DialogCloseButton, &THlavni::Akce_KonecProgramuExecute},
    {AKCE(OProgramu), "O programu", "O programu", bez, nullptr, QStyle::SP_CustomBase,
     &THlavni::Akce_OProgramuExecute},
    {AKCE(PrenosNaServer), "Přenést knihu na server", nullptr, bez, nullptr, QStyle::SP_CustomBase,
     &THlavni::Akce_PrenosNaServerExecute},
};
#undef AKCE
static_assert(std::size(seznamAkci) == size_t(Akce::Pocet), "every command has its action");

QIcon ikona(const char *tema, QStyle::StandardPixmap nahradni)
{
    if (!tema)
        return {};
    const QIcon zaloha = nahradni == QStyle::SP_CustomBase ? QIcon() : QApplication::style()->standardIcon(nahradni);
    return QIcon::fromTheme(QString::fromLatin1(tema), zaloha);
}

} // namespace

THlavni::THlavni(const QString &cestaProgramu, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Hlavni"));
    setWindowTitle(QStringLiteral("Pokladní kniha"));
    setWindowIcon(ikonaProgramu());
    QString cesta = cestaProgramu.isEmpty() ? QCoreApplication::applicationDirPath() : cestaProgramu;
    m_umisteni = Umisteni::urci(cesta, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    CestaProgramu = m_umisteni.slozkaProgramu();
    NastavNapovedu(m_umisteni);

    m_ledger.setNastaveni(&Ini);
    m_ledger.zprava = [](const QString &text) { Zprava(text); };
    m_ledger.dotaz = [](const QString &nadpis, const QString &text, int druh) {
        return ZpravaDotaz(nadpis, text, quint8(druh));
    };

    vytvorAkce();
    vytvorMenu();
    vytvorNastrojovouListu();
    vytvorMrizku();
    vytvorPanel();

    Dataset &ds = m_ledger.data();
    connect(&ds, &Dataset::stateChanged, this, &THlavni::DataSource1StateChange);
    connect(&ds, &Dataset::dataChanged, this, &THlavni::DataSource1DataChange);
    connect(&ds, &Dataset::currentRowChanged, this, &THlavni::datasetCurrentChanged);
    ds.afterPost = [this](Dataset &) { ZobrazSoucty(); };
    ds.afterDelete = [this](Dataset &) { ZobrazSoucty(); };
    // Another desk changed the book on the server: the ledger has been read again.
    connect(&m_ledger, &Ledger::zmenaJinde, this, [this] { spustPrikaz([this] { ZobrazSoucty(); }); });
    connect(&m_ledger, &Ledger::stavSpojeni, this, &THlavni::ukazStavSpojeni);

    m_tisk = std::make_unique<TiskPrikazy>(m_ledger, m_umisteni, this);
    m_export = std::make_unique<ExportPrikazy>(m_ledger, this);
    m_zaloha = std::make_unique<ZalohaPrikazy>(
        m_ledger, Ini, [this] { return m_umisteni.databaze(); }, this,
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

THlavni::~THlavni()
{
    Dataset &ds = m_ledger.data();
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
    m_ledger.odpoj();
    m_zamek.reset();
}

void THlavni::vytvorAkce()
{
    for (const PopisAkce &p : seznamAkci) {
        auto *a = new QAction(QString::fromUtf8(p.titulek), this);
        a->setObjectName(QString::fromLatin1(p.jmeno));
        const QString napoveda = p.napoveda ? QString::fromUtf8(p.napoveda) : QString();
        a->setToolTip(napoveda.isEmpty() ? a->text() : napoveda);
        a->setStatusTip(napoveda);
        if (p.zkratka != bez) {
            a->setShortcut(QKeySequence(p.zkratka));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        a->setIcon(ikona(p.ikona, p.nahradni));
        const auto obsluha = p.obsluha;
        connect(a, &QAction::triggered, this, [this, obsluha] { spustPrikaz([&] { (this->*obsluha)(); }); });
        addAction(a);
        m_akce[size_t(p.id)] = a;
    }
    Q_ASSERT(std::find(m_akce.begin(), m_akce.end(), nullptr) == m_akce.end());
}

void THlavni::vytvorMenu()
{
    auto pridej = [this](QMenu *menu, Akce a) { menu->addAction(akce(a)); };
    auto oddelovac = [](QMenu *menu, const char *jmeno) { menu->addSeparator()->setObjectName(QString::fromLatin1(jmeno)); };

    QMenuBar *mb = menuBar();
    mb->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *soubor = mb->addMenu(QStringLiteral("&Soubor"));
    soubor->setObjectName(QStringLiteral("HMenu_Soubor"));
    pridej(soubor, Akce::Export);
    pridej(soubor, Akce::Export2);
    pridej(soubor, Akce::NacistExport);
    oddelovac(soubor, "N_Zalohy");
    pridej(soubor, Akce::Zalohovat);
    pridej(soubor, Akce::Obnovit);
    oddelovac(soubor, "N1");
    QMenu *tisk = soubor->addMenu(QStringLiteral("Náhled a &tisk"));
    tisk->setObjectName(QStringLiteral("HMenu_Tisk"));
    tisk->setIcon(ikona("document-print", QStyle::SP_FileDialogContentsView));
    pridej(tisk, Akce::Tisk_PokladniKniha);
    oddelovac(tisk, "N6");
    pridej(tisk, Akce::Tisk_MesicniObdobi);
    pridej(tisk, Akce::Tisk_RocniObdobi);
    oddelovac(tisk, "N7");
    pridej(tisk, Akce::Tisk_Doklad);
    oddelovac(soubor, "N2");
    pridej(soubor, Akce::KonecProgramu);

    QMenu *upravy = mb->addMenu(QStringLiteral("Ú&pravy"));
    upravy->setObjectName(QStringLiteral("HMenu_Upravy"));
    pridej(upravy, Akce::Hledat);
    oddelovac(upravy, "N3");
    pridej(upravy, Akce::PrechodNaZaznam);

    QMenu *dataMenu = mb->addMenu(QStringLiteral("&Data"));
    dataMenu->setObjectName(QStringLiteral("HMenu_Data"));
    pridej(dataMenu, Akce::Novy);
    pridej(dataMenu, Akce::Edit);
    pridej(dataMenu, Akce::Smazat);
    oddelovac(dataMenu, "N4");
    pridej(dataMenu, Akce::NaZacatek);
    pridej(dataMenu, Akce::Vzad);
    pridej(dataMenu, Akce::Vpred);
    pridej(dataMenu, Akce::NaKonec);

    QMenu *nastroje = mb->addMenu(QStringLiteral("&Nástroje"));
    nastroje->setObjectName(QStringLiteral("HMenu_Nastroje"));
    pridej(nastroje, Akce::Nastaveni);
    oddelovac(nastroje, "N10");
    pridej(nastroje, Akce::NovaRadaDokladu);
    pridej(nastroje, Akce::ObnovaSetrideni);
    pridej(nastroje, Akce::PrenosNaServer);
    akce(Akce::PrenosNaServer)->setEnabled(false);   // offered once a book on a server is open

    QMenu *help = mb->addMenu(QStringLiteral("Nápo&věda"));
    help->setObjectName(QStringLiteral("HMenu_Help"));
    pridej(help, Akce::Napoveda);
    oddelovac(help, "N5");
    pridej(help, Akce::OProgramu);

    m_pmenuTisk = new QMenu(this);
    m_pmenuTisk->setObjectName(QStringLiteral("PMenuTisk"));
    pridej(m_pmenuTisk, Akce::Tisk_PokladniKniha);
    oddelovac(m_pmenuTisk, "N8");
    pridej(m_pmenuTisk, Akce::Tisk_MesicniObdobi);
    pridej(m_pmenuTisk, Akce::Tisk_RocniObdobi);
    oddelovac(m_pmenuTisk, "N9");
    pridej(m_pmenuTisk, Akce::Tisk_Doklad);
}

void THlavni::vytvorNastrojovouListu()
{
    QToolBar *tb = addToolBar(QStringLiteral("Nástroje"));
    tb->setObjectName(QStringLiteral("ToolBar1"));
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setIconSize(QSize(16, 16));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tb->setContextMenuPolicy(Qt::PreventContextMenu);
    tb->setFixedHeight(29);

    auto tlacitko = [this, tb](Akce a, const char *jmeno) {
        tb->addAction(akce(a));
        if (QWidget *w = tb->widgetForAction(akce(a)))
            w->setObjectName(QString::fromLatin1(jmeno));
    };
    auto oddelovac = [tb](const char *jmeno) {
        QAction *a = tb->addSeparator();
        a->setObjectName(QString::fromLatin1(jmeno));
        if (QWidget *w = tb->widgetForAction(a))
            w->setFixedWidth(8);
    };

    tlacitko(Akce::KonecProgramu, "TL_KonecProgramu");
    oddelovac("TB_Separator1");
    m_tbTisk = new QToolButton(tb);
    m_tbTisk->setObjectName(QStringLiteral("TB_Tisk"));
    m_tbTisk->setIcon(ikona("document-print", QStyle::SP_FileDialogContentsView));
    m_tbTisk->setToolTip(QStringLiteral("Náhled a tisk"));
    m_tbTisk->setAccessibleName(QStringLiteral("Náhled a tisk"));
    connect(m_tbTisk, &QToolButton::clicked, this, [this] { spustPrikaz([this] { TB_TiskClick(); }); });
    tb->addWidget(m_tbTisk);
    oddelovac("TB_Separator2");
    tlacitko(Akce::Hledat, "TB_Hledat");
    tlacitko(Akce::PrechodNaZaznam, "TB_PrechodNaZaznam");
    oddelovac("TB_Separator3");
    tlacitko(Akce::Novy, "TB_Novy");
    tlacitko(Akce::Edit, "TB_Edit");
    tlacitko(Akce::Smazat, "TB_Smazat");
    oddelovac("TB_Separator4");
    tlacitko(Akce::NaZacatek, "TB_NaZacatek");
    tlacitko(Akce::Vzad, "TB_Vzad");
    tlacitko(Akce::Vpred, "TB_Vpred");
    tlacitko(Akce::NaKonec, "TB_NaKonec");
    oddelovac("TB_Separator5");
    tlacitko(Akce::Nastaveni, "TB_Nastaveni");
    oddelovac("TB_Separator6");
    tlacitko(Akce::Napoveda, "TB_Napoveda");
}

void THlavni::vytvorMrizku()
{
    auto *stred = new QWidget(this);
    auto *vl = new QVBoxLayout(stred);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);

    m_grid = new QTableView(stred);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Pokladní kniha"));
    m_model = new LedgerModel(m_ledger.data(), this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    m_grid->setTabKeyNavigation(false);
    m_indikator = new RowIndicator(m_grid);
    m_grid->setVerticalHeader(m_indikator);
    m_indikator->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    m_grid->installEventFilter(this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) { gridCurrentChanged(cur.isValid() ? cur.row() : -1); });
    const auto sladit = [this] { datasetCurrentChanged(m_ledger.data().viewCurrentRow()); };
    connect(m_model, &QAbstractItemModel::modelReset, this, sladit);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, sladit);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, sladit);
    vl->addWidget(m_grid);
    setCentralWidget(stred);
}

void THlavni::vytvorPanel()
{
    m_panel = new StavovyPanel(this);
    La_Pocitadlo = m_panel->La_Pocitadlo;
    La_Rezim = m_panel->La_Rezim;
    La_Prijem = m_panel->La_Prijem;
    La_Vydaj = m_panel->La_Vydaj;
    La_Zustatek = m_panel->La_Zustatek;
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(m_panel);
}

// --- start-up ------------------------------------------------------------------------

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
    if (jenCteni && !oznamSlozkuJenProCteni(soubor))
        return false;
    // On a server no file beside the program is touched (and several desks share the book).
    if (!Server.pouzit() && !zamkniKnihu(soubor))
        return false;
    const VysledekStartu start =
        Server.pouzit() ? otevriNaServeru(m_ledger, Server,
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
    akce(Akce::PrenosNaServer)->setEnabled(m_ledger.stroj().sdilenaKniha());
    nastavSloupce();
    m_grid->setEnabled(true);
    m_ledger.PosledniDatum = Clock::today();
    spustPrikaz([this] { ZobrazSoucty(); });
    m_zaloha->zacatekBehu();
    // Once per start: what another program left in the file that the rules would never store.
    const QString cizi = Ledger::ZpravaOCizichHodnotach(m_ledger.najdiCiziHodnoty());
    if (!cizi.isEmpty())
        ZpravaInfo(QStringLiteral("Upozornění"), cizi);
    return true;
}

bool THlavni::zamkniKnihu(const QString &soubor)
{
    m_zamek = std::make_unique<ZamekKnihy>(soubor);
    if (m_zamek->zamkni() != ZamekKnihy::Vysledek::Obsazeno) {
        connect(m_zamek.get(), &ZamekKnihy::zadostOZobrazeni, this, &THlavni::ukazSe);
        return true;
    }
    // Nothing has been read or written yet, and nothing will be.
    const DrzitelZamku drzitel = m_zamek->drzitel();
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
    const VysledekStartu start = otevriPriStartu(m_ledger, soubor, jenCteni);
    if (start.stav != Start::CiziObjekty)
        return start;
    const QString slozka = m_zaloha->slozka();
    if (ZpravaDotaz(QStringLiteral("Varování"), TextCizichObjektu(soubor, start.ciziObjekty, slozka), 2) != OdpovedAno)
        return otevriPriStartu(m_ledger, soubor, true);
    try {
        KurzorCekani kurzor;
        return odstranCiziAOtevri(m_ledger,
                                  [&] { return zalohujDoSlozky(m_ledger.databaze(), slozka, okamzikZalohy()); });
    } catch (const KasiboError &e) {
        ZpravaChyba(QStringLiteral("Soubor se nepodařilo zazálohovat, a proto v něm objekty zůstaly. Kniha se otevře "
                                   "jen pro čtení.\r\n\r\n") +
                    e.message());
        return otevriPriStartu(m_ledger, soubor, true);
    }
}

bool THlavni::oznamSlozkuJenProCteni(const QString &soubor)
{
    const bool kniha = QFileInfo::exists(soubor);
    ZpravaVarovani(QStringLiteral("Upozornění"), TextSlozkyJenProCteni(m_umisteni.slozkaProgramu(), kniha));
    return kniha;
}

void THlavni::zakazZapisDoKnihy()
{
    if (!m_ledger.pouzeCteni())
        return;
    for (const Akce a : {Akce::Novy, Akce::Edit, Akce::Smazat, Akce::NovaRadaDokladu, Akce::ObnovaSetrideni,
                         Akce::Obnovit, Akce::NacistExport})
        akce(a)->setEnabled(false);
}

void THlavni::ukazSe()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void THlavni::nastavSloupce()
{
    // The widths are set for a small font (8 points); a larger font widens a column just enough
    // to show its title.
    // The description gives back what the others took, so that all five columns still fit
    // the window's width.
    QHeaderView *h = m_grid->horizontalHeader();
    const QFontMetrics fm(h->font());
    int navic = 0;
    for (int i = 0; i < LedgerModel::PocetSloupcu; ++i) {
        const int w = LedgerModel::sirkaSloupce(i);
        const int titul = fm.horizontalAdvance(m_model->headerData(i, Qt::Horizontal).toString()) + 16;
        const int sirka = std::max(w > 0 ? w : 64, titul);
        if (i != LedgerModel::SlPopis)
            navic += sirka - (w > 0 ? w : 64);
        h->resizeSection(i, sirka);
    }
    const int popis = LedgerModel::sirkaSloupce(LedgerModel::SlPopis);
    h->resizeSection(LedgerModel::SlPopis, std::max(popis / 2, popis - navic));
}

void THlavni::nastavTitulek()
{
    setWindowTitle(TitulekHlavnihoOkna(Ini.NazevSubjektu));
}

void THlavni::nastavFormatDatumu()
{
    Dataset &ds = m_ledger.data();
    if (ds.isOpen())
        ds.setDisplayFormat(Pole::Datum, Ini.FormatDatumu);
}

void THlavni::closeEvent(QCloseEvent *event)
{
    // A ledger that was only read has nothing new to back up, and its folder takes nothing.
    if (!m_ledger.pouzeCteni())
        m_zaloha->zalohaPriZavreni();
    m_ledger.zavri();
    QMainWindow::closeEvent(event);
}

// --- ledger view ---------------------------------------------------------------------

void THlavni::DataSource1StateChange()
{
    const DatasetState s = m_ledger.data().state();
    const QString rezim = m_ledger.pouzeCteni() && s == DatasetState::Browse ? QStringLiteral("[Jen pro čtení]")
                                                                             : textRezimu(s);
    if (!rezim.isEmpty())
        m_panel->nastavText(La_Rezim, rezim);
    const bool prohlizeni = s == DatasetState::Browse;
    akce(Akce::Novy)->setEnabled(prohlizeni);
    akce(Akce::Edit)->setEnabled(prohlizeni);
    akce(Akce::Smazat)->setEnabled(prohlizeni);
    // Records are read into an open ledger only. Backing up and restoring work on the book
    // itself, so they stay on: a ledger that cannot be opened is what a restore is for.
    akce(Akce::NacistExport)->setEnabled(prohlizeni);
    zakazZapisDoKnihy();
}

void THlavni::DataSource1DataChange()
{
    const Dataset &ds = m_ledger.data();
    const int pozice = ds.recNo();
    const int pocet = ds.recordCount();
    m_panel->nastavText(La_Pocitadlo, textPocitadla(pozice, pocet));
    const PovoleniPrikazu p = pravidlaPrikazu(pozice, pocet, ds.state(), ds.isOpen());
    akce(Akce::NaZacatek)->setEnabled(p.naZacatek);
    akce(Akce::Vzad)->setEnabled(p.naZacatek);
    akce(Akce::NaKonec)->setEnabled(p.naKonec);
    akce(Akce::Vpred)->setEnabled(p.naKonec);
    akce(Akce::Edit)->setEnabled(p.uprava);
    akce(Akce::Smazat)->setEnabled(p.uprava);
    for (const Akce a : {Akce::Export, Akce::Export2, Akce::Tisk_PokladniKniha, Akce::Tisk_MesicniObdobi,
                         Akce::Tisk_RocniObdobi, Akce::Tisk_Doklad, Akce::Hledat, Akce::PrechodNaZaznam,
                         Akce::NovaRadaDokladu})
        akce(a)->setEnabled(p.neprazdna);
    zakazZapisDoKnihy();
}

void THlavni::ZobrazSoucty()
{
    // The sums as the file holds them: a value another program stored outside the rules
    // (a fraction, a 64-bit amount) is counted as it stands.
    const QVariant prijmy = m_ledger.SoucetPresne(int(Pohyb::Prijem));
    const QVariant vydaje = m_ledger.SoucetPresne(int(Pohyb::Vydaj));
    const QVariant zustatek = RozdilCastek(prijmy, vydaje);
    m_panel->nastavText(La_Prijem, FormatPenezPresne(prijmy));
    m_panel->nastavText(La_Vydaj, FormatPenezPresne(vydaje));
    m_panel->nastavText(La_Zustatek, FormatPenezPresne(zustatek));
    // A cash box cannot hold less than nothing: a negative balance stands out in red.
    La_Zustatek->setStyleSheet(zustatek.toDouble() < 0 ? QStringLiteral("color: red;") : QStringLiteral("color: maroon;"));
}

void THlavni::ukazStavSpojeni(bool spojeno)
{
    m_panel->nastavPreruseni(!spojeno);
    if (!m_grid)
        return;
    // What the grid shows was read before the connection broke: greyed until it is read again.
    QPalette p = centralWidget()->palette();
    if (!spojeno)
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Text, Qt::gray);
            p.setColor(g, QPalette::Highlight, QColor(150, 150, 150));
        }
    m_grid->setPalette(p);
    m_grid->setToolTip(
        spojeno ? QString() : QStringLiteral("Spojení se serverem je přerušeno: zobrazené údaje nemusí být aktuální."));
}

bool THlavni::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the grid opens the current record for correction, as a double click does.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            DBGrid1DblClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void THlavni::datasetCurrentChanged(int row)
{
    if (!m_grid)
        return;
    m_indikator->setCurrent(row);
    if (m_synchronizace)
        return;
    m_synchronizace = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex cur = m_grid->currentIndex();
        const QModelIndex idx = m_model->index(row, cur.isValid() ? cur.column() : 0);
        m_grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_grid->scrollTo(idx);
    } else {
        m_grid->selectionModel()->clearCurrentIndex();
    }
    m_synchronizace = false;
}

void THlavni::gridCurrentChanged(int row)
{
    if (m_synchronizace || row < 0 || m_model->meniSe())
        return;
    Dataset &ds = m_ledger.data();
    if (!ds.isOpen() || ds.state() != DatasetState::Browse || row == ds.viewCurrentRow())
        return;
    m_synchronizace = true;
    spustPrikaz([&] { ds.setRecNo(row + 1); });
    m_synchronizace = false;
    if (ds.viewCurrentRow() != row)
        datasetCurrentChanged(ds.viewCurrentRow());
}

// --- movement ------------------------------------------------------------------------

void THlavni::Akce_NaZacatekExecute()
{
    m_ledger.data().first();
}

void THlavni::Akce_VzadExecute()
{
    m_ledger.data().prior();
}

void THlavni::Akce_VpredExecute()
{
    Dataset &ds = m_ledger.data();
    ds.next();
    if (ds.eof())
        ds.last();
}

void THlavni::Akce_NaKonecExecute()
{
    m_ledger.data().last();
}

// --- record commands -----------------------------------------------------------------

void THlavni::Akce_NovyExecute()
{
    m_ledger.data().append();
    otevriEditaci(QStringLiteral("Nový záznam"), true);
}

void THlavni::Akce_EditExecute()
{
    otevriEditaci(QStringLiteral("Oprava záznamu"), false);
}

void THlavni::otevriEditaci(const QString &titulek, bool novy)
{
    TEditace dlg(this, m_ledger, akce(Akce::Novy), akce(Akce::Vzad), akce(Akce::Vpred));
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
    } uklid{m_ledger.data()};
    spustDialog(dlg);
}

void THlavni::Akce_SmazatExecute()
{
    Dataset &ds = m_ledger.data();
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
    if (ZpravaDotaz(QStringLiteral("Varování"), otazka, 2) == OdpovedAno && m_ledger.OveritOdstraneni())
        ds.remove();
}

void THlavni::Akce_PrechodNaZaznamExecute()
{
    Dataset &ds = m_ledger.data();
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
    m_tisk->Akce_HledatExecute();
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
    kasibo::Akce_NastaveniExecute(this, Ini, m_umisteni.nastaveni(),
                                  [this](const QString &) { nastavFormatDatumu(); });
}

void THlavni::Akce_NovaRadaDokladuExecute()
{
    kasibo::Akce_NovaRadaDokladuExecute(m_ledger);
}

void THlavni::Akce_PrenosNaServerExecute()
{
    const QString soubor = QDir::toNativeSeparators(m_umisteni.databaze());
    if (!m_ledger.stroj().sdilenaKniha()) {
        Zprava(QStringLiteral("Pokladní kniha není na serveru. Nejdříve v nastavení (stránka Databáze) zvolte server "
                              "a spusťte program znovu."));
        return;
    }
    if (ZpravaDotaz(QStringLiteral("Pozor!"),
                    QStringLiteral("Přenést pokladní knihu ze souboru „%1“ na server „%2“?").arg(soubor, Server.popis()),
                    1) != OdpovedAno)
        return;
    VysledekPrenosu v;
    {
        KurzorCekani cekani;
        v = PrenesKnihuNaServer(m_ledger, soubor);
        if (v.ok)
            m_ledger.otevriKnihu();
    }
    if (!v.ok) {
        ZpravaVarovani(QStringLiteral("Upozornění"), v.zprava);
        return;
    }
    ZobrazSoucty();
    Zprava(v.zprava);
}

void THlavni::Akce_ObnovaSetrideniExecute()
{
    kasibo::Akce_ObnovaSetrideniExecute(m_ledger);
}

void THlavni::Akce_OProgramuExecute()
{
    kasibo::Akce_OProgramuExecute(logoProgramu(48), [this] { return m_tisk->VerzeTiskovehoModulu(); });
}

} // namespace kasibo
