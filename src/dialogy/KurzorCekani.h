#pragma once
// The wait cursor for the lifetime of the guard; the previous cursor comes back on every path.
// Header-only: the print module uses it too, and links nothing of the program.

#include <QApplication>
#include <QCursor>

namespace kasibo {

class KurzorCekani
{
public:
    KurzorCekani() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~KurzorCekani() { QApplication::restoreOverrideCursor(); }
    KurzorCekani(const KurzorCekani &) = delete;
    KurzorCekani &operator=(const KurzorCekani &) = delete;
};

} // namespace kasibo
