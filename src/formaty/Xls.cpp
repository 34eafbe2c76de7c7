/*
 * Writes a dataset as a sheet of binary records and reads such a sheet back for the import. A
 * record is a two-byte id, a two-byte length and a body, with words stored low byte first.
 * ExportDoXLS sends the opening records, the column names as row 0, the data rows and EOF through
 * a TXLSWriter, which gathers bytes in a buffer until they are flushed. ctiXLS walks the records,
 * collects the cells of one row and passes each complete row to Zpracovani. It is strict: unknown
 * records, row gaps and missing or repeated cells end the import with ChybaImportu.
 */
#include "formaty/Xls.h"

#include "data/Cp1250.h"
#include "formaty/ChybaZapisu.h"
#include "formaty/Radky.h"

#include <cstring>

namespace kasibo {

namespace {

// Reads two bytes low byte first, whatever the host's byte order: 34 12 gives 0x1234. The caller
// must make sure both bytes exist.
quint16 slovo(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}

} // namespace

bool jeXls(const QByteArray &zacatek)
{
    const auto *b = reinterpret_cast<const uchar *>(zacatek.data());
    // The size test has to come first, since it keeps both reads inside a shorter array.
    return zacatek.size() >= 4 && slovo(b) == Biff::Bof && slovo(b + 2) == Biff::DelkaBof;
}

// ---- writing --------------------------------------------------------------------------------

namespace {

// Records collected before they go to the stream in one block.
constexpr qsizetype VelikostBufferu = 64 * 1024;

} // namespace

// Packs the set into the three attribute bytes of a cell: flags go to the high bits of bytes 0 and
// 2, the alignment to the low bits of byte 2.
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
    // The alignment is a number from 1 to 4, not a set of flags, so one value at most may be
    // added. A bottom border with centring gives 0x40 + 2 = 0x42.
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
    // The buffer is checked after each cell, so it can pass the limit by one record. The longest,
    // a label of 255 characters, takes 4 + 7 + 1 + 255 = 267 bytes, which the extra 512 hold
    // without a reallocation.
    m_buffer.reserve(VelikostBufferu + 512);
}

// Nothing is flushed here: bytes still in the buffer are lost unless flush() was called before.
TXLSWriter::~TXLSWriter() = default;

void TXLSWriter::PutWord(quint16 value)
{
    m_buffer.push_back(char(value & 0xFF));
    m_buffer.push_back(char(value >> 8));
}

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
    PutWord(Biff::Bof);
    PutWord(Biff::DelkaBof);
    PutWord(0x0000);
    PutWord(0x0010);   // worksheet
    PutWord(0x0000);
}

void TXLSWriter::PutCodePage()
{
    PutWord(Biff::CodePage);
    PutWord(Biff::DelkaCodePage);
    PutWord(Biff::KodovaStranka);
}

// Announces the limits, not the real extent of the data, so ColumnLimit must have its final value
// before this call.
void TXLSWriter::PutDimensions()
{
    PutWord(Biff::Dimensions);
    PutWord(Biff::DelkaDimensions);
    PutWord(0);
    PutWord(RowLimit);
    PutWord(0);
    PutWord(ColumnLimit);
}

void TXLSWriter::PutEof()
{
    PutWord(Biff::Eof);
    PutWord(0);
}

void TXLSWriter::PutIntegerCell(quint16 row, quint16 column, quint16 value, TSetOfAtribut atributy)
{
    putHeader(Biff::Integer, Biff::DelkaInteger, row, column, atributy);
    PutWord(value);
    moznaPredej();
}

void TXLSWriter::PutNumberCell(quint16 row, quint16 column, double value, TSetOfAtribut atributy)
{
    putHeader(Biff::Number, Biff::DelkaNumber, row, column, atributy);
    // The bits are copied to an integer and shifted out from the lowest byte, so the file is the
    // same on any host. 1.0 is 0x3FF0000000000000 and ends with the bytes F0 3F.
    quint64 bity;
    static_assert(sizeof bity == sizeof value);
    std::memcpy(&bity, &value, sizeof bity);
    for (int i = 0; i < 8; ++i)
        m_buffer.push_back(char((bity >> (8 * i)) & 0xFF));
    moznaPredej();
}

void TXLSWriter::PutLabelCell(quint16 row, quint16 column, QByteArrayView text, TSetOfAtribut atributy)
{
    // The length has a single byte in the record, so longer text is cut to its first 255 bytes.
    // "Datum" gives the length byte 5 and a record length of 7 + 1 + 5 = 13.
    const qsizetype n = qMin<qsizetype>(text.size(), 255);
    putHeader(Biff::Label, quint16(Biff::DelkaHlavickyBunky + 1 + n), row, column, atributy);
    m_buffer.push_back(char(n));
    m_buffer.append(text.data(), size_t(n));
    moznaPredej();
}

// Chooses the kind of cell by the column's declared type, and for whole-number columns also by the
// type of the stored value. Each path writes exactly one cell, also for null, because ctiXLS
// rejects a row that lacks one.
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
        // Null goes out as 0. The integer cell holds an unsigned 16-bit value, so 65535 still
        // fits, while 65536 and -1 go out as doubles.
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
        // A type with no cell form of its own still gets an empty label, which keeps the row
        // complete.
        PutLabelCell(row, column, {});
        return;
    }
}

void TXLSWriter::moznaPredej()
{
    if (qsizetype(m_buffer.size()) >= VelikostBufferu)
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
        m_buffer.clear();
        throw;
    }
    m_buffer.clear();
}

void ExportDoXLS(Dataset &ds, QIODevice &cil)
{
    TXLSWriter w(cil);
    // PutDimensions writes this limit, so it is raised before the first record. The cap of 65535
    // is the largest value a word can hold.
    if (ds.fieldCount() > w.ColumnLimit)
        w.ColumnLimit = quint16(qMin(ds.fieldCount() + 1, 65535));
    PruchodDatasetem pruchod(ds);

    const int pocetPoli = qMin(ds.fieldCount(), 65535);
    w.PutBof();
    w.PutCodePage();
    w.PutDimensions();
    for (int j = 0; j < pocetPoli; ++j)
        w.PutLabelCell(0, quint16(j), doCp1250(ds.field(j).name));

    std::vector<FieldType> typy;
    for (int j = 0; j < pocetPoli; ++j)
        typy.push_back(ds.field(j).type);

    ds.first();
    int radek = 1;
    // Row 0 holds the names, so records take the rows from 1 up to and including RowLimit.
    while (!ds.eof() && radek <= w.RowLimit) {
        for (int j = 0; j < pocetPoli; ++j)
            w.PutFieldCell(quint16(radek), quint16(j), typy[size_t(j)], ds.value(j));
        ++radek;
        ds.next();
    }
    w.PutEof();
    // The last part of the buffer is usually below the size that triggers a write, so it has to be
    // pushed out here.
    w.flush();
}

// ---- reading --------------------------------------------------------------------------------

void ctiXLS(const QByteArray &data, Zpracovani &zpr, const PrubehImportu &prubeh)
{
    const auto *b = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    const auto chyba = [](qsizetype pozice, const QString &text) {
        return ChybaImportu(QStringLiteral("Soubor XLS je poškozený: %1 (bajt %2). Soubor nelze načíst.").arg(text).arg(pozice));
    };

    // The shortest start is a whole BOF record: 4 bytes of id and length and 6 of body.
    if (n < 10 || !jeXls(data))
        throw ChybaImportu(textNeniExport());

    // -1 means that no cell has come yet, 0 that the header is being collected.
    int radek = -1;                 // the row being collected
    std::vector<Hodnota> hodnoty;
    std::vector<bool> vyplneno;
    QStringList jmena;
    bool konec = false;
    bool kodovaStrana = false;
    qsizetype pos = 0;

    // Finishes the collected row. A row has no end mark, so this runs when the first cell of the
    // next row appears and once more after EOF.
    const auto uzavriRadek = [&](qsizetype pozice) {
        if (radek < 0)
            return;
        // The header fixes the number of columns. The arrays stay empty until now, so this must
        // happen before the first data cell is stored.
        if (radek == 0) {
            zpr.hlavicka(jmena);
            hodnoty.resize(size_t(zpr.pocetSloupcu()));
            vyplneno.assign(size_t(zpr.pocetSloupcu()), false);
            return;
        }
        for (size_t k = 0; k < vyplneno.size(); ++k)
            if (!vyplneno[k])
                throw chyba(pozice, QStringLiteral("v řádku %1 chybí buňka sloupce „%2“").arg(radek).arg(jmena[int(k)]));
        zpr.radek(hodnoty.data());
        // Only the marks are reset. The old values may stay, since a row passes the check above
        // only after each of them was overwritten.
        std::fill(vyplneno.begin(), vyplneno.end(), false);
        if (radek % KrokPrubehu == 0)
            hlasPrubeh(prubeh, pozice, n);
    };

    while (!konec) {
        // Reaching the end of the data without an EOF record also ends up here, so a file cut off
        // between two records is refused.
        if (pos + 4 > n)
            throw chyba(pos, QStringLiteral("soubor končí uprostřed záznamu (chybí závěrečný záznam EOF)"));
        const quint16 id = slovo(b + pos);
        const quint16 delka = slovo(b + pos + 2);
        if (pos + 4 + delka > n)
            throw chyba(pos, QStringLiteral("záznam 0x%1 má délku %2 bajtů, soubor však končí dřív")
                                 .arg(id, 4, 16, QLatin1Char('0'))
                                 .arg(delka));
        const uchar *d = b + pos + 4;
        const auto pevna = [&](quint16 ocekavana) {
            if (delka != ocekavana)
                throw chyba(pos, QStringLiteral("záznam 0x%1 má chybnou délku %2 bajtů (má mít %3)")
                                     .arg(id, 4, 16, QLatin1Char('0'))
                                     .arg(delka)
                                     .arg(ocekavana));
        };
        switch (id) {
        case Biff::Bof:
            pevna(Biff::DelkaBof);
            if (pos != 0)
                throw chyba(pos, QStringLiteral("druhý záznam BOF"));
            break;
        case Biff::CodePage:
            pevna(Biff::DelkaCodePage);
            if (slovo(d) != Biff::KodovaStranka)
                throw chyba(pos, QStringLiteral("kódová stránka %1 (program píše jen %2)").arg(slovo(d)).arg(Biff::KodovaStranka));
            kodovaStrana = true;
            break;
        case Biff::Dimensions:
            pevna(Biff::DelkaDimensions);
            break;
        case Biff::Eof:
            pevna(0);
            // Ends the loop after this record; bytes behind it are not looked at.
            konec = true;
            break;
        case Biff::Integer:
        case Biff::Number:
        case Biff::Label: {
            if (delka < Biff::DelkaHlavickyBunky)
                throw chyba(pos, QStringLiteral("záznam buňky 0x%1 má chybnou délku %2 bajtů").arg(id, 4, 16, QLatin1Char('0')).arg(delka));
            if (id == Biff::Integer)
                pevna(Biff::DelkaInteger);
            else if (id == Biff::Number)
                pevna(Biff::DelkaNumber);
            else if (delka < 8 || d[7] != delka - 8)
                throw chyba(pos, QStringLiteral("záznam textu má chybnou délku %1 bajtů (text má %2 bajtů)")
                                     .arg(delka)
                                     .arg(delka >= 8 ? int(d[7]) : -1));
            const int r = slovo(d);
            const int s = slovo(d + 2);
            if (r < radek)
                throw chyba(pos, QStringLiteral("buňky nejsou seřazené po řádcích"));
            if (r != radek) {
                // The previous row is closed before the gap is checked. After row 4, a cell of row
                // 6 first hands over row 4 and then fails with row 5 missing. The first cell of
                // all must lie in row 0.
                uzavriRadek(pos);
                if (r != radek + 1)
                    throw chyba(pos, QStringLiteral("chybí řádek %1").arg(radek + 1));
                radek = r;
            }
            Hodnota h;
            if (id == Biff::Integer) {
                h.jeCislo = true;
                h.cislo = slovo(d + 7);
            } else if (id == Biff::Number) {
                quint64 bity = 0;
                // Rebuilds the double from its highest byte down, the reverse of PutNumberCell.
                for (int i = 7; i >= 0; --i)
                    bity = (bity << 8) | d[7 + i];
                std::memcpy(&h.cislo, &bity, sizeof bity);
                h.jeCislo = true;
            } else {
                h.text = zCp1250(QByteArray::fromRawData(reinterpret_cast<const char *>(d + 8), d[7]));
            }
            if (radek == 0) {
                // Names must come from column 0 on without a gap, since their position is the
                // column index. A numeric cell leaves the text null and is refused.
                if (!h.text.isNull() && s == jmena.size())
                    jmena << h.text;
                else
                    throw chyba(pos, QStringLiteral("záhlaví nemá tvar řádku jmen sloupců"));
            } else {
                if (s >= int(hodnoty.size()))
                    throw chyba(pos, QStringLiteral("buňka ve sloupci %1, který záhlaví nemá").arg(s + 1));
                // Cells of a data row may come in any column order, but each column just once.
                if (vyplneno[size_t(s)])
                    throw chyba(pos, QStringLiteral("buňka řádku %1 a sloupce %2 je v souboru dvakrát").arg(r).arg(s + 1));
                vyplneno[size_t(s)] = true;
                hodnoty[size_t(s)] = std::move(h);
            }
            break;
        }
        default:
            throw chyba(pos, QStringLiteral("neznámý záznam 0x%1, který program nepíše").arg(id, 4, 16, QLatin1Char('0')));
        }
        pos += 4 + delka;
    }
    // No further cell follows the last row, so it is closed here; for a file with a header alone
    // this is where the names are checked.
    uzavriRadek(pos);
    // The code page record may stand anywhere before EOF, so its absence is known only now, when
    // rows have already gone to zpr.
    if (!kodovaStrana)
        throw chyba(0, QStringLiteral("chybí záznam kódové stránky"));
    if (radek < 0)
        throw ChybaImportu(QStringLiteral("Soubor XLS neobsahuje žádný řádek."));
}

} // namespace kasibo
