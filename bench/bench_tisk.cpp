// The whole cash book rendered to PDF without a window, as the print module does it: the
// report query into the report dataset, the layout, and the pages painted one after another.
// The templates fit every text into its box (wrapping, shrinking), so the figures include it.
// Counters: pages, pages_per_s (the whole book from the laid-out rows to the finished PDF),
// the time per page of the layout and of the painting (the PDF writer's compression
// included), and the peak memory of the process: data_KiB how much the peak grew
// while the rows were read into the report dataset, report_KiB how much more it grew while
// the report was laid out and painted.

#include "BenchCommon.h"
#include "VyplneneNastaveni.h"

#include "data/Dataset.h"
#include "print/Sestavy.h"
#include "print/TabulkaDatasetu.h"

#include "Malir.h"
#include "Predloha.h"
#include "Sestava.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// The source tree's template: __FILE__ may be relative to a build folder (ccache's base_dir).
QString sablona()
{
    return QStringLiteral(KASIBO_SABLONY "/PokladniKniha.fr3");
}

void TiskKnihy(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString soubor = bench::ledgerFile(n);
    const kasibo::TINI ini = vyplneneNastaveni();
    kasibo::Ledger ledger;
    ledger.pripoj(soubor);
    ledger.setNastaveni(&ini);
    const QString pdf = bench::benchDir() + QStringLiteral("/kniha-%1.pdf").arg(n);
    const tiskmod::Predloha predloha = tiskmod::Predloha::nacti(sablona());
    const auto parametry = tiskmod::rozeberParametry(kasibo::ParametryCeleKnihy(ini));

    const long pred = bench::peakKiB();
    long poNacteni = pred;
    int stran = 0;
    qint64 rozvrh = 0, kresleni = 0;
    for (auto _ : state) {
        kasibo::Dataset &ds = ledger.sestavy();
        kasibo::pripravSestavu(ds, kasibo::DotazCeleKnihy(ledger.dialekt()));
        ds.open();
        poNacteni = bench::peakKiB();
        kasibo::TabulkaDatasetu tabulka(ds);
        QElapsedTimer t;
        t.start();
        tiskmod::Sestava sestava(predloha, &tabulka, parametry, kasibo::VolbaMesicniSoucty,
                                 QStringLiteral("Pokladní kniha"));
        sestava.rozvrhni();
        rozvrh = t.nsecsElapsed();
        t.restart();
        tiskmod::ulozPdf(sestava, pdf, QStringLiteral("Pokladní kniha"));
        kresleni = t.nsecsElapsed();
        stran = sestava.pocetStran();
        ds.close();
    }
    state.counters["records"] = n;
    state.counters["pages"] = stran;
    state.counters["pages_per_s"] = stran / std::max(1e-9, double(rozvrh + kresleni) / 1e9);
    state.counters["layout_page_ns"] = double(rozvrh) / std::max(1, stran);
    state.counters["paint_page_ns"] = double(kresleni) / std::max(1, stran);
    state.counters["pdf_KiB"] = double(QFileInfo(pdf).size()) / 1024.0;
    state.counters["peak_KiB"] = double(bench::peakKiB());
    state.counters["data_KiB"] = double(poNacteni - pred);
    state.counters["report_KiB"] = double(bench::peakKiB() - poNacteni);
}

// The reference: the sqlite3 tool reading the same rows into a file.
void TiskKnihyRef(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString soubor = bench::ledgerFile(n);
    const QString vystup = bench::benchDir() + QStringLiteral("/kniha-%1.txt").arg(n);
    const QString sql = QStringLiteral(
        "SELECT Id, Datum, CAST(strftime('%m', Datum) AS INTEGER), CAST(strftime('%Y', Datum) AS INTEGER), "
        "CisloDokladu, Popis, Pohyb, CASE WHEN Pohyb = 1 THEN Castka END, CASE WHEN Pohyb = 0 THEN Castka END "
        "FROM Data ORDER BY Datum, Id");
    for (auto _ : state)
        bench::sqlite3Cli(soubor, sql, vystup);
    state.counters["records"] = n;
}

} // namespace

BENCHMARK(TiskKnihy)
    ->Name("TiskKnihy.kasibo")
    ->Arg(bench::records(10000))
    ->Arg(bench::records(100000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(TiskKnihyRef)
    ->Name("TiskKnihy.ref")
    ->Arg(bench::records(10000))
    ->Arg(bench::records(100000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

KASIBO_BENCH_MAIN()
