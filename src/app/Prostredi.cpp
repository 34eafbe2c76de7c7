#include "app/Prostredi.h"

#include "dialogy/Dialogy.h"
#include "dialogy/Klavesnice.h"
#include "ledger/Format.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>

namespace kasibo {

namespace {

// Debian's metric-compatible Tahoma (package fonts-wine) lies outside the folders that the
// desktop's font configuration searches; the program loads it itself.
void nacistNahraduTahomy()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    for (const char *soubor : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFileInfo::exists(QString::fromLatin1(soubor)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(soubor));
}

} // namespace

QFont pismoAplikace()
{
    nacistNahraduTahomy();
    QFont pismo(QStringLiteral("Tahoma"));
    pismo.setPointSize(8);
    // Without Tahoma itself fontconfig picks a sans-serif face; a metric-compatible Tahoma
    // (scripts/setup.sh installs one) keeps the layouts that were measured with it.
    pismo.setStyleHint(QFont::SansSerif);
    return pismo;
}

void pripravitAplikaci()
{
    QApplication::setApplicationName(QStringLiteral("Kasibo"));
    QApplication::setApplicationVersion(QStringLiteral(KASIBO_VERSION));
    // The desktop pairs the windows with the menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.kasibo.Kasibo"));
    nastavitCeskouLokalizaci();
    NacistPrekladQt();
    QApplication::setFont(pismoAplikace());
    ZapnoutKlavesnici();
}

} // namespace kasibo
