#pragma once
// Shared pieces of the benchmarks.
//
// Naming: a measured case is "<Case>.kasibo/<records>", its reference (the SQLite C library or
// the sqlite3 tool doing the same work) "<Case>.ref/<records>"; scripts/bench prints the ratio
// kasibo / ref of each pair. Ledgers are built once per size in $KASIBO_BENCH_DIR
// (default /tmp/kasibo-bench) and copied where a benchmark changes them.

#include "ledger/Ledger.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

inline QString benchDir()
{
    const QString d = qEnvironmentVariableIsEmpty("KASIBO_BENCH_DIR") ? QStringLiteral("/tmp/kasibo-bench")
                                                                        : qEnvironmentVariable("KASIBO_BENCH_DIR");
    QDir().mkpath(d);
    return d;
}

// A ledger file of n records: dates over several years, alternating kinds, numbers in order
// (numbers run 1..9000 and wrap for bigger ledgers with a prefix of their own, so the
// next voucher number is always free).
inline QString ledgerFile(int n)
{
    const QString path = benchDir() + QStringLiteral("/ledger-%1.mdb").arg(n);
    if (QFileInfo(path).size() > 0)
        return path;
    const QString tmp = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(tmp);
    {
        kasibo::Ledger l;
        kasibo::Ledger::VytvorDatabazi(tmp);
        l.pripoj(tmp);
        l.VytvorTabulku();
        QSqlDatabase db = l.databaze();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
        const QDate start(2015, 1, 1);
        for (int i = 1; i <= n; ++i) {
            const int pohyb = (i % 3 == 0) ? 0 : 1;
            const int cislo = (i - 1) % 9000 + 1;
            const int serie = (i - 1) / 9000;
            const QString prefix = serie == 0 ? (pohyb ? QStringLiteral("PPD") : QStringLiteral("VPD"))
                                              : QStringLiteral("%1%2").arg(pohyb ? "P" : "V").arg(serie, 2, 10, QLatin1Char('0'));
            q.addBindValue(start.addDays(i * 3650 / n).toString(Qt::ISODate));
            q.addBindValue(prefix + QStringLiteral("%1").arg(cislo, 4, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("Pohyb č. %1 – nákup kancelářských potřeb").arg(i));
            q.addBindValue(pohyb);
            q.addBindValue(50 + (i * 37) % 20000);
            q.exec();
        }
        db.commit();
    }
    QFile::rename(tmp, path);
    return path;
}

// A fresh copy of the n-record ledger for a benchmark that writes.
inline QString ledgerCopy(int n, const QString &name)
{
    const QString src = ledgerFile(n);
    const QString dst = benchDir() + QStringLiteral("/") + name;
    QFile::remove(dst);
    QFile::copy(src, dst);
    return dst;
}

// Peak resident memory of this process in KiB (VmHWM).
inline long peakKiB()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Runs the sqlite3 command-line tool on a file, output to `out`.
inline int sqlite3Cli(const QString &db, const QString &sql, const QString &out)
{
    const QString cmd = QStringLiteral("sqlite3 -separator '|' '%1' \"%2\" > '%3'").arg(db, sql, out);
    return std::system(cmd.toLocal8Bit().constData());
}

} // namespace bench

// main() with a QApplication (offscreen), so Qt's SQL plugins and widgets work.
#define KASIBO_BENCH_MAIN()                                                    \
    int main(int argc, char **argv)                                            \
    {                                                                          \
        qputenv("QT_QPA_PLATFORM", "offscreen");                               \
        QApplication app(argc, argv);                                          \
        ::benchmark::Initialize(&argc, argv);                                  \
        ::benchmark::RunSpecifiedBenchmarks();                                 \
        ::benchmark::Shutdown();                                               \
        return 0;                                                              \
    }
