/*
 * Copies the rows of Data from a database file to the server inside one server transaction.
 * PrenesKnihuNaServer checks the preconditions, opens the source and owns the transaction, while
 * zkopiruj works inside it and answers with a text. An empty text leads to the commit, any other
 * to the rollback. The copy is judged by running soucty on both sides and comparing the results
 * with the number of rows inserted.
 */
#include "ledger/Prenos.h"

#include "ledger/Kniha.h"
#include "data/SqlDialekt.h"
#include "data/Stroj.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace kasibo {

namespace {

QString textChyby(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// Count, income total and expense total of a table.
struct Soucty
{
    // A count of -1 marks a query that failed, which keeps it apart from an empty table with 0.
    // Two failed reads would compare equal, but -1 never matches the row counter, so the final
    // check still refuses them.
    qint64 pocet = -1, prijem = 0, vydaj = 0;
    bool operator==(const Soucty &) const = default;
};

Soucty soucty(const QSqlDatabase &db)
{
    Soucty s;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT count(*), coalesce(sum(CASE WHEN Pohyb = 1 THEN Castka END), 0), "
                              "coalesce(sum(CASE WHEN Pohyb = 0 THEN Castka END), 0) FROM Data"))
        && q.next()) {
        s.pocet = q.value(0).toLongLong();
        s.prijem = q.value(1).toLongLong();
        s.vydaj = q.value(2).toLongLong();
    }
    return s;
}

} // namespace

namespace {

// The copy inside the server's transaction; an empty text when it may be committed.
QString zkopiruj(QSqlDatabase &zdroj, QSqlDatabase &cil, const SqlDialekt &d, int &zaznamu, Soucty &prenesene)
{
    QSqlQuery q(cil);
    // The lock comes before the count, so that the table found empty below is still empty while
    // the rows go in.
    for (const QString &sql : d.zamekTabulky())
        if (!q.exec(sql))
            return QStringLiteral("Tabulku Data na serveru nelze zamknout: %1.").arg(textChyby(q.lastError()));
    const Soucty naServeru = soucty(cil);
    if (naServeru.pocet != 0)
        return QStringLiteral("Tabulka Data na serveru už obsahuje záznamy (%1); kniha se přenáší jen do prázdné "
                              "tabulky.")
            .arg(naServeru.pocet);
    QSqlQuery cti(zdroj);
    cti.setForwardOnly(true);
    if (!cti.exec(QStringLiteral("SELECT Id, Datum, CisloDokladu, Popis, Pohyb, Castka FROM Data ORDER BY Id")))
        return QStringLiteral("Knihu ze souboru nelze přečíst: %1.").arg(textChyby(cti.lastError()));
    if (!q.prepare(QStringLiteral("INSERT INTO Data (Id, Datum, CisloDokladu, Popis, Pohyb, Castka) "
                                  "VALUES (?, ?, ?, ?, ?, ?)")))
        return textChyby(q.lastError());
    while (cti.next()) {
        q.bindValue(0, cti.value(0));
        // The server keeps whole days: a time the file may hold is left behind.
        q.bindValue(1, cti.value(1).toString().left(10));
        // Positions 2 to 5 are CisloDokladu, Popis, Pohyb and Castka; both statements must keep
        // the same column order.
        for (int i = 2; i < 6; ++i)
            q.bindValue(i, cti.value(i));
        if (!q.exec())
            return QStringLiteral("Záznam %1 nelze přenést: %2.").arg(cti.value(2).toString(), textChyby(q.lastError()));
        ++zaznamu;
    }
    // Rows inserted with an explicit Id do not advance PostgreSQL's identity sequence. Without
    // this step a new record could be given an Id that the copy has already used.
    QSqlQuery dalsi(cil);
    if (!dalsi.exec(d.pokracovaniIdentity()))
        return textChyby(dalsi.lastError());
    // A read error ends the loop above just as the last row does, so the file is counted again. If
    // it holds 120 records and only 119 were inserted, the copy is refused.
    const Soucty vSouboru = soucty(zdroj);
    prenesene = soucty(cil);
    if (!(vSouboru == prenesene) || vSouboru.pocet != zaznamu)
        return QStringLiteral("Kontrola nesouhlasí: v souboru je %1 záznamů, na serveru by jich bylo %2 (příjmy %3 / %4 "
                              "Kč, výdaje %5 / %6 Kč).")
            .arg(vSouboru.pocet)
            .arg(prenesene.pocet)
            .arg(vSouboru.prijem)
            .arg(prenesene.prijem)
            .arg(vSouboru.vydaj)
            .arg(prenesene.vydaj);
    return {};
}

} // namespace

VysledekPrenosu PrenesKnihuNaServer(Kniha &kniha, const QString &soubor)
{
    VysledekPrenosu v;
    if (!kniha.stroj().sdilenaKniha()) {
        v.zprava = QStringLiteral("Pokladní kniha není na serveru. Nejdříve v nastavení (stránka Databáze) zvolte "
                                  "server a spusťte program znovu.");
        return v;
    }
    if (!QFileInfo::exists(soubor)) {
        v.zprava = QStringLiteral("Soubor databáze \"%1\" nebyl nalezen; nic nebylo přeneseno.").arg(soubor);
        return v;
    }

    // The optional lets the file be opened inside the try and still live to the end of the
    // function; `zdroj` below is a reference into it.
    std::optional<Stroj::DocasnySoubor> souborZdroje;
    try {
        souborZdroje.emplace(soubor, true);
    } catch (const ChybaDatabaze &e) {
        v.zprava = QStringLiteral("Soubor databáze \"%1\" nelze otevřít: %2")
                       .arg(soubor, e.textDatabaze().isEmpty() ? e.message() : e.textDatabaze());
        return v;
    }
    QSqlDatabase &zdroj = souborZdroje->db();
    // A copied QSqlDatabase shares the connection, so the transaction runs on the ledger's own
    // connection.
    QSqlDatabase cil = kniha.databaze();
    if (!cil.transaction()) {
        v.zprava = textChyby(cil.lastError());
        return v;
    }
    Soucty prenesene;
    QString chyba = zkopiruj(zdroj, cil, kniha.dialekt(), v.zaznamu, prenesene);
    // The commit is tried only after a clean copy, and its failure takes the same path as a failed
    // copy.
    if (chyba.isEmpty() && !cil.commit())
        chyba = textChyby(cil.lastError());
    if (!chyba.isEmpty()) {
        cil.rollback();
        // zkopiruj counted the rows as it inserted them; the rollback has undone them, so the
        // count goes back to 0.
        v.zaznamu = 0;
        v.zprava = chyba + QStringLiteral(" Nic nebylo přeneseno.");
    } else {
        v.ok = true;
        v.zprava = QStringLiteral("Kniha byla přenesena na server: %1 záznamů, příjmy %2 Kč, výdaje %3 Kč; "
                                  "počty i součty souhlasí.")
                       .arg(prenesene.pocet)
                       .arg(prenesene.prijem)
                       .arg(prenesene.vydaj);
    }
    return v;
}

} // namespace kasibo
