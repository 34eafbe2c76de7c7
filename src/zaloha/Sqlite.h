#pragma once
// A small owner of an SQLite connection of our own, and statements on SQLite's handle
// (data/Spojeni.h gives the handle behind a Qt connection).

#include "data/Spojeni.h"

#include <QSqlDatabase>
#include <QString>

namespace kasibo {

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
