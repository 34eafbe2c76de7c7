// The ledger: opening it, a new record, the totals, scrolling, memory.

#include "BenchCommon.h"

#include "app/Hlavni_f.h"
#include "data/Clock.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <malloc.h>

using namespace kasibo;

namespace {

// Takes the current resident size, unlike bench::peakKiB(), so Memory can subtract two readings.
// stol skips the blanks after "VmRSS:" and stops before the unit; -1 means the line was not found.
long rssKiB()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// The caller owns the handle and closes it with sqlite3_close() after finalizing its statements.
// Without SQLITE_OPEN_CREATE a missing file is not created.
sqlite3 *openC(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // With FULL each insert of NewRecord_ref, a transaction of its own, waits for the disk at its
    // commit; a weaker setting would flatter the reference.
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    return db;
}

void Open_kasibo(benchmark::State &state)
{
    const QString file = bench::souborKnihy(int(state.range(0)));
    Kniha l;
    // Connecting stays outside the loop, so the time is that of otevriKnihu() repeated on one
    // connection.
    l.pripoj(file);
    for (auto _ : state) {
        l.otevriKnihu();
        benchmark::DoNotOptimize(l.data().recordCount());
    }
    state.counters["records"] = l.data().recordCount();
}

void Open_ref(benchmark::State &state)
{
    sqlite3 *db = openC(bench::souborKnihy(int(state.range(0))));
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        // Prepared inside the loop, so parsing and planning count in each pass.
        sqlite3_prepare_v2(db, "SELECT * FROM Data ORDER BY Datum, Id", -1, &st, nullptr);
        long n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Stepping alone does not hand the values over; fetching every column makes the
            // reference pay for the conversion to int and text too.
            benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
            benchmark::DoNotOptimize(sqlite3_column_int(st, 4));
            benchmark::DoNotOptimize(sqlite3_column_int(st, 5));
            ++n;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_close(db);
}

void NewRecord_kasibo(benchmark::State &state)
{
    const QString file = bench::kopieKnihy(int(state.range(0)), QStringLiteral("new-kasibo.mdb"));
    // Declared before the ledger, which is given its address, and so destroyed after it.
    TINI ini;
    Kniha l;
    l.setNastaveni(&ini);
    l.pripoj(file);
    l.otevriKnihu();
    Dataset &ds = l.data();
    for (auto _ : state) {
        // Datum and CisloDokladu are not set here, while the reference works out its number and
        // binds both itself.
        ds.append();
        ds.setValue(QStringLiteral("Popis"), QStringLiteral("Nový záznam"));
        ds.setValue(QStringLiteral("Pohyb"), 1);
        ds.setValue(QStringLiteral("Castka"), 1500);
        if (!ds.post())
            state.SkipWithError("refused");
    }
}

void NewRecord_ref(benchmark::State &state)
{
    const QString file = bench::kopieKnihy(int(state.range(0)), QStringLiteral("new-ref.mdb"));
    sqlite3 *db = openC(file);
    sqlite3_stmt *next = nullptr;
    sqlite3_stmt *ins = nullptr;
    // The last four characters compare as text, which gives the numeric order only while they are
    // zero-padded digits. In the 100 000-record book the greatest is 9000, so 500 inserts run from
    // PPD9001 to PPD9500. Past 9999 the number would grow to five digits and its last four would
    // start again at 0000.
    sqlite3_prepare_v2(db, "SELECT substr(CisloDokladu, -4) FROM Data ORDER BY substr(CisloDokladu, -4) DESC LIMIT 1",
                       -1, &next, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)", -1, &ins,
                       nullptr);
    for (auto _ : state) {
        sqlite3_reset(next);
        // Stays 0 in an empty table, which makes the first number PPD0001.
        int greatest = 0;
        if (sqlite3_step(next) == SQLITE_ROW)
            greatest = std::atoi(reinterpret_cast<const char *>(sqlite3_column_text(next, 0)));
        char number[16];
        std::snprintf(number, sizeof number, "PPD%04d", greatest + 1);
        // A statement that has been stepped must be reset before it takes new bindings; on the
        // first pass this does nothing.
        sqlite3_reset(ins);
        sqlite3_bind_text(ins, 1, "2024-05-20", -1, SQLITE_TRANSIENT);
        // SQLITE_TRANSIENT has SQLite copy the text, as the buffer ends with this pass while the
        // binding outlives it.
        sqlite3_bind_text(ins, 2, number, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, "Nový záznam", -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 4, 1);
        sqlite3_bind_int(ins, 5, 1500);
        if (sqlite3_step(ins) != SQLITE_DONE)
            state.SkipWithError(sqlite3_errmsg(db));
    }
    sqlite3_finalize(next);
    sqlite3_finalize(ins);
    sqlite3_close(db);
}

void Totals_kasibo(benchmark::State &state)
{
    Kniha l;
    // Only connected: the sums are asked for without otevriKnihu() having been called.
    l.pripoj(bench::souborKnihy(int(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(l.SoucetPrijmu());
        benchmark::DoNotOptimize(l.SoucetVydaju());
    }
}

void Totals_ref(benchmark::State &state)
{
    sqlite3 *db = openC(bench::souborKnihy(int(state.range(0))));
    for (auto _ : state) {
        for (const char *sql : {"SELECT SUM(Castka) AS CelkemPrijem FROM Data WHERE Pohyb = 1",
                                "SELECT SUM(Castka) AS CelkemVydaj FROM Data WHERE Pohyb = 0"}) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            // SUM without GROUP BY yields one row even when nothing matches; its NULL then reads
            // as 0.
            if (sqlite3_step(st) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
}

// From the first record to the last with the main window following every move. A book past
// the numbers of one series holds values the program's rules never write, and the window
// reports them once at start-up: that box, and only that one, may come.
void Scroll(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kasibo.mdb"));
    QFile::copy(bench::souborKnihy(n), file);
    // Must exist before the window starts, since a box outside a watch ends the program. Being
    // declared before the window, it is also destroyed after it and checks boxes shown while the
    // window closes.
    bench::MessageWatch zpravy(state);
    {
        // A short-lived ledger works out the expected text, and the block ends its life before the
        // window opens the same file. With 9000 numbers to a series, record 9001 is the first with
        // another prefix: P010001.
        Kniha l;
        l.pripoj(file);
        zpravy.expect(Kniha::ZpravaOCizichHodnotach(l.najdiCiziHodnoty()));
    }
    THlavni w(dir.path());
    w.FormCreate();
    w.show();
    if (!zpravy.onlyExpected())
        return;
    Dataset &ds = w.ADODataSet1();
    std::chrono::steady_clock::duration celkem{};
    for (auto _ : state) {
        const auto od = std::chrono::steady_clock::now();
        ds.first();
        while (!ds.eof())
            ds.next();
        celkem += std::chrono::steady_clock::now() - od;
    }
    const double ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(celkem).count());
    // Two passes over 100 000 records taking 40 ms in total give 200 ns. The max() keeps the
    // divisor from being zero.
    state.counters["per_record_ns"] = ns / double(std::max<benchmark::IterationCount>(state.iterations(), 1)) / n;
}

// Memory that the open 100 000-record ledger holds, against the file's size.
void Memory(benchmark::State &state)
{
    const QString file = bench::souborKnihy(int(state.range(0)));
    long held = 0;
    for (auto _ : state) {
        Kniha l;
        l.pripoj(file);
        // Hands free heap pages back to the system first; otherwise opening could reuse pages
        // already counted as resident and the difference would come out too small.
        malloc_trim(0);
        const long before = rssKiB();
        l.otevriKnihu();
        // Read before zavri(), while the records are still held; the connection itself was already
        // counted in `before`.
        held = rssKiB() - before;
        l.zavri();
    }
    state.counters["held_KiB"] = double(held);
    state.counters["file_KiB"] = double(QFileInfo(file).size() / 1024);
    // The peak belongs to the whole process, so cases run earlier in it count too.
    state.counters["peak_KiB"] = double(bench::peakKiB());
}

} // namespace

BENCHMARK(Open_kasibo)
    ->Name("Open.kasibo")
    ->Arg(bench::records(10000))
    ->Arg(bench::records(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Open_ref)
    ->Name("Open.ref")
    ->Arg(bench::records(10000))
    ->Arg(bench::records(100000))
    ->Unit(benchmark::kMillisecond);
// Each pass adds a record, so the fixed count makes this book and the reference's grow equally.
BENCHMARK(NewRecord_kasibo)
    ->Name("NewRecord.kasibo")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(500))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(NewRecord_ref)
    ->Name("NewRecord.ref")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(500))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Totals_kasibo)->Name("Totals.kasibo")->Arg(bench::records(100000))->Unit(benchmark::kMillisecond);
BENCHMARK(Totals_ref)->Name("Totals.ref")->Arg(bench::records(100000))->Unit(benchmark::kMillisecond);
// The smoke run's 100 and 1000 records still pass its series length of 90, so the start-up box is
// exercised there too.
BENCHMARK(Scroll)->Arg(bench::records(10000))->Arg(bench::records(100000))->Unit(benchmark::kMillisecond);
BENCHMARK(Memory)->Arg(bench::records(100000))->Iterations(1)->Unit(benchmark::kMillisecond);

KASIBO_BENCH_MAIN()
