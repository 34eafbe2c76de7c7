#include "prikazy/NovaRadaAkce.h"

#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/Prikaz.h"
#include "ledger/Ledger.h"
#include "ledger/NovaRada.h"

namespace kasibo {

void Akce_NovaRadaDokladuExecute(Ledger &ledger)
{
    spustPrikaz([&ledger] {
        // No point in asking for what cannot be done.
        const QString odmitnuti = OdmitnutiNoveRady(ledger.data().recordCount());
        if (!odmitnuti.isEmpty()) {
            Zprava(odmitnuti);
            return;
        }
        if (ZpravaDotaz(QStringLiteral("Pozor!"), QStringLiteral("Opravdu chcete stávající čísla dokladů přejmenovat?"), 2)
            != OdpovedAno)
            return;
        // The normal cursor is back before the error box of spustPrikaz appears.
        KurzorCekani kurzor;
        NovaRadaDokladu(ledger);
    });
}

void Akce_ObnovaSetrideniExecute(Ledger &ledger)
{
    spustPrikaz([&ledger] { ObnovaSetrideni(ledger); });
}

} // namespace kasibo
