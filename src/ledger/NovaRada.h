#pragma once
// A new voucher series for the whole ledger, and the ledger re-read in date order.
// Both work on the ledger dataset through its record rules; neither needs a window.

#include <QString>

namespace kasibo {

class Ledger;

// Four digits number at most this many records.
inline constexpr int NejvetsiPocetDokladu = 9999;

// The refusal shown when a ledger of `pocetZaznamu` records cannot get a new series,
// empty when it can.
QString OdmitnutiNoveRady(int pocetZaznamu);

// Gives every record a new number, 0001 to N in ledger order (Datum, then Id), one series for
// both kinds, each with the prefix of its kind ("VPD" expense, "PPD" income).
//
// The ledger is reopened first; then two passes run through the record rules: the first gives
// every record a temporary number ("XXX" + n, which the rules turn into "VXX"/"PXX" + n, so no
// final number is ever held twice), the second the final one. Both passes run in one database
// transaction: every record gets its new number or none does. The linked controls stay
// suspended until the end, and the record that was current before is current again afterwards
// (found by its Id: the reopening may have moved it).
//
// Returns true when the series was written. Returns false, with nothing changed, when the
// ledger has more records than four digits can number (the refusal goes to ledger.zprava) or
// when a record rule refused a record (the rule has told the user). When the database refuses a
// write, everything is rolled back, the ledger is read again so that it matches the file, and
// the DatabaseError passes on to the caller.
bool NovaRadaDokladu(Ledger &ledger);

// Reads the ledger again in ledger order; the first record becomes current. The totals stay
// as they are: the table has not changed.
void ObnovaSetrideni(Ledger &ledger);

} // namespace kasibo
