#include "ledger/Zustatek.h"

#include "data/ChybyDatabaze.h"
#include "data/SqlDialekt.h"
#include "data/Stroj.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <limits>

namespace kasibo {

namespace {

// A record's effect on the cash in SQL, for a row alias or a trigger's NEW / OLD. Every balance
// of the ledger is a sum of these; the totals of the status panel count the same way (income
// Pohyb 1, expense Pohyb 0, anything else not at all).
QString ucinek(const char *r)
{
    return QStringLiteral("CASE %1.Pohyb WHEN 1 THEN %1.Castka WHEN 0 THEN -%1.Castka ELSE 0 END").arg(QLatin1String(r));
}

// The query reads the ledger in its order from the earliest day the change touches, each row
// with two effects: as it stands (Pred) and after the change (Po, 0 for the record's old place),
// plus the record's new place with only an effect after. Running sums of both give each point's
// balance before and after; the opening balance is what lies before that day. A point counts
// when it exists after the change (Bod), the change lowered it and it is below zero. The
// record's new place sorts after its old one on the same day and Id (Poradi), so that a
// correction in place compares the record with itself.
// Index Data_Zustatek (Datum, Id, Pohyb, Castka) serves every read of Data without touching the
// table, the rows from that day on already in ledger order. The opening balance comes from the
// monthly sums (ZustatkyMesicu) plus the rows of that day's month before it, so an everyday save
// reads a few hundred index entries, not the whole ledger; a file without the monthly sums (read
// only) and the server sum the ledger instead.
QString dotazZustatku(const SqlDialekt &dialekt, bool mesicni)
{
    const QString pocatek =
        mesicni ? QStringLiteral("(SELECT COALESCE(SUM(m.Pohyb), 0) FROM p, ZustatkyMesicu m WHERE m.Mesic < substr(p.Od, 1, 7))"
                                 " + (SELECT COALESCE(SUM(%1), 0) FROM p, Data d"
                                 " WHERE d.Datum >= substr(p.Od, 1, 7) AND d.Datum < p.Od)")
                      .arg(ucinek("d"))
                : QStringLiteral("(SELECT COALESCE(SUM(%1), 0) FROM p, Data d WHERE d.Datum < p.Od)").arg(ucinek("d"));
    return QStringLiteral(
               "WITH p(Od, Id, NoveDatum, NoveId, Nova) AS (SELECT %3, %4, %3, %4, %4), "
               "radky(Datum, Id, Poradi, Pred, Po, Bod) AS ("
               " SELECT d.Datum, d.Id, 0, %1, CASE WHEN d.Id = p.Id THEN 0 ELSE %1 END,"
               " CASE WHEN %5 THEN 1 ELSE 0 END"
               " FROM p, Data d WHERE d.Datum >= p.Od"
               " UNION ALL"
               " SELECT NoveDatum, NoveId, 1, 0, Nova, 1 FROM p WHERE NoveDatum IS NOT NULL), "
               "bezici(Datum, Id, Poradi, Pred, Po, Bod) AS ("
               " SELECT Datum, Id, Poradi, SUM(Pred) OVER w, SUM(Po) OVER w, Bod FROM radky"
               " WINDOW w AS (ORDER BY Datum, Id, Poradi ROWS UNBOUNDED PRECEDING)) "
               "SELECT b.Datum, z.Z + b.Po FROM bezici b, (SELECT %2 AS Z) z "
               "WHERE b.Bod = 1 AND b.Po < b.Pred AND z.Z + b.Po < 0 "
               "ORDER BY b.Po, b.Datum, b.Id, b.Poradi LIMIT 1")
        .arg(ucinek("d"), pocatek, dialekt.parametr("date"), dialekt.parametr("bigint"),
             dialekt.ruzne(QStringLiteral("d.Id"), QStringLiteral("p.Id")));
}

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
    // A file that cannot be written keeps working, only the guard reads more.
    proved(q, stroj.dialekt().indexZustatku());

    static const char *const casti[] = {"ZustatkyMesicu", "Data_Zustatek_Vlozeni", "Data_Zustatek_Zmena",
                                        "Data_Zustatek_Odstraneni"};
    int hotovych = 0;
    try {
        for (const ObjektSchematu &o : stroj.objektySchematu(db))
            for (const char *cast : casti)
                hotovych += o.jmeno == QLatin1String(cast) ? 1 : 0;
    } catch (const DatabaseError &) {
        return false;
    }
    if (hotovych == 4)
        return true;

    // The monthly sums and the triggers that keep them, built together from the ledger as it
    // stands: all of them or none (a savepoint also works inside a caller's transaction).
    const QString vlozit = QStringLiteral("INSERT INTO ZustatkyMesicu (Mesic, Pohyb) VALUES (substr(NEW.Datum, 1, 7), %1) "
                                          "ON CONFLICT (Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb;")
                               .arg(ucinek("NEW"));
    const QString ubrat = QStringLiteral("UPDATE ZustatkyMesicu SET Pohyb = Pohyb - (%1) WHERE Mesic = substr(OLD.Datum, 1, 7);")
                              .arg(ucinek("OLD"));
    const QStringList prikazy = {
        QStringLiteral("DROP TRIGGER IF EXISTS Data_Zustatek_Vlozeni"),
        QStringLiteral("DROP TRIGGER IF EXISTS Data_Zustatek_Zmena"),
        QStringLiteral("DROP TRIGGER IF EXISTS Data_Zustatek_Odstraneni"),
        QStringLiteral("DROP TABLE IF EXISTS ZustatkyMesicu"),
        QStringLiteral("CREATE TABLE ZustatkyMesicu ( Mesic TEXT PRIMARY KEY, Pohyb INTEGER NOT NULL ) WITHOUT ROWID"),
        QStringLiteral("INSERT INTO ZustatkyMesicu (Mesic, Pohyb) SELECT substr(d.Datum, 1, 7), SUM(%1) FROM Data d "
                       "GROUP BY substr(d.Datum, 1, 7)")
            .arg(ucinek("d")),
        QStringLiteral("CREATE TRIGGER Data_Zustatek_Vlozeni AFTER INSERT ON Data BEGIN %1 END").arg(vlozit),
        QStringLiteral("CREATE TRIGGER Data_Zustatek_Zmena AFTER UPDATE OF Datum, Pohyb, Castka ON Data BEGIN %1 %2 END")
            .arg(ubrat, vlozit),
        QStringLiteral("CREATE TRIGGER Data_Zustatek_Odstraneni AFTER DELETE ON Data BEGIN %1 END").arg(ubrat),
    };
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

std::optional<ZapornyZustatek> ZapornyZustatekPoZmene(QSqlDatabase db, const ZmenaKnihy &zmena, bool mesicniSouhrny)
{
    QDate od;
    if (zmena.puvodni)
        od = zmena.puvodni->datum;
    if (zmena.nova && (!od.isValid() || zmena.nova->datum < od))
        od = zmena.nova->datum;
    if (!od.isValid())
        return std::nullopt;

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(dotazZustatku(SqlDialekt::pro(db), mesicniSouhrny)))
        throw chybaDatabaze(q.lastError());
    const QVariant nic(QMetaType::fromType<qint64>());
    q.addBindValue(od.toString(Qt::ISODate));
    q.addBindValue(zmena.id.isNull() ? nic : QVariant(zmena.id.toLongLong()));
    if (zmena.nova) {
        q.addBindValue(zmena.nova->datum.toString(Qt::ISODate));
        // A new record gets the next Id: last of its day.
        q.addBindValue(zmena.id.isNull() ? std::numeric_limits<qint64>::max() : zmena.id.toLongLong());
        q.addBindValue(zmena.nova->pohyb);
    } else {
        q.addBindValue(QVariant(QMetaType::fromType<QString>()));
        q.addBindValue(nic);
        q.addBindValue(nic);
    }
    if (!q.exec())
        throw chybaDatabaze(q.lastError());
    if (!q.next())
        return std::nullopt;
    ZapornyZustatek z;
    z.datum = QDate::fromString(q.value(0).toString().left(10), Qt::ISODate);
    z.zustatek = q.value(1).toLongLong();
    return z;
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
