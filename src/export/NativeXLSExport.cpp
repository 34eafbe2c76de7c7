/*
 * Encodes worksheet cells as binary records and collects them in m_buffer, so that the stream gets
 * large blocks instead of many small writes. PutFieldCell picks the kind of record from the
 * field's type and the stored value; the cell methods write a common header, then the value, and
 * hand the buffer on once it reaches 64 KB. The other records are only appended. The last bytes
 * reach the stream through flush, which the destructor does not call.
 */
#include "export/NativeXLSExport.h"

#include "data/Cp1250.h"
#include "export/ChybaZapisu.h"

#include <cstring>

namespace kasibo {

namespace {

constexpr qsizetype VelikostBloku = 64 * 1024;

} // namespace

// Packs the flags into three bytes, the middle one staying 0. The alignment is a number in the low
// bits of the last byte, not a flag, so just one is taken and left wins over center, right and
// fill. Locked, top border and center give 0x40, 0, 0x22 (0x20 + 2).
std::array<quint8, 3> EncodeCellAttributes(TSetOfAtribut a)
{
    std::array<quint8, 3> b{0, 0, 0};
    if (a.testFlag(TCellAttribute::acHidden))
        b[0] += 0x80;
    if (a.testFlag(TCellAttribute::acLocked))
        b[0] += 0x40;
    if (a.testFlag(TCellAttribute::acShaded))
        b[2] += 0x80;
    if (a.testFlag(TCellAttribute::acBottomBorder))
        b[2] += 0x40;
    if (a.testFlag(TCellAttribute::acTopBorder))
        b[2] += 0x20;
    if (a.testFlag(TCellAttribute::acRightBorder))
        b[2] += 0x10;
    if (a.testFlag(TCellAttribute::acLeftBorder))
        b[2] += 0x08;
    if (a.testFlag(TCellAttribute::acLeft))
        b[2] += 1;
    else if (a.testFlag(TCellAttribute::acCenter))
        b[2] += 2;
    else if (a.testFlag(TCellAttribute::acRight))
        b[2] += 3;
    else if (a.testFlag(TCellAttribute::acFill))
        b[2] += 4;
    return b;
}

TXLSWriter::TXLSWriter(QIODevice &stream) : m_stream(stream)
{
    // The reserve above the block size leaves room for the record that crosses the limit: the
    // longest label takes 267 bytes (4 + 7 + 1 + 255).
    m_buffer.reserve(VelikostBloku + 512);
}

TXLSWriter::~TXLSWriter() = default;

// Low byte first whatever the machine's own order: 0x0809 goes out as 09 08.
void TXLSWriter::PutWord(quint16 value)
{
    m_buffer.push_back(char(value & 0xFF));
    m_buffer.push_back(char(value >> 8));
}

// The length counts what follows the length word: 7 bytes for row, column and attributes, plus the
// value. Hence 9 for an integer (7 + 2), 15 for a double (7 + 8) and n + 8 for a label with its
// length byte.
void TXLSWriter::putHeader(quint16 id, quint16 length, quint16 row, quint16 column, TSetOfAtribut atributy)
{
    PutWord(id);
    PutWord(length);
    PutWord(row);
    PutWord(column);
    const auto a = EncodeCellAttributes(atributy);
    m_buffer.append(reinterpret_cast<const char *>(a.data()), 3);
}

void TXLSWriter::PutBof()
{
    PutWord(0x0809);
    PutWord(6);
    PutWord(0x0000);
    PutWord(0x0010);   // worksheet
    PutWord(0x0000);
}

void TXLSWriter::PutCodePage()
{
    PutWord(0x0042);
    PutWord(2);
    PutWord(1250);
}

void TXLSWriter::PutDimensions()
{
    PutWord(0x0000);
    PutWord(8);
    PutWord(0);
    PutWord(RowLimit);
    PutWord(0);
    PutWord(ColumnLimit);
}

void TXLSWriter::PutEof()
{
    PutWord(0x000A);
    PutWord(0);
}

void TXLSWriter::PutIntegerCell(quint16 row, quint16 column, quint16 value, TSetOfAtribut atributy)
{
    putHeader(0x0002, 9, row, column, atributy);
    PutWord(value);
    moznaPredej();
}

void TXLSWriter::PutNumberCell(quint16 row, quint16 column, double value, TSetOfAtribut atributy)
{
    putHeader(0x0003, 15, row, column, atributy);
    quint64 bity;
    static_assert(sizeof bity == sizeof value);
    // The bits are copied unchanged into an integer, so that the shifts can put out the lowest
    // byte first on every machine.
    std::memcpy(&bity, &value, sizeof bity);
    for (int i = 0; i < 8; ++i)
        m_buffer.push_back(char((bity >> (8 * i)) & 0xFF));
    moznaPredej();
}

void TXLSWriter::PutLabelCell(quint16 row, quint16 column, QByteArrayView text, TSetOfAtribut atributy)
{
    // The text's length is stored in a single byte, so a longer text is cut: 300 bytes become 255,
    // with a record length of 263.
    const qsizetype n = qMin<qsizetype>(text.size(), 255);
    putHeader(0x0004, quint16(n + 8), row, column, atributy);
    m_buffer.push_back(char(n));
    m_buffer.append(text.data(), size_t(n));
    moznaPredej();
}

void TXLSWriter::PutFieldCell(quint16 row, quint16 column, FieldType typ, const QVariant &value)
{
    switch (typ) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Boolean:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        m_text.resize(0);
        pridejCp1250(m_text, m_texty.text(typ, value));
        PutLabelCell(row, column, m_text);
        return;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc: {
        // What another program stored in a whole-number column goes out as it is stored.
        if (value.typeId() == QMetaType::Double) {
            PutNumberCell(row, column, value.toDouble());
            return;
        }
        if (value.typeId() == QMetaType::QString) {
            m_text.resize(0);
            pridejCp1250(m_text, value.toString());
            PutLabelCell(row, column, m_text);
            return;
        }
        // Null counts as 0. The integer record holds 16 bits without a sign, so 65535 still fits,
        // while 65536 and -1 go out as doubles.
        const qlonglong v = value.isNull() ? 0 : value.toLongLong();
        if (v >= 0 && v <= 65535)
            PutIntegerCell(row, column, quint16(v));
        else
            PutNumberCell(row, column, double(v));
        return;
    }
    case FieldType::Float:
    case FieldType::BCD:
        PutNumberCell(row, column, value.isNull() ? 0.0 : value.toDouble());
        return;
    default:
        // A field of any other type gets an empty label, so its column still has a cell.
        PutLabelCell(row, column, {});
        return;
    }
}

void TXLSWriter::moznaPredej()
{
    // Tested only after a complete cell record, so these blocks end between records.
    if (qsizetype(m_buffer.size()) >= VelikostBloku)
        flush();
}

void TXLSWriter::flush()
{
    if (m_buffer.empty())
        return;
    // The buffer is dropped also when the write fails: nothing more goes to the stream.
    try {
        zapisCele(m_stream, m_buffer.data(), qint64(m_buffer.size()));
    } catch (...) {
        // Part of the block may already be in the stream; keeping it would write those bytes again
        // at the next flush.
        m_buffer.clear();
        throw;
    }
    m_buffer.clear();
}

} // namespace kasibo
