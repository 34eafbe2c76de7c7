#pragma once
// Lenient reading of a whole number typed or stored as text (the digits of a voucher number).

#include <QString>

namespace kasibo {

// "0" and the empty text give 0. Otherwise every character that is not a digit, "+" or "-" is
// dropped, an empty remainder counts as "0" and the remainder is read as a signed decimal
// integer; a remainder that is no such number (a misplaced sign, out of the int range) gives 0.
int TextNaCislo(const QString &text);

} // namespace kasibo
