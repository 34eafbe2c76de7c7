#pragma once
// Backup copies of the ledger: ledger files written by the book's engine (an online copy of a
// book's file, or a server's rows in one snapshot), so a copy taken while the ledger is open is
// a consistent database; named by the moment they were taken
// ("Kasibo-2024-03-10-174502.mdb"); kept by a rotation rule: the newest 20, and the newest
// one of each calendar month of the last 24 months.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kasibo {

inline constexpr const char *SlozkaZalohVychozi = "Zalohy";
inline constexpr int ZalohNejnovejsich = 20;
inline constexpr int ZalohMesicu = 24;

// Each book's backups carry its file's base name, so that books sharing a folder of backups
// keep theirs apart and the rotation of one never removes another's: "Kasibo" for the default
// book, "Pokladna 2025" for "Pokladna 2025.mdb".
inline constexpr const char *PredponaZalohyVychozi = "Kasibo";
QString predponaZalohy(const QString &souborKnihy);
// The prefix of the book's backups in `slozka`: as above in the folder beside the book; in a
// folder shared by books (from the settings) the first book to use a prefix keeps it, and another
// book of the same file name gets a mark of its own path after it ("Pokladna_3fa2c1").
QString predponaZalohy(const QString &souborKnihy, const QString &slozka);
// The list of whose each prefix is, in a shared folder of backups.
inline constexpr const char *SouborVlastnikuZaloh = ".Kasibo-knihy.json";

// "Kasibo-YYYY-MM-DD-HHMMSS.mdb" (the prefix is the book's, see predponaZalohy).
QString jmenoZalohy(const QDateTime &cas, const QString &predpona = QString::fromLatin1(PredponaZalohyVychozi));
// The moment in the name of a backup of the book with that prefix; invalid for any other name.
QDateTime casZeJmenaZalohy(const QString &jmeno, const QString &predpona = QString::fromLatin1(PredponaZalohyVychozi));

// The folder of automatic backups: the setting when it is not empty, else "Zalohy" beside
// the ledger file (for a book on a server: beside where its file would be, the data folder).
QString slozkaZaloh(const QString &souborKnihy, const QString &nastaveni);

// The date from the settable clock with the wall-clock time of day.
QDateTime okamzikZalohy();

// Copies the open book into the ledger file `cil`: a file book with the online backup, a
// server's book as a new ledger file of the same form. The copy is written under a temporary
// name in the target folder and takes its name only when complete; an existing file of that
// name is replaced. Throws ChybaSouboru naming the target when it fails.
void zalohujDatabazi(const QSqlDatabase &db, const QString &cil);

// A backup into `slozka` (created when missing) named by `cas`; then the rotation, which
// never removes the files named in `ponechat` (a backup being restored). Returns the path of
// the new copy. Throws ChybaSouboru naming the folder.
QString zalohujDoSlozky(const QSqlDatabase &db, const QString &slozka, const QDateTime &cas,
                        const QStringList &ponechat = {},
                        const QString &predpona = QString::fromLatin1(PredponaZalohyVychozi));

// The rotation rule over file names: which of `jmena` go. Only names of backups count; any
// other file is never chosen. `dnes` decides which months are the last 24 (this month and
// the 23 before it).
QStringList zalohyKOdstraneni(const QStringList &jmena, const QDate &dnes,
                              const QString &predpona = QString::fromLatin1(PredponaZalohyVychozi));
// Applies the rule to the folder, sparing the files named in `ponechat` (paths). Returns the
// names removed.
QStringList otocZalohy(const QString &slozka, const QDate &dnes, const QStringList &ponechat = {},
                       const QString &predpona = QString::fromLatin1(PredponaZalohyVychozi));

// A backup and a restore write under hidden temporary names (".Kasibo-zaloha-XXXXXX" with the
// database's journal, ".Kasibo-obnova-XXXXXX"); a process killed meanwhile leaves them behind.
// Removes from `slozka` those last written before this process started: they are left by a
// process that ended, while a newer one may belong to a copy of the program still at work.
// Returns the names removed.
QStringList odstranPozustatky(const QString &slozka);
// The moment this process started, as the removal of leftovers counts it.
QDateTime zacatekProcesu();

} // namespace kasibo
