#pragma once
// Everything in which the two database engines differ, in one place: the embedded SQLite file
// beside the program, and a PostgreSQL server shared by several desks. The rest of the
// program writes SQL that both understand and takes the differing pieces from here.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kasibo {

enum class DruhStroje { SQLite, PostgreSQL };

// The longest description the column Popis takes.
inline constexpr int NejdelsiPopis = 100;

class SqlDialekt
{
public:
    explicit constexpr SqlDialekt(DruhStroje stroj) : m_stroj(stroj) {}

    // The dialect of the connection's driver (QPSQL is the server, anything else the file).
    static const SqlDialekt &pro(const QSqlDatabase &db);
    static const SqlDialekt &pro(DruhStroje stroj);

    DruhStroje stroj() const { return m_stroj; }
    bool jeServer() const { return m_stroj == DruhStroje::PostgreSQL; }

    // --- the schema --------------------------------------------------------------------
    // Statements that create the table Data and its two indexes, run in one transaction.
    QStringList vytvoreniTabulky() const;
    // Statements that make every change of Data known to the other desks (the server only;
    // empty for the file). Safe to run again on every connection.
    QStringList oznamovaniZmen() const;
    // One row when the trigger of oznamovaniZmen() is in place.
    QString existujeOznamovani() const;

    // Statements run once on every new connection.
    QStringList nastaveniSpojeni() const;

    // --- pieces of statements ----------------------------------------------------------
    // The last four characters of a text column: the running number of a voucher.
    QString posledniCtyri(const QString &sloupec) const;
    // Month (1..12) and year of a date column as integers.
    QString mesic(const QString &sloupec) const;
    QString rok(const QString &sloupec) const;

    // A bound parameter ("?") of the given SQL type, where the engine cannot infer it from
    // the statement (a value selected on its own); `typ` is one of date, bigint, integer.
    QString parametr(const char *typ) const;
    // A comparison true when the two differ, NULL counting as a value of its own.
    QString ruzne(const QString &a, const QString &b) const;
    // A condition true when a column holds the bound value ("?") as it was read, NULL counting
    // as a value of its own; a date column compared as dates ("2024-03-10" and
    // "2024-03-10 00:00:00" are one day where the file may hold either).
    QString stejne(const QString &sloupec, bool datum) const;

    // A condition true when a column's value is not stored as a whole number (the file keeps
    // whatever another program wrote; the server's typed columns hold nothing else).
    QString neniCeleCislo(const QString &sloupec) const;

    // After rows were copied in with their own Id: new records continue after the greatest.
    QString pokracovaniIdentity() const;

    // The greatest running number in the table (one value; no row on an empty table).
    QString nejvyssiCislo() const;
    // The index the cash box's balance check reads the ledger through (Datum, Id, Pohyb, Castka).
    QString indexZustatku() const;
    // How many records end with the four bound digits.
    QString pocetSCislem() const;

    // --- several desks ------------------------------------------------------------------
    // Run first inside a saving transaction that takes a new voucher number: serialises the
    // numbering of all desks until the transaction ends. Empty when the transaction itself
    // already excludes other writers (the file).
    QString zamekCislovani() const;
    // Run first inside a transaction that rewrites the whole table (renumbering): other desks
    // may still read, their saves wait. Empty for the file, whose writing transaction is
    // exclusive anyway.
    QStringList zamekTabulky() const;
    // Begins a transaction that will write, taking the write lock at once so that another
    // writer is waited for at the start rather than refused half-way (the file). Empty where
    // the ordinary beginning and zamekTabulky() do that (the server).
    QString zacatekZapisu() const;
    // How long a save waits for another desk's lock before it gives up, in seconds.
    static constexpr int CekaniNaZamek = 5;

    // The notification channel that the trigger of oznamovaniZmen() signals.
    static QString kanalZmen() { return QStringLiteral("kasibo_data"); }

private:
    DruhStroje m_stroj;
};

} // namespace kasibo
