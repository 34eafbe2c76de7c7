#pragma once
// The schema of a ledger file compared with what this program creates in it. A trigger, a view
// or a table definition of another program can change or drop records behind the record rules
// (a trigger that deletes, RAISE(IGNORE), a conflict clause that replaces rows), so a file is
// trusted only when every object in it is one that some version of the program created, with
// the very same definition. Start-up and the restore of a backup both ask here. SQLite only: a
// book on a server has no file to check.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace kasibo {

// The application_id that the database template carries ("KPSB"). A file whose table the
// program created in an existing database keeps 0.
inline constexpr qint32 DruhSouboruKnihy = 0x4B505342;

struct KontrolaSchematu
{
    // An object the program never creates, or one of its names with another definition.
    struct CiziObjekt
    {
        QString druh;   // as the engine lists it: table, index, trigger, view
        QString jmeno;
        QString popis;   // Czech, e.g. spoušť "Smaz", kterou program nevytváří
    };

    // What makes the file unusable as a ledger, each a Czech sentence. Nothing can be removed
    // to repair it.
    QStringList nepouzitelne;
    // Objects that can be removed, leaving the program's own ledger.
    QList<CiziObjekt> cizi;
    // There is no table Data (and nothing else of that name): start-up creates it.
    bool chybiTabulka = false;
    // Data is a view, not a table.
    bool dataJePohled = false;

    bool ok() const { return nepouzitelne.isEmpty() && cizi.isEmpty() && !chybiTabulka && !dataJePohled; }
    QStringList popisyCizich() const;
};

// Reads the schema through an open connection to a SQLite file; writes nothing. Throws
// ChybaDatabaze when the schema cannot be read.
KontrolaSchematu zkontrolujSchema(const QSqlDatabase &db);
// The same for a file, opened read-only by a connection of its own for the check.
KontrolaSchematu zkontrolujSchemaSouboru(const QString &soubor);

// Removes the foreign objects found by the check, all of them or none (ChybaDatabaze). The
// program's own sums are dropped with a foreign sums table; the ledger builds them again.
void odstranCiziObjekty(const QSqlDatabase &db, const KontrolaSchematu &k);

// A statement in a form in which two statements that create the same object agree: comments
// dropped, one space between tokens, everything outside string literals in lower case.
QString normalizujSql(const QString &sql);

} // namespace kasibo
