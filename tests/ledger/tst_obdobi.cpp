// The period view without a window: its figures against the month and year reports' on the same
// data, the records the ledger reads while a period is shown, the running balance, and the
// year's picture of the cash box against the year report.

#include "data/Clock.h"
#include "ledger/NovaRada.h"
#include "ledger/Obdobi.h"
#include "ledger/PrehledPokladny.h"
#include "ledger/Schema.h"
#include "print/Sestavy.h"

#include "TestKniha.h"

#include <QtTest>

using namespace kasibo;

namespace {

// A book around March 2024: the days at both edges of the month and the year, a record with a
// time of day (the file keeps one as stored), large amounts and one kind no rule would store.
struct KnihaObdobi : TestKniha
{
    KnihaObdobi()
    {
        vloz(QDate(2023, 12, 31), "PPD0001", "Vklad", 1, 2000000);
        vloz(QDate(2024, 1, 1), "VPD0002", "Nájem", 0, 15000);
        vloz(QDate(2024, 2, 29), "VPD0003", "Poslední den února", 0, 700);
        vloz(QDate(2024, 3, 1), "PPD0004", "První den března", 1, 12450);
        vloz(QDate(2024, 3, 15), "VPD0005", "Kancelářské potřeby", 0, 1999999);
        vloz(testujeServer() ? QStringLiteral("2024-03-31") : QStringLiteral("2024-03-31 23:59:59"), "PPD0006",
             "Poslední den března", 1, 300);
        vloz(QDate(2024, 3, 30), "VPD0007", "Jiný pohyb", 7, 555);   // neither kind: counted nowhere
        vloz(QDate(2024, 4, 1), "PPD0008", "Duben", 1, 40);
        vloz(QDate(2024, 12, 31), "VPD0009", "Silvestr", 0, 10);
        vloz(QDate(2025, 1, 1), "PPD0010", "Nový rok", 1, 1);
        kniha.otevriKnihu();
    }

    // The report's own figures: opening totals and the sums of its rows.
    SouctyObdobi zeSestavy(const DotazSestavy &dotaz, int mesic, int rok)
    {
        SouctyObdobi s;
        s.pocatek = PrijemPredDatem(kniha, mesic, rok) - VydajPredDatem(kniha, mesic, rok);
        Dataset &ds = kniha.sestavy();
        pripravSestavu(ds, dotaz);
        ds.open();
        for (int r = 0; r < ds.recordCount(); ++r) {
            s.prijmy += ds.rowValue(r, ds.fieldByName(QStringLiteral("Prijem"))).toLongLong();
            s.vydaje += ds.rowValue(r, ds.fieldByName(QStringLiteral("Vydaj"))).toLongLong();
        }
        ds.close();
        return s;
    }

    QStringList cisla()
    {
        QStringList c;
        Dataset &ds = kniha.data();
        for (int r = 0; r < ds.recordCount(); ++r)
            c << ds.rowValue(r, ds.fieldByName(Pole::CisloDokladu)).toString();
        return c;
    }
};

} // namespace

class TestObdobi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Clock::setToday(QDate(2024, 5, 20)); }

    void nazvy_data()
    {
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("do_");
        QTest::addColumn<QString>("nazev");
        QTest::newRow("March") << QDate(2024, 3, 1) << QDate(2024, 3, 31) << "březen 2024";
        QTest::newRow("February of a leap year") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << "únor 2024";
        QTest::newRow("October") << QDate(2024, 10, 1) << QDate(2024, 10, 31) << "říjen 2024";
        QTest::newRow("year") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << "rok 2024";
        QTest::newRow("other") << QDate(2024, 3, 1) << QDate(2024, 3, 15) << "1. 3. 2024 – 15. 3. 2024";
    }
    void nazvy()
    {
        QFETCH(QDate, od);
        QFETCH(QDate, do_);
        QFETCH(QString, nazev);
        QCOMPARE((Obdobi{od, do_}).nazev(), nazev);
        QCOMPARE(textRezimuObdobi(QStringLiteral("[Prohlížení]"), Obdobi{od, do_}), "[Prohlížení] " + nazev);
        QCOMPARE(textRezimuObdobi(QStringLiteral("[Prohlížení]"), std::nullopt), QStringLiteral("[Prohlížení]"));
        QCOMPARE(Obdobi::mesic(2024, 2).do_, QDate(2024, 2, 29));
    }

    // The panel's figures of a period are the report's for the same period.
    void souctyJakoSestavy_data()
    {
        QTest::addColumn<int>("mesic");   // 0: the year
        QTest::addColumn<int>("rok");
        QTest::newRow("March 2024") << 3 << 2024;
        QTest::newRow("February 2024") << 2 << 2024;
        QTest::newRow("January 2024, after the year's edge") << 1 << 2024;
        QTest::newRow("a month without records") << 7 << 2024;
        QTest::newRow("a month before every record") << 1 << 2020;
        QTest::newRow("year 2024") << 0 << 2024;
        QTest::newRow("year 2025") << 0 << 2025;
    }
    void souctyJakoSestavy()
    {
        QFETCH(int, mesic);
        QFETCH(int, rok);
        KnihaObdobi t;
        const Obdobi o = mesic ? Obdobi::mesic(rok, mesic) : Obdobi::rok(rok);
        const SouctyObdobi s = spoctiObdobi(t.kniha, o);
        const SouctyObdobi r = mesic ? t.zeSestavy(DotazMesice(t.kniha.dialekt(), mesic, rok), mesic, rok)
                                     : t.zeSestavy(DotazRoku(t.kniha.dialekt(), rok), 1, rok);
        QCOMPARE(s.pocatek, r.pocatek);
        QCOMPARE(s.prijmy, r.prijmy);
        QCOMPARE(s.vydaje, r.vydaje);
        QCOMPARE(s.pocetKnihy, qint64(10));
        if (mesic == 3) {
            // Worked out by hand: 2 000 000 − 15 000 − 700 before; 12 450 + 300 in, 1 999 999 out.
            QCOMPARE(s.pocatek, qint64(1984300));
            QCOMPARE(s.prijmy, qint64(12750));
            QCOMPARE(s.vydaje, qint64(1999999));
            QCOMPARE(s.konec(), qint64(-2949));
        }
    }

    // The ledger reads the period only; a record saved outside it stays until the view changes.
    void zobrazeniObdobi()
    {
        KnihaObdobi t;
        t.kniha.zobrazObdobi(Obdobi::mesic(2024, 3));
        QCOMPARE(t.cisla(), (QStringList{"PPD0004", "VPD0005", "VPD0007", "PPD0006"}));
        QCOMPARE(t.kniha.zobrazeneObdobi()->od, QDate(2024, 3, 1));

        Dataset &ds = t.kniha.data();
        ds.append();
        ds.setValue(Pole::Datum, QDate(2024, 5, 2).startOfDay());
        ds.setValue(Pole::Popis, QStringLiteral("Mimo období"));
        ds.setValue(Pole::Pohyb, 1);
        ds.setValue(Pole::Castka, 5);
        QVERIFY(ds.post());
        QCOMPARE(ds.recordCount(), 5);
        // Read again in the same view (a renumbering, another desk's change): still there.
        t.kniha.otevriKnihu();
        QCOMPARE(ds.recordCount(), 5);
        QVERIFY(t.cisla().last().endsWith(QStringLiteral("0011")));
        // A correction that moves a shown record out of the period keeps it in view as well.
        ds.first();
        ds.edit();
        ds.setValue(Pole::Datum, QDate(2024, 6, 1).startOfDay());
        QVERIFY(ds.post());
        t.kniha.otevriKnihu();
        QCOMPARE(ds.recordCount(), 5);

        t.kniha.zobrazObdobi(Obdobi::mesic(2024, 3));
        QCOMPARE(t.cisla(), (QStringList{"VPD0005", "VPD0007", "PPD0006"}));
        // Renumbered in the view (once every record is one the rules take): the next new record
        // takes the date of the book's last record, not of the last one shown.
        t.proved(QStringLiteral("UPDATE Data SET Pohyb = 0 WHERE Pohyb = 7"));
        QVERIFY(NovaRadaDokladu(t.kniha));
        QCOMPARE(t.kniha.PosledniDatum, QDate(2025, 1, 1));
        t.kniha.zobrazObdobi(std::nullopt);
        QCOMPARE(ds.recordCount(), 11);
        QVERIFY(!t.kniha.zobrazeneObdobi());
    }

    // The balance after each record, in ledger order whatever order the rows stand in; in a
    // period from its opening balance.
    void prubeznyZustatek()
    {
        KnihaObdobi t;
        Dataset &ds = t.kniha.data();
        PrubeznyZustatek z;
        z.spocti(ds, 0, std::nullopt);
        QCOMPARE(z.pocet(), 10);
        QCOMPARE(*z.poRadku(0), qint64(2000000));
        QCOMPARE(*z.poRadku(2), qint64(1984300));
        QCOMPARE(*z.poRadku(9), qint64(2000000 - 15000 - 700 + 12450 - 1999999 + 300 + 40 - 10 + 1));

        // A record added since the reading stands last in the rows but belongs to 1 March.
        ds.append();
        ds.setValue(Pole::Datum, QDate(2024, 3, 1).startOfDay());
        ds.setValue(Pole::Popis, QStringLiteral("Dodatečně"));
        ds.setValue(Pole::Pohyb, 0);
        ds.setValue(Pole::Castka, 100);
        QVERIFY(ds.post());
        z.spocti(ds, 0, std::nullopt);
        QCOMPARE(*z.poRadku(10), qint64(1984300 + 12450 - 100));   // after PPD0004 (a smaller Id)
        QCOMPARE(*z.poRadku(4), qint64(1984300 + 12450 - 100 - 1999999));

        // March alone: from the period's opening balance to its closing one.
        t.kniha.zobrazObdobi(Obdobi::mesic(2024, 3));
        const SouctyObdobi s = spoctiObdobi(t.kniha, *t.kniha.zobrazeneObdobi());
        z.spocti(ds, s.pocatek, t.kniha.zobrazeneObdobi());
        QCOMPARE(ds.recordCount(), 5);
        QCOMPARE(*z.poRadku(0), s.pocatek + 12450);
        QCOMPARE(*z.poRadku(ds.recordCount() - 1), s.konec());
        // The unknown kind moves nothing.
        QCOMPARE(*z.poRadku(3), *z.poRadku(2));
    }

    // The picture's sums are the year report's, month by month and for the year.
    void prehledRokuJakoSestava_data()
    {
        QTest::addColumn<int>("rok");
        QTest::newRow("2024") << 2024;
        QTest::newRow("2023") << 2023;
        QTest::newRow("a year without records") << 2019;
    }
    void prehledRokuJakoSestava()
    {
        QFETCH(int, rok);
        KnihaObdobi t;
        const PrehledRoku p = spoctiPrehledRoku(t.kniha, rok);
        const SouctyObdobi r = t.zeSestavy(DotazRoku(t.kniha.dialekt(), rok), 1, rok);
        QCOMPARE(p.pocatek, r.pocatek);
        QCOMPARE(p.prijmy, r.prijmy);
        QCOMPARE(p.vydaje, r.vydaje);
        for (int m = 1; m <= 12; ++m) {
            const SouctyObdobi mr = t.zeSestavy(DotazMesice(t.kniha.dialekt(), m, rok), m, rok);
            QCOMPARE(p.prijmyMesicu[size_t(m - 1)], mr.prijmy);
            QCOMPARE(p.vydajeMesicu[size_t(m - 1)], mr.vydaje);
        }
        // The line: every day of the year, ending on the closing balance.
        const auto body = p.zustatekPoDnech(p.posledniDen(Clock::today()));
        QCOMPARE(int(body.size()), QDate(rok, 1, 1).daysTo(QDate(rok, 12, 31)) + 1);
        QCOMPARE(body.back().second, p.konec());
        if (rok == 2024) {
            QCOMPARE(body[size_t(QDate(2024, 1, 1).daysTo(QDate(2024, 3, 31)))].second, qint64(-2949));
            // The running year ends today, or on a later record.
            QCOMPARE(p.posledniDen(QDate(2024, 5, 20)), QDate(2024, 12, 31));
            QCOMPARE(p.posledniDen(QDate(2025, 6, 1)), QDate(2024, 12, 31));
        }
    }
};

QTEST_GUILESS_MAIN(TestObdobi)
#include "tst_obdobi.moc"
