#pragma once
// The export commands of the main window and what they need of the screen: the save dialog
// (behind a seam, so tests choose the file name and the format), the question before a file is
// replaced, the wait cursor, the message of the XML writer, the main window that takes no input
// while the CSV writer lets waiting events through, and the list of the records that the file
// for the accountant's program cannot carry.

#include "export/Export1.h"
#include "formaty/Formaty.h"
#include "settings/Ucetnictvi.h"

#include <QDate>

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kasibo {

class Dataset;
class Kniha;

// ---- the save dialog ------------------------------------------------------------------------

struct VolbaSouboru
{
    QString soubor;           // the name as the user left it in the dialog
    int index = 1;            // the chosen entry of the filter, 1 based
};

class UkladaciDialog
{
public:
    virtual ~UkladaciDialog() = default;
    // Shows the save dialog modally. `filtr` is "description|pattern|description|pattern|...",
    // `jmeno` the file name shown at first, `index` the format shown at first (1 based).
    // Nothing when the user cancels.
    virtual std::optional<VolbaSouboru> vyber(QWidget *rodic, const QString &filtr, const QString &jmeno,
                                              int index) = 0;
};

// QFileDialog: save mode, no question about replacing a file, no default suffix.
class SkutecnyUkladaciDialog : public UkladaciDialog
{
public:
    std::optional<VolbaSouboru> vyber(QWidget *rodic, const QString &filtr, const QString &jmeno,
                                      int index) override;
};

// The save dialog in use (the real one unless a test installed its own).
UkladaciDialog &ukladaciDialog();
// Installs `novy` (nullptr = the real dialog again) and returns the one it replaces.
UkladaciDialog *nastavUkladaciDialog(UkladaciDialog *novy);

// Before a file is written over: true when there is none yet, or the user says to replace it.
bool SmiPrepsat(const QString &soubor);

// ---- writers to a file, as the commands call them -------------------------------------------

// Any failure is shown here: "XML dokument se nepodařilo vytvořit: " CR LF and the error's text,
// after the dataset is back on its record. Nothing passes to the caller.
void ExportDoXML(Dataset &ds, const QString &soubor, const QString &koren, const QStringList &atributy = {});

// The wait cursor for the whole export; between records the application repaints, while
// input to its windows (keys, mouse, shortcuts, closing) is dropped. Errors (ChybaSouboru naming
// the file) pass to the caller.
void ExportDoCSV(Dataset &ds, bool sHlavickou, bool oddelovacNaKonci, QChar oddelovac, const QString &soubor);

// ---- the commands ---------------------------------------------------------------------------

// Lives as long as the main window: it keeps the format chosen last for the next export.
// The handlers throw what they do not handle (the caller runs them through spustPrikaz).
class ExportPrikazy
{
public:
    ExportPrikazy(Kniha &kniha, QWidget *okno);

    // "Export databázové tabulky": the ledger dataset as it stands, default name "DB_tabulka".
    void Akce_ExportExecute();
    // "Export pokladní knihy": the cash-book view in the report dataset, default name "Kasibo".
    void Akce_Export2Execute();

    // "Export pro účetnictví…": the ledger's records dated from `od` to `doDne` (both days
    // included; both invalid = the whole book) as the cash vouchers of the accountant's program
    // (formaty/Pohoda.h), with the book's values `u`. No record: a message. Records the file
    // cannot carry are listed with their reasons first, and the user decides whether to go on
    // without them (Esc: nothing is written). Then the save dialog with the one filter, the name
    // "Pokladna_<od>_<do>.xml", the question before a file is replaced, and the file written
    // whole or not at all.
    void Akce_ExportUcetnictviExecute(const UcetniNastaveni &u, const QDate &od, const QDate &doDne);

    // Checks the dataset, asks for the file and format, adjusts the extension, asks before
    // replacing a file and runs the writer. Says everything it has to say in message boxes.
    void ExportDatasetu(Dataset &ds, const QString &vychoziJmeno);

    // The format the save dialog preselects next time.
    FormatSouboru zvolenyFormat() const { return m_format; }

private:
    Kniha &m_kniha;
    QWidget *m_okno;
    FormatSouboru m_format = FormatSouboru::XLS;
};

} // namespace kasibo
