#include "data/Spojeni.h"

#include <QSqlDriver>
#include <QVariant>

namespace kasibo {

namespace {

// The driver's handle when its type is one of the names given; nullptr otherwise.
template <typename T>
T *handle(const QSqlDatabase &db, std::initializer_list<const char *> typy)
{
    if (!db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid())
        return nullptr;
    for (const char *typ : typy)
        if (qstrcmp(h.typeName(), typ) == 0)
            return *static_cast<T *const *>(h.constData());
    return nullptr;
}

} // namespace

sqlite3 *sqliteSpojeni(const QSqlDatabase &db)
{
    return handle<sqlite3>(db, {"sqlite3*"});
}

pg_conn *serverSpojeni(const QSqlDatabase &db)
{
    // The driver names the handle's type by libpq's struct or by its typedef.
    return handle<pg_conn>(db, {"PGconn*", "pg_conn*"});
}

} // namespace kasibo
