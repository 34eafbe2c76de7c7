// The exports of the 100 000-record ledger: each writer against the sqlite3 tool writing the
// same query as "|"-separated text to a file on the same disk. The XLS writer stops at 65535
// records, as the format does. The XML writer's peak memory is stated. The file for the
// accountant's program has the program's own XML export of the same records as its reference.

#include "BenchCommon.h"

#include "export/Export1.h"
#include "formaty/Pohoda.h"
#include "formaty/Rozlozeni.h"
#include "prikazy/ExportPrikazy.h"

#include <QFileInfo>

#include <fstream>
#include <malloc.h>

using namespace kasibo;

namespace {

long statusKiB(const char *klic)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string k(klic);
    while (std::getline(f, line))
        if (line.rfind(k, 0) == 0)
            return std::stol(line.substr(k.size()));
    return -1;
}

// Starts a new peak of resident memory (Linux: writing 5 to clear_refs resets VmHWM).
void novaSpicka()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

QString cil(const char *jmeno)
{
    return bench::benchDir() + QStringLiteral("/") + QLatin1String(jmeno);
}

const QString DotazKnihy = QStringLiteral("SELECT * FROM Data ORDER BY Datum, Id");

// The ledger table, open as the main window holds it.
struct OtevrenaKniha
{
    Kniha kniha;
    explicit OtevrenaKniha(int n)
    {
        kniha.pripoj(bench::souborKnihy(n));
        kniha.otevriKnihu();
    }
};

void Reference(benchmark::State &state, const QString &sql)
{
    const QString db = bench::souborKnihy(int(state.range(0)));
    const QString soubor = cil("export-ref.txt");
    for (auto _ : state) {
        if (bench::sqlite3Cli(db, sql, soubor) != 0)
            state.SkipWithError("sqlite3 failed");
    }
    state.counters["file_KiB"] = double(QFileInfo(soubor).size() / 1024);
}

void Csv_kasibo(benchmark::State &state)
{
    OtevrenaKniha k(int(state.range(0)));
    const QString soubor = cil("export.csv");
    for (auto _ : state)
        ExportDoCSV(k.kniha.data(), true, false, u'|', soubor);
    state.counters["file_KiB"] = double(QFileInfo(soubor).size() / 1024);
}

void Xls_kasibo(benchmark::State &state)
{
    OtevrenaKniha k(int(state.range(0)));
    const QString soubor = cil("export.xls");
    for (auto _ : state)
        ExportDoXLS(k.kniha.data(), soubor);
    state.counters["file_KiB"] = double(QFileInfo(soubor).size() / 1024);
}

void Xml_kasibo(benchmark::State &state)
{
    OtevrenaKniha k(int(state.range(0)));
    const QString soubor = cil("export.xml");
    long spicka = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const long pred = statusKiB("VmRSS:");
        novaSpicka();
        state.ResumeTiming();
        ExportDoXML(k.kniha.data(), soubor, QStringLiteral("data"));
        state.PauseTiming();
        spicka = std::max(spicka, statusKiB("VmHWM:") - pred);
        state.ResumeTiming();
    }
    state.counters["file_KiB"] = double(QFileInfo(soubor).size() / 1024);
    state.counters["xml_extra_peak_KiB"] = double(spicka);
    state.counters["process_peak_KiB"] = double(bench::peakKiB());
}

// The accountant's file as the command makes it: the walk that checks and prepares every record,
// then the file.
void Pohoda_kasibo(benchmark::State &state)
{
    OtevrenaKniha k(int(state.range(0)));
    const QString soubor = cil("export-pohoda.xml");
    const UcetniNastaveni u;
    for (auto _ : state) {
        PripravenaPohoda telo = pripravPohodu(k.kniha.data(), u, {});
        if (!telo.kontrola.vady.isEmpty())
            state.SkipWithError("records the file cannot carry");
        const HlavickaPohody h{idExportuPohody(), QStringLiteral("12345678"), poznamkaPohody({}, telo.kontrola)};
        ulozSoubor(soubor, [&](QIODevice &cil) { zapisPohodu(cil, h, telo); });
    }
    state.counters["file_KiB"] = double(QFileInfo(soubor).size() / 1024);
}

void Pohoda_ref(benchmark::State &state)
{
    OtevrenaKniha k(int(state.range(0)));
    const QString soubor = cil("export-pohoda-ref.xml");
    for (auto _ : state)
        ExportDoXML(k.kniha.data(), soubor, QStringLiteral("data"));
    state.counters["file_KiB"] = double(QFileInfo(soubor).size() / 1024);
}

// The cash-book command as it runs: the view's query, then the CSV writer.
void CsvView_kasibo(benchmark::State &state)
{
    Kniha l;
    l.pripoj(bench::souborKnihy(int(state.range(0))));
    const QString soubor = cil("export-view.csv");
    for (auto _ : state) {
        Dataset &ds = l.sestavy();
        pripravPokladniKnihu(ds);
        ds.open();
        ExportDoCSV(ds, true, false, u'|', soubor);
        ds.close();
    }
    state.counters["file_KiB"] = double(QFileInfo(soubor).size() / 1024);
}

void Csv_ref(benchmark::State &state) { Reference(state, DotazKnihy); }
void Xls_ref(benchmark::State &state) { Reference(state, DotazKnihy); }
void Xml_ref(benchmark::State &state) { Reference(state, DotazKnihy); }
void CsvView_ref(benchmark::State &state) { Reference(state, DotazPokladniKnihy(kasibo::SqlDialekt::pro(kasibo::DruhStroje::SQLite))); }

} // namespace

BENCHMARK(Csv_kasibo)
    ->Name("Csv.kasibo")
    ->Arg(bench::records(10000))
    ->Arg(bench::records(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Csv_ref)
    ->Name("Csv.ref")
    ->Arg(bench::records(10000))
    ->Arg(bench::records(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Xls_kasibo)
    ->Name("Xls.kasibo")
    ->Arg(bench::records(10000))
    ->Arg(bench::records(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Xls_ref)
    ->Name("Xls.ref")
    ->Arg(bench::records(10000))
    ->Arg(bench::records(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Xml_kasibo)
    ->Name("Xml.kasibo")
    ->Arg(bench::records(10000))
    ->Arg(bench::records(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Xml_ref)
    ->Name("Xml.ref")
    ->Arg(bench::records(10000))
    ->Arg(bench::records(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Pohoda_kasibo)->Name("Pohoda.kasibo")->Arg(bench::records(100000))->Unit(benchmark::kMillisecond);
BENCHMARK(Pohoda_ref)->Name("Pohoda.ref")->Arg(bench::records(100000))->Unit(benchmark::kMillisecond);
BENCHMARK(CsvView_kasibo)->Name("CsvView.kasibo")->Arg(bench::records(100000))->Unit(benchmark::kMillisecond);
BENCHMARK(CsvView_ref)->Name("CsvView.ref")->Arg(bench::records(100000))->Unit(benchmark::kMillisecond);

KASIBO_BENCH_MAIN()
