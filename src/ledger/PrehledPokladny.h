#pragma once
// The picture of the cash box over one year, as figures: the balance at the end of each day,
// income and expenses of each month, and the year's totals. One statement reads it all: the
// sums before the year and the sums of each day of the year, so that a year of any size costs
// the same few hundred rows.

#include <QDate>

#include <array>
#include <utility>
#include <vector>

namespace kasibo {

class Kniha;

struct PrehledRoku
{
    int rok = 0;
    qint64 pocatek = 0;   // income minus expenses before 1 January
    qint64 prijmy = 0;
    qint64 vydaje = 0;
    std::array<qint64, 12> prijmyMesicu{};
    std::array<qint64, 12> vydajeMesicu{};

    // A day with movements: its income, its expenses.
    struct Den
    {
        QDate den;
        qint64 prijmy = 0;
        qint64 vydaje = 0;
    };
    std::vector<Den> dny;   // ascending, only days with a record

    qint64 konec() const { return pocatek + prijmy - vydaje; }
    // The balance at the end of every day from 1 January to `posledni` (within the year).
    std::vector<std::pair<QDate, qint64>> zustatekPoDnech(const QDate &posledni) const;
    // The last day the picture shows: 31 December, or in the running year the later of today
    // and the last day with a record.
    QDate posledniDen(const QDate &dnes) const;
};

// Throws ChybaDatabaze.
PrehledRoku spoctiPrehledRoku(Kniha &kniha, int rok);

} // namespace kasibo
