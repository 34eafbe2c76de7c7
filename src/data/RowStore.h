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

private:
    const char *cell(int row, int field) const;
    char *grow(qsizetype bytes);   // room for `bytes` more, counted as used
    char *putTag(char tag, qsizetype payload);   // writes the tag, returns where its value goes
    void putBytes(char tag, const char *bytes, int length);

    int m_width = 0;
    char *m_data = nullptr;        // cells, row after row
    qsizetype m_used = 0;
    qsizetype m_capacity = 0;
    std::vector<qsizetype> m_starts;
    std::vector<quint64> m_serials;   // ascending: bookmarks are found by binary search
};

} // namespace kasibo
