#include "app/Hlavni_f.h"
#include "dialogy/Dialogy.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kasibo"));
    QApplication::setApplicationVersion(QStringLiteral(KASIBO_VERSION));
    // The desktop pairs the windows with the menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.kasibo.Kasibo"));
    kasibo::NacistPrekladQt();

    kasibo::THlavni hlavni;
    if (!hlavni.FormCreate())
        return 1;
    if (const QScreen *obrazovka = hlavni.screen())
        hlavni.move(obrazovka->availableGeometry().center() - hlavni.frameGeometry().center() + hlavni.pos());
    hlavni.show();
    return app.exec();
}
