// The GUI-free helpers of Dialogy.h.
#include "dialogy/Dialogy.h"

#include "data/Clock.h"

namespace kasibo {

QString OpakujZnak(QChar Znak, int Pocet)
{
    return Pocet > 0 ? QString(Pocet, Znak) : QString();
}

quint16 AktualniRok()
{
    return quint16(Clock::today().year());
}

} // namespace kasibo
