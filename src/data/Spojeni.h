#pragma once
// The database library's own connection behind a Qt connection, for the work that Qt's drivers
// do slowly or not at all (direct reading and writing, backups, the server's session).

#include <QSqlDatabase>

struct sqlite3;
struct pg_conn;

namespace kasibo {

// SQLite's handle; nullptr when the connection is not SQLite or is closed.
sqlite3 *sqliteSpojeni(const QSqlDatabase &db);

// libpq's connection behind Qt's PostgreSQL driver; nullptr for another driver. A connection
// that broke keeps its handle (the driver then counts it as closed), so that it can be reset.
pg_conn *serverSpojeni(const QSqlDatabase &db);

} // namespace kasibo
