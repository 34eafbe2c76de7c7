#pragma once
// The cash box's guards: the running balance may not fall below zero, and a single payment in
// cash may not exceed the legal limit. Both are questions to the user, never refusals; this file
// decides whether to ask and with what text, the ledger asks through its question hook.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace kasibo {

// The caption of both questions.
inline constexpr const char *NadpisStraze = "Pozor!";
// Their kind: Yes and No with a warning icon, No the default. Only Yes or No closes such a box,
// so neither Esc nor the window's close button can stand for an answer the user did not give.
inline constexpr int DruhOtazkyStraze = 2;

// A record's effect on the cash: income adds, expense takes away, anything else leaves it.
qint64 PohybPokladny(const QVariant &pohyb, const QVariant &castka);

// One record as the balance sees it: its place in ledger order and its effect on the cash.
struct PolohaZaznamu
{
    QDate datum;
    qint64 pohyb = 0;   // PohybPokladny
};

// A change of the ledger: a record leaves its old place (`puvodni`, absent for a new record),
// arrives at its new one (`nova`, absent when it is deleted), or both (a correction).
// `id` is the record's key; a new record has none and stands after every record of its day.
struct ZmenaKnihy
{
    QVariant id;
    std::optional<PolohaZaznamu> puvodni;
    std::optional<PolohaZaznamu> nova;
};

// The lowest balance that the change pushes below zero.
struct ZapornyZustatek
{
    QDate datum;
    qint64 zustatek = 0;
};

// Creates what keeps the balance query short when it is missing: the index Data_Zustatek (which
// then stands in for the ledger's index Data_Datum, dropped), and per month ZustatkyMesicu the
// sum of its records, the lowest running balance within it (relative to the month's start) and
// the balance at its end, with the triggers that keep them with every change of Data, whoever
// writes it. Sums of an older version (without the minima or the end balances) are built again.
// True when the monthly sums are there; a file that cannot be written is left alone (false).
bool ZajistiSouhrnyZustatku(QSqlDatabase db);

// Takes the monthly sums' triggers away inside the caller's transaction, when the file has them,
// so that many records can be written without each reading its month again; the caller then
// builds the sums from the ledger as it stands with ZajistiSouhrnyZustatku, in the same
// transaction, or rolls it back. True when they were there and went.
bool OdeberSouhrnyZustatku(QSqlDatabase db);

// Runs through the ledger in its order (date, then Id) from the earliest place the change touches
// and finds the records whose balance the change lowers below zero; the lowest of them (the
// first in ledger order on a tie), or nothing when the change leaves every balance at zero or
// above or no lower than it was. Throws ChybaDatabaze. `mesicniSouhrny`: the monthly sums and
// minima are there (ZajistiSouhrnyZustatku), and the query reads only the months the change
// touches and one row of each later month; without them it reads the ledger from that day on.
// `konecKnihy`: a query the caller keeps on `db` for the short statement of everyday entry (a
// new record after the whole ledger), prepared on its first use and only run again on every later
// one; nullptr prepares it for this call.
std::optional<ZapornyZustatek> ZapornyZustatekPoZmene(QSqlDatabase db, const ZmenaKnihy &zmena,
                                                      bool mesicniSouhrny = false, QSqlQuery *konecKnihy = nullptr);

// The statement that ZapornyZustatekPoZmene reads the ledger with for a change (a new record
// after the whole ledger asks a shorter one first), with its parameters in order.
struct DotazZustatku
{
    QString sql;
    QVariantList parametry;
};
DotazZustatku dotazZapornehoZustatku(const QSqlDatabase &db, const ZmenaKnihy &zmena, bool mesicniSouhrny);

// "−31 149 Kč": whole crowns, groups of three split by a space, a true minus sign.
QString CastkaVTextu(qint64 castka);

// The question before a save (`odstraneni` false) or a deletion (true).
QString TextZapornehoZustatku(const ZapornyZustatek &z, bool odstraneni);

// Whether an amount is above the limit (0 or less: no limit).
bool NadLimitemHotovosti(qint64 castka, qint64 limit);
QString TextLimituHotovosti(qint64 castka, qint64 limit);

} // namespace kasibo
