#include "prikazy/NovaRadaAkce.h"

#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/Prikaz.h"
#include "ledger/Kniha.h"
#include "ledger/NovaRada.h"

namespace kasibo {

void Akce_NovaRadaDokladuExecute(Kniha &kniha)
{
    spustPrikaz([&kniha] {
        // No point in asking for what cannot be done.
        const QString odmitnuti = OdmitnutiNoveRady(kniha.data().recordCount());
        if (!odmitnuti.isEmpty()) {
            Zprava(odmitnuti);
            return;
        }
        if (ZpravaDotaz(QStringLiteral("Pozor!"), QStringLiteral("Opravdu chcete stávající čísla dokladů přejmenovat?"), 2)
            != OdpovedAno)
            return;
        // The normal cursor is back before the error box of spustPrikaz appears.
        KurzorCekani kurzor;
        NovaRadaDokladu(kniha);
    });
}

void Akce_ObnovaSetrideniExecute(Kniha &kniha)
{
    spustPrikaz([&kniha] { ObnovaSetrideni(kniha); });
}

} // namespace kasibo
