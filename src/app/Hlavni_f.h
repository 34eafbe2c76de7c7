#pragma once
// The main window: owner of the ledger, the grid, the status panel and every command.
// Its members are defined a file per concern: HlavniAkce.cpp (the actions, the menus and the tool
// bar), HlavniStart.cpp (start-up), HlavniMrizka.cpp (the grid and the panel kept in step with the
// ledger), HlavniPrenos.cpp (moving the book to a server) and Hlavni_f.cpp (the rest).

#include "ledger/Kniha.h"
#include "settings/Server.h"
#include "settings/StavProgramu.h"
#include "settings/Tini.h"
#include "settings/Umisteni.h"

#include <QMainWindow>
#include <QPixmap>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolBar;
class QToolButton;
class QWidget;

namespace kasibo {

class ExportPrikazy;
class ZalohaPrikazy;
struct VysledekStartu;
class ModelKnihy;
class TiskPrikazy;
class ZamekKnihy;
class RowIndicator;
class StavovyPanel;

// The window's commands, one action each; menus, the tool bar and the popup only point to them.
// The action's object name is "Akce_" and the command's name ("Akce_Novy").
enum class Akce {
    Hledat,
    PrechodNaZaznam,
    NaZacatek,
    Vzad,
    Vpred,
    NaKonec,
    Novy,
    Edit,
    Smazat,
    Tisk_PokladniKniha,
    Tisk_MesicniObdobi,
    Tisk_RocniObdobi,
    Tisk_Doklad,
    Export,
    Export2,
    ExportUcetnictvi,
    Zalohovat,
    Obnovit,
    NacistExport,
    Nastaveni,
    NovaRadaDokladu,
    ObnovaSetrideni,
    Napoveda,
    KonecProgramu,
    OProgramu,
    PrenosNaServer,
    OtevritKnihu,
    NovaKniha,
    UzaverkaRoku,
    ZobrazitObdobi,
    ZobrazitCelouKnihu,
    PrubeznyZustatek,
    PrehledneZobrazeni,
    PrehledPokladny,
    Pocet
};

class THlavni : public QMainWindow
{
    Q_OBJECT
public:
    // cestaProgramu: the program's folder; empty = the executable's folder. Where the ledger,
    // the settings, the templates and the help are is decided from it (Umisteni).
    explicit THlavni(const QString &cestaProgramu = {}, QWidget *parent = nullptr);
    ~THlavni() override;

    // The start-up sequence. False when the program must end (the message was shown).
    // `souborKnihy`: the book named on the command line (relative to the working folder);
    // empty: the book open last, else the default ledger.
    bool FormCreate(const QString &souborKnihy = {});
    // Set before FormCreate by the program's own start (not by tests that drive the window
    // without showing it): a file's ledger larger than one screen first shows its first
    // screenful, and the whole ledger is read right after the grid's first paint, or at the
    // first input, whichever comes first, so that every command acts on the whole ledger.
    void nejdrivPrvniObrazovka(bool zapnout) { m_nejdrivPrvniObrazovka = zapnout; }
    // True while only the first screen is read.
    bool prvniObrazovka() const { return m_prvniObrazovka; }

    // Opens the book in `soubor` in place of the open one: the file is checked first, a record
    // being edited is asked about, the open book is closed cleanly (its automatic backup) and
    // its lock given back. False, with the open book left as it was, when the file is refused
    // or the user stays; the message was shown.
    bool otevriKnihu(const QString &soubor);
    // The open book's file (a book on a server: where its file would be).
    const QString &souborKnihy() const { return m_souborKnihy; }

    // --- what the rest of the program and the tests reach ---------------------------
    Kniha &kniha() { return m_kniha; }
    Dataset &ADODataSet1() { return m_kniha.data(); }
    QString CestaProgramu;
    const Umisteni &umisteni() const { return m_umisteni; }
    TINI Ini;
    NastaveniServeru Server;   // where the ledger lives, read at start-up
    QDate &PosledniDatum() { return m_kniha.PosledniDatum; }
    QAction *akce(Akce a) const { return m_akce[size_t(a)]; }
    QTableView *DBGrid1() const { return m_grid; }
    ModelKnihy *model() const { return m_model; }
    TiskPrikazy &tisk() { return *m_tisk; }
    // The program's state between starts (window, view options, recent books, each book's own
    // values), in the state file beside the settings.
    StavProgramu &stav() { return *m_stav; }
    // The open book's identity for the state file: its file, or its server, database and table.
    QString identitaKnihy() const;

    // The period the grid shows (its first and last day); nothing while it shows the whole book.
    std::optional<Obdobi> zobrazeneObdobi() const { return m_kniha.zobrazeneObdobi(); }
    // Shows the period (nothing: the whole book): the grid, the mode label and the panel's figures.
    void zobrazObdobi(const std::optional<Obdobi> &obdobi);
    // The window's size, place and state, the column widths and the view options, in the state
    // file (HlavniStav.cpp). Restoring is true when a size and place were found and used.
    bool obnovStavOkna();
    void ulozStavOkna();
    // A view's switch (the running balance, the clear view) into the state, as it stands.
    void zapamatujZobrazeni(Akce prepinac);
    bool oknoObnoveno() const { return m_oknoObnoveno; }

    // Sets the caption by the owner's name.
    void nastavTitulek();
    // Applies the date display setting to the grid.
    void nastavFormatDatumu();

    // --- ledger view (HlavniMrizka.cpp) ---------------------------------------------
    void DataSource1StateChange();
    void DataSource1DataChange();
    void ZobrazSoucty();

    // --- command handlers ------------------------------------------------------------
    void Akce_NaZacatekExecute();
    void Akce_VzadExecute();
    void Akce_VpredExecute();
    void Akce_NaKonecExecute();
    void Akce_NovyExecute();
    void Akce_EditExecute();
    void Akce_SmazatExecute();
    void Akce_PrechodNaZaznamExecute();
    void Akce_NapovedaExecute();
    void Akce_KonecProgramuExecute();
    void Akce_HledatExecute();
    void Akce_Tisk_PokladniKnihaExecute();
    void Akce_Tisk_MesicniObdobiExecute();
    void Akce_Tisk_RocniObdobiExecute();
    void Akce_Tisk_DokladExecute();
    void Akce_ExportExecute();
    void Akce_Export2Execute();
    void Akce_ExportUcetnictviExecute();
    void Akce_ZalohovatExecute();
    void Akce_ObnovitExecute();
    void Akce_NacistExportExecute();
    void Akce_NastaveniExecute();
    void Akce_NovaRadaDokladuExecute();
    void Akce_ObnovaSetrideniExecute();
    void Akce_PrenosNaServerExecute();
    void Akce_OProgramuExecute();
    void Akce_OtevritKnihuExecute();
    void Akce_NovaKnihaExecute();
    void Akce_UzaverkaRokuExecute();
    void Akce_ZobrazitObdobiExecute();
    void Akce_ZobrazitCelouKnihuExecute();
    void Akce_PrubeznyZustatekExecute();
    void Akce_PrehledneZobrazeniExecute();
    void Akce_PrehledPokladnyExecute();
    void DBGrid1DblClick();
    void TB_TiskClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- start-up (HlavniStart.cpp) --------------------------------------------------
    // Takes the ledger's lock; null after telling the user that another copy holds it.
    std::unique_ptr<ZamekKnihy> zamkniKnihu(const QString &soubor);
    // What follows a book's opening, at start and after a switch: the grid, the totals, the
    // commands, the caption, the recent list, the mark for the automatic backup.
    void poOtevreniKnihy();
    // Before the open book closes for another: a record being edited or inserted is saved,
    // dropped, or the switch is called off (false).
    bool vyresRozepsanyZaznam();
    // "Soubor" → "Naposledy otevřené": the open book first.
    void obnovNabidkuNaposledy();
    void otevriZNaposledy(const QString &soubor);
    // Start-up on the file. When it holds objects of another program, they are removed after a
    // backup if the user says so; else the book opens read-only (as it does in a folder that
    // cannot be written).
    VysledekStartu otevriSoubor(const QString &soubor, bool jenCteni);
    // Brings the window to the front at the request of a second copy.
    void ukazSe();
    // Once per start: what another program left in the file that the rules would never store.
    // It reads the whole table a second time, so it runs once the window with the grid is up.
    void ohlasCiziHodnoty();
    // Reads the whole ledger in place of the first screen, then the totals; nothing when the
    // whole ledger is read already.
    void dokonciOtevreni();

    // --- actions, menus, tool bar (HlavniAkce.cpp) -----------------------------------
    void vytvorAkce();
    void vytvorMenu();
    void vytvorNastrojovouListu();

    // --- grid and panel (HlavniMrizka.cpp) -------------------------------------------
    void vytvorMrizku();
    void vytvorPanel();
    void nastavSloupce();
    // A ledger opened read-only offers no command that would write it.
    void zakazZapisDoKnihy();
    void gridCurrentChanged(int row);
    void datasetCurrentChanged(int row);
    // The server's connection broke or came back: the panel says so and the grid looks stale.
    void ukazStavSpojeni(bool spojeno);

    void otevriEditaci(const QString &titulek, bool novy);
    // The running balance column's width: remembered, else the default.
    void nastavSirkuZustatku();

    Umisteni m_umisteni;
    QString m_souborKnihy;
    QMenu *m_menuNaposledy = nullptr;
    std::unique_ptr<StavProgramu> m_stav;
    Kniha m_kniha;
    std::array<QAction *, size_t(Akce::Pocet)> m_akce{};
    QTableView *m_grid = nullptr;
    ModelKnihy *m_model = nullptr;
    RowIndicator *m_indikator = nullptr;
    QMenu *m_pmenuTisk = nullptr;
    QToolButton *m_tbTisk = nullptr;
    StavovyPanel *m_panel = nullptr;
    QLabel *La_Pocitadlo = nullptr;
    QLabel *La_Rezim = nullptr;
    QLabel *La_Prijem = nullptr;
    QLabel *La_Vydaj = nullptr;
    QLabel *La_Zustatek = nullptr;
    bool m_synchronizace = false;
    bool m_oknoObnoveno = false;
    qint64 m_pocetKnihy = 0;   // records of the whole book, also in a period view
    bool m_ohlasitCiziHodnoty = false;   // set by FormCreate, done after the grid's first paint
    bool m_nejdrivPrvniObrazovka = false;
    bool m_prvniObrazovka = false;
    QObject *m_cekaniNaVstup = nullptr;   // reads the whole ledger at the first input
    std::unique_ptr<TiskPrikazy> m_tisk;
    std::unique_ptr<ExportPrikazy> m_export;
    std::unique_ptr<ZalohaPrikazy> m_zaloha;
    std::unique_ptr<ZamekKnihy> m_zamek;
};

} // namespace kasibo
