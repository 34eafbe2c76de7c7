// The balance guard's answer against a running balance computed here from every row: random
// books and random changes (new records, corrections within a day, a month or across months,
// deletions, ties on one day), on the file with and without its monthly sums and minima, and on
// the server. Also what the file's monthly sums hold after each change, how a file of an older
// version gets its minima, and that a back-dated check reads the index by ranges only.

#include "TestKniha.h"
#include "TestStroj.h"

#include "ledger/Zustatek.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <map>

using namespace kasibo;

namespace {

// A row of the book as the guard sees it.
struct Radek
{
    qint64 id = 0;
    QDate datum;
    int pohyb = 0;
    int castka = 0;
    qint64 ucinek() const { return PohybPokladny(pohyb, castka); }
};

QList<Radek> radkyKnihy(QSqlDatabase db)
{
    QList<Radek> v;
    QSqlQuery q(QStringLiteral("SELECT Id, Datum, Pohyb, Castka FROM Data ORDER BY Datum, Id"), db);
    while (q.next())
        v.append({q.value(0).toLongLong(), QDate::fromString(q.value(1).toString().left(10), Qt::ISODate),
                  q.value(2).toInt(), q.value(3).toInt()});
    return v;
}

// The answer by definition: every point of the ledger before and after the change, in ledger
// order (date, Id; the new place after the old one on the same Id; a new record last of its
// day); the lowest balance after the change among the points that exist after it, that the
// change lowered and that are below zero, the first of them on a tie.
std::optional<ZapornyZustatek> podleDefinice(const QList<Radek> &kniha, const ZmenaKnihy &z)
{
    struct Bod
    {
        QDate datum;
        qint64 id;
        int poradi;
        qint64 pred;
        qint64 po;
        bool existuje;
    };
    QList<Bod> body;
    const qint64 id = z.id.isNull() ? -1 : z.id.toLongLong();
    for (const Radek &r : kniha)
        body.append({r.datum, r.id, 0, r.ucinek(), r.id == id ? 0 : r.ucinek(), r.id != id});
    if (z.nova)
        body.append(
            {z.nova->datum, z.id.isNull() ? std::numeric_limits<qint64>::max() : id, 1, 0, z.nova->pohyb, true});
    std::sort(body.begin(), body.end(), [](const Bod &a, const Bod &b) {
        return std::tie(a.datum, a.id, a.poradi) < std::tie(b.datum, b.id, b.poradi);
    });
    qint64 pred = 0;
    qint64 po = 0;
    std::optional<ZapornyZustatek> nejnizsi;
    for (const Bod &b : body) {
        pred += b.pred;
        po += b.po;
        if (b.existuje && po < pred && po < 0 && (!nejnizsi || po < nejnizsi->zustatek))
            nejnizsi = ZapornyZustatek{b.datum, po};
    }
    return nejnizsi;
}

// Per month: the sum, the lowest running balance from the month's start and the balance at its end.
QString souhrnyPodleDefinice(const QList<Radek> &kniha)
{
    std::map<QString, std::pair<qint64, qint64>> mesice;
    for (const Radek &r : kniha) {
        const QString m = r.datum.toString(QStringLiteral("yyyy-MM"));
        auto [it, novy] = mesice.try_emplace(m, 0, std::numeric_limits<qint64>::max());
        it->second.first += r.ucinek();
        it->second.second = std::min(it->second.second, it->second.first);
    }
    QStringList v;
    qint64 konec = 0;
    for (const auto &[m, s] : mesice)
        v << QStringLiteral("%1:%2:%3:%4").arg(m).arg(s.first).arg(s.second).arg(konec += s.first);
    return v.join(u',');
}

QString popis(const std::optional<ZapornyZustatek> &z)
{
    return z ? z->datum.toString(Qt::ISODate) + u' ' + QString::number(z->zustatek) : QStringLiteral("none");
}

struct KnihaZustatku : TestKniha
{
    int cislo = 0;

    void pridej(const QDate &datum, int pohyb, int castka)
    {
        vloz(datum, QStringLiteral("T%1").arg(++cislo, 6, 10, QLatin1Char('0')), QStringLiteral("x"), pohyb, castka);
    }
    // The month sums, minima and end balances as the file keeps them (months with records only).
    // A month left without records keeps nothing of its own: the end balance of the month before.
    QString souhrny()
    {
        const QString prazdne = radky(QStringLiteral(
            "SELECT m.Mesic FROM ZustatkyMesicu m WHERE m.Minimum IS NULL AND (m.Pohyb <> 0 OR m.Konec IS NOT "
            "COALESCE((SELECT p.Konec FROM ZustatkyMesicu p WHERE p.Mesic < m.Mesic ORDER BY p.Mesic DESC LIMIT 1), "
            "0))"));
        if (!prazdne.isEmpty())
            return QStringLiteral("empty months that count: ") + prazdne;
        return radky(QStringLiteral("SELECT Mesic, Pohyb, Minimum, Konec FROM ZustatkyMesicu WHERE Minimum IS NOT "
                                    "NULL ORDER BY Mesic"));
    }
    // The plan of a statement, one line per step.
    QString plan(const DotazZustatku &d)
    {
        QSqlQuery q(kniha.databaze());
        if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + d.sql))
            return q.lastError().text();
        for (const QVariant &p : d.parametry)
            q.addBindValue(p);
        if (!q.exec())
            return q.lastError().text();
        QString v;
        while (q.next())
            v += q.value(3).toString() + u'\n';
        return v;
    }
};

// The statements of an older version: monthly sums without minima.
const QStringList staraSchemaSouhrnu = {
    "CREATE INDEX IF NOT EXISTS Data_Zustatek ON Data (Datum, Id, Pohyb, Castka)",
    "CREATE TABLE ZustatkyMesicu ( Mesic TEXT PRIMARY KEY, Pohyb INTEGER NOT NULL ) WITHOUT ROWID",
    "INSERT INTO ZustatkyMesicu (Mesic, Pohyb) SELECT substr(d.Datum, 1, 7), SUM(CASE d.Pohyb WHEN 1 THEN d.Castka "
    "WHEN 0 THEN -d.Castka ELSE 0 END) FROM Data d GROUP BY substr(d.Datum, 1, 7)",
    "CREATE TRIGGER Data_Zustatek_Vlozeni AFTER INSERT ON Data BEGIN INSERT INTO ZustatkyMesicu (Mesic, Pohyb) VALUES "
    "(substr(NEW.Datum, 1, 7), CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END) ON CONFLICT "
    "(Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb; END",
    "CREATE TRIGGER Data_Zustatek_Zmena AFTER UPDATE OF Datum, Pohyb, Castka ON Data BEGIN UPDATE ZustatkyMesicu SET "
    "Pohyb = Pohyb - (CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka ELSE 0 END) WHERE Mesic = "
    "substr(OLD.Datum, 1, 7); INSERT INTO ZustatkyMesicu (Mesic, Pohyb) VALUES (substr(NEW.Datum, 1, 7), CASE "
    "NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END) ON CONFLICT (Mesic) DO UPDATE SET Pohyb = "
    "Pohyb + excluded.Pohyb; END",
    "CREATE TRIGGER Data_Zustatek_Odstraneni AFTER DELETE ON Data BEGIN UPDATE ZustatkyMesicu SET Pohyb = Pohyb - "
    "(CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka ELSE 0 END) WHERE Mesic = substr(OLD.Datum, 1, "
    "7); END",
};

}   // namespace

class TestZustatek : public QObject
{
    Q_OBJECT

private slots:
    void nahodneZmeny_data();
    void nahodneZmeny();
    void starsiSouhrny();
    void planZpetnehoZapisu();
};

// Each case: how many records the book starts with, over how many months, on how many days of
// each month (few days: many ties), and the seed of the random changes.
void TestZustatek::nahodneZmeny_data()
{
    QTest::addColumn<int>("zaznamu");
    QTest::addColumn<int>("mesicu");
    QTest::addColumn<int>("dnu");
    QTest::addColumn<quint32>("seminko");
    QTest::newRow("one month, ties") << 25 << 1 << 3 << 1u;
    QTest::newRow("several months") << 60 << 6 << 28 << 2u;
    QTest::newRow("several months, ties") << 60 << 5 << 2 << 3u;
    QTest::newRow("sparse months") << 20 << 12 << 5 << 4u;
    QTest::newRow("empty book") << 0 << 4 << 4 << 5u;
}

// After each change the book is changed as the check assumed, so that the next checks stand on
// sums that the triggers kept.
void TestZustatek::nahodneZmeny()
{
    QFETCH(int, zaznamu);
    QFETCH(int, mesicu);
    QFETCH(int, dnu);
    QFETCH(quint32, seminko);
    QRandomGenerator nahoda(seminko);
    KnihaZustatku k;
    if (!testujeServer())   // many small writes: the file need not reach the disk for this
        k.proved(QStringLiteral("PRAGMA synchronous = OFF"));
    const QDate zacatek(2023, 11, 1);
    auto datum = [&] {   // a month around the book's, a day out of the first `dnu`
        return zacatek.addMonths(int(nahoda.bounded(mesicu + 2)) - 1).addDays(nahoda.bounded(dnu) * (28 / dnu));
    };
    auto castka = [&] { return int(nahoda.bounded(1, 400)); };
    auto pohyb = [&] { return nahoda.bounded(10) == 0 ? 2 : int(nahoda.bounded(2)); };   // now and then neither
    for (int i = 0; i < zaznamu; ++i)
        k.pridej(datum(), pohyb(), castka());
    const bool souhrny = ZajistiSouhrnyZustatku(k.kniha.databaze());
    QCOMPARE(souhrny, !testujeServer());
    QSqlDatabase db = k.kniha.databaze();

    int zapornych = 0;
    for (int krok = 0; krok < 150; ++krok) {
        const QList<Radek> kniha = radkyKnihy(db);
        ZmenaKnihy z;
        const int druh = kniha.isEmpty() ? 0 : int(nahoda.bounded(4));   // new, correction (twice as often), deletion
        const Radek r = druh == 0 ? Radek{} : kniha[int(nahoda.bounded(int(kniha.size())))];
        if (druh != 0) {
            z.id = r.id;
            z.puvodni = PolohaZaznamu{r.datum, r.ucinek()};
        }
        Radek novy{r.id, datum(), pohyb(), castka()};
        if (druh == 1 && nahoda.bounded(2))   // within its own day, or just another amount
            novy.datum = r.datum;
        if (druh != 3)
            z.nova = PolohaZaznamu{novy.datum, novy.ucinek()};

        const auto cekane = podleDefinice(kniha, z);
        zapornych += cekane ? 1 : 0;
        const QByteArray kde = QStringLiteral("step %1, %2 of record %3 (%4) to %5 %6")
                                   .arg(krok)
                                   .arg(druh == 0   ? "new"
                                        : druh == 3 ? "deletion"
                                                    : "correction")
                                   .arg(r.id)
                                   .arg(r.datum.toString(Qt::ISODate))
                                   .arg(novy.datum.toString(Qt::ISODate))
                                   .arg(novy.ucinek())
                                   .toUtf8();
        QVERIFY2(popis(ZapornyZustatekPoZmene(db, z, souhrny)) == popis(cekane),
                 kde + ": " + popis(ZapornyZustatekPoZmene(db, z, souhrny)).toUtf8() + " instead of " +
                     popis(cekane).toUtf8());
        if (souhrny)   // the file without its sums (read only) reads the ledger
            QCOMPARE(popis(ZapornyZustatekPoZmene(db, z, false)), popis(cekane));

        if (druh == 0)
            k.pridej(novy.datum, novy.pohyb, novy.castka);
        else if (druh == 3)
            k.proved(QStringLiteral("DELETE FROM Data WHERE Id = %1").arg(r.id));
        else
            k.proved(QStringLiteral("UPDATE Data SET Datum = '%1', Pohyb = %2, Castka = %3 WHERE Id = %4")
                         .arg(novy.datum.toString(Qt::ISODate))
                         .arg(novy.pohyb)
                         .arg(novy.castka)
                         .arg(r.id));
        if (souhrny)
            QVERIFY2(k.souhrny() == souhrnyPodleDefinice(radkyKnihy(db)), kde);
    }
    // The fixture makes the question come often enough to mean something.
    QVERIFY2(zapornych >= 15, qPrintable(QString::number(zapornych)));
}

// A file of an older version keeps its sums without minima until the guard first needs them:
// then they are built again with the minima, when the file can be written; a file that cannot
// be written is left as it is, and the guard reads the ledger instead.
void TestZustatek::starsiSouhrny()
{
    if (testujeServer())
        QSKIP("the server keeps no monthly sums");
    KnihaZustatku k;
    k.pridej(QDate(2024, 1, 5), 1, 500);
    k.pridej(QDate(2024, 1, 20), 0, 400);
    k.pridej(QDate(2024, 2, 3), 0, 50);
    k.pridej(QDate(2024, 3, 1), 0, 30);
    for (const QString &sql : staraSchemaSouhrnu)
        k.proved(sql);
    k.kniha.odpoj();

    // The file read only: nothing changes, and the answer is the same.
    ZmenaKnihy z;
    z.nova = PolohaZaznamu{QDate(2024, 1, 10), -60};
    const QString cekane = QStringLiteral("2024-03-01 -40");
    {
        const QByteArray pred = [&] {
            QFile f(k.soubor);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        Kniha l;
        l.pripoj(k.soubor, true);
        QVERIFY(!ZajistiSouhrnyZustatku(l.databaze()));
        QCOMPARE(popis(ZapornyZustatekPoZmene(l.databaze(), z, false)), cekane);
        l.odpoj();
        QFile f(k.soubor);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pred);
    }

    k.kniha.pripoj(k.soubor);
    QVERIFY(ZajistiSouhrnyZustatku(k.kniha.databaze()));
    QCOMPARE(k.souhrny(), QStringLiteral("2024-01:100:100:100,2024-02:-50:-50:50,2024-03:-30:-30:20"));
    // The guard's index stands in for the day's: a save writes one index on Datum, not two.
    QCOMPARE(k.radky(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name")),
             QStringLiteral("Data_Cislo,Data_Zustatek"));
    QCOMPARE(popis(ZapornyZustatekPoZmene(k.kniha.databaze(), z, true)), cekane);
    QVERIFY(ZajistiSouhrnyZustatku(k.kniha.databaze()));   // once built, left alone
    k.pridej(QDate(2024, 2, 1), 1, 10);
    QCOMPARE(k.souhrny(), QStringLiteral("2024-01:100:100:100,2024-02:-40:-40:60,2024-03:-30:-30:30"));
}

// A check far back in a long book reads the index by ranges (the months it touches) and the
// monthly sums by their key: no step reads the whole ledger.
void TestZustatek::planZpetnehoZapisu()
{
    if (testujeServer())
        QSKIP("the file's query plan");
    KnihaZustatku k;
    k.vlozMnoho(2000, QDate(2019, 1, 1));
    QVERIFY(ZajistiSouhrnyZustatku(k.kniha.databaze()));
    const QSqlDatabase db = k.kniha.databaze();
    const QVariant id = k.sql(QStringLiteral("SELECT Id FROM Data WHERE Datum = '2019-03-10'"));

    ZmenaKnihy novy;
    novy.nova = PolohaZaznamu{QDate(2019, 2, 1), -5000};
    ZmenaKnihy presun;   // a correction that moves a record to a later month
    presun.id = id;
    presun.puvodni = PolohaZaznamu{QDate(2019, 3, 10), 169};
    presun.nova = PolohaZaznamu{QDate(2020, 7, 1), -9000};
    ZmenaKnihy smazani;
    smazani.id = id;
    smazani.puvodni = PolohaZaznamu{QDate(2019, 3, 10), 169};
    for (const ZmenaKnihy *z : {&novy, &presun, &smazani}) {
        const QString plan = k.plan(dotazZapornehoZustatku(db, *z, true));
        QVERIFY2(plan.contains(QStringLiteral("USING COVERING INDEX Data_Zustatek")), qPrintable(plan));
        static const QRegularExpression celaTabulka(QStringLiteral("SCAN (d|m|Data|ZustatkyMesicu)\\b"));
        QVERIFY2(!plan.contains(celaTabulka), qPrintable(plan));
        for (const QString &radek : plan.split(u'\n'))
            if (radek.contains(QStringLiteral("Data_Zustatek")))
                QVERIFY2(radek.contains(u'<') || radek.contains(u'>'), qPrintable(plan));   // a range
    }
    // The answer is the ledger's: with 2 000 records the first expense of 5 000 is short.
    QVERIFY(ZapornyZustatekPoZmene(db, novy, true).has_value());
}

QTEST_MAIN(TestZustatek)
#include "tst_zustatek.moc"
