/*
 * Builds the save dialog's filter, fits a file name to the chosen format and runs an export into a
 * whole file. ExportDoXLS passes ulozSoubor a callback; ulozSoubor opens a CelySoubor, lets the
 * callback fill its device and then confirms it. The order matters, because the device exists only
 * between a successful otevri and potvrd or zrus.
 */
#include "export/Export1.h"

#include "export/CelySoubor.h"
#include "formaty/Formaty.h"
#include "formaty/Xls.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kasibo {

// ---- the target -----------------------------------------------------------------------------

QString FiltrExportu()
{
    QStringList casti;
    for (const TTyp &t : TypyExportu())
        casti << t.popis + QStringLiteral(" (*") + t.pripona + QStringLiteral(")|*") + t.pripona;
    return casti.join(u'|');
}

QString upravPriponu(const QString &jmeno, const QString &pripona)
{
    // A dot counts only after the last separator of either kind: in "a.b/vypis" the dot at 1 lies
    // before the slash at 3, so the extension is appended. A name with neither gives -1 twice and
    // goes the same way.
    const qsizetype lomitko = qMax(jmeno.lastIndexOf(u'/'), jmeno.lastIndexOf(u'\\'));
    const qsizetype tecka = jmeno.lastIndexOf(u'.');
    if (tecka <= lomitko)
        return jmeno + pripona;
    if (jmeno.mid(tecka).toLower() == pripona.toLower())
        return jmeno;
    return jmeno.left(tecka) + pripona;
}

// ---- files ----------------------------------------------------------------------------------

namespace {

// Why a file cannot be created, in the user's words where the reason is plain.
QString procNelzeVytvorit(const QString &soubor, const CelySoubor &f)
{
    const QFileInfo info(soubor);
    const QFileInfo slozka(info.absolutePath());
    if (!slozka.isDir())
        return QStringLiteral("složka „%1“ neexistuje.").arg(QDir::toNativeSeparators(slozka.absoluteFilePath()));
    if (!slozka.isWritable())
        return QStringLiteral("do složky „%1“ nelze zapisovat.").arg(QDir::toNativeSeparators(slozka.absoluteFilePath()));
    if (info.exists() && !info.isWritable())
        return QStringLiteral("soubor je určen jen pro čtení.");
    return f.chyba();
}

} // namespace

void ulozSoubor(const QString &soubor, const std::function<void(QIODevice &)> &zapis)
{
    const QString jmeno = QDir::toNativeSeparators(soubor);
    CelySoubor f(soubor);
    if (!f.otevri())
        throw ChybaSouboru(QStringLiteral("Soubor „%1“ nelze vytvořit: %2").arg(jmeno, procNelzeVytvorit(soubor, f)));
    try {
        zapis(f.zarizeni());
    } catch (const ChybaSouboru &e) {
        // The temporary file is removed before the error is reworded with the file's name. An
        // exception of another type passes unchanged, and the destructor of f then removes the
        // file.
        f.zrus();
        throw ChybaSouboru(QStringLiteral("Do souboru „%1“ se nepodařilo zapsat: %2").arg(jmeno, e.message()));
    }
    if (!f.potvrd())
        throw ChybaSouboru(QStringLiteral("Do souboru „%1“ se nepodařilo zapsat: %2").arg(jmeno, f.chyba()));
}

void ExportDoXLS(Dataset &ds, const QString &soubor)
{
    ulozSoubor(soubor, [&ds](QIODevice &cil) { ExportDoXLS(ds, cil); });
}

} // namespace kasibo
