#pragma once
// What the user reads when the database refuses a statement: a Czech sentence that says what
// happened and what to do, and below it the database's own text for whoever helps them.

#include "data/Errors.h"

#include <QString>

class QSqlError;
struct sqlite3;

namespace kasibo {

enum class DruhOdmitnuti {
    Jine,                 // anything else the database refuses
    DuplicitniCislo,      // the voucher number is already in the table
    PravidloTabulky,      // another constraint of the table
    Zaneprazdnena,        // busy or locked by another program
    JenProCteni,          // read-only file or folder
    PlnyDisk,
    Poskozena,            // damaged file, or not a database at all
    ChybiTabulkaSloupec,  // a missing or changed table or column
    ChybaCteniZapisu,     // the file could not be read or written
    ZamcenoJinde,         // a server: another desk holds the table longer than a statement waits
    SpojeniPreruseno,     // a server: the connection is gone
    ChybiOpravneni,       // a server: the user's role may not do this
};

// By SQLite's result code (the primary or the extended one; -1 when unknown), the SQLSTATE of
// other engines (empty when unknown) and, failing both, the database's text.
DruhOdmitnuti druhOdmitnuti(int kodSqlite, const QString &sqlState, const QString &textDatabaze);
// The Czech sentence for a kind of refusal.
QString textOdmitnuti(DruhOdmitnuti druh);

// The error to throw: its message is the Czech sentence, a line break and the database's text.
ChybaDatabaze chybaDatabaze(int kodSqlite, const QString &sqlState, const QString &textDatabaze);
ChybaDatabaze chybaDatabaze(sqlite3 *spojeni);
ChybaDatabaze chybaDatabaze(const QSqlError &chyba);

} // namespace kasibo
