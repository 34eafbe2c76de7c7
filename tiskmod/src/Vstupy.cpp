// The C entries of the shared library: code page 1250 in and out, then the Qt side (Tisk.h).

#include "Tisk.h"

#include "tiskmod/Kodovani.h"
#include "tiskmod/Tiskmod.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstring>
#include <memory>

using namespace tiskmod;

namespace {

QWidget *rodic(void *aplikace)
{
    return static_cast<QWidget *>(aplikace);
}

// A program without a Qt application (a script, a benchmark) still gets its PDF: the module
// then starts a windowless one of its own, once, for the rest of the process.
void zajistiAplikaci()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 3;
    static char jmeno[] = "Tiskmod";
    static char volba[] = "-platform";
    static char platforma[] = "offscreen";
    static char *argv[] = {jmeno, volba, platforma, nullptr};
    static std::unique_ptr<QGuiApplication> aplikace = std::make_unique<QGuiApplication>(argc, argv);
}

// The folder this library was loaded from.
QString slozkaModulu()
{
#if defined(Q_OS_WIN)
    HMODULE modul = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&slozkaModulu), &modul))
        return {};
    wchar_t cesta[32768];
    const DWORD n = GetModuleFileNameW(modul, cesta, DWORD(std::size(cesta)));
    if (n == 0 || n >= std::size(cesta))
        return {};
    return QFileInfo(QString::fromWCharArray(cesta, int(n))).absolutePath();
#else
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&slozkaModulu), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
}

// A template path comes relative to the module's own folder when the program's folder has a
// name that code page 1250 cannot carry.
QString cestaSablony(const char *sablona)
{
    const QString cesta = zCp1250(sablona);
    if (cesta.isEmpty() || !QDir::isRelativePath(cesta))
        return cesta;
    const QString slozka = slozkaModulu();
    return slozka.isEmpty() ? cesta : QDir(slozka).filePath(cesta);
}

} // namespace

extern "C" {

TISKMOD_EXPORT const char *TISKMOD_VOLANI OznaceniVerzeDLL()
{
    static const QByteArray text = doCp1250(verze());
    return text.constData();
}

TISKMOD_EXPORT void TISKMOD_VOLANI SestavaStandard(void *aplikace, const char *sablona, const char *titulek,
                                                   const char *parametry, int rezim, void *dataset)
{
    spustSestavu(rodic(aplikace), cestaSablony(sablona), zCp1250(titulek), zCp1250(parametry), 0, rezim,
                 static_cast<const Tabulka *>(dataset));
}

TISKMOD_EXPORT void TISKMOD_VOLANI SestavaRozsirena(void *aplikace, const char *sablona, const char *titulek,
                                                    const char *parametry, int volba, int rezim, void *dataset)
{
    spustSestavu(rodic(aplikace), cestaSablony(sablona), zCp1250(titulek), zCp1250(parametry), volba, rezim,
                 static_cast<const Tabulka *>(dataset));
}

TISKMOD_EXPORT void TISKMOD_VOLANI SestavaNeDB(void *aplikace, const char *sablona, const char *titulek,
                                               const char *parametry, int rezim)
{
    spustSestavu(rodic(aplikace), cestaSablony(sablona), zCp1250(titulek), zCp1250(parametry), 0, rezim, nullptr);
}

TISKMOD_EXPORT void TISKMOD_VOLANI Hledat(void *aplikace, void *dataset)
{
    if (dataset)
        spustHledani(rodic(aplikace), *static_cast<Tabulka *>(dataset));
}

TISKMOD_EXPORT int TISKMOD_VOLANI TiskmodDoPdf(const char *sablona, const char *titulek, const char *parametry,
                                               int volba, void *dataset, const char *soubor, char *chyba,
                                               int velikostChyby)
{
    zajistiAplikaci();
    QString zprava;
    const int vysledek = sestavaDoPdf(cestaSablony(sablona), zCp1250(titulek), zCp1250(parametry), volba,
                                      static_cast<const Tabulka *>(dataset), zCp1250(soubor), &zprava);
    if (chyba && velikostChyby > 0) {
        const QByteArray b = doCp1250(zprava);
        const int n = std::min<int>(int(b.size()), velikostChyby - 1);
        std::memcpy(chyba, b.constData(), size_t(n));
        chyba[n] = '\0';
    }
    return vysledek;
}

} // extern "C"
