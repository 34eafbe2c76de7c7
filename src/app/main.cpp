#include "app/Hlavni_f.h"
#include "app/Prostredi.h"
#include "ledger/Knihy.h"

#include <QApplication>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <cstdio>

namespace {

// For the start-up benchmark, which alone sets KASIBO_HLASIT_VYKRESLENI: one line
// "vykresleno" on the standard output once the grid has painted the ledger's first screen (of a
// large ledger its true first rows, the rest read right after) and the event loop runs again:
// from then on what the user does is taken, and acts on the whole ledger.
class HlaseniVykresleni : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objekt, QEvent *udalost) override
    {
        if (udalost->type() == QEvent::Paint) {
            objekt->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                std::fputs("vykresleno\n", stdout);
                std::fflush(stdout);
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    kasibo::pripravitAplikaci();

    kasibo::THlavni hlavni;
    hlavni.nejdrivPrvniObrazovka(true);
    // "kasibo SOUBOR" opens that book.
    if (!hlavni.FormCreate(kasibo::souborZArgumentu(QCoreApplication::arguments().mid(1))))
        return 1;
    // A window that remembers its place stays there; else it starts in the middle of the screen.
    if (const QScreen *obrazovka = hlavni.screen(); obrazovka && !hlavni.oknoObnoveno())
        hlavni.move(obrazovka->availableGeometry().center() - hlavni.frameGeometry().center() + hlavni.pos());
    if (qEnvironmentVariableIsSet("KASIBO_HLASIT_VYKRESLENI"))
        hlavni.DBGrid1()->viewport()->installEventFilter(new HlaseniVykresleni(&hlavni));
    hlavni.show();
    return app.exec();
}
