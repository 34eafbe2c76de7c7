// Reading the program's own exports of the 100 000-record ledger back into an empty ledger
// (read, check, compare with the book, write in one transaction) against the sqlite3 tool
// loading the same rows with .import into the same table (in one transaction of its own).

#include "BenchCommon.h"

#include "export/Export1.h"
#include "prikazy/ExportPrikazy.h"
#include "zaloha/Import.h"

#include <QFileInfo>

using namespace kasibo;

namespace {

QString cesta(const QString &jmeno)
{
    return bench::benchDir() + QStringLiteral("/") + jmeno;
}

// The export files of the n-record ledger, written once.
QString exportKnihy(int n, FormatSouboru format)
{
    const QString soubor = cesta(QStringLiteral("import-%1.%2").arg(n).arg(format == FormatSouboru::XML ? "xml" : "csv"));
    if (QFileInfo(soubor).size() > 0)
        return soubor;
    // The program's dates: the Czech short format.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    Kniha l;
    l.pripoj(bench::souborKnihy(n));
    l.otevriKnihu();
    if (format == FormatSouboru::XML)
        ExportDoXML(l.data(), soubor, QStringLiteral("data"));
    else
        ExportDoCSV(l.data(), true, false, u'|', soubor);
    return soubor;
}

// The same rows as the sqlite3 tool writes them: "|"-separated, the table's columns.
QString radkyProNastroj(int n)
{
    const QString soubor = cesta(QStringLiteral("import-%1.txt").arg(n));
    if (QFileInfo(soubor).size() > 0)
        return soubor;
    bench::sqlite3Cli(bench::souborKnihy(n), QStringLiteral("SELECT * FROM Data ORDER BY Datum, Id"), soubor);
    return soubor;
}

// An empty ledger with the table and its indexes, as the program creates it.
QString prazdnaKniha()
{
    const QString soubor = cesta(QStringLiteral("import-cil.mdb"));
    QFile::remove(soubor);
    Kniha l;
    Kniha::VytvorDatabazi(soubor);
    l.pripoj(soubor);
    l.VytvorTabulku();
    return soubor;
}

void Import_kasibo(benchmark::State &state, FormatSouboru format)
{
    const int n = int(state.range(0));
    const QString soubor = exportKnihy(n, format);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    int pridano = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString cil = prazdnaKniha();
        Kniha l;
        l.pripoj(cil);
        state.ResumeTiming();
        const ObsahExportu obsah = nactiExport(soubor);
        const SouhrnImportu s = pripravImport(l.databaze(), obsah);
        pridano = zapisImport(l.databaze(), obsah, s, ObsazenaCisla::Preskocit);
    }
    if (pridano != n)
        state.SkipWithError("not every record was imported");
    state.counters["records"] = pridano;
    state.counters["file_KiB"] = double(QFileInfo(soubor).size() / 1024);
}

void Import_ref(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString radky = radkyProNastroj(n);
    for (auto _ : state) {
        state.PauseTiming();
        const QString cil = prazdnaKniha();
        state.ResumeTiming();
        const QString prikaz = QStringLiteral("sqlite3 -batch '%1' '.separator |' '.import %2 Data'").arg(cil, radky);
        if (std::system(prikaz.toLocal8Bit().constData()) != 0)
            state.SkipWithError("sqlite3 failed");
    }
}

void ImportCsv_kasibo(benchmark::State &state) { Import_kasibo(state, FormatSouboru::CSV); }
void ImportXml_kasibo(benchmark::State &state) { Import_kasibo(state, FormatSouboru::XML); }
void ImportCsv_ref(benchmark::State &state) { Import_ref(state); }
void ImportXml_ref(benchmark::State &state) { Import_ref(state); }

} // namespace

BENCHMARK(ImportCsv_kasibo)
    ->Name("ImportCsv.kasibo")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(3))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImportCsv_ref)
    ->Name("ImportCsv.ref")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(3))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImportXml_kasibo)
    ->Name("ImportXml.kasibo")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(3))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImportXml_ref)
    ->Name("ImportXml.ref")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(3))
    ->Unit(benchmark::kMillisecond);

KASIBO_BENCH_MAIN()
