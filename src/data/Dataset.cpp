#include "data/Dataset.h"

#include "data/ChybyDatabaze.h"
#include "data/Spojeni.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QAtomicInt>
#include <QLocale>
#include <QMetaObject>
#include <QSqlRecord>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimeZone>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <utility>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kasibo {

// ==== Field types ===================================================================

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

// ==== Dates as stored ===============================================================
// Dates live in the database as ISO text. The same parser reads the bytes SQLite hands over
// and the text of a Qt query, so both read paths accept exactly the same values.

inline unsigned kodZnaku(unsigned char c) { return c; }
inline unsigned kodZnaku(char c) { return static_cast<unsigned char>(c); }
inline unsigned kodZnaku(QChar c) { return c.unicode(); }

template<typename Ch>
int cislice(const Ch *p, int n, bool *ok)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned c = kodZnaku(p[i]);
        if (c < '0' || c > '9') {
            *ok = false;
            return 0;
        }
        v = v * 10 + int(c - '0');
    }
    return v;
}

// "HH:MM:SS"; false otherwise.
template<typename Ch>
bool parseIsoTime(const Ch *p, qsizetype n, QTime *t)
{
    if (n < 8 || kodZnaku(p[2]) != ':' || kodZnaku(p[5]) != ':')
        return false;
    bool ok = true;
    *t = QTime(cislice(p, 2, &ok), cislice(p + 3, 2, &ok), cislice(p + 6, 2, &ok));
    return ok && t->isValid();
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (a "T" also separates); false otherwise.
template<typename Ch>
bool parseIso(const Ch *p, qsizetype n, QDate *d, QTime *t)
{
    if (n < 10 || kodZnaku(p[4]) != '-' || kodZnaku(p[7]) != '-')
        return false;
    bool ok = true;
    *d = QDate(cislice(p, 4, &ok), cislice(p + 5, 2, &ok), cislice(p + 8, 2, &ok));
    if (!ok || !d->isValid())
        return false;
    *t = QTime(0, 0);
    if (n >= 19 && (kodZnaku(p[10]) == ' ' || kodZnaku(p[10]) == 'T'))
        return parseIsoTime(p + 11, n - 11, t);
    return true;
}

QByteArray isoText(const QDateTime &dt)
{
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(Qt::ISODate).toUtf8();
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
}

// ==== Values going to the database ==================================================

// What is bound for a value, whichever engine: dates and times as the ISO text they are
// stored as, a null as NULL, anything else as it is.
QVariant proDatabazi(const QVariant &v)
{
    if (v.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QString::fromUtf8(isoText(QDateTime(v.toDate(), QTime(0, 0))));
    case QMetaType::QDateTime:
        return QString::fromUtf8(isoText(v.toDateTime()));
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODate);
    default:
        return v;
    }
}

// Binds one value already passed through proDatabazi.
bool navaz(sqlite3_stmt *st, int index, const QVariant &p)
{
    if (p.isNull())
        return sqlite3_bind_null(st, index) == SQLITE_OK;
    switch (p.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return sqlite3_bind_int64(st, index, p.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, p.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray b = p.toByteArray();
        return sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        const QByteArray t = p.toString().toUtf8();
        return sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

// ==== Reading: the two sources of rows ==============================================
// A source hands over the columns of a result and then its rows, cell by cell. Reading
// (Dataset::nacti) is written once over both; only how a cell is fetched differs.

// Straight through the SQLite library: the ledger is read once per opening and this is where
// the time of opening goes, so nothing here builds a QVariant.
class SqliteZdroj
{
public:
    SqliteZdroj(sqlite3 *h, const QString &sql, const QVariantList &parametry) : m_h(h)
    {
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(h, u.constData(), int(u.size()), &m_st, nullptr) != SQLITE_OK)
            throw chybaDatabaze(m_h);
        for (int i = 0; i < parametry.size(); ++i)
            if (!navaz(m_st, i + 1, proDatabazi(parametry[i])))
                throw chybaDatabaze(m_h);
    }
    ~SqliteZdroj() { sqlite3_finalize(m_st); }
    SqliteZdroj(const SqliteZdroj &) = delete;
    SqliteZdroj &operator=(const SqliteZdroj &) = delete;

    int pocetSloupcu() const { return sqlite3_column_count(m_st); }
    QString jmeno(int i) const { return QString::fromUtf8(sqlite3_column_name(m_st, i)); }
    // By the declared column type; a computed column by the value in the first row.
    FieldType typ(int i) const
    {
        if (const char *decl = sqlite3_column_decltype(m_st, i)) {
            const QByteArray d = QByteArray(decl).toUpper();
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
        switch (m_rc == SQLITE_ROW ? sqlite3_column_type(m_st, i) : SQLITE_NULL) {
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

    bool dalsi()
    {
        m_rc = sqlite3_step(m_st);
        if (m_rc != SQLITE_ROW && m_rc != SQLITE_DONE)
            throw chybaDatabaze(m_h);
        return m_rc == SQLITE_ROW;
    }

    bool isNull(int i) const { return sqlite3_column_type(m_st, i) == SQLITE_NULL; }
    // What the cell holds: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_BLOB.
    int druh(int i) const { return sqlite3_column_type(m_st, i); }
    int toInt(int i) const { return sqlite3_column_int(m_st, i); }
    qint64 toInt64(int i) const { return qint64(sqlite3_column_int64(m_st, i)); }
    double toDouble(int i) const { return sqlite3_column_double(m_st, i); }
    bool toBool(int i) const { return sqlite3_column_int(m_st, i) != 0; }
    QByteArrayView text(int i) const
    {
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(m_st, i));
        return QByteArrayView(t, sqlite3_column_bytes(m_st, i));
    }
    QByteArrayView blob(int i) const
    {
        const char *b = static_cast<const char *>(sqlite3_column_blob(m_st, i));
        return QByteArrayView(b, sqlite3_column_bytes(m_st, i));
    }
    bool datum(int i, QDate *d, QTime *t) const
    {
        const QByteArrayView v = text(i);
        return parseIso(v.data(), v.size(), d, t);
    }
    bool cas(int i, QTime *t) const
    {
        const QByteArrayView v = text(i);
        return parseIsoTime(v.data(), v.size(), t);
    }

private:
    sqlite3 *m_h;
    sqlite3_stmt *m_st = nullptr;
    int m_rc = SQLITE_DONE;
};

// "?" outside quotes becomes "$1", "$2"... as the driver numbers them.
QString sDolary(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 8);
    QChar uvozovka;
    int n = 0;
    for (const QChar c : sql) {
        if (!uvozovka.isNull()) {
            if (c == uvozovka)
                uvozovka = QChar();
        } else if (c == u'\'' || c == u'"') {
            uvozovka = c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}

// Values bound to a statement on the server, as libpq takes them: texts the server reads as
// the parameter's type, bytes as they are, NULL as no value.
class Parametry
{
public:
    explicit Parametry(const QVariantList &parametry)
        : m_texty(size_t(parametry.size())),
          m_hodnoty(size_t(parametry.size()), nullptr),
          m_delky(size_t(parametry.size()), 0),
          m_formaty(size_t(parametry.size()), 0)
    {
        for (int i = 0; i < parametry.size(); ++i) {
            const QVariant p = proDatabazi(parametry[i]);
            if (p.isNull())
                continue;
            QByteArray &t = m_texty[size_t(i)];
            switch (p.typeId()) {
            case QMetaType::Bool:
                t = p.toBool() ? "true" : "false";
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                t = QByteArray::number(p.toDouble(), 'g', QLocale::FloatingPointShortest);
                break;
            case QMetaType::QByteArray:
                t = p.toByteArray();
                m_formaty[size_t(i)] = 1;   // bytes as they are
                break;
            default:
                t = p.toString().toUtf8();
            }
            m_hodnoty[size_t(i)] = t.constData();
            m_delky[size_t(i)] = int(t.size());
        }
    }

    int pocet() const { return int(m_hodnoty.size()); }
    const char *const *hodnoty() const { return m_hodnoty.data(); }
    const int *delky() const { return m_delky.data(); }
    const int *formaty() const { return m_formaty.data(); }

private:
    std::vector<QByteArray> m_texty;
    std::vector<const char *> m_hodnoty;
    std::vector<int> m_delky;
    std::vector<int> m_formaty;
};

// Straight through libpq on a PostgreSQL server: the statement and its parameters in one round
// trip, the rows taken one by one as the server sends them, every cell read as the text the
// server sends. Qt's driver would prepare and deallocate a named statement around each reading
// (three round trips, and a server that stores the whole result before it sends it) and build
// a QVariant per cell; the ledger is read this way on every opening. Row by row, the rows are
// stored while the server is still sending the next ones, and the client library reuses one
// row's memory for the next instead of building the whole result first. The values come out
// as the driver would give them: the same field types by the column's type, the same kinds of
// cells.
class PgZdroj
{
public:
    PgZdroj(PGconn *spojeni, const QSqlDatabase &db, const QString &sql, const QVariantList &parametry)
        : m_spojeni(spojeni)
    {
        const QByteArray prikaz = (parametry.isEmpty() ? sql : sDolary(sql)).toUtf8();
        const Parametry p(parametry);
        if (PQsendQueryParams(spojeni, prikaz.constData(), p.pocet(), nullptr, p.hodnoty(), p.delky(), p.formaty(),
                              0)) {
            PQsetSingleRowMode(spojeni);
            m_vysledek = PQgetResult(spojeni);
        }
        // libpq may read the other desks' notifications along with the rows; the driver hands
        // them on when asked, as after a statement of its own.
        if (QSqlDriver *ovladac = db.driver(); ovladac && !ovladac->subscribedToNotifications().isEmpty())
            QMetaObject::invokeMethod(ovladac, "_q_handleNotification", Qt::QueuedConnection);
        const ExecStatusType stav = m_vysledek ? PQresultStatus(m_vysledek) : PGRES_FATAL_ERROR;
        if (stav != PGRES_SINGLE_TUPLE && stav != PGRES_TUPLES_OK && stav != PGRES_COMMAND_OK) {
            const DatabaseError chyba = odmitnuti();
            dokonci();
            throw chyba;
        }
        m_radek = stav == PGRES_SINGLE_TUPLE;
        m_druhy.resize(size_t(PQnfields(m_vysledek)));
        for (size_t i = 0; i < m_druhy.size(); ++i)
            m_druhy[i] = druhTypu(PQftype(m_vysledek, int(i)));
    }
    ~PgZdroj() { dokonci(); }
    PgZdroj(const PgZdroj &) = delete;
    PgZdroj &operator=(const PgZdroj &) = delete;

    int pocetSloupcu() const { return int(m_druhy.size()); }
    QString jmeno(int i) const { return QString::fromUtf8(PQfname(m_vysledek, i)); }
    FieldType typ(int i) const { return m_druhy[size_t(i)].typ; }

    bool dalsi()
    {
        if (m_prvni) {   // the first row came with the columns
            m_prvni = false;
            return m_radek;
        }
        if (!m_radek)
            return false;
        PQclear(m_vysledek);
        m_vysledek = PQgetResult(m_spojeni);
        const ExecStatusType stav = m_vysledek ? PQresultStatus(m_vysledek) : PGRES_FATAL_ERROR;
        m_radek = stav == PGRES_SINGLE_TUPLE;
        if (m_radek || stav == PGRES_TUPLES_OK)
            return m_radek;
        throw odmitnuti();   // the destructor takes what is left of the answer
    }

    bool isNull(int i) const { return PQgetisnull(m_vysledek, 0, i) != 0; }
    int druh(int i) const { return m_druhy[size_t(i)].druh; }
    int toInt(int i) const { return int(toInt64(i)); }
    qint64 toInt64(int i) const
    {
        if (m_druhy[size_t(i)].pravdivost)
            return *hodnota(i) == 't' ? 1 : 0;
        const char *t = hodnota(i);
        qint64 n = 0;
        const auto [konec, chyba] = std::from_chars(t, t + delka(i), n);
        return chyba == std::errc() && konec == t + delka(i) ? n : surovy(i).toLongLong();
    }
    double toDouble(int i) const
    {
        const QByteArray t = surovy(i);
        // The server's words for the values that are no numbers.
        if (t == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (t == "Infinity")
            return std::numeric_limits<double>::infinity();
        if (t == "-Infinity")
            return -std::numeric_limits<double>::infinity();
        return m_druhy[size_t(i)].pravdivost ? double(toInt64(i)) : t.toDouble();
    }
    bool toBool(int i) const
    {
        switch (druh(i)) {
        case SQLITE_INTEGER:
            return toInt64(i) != 0;
        case SQLITE_FLOAT:
            return toDouble(i) != 0;
        default: {
            const QByteArray t = text(i);
            return !t.isEmpty() && t != "0" && t.compare("false", Qt::CaseInsensitive) != 0;
        }
        }
    }
    // The text the driver would make of the value: the server's own, but for the few types
    // whose QVariant speaks otherwise.
    QByteArray text(int i) const
    {
        const Druh &d = m_druhy[size_t(i)];
        if (d.pravdivost)
            return *hodnota(i) == 't' ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        if (d.druh == SQLITE_BLOB)
            return blob(i);
        if (d.druh == SQLITE_FLOAT)
            return QByteArray::number(toDouble(i), 'g', QLocale::FloatingPointShortest);
        return surovy(i);
    }
    QByteArray blob(int i) const
    {
        if (m_druhy[size_t(i)].druh != SQLITE_BLOB)
            return surovy(i);
        size_t delka = 0;
        unsigned char *b = PQunescapeBytea(reinterpret_cast<const unsigned char *>(hodnota(i)), &delka);
        const QByteArray out(reinterpret_cast<const char *>(b), qsizetype(delka));
        PQfreemem(b);
        return out;
    }
    bool datum(int i, QDate *d, QTime *t) const { return parseIso(hodnota(i), delka(i), d, t); }
    bool cas(int i, QTime *t) const { return parseIsoTime(hodnota(i), delka(i), t); }

private:
    struct Druh
    {
        FieldType typ = FieldType::WideString;
        int druh = SQLITE_TEXT;    // what a cell holds, as SqliteZdroj::druh
        bool pravdivost = false;   // a boolean: "t" or "f"
    };

    // The field type and the kind of value by the column's type, as the driver maps them.
    static Druh druhTypu(Oid typ)
    {
        switch (typ) {
        case 16:   // bool
            return {FieldType::Boolean, SQLITE_INTEGER, true};
        case 20:   // int8
        case 21:   // int2
        case 23:   // int4
        case 24:   // regproc
        case 26:   // oid
        case 28:   // xid
        case 29:   // cid
            return {FieldType::LargeInt, SQLITE_INTEGER, false};
        case 700:    // float4
        case 701:    // float8
        case 1700:   // numeric
            return {FieldType::Float, SQLITE_FLOAT, false};
        case 1082:   // date
            return {FieldType::Date, SQLITE_TEXT, false};
        case 1083:   // time
        case 1266:   // timetz
            return {FieldType::Time, SQLITE_TEXT, false};
        case 1114:   // timestamp
        case 1184:   // timestamptz
            return {FieldType::DateTime, SQLITE_TEXT, false};
        case 17:   // bytea
            return {FieldType::Blob, SQLITE_BLOB, false};
        default:
            return {};
        }
    }

    const char *hodnota(int i) const { return PQgetvalue(m_vysledek, 0, i); }
    int delka(int i) const { return PQgetlength(m_vysledek, 0, i); }
    // The cell's text as the server sent it, not copied: valid while the result lives.
    QByteArray surovy(int i) const { return QByteArray::fromRawData(hodnota(i), delka(i)); }

    DatabaseError odmitnuti() const
    {
        const char *sqlState = m_vysledek ? PQresultErrorField(m_vysledek, PG_DIAG_SQLSTATE) : nullptr;
        return chybaDatabaze(-1, QString::fromLatin1(sqlState ? sqlState : ""),
                             QString::fromUtf8(PQerrorMessage(m_spojeni)).trimmed());
    }

    // The rest of the answer is read and dropped: the connection takes the next statement only
    // after the last result of this one.
    void dokonci()
    {
        PQclear(m_vysledek);
        m_vysledek = nullptr;
        while (PGresult *r = PQgetResult(m_spojeni))
            PQclear(r);
    }

    PGconn *m_spojeni;
    PGresult *m_vysledek = nullptr;   // the current row, or the end of the rows
    std::vector<Druh> m_druhy;
    bool m_prvni = true;
    bool m_radek = false;   // m_vysledek holds a row
};

// Through Qt's query: any engine Qt has a driver for.
class QueryZdroj
{
public:
    QueryZdroj(const QSqlDatabase &db, const QString &sql, const QVariantList &parametry) : m_q(db)
    {
        m_q.setForwardOnly(true);
        if (!m_q.prepare(sql))
            throw chybaDatabaze(m_q.lastError());
        for (const QVariant &p : parametry)
            m_q.addBindValue(proDatabazi(p));
        if (!m_q.exec())
            throw chybaDatabaze(m_q.lastError());
        m_record = m_q.record();
    }

    int pocetSloupcu() const { return m_record.count(); }
    QString jmeno(int i) const { return m_record.fieldName(i); }
    FieldType typ(int i) const
    {
        switch (m_record.field(i).metaType().id()) {
        case QMetaType::Int:   // SQLite integers are 64-bit whatever the driver reports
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

    bool dalsi()
    {
        if (m_q.next())
            return true;
        if (m_q.lastError().isValid())
            throw chybaDatabaze(m_q.lastError());
        return false;
    }

    bool isNull(int i) const { return m_q.isNull(i); }
    int druh(int i) const
    {
        switch (m_q.value(i).typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            return SQLITE_INTEGER;
        case QMetaType::Double:
        case QMetaType::Float:
            return SQLITE_FLOAT;
        case QMetaType::QByteArray:
            return SQLITE_BLOB;
        default:
            return SQLITE_TEXT;
        }
    }
    int toInt(int i) const { return m_q.value(i).toInt(); }
    qint64 toInt64(int i) const { return m_q.value(i).toLongLong(); }
    double toDouble(int i) const { return m_q.value(i).toDouble(); }
    bool toBool(int i) const { return m_q.value(i).toBool(); }
    QByteArray text(int i) const { return m_q.value(i).toString().toUtf8(); }
    QByteArray blob(int i) const { return m_q.value(i).toByteArray(); }
    // A driver may hand over a date as such or as the text it is stored as.
    bool datum(int i, QDate *d, QTime *t) const
    {
        const QVariant v = m_q.value(i);
        switch (v.typeId()) {
        case QMetaType::QDateTime:
            *d = v.toDateTime().date();
            *t = v.toDateTime().time();
            return d->isValid();
        case QMetaType::QDate:
            *d = v.toDate();
            *t = QTime(0, 0);
            return d->isValid();
        default: {
            const QString s = v.toString();
            return parseIso(s.constData(), s.size(), d, t);
        }
        }
    }
    bool cas(int i, QTime *t) const
    {
        const QVariant v = m_q.value(i);
        if (v.typeId() == QMetaType::QTime) {
            *t = v.toTime();
            return t->isValid();
        }
        const QString s = v.toString();
        return parseIsoTime(s.constData(), s.size(), t);
    }

private:
    mutable QSqlQuery m_q;
    QSqlRecord m_record;
};

// ==== The type conversion ===========================================================
// The two places where a field's type decides the form of its value: a cell read from the
// database (ulozBunku) and a value written by the program (Dataset::setValue).

// One cell of the current row of a source into the store, in the form its field type keeps.
// A date that is not ISO text stays the text it is.
template<typename Zdroj>
void ulozBunku(RowStore &rows, FieldType typ, const Zdroj &z, int i)
{
    if (z.isNull(i)) {
        rows.putNull();
        return;
    }
    switch (typ) {
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
        // What another program may have stored in a whole-number column is kept as it is
        // stored: a number too big for 32 bits, a fraction, a text.
        switch (z.druh(i)) {
        case SQLITE_INTEGER: {
            const qint64 n = z.toInt64(i);
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                rows.putInt(int(n));
            else
                rows.putInt64(n);
            return;
        }
        case SQLITE_FLOAT:
            rows.putDouble(z.toDouble(i));
            return;
        default:
            break;
        }
        break;
    case FieldType::LargeInt:
        switch (z.druh(i)) {
        case SQLITE_INTEGER:
            rows.putInt64(z.toInt64(i));
            return;
        case SQLITE_FLOAT:
            rows.putDouble(z.toDouble(i));
            return;
        default:
            break;
        }
        break;
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::Currency:
        rows.putDouble(z.toDouble(i));
        return;
    case FieldType::Boolean:
        rows.putBool(z.toBool(i));
        return;
    case FieldType::Blob: {
        const auto b = z.blob(i);
        rows.putBlob(b.data(), int(b.size()));
        return;
    }
    case FieldType::DateTime:
    case FieldType::Date: {
        QDate den;
        QTime cas;
        if (z.datum(i, &den, &cas)) {
            if (typ == FieldType::Date)
                rows.putDate(den);
            else
                rows.putDateTime(den, cas);
            return;
        }
        break;
    }
    case FieldType::Time: {
        QTime cas;
        if (z.cas(i, &cas)) {
            rows.putTime(cas);
            return;
        }
        break;
    }
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        break;
    }
    const auto t = z.text(i);
    rows.putText(t.data(), int(t.size()));
}

} // namespace

// ==== Writing: the two kinds of statements ==========================================

// A writing statement, prepared once and kept while the dataset is open: saving many records
// (renumbering) prepares each shape of statement once.
class PrikazZapisu
{
public:
    struct Zapsano
    {
        int zmeneno = 0;
        QVariant posledniId;
    };
    virtual ~PrikazZapisu() = default;
    // Binds the values (passed through proDatabazi) and runs; throws DatabaseError.
    virtual Zapsano spust(const QVariantList &hodnoty) = 0;
    // False once the statement no longer exists where it runs (a server session that was
    // opened again); it is then prepared anew.
    virtual bool platny() const { return true; }
};

namespace {

class SqlitePrikaz final : public PrikazZapisu
{
public:
    SqlitePrikaz(sqlite3 *h, const QString &sql) : m_h(h)
    {
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(h, u.constData(), int(u.size()), &m_st, nullptr) != SQLITE_OK) {
            const DatabaseError chyba = chybaDatabaze(h);
            sqlite3_finalize(m_st);
            throw DatabaseError(chyba);
        }
    }
    ~SqlitePrikaz() override { sqlite3_finalize(m_st); }

    Zapsano spust(const QVariantList &hodnoty) override
    {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        for (int i = 0; i < hodnoty.size(); ++i)
            if (!navaz(m_st, i + 1, hodnoty[i]))
                throw chybaDatabaze(m_h);
        if (sqlite3_step(m_st) != SQLITE_DONE) {
            const DatabaseError chyba = chybaDatabaze(m_h);
            sqlite3_reset(m_st);
            throw DatabaseError(chyba);
        }
        Zapsano z;
        z.zmeneno = sqlite3_changes(m_h);
        z.posledniId = qint64(sqlite3_last_insert_rowid(m_h));
        sqlite3_reset(m_st);   // a kept statement holds no lock
        return z;
    }

private:
    sqlite3 *m_h;
    sqlite3_stmt *m_st = nullptr;
};

// On a PostgreSQL server, straight through libpq: prepared once, each run one round trip with
// the values as parameters. Qt's driver runs a kept statement as an SQL EXECUTE with the values
// written into its text, which the server parses anew every time and whose RETURNING row it
// stores before sending; saving many records (renumbering, imports) pays for that per record.
class PgPrikaz final : public PrikazZapisu
{
public:
    PgPrikaz(PGconn *spojeni, const QString &sql) : m_spojeni(spojeni), m_relace(PQbackendPID(spojeni))
    {
        static QAtomicInt pocitadlo;
        m_jmeno = "kasibo_zapis_" + QByteArray::number(pocitadlo.fetchAndAddRelaxed(1) + 1);
        PGresult *r = PQprepare(spojeni, m_jmeno.constData(), sDolary(sql).toUtf8().constData(), 0, nullptr);
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) {
            const DatabaseError chyba = odmitnuti(r);
            PQclear(r);
            throw chyba;
        }
        PQclear(r);
    }
    ~PgPrikaz() override
    {
        // A connection that is gone, or was opened again since, took the statement with it; a
        // DEALLOCATE of an unknown name would also spoil a transaction in progress.
        if (platny())
            PQclear(PQexec(m_spojeni, ("DEALLOCATE " + m_jmeno).constData()));
    }

    bool platny() const override
    {
        return PQstatus(m_spojeni) == CONNECTION_OK && PQbackendPID(m_spojeni) == m_relace;
    }

    Zapsano spust(const QVariantList &hodnoty) override
    {
        const Parametry p(hodnoty);
        PGresult *r = PQexecPrepared(m_spojeni, m_jmeno.constData(), p.pocet(), p.hodnoty(), p.delky(), p.formaty(), 0);
        const ExecStatusType stav = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (stav != PGRES_COMMAND_OK && stav != PGRES_TUPLES_OK) {
            const DatabaseError chyba = odmitnuti(r);
            PQclear(r);
            throw chyba;
        }
        Zapsano z;
        z.zmeneno = std::atoi(PQcmdTuples(r));
        // An INSERT ... RETURNING hands the new key back as its one row.
        if (stav == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0 && !PQgetisnull(r, 0, 0)) {
            const QByteArray klic(PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0));
            bool cislo = false;
            const qint64 n = klic.toLongLong(&cislo);
            z.posledniId = cislo ? QVariant(n) : QVariant(QString::fromUtf8(klic));
        }
        PQclear(r);
        return z;
    }

private:
    DatabaseError odmitnuti(const PGresult *r) const
    {
        const char *sqlState = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        return chybaDatabaze(-1, QString::fromLatin1(sqlState ? sqlState : ""),
                             QString::fromUtf8(PQerrorMessage(m_spojeni)).trimmed());
    }

    PGconn *m_spojeni;
    int m_relace;   // the server process of the session the statement was prepared in
    QByteArray m_jmeno;
};

class QueryPrikaz final : public PrikazZapisu
{
public:
    QueryPrikaz(const QSqlDatabase &db, const QString &sql) : m_q(db)
    {
        if (!m_q.prepare(sql))
            throw chybaDatabaze(m_q.lastError());
    }

    Zapsano spust(const QVariantList &hodnoty) override
    {
        for (int i = 0; i < hodnoty.size(); ++i)
            m_q.bindValue(i, hodnoty[i]);
        if (!m_q.exec()) {
            const DatabaseError chyba = chybaDatabaze(m_q.lastError());
            m_q.finish();
            throw DatabaseError(chyba);
        }
        Zapsano z;
        z.zmeneno = m_q.numRowsAffected();
        // An INSERT ... RETURNING hands the new key back as its one row.
        if (m_q.isSelect() && m_q.next())
            z.posledniId = m_q.value(0);
        else
            z.posledniId = m_q.lastInsertId();
        m_q.finish();
        return z;
    }

private:
    QSqlQuery m_q;
};

} // namespace

// ==== The dataset: query and opening ================================================

Dataset::Dataset(QSqlDatabase db, QObject *parent) : QObject(parent), m_db(std::move(db)) {}

Dataset::~Dataset()
{
    uvolniPrikazy();
}

void Dataset::setDatabase(QSqlDatabase db)
{
    close();
    uvolniPrikazy();
    m_db = std::move(db);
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
    m_declaredNames.insert(name.toLower(), name);
}

void Dataset::setUpdateTable(const QString &table, const QString &keyField)
{
    m_updateTable = table;
    m_keyField = keyField;
}

sqlite3 *Dataset::primyPristup() const
{
    return m_primyPristup ? sqliteSpojeni(m_db) : nullptr;
}

PGconn *Dataset::primyServer() const
{
    return m_primyPristup ? serverSpojeni(m_db) : nullptr;
}

void Dataset::nactiVysledek()
{
    if (sqlite3 *h = primyPristup()) {
        SqliteZdroj z(h, m_sql, m_params);
        nacti(z);
    } else if (PGconn *spojeni = primyServer()) {
        PgZdroj z(spojeni, m_db, m_sql, m_params);
        nacti(z);
    } else {
        QueryZdroj z(m_db, m_sql, m_params);
        nacti(z);
    }
}

bool Dataset::spojeniPreruseno() const
{
    PGconn *spojeni = serverSpojeni(m_db);
    return spojeni && PQstatus(spojeni) != CONNECTION_OK;
}

bool Dataset::mimoTransakci() const
{
    PGconn *spojeni = serverSpojeni(m_db);
    if (!spojeni)
        return false;
    const PGTransactionStatusType t = PQtransactionStatus(spojeni);
    return t == PQTRANS_IDLE || t == PQTRANS_UNKNOWN;
}

void Dataset::zajistiSpojeni()
{
    if (znovuPripojit && mimoTransakci() && spojeniPreruseno())
        znovuPripojit();
}

void Dataset::open()
{
    if (isOpen())
        return;
    // A server that went away and came back: the reading runs on a connection opened again,
    // also when only this reading found out. Inside a transaction nothing is retried: the
    // transaction went with the connection, and its owner reports that.
    const bool mimo = mimoTransakci();
    zajistiSpojeni();
    try {
        nactiVysledek();
    } catch (const DatabaseError &) {
        if (!mimo || !znovuPripojit || !spojeniPreruseno())
            throw;
        znovuPripojit();
        nactiVysledek();
    }

    m_keyIndex = m_keyField.isEmpty() ? -1 : fieldIndex(m_keyField);
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_buffer.clear();
    m_modified = false;
    m_state = DatasetState::Browse;

    if (startViewChange()) {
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
    // A server folds unquoted names to lower case; a declared field keeps its own spelling.
    f.name = m_declaredNames.value(name.toLower(), name);
    const auto it = m_declared.constFind(name.toLower());
    f.type = it != m_declared.constEnd() ? it->first : guessed;
    f.size = it != m_declared.constEnd() ? it->second : 0;
    return f;
}

// Fields first (a source may need the first row to guess a computed column's type), then
// every row. Nothing of the dataset changes until the whole result has been read.
template<typename Zdroj>
void Dataset::nacti(Zdroj &z)
{
    const int n = z.pocetSloupcu();
    bool radek = z.dalsi();
    std::vector<FieldDef> fields;
    fields.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        fields.push_back(makeField(z.jmeno(i), z.typ(i)));
    RowStore rows;
    rows.setWidth(n);
    for (; radek; radek = z.dalsi()) {
        rows.beginRow(m_nextSerial++);
        for (int i = 0; i < n; ++i)
            ulozBunku(rows, fields[size_t(i)].type, z, i);
    }
    m_fields = std::move(fields);
    m_rows = std::move(rows);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    uvolniPrikazy();
    const bool live = startViewChange();
    if (live)
        emit beginReset();
    m_rows.clear();
    m_buffer.clear();
    m_nejisty.reset();
    m_cur = -1;
    m_eof = m_bof = true;
    m_modified = false;
    m_state = DatasetState::Inactive;
    if (live)
        emit endReset();
    notifyState();
    notifyData();
}

// ==== Fields =======================================================================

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
    if (startViewChange() && !m_rows.empty()) {
        emit beginReset();
        emit endReset();
    }
}

// ==== Cursor =======================================================================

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

// ==== Values and editing ===========================================================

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

// A value written by the program in the form the field's type keeps: a date or a date-time
// (invalid ones become null), a whole number within its range (outside it a refusal).
QVariant Dataset::hodnotaPole(const QVariant &v, int field) const
{
    if (v.isNull())
        return {};
    switch (m_fields[size_t(field)].type) {
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QVariant(QDateTime(dt.date(), dt.time(), Qt::UTC)) : QVariant();
    }
    case FieldType::Date:
        return v.toDate().isValid() ? QVariant(v.toDate()) : QVariant();
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            fail(QStringLiteral("Hodnota '%1' není platné celé číslo pro pole %2.")
                     .arg(v.toString(), m_fields[size_t(field)].name));
        return int(n);
    }
    case FieldType::LargeInt:
        return v.toLongLong();
    default:
        return v;
    }
}

void Dataset::setValue(int field, const QVariant &v)
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        fail(QStringLiteral("Datová sada není v režimu úprav ani vkládání."));
    if (field < 0 || field >= int(m_fields.size()))
        fail(QStringLiteral("Neplatné číslo pole %1.").arg(field));
    m_buffer[field] = hodnotaPole(v, field);
    m_modified = true;
    if (startViewChange())
        emit rowChanged(viewCurrentRow());
    notifyData();
}

void Dataset::append()
{
    requireOpen();
    if (!checkBrowseMode())
        throw Abort();
    const int row = int(m_rows.size());
    const bool live = startViewChange();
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

// ==== Writing back ==================================================================

PrikazZapisu &Dataset::prikaz(const QString &sql)
{
    std::unique_ptr<PrikazZapisu> &p = m_prikazy[sql];
    if (p && !p->platny())
        p.reset();
    if (!p) {
        try {
            if (sqlite3 *h = primyPristup())
                p = std::make_unique<SqlitePrikaz>(h, sql);
            else if (PGconn *spojeni = primyServer())
                p = std::make_unique<PgPrikaz>(spojeni, sql);
            else
                p = std::make_unique<QueryPrikaz>(m_db, sql);
        } catch (...) {
            m_prikazy.erase(sql);
            throw;
        }
    }
    return *p;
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
        vals << proDatabazi(m_buffer[int(i)]);
    }
    QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_updateTable)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_updateTable, cols.join(u','), marks.join(u','));
    // Not every driver knows the last inserted key (a server's table has no row ids): the
    // statement returns it.
    if (!primyPristup())
        sql += QStringLiteral(" RETURNING ") + m_keyField;
    return hodnotaPole(prikaz(sql).spust(vals).posledniId, m_keyIndex);
}

// The statement depends only on which fields changed. Up to 64 fields that set is a bit mask,
// which finds the kept statement without building or hashing its text (renumbering saves every
// record); a wider table finds it by its text.
//
// The WHERE names the key and every value as it was read, so a record that another program
// or another copy changed meanwhile matches no row and nothing is overwritten. Dates are
// compared as dates: "2024-03-10" and "2024-03-10 00:00:00" are one day.
void Dataset::writeUpdate()
{
    const bool maska = m_fields.size() <= 64;
    quint64 zmenena = 0;
    QStringList sets;
    QVariantList vals;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (int(i) == m_keyIndex || m_buffer[int(i)] == m_puvodni[int(i)])
            continue;
        if (maska)
            zmenena |= quint64(1) << i;
        else
            sets << m_fields[i].name + QStringLiteral("=?");
        vals << proDatabazi(m_buffer[int(i)]);
    }
    if (vals.isEmpty())
        return;
    const QString &podminka = podminkaZaznamu();
    for (int i = 0; i < m_puvodni.size(); ++i)
        vals << proDatabazi(m_puvodni[i]);

    PrikazZapisu *p = nullptr;
    if (maska) {
        PrikazZapisu *&kept = m_zmeny[zmenena];
        if (!kept) {
            for (size_t i = 0; i < m_fields.size(); ++i)
                if (zmenena & (quint64(1) << i))
                    sets << m_fields[i].name + QStringLiteral("=?");
            kept = &prikaz(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_updateTable, sets.join(u','), podminka));
        }
        p = kept;
    } else {
        p = &prikaz(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_updateTable, sets.join(u','), podminka));
    }
    if (p->spust(vals).zmeneno != 1)
        zmenenoJinde();
}

const QString &Dataset::podminkaZaznamu()
{
    if (m_podminka.isEmpty()) {
        const bool sqlite = sqliteSpojeni(m_db) != nullptr;
        QStringList podminky;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const QString &jmeno = m_fields[i].name;
            if (int(i) == m_keyIndex)
                podminky << jmeno + QStringLiteral("=?");
            else if (sqlite && isDateType(m_fields[i].type))
                podminky << QStringLiteral("datetime(%1) IS datetime(?)").arg(jmeno);
            else if (sqlite)
                podminky << jmeno + QStringLiteral(" IS ?");
            else
                podminky << jmeno + QStringLiteral(" IS NOT DISTINCT FROM ?");
        }
        m_podminka = podminky.join(QStringLiteral(" AND "));
    }
    return m_podminka;
}

QString Dataset::textZaznamu(const QVector<QVariant> &hodnoty) const
{
    QString text;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (int(i) == m_keyIndex)
            continue;
        const QVariant &v = hodnoty[int(i)];
        QString hodnota;
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            hodnota = v.toDate().toString(QStringLiteral("d.M.yyyy"));
        else
            hodnota = v.toString();
        text += QStringLiteral("\r\n%1: %2").arg(m_fields[i].name, hodnota);
    }
    return text;
}

QVector<QVariant> Dataset::nactiZaznam(const QVariant &klic)
{
    QStringList sloupce;
    for (const FieldDef &f : m_fields)
        sloupce << f.name;
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(sloupce.join(u','), m_updateTable, m_keyField);
    RowStore radek;
    radek.setWidth(int(m_fields.size()));
    auto precti = [&](auto &z) {
        if (!z.dalsi())
            return false;
        radek.beginRow(1);
        for (int i = 0; i < int(m_fields.size()); ++i)
            ulozBunku(radek, m_fields[size_t(i)].type, z, i);
        return true;
    };
    bool nalezen = false;
    if (sqlite3 *h = primyPristup()) {
        SqliteZdroj z(h, sql, {klic});
        nalezen = precti(z);
    } else if (PGconn *spojeni = primyServer()) {
        PgZdroj z(spojeni, m_db, sql, {klic});
        nalezen = precti(z);
    } else {
        QueryZdroj z(m_db, sql, {klic});
        nalezen = precti(z);
    }
    return nalezen ? radek.copy(0) : QVector<QVariant>();
}

void Dataset::zmenenoJinde()
{
    const QVector<QVariant> ted = nactiZaznam(m_puvodni[m_keyIndex]);
    if (ted.isEmpty())
        throw ZaznamZmenenJinde(QStringLiteral(
            "Záznam byl mezitím z databáze odstraněn (jiným programem nebo jinou kopií programu). "
            "Změna nebyla uložena."));
    // The user's own changes stay; every field the user left as it was follows the file.
    for (int i = 0; i < m_buffer.size(); ++i)
        if (m_buffer[i] == m_puvodni[i])
            m_buffer[i] = ted[i];
    m_puvodni = ted;
    m_rows.assign(m_cur, ted);
    QString text = QStringLiteral("Záznam byl mezitím změněn jinde (jiným programem nebo jinou kopií programu). "
                                  "Vaše změna nebyla uložena, nic nebylo přepsáno.\r\n\r\nV databázi je nyní:") +
                   textZaznamu(ted);
    text += QStringLiteral("\r\n\r\nVaše úpravy zůstaly rozpracované: uložíte-li je znovu, přepíšou tyto hodnoty; "
                           "zrušíte-li je, platí hodnoty z databáze.");
    if (startViewChange())
        emit rowChanged(m_cur);
    notifyData();
    throw ZaznamZmenenJinde(text);
}

void Dataset::uvolniPrikazy()
{
    m_podminka.clear();
    m_zmeny.clear();
    m_prikazy.clear();
}

namespace {

// The writing transaction of one save: begun at once as a writer (so that what is read inside
// it, such as the next free number, stays true until the record is written), committed when
// the save is done, rolled back on any other way out. Within a transaction that is already
// open (renumbering runs in one), it does nothing: the outer one decides.
//
// On a server the transaction learns its own number as it begins (in the same round trip), so
// that a COMMIT whose answer was lost with the connection can be looked up afterwards.
class ZapisovaTransakce
{
public:
    explicit ZapisovaTransakce(const QSqlDatabase &db)
    {
        m_h = sqliteSpojeni(db);
        if (!m_h) {
            // A server: when no transaction is open on the connection.
            PGconn *spojeni = serverSpojeni(db);
            if (!spojeni || PQtransactionStatus(spojeni) != PQTRANS_IDLE)
                return;
            PGresult *r = PQexec(spojeni, "BEGIN; SELECT txid_current()");
            if (!r || PQresultStatus(r) != PGRES_TUPLES_OK) {
                const DatabaseError chyba = odmitnuti(spojeni, r);
                PQclear(r);
                if (PQtransactionStatus(spojeni) != PQTRANS_IDLE)
                    PQclear(PQexec(spojeni, "ROLLBACK"));
                throw chyba;
            }
            m_cislo = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
            PQclear(r);
            m_pg = spojeni;
            m_ovladac = db.driver();
            m_vlastni = true;
            return;
        }
        if (sqlite3_get_autocommit(m_h) == 0)
            return;
        if (sqlite3_exec(m_h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw chybaDatabaze(m_h);
        m_vlastni = true;
    }
    ~ZapisovaTransakce()
    {
        if (!m_vlastni)
            return;
        if (m_h)
            sqlite3_exec(m_h, "ROLLBACK", nullptr, nullptr, nullptr);
        else if (PQstatus(m_pg) == CONNECTION_OK)
            PQclear(PQexec(m_pg, "ROLLBACK"));
    }
    ZapisovaTransakce(const ZapisovaTransakce &) = delete;
    ZapisovaTransakce &operator=(const ZapisovaTransakce &) = delete;

    // The server's number of this transaction; 0 on the file or inside another transaction.
    qint64 cislo() const { return m_cislo; }

    // False when the connection broke while the COMMIT was on its way, so that nobody here
    // knows whether the server committed; throws when the commit was refused.
    bool potvrd()
    {
        if (!m_vlastni)
            return true;
        if (m_pg) {
            m_vlastni = false;   // committed, refused or cut off: nothing is left to roll back
            using P = Dataset::PreruseniPotvrzeni;
            const P preruseni = std::exchange(Dataset::testPreruseniPotvrzeni, P::Ne);
            if (preruseni == P::PredOdeslanim)
                odpojSocket();
            if (PQsendQuery(m_pg, "COMMIT") && preruseni == P::PoOdeslani) {
                PQflush(m_pg);
                odpojSocket();
            }
            if (preruseni != P::Ne)
                if (const auto poPreruseni = std::exchange(Dataset::testPoPreruseniPotvrzeni, nullptr))
                    poPreruseni();
            std::optional<DatabaseError> chyba;
            while (PGresult *r = PQgetResult(m_pg)) {
                if (PQresultStatus(r) != PGRES_COMMAND_OK && !chyba)
                    chyba = odmitnuti(m_pg, r);
                PQclear(r);
            }
            if (PQstatus(m_pg) != CONNECTION_OK)
                return false;
            // Other desks' notifications read along with the answer wait in the client
            // library; the driver hands them on when asked, as after a statement of its own.
            if (m_ovladac && !m_ovladac->subscribedToNotifications().isEmpty())
                QMetaObject::invokeMethod(m_ovladac, "_q_handleNotification", Qt::QueuedConnection);
            if (chyba)
                throw *chyba;
            return true;
        }
        if (sqlite3_exec(m_h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw chybaDatabaze(m_h);   // the destructor rolls back
        m_vlastni = false;
        return true;
    }

private:
    static DatabaseError odmitnuti(PGconn *spojeni, const PGresult *r)
    {
        const char *sqlState = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        return chybaDatabaze(-1, QString::fromLatin1(sqlState ? sqlState : ""),
                             QString::fromUtf8(PQerrorMessage(spojeni)).trimmed());
    }

    // The test's fault point: the connection ends under the client library's feet. The
    // library's socket is swapped for one whose other end is closed, so that not even an answer
    // the server was quick enough to send reaches it; the server reads what was sent, then the end.
    void odpojSocket()
    {
#ifdef Q_OS_WIN
        ::shutdown(SOCKET(PQsocket(m_pg)), SD_BOTH);
#else
        int par[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, par) == 0) {
            ::close(par[1]);
            ::dup2(par[0], PQsocket(m_pg));
            ::close(par[0]);
        } else {
            ::shutdown(PQsocket(m_pg), SHUT_RDWR);
        }
#endif
    }

    sqlite3 *m_h = nullptr;
    PGconn *m_pg = nullptr;
    QPointer<QSqlDriver> m_ovladac;
    qint64 m_cislo = 0;
    bool m_vlastni = false;
};

const char *const TextPreruseniPriUkladani =
    "Spojení s databázovým serverem se přerušilo právě ve chvíli, kdy se záznam ukládal.";

} // namespace

bool Dataset::post()
{
    requireOpen();
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return true;
    // A save left in doubt is looked up before anything else: stored, it is not written twice
    // (and asks nothing again).
    if (m_nejisty && dokonciNejistyZapis())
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
    zajistiSpojeni();

    const bool novy = m_state == DatasetState::Insert;
    {
        ZapisovaTransakce transakce(m_db);
        if (onWrite) {
            try {
                onWrite(*this);
            } catch (const Abort &) {
                return false;
            }
        }
        QVariant key;
        if (novy)
            key = writeInsert();   // throws before anything changes here
        else
            writeUpdate();
        if (!transakce.potvrd()) {
            NejistyZapis n{transakce.cislo(), m_buffer};
            if (novy)
                n.zaznam[m_keyIndex] = key;
            m_nejisty = std::move(n);
            if (dokonciNejistyZapis())
                return true;
            throw DatabaseError(QString::fromUtf8(TextPreruseniPriUkladani) +
                                QStringLiteral(" Server po obnovení spojení potvrdil, že záznam uložen nebyl.\r\n"
                                               "Záznam zůstal rozpracovaný; uložíte-li ho znovu, uloží se jednou."));
        }
        if (novy) {
            m_buffer[m_keyIndex] = key;
            m_rows.push(m_nextSerial++, m_buffer);
            m_cur = int(m_rows.size()) - 1;
        } else {
            m_rows.assign(m_cur, m_buffer);   // the old bytes stay unused until the next opening
        }
    }
    dokonciZapis();
    return true;
}

void Dataset::dokonciZapis()
{
    m_buffer.clear();
    m_modified = false;
    m_state = DatasetState::Browse;
    m_bof = m_eof = false;
    if (startViewChange())
        emit rowChanged(m_cur);
    notifyState();
    notifyData();
    notifyCurrent();
    if (afterPost)
        afterPost(*this);
}

bool Dataset::dokonciNejistyZapis()
{
    const QString nevi = QString::fromUtf8(TextPreruseniPriUkladani) +
                         QStringLiteral(" Zda byl uložen, zatím nelze zjistit: server není dostupný.\r\n"
                                        "Až bude server opět dostupný, uložte záznam znovu. Program nejprve zjistí, "
                                        "zda už uložen není, a podruhé ho nezapíše.");
    try {
        zajistiSpojeni();
    } catch (const KasiboError &e) {
        throw DatabaseError(nevi + QLatin1Char('\n') + e.message());
    }
    PGconn *spojeni = serverSpojeni(m_db);
    if (!spojeni || PQstatus(spojeni) != CONNECTION_OK)
        throw DatabaseError(nevi);

    // The server knows the fate of every transaction: committed, rolled back, or still being
    // finished by the session that lost its client (it ends it soon after).
    const QByteArray cislo = QByteArray::number(m_nejisty->transakce);
    const char *hodnoty[] = {cislo.constData()};
    QElapsedTimer cekani;
    cekani.start();
    QByteArray stav;
    for (;;) {
        PGresult *r = PQexecParams(spojeni, "SELECT txid_status($1::bigint)", 1, nullptr, hodnoty, nullptr, nullptr, 0);
        const bool ok = r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
        stav = ok && !PQgetisnull(r, 0, 0) ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
        PQclear(r);
        if (!ok)
            throw DatabaseError(nevi + QLatin1Char('\n') + QString::fromUtf8(PQerrorMessage(spojeni)).trimmed());
        if (stav != "in progress" || cekani.hasExpired(10000))
            break;
        QThread::msleep(20);
    }
    if (stav == "aborted") {
        m_nejisty.reset();
        return false;
    }
    if (stav != "committed")
        throw DatabaseError(nevi);

    const NejistyZapis n = *std::exchange(m_nejisty, std::nullopt);
    m_buffer = n.zaznam;
    if (m_state == DatasetState::Insert) {
        m_rows.push(m_nextSerial++, m_buffer);
        m_cur = int(m_rows.size()) - 1;
    } else {
        m_rows.assign(m_cur, m_buffer);
    }
    dokonciZapis();
    if (oznameni)
        oznameni(QString::fromUtf8(TextPreruseniPriUkladani) +
                 QStringLiteral(" Server po obnovení spojení potvrdil, že záznam uložen byl."));
    return true;
}

void Dataset::cancel()
{
    m_nejisty.reset();
    if (m_state == DatasetState::Insert) {
        const int row = int(m_rows.size());
        const bool live = startViewChange();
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
        if (startViewChange())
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
    zajistiSpojeni();
    if (m_cur < 0)
        fail(QStringLiteral("Datová sada neobsahuje žádný záznam."));
    if (m_updateTable.isEmpty() || m_keyIndex < 0)
        fail(QStringLiteral("Záznam nelze odstranit z databáze."));
    // Like a change, a deletion finds the record only as it was read: one that another program
    // or copy changed meanwhile stays, and the user sees it as it is now.
    const QVector<QVariant> precteno = m_rows.copy(m_cur);
    QVariantList vals;
    for (const QVariant &v : precteno)
        vals << proDatabazi(v);
    if (prikaz(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_updateTable, podminkaZaznamu())).spust(vals).zmeneno != 1) {
        const QVector<QVariant> ted = nactiZaznam(precteno[m_keyIndex]);
        if (!ted.isEmpty()) {
            m_rows.assign(m_cur, ted);
            if (startViewChange())
                emit rowChanged(m_cur);
            notifyData();
            throw ZaznamZmenenJinde(QStringLiteral("Záznam byl mezitím změněn jinde (jiným programem nebo jinou kopií "
                                                   "programu), proto nebyl odstraněn.\r\n\r\nV databázi je nyní:") +
                                    textZaznamu(ted));
        }
        // Already gone from the file: it goes from the view as the user asked.
    }

    const int row = m_cur;
    const bool live = startViewChange();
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

// ==== Bookmarks ====================================================================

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

// ==== Notifications ================================================================

// Not a query: while display updates are off, the first structural change sends the view its
// one beginReset (endReset follows in enableControls) and the caller sends nothing itself.
bool Dataset::startViewChange()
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
