/*
 * Turns a span of whole days into the ledger's statement, its sums and a balance for each row.
 * dotazKnihy and spoctiObdobi hand the database the same half-open range, first day to the day
 * after the last, so the rows read and the figures agree on what belongs to the period.
 * PrubeznyZustatek::spocti starts from a given opening figure, such as the pocatek of
 * spoctiObdobi, and files results by row position, so it must run again once rows are added,
 * removed or reordered.
 */
#include "ledger/Obdobi.h"

#include "data/Dataset.h"
#include "ledger/Kniha.h"
#include "ledger/Schema.h"
#include "ledger/Zustatek.h"

#include "tiskmod/Mesice.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace kasibo {

namespace {

// Dates are compared as ISO text on the file and as dates on the server: the day after the
// period's last one bounds it, so that a date with a time of day still belongs to its day.
QString den(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The ledger's sort key of a stored date: null and unreadable dates first, as the file sorts them.
QDateTime okamzik(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString text = v.toString();
    // The cut at 19 characters drops fractions of a second, and the T makes stored text ISO:
    // "2024-03-05 14:30:00" is read as 2024-03-05T14:30:00. When the time part cannot be read, the
    // date alone counts, as the start of its day.
    QDateTime dt = QDateTime::fromString(text.left(19).replace(u' ', u'T'), Qt::ISODate);
    if (!dt.isValid())
        dt = QDate::fromString(text.left(10), Qt::ISODate).startOfDay();
    return dt;
}

qint64 cislo(const QVariant &v)
{
    // SUM over no matching rows yields NULL, which counts as 0 here.
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

Obdobi Obdobi::mesic(int rok, int mesic)
{
    const QDate od(rok, mesic, 1);
    // Stepping back from the next month's first day finds the length: for February 2024, 1 March
    // less a day is 29 February.
    return Obdobi{od, od.addMonths(1).addDays(-1)};
}

Obdobi Obdobi::rok(int rok)
{
    return Obdobi{QDate(rok, 1, 1), QDate(rok, 12, 31)};
}

QString Obdobi::nazev() const
{
    if (od.day() == 1 && do_ == od.addMonths(1).addDays(-1))
        return tiskmod::nazevMesice(od.month()).toLower() + u' ' + QString::number(od.year());
    if (od.day() == 1 && od.month() == 1 && do_ == QDate(od.year(), 12, 31))
        return QStringLiteral("rok %1").arg(od.year());
    const QString vzor = QStringLiteral("d. M. yyyy");
    return od.toString(vzor) + QStringLiteral(" – ") + do_.toString(vzor);
}

bool Obdobi::obsahuje(const QVariant &datum) const
{
    const QDate d = datumHodnoty(datum);
    // Both ends are inclusive because datumHodnoty has dropped the time of day; a null or
    // unreadable date belongs to no period.
    return d.isValid() && d >= od && d <= do_;
}

QDate datumHodnoty(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.isNull())
        return {};
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

DotazKnihy dotazKnihy(const std::optional<Obdobi> &obdobi, const QVariantList &navic)
{
    if (!obdobi)
        return {QStringLiteral("SELECT * FROM Data ORDER BY Datum, Id"), {}};
    // March 2024 binds 2024-03-01 and 2024-04-01, so the text "2024-03-31 18:00:00" still falls
    // inside.
    QString podminka = QStringLiteral("(Datum >= ? AND Datum < ?)");
    if (!navic.isEmpty()) {
        // Keys read from the table: whole numbers, written into the statement as such.
        QStringList klice;
        for (const QVariant &k : navic)
            klice << QString::number(k.toLongLong());
        podminka += QStringLiteral(" OR Id IN (%1)").arg(klice.join(u','));
    }
    return {QStringLiteral("SELECT * FROM Data WHERE %1 ORDER BY Datum, Id").arg(podminka),
            {den(obdobi->od), den(obdobi->do_.addDays(1))}};
}

SouctyObdobi spoctiObdobi(Kniha &kniha, const Obdobi &obdobi)
{
    const QString od = den(obdobi.od);
    const QString po = den(obdobi.do_.addDays(1));
    Dataset &f = kniha.funkce();
    f.close();
    // The bound values follow the placeholders from left to right. A record without a date fails
    // every comparison and enters no sum, yet COUNT(*) includes it.
    f.setCommandText(QStringLiteral("SELECT SUM(CASE WHEN Datum < ? AND Pohyb = 1 THEN Castka END) AS PocPrijem, "
                                    "SUM(CASE WHEN Datum < ? AND Pohyb = 0 THEN Castka END) AS PocVydaj, "
                                    "SUM(CASE WHEN Datum >= ? AND Datum < ? AND Pohyb = 1 THEN Castka END) AS Prijem, "
                                    "SUM(CASE WHEN Datum >= ? AND Datum < ? AND Pohyb = 0 THEN Castka END) AS Vydaj, "
                                    "COUNT(*) AS Pocet FROM Data"),
                     {od, od, od, po, od, po});
    // Closes the shared query dataset on every exit, also when open() throws; the figures are
    // copied into s before that.
    struct Zavri
    {
        Dataset &ds;
        ~Zavri() { ds.close(); }
    } zavri{f};
    f.open();
    SouctyObdobi s;
    if (f.isEmpty())
        return s;
    s.pocatek = cislo(f.value(0)) - cislo(f.value(1));
    s.prijmy = cislo(f.value(2));
    s.vydaje = cislo(f.value(3));
    s.pocetKnihy = cislo(f.value(4));
    return s;
}

QString textRezimuObdobi(const QString &rezim, const std::optional<Obdobi> &obdobi)
{
    // An empty mode text stays empty even with a period shown, so that it can still mean "leave
    // the label".
    if (!obdobi || rezim.isEmpty())
        return rezim;
    return rezim + u' ' + obdobi->nazev();
}

void PrubeznyZustatek::spocti(const Dataset &ds, qint64 pocatek, const std::optional<Obdobi> &obdobi)
{
    // Rows start without a balance and keep that mark if they are skipped below or a needed column
    // is missing.
    m_zustatky.assign(size_t(std::max(0, ds.isOpen() ? ds.recordCount() : 0)), Zadny);
    if (m_zustatky.empty())
        return;
    const int datum = ds.fieldIndex(Pole::Datum);
    const int id = ds.fieldIndex(Pole::Id);
    const int pohyb = ds.fieldIndex(Pole::Pohyb);
    const int castka = ds.fieldIndex(Pole::Castka);
    if (datum < 0 || id < 0 || pohyb < 0 || castka < 0)
        return;

    struct Radek
    {
        QDateTime kdy;
        qint64 id;
        int radek;
    };
    std::vector<Radek> poradi;
    poradi.reserve(m_zustatky.size());
    for (int r = 0; r < int(m_zustatky.size()); ++r) {
        const QVariant d = ds.rowValue(r, datum);
        if (obdobi && !obdobi->obsahuje(d))
            continue;
        poradi.push_back({okamzik(d), ds.rowValue(r, id).toLongLong(), r});
    }
    // The ledger's order; the rows stand in it already unless records were added since reading.
    const auto pred = [](const Radek &a, const Radek &b) {
        // Unreadable dates go before readable ones; equal moments are decided by Id.
        if (a.kdy != b.kdy)
            return !a.kdy.isValid() || (b.kdy.isValid() && a.kdy < b.kdy);
        return a.id < b.id;
    };
    if (!std::is_sorted(poradi.begin(), poradi.end(), pred))
        std::stable_sort(poradi.begin(), poradi.end(), pred);
    qint64 zustatek = pocatek;
    for (const Radek &r : poradi) {
        zustatek += PohybPokladny(ds.rowValue(r.radek, pohyb), ds.rowValue(r.radek, castka));
        // Stored under the row's own index, not its place in the sorted order. From 1000,
        // movements of +200 and -50 leave 1200 and 1150.
        m_zustatky[size_t(r.radek)] = zustatek;
    }
}

std::optional<qint64> PrubeznyZustatek::poRadku(int radek) const
{
    // A balance of 0 is a real result; only the marker value means none.
    if (radek < 0 || radek >= int(m_zustatky.size()) || m_zustatky[size_t(radek)] == Zadny)
        return std::nullopt;
    return m_zustatky[size_t(radek)];
}

} // namespace kasibo
