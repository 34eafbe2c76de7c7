#pragma once
// The two layouts of an export: the ledger table as it stands (Id, Datum, CisloDokladu, Popis,
// Pohyb, Castka) and the cash-book view (Id, Datum, Mesic, Rok, CisloDokladu, Popis, KodPohybu,
// Pohyb, Prijem, Vydaj). The view's query writes the names and texts below, and the reader
// tells the layouts apart by them.

#include "data/SqlDialekt.h"

#include <QLatin1String>
#include <QString>

namespace kasibo {

class Dataset;

enum class RozlozeniExportu { Tabulka, PokladniKniha };

// The columns that only the cash-book view has; the others are the table's (Pole in
// ledger/Schema.h).
namespace SloupecKnihy {
inline constexpr QLatin1String Mesic{"Mesic"};
inline constexpr QLatin1String Rok{"Rok"};
inline constexpr QLatin1String KodPohybu{"KodPohybu"};
inline constexpr QLatin1String Prijem{"Prijem"};
inline constexpr QLatin1String Vydaj{"Vydaj"};
} // namespace SloupecKnihy

// The view's column Pohyb: the kind in words.
QString textPrijmu();   // "Příjem"
QString textVydaje();   // "Výdaj"

// One row per ledger record in date order: Id, Datum, Mesic, Rok, CisloDokladu, Popis,
// KodPohybu, Pohyb ("Příjem" / "Výdaj"), Prijem (the amount of an income, else null), Vydaj
// (the amount of an expense, else null).
QString DotazPokladniKnihy(const SqlDialekt &d);
// Closes the dataset and sets the view's query and the types of its columns.
void pripravPokladniKnihu(Dataset &ds);

} // namespace kasibo
