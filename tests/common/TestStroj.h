#pragma once
// The engine a test program runs its ledgers on: the database file (the default), or the
// PostgreSQL server when the program runs as its "_pg" twin (KASIBO_TEST_STROJ=postgresql,
// see kasibo_test(... BOTH_ENGINES ...) in tests/CMakeLists.txt).
//
//     pripojTestovaciKnihu(ledger, slozka.path());   // an empty table Data, either engine
//
// On the server every test program has a database of its own, and each call gives it a
// fresh table Data, so one ledger fixture at a time is the rule.

#include "ledger/Kniha.h"

#include "TestServer.h"

#include <QDir>
#include <QTest>

inline kasibo::DruhStroje testovanyStroj()
{
    return qgetenv("KASIBO_TEST_STROJ").toLower() == "postgresql" ? kasibo::DruhStroje::PostgreSQL : kasibo::DruhStroje::SQLite;
}

inline bool testujeServer()
{
    return testovanyStroj() == kasibo::DruhStroje::PostgreSQL;
}

// The database of this test program on the test server.
inline const kasibo::NastaveniServeru &testovaciDatabaze()
{
    static const kasibo::NastaveniServeru n = TestServer::sdileny().novaDatabaze();
    return n;
}

// Connects the ledger to an empty table Data: a fresh database file in `slozka`, or the
// test server with the table dropped and created again.
inline void pripojTestovaciKnihu(kasibo::Kniha &kniha, const QString &slozka)
{
    if (testujeServer()) {
        kniha.pripojServer(testovaciDatabaze());
        QSqlQuery q(kniha.databaze());
        if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS Data CASCADE")))
            qFatal("cannot drop table Data: %s", qPrintable(q.lastError().text()));
    } else {
        const QString soubor = QDir(slozka).filePath(QString::fromLatin1(kasibo::SouborDatabaze));
        if (!kasibo::Kniha::VytvorDatabazi(soubor))
            qFatal("cannot write the database template");
        kniha.pripoj(soubor);
    }
    if (!kniha.VytvorTabulku())
        qFatal("cannot create table Data");
}
