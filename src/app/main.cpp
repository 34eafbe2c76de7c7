#include "app/Hlavni_f.h"
#include "app/Prostredi.h"
#include "ledger/Knihy.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    kasibo::pripravitAplikaci();

    kasibo::THlavni hlavni;
    // "kasibo SOUBOR" opens that book.
    if (!hlavni.FormCreate(kasibo::souborZArgumentu(QCoreApplication::arguments().mid(1))))
        return 1;
    // A window that remembers its place stays there; else it starts in the middle of the screen.
    if (const QScreen *obrazovka = hlavni.screen(); obrazovka && !hlavni.oknoObnoveno())
        hlavni.move(obrazovka->availableGeometry().center() - hlavni.frameGeometry().center() + hlavni.pos());
    hlavni.show();
    return app.exec();
}
