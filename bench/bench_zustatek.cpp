// The cash box's balance guard: saving a new expense into the 100 000-record ledger with the
// guard on (".kasibo") against the same save with it off (".ref"). An expense, because only what
// takes money out runs the balance query; today's date puts it at the end of the ledger, as
// everyday entry does. "BackDated" saves into the ledger's first year, so the query reads almost
// the whole ledger from that day on. The ".ref" ledger has none of the guard's schema (monthly
// sums, their triggers, the index), so the ratio covers everything the guard costs a save. The two
// books save in turns in either case, so that both meet the same disk.

#include "BenchCommon.h"

#include <chrono>

#include "data/Clock.h"
#include "ledger/Zustatek.h"

using namespace kasibo;

namespace {

// One of the two books: the ledger file, opened with the guard on or off.
struct KnihaBehu
{
    TINI ini;
    Kniha l;
    int otazek = 0;

    KnihaBehu(int zaznamu, bool straz)
    {
        const QString file = bench::kopieKnihy(zaznamu, straz ? QStringLiteral("guard-on.mdb")
                                                              : QStringLiteral("guard-off.mdb"));
        l.setNastaveni(&ini);
        if (straz)
            l.dotaz = [this](const QString &, const QString &, int) {
                ++otazek;
                return OdpovedAno;
            };
        l.pripoj(file);
        if (straz)   // the guard's schema comes with its first query: built here, outside the timing
            ZajistiSouhrnyZustatku(l.databaze());
        l.otevriKnihu();
    }

    // One save of a new expense; its time in seconds, or a negative one when it was refused.
    double uloz(const QDate &datum)
    {
        Dataset &ds = l.data();
        const auto zacatek = std::chrono::steady_clock::now();
        ds.append();
        if (datum.isValid())
            ds.setValue(QStringLiteral("Datum"), datum.startOfDay());
        ds.setValue(QStringLiteral("Popis"), QStringLiteral("Nový výdaj"));
        ds.setValue(QStringLiteral("Pohyb"), 0);
        ds.setValue(QStringLiteral("Castka"), 1500);
        const bool ulozeno = ds.post();
        const std::chrono::duration<double> s = std::chrono::steady_clock::now() - zacatek;
        return ulozeno ? s.count() : -1;
    }
};

// Both books save in turns, the same in either case; a case times only its own book's saves.
// So the guard and its reference meet the same disk: a file system's flushes that slow down for a
// while slow both alike, where two cases run one after the other would each meet a different
// while. The guard's case also gives the ratio of the two books' saves of the same turns
// (paired_ratio), which no such while moves.
void ulozVydaj(benchmark::State &state, bool straz, const QDate &datum)
{
    KnihaBehu sStrazi(int(state.range(0)), true);
    KnihaBehu bezStraze(int(state.range(0)), false);
    double soucetStraze = 0;
    double soucetBez = 0;
    for (auto _ : state) {
        const double s = sStrazi.uloz(datum);
        const double bez = bezStraze.uloz(datum);
        if (s < 0 || bez < 0) {
            state.SkipWithError("refused");
            break;
        }
        soucetStraze += s;
        soucetBez += bez;
        state.SetIterationTime(straz ? s : bez);
    }
    state.counters["questions"] = sStrazi.otazek;
    if (straz && soucetBez > 0)
        state.counters["paired_ratio"] = soucetStraze / soucetBez;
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
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(NewExpense_plain)
    ->Name("GuardNewExpense.ref")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(300))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BackDated_guard)
    ->Name("GuardBackDated.kasibo")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(100))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BackDated_plain)
    ->Name("GuardBackDated.ref")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(100))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

KASIBO_BENCH_MAIN()
