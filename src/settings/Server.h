#pragma once
// Where the ledger lives: the database file beside the program (the default), or a
// PostgreSQL server that several desks share. Kept in the section [Server] of "Kasibo.ini".
// The password is never stored: it comes from the server's own password file (~/.pgpass),
// from PGPASSWORD, or from the user when the server asks for one.

#include <QString>

namespace kasibo {

inline constexpr const char *SekceServer = "Server";
inline constexpr int VychoziPortServeru = 5432;

struct NastaveniServeru
{
    QString Adresa;       // host name, or the folder of a Unix socket; empty: the file
    int Port = VychoziPortServeru;
    QString Databaze;
    QString Uzivatel;

    bool pouzit() const { return !Adresa.trimmed().isEmpty(); }
    // "host:port/database" for messages.
    QString popis() const;
    bool operator==(const NastaveniServeru &) const = default;
};

// A missing section or key gives the default; a port that is not a number from 1 to 65535
// gives 5432.
NastaveniServeru nactiServer(const QString &cesta);
// Writes the four keys of [Server], keeping every other line of the file. Throws ChybaSouboru
// naming the file; the old file then stays as it was.
void ulozServer(const QString &cesta, const NastaveniServeru &server);

} // namespace kasibo
