#pragma once
// Backups, restore and bulk work of each engine, behind the engine's functions of the same
// purpose (Stroj.h). Private to src/data.

#include "data/Stroj.h"

struct sqlite3;

namespace kasibo {

// The file: SQLite's online backup, one prepared statement reused, the connection's count of
// changed rows.
void zalohujSoubor(const QSqlDatabase &db, const QString &cil);
qint64 vlozRadkySoubor(const QSqlDatabase &db, const QString &tabulka, const QStringList &sloupce,
                       const DalsiRadek &dalsi, const PrubehHromadne &prubeh);
qint64 znamkaZmenSoubor(const QSqlDatabase &db);

// The server: rows read in one snapshot into a ledger file, COPY from the client, a
// fingerprint of the table's row versions.
void zalohujServer(const QSqlDatabase &db, const QString &cil);
qint64 vlozRadkyServer(const QSqlDatabase &db, const QString &tabulka, const QStringList &sloupce,
                       const DalsiRadek &dalsi, const PrubehHromadne &prubeh);
qint64 znamkaZmenServer(const QSqlDatabase &db);

// A ledger file opened with SQLite itself, closed with the object. Throws DatabaseError
// (the Czech sentence and SQLite's text) when it cannot be opened.
class SouborKnihy
{
public:
    SouborKnihy(const QString &soubor, bool pouzeCteni);
    ~SouborKnihy();
    SouborKnihy(const SouborKnihy &) = delete;
    SouborKnihy &operator=(const SouborKnihy &) = delete;
    sqlite3 *h() const { return m_h; }
    // Statements without results; throws DatabaseError.
    void proved(const QString &sql);

private:
    sqlite3 *m_h = nullptr;
};

}   // namespace kasibo
