#pragma once
// "Today" for the whole program. Tests set a fixed day; the program reads the local clock.

#include <QDate>
#include <optional>

namespace kasibo {

class Clock
{
public:
    static QDate today();
    // A fixed day for tests; an invalid date returns to the real clock.
    static void setToday(const QDate &day);

private:
    static std::optional<QDate> s_fixed;
};

} // namespace kasibo
