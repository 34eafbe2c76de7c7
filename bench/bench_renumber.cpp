// A new voucher series for a ledger of 9 999 records (the most four digits can number):
// the program's renumbering (the record rules checked for the whole table, two statements in
// one transaction, the ledger read again) against the sqlite3 tool running the same two
// statements in one transaction on the same file.

#include "BenchCommon.h"

#include "ledger/NovaRada.h"

using namespace kasibo;

namespace {

// The temporary numbers, then the final ones: the running number in ledger order, the prefix
// by kind.
const char *const dvemaPrikazy =
    "BEGIN; "
    "UPDATE Data SET CisloDokladu = (CASE Pohyb WHEN 1 THEN 'PXX' ELSE 'VXX' END) || substr('0000' || r.n, -4) "
    "FROM (SELECT Id, row_number() OVER (ORDER BY Datum, Id) AS n FROM Data) AS r WHERE Data.Id = r.Id; "
    "UPDATE Data SET CisloDokladu = (CASE Pohyb WHEN 1 THEN 'PPD' ELSE 'VPD' END) || substr('0000' || r.n, -4) "
    "FROM (SELECT Id, row_number() OVER (ORDER BY Datum, Id) AS n FROM Data) AS r WHERE Data.Id = r.Id; "
    "COMMIT;";

void Renumber_kasibo(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString file = bench::kopieKnihy(n, QStringLiteral("renumber-kasibo.mdb"));
    TINI ini;
    Kniha l;
    l.setNastaveni(&ini);
    l.pripoj(file);
    l.otevriKnihu();
    for (auto _ : state) {
        if (!NovaRadaDokladu(l))
            state.SkipWithError("refused");
    }
    state.counters["records"] = l.data().recordCount();
}

void Renumber_ref(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString file = bench::kopieKnihy(n, QStringLiteral("renumber-ref.mdb"));
    const QString out = bench::benchDir() + QStringLiteral("/renumber-ref.out");
    for (auto _ : state) {
        if (bench::sqlite3Cli(file, QString::fromLatin1(dvemaPrikazy), out) != 0)
            state.SkipWithError("sqlite3 failed");
    }
}

} // namespace

BENCHMARK(Renumber_kasibo)
    ->Name("Renumber.kasibo")
    ->Arg(bench::records(NejvetsiPocetDokladu))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Renumber_ref)->Name("Renumber.ref")->Arg(bench::records(NejvetsiPocetDokladu))->Unit(benchmark::kMillisecond);

KASIBO_BENCH_MAIN()
