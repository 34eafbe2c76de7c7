#pragma once
// The print module beside the program: loaded by its full path in the program folder for each
// call and released right after it, on every path. Its one entry hands over the module's
// interface (tiskmod/Rozhrani.h). The template's path reaches it exactly, whatever the folder
// is called; what a report prints (title, parameters, the table's texts) keeps to code page
// 1250, a character outside it printing as "?".

#include "data/Errors.h"

#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace kasibo {

class Dataset;

// The module could not be loaded ("Nelze načíst DLL!" and the module's path on the next line);
// shown by the standard error box.
class EDLLLoadError : public Chyba
{
public:
    using Chyba::Chyba;
};

// The module's file name on this platform ("Tiskmod.dll", "libTiskmod.so", ...).
QString NazevModuluTisku();

class ModulTisku
{
public:
    // `cestaProgramu`: the module's folder (read at every call); `okno`: the window the
    // module's windows belong to.
    ModulTisku(const QString &cestaProgramu, QWidget *okno);

    QString cestaModulu() const;

    // A report over a dataset (open, holding its rows until the call returns), and one that
    // carries everything in its parameters. They check the module's file (not TiskRozsireny)
    // and the template first and say why they stop; a module that cannot be loaded throws
    // EDLLLoadError.
    void TiskStandard(const QString &sablona, const QString &titulek, const QString &parametry, Dataset &ds);
    void TiskRozsireny(const QString &sablona, const QString &titulek, const QString &parametry, int volba,
                       Dataset &ds);
    void TiskNeDB(const QString &sablona, const QString &titulek, const QString &parametry);

    // The module's version text; empty after a message when it cannot be read.
    QString VerzeTiskovehoModulu();

    // The module's search over the ledger; the ledger's current record follows what it finds.
    // `mistoRadku` tells where the grid shows the current record (global coordinates), so that
    // the search's window keeps off it.
    void Hledat(Dataset &kniha, const std::function<QRect()> &mistoRadku = {});

private:
    bool maModul() const;
    bool maSablonu(const QString &sablona) const;

    const QString &m_cestaProgramu;
    QWidget *m_okno;
};

} // namespace kasibo
