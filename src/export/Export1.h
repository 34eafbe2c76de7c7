#pragma once
// What the export commands decide without a window, apart from the formats themselves
// (formaty/): the save dialog's filter, the rule that makes a file name's extension agree with
// the chosen format, and the writing of a whole file. ulozSoubor writes a file through
// CelySoubor: the file is replaced only when everything was written, so a failed export leaves
// an existing file exactly as it was.

#include "data/Dataset.h"

#include <QIODevice>
#include <QString>

#include <functional>

namespace kasibo {

// ---- the target -----------------------------------------------------------------------------

// "Tabulka MS Excel (*.xls)|*.xls|Dokument XML (*.xml)|*.xml|Database CSV (*.csv)|*.csv"
QString FiltrExportu();

// The file name with the extension of the chosen format. The extension of a name is the part
// of its last path component from the last "." on ("." alone when the name ends with a dot).
// An extension equal to `pripona` without regard to case leaves the name as typed; another
// one is replaced by `pripona`; a name without one gets `pripona` appended.
QString upravPriponu(const QString &jmeno, const QString &pripona);

// ---- files ----------------------------------------------------------------------------------

// Writes the file through `zapis`. Throws ChybaSouboru naming the file when it cannot be created
// or written; the file is then left as it was (or not created).
void ulozSoubor(const QString &soubor, const std::function<void(QIODevice &)> &zapis);

// The spreadsheet (formaty/Xls.h) into a file.
void ExportDoXLS(Dataset &ds, const QString &soubor);

} // namespace kasibo
