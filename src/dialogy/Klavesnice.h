#pragma once
// Keys that mean the same in every window of the program, whichever dialog is open: Enter on a
// focused push button presses it, as Space does. Dialogs that move the focus on with Enter
// (the edit dialog, the voucher details) do so in their fields only; a dialog's default button
// still answers Enter pressed in a field.
//
// The program turns this on once, before its first window (pripravitAplikaci); it holds for
// every dialog and message box after that, also those of the print module.

class QKeyEvent;
class QObject;

namespace kasibo {

// Installs the application-wide key filter; calling it again does nothing.
void ZapnoutKlavesnici();

// The filter's own decision, for the tests: whether the key event sent to `prijemce` presses
// a push button (and pressed it).
bool StisknoutEnterem(QObject *prijemce, const QKeyEvent *klavesa);

} // namespace kasibo
