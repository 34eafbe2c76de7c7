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

#include <QList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace kasibo {

struct Cteni;
class PrikazZapisu;
class TransakceZapisu;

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

// A column of a table as the engine declares it.
struct SloupecTabulky
{
    QString jmeno;
    QString typ;   // the declared type, as written
    bool primarniKlic = false;
};

// One attempt to reach a book, with nothing else done on the connection.
struct PokusOSpojeni
{
    bool ok = false;
    QString text;                // the engine's (or its client library's) own words when refused
    bool chybiHeslo = false;     // a password is wanted and none was known
    bool pouziloHeslo = false;   // a password was sent (given, or one the client library found)
};

// One step of opening a broken connection again in the background.
enum class KrokObnovy { Probiha, Hotovo, Selhalo };

// Rows handed over in bulk: the next row's values in the order of the columns; false at the end.
using DalsiRadek = std::function<bool(QVariantList &radek)>;
// Progress of bulk work: rows done; false cancels (the work then throws and writes nothing).
using PrubehHromadne = std::function<bool(qint64 hotovo)>;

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

    // The table's columns may hold values of another kind than declared (written by another
    // program): the file keeps whatever it is given; the server's typed columns hold nothing else.
    virtual bool ciziHodnoty() const = 0;
    // The program adds its own helpers to the book's schema when it first needs them (an
    // index, monthly sums kept by triggers). Otherwise the table comes with what it needs, and
    // a failed statement would also spoil a transaction that is open.
    virtual bool doplnujeSchema() const = 0;

    // ---- connecting, reading and writing rows, transactions, reconnecting, notifications,
    // ---- the schema: (the engine's core)

    // How long an attempt to reach a server waits for an answer, in seconds.
    static constexpr int CekaniNaServer = 5;

    // A new (closed) connection of this engine under the name; throws ChybaDatabaze when the
    // engine's driver is missing.
    virtual QSqlDatabase noveSpojeni(const QString &jmeno) const = 0;
    // Opens a connection made by noveSpojeni and readies its session; throws ChybaDatabaze when
    // the target cannot be reached or is no database this program can use (the connection is
    // then closed, and a file is never changed by the attempt).
    virtual void otevri(QSqlDatabase &db, const CilSpojeni &cil) const = 0;
    // Tries one connection and closes it again; never throws, never waits longer than
    // CekaniNaServer seconds for a server that does not answer.
    virtual PokusOSpojeni zkusSpojeni(const CilSpojeni &cil) const = 0;

    // Reads a statement's result (`parametry` bound to its "?") into `cteni`. Straight through
    // the engine's library, or with `primo` false through Qt's query as for any other engine
    // (tests run that generic path on a real database). Throws ChybaDatabaze.
    void nacti(const QSqlDatabase &db, const QString &sql, const QVariantList &parametry, Cteni &cteni,
               bool primo = true) const;
    // A writing statement prepared once and run many times; throws ChybaDatabaze.
    std::unique_ptr<PrikazZapisu> prikaz(const QSqlDatabase &db, const QString &sql, bool primo = true) const;
    // The engine tells the key of a new record by itself; otherwise the INSERT returns it.
    virtual bool znaNovyKlic(bool primo) const = 0;
    // Begins the writing transaction of one save (see TransakceZapisu); throws ChybaDatabaze.
    // `prvniPrikaz`, when given, is the transaction's first statement (a lock the save waits
    // for), sent with its beginning in one round trip where the engine can.
    virtual std::unique_ptr<TransakceZapisu> zacniZapis(const QSqlDatabase &db,
                                                        const QString &prvniPrikaz = {}) const = 0;
    // What became of a transaction whose COMMIT lost its connection: true committed, false
    // rolled back, nothing while the engine cannot tell. Throws ChybaDatabaze with the
    // engine's own words when the question itself fails.
    virtual std::optional<bool> osudTransakce(const QSqlDatabase &db, qint64 cislo) const;

    // A connection that no statement can use any more (a server that went away).
    virtual bool spojeniPreruseno(const QSqlDatabase &db) const;
    // No transaction of this connection is open (or the one that was went with the connection),
    // so that a broken connection may be opened again under it.
    virtual bool mimoTransakci(const QSqlDatabase &db) const;
    // Opens a broken connection again now, in place (the same connection object, so every
    // dataset keeps using it), with its session and its listening; throws the lost-connection
    // error while the other end stays unreachable.
    virtual void obnovSpojeni(const QSqlDatabase &db) const;
    // Starts opening it again without blocking; false when it cannot even start.
    virtual bool zacniObnovu(const QSqlDatabase &db) const;
    // One step of that; Hotovo once the connection is back with its session and its listening.
    virtual KrokObnovy krokObnovy(const QSqlDatabase &db) const;

    // Listens for the other desks' changes of the ledger: `priZmene` runs (in the thread of
    // `kontext`, while it lives) after each change another connection made. False where there
    // are no other desks or the engine refused. Listening once more changes nothing.
    virtual bool poslouchejZmeny(const QSqlDatabase &db, QObject *kontext, std::function<void()> priZmene) const;

    // The objects of the schema that someone created (the engine's own internal ones are left
    // out), by kind and name; throws ChybaDatabaze when it cannot be read. Writes nothing.
    virtual QList<ObjektSchematu> objektySchematu(const QSqlDatabase &db) const;
    // The columns of a table with their declared types, in their order; throws ChybaDatabaze
    // when they cannot be read. Writes nothing.
    virtual QList<SloupecTabulky> sloupce(const QSqlDatabase &db, const QString &tabulka) const;
    // The number by which a database file says which program's it is; 0 when it says none.
    // Throws ChybaDatabaze when it cannot be read.
    virtual qint32 idAplikace(const QSqlDatabase &db) const;
    // What the engine's own check of a database's integrity finds wrong (at most `nejvyse`
    // findings); empty when it finds nothing or the engine has no such check. Writes nothing.
    virtual QStringList vadyCelistvosti(const QSqlDatabase &db, int nejvyse) const;

    // ---- backups, restore and bulk work -------------------------------------------------
    // Writes the book into the ledger file `cil`, which exists: the file engine replaces it by
    // a byte-faithful online copy of its own file; the server fills the file (the program's
    // empty template) with the table Data and its rows, Ids kept, in one consistent snapshot.
    // Throws ChybaDatabaze.
    virtual void zalohuj(const QSqlDatabase &db, const QString &cil) const = 0;

    // Inserts rows into `tabulka` inside the caller's transaction, values in the order of
    // `sloupce`, as fast as the engine can take them. Returns the rows written. Throws
    // ChybaDatabaze (the caller then rolls back), PraceZrusena when `prubeh` says so, and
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
    // missing right) ChybaDatabaze, and the book stays as it was. Returns the rows written.
    qint64 nahradRadky(const QSqlDatabase &db, const QString &soubor) const;

    // The columns of the table Data as a backup holds them.
    static QStringList sloupceKnihy();

    // ---- one more book file, for a moment: a backup being checked, a ledger being moved ----
    // Opens a ledger file under a connection of its own, closed and removed with the object.
    class DocasnySoubor
    {
    public:
        // Throws ChybaDatabaze when the file cannot be opened as a database.
        DocasnySoubor(const QString &soubor, bool pouzeCteni);
        ~DocasnySoubor();
        DocasnySoubor(const DocasnySoubor &) = delete;
        DocasnySoubor &operator=(const DocasnySoubor &) = delete;
        QSqlDatabase &db() { return m_db; }

    private:
        QString m_jmeno;
        QSqlDatabase m_db;
    };

protected:
    // The engine's own reading and writing paths, behind nacti() and prikaz().
    virtual void nactiPrimo(const QSqlDatabase &db, const QString &sql, const QVariantList &parametry,
                            Cteni &cteni) const = 0;
    virtual std::unique_ptr<PrikazZapisu> prikazPrimo(const QSqlDatabase &db, const QString &sql) const = 0;
};

} // namespace kasibo
