#pragma once
// TestKniha: a real ledger on a fresh database file in a temporary folder, or on a fresh
// table of the test server when the program tests the server (TestStroj.h): the fixture of a
// test that needs a fresh book (a test adds what only it needs by deriving from it). Another
// desk on the same book is Pracoviste.h; a test of how a book is opened (start-up, a backup, a
// second process) opens its own Kniha on the file it prepared.
//
//     TestKniha t;                                   // empty table Data, ledger open
//     t.vloz(QDate(2024, 3, 10), "PPD0001", "Vklad", 1, 1500);   // straight into the file
//     t.ledger.otevriKnihu();                         // reopen to see rows added by vloz()
//
// Messages of the record rules are collected in `zpravy` (no box is shown).

#include "ledger/Kniha.h"

#include "TestStroj.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

struct TestKniha
{
    QTemporaryDir slozka;
    kasibo::TINI ini;
    kasibo::Kniha kniha;
    QStringList zpravy;
    QString soubor;

    explicit TestKniha(bool otevrit = true)
    {
        soubor = slozka.filePath(QStringLiteral("Kasibo.mdb"));
        pripojTestovaciKnihu(kniha, slozka.path());
        kniha.setNastaveni(&ini);
        kniha.zprava = [this](const QString &t) { zpravy << t; };
        if (otevrit)
            kniha.otevriKnihu();
    }

    // Inserts a row with SQL, bypassing the dataset (the open ledger does not see it).
    void vloz(const QDate &datum, const QString &cislo, const QString &popis, int pohyb, int castka)
    {
        vloz(datum.toString(Qt::ISODate), cislo, popis, pohyb, castka);
    }
    // The same with the date as the text stored in the file ("2024-03-10 14:05:09", or text
    // that is no date at all); a null `popis` stores NULL.
    void vloz(const QString &datum, const QString &cislo, const QString &popis, int pohyb, int castka)
    {
        QSqlQuery q(kniha.databaze());
        q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
        q.addBindValue(datum);
        q.addBindValue(cislo);
        q.addBindValue(popis.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(popis));
        q.addBindValue(pohyb);
        q.addBindValue(castka);
        if (!q.exec())
            qFatal("insert failed: %s", qPrintable(q.lastError().text()));
    }

    // Many rows at once, in one transaction: n records from `od`, one per day, alternating kinds.
    void vlozMnoho(int n, const QDate &od = QDate(2024, 1, 1))
    {
        QSqlDatabase db = kniha.databaze();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
        for (int i = 1; i <= n; ++i) {
            const int pohyb = i % 2;
            q.addBindValue(od.addDays(i - 1).toString(Qt::ISODate));
            q.addBindValue(QStringLiteral("%1%2").arg(pohyb ? "PPD" : "VPD").arg(i, 4, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("Záznam %1").arg(i));
            q.addBindValue(pohyb);
            q.addBindValue(100 + i);
            if (!q.exec())
                qFatal("insert failed: %s", qPrintable(q.lastError().text()));
        }
        db.commit();
    }

    // Moves the ledger to the record with this number.
    void naZaznam(const QString &cislo)
    {
        kasibo::Dataset &ds = kniha.data();
        const int pole = ds.fieldIndex(QStringLiteral("CisloDokladu"));
        for (int i = 0; i < ds.recordCount(); ++i)
            if (ds.rowValue(i, pole).toString() == cislo)
                return ds.setRecNo(i + 1);
        qFatal("no such record");
    }

    // Voucher numbers in ledger order, as the dataset holds them.
    QStringList cisla()
    {
        QStringList out;
        kasibo::Dataset &ds = kniha.data();
        const int f = ds.fieldIndex(QStringLiteral("CisloDokladu"));
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.rowValue(r, f).toString();
        return out;
    }

    // A single value straight from the file.
    QVariant sql(const QString &dotaz)
    {
        QSqlQuery q(kniha.databaze());
        if (!q.exec(dotaz) || !q.next())
            return {};
        return q.value(0);
    }

    // Every row of a query, its columns joined by ':' and the rows by ',' (the same on both engines).
    QString radky(const QString &dotaz)
    {
        QSqlQuery q(kniha.databaze());
        if (!q.exec(dotaz))
            return QStringLiteral("<%1>").arg(q.lastError().text());
        QStringList out;
        while (q.next()) {
            QStringList sloupce;
            for (int i = 0; i < q.record().count(); ++i)
                sloupce << q.value(i).toString();
            out << sloupce.join(QLatin1Char(':'));
        }
        return out.join(QLatin1Char(','));
    }

    // A statement on the file (a trigger, a change behind the ledger's back); it must succeed.
    void proved(const QString &prikaz)
    {
        QSqlQuery q(kniha.databaze());
        if (!q.exec(prikaz))
            qFatal("%s", qPrintable(q.lastError().text()));
    }

    QString cesta(const QString &jmeno) const { return slozka.filePath(jmeno); }
};

// Runs statements on a database file with a connection of its own (a file the program opens
// later, as the user left it).
inline void sqlNaSoubor(const QString &soubor, const QStringList &prikazy)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("priprava"));
        db.setDatabaseName(soubor);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &p : prikazy)
            QVERIFY2(q.exec(p), qPrintable(p));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("priprava"));
}
