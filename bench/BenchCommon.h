#pragma once
// Shared pieces of the benchmarks.
//
// Naming: a measured case is "<Case>.kasibo/<records>", its reference (the SQLite C library or
// the sqlite3 tool doing the same work) "<Case>.ref/<records>"; scripts/bench prints the ratio
// kasibo / ref of each pair. Ledgers are built once per size in $KASIBO_BENCH_DIR
// (default /tmp/kasibo-bench; the smoke run's in a temporary folder) and copied where a
// benchmark changes them.
//
// The smoke run (KASIBO_BENCH_MALE=1, what CTest runs under the label "bench"): every case once
// on a hundredth of its records, so that a case that hangs or crashes fails the tests. A case
// states its sizes and its measuring through records(), iterations() and minTime(), which shrink in
// the smoke run. Its figures mean nothing.
//
// Message boxes never wait for an answer: KASIBO_BENCH_MAIN installs a presenter that answers
// each one at once. A case that expects one (a window's start-up reporting something) names it
// to a MessageWatch; any other box fails the case (SkipWithError), and a box outside a case that
// watches for them ends the program with its text.

#include "dialogy/Presenter.h"
#include "ledger/Kniha.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace bench {

// The smoke run: KASIBO_BENCH_MALE set to anything but empty or "0".
inline bool small()
{
    static const bool m = !qEnvironmentVariableIsEmpty("KASIBO_BENCH_MALE") &&
                          qEnvironmentVariable("KASIBO_BENCH_MALE") != QLatin1String("0");
    return m;
}

// The records of a case; a hundredth of them in the smoke run.
inline int records(int n)
{
    return small() ? std::max(n / 100, 10) : n;
}

// A fixed number of iterations; one in the smoke run.
inline int iterations(int n)
{
    return small() ? 1 : n;
}

// The least time a case is measured for; in the smoke run as little as one iteration takes.
inline double minTime(double sekund)
{
    return small() ? 1e-6 : sekund;
}

// The running numbers of one voucher series in a benchmark ledger; a book with more records
// goes on with a series of its own prefix. The smoke run's books keep the same shape.
inline int seriesLength()
{
    return small() ? 90 : 9000;
}

// Answers every message box and dialog at once and keeps what it was asked; see the top of
// this file. A question answers Storno or Ne, a dialog Storno, the desktop refuses.
class AnsweringPresenter : public kasibo::Presenter
{
public:
    struct Zprava
    {
        QString nadpis;
        QString text;
    };

    static AnsweringPresenter &instance()
    {
        static AnsweringPresenter p;
        return p;
    }

    QList<Zprava> zpravy;
    // Watched by a MessageWatch: the boxes are only kept, the case decides about them.
    int hlidano = 0;

    QMessageBox::StandardButton zprava(const kasibo::PozadavekZpravy &p) override
    {
        zapis(p.nadpis, p.text);
        if (p.tlacitka.testFlag(QMessageBox::Cancel))
            return QMessageBox::Cancel;
        if (p.tlacitka.testFlag(QMessageBox::No))
            return QMessageBox::No;
        return QMessageBox::Ok;
    }
    int dialog(QDialog &d) override
    {
        zapis(QStringLiteral("(dialog)"), d.windowTitle());
        return QDialog::Rejected;
    }
    bool otevritUrl(const QUrl &url) override
    {
        zapis(QStringLiteral("(address)"), url.toString());
        return false;
    }
    bool spustitProgram(const QString &program, const QStringList &) override
    {
        zapis(QStringLiteral("(program)"), program);
        return false;
    }
    void pipnout() override {}

private:
    void zapis(const QString &nadpis, const QString &text)
    {
        if (hlidano == 0)
            qFatal("a benchmark showed a message box it does not expect: %s: %s", qPrintable(nadpis), qPrintable(text));
        zpravy.append({nadpis, text});
    }
};

// Watches the message boxes shown during its life: those named with expect() may come (each
// once), any other one fails the case.
class MessageWatch
{
public:
    explicit MessageWatch(benchmark::State &state) : m_state(state), m_od(AnsweringPresenter::instance().zpravy.size())
    {
        ++AnsweringPresenter::instance().hlidano;
    }
    ~MessageWatch()
    {
        onlyExpected();
        --AnsweringPresenter::instance().hlidano;
    }
    MessageWatch(const MessageWatch &) = delete;
    MessageWatch &operator=(const MessageWatch &) = delete;

    // A box with this text may come; an empty text expects nothing.
    void expect(const QString &text)
    {
        if (!text.isEmpty())
            m_ocekavane << text;
    }

    // False, and the case failed, when a box came that was not expected.
    bool onlyExpected()
    {
        QList<AnsweringPresenter::Zprava> &zpravy = AnsweringPresenter::instance().zpravy;
        for (; m_od < zpravy.size(); ++m_od) {
            const AnsweringPresenter::Zprava &z = zpravy[m_od];
            if (m_ocekavane.removeOne(z.text))
                continue;
            if (!m_state.error_occurred()) {
                const QString chyba = QStringLiteral("unexpected message box: %1: %2").arg(z.nadpis, z.text);
                m_state.SkipWithError(chyba.toUtf8().constData());
            }
            m_od = zpravy.size();
            return false;
        }
        return !m_state.error_occurred();
    }

private:
    benchmark::State &m_state;
    qsizetype m_od;
    QStringList m_ocekavane;
};

// Counts the cases that failed, for the exit status of the smoke run.
class ErrorCountingReporter : public benchmark::ConsoleReporter
{
public:
    int chyb = 0;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.error_occurred)
                ++chyb;
        benchmark::ConsoleReporter::ReportRuns(runs);
    }
};

// Where the books and the written files live. The smoke run keeps its own in a temporary folder
// that goes with the process: it never meets the books of a measuring run, nor those of another
// smoke run beside it.
inline QString benchDir()
{
    if (small()) {
        static QTemporaryDir slozka(QDir::tempPath() + QStringLiteral("/kasibo-bench-male-XXXXXX"));
        return slozka.path();
    }
    const QString d = qEnvironmentVariableIsEmpty("KASIBO_BENCH_DIR") ? QStringLiteral("/tmp/kasibo-bench")
                                                                        : qEnvironmentVariable("KASIBO_BENCH_DIR");
    QDir().mkpath(d);
    return d;
}

// A ledger file of n records in the bench folder under `jmeno`, record i (from 1) dated `datum(i)`:
// alternating kinds, numbers in order (numbers run 1..seriesLength() and wrap for bigger ledgers
// with a prefix of their own, so the next voucher number is always free).
inline QString knihaZaznamu(const QString &jmeno, int n, const std::function<QDate(int)> &datum)
{
    const QString path = benchDir() + QStringLiteral("/") + jmeno;
    if (QFileInfo(path).size() > 0)
        return path;
    const QString tmp = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(tmp);
    {
        kasibo::Kniha l;
        kasibo::Kniha::VytvorDatabazi(tmp);
        l.pripoj(tmp);
        l.VytvorTabulku();
        QSqlDatabase db = l.databaze();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
        for (int i = 1; i <= n; ++i) {
            const int pohyb = (i % 3 == 0) ? 0 : 1;
            const int cislo = (i - 1) % seriesLength() + 1;
            const int serie = (i - 1) / seriesLength();
            const QString prefix = serie == 0 ? (pohyb ? QStringLiteral("PPD") : QStringLiteral("VPD"))
                                              : QStringLiteral("%1%2").arg(pohyb ? "P" : "V").arg(serie, 2, 10, QLatin1Char('0'));
            q.addBindValue(datum(i).toString(Qt::ISODate));
            q.addBindValue(prefix + QStringLiteral("%1").arg(cislo, 4, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("Pohyb č. %1 – nákup kancelářských potřeb").arg(i));
            q.addBindValue(pohyb);
            q.addBindValue(50 + (i * 37) % 20000);
            q.exec();
        }
        db.commit();
    }
    QFile::rename(tmp, path);
    return path;
}

// The ledger of n records with dates over ten years from 2015.
inline QString souborKnihy(int n)
{
    return knihaZaznamu(QStringLiteral("ledger-%1.mdb").arg(n), n,
                        [n](int i) { return QDate(2015, 1, 1).addDays(qint64(i) * 3650 / n); });
}

// A fresh copy of the n-record ledger for a benchmark that writes.
inline QString kopieKnihy(int n, const QString &name)
{
    const QString src = souborKnihy(n);
    const QString dst = benchDir() + QStringLiteral("/") + name;
    QFile::remove(dst);
    QFile::copy(src, dst);
    return dst;
}

// Peak resident memory of this process in KiB (VmHWM).
inline long peakKiB()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Runs the sqlite3 command-line tool on a file, output to `out`.
inline int sqlite3Cli(const QString &db, const QString &sql, const QString &out)
{
    const QString cmd = QStringLiteral("sqlite3 -separator '|' '%1' \"%2\" > '%3'").arg(db, sql, out);
    return std::system(cmd.toLocal8Bit().constData());
}

} // namespace bench

// main() with a QApplication (offscreen), so Qt's SQL plugins and widgets work, and the
// presenter that answers message boxes. The smoke run ends with 1 when a case failed.
#define KASIBO_BENCH_MAIN()                                                                                            \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        QApplication app(argc, argv);                                                                                  \
        kasibo::nastavPresenter(&bench::AnsweringPresenter::instance());                                               \
        ::benchmark::Initialize(&argc, argv);                                                                          \
        int vysledek = 0;                                                                                              \
        if (bench::small()) {                                                                                          \
            bench::ErrorCountingReporter pocitadlo;                                                                    \
            ::benchmark::RunSpecifiedBenchmarks(&pocitadlo);                                                           \
            vysledek = pocitadlo.chyb > 0 ? 1 : 0;                                                                     \
        } else {                                                                                                       \
            ::benchmark::RunSpecifiedBenchmarks();                                                                     \
        }                                                                                                              \
        ::benchmark::Shutdown();                                                                                       \
        kasibo::nastavPresenter(nullptr);                                                                              \
        return vysledek;                                                                                               \
    }
