#pragma once
// The delimited text: code page 1250, CR LF after every line, a header line of the field
// names, values joined by a separator with no quoting. The exports write it with the separator
// below, which the reader splits at.

#include "data/Dataset.h"
#include "formaty/Cteni.h"

#include <QByteArray>
#include <QChar>
#include <QIODevice>

#include <functional>

namespace kasibo {

// The separator of the exports' CSV files.
inline constexpr char16_t OddelovacCSV = u'|';

// A first line of names joined by the separator, text only.
bool jeCsv(const QByteArray &zacatek);

// ---- writing --------------------------------------------------------------------------------

// Optionally a header line of the field names, values joined by `oddelovac`, optionally one
// more separator at the end of each line. `poZaznamu` runs after each record is written (the
// window lets waiting events through there). Throws ChybaSouboru when a write fails; the dataset
// goes back to its record.
void ExportDoCSV(Dataset &ds, bool sHlavickou, bool oddelovacNaKonci, QChar oddelovac, QIODevice &cil,
                 const std::function<void()> &poZaznamu = {});

// ---- reading --------------------------------------------------------------------------------

class Zpracovani;

// The lines of a file that jeCsv accepted, split at OddelovacCSV: the first the header, the
// others records. A line with more or fewer fields than the header refuses the file.
void ctiCSV(const QByteArray &data, Zpracovani &zpr, const PrubehImportu &prubeh);

} // namespace kasibo
