#pragma once
// The period view: a month (or a year) of the ledger shown instead of the whole book, the
// statement that reads it, its four figures (opening balance, income, expenses, closing
// balance) and the running balance after each shown record. Decided here without a window;
// the main window only shows what these give.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <limits>
#include <optional>
#include <vector>

namespace kasibo {

class Dataset;
class Kniha;

// A range of whole days, from `od` to `do_` inclusive.
struct Obdobi
{
    QDate od;
    QDate do_;

    static Obdobi mesic(int rok, int mesic);
    static Obdobi rok(int rok);

    // "březen 2024" for a calendar month, "rok 2024" for a calendar year, else "1. 3. 2024 – 15. 3. 2024".
    QString nazev() const;
    // Whether a stored date (a date, a date-time, or ISO text) falls into the period.
    bool obsahuje(const QVariant &datum) const;
    bool operator==(const Obdobi &o) const { return od == o.od && do_ == o.do_; }
    bool operator!=(const Obdobi &o) const { return !(*this == o); }
};

// A stored date as a date: a QDate, a QDateTime, or text beginning with an ISO date. Invalid
// for anything else.
QDate datumHodnoty(const QVariant &v);

// The ledger's statement: the whole table, or the period's records and the records with these
// keys (those saved outside the period while it is shown), in ledger order (Datum, then Id).
struct DotazKnihy
{
    QString sql;
    QVariantList parametry;
};
DotazKnihy dotazKnihy(const std::optional<Obdobi> &obdobi, const QVariantList &navic = {});

// The period's figures as the month and the year reports count them: the opening balance is
// income minus expenses dated before the first day, income and expenses are the period's own.
// `pocetKnihy` is the number of records in the whole book.
struct SouctyObdobi
{
    qint64 pocatek = 0;
    qint64 prijmy = 0;
    qint64 vydaje = 0;
    qint64 pocetKnihy = 0;
    qint64 konec() const { return pocatek + prijmy - vydaje; }
};
// One statement over the table. Throws ChybaDatabaze.
SouctyObdobi spoctiObdobi(Kniha &kniha, const Obdobi &obdobi);

// "[Prohlížení] březen 2024": the mode text with the shown period's name after it.
QString textRezimuObdobi(const QString &rezim, const std::optional<Obdobi> &obdobi);

// The balance after each stored record of the dataset in ledger order (Datum, then Id, whatever
// order the rows stand in), from `pocatek` on: one sort and one pass. In a period view only
// the period's records have a balance (a record saved outside it is shown, but its place
// among the records that are not shown is unknown).
class PrubeznyZustatek
{
public:
    void spocti(const Dataset &ds, qint64 pocatek, const std::optional<Obdobi> &obdobi);
    // The balance after the stored row (0-based); nothing for a row without one.
    std::optional<qint64> poRadku(int radek) const;
    int pocet() const { return int(m_zustatky.size()); }

private:
    static constexpr qint64 Zadny = std::numeric_limits<qint64>::min();
    std::vector<qint64> m_zustatky;
};

} // namespace kasibo
