#include "dialogy/Klavesnice.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace kasibo {

namespace {

class FiltrKlavesnice : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && StisknoutEnterem(watched, static_cast<QKeyEvent *>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool StisknoutEnterem(QObject *prijemce, const QKeyEvent *klavesa)
{
    if (klavesa->key() != Qt::Key_Return && klavesa->key() != Qt::Key_Enter)
        return false;
    // Ctrl+Enter and the like are commands of their own (the edit dialog's quick entry).
    const Qt::KeyboardModifiers modifikatory = klavesa->modifiers() & ~Qt::KeypadModifier;
    if (modifikatory != Qt::NoModifier)
        return false;
    auto *tlacitko = qobject_cast<QPushButton *>(prijemce);
    if (!tlacitko || !tlacitko->hasFocus() || !tlacitko->isEnabled() || !tlacitko->isVisible())
        return false;
    // A held key does not press the button over and over.
    if (klavesa->isAutoRepeat())
        return true;
    if (tlacitko->menu())
        tlacitko->showMenu();
    else
        tlacitko->click();
    return true;
}

void ZapnoutKlavesnici()
{
    static QPointer<FiltrKlavesnice> filtr;
    if (filtr || !qApp)
        return;
    filtr = new FiltrKlavesnice(qApp);
    qApp->installEventFilter(filtr);
}

} // namespace kasibo
