#pragma once
// Amounts in Czech words (the cash voucher) and Czech month names (the month report).

#include <QDateTime>
#include <QString>

namespace kasibo {

// The whole-crown amount in Czech words, lower case, the words joined without spaces:
// 1250 gives "jedentisícdvěstěpadesát". Empty for 0, for a negative amount and above 99999.
QString CisloSlovy(qint32 castka);

// The words of one digit value at one place: misto 1 (units, digit 1 to 19), 100 (hundreds,
// 1 to 9) or 1000 (thousands, 1 to 19).
QString SlovoCislice(int misto, int cislice);

// "Leden" .. "Prosinec"; empty outside 1..12.
QString NazevMesice(quint8 mesic);

// The calendar year of a date and time.
quint16 RokData(const QDateTime &datum);

} // namespace kasibo
