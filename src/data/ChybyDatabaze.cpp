/*
 * Turns a refusal from SQLite or a database server into one kind of refusal, and that kind into a
 * Czech sentence for the user. The three chybaDatabaze() overloads lead to one path: those taking
 * a connection or a QSqlError extract the code and the text and call the first, which asks
 * druhOdmitnuti() for the kind and textOdmitnuti() for the sentence. Codes are tried before texts,
 * because a text is matched by fragments and is the weaker evidence. Nothing here throws the
 * error; the caller receives it and throws it. No state is kept between calls.
 */
#include "data/ChybyDatabaze.h"

#include <QSqlError>

#include <sqlite3.h>

namespace kasibo {

namespace {

// Case does not matter, because a server folds unquoted names to lower case: "CisloDokladu" is
// also found in a text that says "cislodokladu".
bool obsahuje(const QString &text, const char *cast)
{
    return text.contains(QLatin1String(cast), Qt::CaseInsensitive);
}

DruhOdmitnuti podleSqlite(int kod, const QString &text)
{
    // An extended code carries the primary one in its low byte: 2067 (a unique constraint) & 0xff
    // gives 19, SQLITE_CONSTRAINT. One case thus serves both forms of the code.
    switch (kod & 0xff) {
    case SQLITE_CONSTRAINT:
        // The mask has removed which constraint failed, so the message has to tell a unique one
        // from the rest.
        return obsahuje(text, "UNIQUE") ? DruhOdmitnuti::DuplicitniCislo : DruhOdmitnuti::PravidloTabulky;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DruhOdmitnuti::Zaneprazdnena;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return DruhOdmitnuti::JenProCteni;
    case SQLITE_FULL:
        return DruhOdmitnuti::PlnyDisk;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DruhOdmitnuti::Poskozena;
    case SQLITE_SCHEMA:
        return DruhOdmitnuti::ChybiTabulkaSloupec;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return DruhOdmitnuti::ChybaCteniZapisu;
    default:
        // The general SQLITE_ERROR ends here too; Jine makes druhOdmitnuti() go on to the text.
        return DruhOdmitnuti::Jine;
    }
}

// SQLSTATE classes of the client-server engines.
DruhOdmitnuti podleSqlState(const QString &s)
{
    // The full code has to be tested before its class: 23505 also starts with "23" and would
    // otherwise be reported as an ordinary table rule.
    if (s == QLatin1String("23505"))
        return DruhOdmitnuti::DuplicitniCislo;
    if (s.startsWith(QLatin1String("23")))
        return DruhOdmitnuti::PravidloTabulky;
    if (s == QLatin1String("55P03"))
        return DruhOdmitnuti::ZamcenoJinde;
    // "57P" takes in a server that is shutting down or starting up (57P01, 57P03) but not 57014, a
    // cancelled query, whose connection is still alive.
    if (s.startsWith(QLatin1String("08")) || s.startsWith(QLatin1String("57P")))
        return DruhOdmitnuti::SpojeniPreruseno;
    if (s == QLatin1String("40P01") || s == QLatin1String("55006"))
        return DruhOdmitnuti::Zaneprazdnena;
    if (s == QLatin1String("42501"))
        return DruhOdmitnuti::ChybiOpravneni;
    if (s == QLatin1String("25006"))
        return DruhOdmitnuti::JenProCteni;
    if (s == QLatin1String("53100"))
        return DruhOdmitnuti::PlnyDisk;
    if (s.startsWith(QLatin1String("XX")))
        return DruhOdmitnuti::Poskozena;
    if (s == QLatin1String("42P01") || s == QLatin1String("42703"))
        return DruhOdmitnuti::ChybiTabulkaSloupec;
    if (s.startsWith(QLatin1String("58")))
        return DruhOdmitnuti::ChybaCteniZapisu;
    // A state without a kind of its own is not final: the caller still tries the text.
    return DruhOdmitnuti::Jine;
}

} // namespace

// A positive SQLite code decides first, then a SQLSTATE; with neither, or with a code that says
// too little, the fragments of the text are tried from top to bottom.
DruhOdmitnuti druhOdmitnuti(int kodSqlite, const QString &sqlState, const QString &t)
{
    DruhOdmitnuti druh = DruhOdmitnuti::Jine;
    if (kodSqlite > 0)
        druh = podleSqlite(kodSqlite, t);
    else if (!sqlState.isEmpty())
        druh = podleSqlState(sqlState);
    // Both engines' codes say only that some unique value repeats. The advice to choose another
    // voucher number fits only if the text names that column, so a duplicate without it, or with
    // an empty text, counts as a table rule.
    if (druh == DruhOdmitnuti::DuplicitniCislo && !obsahuje(t, "CisloDokladu"))
        druh = DruhOdmitnuti::PravidloTabulky;   // another unique column
    if (druh != DruhOdmitnuti::Jine)
        return druh;

    // SQLite's plain SQLITE_ERROR covers a missing table or column; the text tells them apart.
    if (obsahuje(t, "no such table") || obsahuje(t, "no such column") || obsahuje(t, "has no column named")
        || obsahuje(t, "schema has changed") || obsahuje(t, "does not exist"))
        return DruhOdmitnuti::ChybiTabulkaSloupec;
    // This has to stand before the plain "constraint failed" test below, which the same SQLite
    // message would also satisfy.
    if (obsahuje(t, "UNIQUE constraint failed") || obsahuje(t, "duplicate key"))
        return obsahuje(t, "CisloDokladu") ? DruhOdmitnuti::DuplicitniCislo : DruhOdmitnuti::PravidloTabulky;
    if (obsahuje(t, "constraint failed"))
        return DruhOdmitnuti::PravidloTabulky;
    // A server connection that died under the driver often comes without a SQLSTATE.
    if (obsahuje(t, "server closed the connection") || obsahuje(t, "no connection to the server")
        || obsahuje(t, "terminating connection"))
        return DruhOdmitnuti::SpojeniPreruseno;
    if (obsahuje(t, "database is locked") || obsahuje(t, "database table is locked"))
        return DruhOdmitnuti::Zaneprazdnena;
    if (obsahuje(t, "readonly database") || obsahuje(t, "read-only"))
        return DruhOdmitnuti::JenProCteni;
    if (obsahuje(t, "disk is full") || obsahuje(t, "No space left"))
        return DruhOdmitnuti::PlnyDisk;
    if (obsahuje(t, "malformed") || obsahuje(t, "not a database"))
        return DruhOdmitnuti::Poskozena;
    if (obsahuje(t, "disk I/O error") || obsahuje(t, "unable to open database"))
        return DruhOdmitnuti::ChybaCteniZapisu;
    return DruhOdmitnuti::Jine;
}

QString textOdmitnuti(DruhOdmitnuti druh)
{
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // new kind that has no sentence yet. Jine leaves the switch for the general sentence at the
    // end.
    switch (druh) {
    case DruhOdmitnuti::DuplicitniCislo:
        return QStringLiteral("Záznam s tímto číslem dokladu již existuje. Zvolte jiné číslo dokladu.");
    case DruhOdmitnuti::PravidloTabulky:
        return QStringLiteral("Databáze záznam odmítla, protože porušuje pravidla tabulky.");
    case DruhOdmitnuti::Zaneprazdnena:
        return QStringLiteral("Databázi právě používá jiný program. Počkejte chvíli nebo ten program "
                              "zavřete a akci opakujte.");
    case DruhOdmitnuti::JenProCteni:
        return QStringLiteral("Do databáze nelze zapisovat: soubor nebo jeho složka jsou jen pro čtení.");
    case DruhOdmitnuti::PlnyDisk:
        return QStringLiteral("Na disku není dost místa. Uvolněte místo a akci opakujte.");
    case DruhOdmitnuti::Poskozena:
        return QStringLiteral("Soubor databáze je poškozený. Obnovte ho ze zálohy.");
    case DruhOdmitnuti::ChybiTabulkaSloupec:
        return QStringLiteral("Databáze nemá očekávanou podobu: tabulka nebo sloupec chybí nebo byly změněny.");
    case DruhOdmitnuti::ChybaCteniZapisu:
        return QStringLiteral("Soubor databáze nelze přečíst ani zapsat.");
    case DruhOdmitnuti::ZamcenoJinde:
        return QStringLiteral("Knihu právě upravuje jiné pracoviště (přečíslování dokladů nebo obnova setřídění) a ani "
                              "po několika sekundách čekání se neuvolnila. Změna nebyla uložena, zkuste to prosím znovu.");
    case DruhOdmitnuti::SpojeniPreruseno:
        return QStringLiteral("Spojení s databázovým serverem bylo přerušeno. Změna nebyla uložena; co bylo uloženo "
                              "dříve, na serveru zůstává.");
    case DruhOdmitnuti::ChybiOpravneni:
        return QStringLiteral("Databázový server tuto změnu odmítl: váš uživatel k ní nemá oprávnění. Nic nebylo "
                              "změněno; o oprávnění požádejte správce serveru.");
    case DruhOdmitnuti::Jine:
        break;
    }
    return QStringLiteral("Databáze požadovanou operaci odmítla.");
}

ChybaDatabaze chybaDatabaze(int kodSqlite, const QString &sqlState, const QString &textDatabaze)
{
    // The database's text is appended on a second line when there is one, and is also passed on
    // separately, so it can be had without the Czech sentence.
    const QString cesky = textOdmitnuti(druhOdmitnuti(kodSqlite, sqlState, textDatabaze));
    return ChybaDatabaze(textDatabaze.isEmpty() ? cesky : cesky + QLatin1Char('\n') + textDatabaze, textDatabaze);
}

ChybaDatabaze chybaDatabaze(sqlite3 *spojeni)
{
    // SQLite keeps the code and the message of the latest call on the connection, so call this
    // right after the failure, before anything else uses that connection. fromUtf8() copies the
    // message, whose buffer SQLite may reuse.
    return chybaDatabaze(sqlite3_extended_errcode(spojeni), QString(), QString::fromUtf8(sqlite3_errmsg(spojeni)));
}

ChybaDatabaze chybaDatabaze(const QSqlError &chyba)
{
    const QString text = chyba.databaseText().isEmpty() ? chyba.text() : chyba.databaseText();
    // Qt's SQLite driver gives SQLite's result code, the other drivers their SQLSTATE.
    bool cislo = false;
    const int kod = chyba.nativeErrorCode().toInt(&cislo);
    // The length decides, not whether the code is a number: "23505" converts to an integer as well
    // and would be taken for a SQLite code, while SQLite's "2067" has four characters.
    const bool sqlState = chyba.nativeErrorCode().size() == 5;
    if (cislo && !sqlState)
        return chybaDatabaze(kod, QString(), text);
    // -1 keeps druhOdmitnuti() away from the SQLite codes. If the native code is neither form,
    // both arguments say "unknown" and the text alone decides.
    return chybaDatabaze(-1, sqlState ? chyba.nativeErrorCode() : QString(), text);
}

} // namespace kasibo
