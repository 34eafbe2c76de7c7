// Start-up as the user sees it, measured from outside the program: from starting the process to
// the first paint of the main window's grid with the ledger loaded (the program reports that
// moment on its standard output when KASIBO_HLASIT_VYKRESLENI is set). ".kasibo" starts on the
// 100 000-record ledger, ".ref" the same program on an empty one, so the ratio is what the
// records cost the start. Each start gets a program folder of its own (the executable linked
// into it, its ledger copied there, outside the timing), as a portable installation has it.

#include "BenchCommon.h"

#include "settings/Umisteni.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace kasibo;

namespace {

// An empty ledger, made once, with the program's own table.
QString prazdnaKniha()
{
    const QString path = bench::benchDir() + QStringLiteral("/ledger-empty.mdb");
    if (QFileInfo(path).size() > 0)
        return path;
    const QString tmp = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(tmp);
    {
        Kniha l;
        Kniha::VytvorDatabazi(tmp);
        l.pripoj(tmp);
        l.VytvorTabulku();
    }
    QFile::rename(tmp, path);
    return path;
}

// One start: the time until the program reported its first paint; the program is ended after.
double jedenStart(const QString &slozka)
{
    const QByteArray program = QFile::encodeName(slozka + QStringLiteral("/kasibo"));
    int vystup[2];
    if (::pipe2(vystup, O_CLOEXEC) != 0)
        qFatal("no pipe");
    posix_spawn_file_actions_t akce;
    posix_spawn_file_actions_init(&akce);
    posix_spawn_file_actions_adddup2(&akce, vystup[1], 1);
    std::vector<QByteArray> prostredi = {"QT_QPA_PLATFORM=offscreen", "KASIBO_HLASIT_VYKRESLENI=1",
                                         "HOME=" + QFile::encodeName(slozka),
                                         "XDG_RUNTIME_DIR=" + QFile::encodeName(slozka)};
    for (char **e = environ; *e; ++e) {
        const QByteArray p(*e);
        if (!p.startsWith("QT_QPA_PLATFORM=") && !p.startsWith("HOME=") && !p.startsWith("XDG_RUNTIME_DIR="))
            prostredi.push_back(p);
    }
    std::vector<char *> envp;
    for (QByteArray &p : prostredi)
        envp.push_back(p.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};
    pid_t pid = 0;
    const auto od = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, program.constData(), &akce, nullptr, argv, envp.data()) != 0)
        qFatal("cannot start %s", program.constData());
    posix_spawn_file_actions_destroy(&akce);
    ::close(vystup[1]);
    QByteArray prijato;
    char blok[256];
    while (!prijato.contains("vykresleno\n")) {
        const ssize_t n = ::read(vystup[0], blok, sizeof blok);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        prijato.append(blok, n);
    }
    const auto konec = std::chrono::steady_clock::now();
    ::close(vystup[0]);
    ::kill(pid, SIGTERM);
    int stav = 0;
    while (::waitpid(pid, &stav, 0) < 0 && errno == EINTR) {}
    if (!prijato.contains("vykresleno\n"))
        return -1;
    return std::chrono::duration<double>(konec - od).count();
}

void spust(benchmark::State &state, const QString &kniha)
{
    const QString spustitelny = QStringLiteral(KASIBO_PROGRAM);
    for (auto _ : state) {
        QTemporaryDir slozka;
        // A hard link: the program takes the folder it was started from as its own (a
        // symbolic link would lead it back to the build's folder).
        const QString kopie = slozka.filePath(QStringLiteral("kasibo"));
        if (::link(QFile::encodeName(spustitelny).constData(), QFile::encodeName(kopie).constData()) != 0 &&
            !QFile::copy(spustitelny, kopie)) {
            state.SkipWithError("the program cannot be put into a folder of its own");
            return;
        }
        QFile::copy(kniha, slozka.filePath(QString::fromLatin1(SouborDatabaze)));
        const double s = jedenStart(slozka.path());
        if (s < 0) {
            state.SkipWithError("the program ended before its first paint");
            return;
        }
        state.SetIterationTime(s);
    }
}

void Start_kasibo(benchmark::State &state) { spust(state, bench::souborKnihy(int(state.range(0)))); }
void Start_ref(benchmark::State &state) { spust(state, prazdnaKniha()); }

} // namespace

BENCHMARK(Start_kasibo)
    ->Name("Start.kasibo")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(15))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Start_ref)
    ->Name("Start.ref")
    ->Arg(bench::records(100000))
    ->Iterations(bench::iterations(15))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

KASIBO_BENCH_MAIN()
