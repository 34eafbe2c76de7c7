#pragma once
// What the status panel shows and which commands the ledger's position and state allow.

#include "data/Dataset.h"

#include <QString>

namespace kasibo {

struct PovoleniPrikazu
{
    bool naZacatek = false;   // also "Předchozí záznam"
    bool naKonec = false;     // also "Následující záznam"
    bool uprava = false;      // "Oprava záznamu", "Smazat záznam"
    bool neprazdna = false;   // export, print, find, go to, renumbering
};

// By the raw position (from 1, negative while a record is inserted) and the record count.
PovoleniPrikazu pravidlaPrikazu(int pozice, int pocet, DatasetState stav, bool otevreno);
// "3 z 120"; a negative position counts as 0.
QString textPocitadla(int pozice, int pocet);
// "[Prohlížení]", "[Editace]", "[Vkládání]"; empty for any other state (the label stays).
QString textRezimu(DatasetState stav);

} // namespace kasibo
