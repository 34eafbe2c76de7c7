// The cash box's balance guard: saving a new expense into the 100 000-record ledger with the
// guard on (".kasibo") against the same save with it off (".ref"). An expense, because only what
// takes money out runs the balance query; today's date puts it at the end of the ledger, as
// everyday entry does. "BackDated" saves into the ledger's first year, so the query reads almost
// the whole ledger from that day on. The ".ref" ledger has none of the guard's schema (monthly
// sums, their triggers, the index), so the ratio covers everything the guard costs a save.

#include "BenchCommon.h"

#include "data/Clock.h"
#include "ledger/Zustatek.h"

using namespace kasibo;

namespace {

void ulozVydaj(benchmark::State &state, bool straz, const QDate &datum)
{
    const QString file = bench::kopieKnihy(int(state.range(0)), straz ? QStringLiteral("guard-on.mdb")
                                                                      : QStringLiteral("guard-off.mdb"));
    TINI ini;
    Kniha l;
    l.setNastaveni(&ini);
    int otazek = 0;
    if (straz)
        l.dotaz = [&otazek](const QString &, const QString &, int) {
            ++otazek;
            return OdpovedAno;
        };
    l.pripoj(file);
    if (straz)   // the guard's schema comes with its first query: built here, outside the timing
        ZajistiSouhrnyZustatku(l.databaze());
    l.otevriKnihu();
    Dataset &ds = l.data();
    for (auto _ : state) {
        ds.append();
        if (datum.isValid())
            ds.setValue(QStringLiteral("Datum"), datum.startOfDay());
        ds.setValue(QStringLiteral("Popis"), QStringLiteral("Nový výdaj"));
        ds.setValue(QStringLiteral("Pohyb"), 0);
        ds.setValue(QStringLiteral("Castka"), 1500);
        if (!ds.post())
            state.SkipWithError("refused");
    }
    state.counters["questions"] = otazek;
}

void NewExpense_guard(benchmark::State &state) { ulozVydaj(state, true, {}); }
void NewExpense_plain(benchmark::State &state) { ulozVydaj(state, false, {}); }
void BackDated_guard(benchmark::State &state) { ulozVydaj(state, true, QDate(2015, 6, 1)); }
void BackDated_plain(benchmark::State &state) { ulozVydaj(state, false, QDate(2015, 6, 1)); }

} // namespace

BENCHMARK(NewExpense_guard)
    ->Name("GuardNewExpense.kasibo")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(300))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(NewExpense_plain)
    ->Name("GuardNewExpense.ref")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(300))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BackDated_guard)
    ->Name("GuardBackDated.kasibo")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(100))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BackDated_plain)
    ->Name("GuardBackDated.ref")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(100))
    ->Unit(benchmark::kMillisecond);

KASIBO_BENCH_MAIN()
