// The picture of the cash box and the running balance on big books.
//
// "CashBoxYear": a year that holds all 100 000 records of its book: the year's figures read with
// the window's one statement, the window with its two charts built and painted once (".kasibo"),
// against the sqlite3 C library running that statement and stepping its rows (".ref"). The ratio
// is what the window adds to the bare query; the absolute time is the pause a user waits for.
//
// "RunningBalance": the balance after each of the 100 000 records of the open ledger, as the grid's
// column computes it from the rows in memory (".kasibo"), against the sqlite3 C library computing
// it with a window function over the file (".ref").

#include "BenchCommon.h"

#include "data/Clock.h"
#include "ledger/Obdobi.h"
#include "ledger/PrehledPokladny.h"
#include "prikazy/PrehledPokladny.h"

using namespace kasibo;

namespace {

// A book of n records within 2024: many on each day.
QString knihaJednohoRoku(int n)
{
    return bench::knihaZaznamu(QStringLiteral("year-%1.mdb").arg(n), n,
                               [n](int i) { return QDate(2024, 1, 1).addDays(qint64(i) * 366 / (n + 1)); });
}

void CashBoxYear_kasibo(benchmark::State &state)
{
    Kniha l;
    l.pripoj(knihaJednohoRoku(int(state.range(0))));
    qint64 dnu = 0;
    for (auto _ : state) {
        const PrehledRoku p = spoctiPrehledRoku(l, 2024);
        TPrehledPokladny okno(p, QDate(2025, 1, 1));
        benchmark::DoNotOptimize(okno.obrazek().width());
        dnu = qint64(p.dny.size());
    }
    state.counters["days"] = double(dnu);
}

void CashBoxYear_ref(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(knihaJednohoRoku(int(state.range(0))).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char *sql = "SELECT 0, NULL, SUM(CASE WHEN Pohyb = 1 THEN Castka END), SUM(CASE WHEN Pohyb = 0 THEN Castka END) "
                      "FROM Data WHERE Datum < '2024-01-01' UNION ALL SELECT 1, Datum, SUM(CASE WHEN Pohyb = 1 THEN "
                      "Castka END), SUM(CASE WHEN Pohyb = 0 THEN Castka END) FROM Data WHERE Datum >= '2024-01-01' "
                      "AND Datum < '2025-01-01' GROUP BY Datum";
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 3));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

void RunningBalance_kasibo(benchmark::State &state)
{
    Kniha l;
    l.pripoj(bench::souborKnihy(int(state.range(0))));
    l.otevriKnihu();
    PrubeznyZustatek z;
    for (auto _ : state) {
        z.spocti(l.data(), 0, std::nullopt);
        benchmark::DoNotOptimize(z.poRadku(z.pocet() - 1));
    }
}

void RunningBalance_ref(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(bench::souborKnihy(int(state.range(0))).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char *sql = "SELECT Id, SUM(CASE Pohyb WHEN 1 THEN Castka WHEN 0 THEN -Castka ELSE 0 END) OVER "
                      "(ORDER BY Datum, Id ROWS UNBOUNDED PRECEDING) FROM Data ORDER BY Datum, Id";
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 1));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

} // namespace

BENCHMARK(CashBoxYear_kasibo)
    ->Name("CashBoxYear.kasibo")
    ->Arg(bench::records(100000))
    ->MinTime(bench::minTime(2.0))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CashBoxYear_ref)
    ->Name("CashBoxYear.ref")
    ->Arg(bench::records(100000))
    ->MinTime(bench::minTime(2.0))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RunningBalance_kasibo)
    ->Name("RunningBalance.kasibo")
    ->Arg(bench::records(100000))
    ->MinTime(bench::minTime(2.0))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RunningBalance_ref)
    ->Name("RunningBalance.ref")
    ->Arg(bench::records(100000))
    ->MinTime(bench::minTime(2.0))
    ->Unit(benchmark::kMillisecond);

KASIBO_BENCH_MAIN()
