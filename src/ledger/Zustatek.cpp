#include "ledger/Zustatek.h"

#include "data/Errors.h"

#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace kasibo {

namespace {

QString textChyby(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// Every balance of the ledger is a sum of these effects; the totals of the status panel count
// the same way (income Pohyb 1, expense Pohyb 0, anything else not at all).
// The query below reads the ledger in its order from the earliest day the change touches, each
// row with two effects: as it stands (Pred) and after the change (Po, 0 for the record's old
// place), plus the record's new place with only an effect after. Running sums of both give each
// point's balance before and after; the opening balance is the sum of everything before that day.
// A point counts when it exists after the change (Bod), the change lowered it and it is below zero.
// The record's new place sorts after its old one on the same day and Id (Poradi), so that a
// correction in place compares the record with itself.
// Index Data_Zustatek (Datum, Id, Pohyb, Castka) serves both reads without touching the table:
// the opening sum and the rows from that day on, already in ledger order.
const char *const dotazZustatku =
    "WITH p(Od, Id, NoveDatum, NoveId, Nova) AS (SELECT ?, ?, ?, ?, ?), "
    "radky(Datum, Id, Poradi, Pred, Po, Bod) AS ("
    " SELECT d.Datum, d.Id, 0,"
    "  CASE d.Pohyb WHEN 1 THEN d.Castka WHEN 0 THEN -d.Castka ELSE 0 END,"
    "  CASE WHEN d.Id = p.Id THEN 0 ELSE CASE d.Pohyb WHEN 1 THEN d.Castka WHEN 0 THEN -d.Castka ELSE 0 END END,"
    "  d.Id IS NOT p.Id"
    " FROM p, Data d WHERE d.Datum >= p.Od"
    " UNION ALL"
    " SELECT NoveDatum, NoveId, 1, 0, Nova, 1 FROM p WHERE NoveDatum IS NOT NULL), "
    "bezici(Datum, Id, Poradi, Pred, Po, Bod) AS ("
    " SELECT Datum, Id, Poradi, SUM(Pred) OVER w, SUM(Po) OVER w, Bod FROM radky"
    " WINDOW w AS (ORDER BY Datum, Id, Poradi ROWS UNBOUNDED PRECEDING)) "
    "SELECT b.Datum, z.Z + b.Po FROM bezici b,"
    " (SELECT COALESCE(SUM(CASE d.Pohyb WHEN 1 THEN d.Castka WHEN 0 THEN -d.Castka ELSE 0 END), 0) AS Z"
    "  FROM p, Data d WHERE d.Datum < p.Od) z "
    "WHERE b.Bod AND b.Po < b.Pred AND z.Z + b.Po < 0 "
    "ORDER BY b.Po, b.Datum, b.Id, b.Poradi LIMIT 1";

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

void ZajistiIndexZustatku(QSqlDatabase db)
{
    QSqlQuery q(db);
    // A file that cannot be written keeps working, only the guard reads more.
    q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS Data_Zustatek ON Data (Datum, Id, Pohyb, Castka)"));
}

std::optional<ZapornyZustatek> ZapornyZustatekPoZmene(QSqlDatabase db, const ZmenaKnihy &zmena)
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
    if (!q.prepare(QString::fromLatin1(dotazZustatku)))
        throw DatabaseError(textChyby(q.lastError()));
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
        throw DatabaseError(textChyby(q.lastError()));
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
