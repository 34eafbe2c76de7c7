/*
 * Holds at most one fixed day for the whole process; without one, the system's date answers.
 */
#include "data/Clock.h"

namespace kasibo {

std::optional<QDate> Clock::s_fixed;

QDate Clock::today()
{
    return s_fixed ? *s_fixed : QDate::currentDate();
}

void Clock::setToday(const QDate &day)
{
    if (day.isValid())
        s_fixed = day;
    else
        s_fixed.reset();
}

} // namespace kasibo
