/*
 * Opens and closes raw SQLite handles and turns SQLite's failures into DatabaseError with its
 * message.
 */
#include "zaloha/Sqlite.h"

#include "data/Errors.h"

#include <sqlite3.h>

namespace kasibo {

VlastniSpojeni::VlastniSpojeni(const QString &soubor, bool jenCteni)
{
    const QByteArray cesta = soubor.toUtf8();
    const int priznaky = jenCteni ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(cesta.constData(), &m_h, priznaky, nullptr);
    if (rc != SQLITE_OK) {
        const QString chyba = m_h ? QString::fromUtf8(sqlite3_errmsg(m_h)) : QString::fromUtf8(sqlite3_errstr(rc));
        // A throwing constructor never reaches the destructor, so the handle that a failed open
        // can leave is closed here, after its message is copied.
        sqlite3_close(m_h);
        m_h = nullptr;
        throw DatabaseError(chyba);
    }
    // Statements meeting another connection's lock retry for about 2 seconds before failing as
    // busy.
    sqlite3_busy_timeout(m_h, 2000);
}

VlastniSpojeni::~VlastniSpojeni()
{
    sqlite3_close(m_h);
}

qint64 pocetZmen(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteSpojeni(db);
    return h ? qint64(sqlite3_total_changes(h)) : 0;
}

void provedSql(sqlite3 *h, const char *sql)
{
    char *chyba = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &chyba) != SQLITE_OK) {
        const QString text = chyba ? QString::fromUtf8(chyba) : QString::fromUtf8(sqlite3_errmsg(h));
        // SQLite allocated this buffer; it is freed after the copy and before the throw, or it
        // would leak.
        sqlite3_free(chyba);
        throw DatabaseError(text);
    }
}

} // namespace kasibo
