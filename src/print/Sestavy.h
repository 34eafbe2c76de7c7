#pragma once
// What the cash-book reports and the cash voucher hand to the print module: the report
// queries, the opening totals, the parameter strings and the titles.

#include "settings/Tini.h"

#include <QString>
#include <QVariantList>

namespace kasibo {

class Dataset;
class Kniha;
class SqlDialekt;

// Report templates, relative to the program folder.
inline constexpr const char *SablonaPokladniKnihy = "Ses/PokladniKniha.fr3";
inline constexpr const char *SablonaMesice = "Ses/PrehledMesicni.fr3";
inline constexpr const char *SablonaRoku = "Ses/PrehledRocni.fr3";
inline constexpr const char *SablonaDokladu = "Ses/Doklad.fr3";

// The whole book asks the module for this option: a subtotal after each month.
inline constexpr int VolbaMesicniSoucty = 1;

// One row per ledger record of the period in the order Datum, Id, with the columns Id, Datum,
// Mesic (not in the year report), Rok, CisloDokladu, Popis, Pohyb, Prijem (the amount of an
// income, else empty), Vydaj (of an expense). The period is a range of dates, bound as
// parameters, so that the index on Datum serves it.
struct DotazSestavy
{
    QString sql;
    QVariantList parametry;
    bool sMesicem = true;
};
// `d` is the SQL of the ledger's engine (Kniha::dialekt()).
DotazSestavy DotazCeleKnihy(const SqlDialekt &d);
DotazSestavy DotazMesice(const SqlDialekt &d, int mesic, int rok);
DotazSestavy DotazRoku(const SqlDialekt &d, int rok);
// Closes the dataset, declares the columns' types and sets the query (not opened).
void pripravSestavu(Dataset &ds, const DotazSestavy &dotaz);

// Totals of income and of expense dated before the first day of the month (a record dated on
// that day belongs to the period). No such record gives 0.
qint64 PrijemPredDatem(Kniha &kniha, int mesic, int rok);
qint64 VydajPredDatem(Kniha &kniha, int mesic, int rok);

// The year report's picker offers years from the earlier of 2010 and the year of the ledger's
// first record, so that an older book still gets its year reports.
inline constexpr int PrvniRokVyberu = 2010;
int OdRokuVyberu(Kniha &kniha);

// Parameter strings: names and values alternating, joined by "|".
QString ParametryCeleKnihy(const TINI &ini);
QString ParametryMesice(const TINI &ini, int mesic, int rok, qint64 pocPrijem, qint64 pocVydaj);
QString ParametryRoku(const TINI &ini, int rok, qint64 pocPrijem, qint64 pocVydaj);

// "Pokladní kniha za březen 2024", "Pokladní kniha za rok 2024".
QString TitulekMesice(int mesic, int rok);
QString TitulekRoku(int rok);

// ---- the cash voucher ----------------------------------------------------------------------

// The other party's details joined as the voucher prints them: "A, B, IČ: 1".
QString SpojUdaje(const QString &jmeno, const QString &adresa, const QString &ic, const QString &dic);

// The amount of a voucher from the amount's text: the digits up to the first comma, anything
// else dropped. Throws Chyba when no digit is left.
qint64 CastkaDokladu(const QString &text);

struct UdajeDokladu
{
    QString cisloDokladu;
    QString datum;      // as printed
    int pohyb = 0;      // 0 expense, 1 income
    QString jmeno;      // the other party
    qint64 castka = 0;
    QString popis;
};
QString ParametryDokladu(const TINI &ini, const UdajeDokladu &doklad);

// "Příjmový pokladní doklad" for an income, "Výdajový pokladní doklad" for an expense.
QString TitulekDokladu(int pohyb);

} // namespace kasibo
