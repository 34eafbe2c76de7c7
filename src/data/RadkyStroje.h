#pragma once
// What the engines share of reading and writing rows (src/data only): dates as stored, values
// going to the database, a result's cells into a row store, and the writing statements and
// transactions an engine hands to a dataset. An engine's source of rows is a class with the
// members nactiRadky uses; the template is instantiated in each engine's .cpp, so that no
// QVariant is built per cell.

#include "data/Dataset.h"
#include "data/RowStore.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QSqlDatabase;

namespace kasibo {

// What a cell holds, as a source reports it (SQLite numbers the same kinds alike).
namespace DruhBunky {
inline constexpr int Cele = 1;
inline constexpr int Desetinne = 2;
inline constexpr int Text = 3;
inline constexpr int Bajty = 4;
inline constexpr int Prazdna = 5;
}   // namespace DruhBunky

// ==== Dates as stored ===============================================================
// Dates live in the database as ISO text. The same parser reads the bytes SQLite hands over
// and the text of a Qt query, so both read paths accept exactly the same values.

inline unsigned kodZnaku(unsigned char c)
{
    return c;
}
inline unsigned kodZnaku(char c)
{
    return static_cast<unsigned char>(c);
}
inline unsigned kodZnaku(QChar c)
{
    return c.unicode();
}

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

// The day of four-digit year, month and day (the same days as QDate(y, m, d), year 0 none),
// built from its day number: QDate's constructor goes through the calendar's general
// conversion, and opening a ledger makes a date per record.
inline QDate denZCisel(int rok, int mesic, int den)
{
    static constexpr unsigned char dnu[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (rok < 1 || rok > 9999 || mesic < 1 || mesic > 12 || den < 1)
        return {};
    const bool prestupny = (rok % 4 == 0 && rok % 100 != 0) || rok % 400 == 0;
    if (den > dnu[mesic - 1] + (mesic == 2 && prestupny ? 1 : 0))
        return {};
    // Days since 1970-01-01 in the proleptic Gregorian calendar, the year counted from March.
    const int r = rok - (mesic <= 2 ? 1 : 0);
    const int era = r / 400;
    const int rokEry = r - era * 400;
    const int denRoku = (153 * (mesic > 2 ? mesic - 3 : mesic + 9) + 2) / 5 + den - 1;
    const int denEry = rokEry * 365 + rokEry / 4 - rokEry / 100 + denRoku;
    return QDate::fromJulianDay(qint64(era) * 146097 + denEry - 719468 + 2440588);
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (a "T" also separates); false otherwise.
template<typename Ch>
bool parseIso(const Ch *p, qsizetype n, QDate *d, QTime *t)
{
    if (n < 10 || kodZnaku(p[4]) != '-' || kodZnaku(p[7]) != '-')
        return false;
    bool ok = true;
    const int rok = cislice(p, 4, &ok);
    const int mesic = cislice(p + 5, 2, &ok);
    const int den = cislice(p + 8, 2, &ok);
    if (!ok)
        return false;
    *d = denZCisel(rok, mesic, den);
    if (!d->isValid())
        return false;
    *t = QTime(0, 0);
    if (n >= 19 && (kodZnaku(p[10]) == ' ' || kodZnaku(p[10]) == 'T'))
        return parseIsoTime(p + 11, n - 11, t);
    return true;
}

inline QByteArray isoText(const QDateTime &dt)
{
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(Qt::ISODate).toUtf8();
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
}

// ==== Values going to the database ==================================================

// The form a value takes on its way to either engine; each engine writes each form its own way.
enum class DruhHodnoty { Prazdna, Cele, Desetinne, Datum, Bajty, Text, Jina };

inline DruhHodnoty druhHodnoty(const QVariant &v)
{
    if (v.isNull())
        return DruhHodnoty::Prazdna;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return DruhHodnoty::Cele;
    case QMetaType::Double:
    case QMetaType::Float:
        return DruhHodnoty::Desetinne;
    case QMetaType::QDate:
        return DruhHodnoty::Datum;
    case QMetaType::QByteArray:
        return DruhHodnoty::Bajty;
    case QMetaType::QString:
        return DruhHodnoty::Text;
    default:
        return DruhHodnoty::Jina;
    }
}

// What is bound for a value, whichever engine: dates and times as the ISO text they are
// stored as, a null as NULL, anything else as it is.
inline QVariant proDatabazi(const QVariant &v)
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

// ==== Reading ======================================================================

// One reading: what the dataset asks for, and what the engine fills in.
struct Cteni
{
    // The field of a column by its position, its name as the engine gives it and the type the
    // engine reads it as (a declared field keeps its own).
    std::function<FieldDef(int, const QString &, FieldType)> pole;
    bool jedenRadek = false;   // only the first row is wanted
    quint64 poradi = 1;        // the serial of the next row stored; counted on
    // The size of the result as it is expected (the same statement's last reading): reserved
    // before the first row.
    qsizetype odhadBajtu = 0;
    size_t odhadRadku = 0;
    std::vector<FieldDef> fields;
    RowStore rows;
};

// ==== The type conversion ===========================================================
// The two places where a field's type decides the form of its value: a cell read from the
// database (ulozBunku) and a value written by the program (Dataset::setValue).

// One cell of the current row of a source into the store, in the form its field type keeps.
// A date that is not ISO text stays the text it is.
// The kind of the cell (z.druh, Prazdna for an empty one) is asked once: in the file's
// engine every question about a cell is a call into the library.
// A day read for a Date or DateTime field, in the form the field keeps.
inline void ulozDen(RowStore &rows, FieldType typ, const QDate &den, const QTime &cas)
{
    if (typ == FieldType::Date)
        rows.putDate(den);
    else
        rows.putDateTime(den, cas);
}

// A field whose every value other than empty is kept from the cell's text (or stays that text).
inline bool poleZTextu(FieldType typ)
{
    switch (typ) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Time:
        return true;
    default:
        return false;
    }
}

// The last date text a reading took apart, and what it gave. A ledger read in its order has many
// records of one day one after another: their dates are compared, not parsed again.
class PosledniDen
{
public:
    bool rozeber(const char *p, qsizetype n, QDate *den, QTime *cas)
    {
        if (n == m_delka && std::memcmp(p, m_text, size_t(n)) == 0) {
            *den = m_den;
            *cas = m_cas;
            return m_platny;
        }
        m_platny = parseIso(p, n, den, cas);
        m_delka = -1;
        if (n <= qsizetype(sizeof m_text)) {
            std::memcpy(m_text, p, size_t(n));
            m_delka = n;
            m_den = *den;
            m_cas = *cas;
        }
        return m_platny;
    }

private:
    char m_text[32];
    qsizetype m_delka = -1;
    bool m_platny = false;
    QDate m_den;
    QTime m_cas;
};

// A cell of such a field from a source whose text of a cell tells an empty one by itself (no
// text at all, SQLite's): one call into the library instead of two.
template<typename Zdroj>
void ulozTextovouBunku(RowStore &rows, FieldType typ, const Zdroj &z, int i, PosledniDen &posledni)
{
    const std::optional<QByteArrayView> t = z.textNeboNic(i);
    if (!t) {
        rows.putNull();
        return;
    }
    QDate den;
    QTime cas;
    switch (typ) {
    case FieldType::Date:
    case FieldType::DateTime:
        if (posledni.rozeber(t->data(), t->size(), &den, &cas))
            return ulozDen(rows, typ, den, cas);
        break;
    case FieldType::Time:
        if (parseIsoTime(t->data(), t->size(), &cas)) {
            rows.putTime(cas);
            return;
        }
        break;
    default:
        break;
    }
    rows.putText(t->data(), int(t->size()));
}

template<typename Zdroj>
void ulozBunku(RowStore &rows, FieldType typ, const Zdroj &z, int i, PosledniDen &posledni)
{
    if constexpr (requires { z.textNeboNic(i); }) {
        if (poleZTextu(typ))
            return ulozTextovouBunku(rows, typ, z, i, posledni);
    }
    const int druh = z.druh(i);
    if (druh == DruhBunky::Prazdna) {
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
        switch (druh) {
        case DruhBunky::Cele: {
            const qint64 n = z.toInt64(i);
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                rows.putInt(int(n));
            else
                rows.putInt64(n);
            return;
        }
        case DruhBunky::Desetinne:
            rows.putDouble(z.toDouble(i));
            return;
        default:
            break;
        }
        break;
    case FieldType::LargeInt:
        switch (druh) {
        case DruhBunky::Cele:
            rows.putInt64(z.toInt64(i));
            return;
        case DruhBunky::Desetinne:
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
        if (z.datum(i, &den, &cas))
            return ulozDen(rows, typ, den, cas);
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

// Fields first (a source may need the first row to guess a computed column's type), then
// every row. Nothing of the reading's result is handed over until the whole result was read.
template<typename Zdroj>
void nactiRadky(Zdroj &z, Cteni &c)
{
    const int n = z.pocetSloupcu();
    bool radek = z.dalsi();
    std::vector<FieldDef> fields;
    fields.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        fields.push_back(c.pole(i, z.jmeno(i), z.typ(i)));
    RowStore rows;
    rows.setWidth(n);
    if (radek && !c.jedenRadek)
        rows.reserve(c.odhadBajtu, c.odhadRadku);
    PosledniDen posledni;
    for (; radek; radek = !c.jedenRadek && z.dalsi()) {
        rows.beginRow(c.poradi++);
        for (int i = 0; i < n; ++i)
            ulozBunku(rows, fields[size_t(i)].type, z, i, posledni);
    }
    c.fields = std::move(fields);
    c.rows = std::move(rows);
}

// ==== Writing =======================================================================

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
    // Binds the values (passed through proDatabazi) and runs; throws ChybaDatabaze.
    virtual Zapsano spust(const QVariantList &hodnoty) = 0;
    // False once the statement no longer exists where it runs (a server session that was
    // opened again); it is then prepared anew.
    virtual bool platny() const { return true; }
};

// The writing transaction of one save: begun at once as a writer (so that what is read inside
// it, such as the next free number, stays true until the record is written), committed when
// the save is done, rolled back on any other way out (the destructor). Within a transaction
// that is already open (renumbering runs in one), it does nothing: the outer one decides.
class TransakceZapisu
{
public:
    virtual ~TransakceZapisu() = default;
    // The engine's number of this transaction, by which its fate can be looked up after the
    // connection broke (Stroj::osudTransakce); 0 where there is none.
    virtual qint64 cislo() const { return 0; }
    // False when the connection broke while the COMMIT was on its way, so that nobody here
    // knows whether it was committed; throws ChybaDatabaze when the commit was refused.
    virtual bool potvrd() = 0;
};

// The same through Qt's query, for any engine Qt has a driver for.
void nactiPresQt(const QSqlDatabase &db, const QString &sql, const QVariantList &parametry, Cteni &cteni);
std::unique_ptr<PrikazZapisu> prikazPresQt(const QSqlDatabase &db, const QString &sql);

}   // namespace kasibo
