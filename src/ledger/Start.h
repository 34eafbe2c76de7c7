#pragma once
// The start-up decisions about the ledger, without a window: the window shows what they found.

#include "ledger/SpojeniServeru.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kasibo {

class Kniha;

enum class Start {
    Otevreno,               // the ledger is open
    NelzeZalozitDatabazi,   // there was no database file and a new one could not be written
    NelzePripojit,          // the file is not a database this program can use
    NelzeZalozitTabulku,    // there was no table Data and it could not be created
    NelzeOtevrit,           // connected, but the ledger could not be read (chyba says why)
    ServerNedostupny,       // the server cannot be reached or refuses (chyba is the whole message)
    CiziObjekty,            // the file holds objects the program never creates (ciziObjekty): connected,
                            // nothing written; the user decides between odstranCiziAOtevri and reading only
};

struct VysledekStartu
{
    Start stav = Start::Otevreno;
    bool zalozenaDatabaze = false;   // the empty template was written
    bool zalozenaTabulka = false;    // the table Data was created
    QString chyba;                   // NelzeOtevrit: the database's message
    QStringList ciziObjekty;         // objects the program never creates, described in Czech
    QString zaloha;                  // odstranCiziAOtevri: the copy of the file made first
};

// Writes the template when `souborDatabaze` does not exist (never over an existing file),
// connects, compares the file's schema with the program's own, creates the table Data when it
// is missing and opens the ledger. Stops at the first step that fails; an existing file is left
// as it was by every failure and by a schema that differs: one that cannot hold the program's
// ledger ends in NelzeOtevrit with the differences in `chyba`, objects of another program in
// CiziObjekty. `pouzeCteni` connects read-only: the objects of another program cannot act
// then, and the ledger opens with them; nothing is written (a missing file or table is a failure).
VysledekStartu otevriPriStartu(Kniha &kniha, const QString &souborDatabaze, bool pouzeCteni = false);

// After CiziObjekty, when the user wants the other program's objects gone: `zalohuj` copies the
// file as it stands and returns the copy's path (when it throws, nothing is removed and the
// error goes on to the caller); then the objects are removed, the table Data is created when
// missing and the ledger opens.
VysledekStartu odstranCiziAOtevri(Kniha &kniha, const std::function<QString()> &zalohuj);

// The question after CiziObjekty: which objects of another program the file holds, that they are
// removed after a backup into `slozkaZaloh` (Yes), or the book is opened read-only (No).
QString TextCizichObjektu(const QString &soubor, const QStringList &objekty, const QString &slozkaZaloh);

// The same with the ledger on a server: reaches the server (asking for a password while the
// server wants one and the user gives it), connects, creates the table Data when it is missing,
// makes sure that the other desks hear of every change, and opens the ledger. Touches no file.
VysledekStartu otevriNaServeru(Kniha &kniha, const NastaveniServeru &server, const DotazNaHeslo &dotazNaHeslo);

} // namespace kasibo
