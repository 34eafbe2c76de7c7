#pragma once
// Reading and writing whole files in tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// The file's bytes; empty when it cannot be read.
inline QByteArray nactiSoubor(const QString &cesta)
{
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes as the whole file (fails the test when it cannot).
inline void zapisSoubor(const QString &cesta, const QByteArray &obsah)
{
    QFile f(cesta);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(cesta));
    QCOMPARE(f.write(obsah), obsah.size());
}
