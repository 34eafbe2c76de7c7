#pragma once
// Pracoviste: another desk on the same book, a ledger of its own with the same rules, as another
// copy of the program has it: on a ledger file, or on a book on the server.
//
//     Pracoviste b(t.soubor);          // a second connection to the file of TestLedger t
//     Pracoviste a(server);            // a desk on the server's book (table and its trigger made)
//     QVERIFY(a.novy(1, 100));         // an income saved through the record rules
//
// Messages of the record rules are collected in `zpravy` (no box is shown).

#include "ledger/Ledger.h"
#include "settings/Server.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

struct Pracoviste
{
    kasibo::TINI ini;
    kasibo::Ledger ledger;
    QStringList zpravy;

    explicit Pracoviste(const QString &soubor)
    {
        pripravit();
        ledger.pripoj(soubor);
        ledger.otevriKnihu();
    }

    explicit Pracoviste(const kasibo::NastaveniServeru &server)
    {
        pripravit();
        ledger.pripojServer(server);
        if (!ledger.ExistujeTabulka(QStringLiteral("Data")) && !ledger.VytvorTabulku())
            qFatal("table Data not created");
        ledger.pripravOznamovani();
        ledger.otevriKnihu();
    }

    // A new record through the record rules, as the edit dialog saves it.
    bool novy(int pohyb, int castka, const QString &popis = QStringLiteral("Pokladna"))
    {
        kasibo::Dataset &ds = ledger.data();
        ds.append();
        ds.setValue(QStringLiteral("Popis"), popis);
        ds.setValue(QStringLiteral("Pohyb"), pohyb);
        ds.setValue(QStringLiteral("Castka"), castka);
        return ds.post();
    }

    // A single value straight from the database.
    QVariant sql(const QString &dotaz)
    {
        QSqlQuery q(ledger.databaze());
        if (!q.exec(dotaz) || !q.next())
            return {};
        return q.value(0);
    }

private:
    void pripravit()
    {
        ledger.setNastaveni(&ini);
        ledger.zprava = [this](const QString &t) { zpravy << t; };
    }
};
