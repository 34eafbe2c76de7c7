/*
 * Sums the cash movements of one year in a single query and turns them into day, month and year
 * figures. spoctiPrehledRoku fills the structure; zustatekPoDnech only reads it and carries the
 * opening balance forward from day to day. Both zustatekPoDnech and posledniDen rely on `dny`
 * being ascending with one entry per day, which the std::map used while reading guarantees.
 */
#include "ledger/PrehledPokladny.h"

#include "data/Dataset.h"
#include "ledger/Kniha.h"
#include "ledger/Obdobi.h"

#include <algorithm>
#include <map>

namespace kasibo {

namespace {

// SUM over no matching rows is NULL, so a day with expenses only has a NULL income; it counts as
// 0.
qint64 cislo(const QVariant &v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

PrehledRoku spoctiPrehledRoku(Kniha &kniha, int rok)
{
    PrehledRoku p;
    p.rok = rok;
    const QString od = QDate(rok, 1, 1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString po = QDate(rok + 1, 1, 1).toString(QStringLiteral("yyyy-MM-dd"));
    // The first row (no date) holds the sums before the year; the file may store one day with
    // and without a time of day, so its groups are joined by their day below.
    const QString soucty = QStringLiteral("SUM(CASE WHEN Pohyb = 1 THEN Castka END) AS Prijem, "
                                          "SUM(CASE WHEN Pohyb = 0 THEN Castka END) AS Vydaj");
    Dataset &f = kniha.funkce();
    f.close();
    f.setCommandText(QStringLiteral("SELECT 0 AS Druh, NULL AS Den, %1 FROM Data WHERE Datum < ? "
                                    "UNION ALL SELECT 1, Datum, %1 FROM Data WHERE Datum >= ? AND Datum < ? "
                                    "GROUP BY Datum")
                         .arg(soucty),
                     {od, od, po});
    // Declared before open(), so the dataset is closed on every way out, an exception included.
    struct Zavri
    {
        Dataset &ds;
        ~Zavri() { ds.close(); }
    } zavri{f};
    f.open();
    std::map<QDate, PrehledRoku::Den> dny;
    for (int r = 0; r < f.recordCount(); ++r) {
        const qint64 prijem = cislo(f.rowValue(r, 2));
        const qint64 vydaj = cislo(f.rowValue(r, 3));
        if (f.rowValue(r, 0).toInt() == 0) {
            p.pocatek = prijem - vydaj;
            continue;
        }
        const QDate d = datumHodnoty(f.rowValue(r, 1));
        // A stored value can compare inside the bounds and still give no valid day of this year;
        // it is then left out of days, months and totals alike.
        if (!d.isValid() || d.year() != rok)
            continue;
        PrehledRoku::Den &den = dny[d];
        den.den = d;
        den.prijmy += prijem;
        den.vydaje += vydaj;
    }
    p.dny.reserve(dny.size());
    for (const auto &[d, den] : dny) {
        p.dny.push_back(den);
        p.prijmy += den.prijmy;
        p.vydaje += den.vydaje;
        p.prijmyMesicu[size_t(d.month() - 1)] += den.prijmy;
        p.vydajeMesicu[size_t(d.month() - 1)] += den.vydaje;
    }
    return p;
}

QDate PrehledRoku::posledniDen(const QDate &dnes) const
{
    const QDate konecRoku(rok, 12, 31);
    if (dnes.year() != rok)
        return konecRoku;
    return std::min(konecRoku, std::max(dnes, dny.empty() ? dnes : dny.back().den));
}

std::vector<std::pair<QDate, qint64>> PrehledRoku::zustatekPoDnech(const QDate &posledni) const
{
    std::vector<std::pair<QDate, qint64>> body;
    const QDate prvni(rok, 1, 1);
    if (!posledni.isValid() || posledni < prvni)
        return body;
    body.reserve(size_t(prvni.daysTo(posledni) + 1));
    qint64 zustatek = pocatek;
    auto den = dny.begin();
    for (QDate d = prvni; d <= posledni; d = d.addDays(1)) {
        // The iterator moves on only when its day is reached, so a `dny` out of order would stall
        // it and lose the later movements. With 100 at the start and an income of 50 on 2 January,
        // the first three days give 100, 150, 150.
        if (den != dny.end() && den->den == d) {
            zustatek += den->prijmy - den->vydaje;
            ++den;
        }
        body.emplace_back(d, zustatek);
    }
    return body;
}

} // namespace kasibo
