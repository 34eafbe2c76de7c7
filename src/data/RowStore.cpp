/*
 * Packs the cells of rows into one malloc'd block of bytes and turns them back into QVariants on
 * demand. A write starts with beginRow(), which notes the row's offset and serial, followed by one
 * put call per cell; the puts end in putTag() and grow(), which calls vetsi() when the block is
 * full. A read goes through cell(), which starts at the row's offset and steps over the earlier
 * cells by their payload(). m_starts and m_serials are kept in step, so one row index serves both.
 */
#include "data/RowStore.h"

#include <QDateTime>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kasibo {

namespace {

using Tag = RowStore::Tag;
using enum RowStore::Tag;

// Cells are packed without padding, so a value may lie at an address unaligned for its type;
// memcpy copes with that.
template<typename T>
T read(const char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Bytes a cell takes after its tag.
qsizetype payload(const char *p)
{
    switch (Tag(*p)) {
    case TagNull:
        return 0;
    case TagInt:
    case TagTime:
        return 4;
    case TagInt64:
    case TagDouble:
    case TagDate:
        return 8;
    case TagBool:
        return 1;
    case TagDateTime:
        return 12;
    case TagText:
    case TagBlob:
        // The length stored in front counts too: "abc" gives 4 + 3 = 7, so the next cell begins 8
        // bytes after this tag.
        return 4 + read<qint32>(p + 1);
    }
    return 0;
}

} // namespace

RowStore &RowStore::operator=(RowStore &&other) noexcept
{
    // A self-assignment would otherwise free the very block it has to keep.
    if (this != &other) {
        std::free(m_data);
        m_width = std::exchange(other.m_width, 0);
        m_data = std::exchange(other.m_data, nullptr);
        m_used = std::exchange(other.m_used, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_starts = std::move(other.m_starts);
        m_serials = std::move(other.m_serials);
        other.m_starts.clear();
        other.m_serials.clear();
    }
    return *this;
}

RowStore::~RowStore()
{
    std::free(m_data);
}

void RowStore::reserve(qsizetype bytes, size_t rows)
{
    if (bytes > m_capacity - m_used)
        vetsi(bytes);
    m_starts.reserve(m_starts.size() + rows);
    m_serials.reserve(m_serials.size() + rows);
}

void RowStore::vetsi(qsizetype bytes)
{
    // At least doubling keeps reallocations rare while rows are appended; the 4096 spare bytes
    // help a small block: from capacity 0, a 9-byte cell gets max(0, 4105) = 4105 bytes.
    const qsizetype cap = std::max(m_capacity * 2, m_used + bytes + 4096);
    char *p = static_cast<char *>(std::realloc(m_data, size_t(cap)));
    // A failed realloc leaves the old block alone, and m_data still owns it.
    if (!p)
        throw std::bad_alloc();
    m_data = p;
    m_capacity = cap;
}

// Row and field must be in range; nothing here checks them. The pointer goes stale once vetsi()
// moves the block.
const char *RowStore::cell(int row, int field) const
{
    const char *p = m_data + m_starts[size_t(row)];
    for (int i = 0; i < field; ++i)
        p += 1 + payload(p);
    return p;
}

QVariant RowStore::at(int row, int field) const
{
    const char *p = cell(row, field);
    const char *v = p + 1;
    switch (Tag(*p)) {
    case TagNull:
        return {};
    case TagInt:
        return read<qint32>(v);
    case TagInt64:
        return read<qint64>(v);
    case TagDouble:
        return read<double>(v);
    case TagBool:
        return *v != 0;
    case TagText:
        return QString::fromUtf8(v + 4, read<qint32>(v));
    case TagBlob:
        return QByteArray(v + 4, read<qint32>(v));
    case TagDate:
        return QDate::fromJulianDay(read<qint64>(v));
    case TagDateTime:
        // The cell holds no time zone. UTC has no daylight-saving gaps, so the date and time come
        // back exactly as stored.
        return QDateTime(QDate::fromJulianDay(read<qint64>(v)), QTime::fromMSecsSinceStartOfDay(read<qint32>(v + 8)),
                         Qt::UTC);
    case TagTime:
        return QTime::fromMSecsSinceStartOfDay(read<qint32>(v));
    }
    return {};
}

QVector<QVariant> RowStore::copy(int row) const
{
    QVector<QVariant> out(m_width);
    for (int i = 0; i < m_width; ++i)
        out[i] = at(row, i);
    return out;
}

int RowStore::find(quint64 serial) const
{
    // Needs ascending serials, so rows must be pushed in that order. With 3, 5, 9, looking for 5
    // gives row 1; looking for 6 stops at 9 and gives -1.
    const auto it = std::lower_bound(m_serials.begin(), m_serials.end(), serial);
    return it != m_serials.end() && *it == serial ? int(it - m_serials.begin()) : -1;
}

void RowStore::push(quint64 serial, const QVector<QVariant> &values)
{
    beginRow(serial);
    for (const QVariant &v : values)
        putVariant(v);
}

void RowStore::assign(int row, const QVector<QVariant> &values)
{
    // Set before the cells are written, because the first one lands at m_used. The serial and the
    // row index stay the same.
    m_starts[size_t(row)] = m_used;
    for (const QVariant &v : values)
        putVariant(v);
}

void RowStore::erase(int row)
{
    m_starts.erase(m_starts.begin() + row);
    m_serials.erase(m_serials.begin() + row);
}

void RowStore::clear()
{
    std::free(m_data);
    m_data = nullptr;
    m_used = m_capacity = 0;
    // Swapping with an empty vector also gives back its memory, which clear() would keep.
    std::vector<qsizetype>().swap(m_starts);
    std::vector<quint64>().swap(m_serials);
}

void RowStore::putDouble(double v)
{
    std::memcpy(putTag(TagDouble, 8), &v, 8);
}

void RowStore::putBool(bool v)
{
    *putTag(TagBool, 1) = char(v ? 1 : 0);
}

void RowStore::putBlob(const char *bytes, int length)
{
    putBytes(TagBlob, bytes, length);
}

void RowStore::putTime(const QTime &t)
{
    const qint32 ms = t.msecsSinceStartOfDay();
    std::memcpy(putTag(TagTime, 4), &ms, 4);
}

void RowStore::putVariant(const QVariant &v)
{
    if (v.isNull()) {
        putNull();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        putInt(v.toInt());
        break;
    // Unsigned 32-bit values can exceed a qint32, so they are stored in 64 bits and read back as
    // qint64.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        putInt64(v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        putDouble(v.toDouble());
        break;
    case QMetaType::Bool:
        putBool(v.toBool());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        putBlob(b.constData(), int(b.size()));
        break;
    }
    case QMetaType::QDate:
        putDate(v.toDate());
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        putDateTime(dt.date(), dt.time());
        break;
    }
    case QMetaType::QTime:
        putTime(v.toTime());
        break;
    default: {
        const QByteArray t = v.toString().toUtf8();
        putText(t.constData(), int(t.size()));
    }
    }
}

} // namespace kasibo
