#include "data/Dataset.h"

#include "data/ChybyDatabaze.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace kasibo {

bool isIntegerType(FieldType t)
{
    switch (t) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
        return true;
    default:
        return false;
    }
}

bool isNumericType(FieldType t)
{
    return isIntegerType(t) || t == FieldType::Float || t == FieldType::BCD || t == FieldType::Currency;
}

bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::WideString || t == FieldType::Memo;
}

bool isDateType(FieldType t)
{
    return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

namespace {

int digits(const QChar *p, int n, bool *ok)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const ushort c = p[i].unicode();
        if (c < '0' || c > '9') {
            *ok = false;
            return 0;
        }
        v = v * 10 + (c - '0');
    }
    return v;
}

template<typename Ch>
int digitsOf(const Ch *p, int n, bool *ok)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned c = unsigned(p[i]);
        if (c < '0' || c > '9') {
            *ok = false;
            return 0;
        }
        v = v * 10 + int(c - '0');
    }
    return v;
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (a "T" also separates) as stored; false otherwise.
bool parseIsoBytes(const unsigned char *p, int n, QDate *d, QTime *t)
{
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return false;
    bool ok = true;
    *d = QDate(digitsOf(p, 4, &ok), digitsOf(p + 5, 2, &ok), digitsOf(p + 8, 2, &ok));
    if (!ok || !d->isValid())
        return false;
    *t = QTime(0, 0);
    if (n >= 19 && (p[10] == ' ' || p[10] == 'T')) {
        *t = QTime(digitsOf(p + 11, 2, &ok), digitsOf(p + 14, 2, &ok), digitsOf(p + 17, 2, &ok));
        if (!ok || !t->isValid())
            return false;
    }
    return true;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

QByteArray isoText(const QVariant &p)
{
    if (p.typeId() == QMetaType::QDate)
        return p.toDate().toString(Qt::ISODate).toUtf8();
    const QDateTime dt = p.toDateTime();
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(Qt::ISODate).toUtf8();
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
}

// Binds one value; dates as the ISO text they are stored as.
bool navaz(sqlite3_stmt *st, int index, const QVariant &p)
{
    int rc = SQLITE_OK;
    if (p.isNull()) {
        rc = sqlite3_bind_null(st, index);
    } else {
        switch (p.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(st, index, p.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, index, p.toDouble());
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            const QByteArray t = isoText(p);
            rc = sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = p.toByteArray();
            rc = sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = p.toString().toUtf8();
            rc = sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    return rc == SQLITE_OK;
}

FieldType typeFromSqlite(const char *decltype_, int columnType)
{
    if (decltype_) {
        const QByteArray d = QByteArray(decltype_).toUpper();
        if (d.contains("INT"))
            return FieldType::LargeInt;
        if (d.contains("DATE") || d.contains("TIME"))
            return FieldType::DateTime;
        if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.startsWith("NUMERIC"))
            return FieldType::Float;
        if (d.contains("BLOB"))
            return FieldType::Blob;
        if (d.contains("BOOL"))
            return FieldType::Boolean;
        return FieldType::WideString;
    }
    switch (columnType) {
    case SQLITE_INTEGER:
        return FieldType::LargeInt;
    case SQLITE_FLOAT:
        return FieldType::Float;
    case SQLITE_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::WideString;
    }
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (a "T" also separates); anything else is invalid.
QDateTime parseIsoDateTime(const QString &s)
{
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return {};
    bool ok = true;
    const QChar *p = s.constData();
    const QDate d(digits(p, 4, &ok), digits(p + 5, 2, &ok), digits(p + 8, 2, &ok));
    if (!ok || !d.isValid())
        return {};
    QTime t(0, 0);
    if (s.size() >= 19 && (s[10] == u' ' || s[10] == u'T')) {
        t = QTime(digits(p + 11, 2, &ok), digits(p + 14, 2, &ok), digits(p + 17, 2, &ok));
        if (!ok || !t.isValid())
            return {};
    }
    return QDateTime(d, t, Qt::UTC);
}

} // namespace

Dataset::Dataset(QSqlDatabase db, QObject *parent) : QObject(parent), m_db(std::move(db)) {}

Dataset::~Dataset()
{
    uvolniPrikazy();
}

void Dataset::fail(const QString &message) const
{
    throw DatabaseError(message);
}

void Dataset::setCommandText(const QString &sql, const QVariantList &parameters)
{
    m_sql = sql;
    m_params = parameters;
}

void Dataset::declareField(const QString &name, FieldType type, int size)
{
    m_declared.insert(name.toLower(), {type, size});
}

void Dataset::setUpdateTable(const QString &table, const QString &keyField)
{
    m_updateTable = table;
    m_keyField = keyField;
}

FieldType Dataset::typeFromSql(const QString &name, QMetaType mt) const
{
    const auto it = m_declared.constFind(name.toLower());
    if (it != m_declared.constEnd())
        return it->first;
    switch (mt.id()) {
    case QMetaType::Int:     // SQLite integers are 64-bit whatever the driver reports
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::WideString;
    }
}

QVariant Dataset::fromDatabase(const QVariant &v, FieldType t) const
{
    if (v.isNull())
        return {};
    switch (t) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
        return v.toInt();
    case FieldType::LargeInt:
        return v.toLongLong();
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::Currency:
        return v.toDouble();
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QString) {
            const QDateTime dt = parseIsoDateTime(v.toString());
            return dt.isValid() ? QVariant(dt) : v;
        }
        return v;
    }
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QString) {
            const QDateTime dt = parseIsoDateTime(v.toString());
            return dt.isValid() ? QVariant(dt.date()) : v;
        }
        return v;
    }
    case FieldType::Time:
        return v.typeId() == QMetaType::QString ? QVariant(QTime::fromString(v.toString(), Qt::ISODate)) : v;
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        return v.toString();
    case FieldType::Blob:
        return v.toByteArray();
    }
    return v;
}

QVariant Dataset::toDatabase(const QVariant &v, FieldType t) const
{
    if (v.isNull())
        return QVariant(QMetaType(QMetaType::QString)); // a null value, bound as NULL
    switch (t) {
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(Qt::ISODate);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case FieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case FieldType::Time:
        return v.toTime().toString(Qt::ISODate);
    default:
        return v;
    }
}

void Dataset::open()
{
    if (isOpen())
        return;
    if (sqlite3 *h = sqliteHandle(m_db))
        readSqlite(h);
    else
        readQuery();

    m_keyIndex = m_keyField.isEmpty() ? -1 : fieldIndex(m_keyField);
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_buffer.clear();
    m_modified = false;
    m_state = DatasetState::Browse;

    if (viewSignalsLive()) {
        emit beginReset();
        emit endReset();
    }
    notifyState();
    notifyData();
    notifyCurrent();
}

FieldDef Dataset::makeField(const QString &name, FieldType guessed) const
{
    FieldDef f;
    f.name = name;
    const auto it = m_declared.constFind(name.toLower());
    f.type = it != m_declared.constEnd() ? it->first : guessed;
    f.size = it != m_declared.constEnd() ? it->second : 0;
    return f;
}

// Straight through the SQLite library: the ledger is read once per opening and this is
// where the time of opening goes.
void Dataset::readSqlite(sqlite3 *h)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = m_sql.toUtf8();
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw chybaDatabaze(h);
    struct Finalize
    {
        sqlite3_stmt *st;
        ~Finalize() { sqlite3_finalize(st); }
    } finalize{st};

    for (int i = 0; i < m_params.size(); ++i)
        if (!navaz(st, i + 1, m_params[i]))
            throw chybaDatabaze(h);

    const int n = sqlite3_column_count(st);
    RowStore rows;
    rows.setWidth(n);
    int rc = sqlite3_step(st);
    std::vector<FieldDef> fields;
    fields.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        fields.push_back(makeField(QString::fromUtf8(sqlite3_column_name(st, i)),
                                   typeFromSqlite(sqlite3_column_decltype(st, i),
                                                  rc == SQLITE_ROW ? sqlite3_column_type(st, i) : SQLITE_NULL)));
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        rows.beginRow(m_nextSerial++);
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(st, i) == SQLITE_NULL) {
                rows.putNull();
                continue;
            }
            switch (fields[size_t(i)].type) {
            case FieldType::AutoInc:
            case FieldType::SmallInt:
            case FieldType::Integer:
            case FieldType::Word:
                rows.putInt(sqlite3_column_int(st, i));
                break;
            case FieldType::LargeInt:
                rows.putInt64(qint64(sqlite3_column_int64(st, i)));
                break;
            case FieldType::Float:
            case FieldType::BCD:
            case FieldType::Currency:
                rows.putDouble(sqlite3_column_double(st, i));
                break;
            case FieldType::Boolean:
                rows.putBool(sqlite3_column_int(st, i) != 0);
                break;
            case FieldType::Blob:
                rows.putBlob(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
                break;
            case FieldType::DateTime:
            case FieldType::Date: {
                const unsigned char *t = sqlite3_column_text(st, i);
                const int len = sqlite3_column_bytes(st, i);
                QDate den;
                QTime cas;
                if (!parseIsoBytes(t, len, &den, &cas))
                    rows.putText(reinterpret_cast<const char *>(t), len);
                else if (fields[size_t(i)].type == FieldType::Date)
                    rows.putDate(den);
                else
                    rows.putDateTime(den, cas);
                break;
            }
            default: {
                const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                rows.putText(t, sqlite3_column_bytes(st, i));
            }
            }
        }
    }
    if (rc != SQLITE_DONE)
        throw chybaDatabaze(h);
    m_fields = std::move(fields);
    m_rows = std::move(rows);
}

// Any other driver: through Qt's query.
void Dataset::readQuery()
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(m_sql))
        throw chybaDatabaze(q.lastError());
    for (const QVariant &p : std::as_const(m_params))
        q.addBindValue(p);
    if (!q.exec())
        throw chybaDatabaze(q.lastError());

    const QSqlRecord rec = q.record();
    std::vector<FieldDef> fields;
    fields.reserve(size_t(rec.count()));
    for (int i = 0; i < rec.count(); ++i)
        fields.push_back(makeField(rec.fieldName(i), typeFromSql(rec.fieldName(i), rec.field(i).metaType())));
    RowStore rows;
    const int n = int(fields.size());
    rows.setWidth(n);
    while (q.next()) {
        QVector<QVariant> values(n);
        for (int i = 0; i < n; ++i)
            values[i] = fromDatabase(q.value(i), fields[size_t(i)].type);
        rows.push(m_nextSerial++, values);
    }
    if (q.lastError().isValid())
        throw chybaDatabaze(q.lastError());
    m_fields = std::move(fields);
    m_rows = std::move(rows);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    uvolniPrikazy();
    const bool live = viewSignalsLive();
    if (live)
        emit beginReset();
    m_rows.clear();
    m_buffer.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    m_modified = false;
    m_state = DatasetState::Inactive;
    if (live)
        emit endReset();
    notifyState();
    notifyData();
}

int Dataset::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Dataset::fieldByName(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        fail(QStringLiteral("Pole '%1' nebylo nalezeno.").arg(name));
    return i;
}

void Dataset::setDisplayFormat(const QString &fieldName, const QString &pattern)
{
    const int i = fieldByName(fieldName);
    m_fields[size_t(i)].displayFormat = pattern;
    if (viewSignalsLive() && !m_rows.empty()) {
        emit beginReset();
        emit endReset();
    }
}

void Dataset::requireOpen() const
{
    if (!isOpen())
        fail(QStringLiteral("Operaci nelze provést nad zavřenou datovou sadou."));
}

int Dataset::recNo() const
{
    if (m_state == DatasetState::Insert || m_cur < 0)
        return -1;
    return m_cur + 1;
}

void Dataset::moveTo(int row)
{
    if (row == m_cur)
        return;
    m_cur = row;
    notifyData();
    notifyCurrent();
}

void Dataset::first()
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    m_bof = true;
    m_eof = m_rows.empty();
    if (!m_rows.empty())
        moveTo(0);
}

void Dataset::last()
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    m_eof = true;
    m_bof = m_rows.empty();
    if (!m_rows.empty())
        moveTo(int(m_rows.size()) - 1);
}

void Dataset::next()
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    if (m_cur + 1 < int(m_rows.size())) {
        m_bof = false;
        m_eof = false;
        moveTo(m_cur + 1);
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    if (m_cur > 0) {
        m_eof = false;
        m_bof = false;
        moveTo(m_cur - 1);
    } else {
        m_bof = true;
    }
}

void Dataset::setRecNo(int recNo)
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    if (m_rows.empty())
        return;
    const int row = std::clamp(recNo, 1, int(m_rows.size())) - 1;
    m_bof = m_eof = false;
    moveTo(row);
}

QVariant Dataset::value(int field) const
{
    if (field < 0 || field >= int(m_fields.size()))
        fail(QStringLiteral("Neplatné číslo pole %1.").arg(field));
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return m_buffer[field];
    if (m_cur < 0)
        return {};
    return m_rows.at(m_cur, field);
}

QVariant Dataset::viewValue(int row, int field) const
{
    if (m_state == DatasetState::Insert && row == int(m_rows.size()))
        return m_buffer[field];
    if (m_state == DatasetState::Edit && row == m_cur)
        return m_buffer[field];
    return m_rows.at(row, field);
}

void Dataset::setValue(int field, const QVariant &v)
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        fail(QStringLiteral("Datová sada není v režimu úprav ani vkládání."));
    if (field < 0 || field >= int(m_fields.size()))
        fail(QStringLiteral("Neplatné číslo pole %1.").arg(field));
    QVariant stored;
    if (!v.isNull()) {
        const FieldType t = m_fields[size_t(field)].type;
        switch (t) {
        case FieldType::DateTime: {
            const QDateTime dt = v.toDateTime();
            stored = dt.isValid() ? QVariant(QDateTime(dt.date(), dt.time(), Qt::UTC)) : QVariant();
            break;
        }
        case FieldType::Date:
            stored = v.toDate().isValid() ? QVariant(v.toDate()) : QVariant();
            break;
        case FieldType::AutoInc:
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word: {
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                fail(QStringLiteral("Hodnota '%1' není platné celé číslo pro pole %2.")
                         .arg(v.toString(), m_fields[size_t(field)].name));
            stored = int(n);
            break;
        }
        case FieldType::LargeInt:
            stored = v.toLongLong();
            break;
        default:
            stored = v;
        }
    }
    m_buffer[field] = stored;
    m_modified = true;
    if (viewSignalsLive())
        emit rowChanged(viewCurrentRow());
    notifyData();
}

void Dataset::append()
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    const int row = int(m_rows.size());
    const bool live = viewSignalsLive();
    if (live)
        emit beginInsertRow(row);
    m_insertAt = m_cur;
    m_buffer = QVector<QVariant>(int(m_fields.size()));
    m_modified = false;
    m_state = DatasetState::Insert;
    if (live)
        emit endInsertRow();
    notifyState();
    notifyData();
    notifyCurrent();
    if (afterInsert) {
        try {
            afterInsert(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
}

void Dataset::edit()
{
    requireOpen();
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    if (m_cur < 0)
        fail(QStringLiteral("Datová sada neobsahuje žádný záznam."));
    m_buffer = m_rows.copy(m_cur);
    m_puvodni = m_buffer;   // shares the values until the buffer changes
    m_modified = false;
    m_state = DatasetState::Edit;
    notifyState();
}

QVariant Dataset::writeInsert()
{
    QStringList cols;
    QStringList marks;
    QVariantList vals;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (int(i) == m_keyIndex || m_buffer[int(i)].isNull())
            continue;
        cols << m_fields[i].name;
        marks << QStringLiteral("?");
        vals << toDatabase(m_buffer[int(i)], m_fields[i].type);
    }
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_updateTable)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_updateTable, cols.join(u','), marks.join(u','));
    const Zapsano z = zapis(sql, vals);
    return fromDatabase(z.posledniId, m_fields[size_t(m_keyIndex)].type);
}

void Dataset::writeUpdate()
{
    // The statement depends only on which fields changed: its text is kept per set of fields.
    quint64 zmenena = 0;
    QVariantList vals;
    for (size_t i = 0; i < m_fields.size() && i < 64; ++i) {
        if (int(i) == m_keyIndex)
            continue;
        if (m_buffer[int(i)] == m_puvodni[int(i)])
            continue;
        zmenena |= quint64(1) << i;
        vals << toDatabase(m_buffer[int(i)], m_fields[i].type);
    }
    if (zmenena == 0)
        return;
    PrikazZmeny &prikaz = m_zmeny[zmenena];
    QString &sql = prikaz.sql;
    if (sql.isEmpty()) {
        QStringList sets;
        for (size_t i = 0; i < m_fields.size() && i < 64; ++i)
            if (zmenena & (quint64(1) << i))
                sets << m_fields[i].name + QStringLiteral("=?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(m_updateTable, sets.join(u','), m_keyField);
    }
    vals << m_puvodni[m_keyIndex];
    const Zapsano z = zapis(sql, vals, &prikaz.st);
    if (z.zmeneno != 1)
        fail(QStringLiteral("Záznam nebyl v databázi nalezen, změna nebyla uložena."));
}

// One writing statement. Through the SQLite library the prepared statements are kept for the
// dataset's opening, so saving many records (renumbering) prepares each shape once.
Dataset::Zapsano Dataset::zapis(const QString &sql, const QVariantList &vals, sqlite3_stmt **misto)
{
    Zapsano z;
    if (sqlite3 *h = sqliteHandle(m_db)) {
        sqlite3_stmt *&st = misto ? *misto : m_prikazy[sql];
        if (!st) {
            const QByteArray u = sql.toUtf8();
            if (sqlite3_prepare_v2(h, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) {
                const DatabaseError chyba = chybaDatabaze(h);
                st = nullptr;
                if (!misto)
                    m_prikazy.remove(sql);
                throw chyba;
            }
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        for (int i = 0; i < vals.size(); ++i)
            if (!navaz(st, i + 1, vals[i]))
                throw chybaDatabaze(h);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) {
            const DatabaseError chyba = chybaDatabaze(h);
            sqlite3_reset(st);
            throw chyba;
        }
        z.zmeneno = sqlite3_changes(h);
        z.posledniId = qint64(sqlite3_last_insert_rowid(h));
        sqlite3_reset(st);
        return z;
    }
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        throw chybaDatabaze(q.lastError());
    for (const QVariant &v : vals)
        q.addBindValue(v);
    if (!q.exec())
        throw chybaDatabaze(q.lastError());
    z.zmeneno = q.numRowsAffected();
    z.posledniId = q.lastInsertId();
    return z;
}

void Dataset::uvolniPrikazy()
{
    for (const PrikazZmeny &p : std::as_const(m_zmeny))
        sqlite3_finalize(p.st);
    m_zmeny.clear();
    for (sqlite3_stmt *st : std::as_const(m_prikazy))
        sqlite3_finalize(st);
    m_prikazy.clear();
}

bool Dataset::post()
{
    requireOpen();
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return true;
    if (beforePost) {
        try {
            beforePost(*this);
        } catch (const Abort &) {
            return false;
        }
    }
    if (m_updateTable.isEmpty() || m_keyIndex < 0)
        fail(QStringLiteral("Datovou sadu nelze zapsat zpět do databáze."));

    if (m_state == DatasetState::Insert) {
        const QVariant key = writeInsert();   // throws before anything changes here
        m_buffer[m_keyIndex] = key;
        m_rows.push(m_nextSerial++, m_buffer);
        m_cur = int(m_rows.size()) - 1;
    } else {
        writeUpdate();
        m_rows.assign(m_cur, m_buffer);
    }
    m_buffer.clear();
    m_modified = false;
    m_state = DatasetState::Browse;
    m_bof = m_eof = false;
    if (viewSignalsLive())
        emit rowChanged(m_cur);
    notifyState();
    notifyData();
    notifyCurrent();
    if (afterPost)
        afterPost(*this);
    return true;
}

void Dataset::cancel()
{
    if (m_state == DatasetState::Insert) {
        const int row = int(m_rows.size());
        const bool live = viewSignalsLive();
        if (live)
            emit beginRemoveRow(row);
        m_state = DatasetState::Browse;
        m_buffer.clear();
        m_cur = m_rows.empty() ? -1 : std::clamp(m_insertAt, 0, int(m_rows.size()) - 1);
        if (live)
            emit endRemoveRow();
    } else if (m_state == DatasetState::Edit) {
        m_state = DatasetState::Browse;
        m_buffer.clear();
        if (viewSignalsLive())
            emit rowChanged(m_cur);
    } else {
        return;
    }
    m_modified = false;
    notifyState();
    notifyData();
    notifyCurrent();
}

bool Dataset::checkBrowseMode()
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return true;
    if (m_modified)
        return post();
    cancel();
    return true;
}

void Dataset::remove()
{
    requireOpen();
    if (m_state == DatasetState::Insert || m_state == DatasetState::Edit)
        cancel();
    if (m_cur < 0)
        fail(QStringLiteral("Datová sada neobsahuje žádný záznam."));
    if (m_updateTable.isEmpty() || m_keyIndex < 0)
        fail(QStringLiteral("Záznam nelze odstranit z databáze."));
    zapis(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m_updateTable, m_keyField), {m_rows.at(m_cur, m_keyIndex)});

    const int row = m_cur;
    const bool live = viewSignalsLive();
    if (live)
        emit beginRemoveRow(row);
    m_rows.erase(row);
    m_cur = m_rows.empty() ? -1 : std::min(row, int(m_rows.size()) - 1);
    m_eof = m_rows.empty();
    m_bof = m_rows.empty();
    if (live)
        emit endRemoveRow();
    notifyData();
    notifyCurrent();
    if (afterDelete)
        afterDelete(*this);
}

Bookmark Dataset::bookmark() const
{
    if (m_cur < 0 || m_state == DatasetState::Insert)
        return {};
    return {m_rows.serials()[size_t(m_cur)]};
}

bool Dataset::bookmarkValid(const Bookmark &b) const
{
    if (!b.isValid())
        return false;
    return m_rows.find(b.serial) >= 0;
}

void Dataset::gotoBookmark(const Bookmark &b)
{
    requireOpen();
    const int row = b.isValid() ? m_rows.find(b.serial) : -1;
    if (row < 0)
        fail(QStringLiteral("Záznam nebyl nalezen."));
    if (!checkBrowseMode())
        throw Abort();
    m_bof = m_eof = false;
    moveTo(row);
}

// --- notifications -----------------------------------------------------------------

bool Dataset::viewSignalsLive()
{
    if (m_disableCount == 0)
        return true;
    if (!m_pendingReset) {
        m_pendingReset = true;
        emit beginReset();
    }
    return false;
}

void Dataset::notifyState()
{
    if (m_disableCount > 0)
        m_pendingState = true;
    else
        emit stateChanged();
}

void Dataset::notifyData()
{
    if (m_disableCount > 0)
        m_pendingData = true;
    else
        emit dataChanged();
}

void Dataset::notifyCurrent()
{
    if (m_disableCount == 0)
        emit currentRowChanged(viewCurrentRow());
}

void Dataset::disableControls()
{
    ++m_disableCount;
}

void Dataset::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    const bool reset = std::exchange(m_pendingReset, false);
    const bool state = std::exchange(m_pendingState, false);
    m_pendingData = false;
    if (reset)
        emit endReset();
    if (state)
        emit stateChanged();
    emit dataChanged();
    emit currentRowChanged(viewCurrentRow());
}

} // namespace kasibo
