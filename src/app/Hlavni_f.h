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
    bool FormCreate();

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
    void Akce_ZalohovatExecute();
    void Akce_ObnovitExecute();
    void Akce_NacistExportExecute();
    void Akce_NastaveniExecute();
    void Akce_NovaRadaDokladuExecute();
    void Akce_ObnovaSetrideniExecute();
    void Akce_PrenosNaServerExecute();
    void Akce_OProgramuExecute();
    void DBGrid1DblClick();
    void TB_TiskClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- start-up (HlavniStart.cpp) --------------------------------------------------
    // Takes the ledger's lock; false after telling the user that another copy holds it.
    bool zamkniKnihu(const QString &soubor);
    // Start-up on the file. When it holds objects of another program, they are removed after a
    // backup if the user says so; else the book opens read-only (as it does in a folder that
    // cannot be written).
    VysledekStartu otevriSoubor(const QString &soubor, bool jenCteni);
    // Brings the window to the front at the request of a second copy.
    void ukazSe();
    // Once per start: what another program left in the file that the rules would never store.
    // It reads the whole table a second time, so it runs once the window with the grid is up.
    void ohlasCiziHodnoty();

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

    Umisteni m_umisteni;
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
    bool m_ohlasitCiziHodnoty = false;   // set by FormCreate, done after the grid's first paint
    std::unique_ptr<TiskPrikazy> m_tisk;
    std::unique_ptr<ExportPrikazy> m_export;
    std::unique_ptr<ZalohaPrikazy> m_zaloha;
    std::unique_ptr<ZamekKnihy> m_zamek;
};

} // namespace kasibo
