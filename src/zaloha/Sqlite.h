#pragma once
// The SQLite connection behind a Qt connection, and a small owner of a connection of our own.

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace kasibo {

// The handle of the Qt connection's driver; nullptr when it is not SQLite or not open.
sqlite3 *sqliteSpojeni(const QSqlDatabase &db);

// A connection opened by path, closed with the object.
class VlastniSpojeni
{
public:
    // Throws DatabaseError with SQLite's message when the file cannot be opened.
    VlastniSpojeni(const QString &soubor, bool jenCteni);
    ~VlastniSpojeni();
    VlastniSpojeni(const VlastniSpojeni &) = delete;
    VlastniSpojeni &operator=(const VlastniSpojeni &) = delete;
    sqlite3 *handle() const { return m_h; }

private:
    sqlite3 *m_h = nullptr;
};

// Rows changed through the connection since it was opened (0 when it is not open).
qint64 pocetZmen(const QSqlDatabase &db);

// Runs statements without results; throws DatabaseError.
void provedSql(sqlite3 *h, const char *sql);

} // namespace kasibo
