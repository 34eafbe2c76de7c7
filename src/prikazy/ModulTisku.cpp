#include "prikazy/ModulTisku.h"

#include "data/Cp1250.h"
#include "data/Dataset.h"
#include "dialogy/Dialogy.h"
#include "print/TabulkaDatasetu.h"

#include "tiskmod/Tiskmod.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace kasibo {

namespace {

const QString Upozorneni = QStringLiteral("Upozornění");

// One loading of the module: released when it goes out of scope, whatever happened.
class NactenyModul
{
public:
    // Loads the module from exactly this path; false when it cannot be loaded.
    explicit NactenyModul(const QString &cesta)
    {
        m_knihovna.setFileName(cesta);
        m_knihovna.load();
    }
    ~NactenyModul()
    {
        if (m_knihovna.isLoaded())
            m_knihovna.unload();
    }
    NactenyModul(const NactenyModul &) = delete;
    NactenyModul &operator=(const NactenyModul &) = delete;

    bool nacten() const { return m_knihovna.isLoaded(); }

    // The entry, or nullptr after the message that the library lacks it.
    template<typename F>
    F vstup(const char *jmeno)
    {
        auto f = reinterpret_cast<F>(m_knihovna.resolve(jmeno));
        if (!f)
            Zprava(QStringLiteral("Knihovna neobsahuje požadovanou proceduru!"));
        return f;
    }

private:
    QLibrary m_knihovna;
};

QString textNelzeNacist(const QString &cesta)
{
    return QStringLiteral("Nelze načíst DLL!\r\n") + QDir::toNativeSeparators(cesta);
}

// A module that cannot be loaded ends the report or the search.
void nactiNeboChyba(const NactenyModul &m, const QString &cesta)
{
    if (!m.nacten())
        throw EDLLLoadError(textNelzeNacist(cesta));
}

bool lzeKodovat(const QString &text)
{
    return zCp1250(doCp1250(text)) == text;
}

} // namespace

QString NazevModuluTisku()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Tiskmod.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libTiskmod.dylib");
#else
    return QStringLiteral("libTiskmod.so");
#endif
}

ModulTisku::ModulTisku(const QString &cestaProgramu, QWidget *okno) : m_cestaProgramu(cestaProgramu), m_okno(okno) {}

QString ModulTisku::cestaModulu() const
{
    // Always the program's own copy, never one found along the system's search path.
    return QDir(m_cestaProgramu).absoluteFilePath(NazevModuluTisku());
}

QByteArray ModulTisku::cestaProModul(const QString &sablona) const
{
    // The module takes its texts in code page 1250. A program folder named with characters
    // outside it (an "ñ" or "中" anywhere in the path) would reach the module full of "?"; the
    // path then goes relative to the module's own folder, which is the program's folder.
    if (lzeKodovat(sablona))
        return doCp1250(sablona);
    const QString relativni = QDir(m_cestaProgramu).relativeFilePath(sablona);
    if (QDir::isRelativePath(relativni) && lzeKodovat(relativni))
        return doCp1250(relativni);
    return doCp1250(sablona);
}

bool ModulTisku::maModul() const
{
    if (QFileInfo::exists(cestaModulu()))
        return true;
    ZpravaVarovani(Upozorneni, QStringLiteral("Nebyl nalezen modul tisku."));
    return false;
}

bool ModulTisku::maSablonu(const QString &sablona) const
{
    if (QFileInfo::exists(sablona))
        return true;
    ZpravaInfo(Upozorneni, QStringLiteral("Sestavu nelze spustit, nebyl nalezen soubor předlohy \"%1\".")
                               .arg(QDir::toNativeSeparators(sablona)));
    return false;
}

void ModulTisku::TiskStandard(const QString &sablona, const QString &titulek, const QString &parametry, Dataset &ds)
{
    if (!maModul() || !maSablonu(sablona))
        return;
    NactenyModul m(cestaModulu());
    nactiNeboChyba(m, cestaModulu());
    if (auto f = m.vstup<TSestavaStandard>("SestavaStandard")) {
        TabulkaDatasetu tabulka(ds);
        f(m_okno, cestaProModul(sablona).constData(), doCp1250(titulek).constData(), doCp1250(parametry).constData(), 1,
          &tabulka);
    }
}

void ModulTisku::TiskRozsireny(const QString &sablona, const QString &titulek, const QString &parametry, int volba,
                               Dataset &ds)
{
    if (!maSablonu(sablona))
        return;
    NactenyModul m(cestaModulu());
    nactiNeboChyba(m, cestaModulu());
    if (auto f = m.vstup<TSestavaRozsirena>("SestavaRozsirena")) {
        TabulkaDatasetu tabulka(ds);
        f(m_okno, cestaProModul(sablona).constData(), doCp1250(titulek).constData(), doCp1250(parametry).constData(),
          volba, 1, &tabulka);
    }
}

void ModulTisku::TiskNeDB(const QString &sablona, const QString &titulek, const QString &parametry)
{
    if (!maModul() || !maSablonu(sablona))
        return;
    NactenyModul m(cestaModulu());
    nactiNeboChyba(m, cestaModulu());
    if (auto f = m.vstup<TSestavaNeDB>("SestavaNeDB"))
        f(m_okno, cestaProModul(sablona).constData(), doCp1250(titulek).constData(), doCp1250(parametry).constData(), 1);
}

QString ModulTisku::VerzeTiskovehoModulu()
{
    NactenyModul m(cestaModulu());
    if (!m.nacten()) {
        Zprava(textNelzeNacist(cestaModulu()));
        return {};
    }
    if (auto f = m.vstup<TOznaceniVerzeDLL>("OznaceniVerzeDLL")) {
        const char *text = f();
        return text ? zCp1250(QByteArray(text)) : QString();  // copied before the module goes
    }
    return {};
}

void ModulTisku::Hledat(Dataset &ledger)
{
    NactenyModul m(cestaModulu());
    nactiNeboChyba(m, cestaModulu());
    if (auto f = m.vstup<THledat>("Hledat")) {
        TabulkaDatasetu tabulka(ledger);
        f(m_okno, &tabulka);
    }
}

} // namespace kasibo
