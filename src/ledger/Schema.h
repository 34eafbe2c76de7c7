#pragma once
// The ledger's table as the program knows it: the names of its fields, the values of the kind
// and of the default-date setting, and the shape of a voucher number. Every query, rule,
// report and export takes the names from here.

#include <QLatin1String>
#include <QString>

namespace kasibo {

class Dataset;

namespace Pole {
inline constexpr QLatin1String Tabulka{"Data"};
inline constexpr QLatin1String Id{"Id"};
inline constexpr QLatin1String Datum{"Datum"};
inline constexpr QLatin1String CisloDokladu{"CisloDokladu"};
inline constexpr QLatin1String Popis{"Popis"};
inline constexpr QLatin1String Pohyb{"Pohyb"};
inline constexpr QLatin1String Castka{"Castka"};
} // namespace Pole

// The kind of a record, as the field Pohyb stores it.
enum class Pohyb : int { Vydaj = 0, Prijem = 1 };

// The setting VychoziDatum: the date a new record begins with. The settings file may hold any
// other number; such a value begins the record without a date.
enum class VychoziDatum : int { Dnes = 0, PosledniUlozene = 1 };

// Declares the types and sizes of the table's fields on a dataset that reads them (SQLite
// reports none for a computed column). A query that computes a field under one of these names
// declares that one again after this call.
void deklarujPoleKnihy(Dataset &ds);

// ---- Voucher numbers -------------------------------------------------------------------------
// Seven characters: a prefix of three letters and four digits, "PPD0001" for an income and
// "VPD0002" for an expense, in one run of digits over both kinds. The first letter alone tells
// the kind, and only the four digits count when the next number is found.

inline constexpr int DelkaCislaDokladu = 7;
inline constexpr int DelkaPredpony = 3;
inline constexpr int DelkaCislic = 4;
inline constexpr int NejvyssiCisloDokladu = 9999;
// A new record's prefix until its kind is known: the rules before saving put the letter in.
inline constexpr QLatin1String PredponaNovehoDokladu{" PD"};

// "PPD" or "VPD".
QString predponaDokladu(Pohyb pohyb);
// 'P' or 'V': the first letter of the prefix.
QChar pismenoDokladu(Pohyb pohyb);
// The four digits of a number: 7 gives "0007".
QString cisliceDokladu(qint64 cislo);
// The number with the first letter of its kind, the rest as it is ("XXX0001" -> "PXX0001").
QString sPismenemDruhu(const QString &cislo, Pohyb pohyb);

} // namespace kasibo
