/*
 * Does the bulk work of the file engine directly on SQLite's handle: copying a book, inserting
 * many rows and counting changes. The handle of an open book is borrowed from its Qt connection
 * and is not closed here, while SouborKnihy opens and closes a handle of its own. Failures leave
 * as exceptions, and vlozRadky neither begins nor ends a transaction, so its caller decides what
 * happens to rows already inserted.
 */
#include "data/Hromadne.h"
#include "data/StrojSouboru.h"

#include "data/ChybyDatabaze.h"
#include "data/Spojeni.h"

#include <QDate>

#include <sqlite3.h>

namespace kasibo {

namespace {

constexpr qint64 KrokPrubehu = 2048;

sqlite3 *otevrenaKniha(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteSpojeni(db);
    if (!h)
        throw ChybaDatabaze(QStringLiteral("Kniha není otevřená."));
    return h;
}

// One statement prepared once, finalized with the object.
class Prikaz
{
public:
    Prikaz(sqlite3 *h, const QString &sql) : m_h(h)
    {
        const QByteArray u = sql.toUtf8();
        // If this throws, the destructor does not run, but nothing leaks: SQLite leaves the
        // statement null when preparing fails.
        if (sqlite3_prepare_v2(h, u.constData(), int(u.size()), &m_st, nullptr) != SQLITE_OK)
            throw chybaDatabaze(h);
    }
    ~Prikaz() { sqlite3_finalize(m_st); }
    Prikaz(const Prikaz &) = delete;
    Prikaz &operator=(const Prikaz &) = delete;

    // The row's own values, alive until the statement has run: texts are read in place.
    void navaz(int i, const QVariant &v)
    {
        if (!navazHodnotu(m_st, i, v, true))
            throw chybaDatabaze(m_h);
    }
    // Runs the statement once with what is bound and makes it ready for the next row.
    void proved()
    {
        const int rc = sqlite3_step(m_st);
        // Reset comes before the check so that the statement is reusable after a failure too. It
        // keeps the bound values, so each row must bind every column or it would repeat the
        // previous row's value.
        sqlite3_reset(m_st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw chybaDatabaze(m_h);
    }

private:
    sqlite3 *m_h;
    sqlite3_stmt *m_st = nullptr;
};

}   // namespace

SouborKnihy::SouborKnihy(const QString &soubor, bool pouzeCteni)
{
    const QByteArray cesta = soubor.toUtf8();
    // Neither mode creates a file: the target of a backup must already exist, or opening fails.
    const int rc = sqlite3_open_v2(cesta.constData(), &m_h, pouzeCteni ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails. The message is taken from it
        // before it is closed, and it is closed here because the destructor does not run after a
        // throwing constructor.
        const ChybaDatabaze chyba = m_h ? chybaDatabaze(m_h)
                                        : chybaDatabaze(rc, QString(), QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close(m_h);
        m_h = nullptr;
        throw chyba;
    }
    // A statement that meets another connection's lock retries for up to five seconds before it
    // fails as busy.
    sqlite3_busy_timeout(m_h, 5000);
}

SouborKnihy::~SouborKnihy()
{
    sqlite3_close(m_h);
}

void SouborKnihy::proved(const QString &sql)
{
    if (sqlite3_exec(m_h, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw chybaDatabaze(m_h);
}

void StrojSouboru::zalohuj(const QSqlDatabase &db, const QString &cil) const
{
    sqlite3 *zdroj = otevrenaKniha(db);
    SouborKnihy kopie(cil, false);
    sqlite3 *h = kopie.h();
    sqlite3_backup *b = sqlite3_backup_init(h, "main", zdroj, "main");
    if (!b)
        throw chybaDatabaze(h);
    int rc;
    do {
        // Copies up to 256 pages a step, so a book of 1000 pages takes four steps, the last one
        // returning SQLITE_DONE. Between steps other connections can get at the book.
        rc = sqlite3_backup_step(b, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(20);   // another connection writes the book: the copy goes on after it
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Called after a failure as well, since it frees the backup object; the error stays on the
    // target's handle, where the check below reads it.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE || sqlite3_errcode(h) != SQLITE_OK)
        throw chybaDatabaze(h);
}

qint64 StrojSouboru::vlozRadky(const QSqlDatabase &db, const QString &tabulka, const QStringList &sloupce,
                       const DalsiRadek &dalsi, const PrubehHromadne &prubeh) const
{
    sqlite3 *h = otevrenaKniha(db);
    QStringList otazniky;
    for (qsizetype i = 0; i < sloupce.size(); ++i)
        otazniky << QStringLiteral("?");
    // One placeholder per column, so three columns give "?, ?, ?". Table and column names cannot
    // be bound and become part of the text.
    Prikaz p(h, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(tabulka, sloupce.join(QStringLiteral(", ")), otazniky.join(QStringLiteral(", "))));
    QVariantList radek;
    qint64 hotovo = 0;
    while (dalsi(radek)) {
        // SQLite numbers parameters from 1, the list from 0.
        for (int i = 0; i < int(radek.size()); ++i)
            p.navaz(i + 1, radek[i]);
        p.proved();
        ++hotovo;
        if (hotovo % KrokPrubehu == 0 && prubeh && !prubeh(hotovo))
            throw PraceZrusena();
    }
    // The closing report gives the total and can still cancel: 5000 rows report 2048, 4096 and
    // 5000, and an empty source reports 0.
    if (prubeh && !prubeh(hotovo))
        throw PraceZrusena();
    return hotovo;
}

qint64 StrojSouboru::znamkaZmen(const QSqlDatabase &db) const
{
    // Every row this connection inserted, changed or deleted since it was opened; other
    // connections' writes do not count.
    sqlite3 *h = sqliteSpojeni(db);
    // The count starts again with each connection, so only marks from the same one can be
    // compared; without a connection the mark is 0.
    return h ? qint64(sqlite3_total_changes(h)) : 0;
}

}   // namespace kasibo
