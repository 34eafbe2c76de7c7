#pragma once
// The spreadsheet format: a minimal single sheet as the bare BIFF record stream (no
// compound-document container) with a BIFF5-style BOF and BIFF2 cell records. Every record is
// a 16-bit id, a 16-bit length of the data that follows, then the data; all numbers
// little-endian; texts in code page 1250. The writer and the reader share the records below.

#include "data/Dataset.h"
#include "formaty/Cteni.h"
#include "ledger/TextPole.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFlags>
#include <QIODevice>

#include <array>
#include <string>

namespace kasibo {

// ---- the records ----------------------------------------------------------------------------

namespace Biff {
inline constexpr quint16 Dimensions = 0x0000;
inline constexpr quint16 Integer = 0x0002;
inline constexpr quint16 Number = 0x0003;
inline constexpr quint16 Label = 0x0004;
inline constexpr quint16 Eof = 0x000A;
inline constexpr quint16 CodePage = 0x0042;
inline constexpr quint16 Bof = 0x0809;

// The data lengths of the fixed records; a LABEL is DelkaHlavickyBunky + 1 + its text.
inline constexpr quint16 DelkaBof = 6;
inline constexpr quint16 DelkaCodePage = 2;
inline constexpr quint16 DelkaDimensions = 8;
inline constexpr quint16 DelkaInteger = 9;
inline constexpr quint16 DelkaNumber = 15;
inline constexpr quint16 DelkaHlavickyBunky = 7;   // row, column, three attribute bytes

inline constexpr quint16 KodovaStranka = 1250;
} // namespace Biff

// The file starts with the BOF record the writer writes.
bool jeXls(const QByteArray &zacatek);

// ---- writing --------------------------------------------------------------------------------

// The eleven cell attribute flags, by their ordinals 0 to 10.
enum class TCellAttribute : quint16 {
    acHidden = 1 << 0,       // formula hidden
    acLocked = 1 << 1,       // cell not locked
    acShaded = 1 << 2,       // shaded background
    acBottomBorder = 1 << 3,
    acTopBorder = 1 << 4,
    acRightBorder = 1 << 5,
    acLeftBorder = 1 << 6,
    acLeft = 1 << 7,         // aligned left; the three below are then ignored
    acCenter = 1 << 8,
    acRight = 1 << 9,
    acFill = 1 << 10,
};
Q_DECLARE_FLAGS(TSetOfAtribut, TCellAttribute)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSetOfAtribut)

// The three attribute bytes of a BIFF2 cell record; the middle byte (font and format) stays 0.
std::array<quint8, 3> EncodeCellAttributes(TSetOfAtribut atributy);

class TXLSWriter
{
public:
    // Writes to `stream`, which is open for writing. Records are collected in a small buffer
    // and handed to the stream in blocks; a failed write throws ChybaSouboru.
    explicit TXLSWriter(QIODevice &stream);
    // Writes nothing more: after an error the rest of the buffer is dropped.
    ~TXLSWriter();
    TXLSWriter(const TXLSWriter &) = delete;
    TXLSWriter &operator=(const TXLSWriter &) = delete;

    // DIMENSIONS says rows 0 to RowLimit - 1 and columns 0 to ColumnLimit - 1; RowLimit is also
    // the last data row the export writes.
    quint16 ColumnLimit = 100;
    quint16 RowLimit = 65535;

    void PutWord(quint16 value);
    void PutBof();
    void PutCodePage();
    void PutDimensions();
    void PutEof();
    void PutIntegerCell(quint16 row, quint16 column, quint16 value, TSetOfAtribut atributy = {});
    void PutNumberCell(quint16 row, quint16 column, double value, TSetOfAtribut atributy = {});
    // `text` is in code page 1250. A label holds at most 255 bytes; longer text is cut there.
    void PutLabelCell(quint16 row, quint16 column, QByteArrayView text, TSetOfAtribut atributy = {});
    // One field as a cell chosen by its type: text, dates and booleans as labels of the
    // field's plain text value; 16/32-bit integers and auto-increment as INTEGER when the value
    // lies in 0..65535, else NUMBER; floating point and BCD as NUMBER; null counts as 0 for
    // these; any other type as an empty label.
    void PutFieldCell(quint16 row, quint16 column, FieldType typ, const QVariant &value);

    // Hands everything written so far to the stream; throws ChybaSouboru when it fails.
    void flush();

private:
    void putHeader(quint16 id, quint16 length, quint16 row, quint16 column, TSetOfAtribut atributy);
    void moznaPredej();

    QIODevice &m_stream;
    std::string m_buffer;
    QByteArray m_text;   // the label being encoded
    TextyPoli m_texty;
};

// The spreadsheet: a header row of field names, then one row per record, at most 65535 rows
// of records (the rest is left out without a word). Throws ChybaSouboru when a write fails; the
// dataset goes back to its record.
void ExportDoXLS(Dataset &ds, QIODevice &cil);

// ---- reading --------------------------------------------------------------------------------

class Zpracovani;

// The rows of a file that jeXls accepted: the first row the header, the others records. Only
// the records the writer writes are accepted, in its order; anything else refuses the file
// (ChybaImportu) with the byte where it went wrong.
void ctiXLS(const QByteArray &data, Zpracovani &zpr, const PrubehImportu &prubeh);

} // namespace kasibo
