#pragma once
// Values as the report templates read them: every value has one reading as a number, a truth,
// a date and a text, whatever type it came in (a field, a parameter, a result).

#include <QDate>
#include <QString>
#include <QVariant>

namespace tiskmod {

// Helpers that give every value one reading.
double naCislo(const QVariant &v);   // null, empty or not a number -> 0
bool jePravda(const QVariant &v);    // non-zero number, or a non-empty text other than "0"
// The text of a value without a format: whole numbers without decimals, dates as d.M.yyyy.
QString vychoziText(const QVariant &hodnota);

// A number type (booleans included).
bool jeCiselny(const QVariant &v);
// A text read as a number: plain decimal, a decimal comma allowed, spaces ignored.
bool textNaCislo(const QString &text, double &vysledek);
// A date, a date and time, or a date written as text (2024-03-05 or 5.3.2024); invalid otherwise.
QDate hodnotaNaDatum(const QVariant &v);

} // namespace tiskmod
