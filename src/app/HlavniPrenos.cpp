// Moving the book from its file to the server the settings name.

#include "app/Hlavni_f.h"

#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "ledger/Prenos.h"

#include <QDir>

namespace kasibo {

// Refuses unless the open book is a shared one, asks, then copies the file's records into that
// open book; declining changes nothing.
void THlavni::Akce_PrenosNaServerExecute()
{
    // With a server in use, start-up sets this path to the default ledger, even if the command
    // line named another file.
    const QString soubor = QDir::toNativeSeparators(m_souborKnihy);
    if (!m_kniha.stroj().sdilenaKniha()) {
        Zprava(QStringLiteral("Pokladní kniha není na serveru. Nejdříve v nastavení (stránka Databáze) zvolte server "
                              "a spusťte program znovu."));
        return;
    }
    if (ZpravaDotaz(QStringLiteral("Pozor!"),
                    QStringLiteral("Přenést pokladní knihu ze souboru „%1“ na server „%2“?").arg(soubor, Server.popis()),
                    1) != OdpovedAno)
        return;
    VysledekPrenosu v;
    {
        // Scoped so the wait cursor is gone before either message below appears.
        KurzorCekani cekani;
        v = PrenesKnihuNaServer(m_kniha, soubor);
        // Read again first, so the totals below count the transferred records.
        if (v.ok)
            m_kniha.otevriKnihu();
    }
    if (!v.ok) {
        ZpravaVarovani(QStringLiteral("Upozornění"), v.zprava);
        return;
    }
    ZobrazSoucty();
    Zprava(v.zprava);
}

} // namespace kasibo
