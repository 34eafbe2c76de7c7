#pragma once
// The database engine behind a book: the SQLite file beside the program, or a PostgreSQL server
// shared by several desks. Everything in which the two differ lives behind this class and in
// src/data: the SQL dialect, how rows are read and written, transactions, reconnecting, the
// other desks' notifications, what the schema holds, backups and bulk work. Nothing above
// src/data names an engine, a driver or a library call; the windows ask what the book can do.

#include "data/Errors.h"
#include "data/SqlDialekt.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace kasibo {

// Where a new connection leads: a ledger file, or a database on a server.
struct CilSpojeni
{
    // The file.
    QString soubor;
    bool pouzeCteni = false;   // opened so that nothing can write it
    int cekaniMs = 5000;       // how long a statement waits for another writer
    // The server.
    QString adresa;
    int port = 5432;
    QString databaze;
    QString uzivatel;
    QString heslo;             // empty: the server's password file or PGPASSWORD
};

// One object of a database's schema, as the engine lists it.
struct ObjektSchematu
{
    QString druh;      // table, index, trigger, view
    QString jmeno;
    QString tabulka;   // the table it belongs to
    QString sql;       // the statement that created it, as stored
};

// Rows handed over in bulk: the next row's values in the order of the columns; false at the end.
using DalsiRadek = std::function<bool(QVariantList &radek)>;
// Progress of bulk work: rows done; false cancels (the work then throws and writes nothing).
using PrubehHromadne = std::function<bool(qint64 hotovo)>;

// Bulk work cancelled through its progress; nothing stays written.
class PraceZrusena : public std::exception
{
public:
    const char *what() const noexcept override { return "PraceZrusena"; }
};

class Stroj
{
public:
    virtual ~Stroj() = default;

    // The engine of a connection, by its driver.
    static const Stroj &pro(const QSqlDatabase &db);
    static const Stroj &souboru();
    static const Stroj &serveru();

    virtual const SqlDialekt &dialekt() const = 0;

    // ---- what a book on this engine can do --------------------------------------------
    // Several desks share the book: their changes are announced, the connection is watched and
    // opened again when it breaks, and a file's ledger can be moved into it.
    virtual bool sdilenaKniha() const = 0;
    // A backup is a byte copy of the book's own file (an online copy). Otherwise the backup is
    // a new ledger file written from the book's rows in one consistent snapshot.
    virtual bool umiZalohuSouboru() const = 0;

    // ---- connecting, reading and writing rows, transactions, reconnecting, notifications,
    // ---- the schema: (the engine's core)

    // ---- backups, restore and bulk work -------------------------------------------------
    // Writes the book into the ledger file `cil`, which exists: the file engine replaces it by
    // a byte-faithful online copy of its own file; the server fills the file (the program's
    // empty template) with the table Data and its rows, Ids kept, in one consistent snapshot.
    // Throws DatabaseError.
    virtual void zalohuj(const QSqlDatabase &db, const QString &cil) const = 0;

    // Inserts rows into `tabulka` inside the caller's transaction, values in the order of
    // `sloupce`, as fast as the engine can take them. Returns the rows written. Throws
    // DatabaseError (the caller then rolls back), PraceZrusena when `prubeh` says so, and
    // passes on whatever `dalsi` or `prubeh` throw.
    virtual qint64 vlozRadky(const QSqlDatabase &db, const QString &tabulka, const QStringList &sloupce,
                             const DalsiRadek &dalsi, const PrubehHromadne &prubeh = {}) const = 0;

    // A number that stays the same while nothing is written into the book: compared with the
    // one taken at a moment, it tells whether the book changed since. The file counts this
    // connection's writes only; on the server any desk's committed write changes it.
    virtual qint64 znamkaZmen(const QSqlDatabase &db) const = 0;

    // Replaces every row of the book's table Data by the rows of the ledger file `soubor`, in
    // one transaction under the table lock (other desks' saves wait), Ids kept; new records
    // continue after the greatest Id. All or nothing: on a refusal (the database's, or a
    // missing right) DatabaseError, and the book stays as it was. Returns the rows written.
    qint64 nahradRadky(const QSqlDatabase &db, const QString &soubor) const;

    // The columns of the table Data as a backup holds them.
    static QStringList sloupceKnihy();

    // ---- one more book file, for a moment: a backup being checked, a ledger being moved ----
    // Opens a ledger file under a connection of its own, closed and removed with the object.
    class DocasnySoubor
    {
    public:
        // Throws DatabaseError when the file cannot be opened as a database.
        DocasnySoubor(const QString &soubor, bool pouzeCteni);
        ~DocasnySoubor();
        DocasnySoubor(const DocasnySoubor &) = delete;
        DocasnySoubor &operator=(const DocasnySoubor &) = delete;
        QSqlDatabase &db() { return m_db; }

    private:
        QString m_jmeno;
        QSqlDatabase m_db;
    };
};

} // namespace kasibo
