#include "prikazy/ModulTisku.h"

#include "data/Dataset.h"
#include "dialogy/Dialogy.h"
#include "print/TabulkaDatasetu.h"

#include "tiskmod/Rozhrani.h"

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

    // The module's interface, or nullptr after the message that the library lacks the entry
    // (or has one of another interface version, which the program must not call).
    tiskmod::RozhraniTisku *rozhrani()
    {
        const auto vstup = reinterpret_cast<tiskmod::TRozhraniTiskovehoModulu>(
            m_knihovna.resolve(tiskmod::kVstupRozhrani));
        tiskmod::RozhraniTisku *r = vstup ? vstup(tiskmod::kVerzeRozhrani) : nullptr;
        if (!r)
            Zprava(QStringLiteral("Knihovna neobsahuje požadovanou proceduru!"));
        return r;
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
    if (auto *r = m.rozhrani()) {
        const TabulkaDatasetu tabulka(ds);
        r->SestavaStandard(m_okno, sablona, jenCp1250(titulek), jenCp1250(parametry), 1, tabulka);
    }
}

void ModulTisku::TiskRozsireny(const QString &sablona, const QString &titulek, const QString &parametry, int volba,
                               Dataset &ds)
{
    if (!maSablonu(sablona))
        return;
    NactenyModul m(cestaModulu());
    nactiNeboChyba(m, cestaModulu());
    if (auto *r = m.rozhrani()) {
        const TabulkaDatasetu tabulka(ds);
        r->SestavaRozsirena(m_okno, sablona, jenCp1250(titulek), jenCp1250(parametry), volba, 1, tabulka);
    }
}

void ModulTisku::TiskNeDB(const QString &sablona, const QString &titulek, const QString &parametry)
{
    if (!maModul() || !maSablonu(sablona))
        return;
    NactenyModul m(cestaModulu());
    nactiNeboChyba(m, cestaModulu());
    if (auto *r = m.rozhrani())
        r->SestavaNeDB(m_okno, sablona, jenCp1250(titulek), jenCp1250(parametry), 1);
}

QString ModulTisku::VerzeTiskovehoModulu()
{
    NactenyModul m(cestaModulu());
    if (!m.nacten()) {
        Zprava(textNelzeNacist(cestaModulu()));
        return {};
    }
    auto *r = m.rozhrani();
    if (!r)
        return {};
    // A copy of the characters: a text the module wrote as a literal lives in its own memory,
    // which goes with the library.
    const QString verze = r->OznaceniVerzeDLL();
    return QString(verze.constData(), verze.size());
}

void ModulTisku::Hledat(Dataset &kniha, const std::function<QRect()> &mistoRadku)
{
    NactenyModul m(cestaModulu());
    nactiNeboChyba(m, cestaModulu());
    if (auto *r = m.rozhrani()) {
        struct TabulkaMrizky : TabulkaDatasetu
        {
            using TabulkaDatasetu::TabulkaDatasetu;
            std::function<QRect()> misto;
            QRect mistoRadku(int radek) const override
            {
                return misto && radek == aktualniRadek() ? misto() : QRect();
            }
        } tabulka(kniha);
        tabulka.misto = mistoRadku;
        r->Hledat(m_okno, tabulka);
    }
}

} // namespace kasibo
