#pragma once
// Pracoviste: another desk on the same book, a ledger of its own with the same rules, as another
// copy of the program has it: on a ledger file, or on a book on the server.
//
//     Pracoviste b(t.soubor);          // a second connection to the file of TestKniha t
//     Pracoviste a(server);            // a desk on the server's book (table and its trigger made)
//     QVERIFY(a.novy(1, 100));         // an income saved through the record rules
//
// Messages of the record rules are collected in `zpravy` (no box is shown).

#include "ledger/Kniha.h"
#include "settings/Server.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

struct Pracoviste
{
    kasibo::TINI ini;
    kasibo::Kniha kniha;
    QStringList zpravy;

    explicit Pracoviste(const QString &soubor)
    {
        pripravit();
        kniha.pripoj(soubor);
        kniha.otevriKnihu();
    }

    explicit Pracoviste(const kasibo::NastaveniServeru &server)
    {
        pripravit();
        kniha.pripojServer(server);
        if (!kniha.ExistujeTabulka(QStringLiteral("Data")) && !kniha.VytvorTabulku())
            qFatal("table Data not created");
        kniha.pripravOznamovani();
        kniha.otevriKnihu();
    }

    // A new record through the record rules, as the edit dialog saves it.
    bool novy(int pohyb, int castka, const QString &popis = QStringLiteral("Pokladna"))
    {
        kasibo::Dataset &ds = kniha.data();
        ds.append();
        ds.setValue(QStringLiteral("Popis"), popis);
        ds.setValue(QStringLiteral("Pohyb"), pohyb);
        ds.setValue(QStringLiteral("Castka"), castka);
        return ds.post();
    }

    // A single value straight from the database.
    QVariant sql(const QString &dotaz)
    {
        QSqlQuery q(kniha.databaze());
        if (!q.exec(dotaz) || !q.next())
            return {};
        return q.value(0);
    }

private:
    void pripravit()
    {
        kniha.setNastaveni(&ini);
        kniha.zprava = [this](const QString &t) { zpravy << t; };
    }
};
