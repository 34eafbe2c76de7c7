#pragma once
// The commands "Vytvoření nové číselné řady dokladů" and "Obnova setřídění" of the menu
// "Nástroje": the question, the wait cursor and the error box around the work of NovaRada.h.

namespace kasibo {

class Kniha;

// Asks "Pozor!" (Yes/No, No the default); on Yes renumbers the whole ledger under the wait
// cursor. A ledger too long for four digits is refused before the question. A database error
// rolls everything back and is shown in the standard error box.
void Akce_NovaRadaDokladuExecute(Kniha &kniha);

// Reads the ledger again in date order; the first record becomes current.
void Akce_ObnovaSetrideniExecute(Kniha &kniha);

} // namespace kasibo
