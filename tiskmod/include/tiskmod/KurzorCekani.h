#pragma once
// The wait cursor for the lifetime of the guard; the previous cursor comes back on every path.
// Header-only: the module and the program's windows share it, and the module links nothing of
// the program.

#include <QApplication>
#include <QCursor>

namespace tiskmod {

class KurzorCekani
{
public:
    KurzorCekani() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~KurzorCekani() { QApplication::restoreOverrideCursor(); }
    KurzorCekani(const KurzorCekani &) = delete;
    KurzorCekani &operator=(const KurzorCekani &) = delete;
};

} // namespace tiskmod
