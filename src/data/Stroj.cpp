/*
 * Picks the engine for a connection, gives the answers of an engine that has no other desks, and
 * holds the path that reads and writes through Qt's own query. nacti() and prikaz() choose between
 * an engine's direct path and that generic one. On the generic path QueryZdroj feeds rows to
 * nactiRadky(), while QueryPrikaz keeps one prepared statement for repeated writes. Failures
 * reported by Qt are turned into exceptions by chybaDatabaze(). DocasnySoubor, apart from these,
 * ties a named Qt connection to the life of an object.
 */
#include "data/Stroj.h"

#include "data/ChybyDatabaze.h"
#include "data/Hromadne.h"
#include "data/RadkyStroje.h"
#include "data/StrojServeru.h"
#include "data/StrojSouboru.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kasibo {

// The engine is created at the first call and shared from then on; callers hold a reference and
// never own it.
const Stroj &Stroj::souboru()
{
    static const StrojSouboru s;
    return s;
}

const Stroj &Stroj::serveru()
{
    static const StrojServeru s;
    return s;
}

const Stroj &Stroj::pro(const QSqlDatabase &db)
{
    // Any driver other than the server's counts as the file engine, including the empty name of a
    // connection without a driver.
    return db.driverName() == QLatin1String(StrojServeru::Ovladac) ? serveru() : souboru();
}

void Stroj::nacti(const QSqlDatabase &db, const QString &sql, const QVariantList &parametry, Cteni &cteni,
                  bool primo) const
{
    if (primo)
        nactiPrimo(db, sql, parametry, cteni);
    else
        nactiPresQt(db, sql, parametry, cteni);
}

std::unique_ptr<PrikazZapisu> Stroj::prikaz(const QSqlDatabase &db, const QString &sql, bool primo) const
{
    // Either way the caller owns the statement and cannot tell the two paths apart by type.
    return primo ? prikazPrimo(db, sql) : prikazPresQt(db, sql);
}

// An engine without other desks: nothing breaks under it, nothing is left in doubt, nobody
// announces changes, and what its schema holds is not told.
std::optional<bool> Stroj::osudTransakce(const QSqlDatabase &, qint64) const
{
    return std::nullopt;
}

bool Stroj::spojeniPreruseno(const QSqlDatabase &) const
{
    return false;
}

// False means a connection is not reported as free to be reopened; an engine that can reconnect
// has to override this together with spojeniPreruseno().
bool Stroj::mimoTransakci(const QSqlDatabase &) const
{
    return false;
}

void Stroj::obnovSpojeni(const QSqlDatabase &) const {}

bool Stroj::zacniObnovu(const QSqlDatabase &) const
{
    return false;
}

// Reports failure rather than Probiha, so a caller that steps until the end does not wait for a
// recovery that zacniObnovu() never started.
KrokObnovy Stroj::krokObnovy(const QSqlDatabase &) const
{
    return KrokObnovy::Selhalo;
}

// The callback is dropped without being run or kept; false tells the caller that no notifications
// will come.
bool Stroj::poslouchejZmeny(const QSqlDatabase &, QObject *, std::function<void()>) const
{
    return false;
}

QList<ObjektSchematu> Stroj::objektySchematu(const QSqlDatabase &) const
{
    return {};
}

QList<SloupecTabulky> Stroj::sloupce(const QSqlDatabase &, const QString &) const
{
    return {};
}

qint32 Stroj::idAplikace(const QSqlDatabase &) const
{
    return 0;
}

QStringList Stroj::vadyCelistvosti(const QSqlDatabase &, int) const
{
    return {};
}

Stroj::DocasnySoubor::DocasnySoubor(const QString &soubor, bool pouzeCteni)
{
    // Qt finds connections by name, so each object needs its own: the first gets
    // "kasibo-docasny-0", the next "kasibo-docasny-1". The counter is atomic so that objects made
    // in different threads still differ.
    static QAtomicInt citac;
    m_jmeno = QStringLiteral("kasibo-docasny-%1").arg(citac.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QLatin1String(StrojSouboru::Ovladac), m_jmeno);
    m_db.setDatabaseName(soubor);
    m_db.setConnectOptions(pouzeCteni ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        // A constructor that throws gets no destructor call, so the connection is removed here.
        // The error is copied first, while m_db still refers to the connection that failed.
        const ChybaDatabaze chyba = chybaDatabaze(m_db.lastError());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_jmeno);
        throw chyba;
    }
}

Stroj::DocasnySoubor::~DocasnySoubor()
{
    m_db.close();
    // Drops this object's reference before the name is removed, since Qt warns about a connection
    // still in use. Queries and copies made from db() must be gone by then too.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_jmeno);
}

// ==== The generic path: Qt's query ==================================================

namespace {

// Through Qt's query: any engine Qt has a driver for.
class QueryZdroj
{
public:
    QueryZdroj(const QSqlDatabase &db, const QString &sql, const QVariantList &parametry) : m_q(db)
    {
        // Has to be set before the statement runs; rows are then read once from first to last, and
        // the driver need not cache them.
        m_q.setForwardOnly(true);
        if (!m_q.prepare(sql))
            throw chybaDatabaze(m_q.lastError());
        // Values are bound by position, so their order must match the "?" marks in the statement.
        for (const QVariant &p : parametry)
            m_q.addBindValue(proDatabazi(p));
        if (!m_q.exec())
            throw chybaDatabaze(m_q.lastError());
        // Taken once after execution, so column names and types are known before the first row and
        // also for an empty result.
        m_record = m_q.record();
    }

    int pocetSloupcu() const { return m_record.count(); }
    QString jmeno(int i) const { return m_record.fieldName(i); }
    // Gives the type of the whole column from the result's description, whereas druh() looks at
    // the value in the current row; in an SQLite file the two may differ.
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
        // next() returns false both at the end and on an error; without this check a read that
        // broke off would pass for a complete, shorter result.
        if (m_q.lastError().isValid())
            throw chybaDatabaze(m_q.lastError());
        return false;
    }

    int druh(int i) const
    {
        if (m_q.isNull(i))
            return DruhBunky::Prazdna;
        // The driver's value is classified as a value going to the database is; a date or
        // anything else is read as its text.
        switch (druhHodnoty(m_q.value(i))) {
        case DruhHodnoty::Cele:
            return DruhBunky::Cele;
        case DruhHodnoty::Desetinne:
            return DruhBunky::Desetinne;
        case DruhHodnoty::Bajty:
            return DruhBunky::Bajty;
        default:
            return DruhBunky::Text;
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
        // A driver's own time value is taken as it is; anything else is parsed from its text.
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

// Prepared once in the constructor and run by each spust(), so a failing statement text shows up
// before any row is written.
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
        // Position i fills the i-th placeholder, replacing the value left from the previous run.
        for (int i = 0; i < hodnoty.size(); ++i)
            m_q.bindValue(i, hodnoty[i]);
        if (!m_q.exec()) {
            // The error is read before finish() ends the run, and finish() leaves the statement
            // ready for another spust() after the failure.
            const ChybaDatabaze chyba = chybaDatabaze(m_q.lastError());
            m_q.finish();
            throw ChybaDatabaze(chyba);
        }
        Zapsano z;
        z.zmeneno = m_q.numRowsAffected();
        // An INSERT ... RETURNING hands the new key back as its one row.
        if (m_q.isSelect() && m_q.next())
            z.posledniId = m_q.value(0);
        else
            z.posledniId = m_q.lastInsertId();
        // Ends the active result so that the statement holds nothing open between runs; the row
        // count and the key have already been copied into z.
        m_q.finish();
        return z;
    }

private:
    QSqlQuery m_q;
};

}   // namespace

void nactiPresQt(const QSqlDatabase &db, const QString &sql, const QVariantList &parametry, Cteni &cteni)
{
    // The query lives only for this call, so its result is released on return and also when
    // reading throws.
    QueryZdroj z(db, sql, parametry);
    nactiRadky(z, cteni);
}

std::unique_ptr<PrikazZapisu> prikazPresQt(const QSqlDatabase &db, const QString &sql)
{
    return std::make_unique<QueryPrikaz>(db, sql);
}

} // namespace kasibo
