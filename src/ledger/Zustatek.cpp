#include "ledger/Zustatek.h"

#include "data/ChybyDatabaze.h"
#include "data/SqlDialekt.h"
#include "data/Stroj.h"
#include "ledger/KontrolaSchematu.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <limits>
#include <tuple>
#include <vector>

namespace kasibo {

namespace {

// A record's effect on the cash in SQL, for a row alias or a trigger's NEW / OLD. Every balance
// of the ledger is a sum of these; the totals of the status panel count the same way (income
// Pohyb 1, expense Pohyb 0, anything else not at all).
QString ucinek(const char *r)
{
    return QStringLiteral("CASE %1.Pohyb WHEN 1 THEN %1.Castka WHEN 0 THEN -%1.Castka ELSE 0 END").arg(QLatin1String(r));
}

// The rows of one month: a date column's text from the month ("2024-03") up to the month followed by
// '~', which sorts after every character a date continues with. This is the same set of rows that
// substr(Datum, 1, 7) names, and an index on Datum reads it as one range.
QString vMesici(const QString &sloupec, const QString &mesic)
{
    return QStringLiteral("%1 >= %2 AND %1 < %2 || '~'").arg(sloupec, mesic);
}

// The lowest running balance within a month, relative to the month's start (NULL for a month
// without records): the month's rows in ledger order, one range of the index Data_Zustatek.
QString minimumMesice(const QString &mesic)
{
    return QStringLiteral("(SELECT MIN(s) FROM (SELECT SUM(%1) OVER (ORDER BY d.Datum, d.Id ROWS UNBOUNDED PRECEDING) "
                          "AS s FROM Data d WHERE %2))")
        .arg(ucinek("d"), vMesici(QStringLiteral("d.Datum"), mesic));
}

// The query reads the ledger in its order from the earliest place the change touches, each row
// with two effects: as it stands (Pred) and after the change (Po, 0 for the record's old place),
// plus the record's new place with only an effect after. Running sums of both give each point's
// balance before and after; the opening balance is what lies before the first row read. A point
// counts when it exists after the change (Bod), the change lowered it and it is below zero. The
// record's new place sorts after its old one on the same day and Id (Poradi), so that a
// correction in place compares the record with itself.
// Index Data_Zustatek (Datum, Id, Pohyb, Castka) serves every read of Data without touching the
// table. This form reads the whole ledger from that day on: the server's, and a file without the
// monthly sums (read only).
QString dotazZustatku(const SqlDialekt &dialekt)
{
    return QStringLiteral("WITH p(Od, Id, NoveDatum, NoveId, Nova) AS (SELECT %3, %4, %3, %4, %4), "
                          "radky(Datum, Id, Poradi, Pred, Po, Bod) AS ("
                          " SELECT d.Datum, d.Id, 0, %1, CASE WHEN d.Id = p.Id THEN 0 ELSE %1 END,"
                          " CASE WHEN %5 THEN 1 ELSE 0 END"
                          " FROM p, Data d WHERE d.Datum >= p.Od"
                          " UNION ALL"
                          " SELECT NoveDatum, NoveId, 1, 0, Nova, 1 FROM p WHERE NoveDatum IS NOT NULL), "
                          "bezici(Datum, Id, Poradi, Pred, Po, Bod) AS ("
                          " SELECT Datum, Id, Poradi, SUM(Pred) OVER w, SUM(Po) OVER w, Bod FROM radky"
                          " WINDOW w AS (ORDER BY Datum, Id, Poradi ROWS UNBOUNDED PRECEDING)) "
                          "SELECT b.Datum, z.Z + b.Po, NULL FROM bezici b, (SELECT %2 AS Z) z "
                          "WHERE b.Bod = 1 AND b.Po < b.Pred AND z.Z + b.Po < 0 "
                          "ORDER BY b.Po, b.Datum, b.Id, b.Poradi LIMIT 1")
        .arg(ucinek("d"),
             QStringLiteral("(SELECT COALESCE(SUM(%1), 0) FROM p, Data d WHERE d.Datum < p.Od)").arg(ucinek("d")),
             dialekt.parametr("date"), dialekt.parametr("bigint"),
             dialekt.ruzne(QStringLiteral("d.Id"), QStringLiteral("p.Id")));
}

// The same question over the file's monthly sums and minima (ZustatkyMesicu), so that a check
// reads the rows of the months the change touches and one row per other later month, however far
// back the change lies; all that lies before them is one row, the balance kept at a month's end.
// One statement brings, each row marked by its part (Cast):
// 0. the balance at the end of the first touched month (Mesic1);
// 1. the rows of that month from the earliest touched place (Od, OdId) on, so that the opening
//    balance before them is that balance less these rows;
// 2. every later month other than Mesic2, with its sum and its lowest point;
// 3. the rows of the other touched month (Mesic2, a correction that moves a record to another
//    month), whole.
// Every point of a month of part 2 moves by the same amount, so its lowest point is the only one
// of the month that can be the answer. The running balances are counted by the caller from the
// rows as the index gives them, in ledger order: SQL's window functions would sort and store
// every row once more, which costs several times the reading.
QString dotazZustatkuMesicni()
{
    const QString e = ucinek("d");
    return QStringLiteral("WITH p(Od, OdId, Mesic1, Mesic2) AS (SELECT ?, ?, ?, ?) "
                          "SELECT 0 AS Cast, COALESCE((SELECT m.Konec FROM ZustatkyMesicu m WHERE m.Mesic <= p.Mesic1"
                          " ORDER BY m.Mesic DESC LIMIT 1), 0), NULL, NULL, NULL FROM p "
                          "UNION ALL SELECT 1, %1, d.Datum, d.Id, NULL FROM p, Data d"
                          " WHERE (d.Datum, d.Id) >= (p.Od, p.OdId) AND d.Datum < p.Mesic1 || '~' "
                          "UNION ALL SELECT 2, m.Pohyb, m.Mesic, NULL, m.Minimum FROM p, ZustatkyMesicu m"
                          " WHERE m.Mesic > p.Mesic1 AND m.Mesic IS NOT p.Mesic2 "
                          "UNION ALL SELECT 3, %1, d.Datum, d.Id, NULL FROM p, Data d WHERE %2")
        .arg(e, vMesici(QStringLiteral("d.Datum"), QStringLiteral("p.Mesic2")));
}

// The first day on which a month's running balance (from the month's start) reaches `minimum`.
QString dotazDneMinima()
{
    return QStringLiteral(
               "SELECT Datum FROM (SELECT d.Datum, d.Id, SUM(%1) OVER (ORDER BY d.Datum, d.Id ROWS UNBOUNDED "
               "PRECEDING) AS s FROM Data d WHERE %2) WHERE s = ? ORDER BY Datum, Id LIMIT 1")
        .arg(ucinek("d"), vMesici(QStringLiteral("d.Datum"), QStringLiteral("?")));
}

// The monthly sums and minima, the three triggers that keep them with every change of Data, and
// the statement that fills the table from the ledger as it stands; objects first, in order.
struct SchemaSouhrnu
{
    QStringList objekty;
    QString naplneni;
};

const SchemaSouhrnu &schemaSouhrnu()
{
    static const SchemaSouhrnu schema = [] {
        const QString mesicNovy = QStringLiteral("substr(NEW.Datum, 1, 7)");
        const QString mesicStary = QStringLiteral("substr(OLD.Datum, 1, 7)");
        // A month's end balance (Konec) is the sum of it and of every month before it: a month
        // that comes new starts from the nearest earlier one's, and a change moves the end
        // balance of its month and of every later one. Everyday entry has no later month, and
        // the ledger's balance is the last month's Konec: one seek, where a sum would read every
        // month the ledger has.
        const auto konecPred = [](const QString &mesic) {
            return QStringLiteral("COALESCE((SELECT Konec FROM ZustatkyMesicu WHERE Mesic < %1 ORDER BY Mesic DESC "
                                  "LIMIT 1), 0)")
                .arg(mesic);
        };
        const auto posunPozdejsich = [](const QString &mesic, const QString &o) {
            return QStringLiteral("UPDATE ZustatkyMesicu SET Konec = Konec + (%2) WHERE Mesic > %1;").arg(mesic, o);
        };
        // An everyday record comes after every other of its month: its balance alone may be the
        // month's new lowest point, and nothing else of the month moves. Any other change reads
        // the month again. Whether anything comes after it is asked of its own day and of the
        // rest of the month apart: each is one seek of an index, where the pair (Datum, Id)
        // would read every record of the day.
        const QString pridat =
            QStringLiteral(
                "INSERT INTO ZustatkyMesicu (Mesic, Pohyb, Minimum, Konec) VALUES (%1, %2, %2, %4 + %2) ON CONFLICT "
                "(Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb, Konec = Konec + excluded.Pohyb, Minimum = "
                "CASE WHEN Minimum IS NULL OR EXISTS (SELECT 1 FROM Data d WHERE d.Datum = NEW.Datum AND d.Id > "
                "NEW.Id) OR EXISTS (SELECT 1 FROM Data d WHERE d.Datum > NEW.Datum AND d.Datum < %1 || '~') "
                "THEN %3 ELSE min(Minimum, Pohyb + excluded.Pohyb) END; %5")
                .arg(mesicNovy, ucinek("NEW"), minimumMesice(mesicNovy), konecPred(mesicNovy),
                     posunPozdejsich(mesicNovy, ucinek("NEW")));
        const QString presunout =
            QStringLiteral(
                "INSERT INTO ZustatkyMesicu (Mesic, Pohyb, Minimum, Konec) VALUES (%1, %2, %3, %4 + %2) ON CONFLICT "
                "(Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb, Minimum = excluded.Minimum, Konec = Konec + "
                "excluded.Pohyb; %5")
                .arg(mesicNovy, ucinek("NEW"), minimumMesice(mesicNovy), konecPred(mesicNovy),
                     posunPozdejsich(mesicNovy, ucinek("NEW")));
        const QString ubrat =
            QStringLiteral("UPDATE ZustatkyMesicu SET Pohyb = Pohyb - (%1), Minimum = %2, Konec = Konec - (%1) WHERE "
                           "Mesic = %3; %4")
                .arg(ucinek("OLD"), minimumMesice(mesicStary), mesicStary,
                     posunPozdejsich(mesicStary, QStringLiteral("-(%1)").arg(ucinek("OLD"))));
        SchemaSouhrnu s;
        s.objekty = {
            QStringLiteral("CREATE TABLE ZustatkyMesicu ( Mesic TEXT PRIMARY KEY, Pohyb INTEGER NOT NULL, Minimum "
                           "INTEGER, Konec INTEGER NOT NULL ) WITHOUT ROWID"),
            QStringLiteral("CREATE TRIGGER Data_Zustatek_Vlozeni AFTER INSERT ON Data BEGIN %1 END").arg(pridat),
            QStringLiteral(
                "CREATE TRIGGER Data_Zustatek_Zmena AFTER UPDATE OF Datum, Pohyb, Castka ON Data BEGIN %1 %2 END")
                .arg(ubrat, presunout),
            QStringLiteral("CREATE TRIGGER Data_Zustatek_Odstraneni AFTER DELETE ON Data BEGIN %1 END").arg(ubrat),
        };
        s.naplneni = QStringLiteral(
                         "INSERT INTO ZustatkyMesicu (Mesic, Pohyb, Minimum, Konec) SELECT Mesic, P, M, SUM(P) OVER "
                         "(ORDER BY Mesic ROWS UNBOUNDED PRECEDING) FROM (SELECT Mesic, SUM(E) AS P, MIN(s) AS M FROM "
                         "(SELECT substr(d.Datum, 1, 7) AS Mesic, %1 AS E, SUM(%1) OVER (PARTITION BY "
                         "substr(d.Datum, 1, 7) ORDER BY d.Datum, d.Id ROWS UNBOUNDED PRECEDING) AS s FROM "
                         "Data d) GROUP BY Mesic)")
                         .arg(ucinek("d"));
        return s;
    }();
    return schema;
}

// The names of the objects of schemaSouhrnu(), in the same order.
const char *const jmenaSouhrnu[] = {"ZustatkyMesicu", "Data_Zustatek_Vlozeni", "Data_Zustatek_Zmena",
                                    "Data_Zustatek_Odstraneni"};

bool proved(QSqlQuery &q, const QString &sql)
{
    return q.exec(sql);
}

QString skupinyTisicu(qint64 kladna)
{
    QString cislice = QString::number(kladna);
    for (qsizetype i = cislice.size() - 3; i > 0; i -= 3)
        cislice.insert(i, u' ');
    return cislice;
}

} // namespace

qint64 PohybPokladny(const QVariant &pohyb, const QVariant &castka)
{
    if (pohyb.isNull() || castka.isNull())
        return 0;
    switch (pohyb.toInt()) {
    case 1:
        return castka.toLongLong();
    case 0:
        return -castka.toLongLong();
    default:
        return 0;
    }
}

bool ZajistiSouhrnyZustatku(QSqlDatabase db)
{
    // A table that comes with the index has sums over it that are quick enough; a failed
    // statement there would also spoil a transaction the caller may have open.
    const Stroj &stroj = Stroj::pro(db);
    if (!stroj.doplnujeSchema())
        return false;
    QSqlQuery q(db);
    // The guard's index (Datum, Id, Pohyb, Castka) reads a month's rows without the table; it
    // also answers every question by day that the ledger's own index on Datum (with Id, the row's
    // key) answers, which from then on would only cost every save one more page. It goes once the
    // guard's index is there. A file that cannot be written keeps working, only the guard reads
    // more.
    if (proved(q, stroj.dialekt().indexZustatku()))
        proved(q, QStringLiteral("DROP INDEX IF EXISTS Data_Datum"));

    // The objects as this version makes them. A file of an older version has the sums without
    // the minima: they are built again like missing ones.
    const SchemaSouhrnu &schema = schemaSouhrnu();
    int hotovych = 0;
    try {
        for (const ObjektSchematu &o : stroj.objektySchematu(db))
            for (int i = 0; i < schema.objekty.size(); ++i)
                hotovych += o.jmeno == QLatin1String(jmenaSouhrnu[i]) &&
                                    normalizujSql(o.sql) == normalizujSql(schema.objekty[i])
                                ? 1
                                : 0;
    } catch (const ChybaDatabaze &) {
        return false;
    }
    if (hotovych == schema.objekty.size())
        return true;

    // Built together from the ledger as it stands: all of them or none (a savepoint also works
    // inside a caller's transaction).
    QStringList prikazy = {
        QStringLiteral("DROP TRIGGER IF EXISTS Data_Zustatek_Vlozeni"),
        QStringLiteral("DROP TRIGGER IF EXISTS Data_Zustatek_Zmena"),
        QStringLiteral("DROP TRIGGER IF EXISTS Data_Zustatek_Odstraneni"),
        QStringLiteral("DROP TABLE IF EXISTS ZustatkyMesicu"),
        schema.objekty[0],
        schema.naplneni,
    };
    prikazy += schema.objekty.mid(1);
    if (!proved(q, QStringLiteral("SAVEPOINT souhrny_zustatku")))
        return false;
    for (const QString &sql : prikazy) {
        if (!proved(q, sql)) {
            proved(q, QStringLiteral("ROLLBACK TO souhrny_zustatku"));
            proved(q, QStringLiteral("RELEASE souhrny_zustatku"));
            return false;
        }
    }
    return proved(q, QStringLiteral("RELEASE souhrny_zustatku"));
}

bool OdeberSouhrnyZustatku(QSqlDatabase db)
{
    const Stroj &stroj = Stroj::pro(db);
    if (!stroj.doplnujeSchema())
        return false;
    bool jsou = false;
    for (const ObjektSchematu &o : stroj.objektySchematu(db))
        jsou = jsou || (o.druh == QLatin1String("trigger") && o.jmeno == QLatin1String(jmenaSouhrnu[1]));
    if (!jsou)
        return false;
    QSqlQuery q(db);
    for (int i = 1; i < int(std::size(jmenaSouhrnu)); ++i)
        if (!proved(q, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(jmenaSouhrnu[i]))))
            throw chybaDatabaze(q.lastError());
    return true;
}

DotazZustatku dotazZapornehoZustatku(const QSqlDatabase &db, const ZmenaKnihy &zmena, bool mesicniSouhrny)
{
    const QVariant nic(QMetaType::fromType<qint64>());
    const QVariant zadnyText(QMetaType::fromType<QString>());
    const QVariant id = zmena.id.isNull() ? nic : QVariant(zmena.id.toLongLong());
    // A new record gets the next Id: last of its day.
    const qint64 noveId = zmena.id.isNull() ? std::numeric_limits<qint64>::max() : zmena.id.toLongLong();
    auto text = [](const QDate &d) { return d.toString(Qt::ISODate); };
    const QVariantList nova = {zmena.nova ? QVariant(text(zmena.nova->datum)) : zadnyText,
                               zmena.nova ? QVariant(noveId) : nic, zmena.nova ? QVariant(zmena.nova->pohyb) : nic};

    DotazZustatku d;
    if (mesicniSouhrny) {
        // The earliest and the latest place the change touches, in ledger order.
        QDate od = zmena.nova ? zmena.nova->datum : zmena.puvodni->datum;
        qint64 odId = zmena.nova ? noveId : zmena.id.toLongLong();
        QDate posledni = od;
        if (zmena.puvodni && zmena.nova) {
            const QDate stare = zmena.puvodni->datum;
            if (stare <= od) {   // on one day the old place (same Id, sorts first) comes first
                od = stare;
                odId = zmena.id.toLongLong();
            } else {
                posledni = stare;
            }
        }
        const QString mesic1 = od.toString(QStringLiteral("yyyy-MM"));
        const QString mesic2 = posledni.toString(QStringLiteral("yyyy-MM"));
        d.sql = dotazZustatkuMesicni();
        d.parametry = {text(od), odId, mesic1, mesic2 == mesic1 ? zadnyText : QVariant(mesic2)};
    } else {
        QDate od;
        if (zmena.puvodni)
            od = zmena.puvodni->datum;
        if (zmena.nova && (!od.isValid() || zmena.nova->datum < od))
            od = zmena.nova->datum;
        d.sql = dotazZustatku(SqlDialekt::pro(db));
        d.parametry = QVariantList{text(od), id} + nova;
    }
    return d;
}

std::optional<ZapornyZustatek> ZapornyZustatekPoZmene(QSqlDatabase db, const ZmenaKnihy &zmena, bool mesicniSouhrny,
                                                      QSqlQuery *konecKnihy)
{
    if (!zmena.puvodni && (!zmena.nova || zmena.nova->pohyb >= 0))   // a new income lowers nothing
        return std::nullopt;
    if (mesicniSouhrny && !zmena.puvodni) {
        // Everyday entry: a new record after every other of the ledger has only its own balance
        // to ask about, the ledger's total and its effect. A short statement answers that, and
        // tells whether anything lies after the record's day.
        QSqlQuery vlastni;
        QSqlQuery &k = konecKnihy ? *konecKnihy : vlastni;
        if (k.lastQuery().isEmpty()) {
            k = QSqlQuery(db);
            k.setForwardOnly(true);
            if (!k.prepare(QStringLiteral("SELECT COALESCE((SELECT Konec FROM ZustatkyMesicu ORDER BY Mesic DESC "
                                          "LIMIT 1), 0), "
                                          "EXISTS (SELECT 1 FROM Data WHERE Datum > ?)"))) {
                const QSqlError chyba = k.lastError();
                k = QSqlQuery();
                throw chybaDatabaze(chyba);
            }
        }
        k.bindValue(0, zmena.nova->datum.toString(Qt::ISODate));
        if (!k.exec() || !k.next()) {
            const QSqlError chyba = k.lastError();
            k.finish();
            throw chybaDatabaze(chyba);
        }
        const bool pozdejsi = k.value(1).toBool();
        const qint64 celkem = k.value(0).toLongLong();
        k.finish();   // a kept statement holds no read lock
        if (!pozdejsi) {
            const qint64 zustatek = celkem + zmena.nova->pohyb;
            if (zustatek >= 0)
                return std::nullopt;
            return ZapornyZustatek{zmena.nova->datum, zustatek};
        }
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const DotazZustatku dotaz = dotazZapornehoZustatku(db, zmena, mesicniSouhrny);
    if (!q.prepare(dotaz.sql))
        throw chybaDatabaze(q.lastError());
    for (const QVariant &p : dotaz.parametry)
        q.addBindValue(p);
    if (!q.exec())
        throw chybaDatabaze(q.lastError());
    if (!mesicniSouhrny) {
        if (!q.next())
            return std::nullopt;
        return ZapornyZustatek{QDate::fromString(q.value(0).toString().left(10), Qt::ISODate), q.value(1).toLongLong()};
    }

    // The parts of dotazZustatkuMesicni(), each in ledger order.
    struct Radek
    {
        QString datum;   // a month's text for a month
        qint64 id = 0;
        qint64 ucinek = 0;
        std::optional<qint64> minimum;
    };
    qint64 souhrnyDoMesice = 0;
    std::vector<Radek> prvni, mesice, druhy;
    while (q.next()) {
        const int cast = q.value(0).toInt();
        if (cast == 0) {
            souhrnyDoMesice = q.value(1).toLongLong();
            continue;
        }
        Radek r{q.value(2).toString(), q.value(3).toLongLong(), q.value(1).toLongLong(), std::nullopt};
        if (!q.value(4).isNull())
            r.minimum = q.value(4).toLongLong();
        (cast == 1 ? prvni : cast == 2 ? mesice : druhy).push_back(std::move(r));
    }
    q.finish();
    auto poradi = [](const Radek &a, const Radek &b) { return std::tie(a.datum, a.id) < std::tie(b.datum, b.id); };
    for (std::vector<Radek> *v : {&prvni, &mesice, &druhy})
        if (!std::is_sorted(v->begin(), v->end(), poradi))
            std::sort(v->begin(), v->end(), poradi);

    qint64 otevreni = souhrnyDoMesice;
    for (const Radek &r : prvni)
        otevreni -= r.ucinek;
    const qint64 id = zmena.id.isNull() ? -1 : zmena.id.toLongLong();
    const QString noveDatum = zmena.nova ? zmena.nova->datum.toString(Qt::ISODate) : QString();
    const qint64 noveId = zmena.id.isNull() ? std::numeric_limits<qint64>::max() : id;
    const QString mesic2 = dotaz.parametry[3].toString();
    bool novaHotova = !zmena.nova;

    // Running balances before (pred) and after (po) the change, from the opening balance on; the
    // lowest point that the change lowered below zero, the first of them on a tie.
    qint64 pred = otevreni;
    qint64 po = otevreni;
    struct Nejnizsi
    {
        QString datum;
        qint64 zustatek;
        std::optional<qint64> minimumMesice;
    };
    std::optional<Nejnizsi> nejnizsi;
    auto bod = [&](const QString &datum, qint64 bodPred, qint64 bodPo, std::optional<qint64> minimum) {
        if (bodPo < bodPred && bodPo < 0 && (!nejnizsi || bodPo < nejnizsi->zustatek))
            nejnizsi = Nejnizsi{datum, bodPo, minimum};
    };
    auto nova = [&] {
        po += zmena.nova->pohyb;
        bod(noveDatum, pred, po, std::nullopt);
        novaHotova = true;
    };
    auto radky = [&](const std::vector<Radek> &v) {
        for (const Radek &r : v) {
            // The new place sorts after the record's old one and before anything later.
            if (!novaHotova && std::tie(r.datum, r.id) > std::tie(noveDatum, noveId))
                nova();
            pred += r.ucinek;
            if (r.id == id)
                continue;
            po += r.ucinek;
            bod(r.datum, pred, po, std::nullopt);
        }
    };
    const QString mesic1 = dotaz.parametry[2].toString();
    radky(prvni);
    if (!novaHotova && noveDatum.left(7) == mesic1)
        nova();
    bool druhyHotov = mesic2.isEmpty();
    auto druhyMesic = [&] {
        radky(druhy);
        if (!novaHotova)
            nova();
        druhyHotov = true;
    };
    for (const Radek &m : mesice) {
        if (!druhyHotov && m.datum > mesic2)
            druhyMesic();
        if (m.minimum)
            bod(m.datum, pred + *m.minimum, po + *m.minimum, m.minimum);
        pred += m.ucinek;
        po += m.ucinek;
    }
    if (!druhyHotov)
        druhyMesic();
    if (!novaHotova)
        nova();
    if (!nejnizsi)
        return std::nullopt;

    QString datum = nejnizsi->datum;
    if (nejnizsi->minimumMesice) {
        // A later month's lowest point: the day on which the month first reaches it.
        if (!q.prepare(dotazDneMinima()))
            throw chybaDatabaze(q.lastError());
        q.addBindValue(datum);
        q.addBindValue(datum);
        q.addBindValue(*nejnizsi->minimumMesice);
        if (!q.exec())
            throw chybaDatabaze(q.lastError());
        if (!q.next())   // sums that someone changed behind the triggers: the ledger itself answers
            return ZapornyZustatekPoZmene(db, zmena, false);
        datum = q.value(0).toString();
    }
    return ZapornyZustatek{QDate::fromString(datum.left(10), Qt::ISODate), nejnizsi->zustatek};
}

QString CastkaVTextu(qint64 castka)
{
    const QString cislo = skupinyTisicu(castka < 0 ? -castka : castka) + QStringLiteral(" Kč");
    return castka < 0 ? QChar(0x2212) + cislo : cislo;
}

QString TextZapornehoZustatku(const ZapornyZustatek &z, bool odstraneni)
{
    return QStringLiteral("Po %1 by zůstatek pokladny ke dni %2 klesl na %3. Pokladna nemůže mít záporný zůstatek. "
                          "Přesto %4?")
        .arg(odstraneni ? QStringLiteral("odstranění záznamu") : QStringLiteral("uložení"),
             z.datum.toString(QStringLiteral("d. M. yyyy")), CastkaVTextu(z.zustatek),
             odstraneni ? QStringLiteral("odstranit") : QStringLiteral("uložit"));
}

bool NadLimitemHotovosti(qint64 castka, qint64 limit)
{
    return limit > 0 && (castka < 0 ? -castka : castka) > limit;
}

QString TextLimituHotovosti(qint64 castka, qint64 limit)
{
    return QStringLiteral("Částka %1 převyšuje limit plateb v hotovosti %2. Platbu nad tento limit zákon "
                          "v hotovosti nedovoluje. Byla platba opravdu provedena v hotovosti?")
        .arg(CastkaVTextu(castka < 0 ? -castka : castka), CastkaVTextu(limit));
}

} // namespace kasibo
