#include "ledger/Pomocne.h"

#include "data/Clock.h"
#include "ledger/Aplikace.h"

namespace kasibo {

QString OpakujZnak(QChar Znak, int Pocet)
{
    return Pocet > 0 ? QString(Pocet, Znak) : QString();
}

quint16 AktualniRok()
{
    return quint16(Clock::today().year());
}

QString TitulekHlavnihoOkna(const QString &nazevSubjektu, const QString &jmenoSouboruKnihy)
{
    const QString kniha = jmenoSouboruKnihy.isEmpty() ? QString() : QStringLiteral(" - ") + jmenoSouboruKnihy;
    if (nazevSubjektu.isEmpty())
        return Aplikace::titulek() + kniha;
    // A caption far longer than any title bar can show makes some window systems give up on
    // the window altogether; the name is shortened with an ellipsis.
    QString nazev = nazevSubjektu;
    if (nazev.size() > NejdelsiNazevVTitulku) {
        int delka = NejdelsiNazevVTitulku - 1;
        if (nazev.at(delka - 1).isHighSurrogate())
            --delka;
        nazev = nazev.left(delka) + QChar(0x2026);
    }
    return Aplikace::titulek() + QStringLiteral(" - ") + nazev + kniha;
}

} // namespace kasibo
