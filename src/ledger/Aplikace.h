#pragma once
// The application title: the caption of every message box that gives none of its own, and the
// answers a question box gives.

#include <QString>

namespace kasibo {

// The answer to a question box, as the numbers the program's questions have always given.
enum Odpoved : int {
    OdpovedZadna = 0,    // no box was shown (unknown kind)
    OdpovedStorno = 2,   // Cancel
    OdpovedAno = 6,      // Yes
    OdpovedNe = 7,       // No
};

} // namespace kasibo

namespace kasibo::Aplikace {

QString titulek();
void setTitulek(const QString &titulek);

} // namespace kasibo::Aplikace
