// The cash box's guards: the questions before a save or a deletion that would push a balance
// below zero, or a payment over the cash limit.
#include "ledger/Kniha.h"

#include "data/Errors.h"
#include "ledger/Zustatek.h"

namespace kasibo {

// The guard's own index and monthly sums come with its first query, not with opening the
// ledger: a file that is only looked at stays as it was.
bool Kniha::souhrnyZustatku()
{
    if (!m_souhrnyZustatku)
        m_souhrnyZustatku = ZajistiSouhrnyZustatku(m_db);
    return *m_souhrnyZustatku;
}

void Kniha::zeptatSe(const QString &text)
{
    if (dotaz(QString::fromLatin1(NadpisStraze), text, DruhOtazkyStraze) != OdpovedAno)
        throw Abort();
}

void Kniha::zkontrolujPokladnu(Dataset &ds)
{
    const int datum = ds.fieldByName(QStringLiteral("Datum"));
    const int pohyb = ds.fieldByName(QStringLiteral("Pohyb"));
    const int castka = ds.fieldByName(QStringLiteral("Castka"));
    const bool novy = ds.state() == DatasetState::Insert;
    const bool ulozeny = !novy && ds.currentRow() >= 0;

    // A stored record asks only about what changed: renumbering, a new description or any other
    // change that leaves the amount alone asks nothing.
    const qint64 kolik = ds.value(castka).toLongLong();
    const bool zmenaCastky = !ulozeny || ds.rowValue(ds.currentRow(), castka).toLongLong() != kolik;
    if (zmenaCastky && NadLimitemHotovosti(kolik, nastaveni().LimitHotovosti))
        zeptatSe(TextLimituHotovosti(kolik, nastaveni().LimitHotovosti));

    ZmenaKnihy zmena;
    zmena.nova = PolohaZaznamu{ds.value(datum).toDateTime().date(), PohybPokladny(ds.value(pohyb), ds.value(castka))};
    if (ulozeny) {
        const int radek = ds.currentRow();
        zmena.id = ds.value(QStringLiteral("Id"));
        zmena.puvodni = PolohaZaznamu{ds.rowValue(radek, datum).toDateTime().date(),
                                      PohybPokladny(ds.rowValue(radek, pohyb), ds.rowValue(radek, castka))};
        if (zmena.puvodni->datum == zmena.nova->datum && zmena.puvodni->pohyb == zmena.nova->pohyb)
            return;
    }
    // Only an expense, or an income taken away or made smaller, can lower a balance.
    if (zmena.nova->pohyb >= 0 && !(zmena.puvodni && zmena.puvodni->pohyb > 0))
        return;
    if (const auto zaporny = ZapornyZustatekPoZmene(m_db, zmena, souhrnyZustatku(), &m_konecKnihy))
        zeptatSe(TextZapornehoZustatku(*zaporny, false));
}

bool Kniha::OveritOdstraneni()
{
    Dataset &ds = *m_data;
    if (!ptatSe() || !ds.isOpen() || ds.state() != DatasetState::Browse || ds.currentRow() < 0)
        return true;
    ZmenaKnihy zmena;
    zmena.id = ds.value(QStringLiteral("Id"));
    zmena.puvodni = PolohaZaznamu{ds.asDateTime(QStringLiteral("Datum")).date(),
                                  PohybPokladny(ds.value(QStringLiteral("Pohyb")), ds.value(QStringLiteral("Castka")))};
    if (zmena.puvodni->pohyb <= 0)   // taking out an expense only raises the balances after it
        return true;
    const auto zaporny = ZapornyZustatekPoZmene(m_db, zmena, souhrnyZustatku());
    if (!zaporny)
        return true;
    return dotaz(QString::fromLatin1(NadpisStraze), TextZapornehoZustatku(*zaporny, true), DruhOtazkyStraze) ==
           OdpovedAno;
}

} // namespace kasibo
