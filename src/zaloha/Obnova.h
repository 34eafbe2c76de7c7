#pragma once
// Restoring the ledger from a backup: the backup is checked read-only first, the ledger
// being replaced is itself backed up, and the replacement is atomic (the new file is complete
// before it takes the ledger's name).

#include <QDate>
#include <QString>

namespace kasibo {

class Kniha;

struct KontrolaZalohy
{
    bool ok = false;
    QString duvod;           // why the file is refused (when not ok)
    bool ciziObjekty = false;   // refused only for objects of another program (a ledger otherwise)
    qint64 pocet = 0;        // records
    QDate prvni;             // first and last date
    QDate posledni;
    qint64 prijmy = 0;       // totals of income and expense
    qint64 vydaje = 0;
};

// Opens the file read-only and checks it: a database file at all, PRAGMA integrity_check,
// the table Data with its six columns, a schema of the program's own objects only (types,
// indexes, triggers, views, the kind of file); then counts the records, finds the first and last
// date and sums income and expense. Never changes the file.
KontrolaZalohy zkontrolujZalohu(const QString &soubor);

// Replaces the ledger file `souborKnihy`, connected in `ledger`, by the backup `zaloha`:
//  1. checks the backup (refused: Chyba with the reason, nothing changed);
//  2. backs up the open ledger into `slozkaZaloh` (failure: ChybaSouboru, nothing changed); the
//     rotation that follows never removes `zaloha`, even when it is the oldest backup there;
//  3. writes the backup's bytes beside the ledger under a hidden temporary name (removing
//     what killed restores left there), disconnects the ledger and renames the complete copy
//     over it;
//  4. connects again and reopens the ledger view.
// When step 3 fails the old ledger is connected again, unchanged. A book without a file of its
// own (on a server) is backed up as a ledger file in step 2; steps 3 and 4 are then one
// transaction that replaces its rows by the backup's (the server's refusal, such as a user
// without the right to delete or insert: ChybaDatabaze, nothing changed) and a reopening of
// the ledger view; `souborKnihy` only names its backups. Returns the path of the backup of the
// replaced ledger.
QString obnovZeZalohy(Kniha &kniha, const QString &souborKnihy, const QString &zaloha, const QString &slozkaZaloh);

} // namespace kasibo
