#pragma once
// The start-up decisions about the ledger, without a window: the window shows what they found.

#include "ledger/SpojeniServeru.h"

#include <QString>

namespace kasibo {

class Ledger;

enum class Start {
    Otevreno,               // the ledger is open
    NelzeZalozitDatabazi,   // there was no database file and a new one could not be written
    NelzePripojit,          // the file is not a database this program can use
    NelzeZalozitTabulku,    // there was no table Data and it could not be created
    NelzeOtevrit,           // connected, but the ledger could not be read (chyba says why)
    ServerNedostupny,       // the server cannot be reached or refuses (chyba is the whole message)
};

struct VysledekStartu
{
    Start stav = Start::Otevreno;
    bool zalozenaDatabaze = false;   // the empty template was written
    bool zalozenaTabulka = false;    // the table Data was created
    QString chyba;                   // NelzeOtevrit: the database's message
};

// Writes the template when `souborDatabaze` does not exist (never over an existing file),
// connects, creates the table Data when it is missing and opens the ledger. Stops at the first
// step that fails; an existing file is left as it was by every failure. With `pouzeCteni`
// nothing is written: a missing file or table is a failure, and the ledger is opened read-only.
VysledekStartu otevriPriStartu(Ledger &ledger, const QString &souborDatabaze, bool pouzeCteni = false);

// The same with the ledger on a server: reaches the server (asking for a password while the
// server wants one and the user gives it), connects, creates the table Data when it is missing,
// makes sure that the other desks hear of every change, and opens the ledger. Touches no file.
VysledekStartu otevriNaServeru(Ledger &ledger, const NastaveniServeru &server, const DotazNaHeslo &dotazNaHeslo);

} // namespace kasibo
