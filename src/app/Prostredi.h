#pragma once
// What the program sets up before its first window: names, the Czech locale and Qt's Czech
// texts, the one font of every window and the keys that every dialog shares.

#include <QFont>

namespace kasibo {

// Call once, right after the QApplication exists and before any window is created.
void pripravitAplikaci();

// Tahoma 8 point where it is installed, else the metric-compatible face that stands in for it.
QFont pismoAplikace();

} // namespace kasibo
