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

QString TitulekHlavnihoOkna(const QString &nazevSubjektu)
{
    return nazevSubjektu.isEmpty() ? Aplikace::titulek() : Aplikace::titulek() + QStringLiteral(" - ") + nazevSubjektu;
}

} // namespace kasibo
