#pragma once
// A new voucher series for the whole ledger, and the ledger re-read in date order.
// Both work on the ledger dataset through its record rules; neither needs a window.

#include <QString>

namespace kasibo {

class Kniha;

// Four digits number at most this many records.
inline constexpr int NejvetsiPocetDokladu = 9999;

// The refusal shown when a ledger of `pocetZaznamu` records cannot get a new series,
// empty when it can.
QString OdmitnutiNoveRady(int pocetZaznamu);

// Gives every record a new number, 0001 to N in ledger order (Datum, then Id), one series for
// both kinds, each with the prefix of its kind ("VPD" expense, "PPD" income).
//
// All of it runs in one database transaction (on a server under the table lock, so that no
// other desk's save slips in): the record rules that a save applies are checked for every
// record first, then two statements number the whole table, the first with temporary numbers
// ("VXX"/"PXX" + n, so no final number is ever held twice), the second with the final ones.
// Every record gets its new number or none does. Afterwards the ledger is read again, the
// linked controls resume, and the record that was current before is current again (found by
// its Id: the reading may have moved it); PosledniDatum is the date of the last record in
// ledger order, and the totals are refreshed once (the dataset's afterPost).
//
// Returns true when the series was written. Returns false, with nothing changed, when the
// ledger has more records than four digits can number, or when a record breaks the record
// rules (the first such record in ledger order, named by its number, with the rule's message);
// either refusal goes to ledger.zprava. When the database refuses a write, everything is
// rolled back, the ledger is read again so that it matches the file, and the ChybaDatabaze
// passes on to the caller.
bool NovaRadaDokladu(Kniha &kniha);

// Reads the ledger again in ledger order; the first record becomes current. The totals stay
// as they are: the table has not changed.
void ObnovaSetrideni(Kniha &kniha);

} // namespace kasibo
