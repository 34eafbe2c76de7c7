#pragma once
// The rows of an open dataset in one compact block of bytes: each cell a tag and its value
// (texts as UTF-8). Opening a dataset only copies what the database hands over; a value
// becomes a QVariant when somebody reads it, and the grid reads only what it shows.
//
// Rows are only ever appended to the block. Assigning a row writes it anew at the end and
// erasing drops only its index entry, so the old bytes stay until clear() (the dataset's next
// opening). Every cell of a row is found by walking the row from its start: fine for the
// ledger's few fields.

#include <QByteArray>
#include <QDate>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <cstring>
#include <utility>
#include <vector>

namespace kasibo {

class RowStore
{
public:
    RowStore() = default;
    RowStore(RowStore &&other) noexcept { *this = std::move(other); }
    RowStore &operator=(RowStore &&other) noexcept;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;
    ~RowStore();

    void setWidth(int width) { m_width = width; }
    // Room for `rows` rows of `bytes` bytes in all, taken at once (a reading that is expected to
    // be that big grows without copying itself).
    void reserve(qsizetype bytes, size_t rows);
    qsizetype bytes() const { return m_used; }
    int width() const { return m_width; }
    size_t size() const { return m_serials.size(); }
    bool empty() const { return m_serials.empty(); }
    const std::vector<quint64> &serials() const { return m_serials; }

    QVariant at(int row, int field) const;
    QVector<QVariant> copy(int row) const;
    int find(quint64 serial) const;   // -1 when the row is gone

    void push(quint64 serial, const QVector<QVariant> &values);
    void assign(int row, const QVector<QVariant> &values);   // the row's old bytes stay unused
    void erase(int row);
    void clear();

    // Appending a row cell by cell while reading from the database.
    void beginRow(quint64 serial);
    void putNull();
    void putInt(int v);
    void putInt64(qint64 v);
    void putDouble(double v);
    void putBool(bool v);
    void putText(const char *utf8, int length);
    void putBlob(const char *bytes, int length);
    void putDate(const QDate &d);
    void putDateTime(const QDate &d, const QTime &t);
    void putTime(const QTime &t);
    void putVariant(const QVariant &v);

    // A cell's tag: what its value is.
    enum Tag : char { TagNull, TagInt, TagInt64, TagDouble, TagBool, TagText, TagBlob, TagDate, TagDateTime, TagTime };

private:
    const char *cell(int row, int field) const;
    // Room for `bytes` more, counted as used. Inline: opening a ledger writes every cell through it.
    char *grow(qsizetype bytes)
    {
        if (m_used + bytes > m_capacity)
            vetsi(bytes);
        char *out = m_data + m_used;
        m_used += bytes;
        return out;
    }
    void vetsi(qsizetype bytes);   // makes room for `bytes` more
    // Writes the tag, returns where its value goes.
    char *putTag(char tag, qsizetype payload)
    {
        char *p = grow(1 + payload);
        *p = tag;
        return p + 1;
    }
    void putBytes(char tag, const char *bytes, int length);

    int m_width = 0;
    char *m_data = nullptr;        // cells, row after row
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
    std::vector<qsizetype> m_starts;
    std::vector<quint64> m_serials;   // ascending: bookmarks are found by binary search
};

// The writes of a reading, inline: opening a ledger makes them once per cell.
inline void RowStore::beginRow(quint64 serial)
{
    m_starts.push_back(m_used);
    m_serials.push_back(serial);
}

inline void RowStore::putBytes(char tag, const char *bytes, int length)
{
    char *p = putTag(tag, 4 + length);
    const qint32 n = length;
    std::memcpy(p, &n, 4);
    if (length > 0)
        std::memcpy(p + 4, bytes, size_t(length));
}

inline void RowStore::putNull()
{
    putTag(TagNull, 0);
}

inline void RowStore::putInt(int v)
{
    std::memcpy(putTag(TagInt, 4), &v, 4);
}

inline void RowStore::putInt64(qint64 v)
{
    std::memcpy(putTag(TagInt64, 8), &v, 8);
}

inline void RowStore::putText(const char *utf8, int length)
{
    putBytes(TagText, utf8, length);
}

inline void RowStore::putDate(const QDate &d)
{
    const qint64 jd = d.toJulianDay();
    std::memcpy(putTag(TagDate, 8), &jd, 8);
}

inline void RowStore::putDateTime(const QDate &d, const QTime &t)
{
    const qint64 jd = d.toJulianDay();
    const qint32 ms = t.isValid() ? t.msecsSinceStartOfDay() : 0;
    char *p = putTag(TagDateTime, 12);
    std::memcpy(p, &jd, 8);
    std::memcpy(p + 8, &ms, 4);
}

} // namespace kasibo
