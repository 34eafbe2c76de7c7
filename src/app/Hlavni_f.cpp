#include "app/Hlavni_f.h"

#include "app/LedgerModel.h"
#include "data/Clock.h"
#include "dialogy/Aplikace.h"
#include "dialogy/Dialogy.h"
#include "dialogy/Presenter.h"
#include "dialogy/Prikaz.h"
#include "dialogy/OProgramu.h"
#include "edit/Editace_f.h"
#include "export/ExportPrikazy.h"
#include "ledger/NovaRadaAkce.h"
#include "ledger/Pohled.h"
#include "print/TiskPrikazy.h"
#include "settings/Nastaveni_f.h"
#include "ledger/Format.h"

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
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kasibo {

namespace {

struct PopisAkce
{
    const char *jmeno;
    const char *titulek;
    const char *napoveda;     // nullptr: none
    QKeyCombination zkratka;
    const char *ikona;        // theme name, nullptr: none
    QStyle::StandardPixmap nahradni;
    void (THlavni::*obsluha)();
};

constexpr QKeyCombination bez{};

const PopisAkce seznamAkci[] = {
    {"Akce_Hledat", "Hledat", "Hledat", Qt::CTRL | Qt::Key_F, "edit-find", QStyle::SP_FileDialogContentsView,
     &THlavni::Akce_HledatExecute},
    {"Akce_PrechodNaZaznam", "Přechod na záznam", "Přechod na záznam", Qt::CTRL | Qt::Key_G, "go-jump",
     QStyle::SP_FileDialogListView, &THlavni::Akce_PrechodNaZaznamExecute},
    {"Akce_NaZacatek", "První záznam", "Přechod na první záznam", bez, "go-first", QStyle::SP_MediaSkipBackward,
     &THlavni::Akce_NaZacatekExecute},
    {"Akce_Vzad", "Předchozí záznam", "Přechod na předchozí záznam", bez, "go-previous",
     QStyle::SP_MediaSeekBackward, &THlavni::Akce_VzadExecute},
    {"Akce_Vpred", "Následující záznam", "Přechod na následující záznam", bez, "go-next",
     QStyle::SP_MediaSeekForward, &THlavni::Akce_VpredExecute},
    {"Akce_NaKonec", "Poslední záznam", "Přechod na poslední záznam", bez, "go-last", QStyle::SP_MediaSkipForward,
     &THlavni::Akce_NaKonecExecute},
    {"Akce_Novy", "Nový záznam", "Nový záznam", QKeyCombination(Qt::Key_Insert), "document-new",
     QStyle::SP_FileIcon, &THlavni::Akce_NovyExecute},
    {"Akce_Edit", "Oprava záznamu", "Oprava záznamu", Qt::SHIFT | Qt::Key_Insert, "document-edit",
     QStyle::SP_FileDialogDetailedView, &THlavni::Akce_EditExecute},
    {"Akce_Smazat", "Smazat záznam", "Smazat záznam", Qt::SHIFT | Qt::Key_Delete, "edit-delete",
     QStyle::SP_TrashIcon, &THlavni::Akce_SmazatExecute},
    {"Akce_Tisk_PokladniKniha", "Tisk pokladní knihy", "Náhled a tisk pokladní knihy", Qt::CTRL | Qt::Key_P,
     "document-print-preview", QStyle::SP_FileDialogContentsView, &THlavni::Akce_Tisk_PokladniKnihaExecute},
    {"Akce_Tisk_MesicniObdobi", "Náhled a tisk knihy za měsíční období", "Náhled a tisk knihy za měsíční období",
     Qt::CTRL | Qt::SHIFT | Qt::Key_P, "document-print-preview", QStyle::SP_FileDialogContentsView,
     &THlavni::Akce_Tisk_MesicniObdobiExecute},
    {"Akce_Tisk_RocniObdobi", "Náhled a tisk knihy za roční období", "Náhled a tisk knihy za roční období", bez,
     "document-print-preview", QStyle::SP_FileDialogContentsView, &THlavni::Akce_Tisk_RocniObdobiExecute},
    {"Akce_Tisk_Doklad", "Tisk dokladu", "Náhled a tisk dokladu", Qt::CTRL | Qt::ALT | Qt::Key_P, "document-print",
     QStyle::SP_FileDialogInfoView, &THlavni::Akce_Tisk_DokladExecute},
    {"Akce_Export", "Export databázové tabulky", "Export databázové tabulky", bez, "document-export",
     QStyle::SP_DialogSaveButton, &THlavni::Akce_ExportExecute},
    {"Akce_Export2", "Export pokladní knihy", "Export pokladní knihy", bez, "document-export",
     QStyle::SP_DialogSaveButton, &THlavni::Akce_Export2Execute},
    {"Akce_Nastaveni", "Nastavení prostředí", "Nastavení prostředí", bez, "preferences-system",
     QStyle::SP_ComputerIcon, &THlavni::Akce_NastaveniExecute},
    {"Akce_NovaRadaDokladu", "Vytvoření nové číselné řady dokladů", nullptr, bez, nullptr, QStyle::SP_CustomBase,
     &THlavni::Akce_NovaRadaDokladuExecute},
    {"Akce_ObnovaSetrideni", "Obnova setřídění", nullptr, bez, "view-sort-ascending", QStyle::SP_BrowserReload,
     &THlavni::Akce_ObnovaSetrideniExecute},
    {"Akce_Napoveda", "Nápověda", "Nápověda k programu", QKeyCombination(Qt::Key_F1), "help-contents",
     QStyle::SP_MessageBoxQuestion, &THlavni::Akce_NapovedaExecute},
    {"Akce_KonecProgramu", "Konec", "Ukončení programu", Qt::CTRL | Qt::Key_Q, "application-exit",
     QStyle::SP_DialogCloseButton, &THlavni::Akce_KonecProgramuExecute},
    {"Akce_OProgramu", "O programu", "O programu", bez, nullptr, QStyle::SP_CustomBase,
     &THlavni::Akce_OProgramuExecute},
};

// The program's mark: a "K" on a slate-blue rounded square, drawn at any size.
QPixmap logoProgramu(int velikost)
{
    QPixmap pix(velikost, velikost);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 145, 177));
    p.drawRoundedRect(QRectF(0, 0, velikost, velikost), velikost / 6.0, velikost / 6.0);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(velikost * 2 / 3);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, velikost, velikost), Qt::AlignCenter, QStringLiteral("K"));
    return pix;
}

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
    QIcon znak;
    for (int v : {16, 32, 48, 64})
        znak.addPixmap(logoProgramu(v));
    setWindowIcon(znak);
    QString cesta = cestaProgramu.isEmpty() ? QCoreApplication::applicationDirPath() : cestaProgramu;
    CestaProgramu = QDir(cesta).absolutePath() + QLatin1Char('/');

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

    m_tisk = std::make_unique<TiskPrikazy>(m_ledger, CestaProgramu, this);
    m_export = std::make_unique<ExportPrikazy>(m_ledger, this);

    DataSource1DataChange();
    resize(804, 538 + menuBar()->sizeHint().height());
    setMinimumSize(804, 538);
}

THlavni::~THlavni()
{
    Dataset &ds = m_ledger.data();
    ds.afterPost = nullptr;
    ds.afterDelete = nullptr;
    disconnect(&ds, nullptr, this, nullptr);
}

QAction *THlavni::akce(const QString &jmeno) const
{
    return m_akce.value(jmeno);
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
        m_akce.insert(a->objectName(), a);
    }
}

void THlavni::vytvorMenu()
{
    auto pridej = [this](QMenu *menu, const char *akceJmeno, const char *jmenoPolozky) {
        QAction *a = akce(QString::fromLatin1(akceJmeno));
        menu->addAction(a);
        Q_UNUSED(jmenoPolozky);
    };
    auto oddelovac = [](QMenu *menu, const char *jmeno) { menu->addSeparator()->setObjectName(QString::fromLatin1(jmeno)); };

    QMenuBar *mb = menuBar();
    mb->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *soubor = mb->addMenu(QStringLiteral("&Soubor"));
    soubor->setObjectName(QStringLiteral("HMenu_Soubor"));
    pridej(soubor, "Akce_Export", "HMenu_Export");
    pridej(soubor, "Akce_Export2", "HMenu_Export2");
    oddelovac(soubor, "N1");
    QMenu *tisk = soubor->addMenu(QStringLiteral("Náhled a &tisk"));
    tisk->setObjectName(QStringLiteral("HMenu_Tisk"));
    tisk->setIcon(ikona("document-print", QStyle::SP_FileDialogContentsView));
    pridej(tisk, "Akce_Tisk_PokladniKniha", "HMenu_Tisk_PokladniKniha");
    oddelovac(tisk, "N6");
    pridej(tisk, "Akce_Tisk_MesicniObdobi", "HMenu_Tisk_MesicniObdobi");
    pridej(tisk, "Akce_Tisk_RocniObdobi", "HMenu_Tisk_RocniObdobi");
    oddelovac(tisk, "N7");
    pridej(tisk, "Akce_Tisk_Doklad", "iskdokladu1");
    oddelovac(soubor, "N2");
    pridej(soubor, "Akce_KonecProgramu", "HMenu_KonecProgramu");

    QMenu *upravy = mb->addMenu(QStringLiteral("Ú&pravy"));
    upravy->setObjectName(QStringLiteral("HMenu_Upravy"));
    pridej(upravy, "Akce_Hledat", "HMenu_Hledat");
    oddelovac(upravy, "N3");
    pridej(upravy, "Akce_PrechodNaZaznam", "HMenu_PrechodNaZaznam");

    QMenu *data = mb->addMenu(QStringLiteral("&Data"));
    data->setObjectName(QStringLiteral("HMenu_Data"));
    pridej(data, "Akce_Novy", "HMenu_NovyZaznam");
    pridej(data, "Akce_Edit", "HMenu_EditZaznamu");
    pridej(data, "Akce_Smazat", "HMenu_Smazat");
    oddelovac(data, "N4");
    pridej(data, "Akce_NaZacatek", "HMenu_NaZacatek");
    pridej(data, "Akce_Vzad", "HMenu_Vzad");
    pridej(data, "Akce_Vpred", "HMenu_Vpred");
    pridej(data, "Akce_NaKonec", "HMenu_NaKonec");

    QMenu *nastroje = mb->addMenu(QStringLiteral("&Nástroje"));
    nastroje->setObjectName(QStringLiteral("HMenu_Nastroje"));
    pridej(nastroje, "Akce_Nastaveni", "HMenu_Nastaveni");
    oddelovac(nastroje, "N10");
    pridej(nastroje, "Akce_NovaRadaDokladu", "HMenu_NovaRadaDokladu");
    pridej(nastroje, "Akce_ObnovaSetrideni", "HMenu_ObnovaSetrideni");

    QMenu *help = mb->addMenu(QStringLiteral("Nápo&věda"));
    help->setObjectName(QStringLiteral("HMenu_Help"));
    pridej(help, "Akce_Napoveda", "HMenu_Napoveda");
    oddelovac(help, "N5");
    pridej(help, "Akce_OProgramu", "HMenu_OProgramu");

    m_pmenuTisk = new QMenu(this);
    m_pmenuTisk->setObjectName(QStringLiteral("PMenuTisk"));
    pridej(m_pmenuTisk, "Akce_Tisk_PokladniKniha", "PMenuTisk_Tisk_PokladniKniha");
    oddelovac(m_pmenuTisk, "N8");
    pridej(m_pmenuTisk, "Akce_Tisk_MesicniObdobi", "PMenuTisk_Tisk_MesicniObdobi");
    pridej(m_pmenuTisk, "Akce_Tisk_RocniObdobi", "PMenuTisk_Tisk_RocniObdobi");
    oddelovac(m_pmenuTisk, "N9");
    pridej(m_pmenuTisk, "Akce_Tisk_Doklad", "PMenuTisk_Tisk_Doklad");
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

    auto tlacitko = [this, tb](const char *akceJmeno, const char *jmeno) {
        tb->addAction(akce(QString::fromLatin1(akceJmeno)));
        if (QWidget *w = tb->widgetForAction(akce(QString::fromLatin1(akceJmeno))))
            w->setObjectName(QString::fromLatin1(jmeno));
    };
    auto oddelovac = [tb](const char *jmeno) { tb->addSeparator()->setObjectName(QString::fromLatin1(jmeno)); };

    tlacitko("Akce_KonecProgramu", "TL_KonecProgramu");
    oddelovac("TB_Separator1");
    m_tbTisk = new QToolButton(tb);
    m_tbTisk->setObjectName(QStringLiteral("TB_Tisk"));
    m_tbTisk->setIcon(ikona("document-print", QStyle::SP_FileDialogContentsView));
    m_tbTisk->setToolTip(QStringLiteral("Náhled a tisk"));
    m_tbTisk->setAccessibleName(QStringLiteral("Náhled a tisk"));
    connect(m_tbTisk, &QToolButton::clicked, this, [this] { spustPrikaz([this] { TB_TiskClick(); }); });
    tb->addWidget(m_tbTisk);
    oddelovac("TB_Separator2");
    tlacitko("Akce_Hledat", "TB_Hledat");
    tlacitko("Akce_PrechodNaZaznam", "TB_PrechodNaZaznam");
    oddelovac("TB_Separator3");
    tlacitko("Akce_Novy", "TB_Novy");
    tlacitko("Akce_Edit", "TB_Edit");
    tlacitko("Akce_Smazat", "TB_Smazat");
    oddelovac("TB_Separator4");
    tlacitko("Akce_NaZacatek", "TB_NaZacatek");
    tlacitko("Akce_Vzad", "TB_Vzad");
    tlacitko("Akce_Vpred", "TB_Vpred");
    tlacitko("Akce_NaKonec", "TB_NaKonec");
    oddelovac("TB_Separator5");
    tlacitko("Akce_Nastaveni", "TB_Nastaveni");
    oddelovac("TB_Separator6");
    tlacitko("Akce_Napoveda", "TB_Napoveda");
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
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFixedHeight(46);
    auto stitek = [panel](const char *jmeno, int x, int y, const QString &text, bool zvyraznit) {
        auto *l = new QLabel(text, panel);
        l->setObjectName(QString::fromLatin1(jmeno));
        l->move(x, y);
        if (zvyraznit) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            l->setStyleSheet(QStringLiteral("color: maroon;"));
        }
        l->setMinimumWidth(140);
        return l;
    };
    La_Pocitadlo = stitek("La_Pocitadlo", 8, 24, QStringLiteral("0 z 0"), false);
    La_Pocitadlo->setMinimumWidth(60);
    La_Rezim = stitek("La_Rezim", 72, 24, QString(), false);
    stitek("La_PrijemPopiska", 296, 8, QStringLiteral("Příjmy:"), false);
    La_Prijem = stitek("La_Prijem", 296, 24, QString(), true);
    stitek("La_VydajPopiska", 448, 8, QStringLiteral("Výdaje:"), false);
    La_Vydaj = stitek("La_Vydaj", 448, 24, QString(), true);
    stitek("La_ZustatekPopiska", 600, 8, QStringLiteral("Zůstatek:"), false);
    La_Zustatek = stitek("La_Zustatek", 600, 24, QString(), true);
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(panel);
}

// --- start-up ------------------------------------------------------------------------

bool THlavni::FormCreate()
{
    Aplikace::setTitulek(QStringLiteral("Pokladní kniha"));
    Ini = nactiNastaveni(QDir(CestaProgramu).filePath(QString::fromLatin1(SouborNastaveni)));
    nastavTitulek();

    const QString soubor = QDir::toNativeSeparators(QDir(CestaProgramu).filePath(QString::fromLatin1(SouborDatabaze)));
    if (!QFileInfo::exists(soubor)) {
        Ledger::VytvorDatabazi(soubor);
        if (!QFileInfo::exists(soubor)) {
            ZpravaVarovani(QString(), QStringLiteral("Nebyl nalezen soubor databáze \"") + soubor +
                                          QStringLiteral("\" a pokus o jeho nové založení selhal.\r\nAplikace bude ukončena."));
            return false;
        }
    }

    try {
        m_ledger.pripoj(soubor);
    } catch (const KasiboError &) {
        ZpravaVarovani(QString(), QStringLiteral("Selhalo připojení k databázi. Aplikace bude ukončena."));
        return false;
    }
    QCoreApplication::processEvents();

    if (!m_ledger.ExistujeTabulka(QStringLiteral("Data")) && !m_ledger.VytvorTabulku()) {
        ZpravaVarovani(QStringLiteral("Upozornění"),
                       QStringLiteral("Databáze neobsahuje tabulku \"Data\" a pokus o založení této tabulky se "
                                      "nezdařil. Aplikace bude ukončena. Kontaktujte autora programu."));
        return false;
    }

    const bool otevreno = spustPrikaz([this] { m_ledger.otevriKnihu(); });
    if (!otevreno)
        return true;

    nastavSloupce();
    m_grid->setEnabled(true);
    m_ledger.PosledniDatum = Clock::today();
    spustPrikaz([this] { ZobrazSoucty(); });
    return true;
}

void THlavni::nastavSloupce()
{
    // The widths are those of the original small font; a larger font widens a column
    // just enough to show its title.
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
        ds.setDisplayFormat(QStringLiteral("Datum"), Ini.FormatDatumu);
}

void THlavni::closeEvent(QCloseEvent *event)
{
    m_ledger.zavri();
    QMainWindow::closeEvent(event);
}

// --- ledger view ---------------------------------------------------------------------

void THlavni::DataSource1StateChange()
{
    const DatasetState s = m_ledger.data().state();
    const QString rezim = textRezimu(s);
    if (!rezim.isEmpty())
        La_Rezim->setText(rezim);
    const bool prohlizeni = s == DatasetState::Browse;
    akce(QStringLiteral("Akce_Novy"))->setEnabled(prohlizeni);
    akce(QStringLiteral("Akce_Edit"))->setEnabled(prohlizeni);
    akce(QStringLiteral("Akce_Smazat"))->setEnabled(prohlizeni);
}

void THlavni::DataSource1DataChange()
{
    const Dataset &ds = m_ledger.data();
    const int pozice = ds.recNo();
    const int pocet = ds.recordCount();
    La_Pocitadlo->setText(textPocitadla(pozice, pocet));
    const PovoleniPrikazu p = pravidlaPrikazu(pozice, pocet, ds.state(), ds.isOpen());
    akce(QStringLiteral("Akce_NaZacatek"))->setEnabled(p.naZacatek);
    akce(QStringLiteral("Akce_Vzad"))->setEnabled(p.naZacatek);
    akce(QStringLiteral("Akce_NaKonec"))->setEnabled(p.naKonec);
    akce(QStringLiteral("Akce_Vpred"))->setEnabled(p.naKonec);
    akce(QStringLiteral("Akce_Edit"))->setEnabled(p.uprava);
    akce(QStringLiteral("Akce_Smazat"))->setEnabled(p.uprava);
    for (const char *jmeno : {"Akce_Export", "Akce_Export2", "Akce_Tisk_PokladniKniha", "Akce_Tisk_MesicniObdobi",
                              "Akce_Tisk_RocniObdobi", "Akce_Tisk_Doklad", "Akce_Hledat", "Akce_PrechodNaZaznam",
                              "Akce_NovaRadaDokladu"})
        akce(QString::fromLatin1(jmeno))->setEnabled(p.neprazdna);
}

void THlavni::ZobrazSoucty()
{
    const qint64 prijmy = m_ledger.SoucetPrijmu();
    const qint64 vydaje = m_ledger.SoucetVydaju();
    La_Prijem->setText(FormatPenez(prijmy));
    La_Vydaj->setText(FormatPenez(vydaje));
    La_Zustatek->setText(FormatPenez(prijmy - vydaje));
    // A cash box cannot hold less than nothing: a negative balance stands out in red.
    La_Zustatek->setStyleSheet(prijmy - vydaje < 0 ? QStringLiteral("color: red;") : QStringLiteral("color: maroon;"));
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
    TEditace dlg(this, m_ledger, akce(QStringLiteral("Akce_Novy")), akce(QStringLiteral("Akce_Vzad")),
                 akce(QStringLiteral("Akce_Vpred")));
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
                           ds.asString(QStringLiteral("CisloDokladu")) + QStringLiteral("\" ?");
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
    const QString napoveda = QDir(CestaProgramu).filePath(QStringLiteral("Kasibo") + QStringLiteral(".chm"));
    if (QFileInfo::exists(napoveda))
        OtevritDokument(napoveda, QString());
    else
        Zprava(QStringLiteral("Nebyl nalezen soubor nápovědy."));
}

void THlavni::Akce_KonecProgramuExecute()
{
    close();
}

void THlavni::DBGrid1DblClick()
{
    akce(QStringLiteral("Akce_Edit"))->trigger();
}

void THlavni::TB_TiskClick()
{
    // Left: the window's edge + the button's place in the tool bar + 5; top: just under the
    // button (what the fixed 80 pixels below the window's edge meant with the original chrome).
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

void THlavni::Akce_NastaveniExecute()
{
    kasibo::Akce_NastaveniExecute(this, Ini, QDir(CestaProgramu).filePath(QString::fromLatin1(SouborNastaveni)),
                                  [this](const QString &) { nastavFormatDatumu(); });
}

void THlavni::Akce_NovaRadaDokladuExecute()
{
    kasibo::Akce_NovaRadaDokladuExecute(m_ledger);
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
