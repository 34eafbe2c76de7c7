// The whole cash book rendered to PDF without a window, as the print module does it: the
// report query into the report dataset, the layout, and the pages written one after another.
// TiskKnihy.malir paints the same pages with the preview's painter on Qt's PDF writer instead,
// to compare the two in one run.
// The templates fit every text into its box (wrapping, shrinking), so the figures include it.
// Counters: pages, pages_per_s (the whole book from the laid-out rows to the finished PDF),
// the time per page of the layout and of the painting (the PDF writer's compression
// included), the same in processor time (the machine may be shared: the wall-clock figures then
// include the time others had the processor), and the peak memory of the process: data_KiB how much the peak grew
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
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <ctime>

namespace {

// Processor time of this process in ns.
qint64 cpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The source tree's template: __FILE__ may be relative to a build folder (ccache's base_dir).
QString sablona()
{
    return QStringLiteral(KASIBO_SABLONY "/PokladniKniha.fr3");
}

// The pages painted by the preview's painter onto Qt's own PDF writer.
void pdfMalirem(const tiskmod::Sestava &sestava, const QString &soubor)
{
    QPdfWriter pdf(soubor);
    const QSizeF v = sestava.predloha().velikost;
    const QPageSize velikost(QSizeF(std::min(v.width(), v.height()), std::max(v.width(), v.height())),
                             QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    pdf.setPageLayout(QPageLayout(velikost, v.width() > v.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    pdf.setResolution(int(tiskmod::Mereni::kDpi));
    QPainter painter(&pdf);
    tiskmod::MalirStranek malir(painter, pdf.resolution() / 25.4);
    for (int i = 0; i < sestava.pocetStran(); ++i) {
        if (i > 0)
            pdf.newPage();
        malir.kresli(sestava.stranka(i));
    }
}

void tiskKnihy(benchmark::State &state, bool malirem)
{
    const int n = int(state.range(0));
    const QString soubor = bench::souborKnihy(n);
    const kasibo::TINI ini = vyplneneNastaveni();
    kasibo::Kniha kniha;
    kniha.pripoj(soubor);
    kniha.setNastaveni(&ini);
    const QString pdf = bench::benchDir() + QStringLiteral("/kniha-%1%2.pdf").arg(n).arg(malirem ? "-malir" : "");
    const tiskmod::Predloha predloha = tiskmod::Predloha::nacti(sablona());
    const auto parametry = tiskmod::rozeberParametry(kasibo::ParametryCeleKnihy(ini));

    const long pred = bench::peakKiB();
    long poNacteni = pred;
    int stran = 0;
    qint64 rozvrh = 0, kresleni = 0, rozvrhCpu = 0, kresleniCpu = 0;
    for (auto _ : state) {
        kasibo::Dataset &ds = kniha.sestavy();
        kasibo::pripravSestavu(ds, kasibo::DotazCeleKnihy(kniha.dialekt()));
        ds.open();
        poNacteni = bench::peakKiB();
        kasibo::TabulkaDatasetu tabulka(ds);
        QElapsedTimer t;
        t.start();
        qint64 cpu = cpuNs();
        tiskmod::Sestava sestava(predloha, &tabulka, parametry, kasibo::VolbaMesicniSoucty,
                                 QStringLiteral("Pokladní kniha"));
        sestava.rozvrhni();
        rozvrh = t.nsecsElapsed();
        rozvrhCpu = cpuNs() - cpu;
        t.restart();
        cpu = cpuNs();
        if (malirem)
            pdfMalirem(sestava, pdf);
        else
            tiskmod::ulozPdf(sestava, pdf, QStringLiteral("Pokladní kniha"));
        kresleni = t.nsecsElapsed();
        kresleniCpu = cpuNs() - cpu;
        stran = sestava.pocetStran();
        ds.close();
    }
    state.counters["records"] = n;
    state.counters["pages"] = stran;
    state.counters["pages_per_s"] = stran / std::max(1e-9, double(rozvrh + kresleni) / 1e9);
    state.counters["layout_page_ns"] = double(rozvrh) / std::max(1, stran);
    state.counters["paint_page_ns"] = double(kresleni) / std::max(1, stran);
    state.counters["layout_page_cpu_ns"] = double(rozvrhCpu) / std::max(1, stran);
    state.counters["paint_page_cpu_ns"] = double(kresleniCpu) / std::max(1, stran);
    state.counters["pdf_KiB"] = double(QFileInfo(pdf).size()) / 1024.0;
    state.counters["peak_KiB"] = double(bench::peakKiB());
    state.counters["data_KiB"] = double(poNacteni - pred);
    state.counters["report_KiB"] = double(bench::peakKiB() - poNacteni);
}

void TiskKnihy(benchmark::State &state)
{
    tiskKnihy(state, false);
}

void TiskKnihyMalirem(benchmark::State &state)
{
    tiskKnihy(state, true);
}

// The reference: the sqlite3 tool reading the same rows into a file.
void TiskKnihyRef(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString soubor = bench::souborKnihy(n);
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
BENCHMARK(TiskKnihyMalirem)
    ->Name("TiskKnihy.malir")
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
