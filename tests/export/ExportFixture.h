#pragma once
// A ledger on a fresh database file in a temporary folder, rows put straight into the file,
// and the helpers the export tests share: a device that fails after N bytes, outside readers
// (python3 with xlrd and csv, xmllint) and a folder that refuses new files.

#include "PadajiciZarizeni.h"
#include "ReadOnlyDir.h"
#include "TestKniha.h"
#include "data/Dataset.h"
#include "ledger/Kniha.h"

#include "TestStroj.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>


// The shared ledger with the export tests' own rows.
struct KnihaExportu : TestKniha
{
    KnihaExportu() : TestKniha(false) {}

    // n rows, twenty a day from 2024-01-01, alternating income and expense.
    void vlozMnoho(int n)
    {
        QSqlDatabase db = kniha.databaze();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
        for (int i = 1; i <= n; ++i) {
            q.addBindValue(QDate(2024, 1, 1).addDays(i / 20).toString(Qt::ISODate));
            q.addBindValue(QStringLiteral("%1%2").arg(i % 2 ? "PPD" : "VPD").arg(i, 4, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("Položka číslo %1").arg(i));
            q.addBindValue(i % 2);
            q.addBindValue(100 + i);
            if (!q.exec())
                qFatal("insert failed: %s", qPrintable(q.lastError().text()));
        }
        db.commit();
    }

    kasibo::Dataset &otevrenaData()
    {
        kniha.otevriKnihu();
        return kniha.data();
    }
};

inline QByteArray hex(const char *mezerami)
{
    return QByteArray::fromHex(QByteArray(mezerami).replace(' ', ""));
}

// A python3 that has xlrd (the one on PATH may be a private installation without it).
inline QString pythonSXlrd()
{
    static const QString nalezeny = [] {
        QStringList kandidati{QStringLiteral("/usr/bin/python3")};
        const QString zCesty = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!zCesty.isEmpty())
            kandidati.prepend(zCesty);
        for (const QString &p : kandidati) {
            QProcess zkouska;
            zkouska.setStandardOutputFile(QProcess::nullDevice());
            zkouska.setStandardErrorFile(QProcess::nullDevice());
            zkouska.start(p, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
            if (zkouska.waitForFinished(30000) && zkouska.exitStatus() == QProcess::NormalExit && zkouska.exitCode() == 0)
                return p;
        }
        return QString();
    }();
    return nalezeny;
}

// Runs a python script with arguments and returns what it printed as JSON.
inline QVariant spustPython(const QString &python, const QString &skript, const QStringList &argumenty)
{
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), skript} + argumenty);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).toVariant();
}

