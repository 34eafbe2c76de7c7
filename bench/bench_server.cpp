// The ledger on a PostgreSQL server: opening it, saving a new record, the totals, reading an
// export back, renumbering, each against the server's own command-line client psql doing the same work on
// the same server.
//
// One throwaway server (TestServer.h, a Unix socket, no TCP) holds one database with the
// 100 000-record ledger. psql is the cluster's own binary beside pg_ctl (not the wrapper script
// that PATH may lead to), run with -X (no start-up file) and unaligned output to /dev/null, the
// least work its output can take.
//
// Fairness: the program keeps one connection for a whole session, so psql keeps one as well.
// Each psql case starts one psql session before its first iteration and feeds it the
// statements of every iteration through its standard input; an iteration ends when psql
// echoes a mark after the last of them. Neither side pays for starting or connecting inside
// the measured time: on a loaded machine starting psql alone costs as much as tens of the
// statements measured here, which would flatter the program.

#include "BenchCommon.h"

#include "TestServer.h"

#include "export/Export1.h"
#include "ledger/NovaRada.h"
#include "ledger/Schema.h"
#include "prikazy/ExportPrikazy.h"
#include "zaloha/Import.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace kasibo;

namespace {

const int Zaznamu = bench::records(100000);
// The book that is renumbered: the most four digits can number.
const int KPrecislovani = bench::records(NejvetsiPocetDokladu);
// Records saved, and totals computed, in one iteration of either side.
const int UlozeniNaBeh = bench::small() ? 5 : 200;
const int SouctuNaBeh = bench::small() ? 2 : 20;

// The ledger's query, as Kniha::otevriKnihu() issues it.
const char *const DotazKnihy = "SELECT * FROM Data ORDER BY Datum, Id";

QString najdiPsql()
{
    QDir d(QStringLiteral("/usr/lib/postgresql"));
    QStringList verze = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(verze.begin(), verze.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : verze) {
        const QString psql = d.filePath(v + QStringLiteral("/bin/psql"));
        if (QFileInfo(psql).isExecutable())
            return psql;
    }
    return QStandardPaths::findExecutable(QStringLiteral("psql"));
}

// The server and the ledger's database on it, filled once per process.
struct KnihaNaServeru
{
    NastaveniServeru server;
    QString psql;

    static KnihaNaServeru &sdilena()
    {
        static KnihaNaServeru k;
        return k;
    }

    // Puts the ledger back as filled: records saved by a case go, and their dead rows with them,
    // so that every iteration of either side finds the same table.
    void uklid(Kniha &l) const
    {
        QSqlQuery q(l.databaze());
        if (!q.exec(QStringLiteral("DELETE FROM Data WHERE Id > %1").arg(Zaznamu)) ||
            !q.exec(QStringLiteral("VACUUM Data")))
            qFatal("cleaning the ledger failed: %s", qPrintable(q.lastError().text()));
    }

    qint64 pocet(Kniha &l) const
    {
        QSqlQuery q(l.databaze());
        return q.exec(QStringLiteral("SELECT count(*) FROM Data")) && q.next() ? q.value(0).toLongLong() : -1;
    }

private:
    KnihaNaServeru()
    {
        psql = najdiPsql();
        if (psql.isEmpty())
            qFatal("psql was not found (install the package postgresql)");
        server = TestServer::sdileny().novaDatabaze();
        Kniha l;
        l.pripojServer(server);
        if (!l.VytvorTabulku())
            qFatal("cannot create table Data");
        // The records of bench::souborKnihy(): dates over ten years, two incomes to an expense,
        // running numbers of one series with a series prefix of their own for every further one.
        QSqlQuery q(l.databaze());
        const QString naplneni =
            QStringLiteral(
                "INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) "
                "SELECT DATE '2015-01-01' + i * 3650 / %1, "
                " CASE WHEN (i - 1) / %2 = 0 THEN CASE WHEN i % 3 = 0 THEN 'VPD' ELSE 'PPD' END "
                "      ELSE CASE WHEN i % 3 = 0 THEN 'V' ELSE 'P' END || lpad(((i - 1) / %2)::text, 2, '0') END "
                "   || lpad(((i - 1) % %2 + 1)::text, 4, '0'), "
                " 'Pohyb č. ' || i || ' – nákup kancelářských potřeb', "
                " CASE WHEN i % 3 = 0 THEN 0 ELSE 1 END, "
                " 50 + (i * 37) % 20000 "
                "FROM generate_series(1, %1) AS i")
                .arg(Zaznamu)
                .arg(bench::seriesLength());
        if (!q.exec(naplneni) || !q.exec(QStringLiteral("VACUUM ANALYZE Data")))
            qFatal("filling the ledger failed: %s", qPrintable(q.lastError().text()));
    }
};

// One psql session on the ledger's database, statements fed through its standard input.
class Psql
{
public:
    explicit Psql(const KnihaNaServeru &k) : Psql(k.psql, k.server) {}
    Psql(const QString &psql, const NastaveniServeru &server)
    {
        const NastaveniServeru &k = server;
        const QByteArray program = QFile::encodeName(psql);
        QList<QByteArray> argumenty = {program,
                                       "-X",
                                       "-q",
                                       "-A",
                                       "-t",
                                       "-v",
                                       "ON_ERROR_STOP=1",
                                       "-h",
                                       QFile::encodeName(k.Adresa),
                                       "-p",
                                       QByteArray::number(k.Port),
                                       "-U",
                                       k.Uzivatel.toUtf8(),
                                       "-d",
                                       k.Databaze.toUtf8(),
                                       "-o",
                                       "/dev/null"};
        std::vector<char *> argv;
        for (QByteArray &a : argumenty)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int vstup[2];
        int vystup[2];
        if (::pipe2(vstup, O_CLOEXEC) != 0 || ::pipe2(vystup, O_CLOEXEC) != 0)
            qFatal("psql: no pipe");
        posix_spawn_file_actions_t akce;
        posix_spawn_file_actions_init(&akce);
        posix_spawn_file_actions_adddup2(&akce, vstup[0], 0);
        posix_spawn_file_actions_adddup2(&akce, vystup[1], 1);
        if (posix_spawn(&m_pid, program.constData(), &akce, nullptr, argv.data(), environ) != 0)
            qFatal("psql: cannot start %s", program.constData());
        posix_spawn_file_actions_destroy(&akce);
        ::close(vstup[0]);
        ::close(vystup[1]);
        m_vstup = vstup[1];
        m_vystup = vystup[0];
        // psql that stopped on an error must not take this process with it.
        std::signal(SIGPIPE, SIG_IGN);
        if (!proved(QByteArray()))
            qFatal("psql: no session");
    }
    ~Psql()
    {
        ::close(m_vstup);
        int stav = 0;
        while (::waitpid(m_pid, &stav, 0) < 0 && errno == EINTR) {}
        ::close(m_vystup);
    }
    Psql(const Psql &) = delete;
    Psql &operator=(const Psql &) = delete;

    // Runs the statements and waits until psql has done them all: false when it stopped on an error.
    bool proved(const QByteArray &prikazy)
    {
        static const QByteArray znacka = "@@hotovo@@";
        const QByteArray text = prikazy + "\\echo " + znacka + '\n';
        for (qsizetype zapsano = 0; zapsano < text.size();) {
            const ssize_t n = ::write(m_vstup, text.constData() + zapsano, size_t(text.size() - zapsano));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            zapsano += n;
        }
        QByteArray prijato;
        char blok[256];
        while (!prijato.contains(znacka)) {
            const ssize_t n = ::read(m_vystup, blok, sizeof blok);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            prijato.append(blok, n);
        }
        return true;
    }

private:
    pid_t m_pid = 0;
    int m_vstup = -1;
    int m_vystup = -1;
};

// --- opening the ledger ------------------------------------------------------------

// The ledger's query read into the dataset, as start-up and every re-sort do.
void Open_kasibo(benchmark::State &state)
{
    const KnihaNaServeru &k = KnihaNaServeru::sdilena();
    TINI ini;
    Kniha l;
    l.setNastaveni(&ini);
    l.pripojServer(k.server);
    for (auto _ : state) {
        l.otevriKnihu();
        benchmark::DoNotOptimize(l.data().recordCount());
    }
    if (l.data().recordCount() != Zaznamu)
        state.SkipWithError("the ledger was not read whole");
}

// The same query; psql reads the whole result and writes it out.
void Open_ref(benchmark::State &state)
{
    Psql psql(KnihaNaServeru::sdilena());
    const QByteArray dotaz = QByteArray(DotazKnihy) + ";\n";
    for (auto _ : state)
        if (!psql.proved(dotaz))
            state.SkipWithError("psql failed");
}

// --- saving a new record -------------------------------------------------------------

// As the edit dialog saves: a new record (its number proposed), the fields filled, saved.
void Save_kasibo(benchmark::State &state)
{
    const KnihaNaServeru &k = KnihaNaServeru::sdilena();
    TINI ini;
    Kniha l;
    l.setNastaveni(&ini);
    l.dotaz = [](const QString &, const QString &, int) { return OdpovedAno; };
    l.pripojServer(k.server);
    l.otevriKnihu();
    Dataset &ds = l.data();
    const QDate den(2024, 5, 20);
    for (auto _ : state) {
        for (int i = 0; i < UlozeniNaBeh; ++i) {
            ds.append();
            ds.setValue(QStringLiteral("Datum"), den);
            ds.setValue(QStringLiteral("Pohyb"), 1);
            ds.setValue(QStringLiteral("Castka"), 1500);
            ds.setValue(QStringLiteral("Popis"), QStringLiteral("Nový záznam"));
            if (!ds.post()) {
                state.SkipWithError("refused");
                return;
            }
        }
        state.PauseTiming();
        if (k.pocet(l) != Zaznamu + UlozeniNaBeh)
            state.SkipWithError("the records were not saved");
        k.uklid(l);
        l.otevriKnihu();
        state.ResumeTiming();
    }
    state.counters["records"] = UlozeniNaBeh;
}

// The statements of one save, each record in a transaction of its own: the numbering lock, the
// greatest number read back to the client (\gset), the record inserted with the next one and
// its key returned.
void Save_ref(benchmark::State &state)
{
    const KnihaNaServeru &k = KnihaNaServeru::sdilena();
    const SqlDialekt &d = SqlDialekt::pro(DruhStroje::PostgreSQL);
    const QString jeden = QStringLiteral("BEGIN;\n") + d.zamekCislovani() + QStringLiteral(";\n") + d.nejvyssiCislo() +
                          QStringLiteral(" \\gset\n"
                                         "INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES "
                                         "('2024-05-20', 'PPD' || lpad((:'novecislo'::integer + 1)::text, 4, '0'), "
                                         "'Nový záznam', 1, 1500) RETURNING Id;\n"
                                         "COMMIT;\n");
    const QByteArray prikazy = jeden.repeated(UlozeniNaBeh).toUtf8();
    Kniha l;
    l.pripojServer(k.server);
    Psql psql(k);
    for (auto _ : state) {
        if (!psql.proved(prikazy)) {
            state.SkipWithError("psql failed");
            return;
        }
        state.PauseTiming();
        if (k.pocet(l) != Zaznamu + UlozeniNaBeh)
            state.SkipWithError("the records were not saved");
        k.uklid(l);
        state.ResumeTiming();
    }
    state.counters["records"] = UlozeniNaBeh;
}

// --- the totals ------------------------------------------------------------------------

// What the status panel shows after every change: the incomes and the expenses.
void Totals_kasibo(benchmark::State &state)
{
    Kniha l;
    l.pripojServer(KnihaNaServeru::sdilena().server);
    for (auto _ : state)
        for (int i = 0; i < SouctuNaBeh; ++i) {
            benchmark::DoNotOptimize(l.SoucetPresne(int(Pohyb::Prijem)));
            benchmark::DoNotOptimize(l.SoucetPresne(int(Pohyb::Vydaj)));
        }
}

void Totals_ref(benchmark::State &state)
{
    Psql psql(KnihaNaServeru::sdilena());
    const QByteArray prikazy = QByteArray("SELECT SUM(Castka) FROM Data WHERE Pohyb = 1;\n"
                                          "SELECT SUM(Castka) FROM Data WHERE Pohyb = 0;\n")
                                   .repeated(SouctuNaBeh);
    for (auto _ : state)
        if (!psql.proved(prikazy))
            state.SkipWithError("psql failed");
}

}   // namespace

// --- reading an export back ----------------------------------------------------------

// A database of its own whose table Data is emptied before every iteration of either side,
// and the ledger's rows twice: the program's CSV export, and the same rows as psql's \copy
// writes them.
struct CilImportu
{
    NastaveniServeru server;
    QString exportKnihy;
    QString radky;

    static const CilImportu &sdileny()
    {
        static const CilImportu c;
        return c;
    }

    void vyprazdni(Kniha &l) const
    {
        QSqlQuery q(l.databaze());
        if (!q.exec(QStringLiteral("TRUNCATE Data RESTART IDENTITY")))
            qFatal("emptying the table failed: %s", qPrintable(q.lastError().text()));
    }

private:
    CilImportu()
    {
        const KnihaNaServeru &k = KnihaNaServeru::sdilena();
        server = TestServer::sdileny().novaDatabaze();
        Kniha l;
        l.pripojServer(server);
        if (!l.VytvorTabulku())
            qFatal("cannot create table Data");
        exportKnihy = bench::benchDir() + QStringLiteral("/import-server.csv");
        radky = bench::benchDir() + QStringLiteral("/import-server.txt");
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        TINI ini;
        Kniha zdroj;
        zdroj.setNastaveni(&ini);
        zdroj.pripojServer(k.server);
        zdroj.otevriKnihu();
        ExportDoCSV(zdroj.data(), true, false, u'|', exportKnihy);
        Psql psql(k);
        if (!psql.proved("\\copy (SELECT Id, Datum, CisloDokladu, Popis, Pohyb, Castka FROM Data ORDER BY Datum, Id) TO '"
                         + QFile::encodeName(radky) + "' WITH (DELIMITER '|')\n"))
            qFatal("psql could not write the rows");
    }
};

// The command's work: the file read and checked, compared with the book, written in one
// transaction.
void Import_kasibo(benchmark::State &state)
{
    const CilImportu &c = CilImportu::sdileny();
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    TINI ini;
    Kniha l;
    l.setNastaveni(&ini);
    l.pripojServer(c.server);
    int pridano = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.vyprazdni(l);
        state.ResumeTiming();
        const ObsahExportu obsah = nactiExport(c.exportKnihy);
        const SouhrnImportu s = pripravImport(l.databaze(), obsah);
        pridano = zapisImport(l.databaze(), obsah, s, ObsazenaCisla::Preskocit);
    }
    if (pridano != Zaznamu)
        state.SkipWithError("not every record was imported");
}

// psql loading the same rows into the same empty table with \copy.
void Import_ref(benchmark::State &state)
{
    const CilImportu &c = CilImportu::sdileny();
    Kniha l;
    l.pripojServer(c.server);
    Psql psql(KnihaNaServeru::sdilena().psql, c.server);
    const QByteArray prikaz = "\\copy Data (Id, Datum, CisloDokladu, Popis, Pohyb, Castka) FROM '"
                              + QFile::encodeName(c.radky) + "' WITH (DELIMITER '|')\n";
    for (auto _ : state) {
        state.PauseTiming();
        c.vyprazdni(l);
        state.ResumeTiming();
        if (!psql.proved(prikaz))
            state.SkipWithError("psql failed");
    }
}


// A new voucher series for a book of 9 999 records on the server (the most four digits can
// number): the program's renumbering (the record rules checked for the whole table, the table
// lock, two statements in one transaction, the ledger read again) against psql running the
// same lock and statements in one transaction, and reading the ledger.
struct KnihaKPrecislovani
{
    NastaveniServeru server;

    static const KnihaKPrecislovani &sdilena()
    {
        static const KnihaKPrecislovani k;
        return k;
    }

private:
    KnihaKPrecislovani()
    {
        server = TestServer::sdileny().novaDatabaze();
        Kniha l;
        l.pripojServer(server);
        if (!l.VytvorTabulku())
            qFatal("cannot create table Data");
        QSqlQuery q(l.databaze());
        const QString naplneni = QStringLiteral(
                                     "INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) "
                                     "SELECT DATE '2015-01-01' + i * 3650 / %1, "
                                     " CASE WHEN i % 3 = 0 THEN 'VPD' ELSE 'PPD' END || lpad(i::text, 4, '0'), "
                                     " 'Pohyb č. ' || i || ' – nákup kancelářských potřeb', "
                                     " CASE WHEN i % 3 = 0 THEN 0 ELSE 1 END, 50 + (i * 37) % 20000 "
                                     "FROM generate_series(1, %1) AS i")
                                     .arg(KPrecislovani);
        if (!q.exec(naplneni) || !q.exec(QStringLiteral("VACUUM ANALYZE Data")))
            qFatal("filling the ledger failed: %s", qPrintable(q.lastError().text()));
    }
};

void Renumber_kasibo(benchmark::State &state)
{
    TINI ini;
    Kniha l;
    l.setNastaveni(&ini);
    l.pripojServer(KnihaKPrecislovani::sdilena().server);
    l.otevriKnihu();
    for (auto _ : state) {
        if (!NovaRadaDokladu(l))
            state.SkipWithError("refused");
    }
    state.counters["records"] = l.data().recordCount();
}

void Renumber_ref(benchmark::State &state)
{
    const KnihaKPrecislovani &k = KnihaKPrecislovani::sdilena();
    Psql psql(KnihaNaServeru::sdilena().psql, k.server);
    const QByteArray prikazy =
        "BEGIN;\n"
        "LOCK TABLE Data IN EXCLUSIVE MODE;\n"
        "UPDATE Data SET CisloDokladu = (CASE Pohyb WHEN 1 THEN 'PXX' ELSE 'VXX' END) || lpad(r.n::text, 4, '0') "
        "FROM (SELECT Id, row_number() OVER (ORDER BY Datum, Id) AS n FROM Data) AS r WHERE Data.Id = r.Id;\n"
        "UPDATE Data SET CisloDokladu = (CASE Pohyb WHEN 1 THEN 'PPD' ELSE 'VPD' END) || lpad(r.n::text, 4, '0') "
        "FROM (SELECT Id, row_number() OVER (ORDER BY Datum, Id) AS n FROM Data) AS r WHERE Data.Id = r.Id;\n"
        "COMMIT;\n"
        "SELECT * FROM Data ORDER BY Datum, Id;\n";
    for (auto _ : state) {
        if (!psql.proved(prikazy))
            state.SkipWithError("psql failed");
    }
}

BENCHMARK(Open_kasibo)
    ->Name("ServerOpen.kasibo")
    ->Arg(Zaznamu)
    ->UseRealTime()
    ->MinTime(bench::minTime(2.0))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Open_ref)
    ->Name("ServerOpen.ref")
    ->Arg(Zaznamu)
    ->UseRealTime()
    ->MinTime(bench::minTime(2.0))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Save_kasibo)
    ->Name("ServerSave.kasibo")
    ->Arg(Zaznamu)
    ->UseRealTime()
    ->MinTime(bench::minTime(2.0))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Save_ref)
    ->Name("ServerSave.ref")
    ->Arg(Zaznamu)
    ->UseRealTime()
    ->MinTime(bench::minTime(2.0))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Totals_kasibo)
    ->Name("ServerTotals.kasibo")
    ->Arg(Zaznamu)
    ->UseRealTime()
    ->MinTime(bench::minTime(2.0))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Totals_ref)
    ->Name("ServerTotals.ref")
    ->Arg(Zaznamu)
    ->UseRealTime()
    ->MinTime(bench::minTime(2.0))
    ->Unit(benchmark::kMillisecond);

BENCHMARK(Import_kasibo)
    ->Name("ServerImport.kasibo")
    ->Arg(Zaznamu)
    ->UseRealTime()
    ->Iterations(bench::iterations(3))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Import_ref)
    ->Name("ServerImport.ref")
    ->Arg(Zaznamu)
    ->UseRealTime()
    ->Iterations(bench::iterations(3))
    ->Unit(benchmark::kMillisecond);

BENCHMARK(Renumber_kasibo)
    ->Name("ServerRenumber.kasibo")
    ->Arg(KPrecislovani)
    ->UseRealTime()
    ->Iterations(bench::iterations(5))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Renumber_ref)
    ->Name("ServerRenumber.ref")
    ->Arg(KPrecislovani)
    ->UseRealTime()
    ->Iterations(bench::iterations(5))
    ->Unit(benchmark::kMillisecond);

KASIBO_BENCH_MAIN()
