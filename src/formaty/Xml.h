#pragma once
// The XML document: UTF-8 without a byte-order mark, CR LF after every line, a root element
// with one record element per record and one element per field inside it. The exports name
// the root and the records as below, and the reader expects those names.

#include "data/Dataset.h"
#include "formaty/Cteni.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace kasibo {

// The root element of the exports and the element of one record.
inline constexpr char KorenXML[] = "data";
inline constexpr char ZaznamXML[] = "zaznam";

// Markup first, after an optional byte-order mark and white space.
bool jeXml(const QByteArray &zacatek);

// ---- writing --------------------------------------------------------------------------------

// Field types that have an element in the XML file; other fields are left out.
bool poleDoXML(FieldType typ);

// The root element `koren` with the attributes `atributy` (names and values alternately; a
// last name without a value is ignored), one ZaznamXML per record with one element per
// included field. Throws Chyba for a name that XML cannot carry, ChybaSouboru when a write
// fails; the dataset goes back to its record.
void ExportDoXML(Dataset &ds, QIODevice &cil, const QString &koren, const QStringList &atributy = {});

// ---- reading --------------------------------------------------------------------------------

class Zpracovani;

// The layout the writer makes, read straight from the bytes. Anything else (comments, CDATA,
// attributes on fields, an unknown element, a fault of any kind) makes it give up: false, and
// the rows it already handed on are to be dropped.
bool ctiXMLRychle(const QByteArray &data, Zpracovani &zpr, const PrubehImportu &prubeh);

// Any well-formed document of the layout, through the general XML reader; a fault refuses
// the file (ChybaImportu) with its line.
void ctiXML(const QByteArray &data, Zpracovani &zpr, const PrubehImportu &prubeh);

} // namespace kasibo
