#pragma once
// The file formats of the exports: one enum for the writers, the readers and the save dialog,
// the table of their descriptions and extensions, and what every writer shares (the walk over
// a dataset, the blocks handed to the device).
//
// Each format keeps its writer and its reader side by side, with the constants both use:
// Xls.h (the BIFF record stream), Xml.h, Csv.h. Rozlozeni.h holds the two layouts of an
// export (the ledger table, the cash-book view), Cteni.h turns any of the files back into
// records.

#include "data/Dataset.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <optional>
#include <string>

namespace kasibo {

// A format's value is its place in the save dialog's filter and in TypyExportu (1 based).
enum class FormatSouboru : int { XLS = 1, XML = 2, CSV = 3 };

// "XLS", "XML" or "CSV".
QString nazevFormatu(FormatSouboru f);

struct TTyp
{
    QString popis;     // description in the save dialog
    QString pripona;   // extension with its dot
};

// The three formats, in the order of the save dialog's filter.
const std::array<TTyp, 3> &TypyExportu();
const TTyp &typFormatu(FormatSouboru f);
// The format of the filter's entry `index`; nothing for a number outside the table.
std::optional<FormatSouboru> formatFiltru(int index);

// ---- what the writers share -----------------------------------------------------------------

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

// Text collected before it goes to the device in one block.
constexpr qsizetype VelikostBloku = 32 * 1024;

// Hands the whole block to the device and empties it; throws ChybaSouboru when the write fails.
void zapisBlok(QIODevice &cil, QByteArray &blok);
void zapisBlok(QIODevice &cil, std::string &blok);

} // namespace kasibo
