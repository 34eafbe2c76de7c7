// A new voucher series for a ledger of 9 999 records (the most four digits can number):
// the program's renumbering (reopen, two passes through the record rules, one transaction)
// against the sqlite3 tool giving the same numbers with one statement in one transaction.

#include "BenchCommon.h"

#include "ledger/NovaRada.h"

using namespace kasibo;

namespace {

// The same numbers in one statement: the running number in ledger order, the prefix by kind.
const char *const jednimPrikazem =
    "BEGIN; "
    "UPDATE Data SET CisloDokladu = (CASE Pohyb WHEN 1 THEN 'PPD' ELSE 'VPD' END) || substr('0000' || r.n, -4) "
    "FROM (SELECT Id, row_number() OVER (ORDER BY Datum, Id) AS n FROM Data) AS r WHERE Data.Id = r.Id; "
    "COMMIT;";

void Renumber_kasibo(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString file = bench::ledgerCopy(n, QStringLiteral("renumber-kasibo.mdb"));
    TINI ini;
    Ledger l;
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
    const QString file = bench::ledgerCopy(n, QStringLiteral("renumber-ref.mdb"));
    const QString out = bench::benchDir() + QStringLiteral("/renumber-ref.out");
    for (auto _ : state) {
        if (bench::sqlite3Cli(file, QString::fromLatin1(jednimPrikazem), out) != 0)
            state.SkipWithError("sqlite3 failed");
    }
}

} // namespace

BENCHMARK(Renumber_kasibo)->Name("Renumber.kasibo")->Arg(NejvetsiPocetDokladu)->Unit(benchmark::kMillisecond);
BENCHMARK(Renumber_ref)->Name("Renumber.ref")->Arg(NejvetsiPocetDokladu)->Unit(benchmark::kMillisecond);

KASIBO_BENCH_MAIN()
