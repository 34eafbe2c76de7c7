// The main window's commands: the table of actions, and the menus and the tool bar that point to them.

#include "app/Hlavni_f.h"

#include "dialogy/Prikaz.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace kasibo {

namespace {

// Turns one static table of commands into the window's QAction objects and places those same
// objects in the menu bar, the print pop-up menu and the tool bar. vytvorAkce has to run first,
// because the two building methods fetch finished actions by their Akce value. A menu item and a
// tool button for one command share a single action, so enabling, checking or renaming it shows in
// both places. A triggered action passes its row's handler to spustPrikaz, which is the way into
// the command from menu, button and shortcut alike.
struct PopisAkce
{
    // Also the command's index in m_akce, so it decides where the action is stored, whatever the
    // row's place in the table.
    Akce id;
    const char *jmeno;
    const char *titulek;
    const char *napoveda;     // nullptr: none
    // A row without a shortcut holds bez here, and vytvorAkce then sets no key sequence at all.
    QKeyCombination zkratka;
    const char *ikona;        // theme name, nullptr: none
    // Used when the icon theme lacks the named icon. SP_CustomBase stands for no fallback, and the
    // value is not looked at when ikona is nullptr.
    QStyle::StandardPixmap nahradni;
    // A THlavni member without parameters, so a handler gets neither the action nor its checked
    // flag and must read such state from the window.
    void (THlavni::*obsluha)();
};

// Default-constructed value that marks a missing shortcut; vytvorAkce compares each row's zkratka
// with it.
constexpr QKeyCombination bez{};

// The command and its action's object name, which tools and tests find the action by.
#define AKCE(jmeno) Akce::jmeno, "Akce_" #jmeno

// Rows may stand in any order, since id picks the slot in m_akce and the menu order is set in
// vytvorMenu. AKCE fills the first two fields from one word: AKCE(Hledat) gives Akce::Hledat and
// "Akce_Hledat", so renaming an enumerator also renames the object. A new command needs its
// enumerator, its row here and, to be seen, a line in vytvorMenu or vytvorNastrojovouListu.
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
    {AKCE(ExportUcetnictvi), "Export pro účetnictví…", "Zapsat pokladní doklady do souboru XML pro účetní program POHODA",
     bez, "document-export", QStyle::SP_DialogSaveButton, &THlavni::Akce_ExportUcetnictviExecute},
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
    {AKCE(OtevritKnihu), "Otevřít knihu…", "Otevřít jinou pokladní knihu", Qt::CTRL | Qt::Key_O, "document-open",
     QStyle::SP_DialogOpenButton, &THlavni::Akce_OtevritKnihuExecute},
    {AKCE(NovaKniha), "Nová kniha…", "Založit novou prázdnou pokladní knihu", bez, "document-new",
     QStyle::SP_FileIcon, &THlavni::Akce_NovaKnihaExecute},
    {AKCE(UzaverkaRoku), "Uzávěrka roku…", "Založit knihu dalšího roku se zůstatkem pokladny", bez, nullptr,
     QStyle::SP_CustomBase, &THlavni::Akce_UzaverkaRokuExecute},
    {AKCE(ZobrazitObdobi), "Zobrazit období…", "Zobrazit jen záznamy jednoho měsíce", bez, nullptr,
     QStyle::SP_CustomBase, &THlavni::Akce_ZobrazitObdobiExecute},
    {AKCE(ZobrazitCelouKnihu), "Zobrazit celou knihu", "Zobrazit všechny záznamy knihy", bez, nullptr,
     QStyle::SP_CustomBase, &THlavni::Akce_ZobrazitCelouKnihuExecute},
    {AKCE(PrubeznyZustatek), "Průběžný zůstatek", "Sloupec se zůstatkem pokladny po každém záznamu", bez, nullptr,
     QStyle::SP_CustomBase, &THlavni::Akce_PrubeznyZustatekExecute},
    {AKCE(PrehledneZobrazeni), "Přehledné zobrazení", "Pohyb slovem, částky s oddělenými tisíci", bez, nullptr,
     QStyle::SP_CustomBase, &THlavni::Akce_PrehledneZobrazeniExecute},
    {AKCE(PrehledPokladny), "Přehled pokladny…", "Graf zůstatku, příjmů a výdajů za rok", bez, nullptr,
     QStyle::SP_CustomBase, &THlavni::Akce_PrehledPokladnyExecute},
};
#undef AKCE
// Compares the number of rows only: a forgotten row stops the build, but a row entered twice in
// place of another passes here and is caught by the assertion at the end of vytvorAkce.
static_assert(std::size(seznamAkci) == size_t(Akce::Pocet), "every command has its action");

// Looks for the icon in the desktop's theme first and falls back to the application style's
// standard pixmap. The result may be a null icon, which leaves the action with its text alone.
QIcon ikona(const char *tema, QStyle::StandardPixmap nahradni)
{
    // Without a theme name the fallback is not tried either, so a row that wants just a standard
    // pixmap still has to give some name.
    if (!tema)
        return {};
    // SP_CustomBase is where a style's own pixmaps begin, not a picture, so it is kept away from
    // standardIcon.
    const QIcon zaloha = nahradni == QStyle::SP_CustomBase ? QIcon() : QApplication::style()->standardIcon(nahradni);
    return QIcon::fromTheme(QString::fromLatin1(tema), zaloha);
}

} // namespace

// Creates one action for each table row and stores it under its id. Every later akce() call relies
// on this, so it comes before the menus, the tool bar and the methods that enable or disable
// commands.
void THlavni::vytvorAkce()
{
    for (const PopisAkce &p : seznamAkci) {
        // The window is the parent and deletes the action; menus and tool bars only refer to it.
        auto *a = new QAction(QString::fromUtf8(p.titulek), this);
        a->setObjectName(QString::fromLatin1(p.jmeno));
        const QString napoveda = p.napoveda ? QString::fromUtf8(p.napoveda) : QString();
        // A row without a hint shows its title as the tool tip, while the status tip stays empty.
        // NovaRadaDokladu, for example, has nullptr, so its tool tip reads "Vytvoření nové číselné
        // řady dokladů" and the status bar gets no text.
        a->setToolTip(napoveda.isEmpty() ? a->text() : napoveda);
        a->setStatusTip(napoveda);
        if (p.zkratka != bez) {
            a->setShortcut(QKeySequence(p.zkratka));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        a->setIcon(ikona(p.ikona, p.nahradni));
        // Copied out so that the lambda keeps just the member pointer by value; it runs long after
        // this loop has ended.
        const auto obsluha = p.obsluha;
        // The checked flag of triggered is dropped here. For a checkable command Qt has already
        // switched the state by then, so a handler sees the new one.
        connect(a, &QAction::triggered, this, [this, obsluha] { spustPrikaz([&] { (this->*obsluha)(); }); });
        // Attached to the window itself, so the shortcut does not depend on the action being in a
        // menu or on the tool bar.
        addAction(a);
        m_akce[size_t(p.id)] = a;
    }
    // With as many rows as commands, an empty slot means that another id occurs twice and its
    // second action replaced the first. Checked in debug builds only.
    Q_ASSERT(std::find(m_akce.begin(), m_akce.end(), nullptr) == m_akce.end());
    // View options: checked while on.
    akce(Akce::PrubeznyZustatek)->setCheckable(true);
    akce(Akce::PrehledneZobrazeni)->setCheckable(true);
    // The whole book is what is shown at first; DataSource1StateChange turns this on while a
    // period is displayed.
    akce(Akce::ZobrazitCelouKnihu)->setEnabled(false);
}

// Builds the menu bar from the actions of vytvorAkce; the order of the calls is the order on the
// screen. It also sets m_menuNaposledy and m_pmenuTisk, which are null or unusable before it has
// run.
void THlavni::vytvorMenu()
{
    auto pridej = [this](QMenu *menu, Akce a) { menu->addAction(akce(a)); };
    auto oddelovac = [](QMenu *menu, const char *jmeno) { menu->addSeparator()->setObjectName(QString::fromLatin1(jmeno)); };

    QMenuBar *mb = menuBar();
    mb->setObjectName(QStringLiteral("MainMenu1"));

    // The letters after & in the top-level titles are S, P, D, N and V. They must stay different,
    // or Alt with the letter no longer opens a menu directly.
    QMenu *soubor = mb->addMenu(QStringLiteral("&Soubor"));
    soubor->setObjectName(QStringLiteral("HMenu_Soubor"));
    pridej(soubor, Akce::OtevritKnihu);
    m_menuNaposledy = soubor->addMenu(QStringLiteral("Naposledy &otevřené"));
    m_menuNaposledy->setObjectName(QStringLiteral("HMenu_Naposledy"));
    // Empty for now: obnovNabidkuNaposledy fills it and enables it once the list holds a book.
    m_menuNaposledy->setEnabled(false);
    pridej(soubor, Akce::NovaKniha);
    oddelovac(soubor, "N_Knihy");
    pridej(soubor, Akce::Export);
    pridej(soubor, Akce::Export2);
    pridej(soubor, Akce::ExportUcetnictvi);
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
    oddelovac(dataMenu, "N_Obdobi");
    pridej(dataMenu, Akce::ZobrazitObdobi);
    pridej(dataMenu, Akce::ZobrazitCelouKnihu);
    oddelovac(dataMenu, "N_Zobrazeni");
    pridej(dataMenu, Akce::PrubeznyZustatek);
    pridej(dataMenu, Akce::PrehledneZobrazeni);

    QMenu *nastroje = mb->addMenu(QStringLiteral("&Nástroje"));
    nastroje->setObjectName(QStringLiteral("HMenu_Nastroje"));
    pridej(nastroje, Akce::Nastaveni);
    oddelovac(nastroje, "N10");
    pridej(nastroje, Akce::NovaRadaDokladu);
    pridej(nastroje, Akce::ObnovaSetrideni);
    pridej(nastroje, Akce::UzaverkaRoku);
    pridej(nastroje, Akce::PrenosNaServer);
    akce(Akce::PrenosNaServer)->setEnabled(false);   // offered once a book on a server is open
    oddelovac(nastroje, "N_Prehled");
    pridej(nastroje, Akce::PrehledPokladny);

    QMenu *help = mb->addMenu(QStringLiteral("Nápo&věda"));
    help->setObjectName(QStringLiteral("HMenu_Help"));
    pridej(help, Akce::Napoveda);
    oddelovac(help, "N5");
    pridej(help, Akce::OProgramu);

    // A free-standing menu outside the menu bar, owned by the window, with the same print actions
    // as the submenu under Soubor. Its separators carry names of their own, N8 and N9, so that a
    // search by object name does not confuse them with N6 and N7.
    m_pmenuTisk = new QMenu(this);
    m_pmenuTisk->setObjectName(QStringLiteral("PMenuTisk"));
    pridej(m_pmenuTisk, Akce::Tisk_PokladniKniha);
    oddelovac(m_pmenuTisk, "N8");
    pridej(m_pmenuTisk, Akce::Tisk_MesicniObdobi);
    pridej(m_pmenuTisk, Akce::Tisk_RocniObdobi);
    oddelovac(m_pmenuTisk, "N9");
    pridej(m_pmenuTisk, Akce::Tisk_Doklad);
}

// Fills the bar from left to right in the order of the calls, with actions that vytvorAkce has
// already made.
void THlavni::vytvorNastrojovouListu()
{
    QToolBar *tb = addToolBar(QStringLiteral("Nástroje"));
    tb->setObjectName(QStringLiteral("ToolBar1"));
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setIconSize(QSize(16, 16));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Stops a right click here from reaching the main window, whose own context menu would offer
    // to hide the bar.
    tb->setContextMenuPolicy(Qt::PreventContextMenu);
    tb->setFixedHeight(29);

    // The bar creates the button for an action by itself, so the button is fetched afterwards to
    // be named. It gets a name apart from its action's: the button is TB_Hledat, the action
    // Akce_Hledat.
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
    // Not backed by an action, so the icon, tool tip and accessible name that the other buttons
    // take from theirs are set by hand. With no text on it, the accessible name is what a screen
    // reader has to read.
    m_tbTisk = new QToolButton(tb);
    m_tbTisk->setObjectName(QStringLiteral("TB_Tisk"));
    m_tbTisk->setIcon(ikona("document-print", QStyle::SP_FileDialogContentsView));
    m_tbTisk->setToolTip(QStringLiteral("Náhled a tisk"));
    m_tbTisk->setAccessibleName(QStringLiteral("Náhled a tisk"));
    connect(m_tbTisk, &QToolButton::clicked, this, [this] { spustPrikaz([this] { TB_TiskClick(); }); });
    // Position comes from this call, not from the button's creation, so it must stay between the
    // two separators.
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

} // namespace kasibo
