#pragma once
// The exports of a dataset: XLS, XML and CSV writers, the table of formats with the rule that
// makes a file name's extension agree with the chosen format, and the cash-book view.
//
// Writers take a device open for writing and throw FileError when a write fails (a
// DatabaseError from the dataset passes on). Each walks the dataset from the first record to
// the last with its display updates off and returns to the record where the user was, also
// when an error interrupts it. ulozSoubor writes a file through CelySoubor: the file is
// replaced only when everything was written, so a failed export leaves an existing file
// exactly as it was.

#include "data/Dataset.h"
#include "data/SqlDialekt.h"

#include <QChar>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace kasibo {

// ---- formats --------------------------------------------------------------------------------

struct TTyp
{
    QString popis;     // description in the save dialog
    QString pripona;   // extension with its dot
};

// The three formats, in the order of the save dialog's filter (index 1 to 3).
constexpr int ExportXLS = 1;
constexpr int ExportXML = 2;
constexpr int ExportCSV = 3;
const std::array<TTyp, 3> &TypyExportu();

// "Tabulka MS Excel (*.xls)|*.xls|Dokument XML (*.xml)|*.xml|Database CSV (*.csv)|*.csv"
QString FiltrExportu();

// The file name with the extension of the chosen format. The extension of a name is the part
// of its last path component from the last "." on ("." alone when the name ends with a dot).
// An extension equal to `pripona` without regard to case leaves the name as typed; another
// one is replaced by `pripona`; a name without one gets `pripona` appended.
QString upravPriponu(const QString &jmeno, const QString &pripona);

// ---- the cash-book view ---------------------------------------------------------------------

// One row per ledger record in date order: Id, Datum, Mesic, Rok, CisloDokladu, Popis,
// KodPohybu, Pohyb ("Příjem" / "Výdaj"), Prijem (the amount of an income, else null), Vydaj
// (the amount of an expense, else null).
QString DotazPokladniKnihy(const SqlDialekt &d);
// Closes the dataset and sets the view's query and the types of its columns.
void pripravPokladniKnihu(Dataset &ds);

// ---- the walk -------------------------------------------------------------------------------

// For the lifetime of the guard the dataset's display updates are off; at the end the
// dataset goes back to the record where it was and the display updates come back on.
class PruchodDatasetem
{
public:
    explicit PruchodDatasetem(Dataset &ds);
    ~PruchodDatasetem();
    PruchodDatasetem(const PruchodDatasetem &) = delete;
    PruchodDatasetem &operator=(const PruchodDatasetem &) = delete;

private:
    Dataset &m_ds;
    Bookmark m_zalozka;
    int m_zaznam;
};

// ---- writers --------------------------------------------------------------------------------

// The spreadsheet: a header row of field names, then one row per record, at most 65535 rows
// of records (the rest is left out without a word).
void ExportDoXLS(Dataset &ds, QIODevice &cil);

// Field types that have an element in the XML file; other fields are left out.
bool poleDoXML(FieldType typ);

// The XML document: UTF-8 without a byte-order mark, CR LF after every line, the root element
// `koren` with the attributes `atributy` (names and values alternately; a last name without a
// value is ignored), one `zaznam` per record with one element per included field.
void ExportDoXML(Dataset &ds, QIODevice &cil, const QString &koren, const QStringList &atributy = {});

// The delimited text: code page 1250, CR LF after every line, optionally a header line of the
// field names, values joined by `oddelovac` with no quoting, optionally one more separator
// at the end of each line. `poZaznamu` runs after each record is written (the window lets
// waiting events through there).
void ExportDoCSV(Dataset &ds, bool sHlavickou, bool oddelovacNaKonci, QChar oddelovac, QIODevice &cil,
                 const std::function<void()> &poZaznamu = {});

// ---- files ----------------------------------------------------------------------------------

// Writes the file through `zapis`. Throws FileError naming the file when it cannot be created
// or written; the file is then left as it was (or not created).
void ulozSoubor(const QString &soubor, const std::function<void(QIODevice &)> &zapis);

void ExportDoXLS(Dataset &ds, const QString &soubor);

} // namespace kasibo
