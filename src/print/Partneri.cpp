/*
 * Stores parties in a table of the ledger's database and reads them back sorted for display. Both
 * public methods first make sure that the table exists, and a failed statement ends in
 * ChybaDatabaze.
 */
#include "print/Partneri.h"

#include "data/Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace kasibo {

namespace {

// Prefers the database's own message; Qt's combined text serves when the database gave none.
[[noreturn]] void chyba(const QSqlQuery &q)
{
    const QSqlError e = q.lastError();
    throw ChybaDatabaze(e.databaseText().isEmpty() ? e.text() : e.databaseText());
}

} // namespace

// Harmless to repeat. UNIQUE on Jmeno has to stay, as ON CONFLICT (Jmeno) in zapamatuj() needs it.
void Partneri::zajistiTabulku()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Partneri ( Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "Jmeno VARCHAR(255) NOT NULL UNIQUE, Adresa VARCHAR(255), IC VARCHAR(20), "
                               "DIC VARCHAR(20) )")))
        chyba(q);
}

QList<Partner> Partneri::vsichni()
{
    zajistiTabulku();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT Jmeno, Adresa, IC, DIC FROM Partneri")))
        chyba(q);
    QList<Partner> vysledek;
    while (q.next())
        vysledek.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    // By the locale's collation rather than the database's byte order ("Čech" after "Cihla").
    std::sort(vysledek.begin(), vysledek.end(), [](const Partner &a, const Partner &b) {
        // Names differing only in case compare as equal; both stay in the list, in no fixed order.
        return QString::localeAwareCompare(a.jmeno.toLower(), b.jmeno.toLower()) < 0;
    });
    return vysledek;
}

void Partneri::zapamatuj(const Partner &p)
{
    // Trimming serves this test only; the name is stored as given.
    if (p.jmeno.trimmed().isEmpty())
        return;
    zajistiTabulku();
    QSqlQuery q(m_db);
    // A known name has all its details overwritten, also with empty ones.
    q.prepare(QStringLiteral("INSERT INTO Partneri (Jmeno, Adresa, IC, DIC) VALUES (?, ?, ?, ?) "
                             "ON CONFLICT (Jmeno) DO UPDATE SET Adresa = excluded.Adresa, IC = excluded.IC, "
                             "DIC = excluded.DIC"));
    q.addBindValue(p.jmeno);
    q.addBindValue(p.adresa);
    q.addBindValue(p.ic);
    q.addBindValue(p.dic);
    if (!q.exec())
        chyba(q);
}

} // namespace kasibo
