#include "app/Hlavni_f.h"
#include "dialogy/Dialogy.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kasibo"));
    QApplication::setApplicationVersion(QStringLiteral(KASIBO_VERSION));
    kasibo::NacistPrekladQt();

    kasibo::THlavni hlavni;
    if (!hlavni.FormCreate())
        return 1;
    hlavni.show();
    return app.exec();
}
