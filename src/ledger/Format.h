#pragma once
// Text forms shared by the grid, the status panel, the edit dialog, the voucher and the exports.

#include <QDate>
#include <QString>
#include <QVariant>

namespace kasibo {

// Every text form of the program is Czech whatever the desktop's locale (C, en_US, de_DE ...):
// makes the Czech locale the default one. Called at start, before any window exists.
void nastavitCeskouLokalizaci();

// Date display pattern letters: d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy (letters in any
// case); text in single or double quotes and every other character stand for themselves,
// "/" for the locale's date separator. "mmmm" is the month's name as it stands in a date
// ("5. března 2009").
QString formatujDatum(const QDate &datum, const QString &vzor);

// The locale's short date format as a Qt pattern, widened to a four-digit year.
QString kratkyFormatDatumu();
// The date in the locale's short format with a four-digit year.
QString kratkeDatum(const QDate &datum);
// The date by the setting: the pattern when not empty, else the short format.
QString zobrazDatum(const QDate &datum, const QString &formatDatumu);

// Money display: "1 500,00 Kč" with the locale's separators, "-500,00 Kč", zero "0,00 Kč".
QString FormatPenez(qint64 castka);
// The same for a total as the file gives it: a whole number, or a fraction (two decimals) when
// a record holds one.
QString FormatPenezPresne(const QVariant &castka);
QVariant RozdilCastek(const QVariant &a, const QVariant &b);

// The text cut to `delka` characters, or (alignment 2) padded with leading "0" to `delka`.
QString ZarovnejNulami(const QString &text, int delka, int zarovnani = 2);

} // namespace kasibo
