#pragma once
// Every command runs through spustPrikaz: whatever it does not handle itself ends here.

#include <functional>

namespace kasibo {

// Runs a command. Abort (the silent abort) is swallowed; Chyba and any other exception show
// the standard error box (ZpravaChyba) with the error's text. Nothing escapes into the event loop.
// True when the command ran to its end.
bool spustPrikaz(const std::function<void()> &prikaz);

} // namespace kasibo
