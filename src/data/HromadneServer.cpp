#include "data/Hromadne.h"
#include "data/StrojServeru.h"

#include "data/ChybyDatabaze.h"
#include "data/RadkyStroje.h"
#include "data/Spojeni.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>

namespace kasibo {

namespace {

constexpr qint64 KrokPrubehu = 2048;
constexpr qsizetype BlokCopy = 1 << 16;

PGconn *spojeniServeru(const QSqlDatabase &db)
{
    PGconn *c = serverSpojeni(db);
    if (!c || PQstatus(c) != CONNECTION_OK)
        throw chybaDatabaze(-1, QStringLiteral("08003"), QStringLiteral("no connection to the server"));
    return c;
}

ChybaDatabaze chybaVysledku(PGconn *c, const PGresult *r)
{
    const char *stav = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char *text = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return chybaDatabaze(-1, QString::fromLatin1(stav ? stav : ""),
                         QString::fromUtf8(text ? text : PQerrorMessage(c)).trimmed());
}

// A result, cleared with the object.
struct Vysledek
{
    PGresult *r;
    explicit Vysledek(PGresult *v) : r(v) {}
    ~Vysledek() { PQclear(r); }
    Vysledek(const Vysledek &) = delete;
    Vysledek &operator=(const Vysledek &) = delete;
    ExecStatusType stav() const { return PQresultStatus(r); }
};

void proved(PGconn *c, const char *sql)
{
    const Vysledek v(PQexec(c, sql));
    if (v.stav() != PGRES_COMMAND_OK && v.stav() != PGRES_TUPLES_OK)
        throw chybaVysledku(c, v.r);
}

// Whatever the server still has to say about the last statement, so that the connection is
// ready for the next one.
void dober(PGconn *c)
{
    while (PGresult *r = PQgetResult(c))
        PQclear(r);
}

// A value in COPY's text form: \N for NULL, the four characters that end a field or a row
// escaped.
void pridejHodnotu(QByteArray &radek, const QVariant &v)
{
    switch (druhHodnoty(v)) {
    case DruhHodnoty::Prazdna:
        radek += "\\N";
        return;
    case DruhHodnoty::Cele:
        radek += QByteArray::number(v.toLongLong());
        return;
    case DruhHodnoty::Desetinne:
        radek += QByteArray::number(v.toDouble(), 'g', 17);
        return;
    case DruhHodnoty::Datum:
        radek += v.toDate().toString(Qt::ISODate).toLatin1();
        return;
    case DruhHodnoty::Bajty:
    case DruhHodnoty::Text:
    case DruhHodnoty::Jina:
        break;
    }
    const QByteArray t = v.toString().toUtf8();
    for (const char z : t) {
        switch (z) {
        case '\\':
            radek += "\\\\";
            break;
        case '\t':
            radek += "\\t";
            break;
        case '\n':
            radek += "\\n";
            break;
        case '\r':
            radek += "\\r";
            break;
        default:
            radek += z;
        }
    }
}

}   // namespace

void StrojServeru::zalohuj(const QSqlDatabase &db, const QString &cil) const
{
    PGconn *c = spojeniServeru(db);
    // One snapshot for everything read: desks that save meanwhile are not waited for, and
    // none of their changes is half in the copy.
    const bool vlastniTransakce = PQtransactionStatus(c) == PQTRANS_IDLE;
    if (vlastniTransakce)
        proved(c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    PGresult *radky = PQexec(c, "SELECT Id, to_char(Datum, 'YYYY-MM-DD'), CisloDokladu, Popis, Pohyb, Castka "
                                "FROM Data ORDER BY Id");
    const Vysledek v(radky);
    if (v.stav() != PGRES_TUPLES_OK) {
        const ChybaDatabaze chyba = chybaVysledku(c, radky);
        if (vlastniTransakce) {
            dober(c);
            PQclear(PQexec(c, "ROLLBACK"));
        }
        throw chyba;
    }
    if (vlastniTransakce)
        proved(c, "COMMIT");

    // The file: the table as the program creates it in a new book, then the rows.
    SouborKnihy soubor(cil, false);
    sqlite3 *h = soubor.h();
    soubor.proved(QStringLiteral("BEGIN IMMEDIATE"));
    for (const QString &sql : SqlDialekt::pro(DruhStroje::SQLite).vytvoreniTabulky())
        soubor.proved(sql);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h,
                           "INSERT INTO Data (Id, Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?, ?, ?, ?, ?, ?)",
                           -1, &st, nullptr) != SQLITE_OK)
        throw chybaDatabaze(h);
    struct Konec
    {
        sqlite3_stmt *st;
        ~Konec() { sqlite3_finalize(st); }
    } konec{st};
    const int n = PQntuples(radky);
    for (int i = 0; i < n; ++i) {
        sqlite3_bind_int64(st, 1, std::strtoll(PQgetvalue(radky, i, 0), nullptr, 10));
        for (int s : {1, 2, 3}) {
            if (PQgetisnull(radky, i, s))
                sqlite3_bind_null(st, s + 1);
            else
                sqlite3_bind_text(st, s + 1, PQgetvalue(radky, i, s), PQgetlength(radky, i, s), SQLITE_STATIC);
        }
        sqlite3_bind_int64(st, 5, std::strtoll(PQgetvalue(radky, i, 4), nullptr, 10));
        sqlite3_bind_int64(st, 6, std::strtoll(PQgetvalue(radky, i, 5), nullptr, 10));
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            throw chybaDatabaze(h);
    }
    soubor.proved(QStringLiteral("COMMIT"));
}

qint64 StrojServeru::vlozRadky(const QSqlDatabase &db, const QString &tabulka, const QStringList &sloupce,
                       const DalsiRadek &dalsi, const PrubehHromadne &prubeh) const
{
    PGconn *c = spojeniServeru(db);
    {
        const QByteArray sql =
            QStringLiteral("COPY %1 (%2) FROM STDIN").arg(tabulka, sloupce.join(QStringLiteral(", "))).toUtf8();
        const Vysledek v(PQexec(c, sql.constData()));
        if (v.stav() != PGRES_COPY_IN)
            throw chybaVysledku(c, v.r);
    }
    // From here the connection is in the copy until it is ended, whatever happens.
    auto prerus = [c](const char *duvod) {
        PQputCopyEnd(c, duvod);
        dober(c);
    };
    QByteArray blok;
    blok.reserve(BlokCopy + 4096);
    auto posli = [&] {
        if (!blok.isEmpty() && PQputCopyData(c, blok.constData(), int(blok.size())) != 1)
            throw chybaDatabaze(-1, QStringLiteral("08006"), QString::fromUtf8(PQerrorMessage(c)).trimmed());
        blok.clear();
    };
    qint64 hotovo = 0;
    try {
        QVariantList radek;
        while (dalsi(radek)) {
            for (qsizetype i = 0; i < radek.size(); ++i) {
                if (i > 0)
                    blok += '\t';
                pridejHodnotu(blok, radek[i]);
            }
            blok += '\n';
            if (blok.size() >= BlokCopy)
                posli();
            ++hotovo;
            if (hotovo % KrokPrubehu == 0 && prubeh && !prubeh(hotovo))
                throw PraceZrusena();
        }
        posli();
        if (prubeh && !prubeh(hotovo))
            throw PraceZrusena();
    } catch (...) {
        prerus("zrušeno");
        throw;
    }
    if (PQputCopyEnd(c, nullptr) != 1) {
        const ChybaDatabaze chyba = chybaDatabaze(-1, QStringLiteral("08006"),
                                                  QString::fromUtf8(PQerrorMessage(c)).trimmed());
        dober(c);
        throw chyba;
    }
    const Vysledek v(PQgetResult(c));
    if (v.stav() != PGRES_COMMAND_OK) {
        const ChybaDatabaze chyba = chybaVysledku(c, v.r);
        dober(c);
        throw chyba;
    }
    dober(c);
    return hotovo;
}

qint64 StrojServeru::znamkaZmen(const QSqlDatabase &db) const
{
    // The server keeps no count of one connection's committed writes, and the writing itself
    // is the datasets' business: the mark is a fingerprint of the row versions instead. Every
    // insert, change or deletion that is committed changes it (each gives its rows a new
    // transaction id), whichever desk made it; reading never does.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT count(*), coalesce(sum(hashtext(xmin::text || ':' || Id::text)::bigint), 0) "
                               "FROM Data")) ||
        !q.next())
        return 0;
    return q.value(0).toLongLong() * Q_INT64_C(1000000007) + q.value(1).toLongLong();
}

}   // namespace kasibo
