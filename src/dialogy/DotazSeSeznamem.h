#pragma once
// A question over a list: a text above a table of rows (the records an export leaves out, each
// with its reason) and two buttons. "Ne" is the default button, and Esc and the close box say
// it too. The table takes tens of thousands of rows: it reads them from the list as it shows them.

#include <QList>
#include <QString>
#include <QStringList>

namespace kasibo {

// Shown through spustDialog (tests answer it as any dialog). `ano` is the button that goes on
// (true); empty: the dialog only informs and has the one button "Zavřít" (always false).
bool DotazSeSeznamem(const QString &nadpis, const QString &text, const QStringList &sloupce,
                     const QList<QStringList> &radky, const QString &ano, const QString &ne);

} // namespace kasibo
