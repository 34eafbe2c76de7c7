// The ledger table and its record rules: numbering, checks before saving, the kind letter,
// the default date, totals and order.

#include "TestKniha.h"
#include "data/Clock.h"

#include <QtTest>

using namespace kasibo;

// Checks the rules of ledger records by driving the Dataset as an editing form would: append
// supplies a number and a default date, setValue fills the fields, and post checks them, sets the
// kind letter and writes the row. A refusal shows in one of three ways: append throws Abort, post
// returns false, or the database error passes through as an exception. Messages to the user
// collect in zpravy. Each test builds its own TestKniha, and where rows are put in beforehand,
// otevriKnihu must run before the Dataset is used so that it reads them.
class TestPravidelKnihy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row, so the default date is the same on whatever day
    // the tests run.
    void init() { Clock::setToday(QDate(2024, 5, 20)); }
    void cleanup() { Clock::setToday(QDate()); }

    void nextNumber_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        // The leading space holds the place of the kind letter, which is not known until Pohyb is
        // set; kindLetter() shows it replaced.
        QTest::newRow("empty table") << QStringList{} << " PD0001";
        // The letter plays no part in the count: the greatest tail is 2, so the next is 3.
        QTest::newRow("one series for both kinds") << QStringList{"VPD0001", "VPD0002"} << " PD0003";
        // The greatest tail plus one, 500 + 1, although 3 to 499 are free.
        QTest::newRow("gaps are not filled") << QStringList{"PPD0001", "VPD0002", "PPD0500"} << " PD0501";
        QTest::newRow("renumbering leftovers count") << QStringList{"VXX0007", "PPD0003"} << " PD0008";
    }
    void nextNumber()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        TestKniha t;
        for (int i = 0; i < existing.size(); ++i)
            t.vloz(QDate(2024, 1, 1 + i), existing[i], QString(), 0, 10);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
        ds.append();
        QCOMPARE(ds.state(), DatasetState::Insert);
        QCOMPARE(ds.asString("CisloDokladu"), expected);
        // A cancelled record uses up no number.
        ds.cancel();
        ds.append();
        QCOMPARE(ds.asString("CisloDokladu"), expected);
    }

    void numberingRefusals_data()
    {
        QTest::addColumn<QString>("greatest");
        QTest::addColumn<QString>("messagePart");
        // The tail has four digits, so 9999 has no successor.
        QTest::newRow("series exhausted") << "PPD9999" << "9999";
        // As text 12ab sorts after 0001, so it is the greatest tail, yet no next number can be
        // formed from it.
        QTest::newRow("tail not a number") << "PPD12ab" << "12ab";
    }
    void numberingRefusals()
    {
        QFETCH(QString, greatest);
        QFETCH(QString, messagePart);
        TestKniha t;
        t.vloz(QDate(2024, 1, 1), "VPD0001", QString(), 0, 10);
        t.vloz(QDate(2024, 1, 2), greatest, QString(), 1, 10);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
        // The refusal has to come before a record is begun: the state stays Browse, both rows
        // remain and one message is shown.
        QVERIFY_THROWS_EXCEPTION(Abort, ds.append());
        QCOMPARE(ds.state(), DatasetState::Browse);
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(t.zpravy.size(), 1);
        QVERIFY2(t.zpravy[0].contains(messagePart), qPrintable(t.zpravy[0]));
        QCOMPARE(t.sql("SELECT count(*) FROM Data").toInt(), 2);
    }

    void checksInOrder_data()
    {
        QTest::addColumn<bool>("datum");
        QTest::addColumn<bool>("pohyb");
        QTest::addColumn<bool>("castka");
        QTest::addColumn<QString>("message");
        // The checks run in the order date, kind, amount and stop at the first that fails, so
        // three empty fields still give one message.
        QTest::newRow("nothing filled") << false << false << false << "Kolonka Datum musí být vyplněná!";
        QTest::newRow("date only") << true << false << false << "Musí být zvoledný pohyb!";
        QTest::newRow("no amount") << true << true << false << "Musí být vyplněná kolonka Částka!";
        QTest::newRow("all filled") << true << true << true << "";
    }
    void checksInOrder()
    {
        QFETCH(bool, datum);
        QFETCH(bool, pohyb);
        QFETCH(bool, castka);
        QFETCH(QString, message);
        TestKniha t;
        // With 0 or 1 append would fill in Datum, and the check for a missing date could not be
        // reached.
        t.ini.VychoziDatum = 2;   // begun without a date
        Dataset &ds = t.kniha.data();
        ds.append();
        ds.setValue("Popis", QStringLiteral("Nákup papíru"));
        if (datum)
            ds.setValue("Datum", QDate(2024, 3, 2));
        if (pohyb)
            ds.setValue("Pohyb", 1);
        if (castka)
            ds.setValue("Castka", 250);
        const bool saved = ds.post();
        QCOMPARE(saved, message.isEmpty());
        QCOMPARE(t.zpravy, message.isEmpty() ? QStringList() : QStringList{message});
        if (!saved) {
            // Refused: nothing written, the state and the values stay.
            QCOMPARE(ds.state(), DatasetState::Insert);
            QCOMPARE(ds.asString("Popis"), QStringLiteral("Nákup papíru"));
            QCOMPARE(t.sql("SELECT count(*) FROM Data").toInt(), 0);
        } else {
            // Read back from the table: Pohyb 1 turned the provisional " PD0001" into PPD0001, and
            // the date is stored without a time.
            QCOMPARE(t.sql("SELECT Datum || '|' || CisloDokladu || '|' || Castka FROM Data").toString(),
                     QStringLiteral("2024-03-02|PPD0001|250"));
        }
    }

    void kindLetter_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("pohyb");
        QTest::addColumn<QString>("stored");
        QTest::newRow("provisional to income") << " PD0001" << 1 << "PPD0001";
        QTest::newRow("provisional to expense") << " PD0001" << 0 << "VPD0001";
        QTest::newRow("income corrected to expense") << "PPD0007" << 0 << "VPD0007";
        // Only the first character is replaced, so the XX after it stays.
        QTest::newRow("renumbering mark") << "XXX0003" << 1 << "PXX0003";
        QTest::newRow("letter already right") << "VPD0004" << 0 << "VPD0004";
        QTest::newRow("lower-case letter differs") << "pPD0005" << 1 << "PPD0005";
    }
    void kindLetter()
    {
        QFETCH(QString, number);
        QFETCH(int, pohyb);
        QFETCH(QString, stored);
        TestKniha t;
        Dataset &ds = t.kniha.data();
        ds.append();
        // Overwrites the number append supplied, so that each row starts from its own.
        ds.setValue("CisloDokladu", number);
        ds.setValue("Pohyb", pohyb);
        // An empty Castka is refused in checksInOrder(), so the check must tell a zero from a
        // missing value.
        ds.setValue("Castka", 0);    // zero is accepted
        QVERIFY(ds.post());
        // The open record and the stored row must agree, or the form would show an old letter
        // after saving.
        QCOMPARE(ds.asString("CisloDokladu"), stored);
        QCOMPARE(t.sql("SELECT CisloDokladu FROM Data").toString(), stored);
    }

    void defaultDate_data()
    {
        QTest::addColumn<int>("vychoziDatum");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("0: today") << 0 << QDate(2024, 5, 20);
        QTest::newRow("1: last saved") << 1 << QDate(2024, 1, 15);
        QTest::newRow("2: none") << 2 << QDate();
    }
    void defaultDate()
    {
        QFETCH(int, vychoziDatum);
        QFETCH(QDate, expected);
        TestKniha t;
        t.ini.VychoziDatum = vychoziDatum;
        Dataset &ds = t.kniha.data();
        // Right after start-up the last-saved date is today.
        ds.append();
        QCOMPARE(ds.asDateTime("Datum").date(), vychoziDatum == 2 ? QDate() : QDate(2024, 5, 20));
        ds.setValue("Datum", QDate(2024, 1, 15));
        ds.setValue("Pohyb", 0);
        ds.setValue("Castka", 10);
        QVERIFY(ds.post());
        // Saving records the date under all three settings, even those that do not use it.
        QCOMPARE(t.kniha.PosledniDatum, QDate(2024, 1, 15));
        ds.append();
        // Only this second record tells settings 0 and 1 apart: 20 May for today, 15 January for
        // the last saved.
        QCOMPARE(ds.asDateTime("Datum").date(), expected);
        ds.cancel();
    }

    void numberCheck()
    {
        TestKniha t;
        t.vloz(QDate(2024, 1, 1), "VPD0005", QString(), 0, 10);
        QCOMPARE(t.kniha.PocetSCislem("12"), true);        // not four characters: taken
        // The last four characters are compared, so VPD0005 takes 0005 whatever its letter.
        QCOMPARE(t.kniha.PocetSCislem("0005"), true);
        QCOMPARE(t.kniha.PocetSCislem("0006"), false);
        // Four characters reach the query as a bound value: a quote neither breaks the statement
        // nor changes it, and matches only a number that really ends with it.
        QCOMPARE(t.kniha.PocetSCislem("0'05"), false);
        QCOMPARE(t.kniha.PocetSCislem("'OR'"), false);
        t.vloz(QDate(2024, 1, 2), "VPD0'05", QString(), 0, 10);
        QCOMPARE(t.kniha.PocetSCislem("0'05"), true);
    }

    // At 9999 the advice to renumber is given only when a new series can free a number.
    void exhaustedSeries_data()
    {
        QTest::addColumn<int>("pocet");
        QTest::addColumn<bool>("rada");
        QTest::newRow("two records, the last numbered 9999") << 2 << true;
        // Renumbered without gaps, these would end at 9998 and leave 9999 free.
        QTest::newRow("9998 records") << 9998 << true;
        // Renumbering would use every number from 0001 to 9999 again, so the advice would not
        // help.
        QTest::newRow("9999 records") << 9999 << false;
    }
    void exhaustedSeries()
    {
        QFETCH(int, pocet);
        QFETCH(bool, rada);
        TestKniha t;
        // One record fewer, because the row numbered 9999 follows: 9997 + 1 makes 9998.
        if (pocet > 2)
            t.vlozMnoho(pocet - 1);
        else
            t.vloz(QDate(2024, 1, 1), "VPD0001", QString(), 0, 10);
        t.vloz(QDate(2024, 1, 1), "VPD9999", QString(), 0, 10);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
        QVERIFY_THROWS_EXCEPTION(Abort, ds.append());
        QCOMPARE(t.zpravy.size(), 1);
        QVERIFY2(t.zpravy[0].startsWith("Číselná řada dokladů je vyčerpána"), qPrintable(t.zpravy[0]));
        QCOMPARE(t.zpravy[0].contains("Vytvořte novou číselnou řadu dokladů"), rada);
        QCOMPARE(t.zpravy[0].contains("ani nová číselná řada dokladů žádné číslo neuvolní"), !rada);
        QCOMPARE(ds.recordCount(), pocet);
    }

    void duplicateNumberKeepsRecord()
    {
        TestKniha t;
        // A correction to a number another record holds (a new record takes the next free
        // number instead, inside its save).
        t.vloz(QDate(2024, 1, 1), "PPD0001", QString(), 1, 10);
        t.vloz(QDate(2024, 1, 2), "PPD0002", QString(), 1, 20);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
        // Records count from 1, so this is PPD0002.
        ds.setRecNo(2);
        ds.edit();
        ds.setValue("CisloDokladu", QStringLiteral("PPD0001"));
        ds.setValue("Castka", 99);
        // Unlike a failed field check, a broken database rule throws; the flag proves that it did,
        // since post returning quietly would skip the catch.
        bool raised = false;
        try {
            ds.post();
        } catch (const ChybaDatabaze &e) {
            raised = true;
            // The database's own words: each engine names the broken rule its way.
            QVERIFY2(e.message().contains("UNIQUE") || e.message().contains("unique constraint"),
                     qPrintable(e.message()));
        }
        QVERIFY(raised);
        // The edit stays open with the typed 99, so the user can correct the number, while the
        // table still holds 10 and 20.
        QCOMPARE(ds.state(), DatasetState::Edit);
        QCOMPARE(ds.asInteger("Castka"), 99);
        QCOMPARE(t.radky("SELECT CisloDokladu, Castka FROM Data ORDER BY Id"),
                 QStringLiteral("PPD0001:10,PPD0002:20"));
    }

    void totalsAre64Bit()
    {
        TestKniha t;
        t.vloz(QDate(2024, 1, 1), "PPD0001", QString(), 1, 2147483647);
        t.vloz(QDate(2024, 1, 2), "PPD0002", QString(), 1, 2147483647);
        // A negative expense lowers the expense total and is not turned into income.
        t.vloz(QDate(2024, 1, 3), "VPD0003", QString(), 0, -5);
        QCOMPARE(t.kniha.SoucetPrijmu(), qint64(4294967294));
        QCOMPARE(t.kniha.SoucetVydaju(), qint64(-5));
        // SQL gives NULL for a sum over no rows, and the total must still come out as 0.
        TestKniha prazdna;
        QCOMPARE(prazdna.kniha.SoucetPrijmu(), qint64(0));
    }

    void ledgerOrder()
    {
        TestKniha t;
        t.vloz(QDate(2024, 3, 10), "PPD0001", "a", 1, 1);
        t.vloz(QDate(2024, 3, 1), "PPD0002", "b", 1, 1);
        t.vloz(QDate(2024, 3, 10), "PPD0003", "c", 1, 1);
        t.vloz(QDate(2023, 12, 31), "PPD0004", "d", 1, 1);
        t.kniha.otevriKnihu();
        // Sorted by date, not number; PPD0001 and PPD0003 share 10 March and keep the order in
        // which they were entered.
        QCOMPARE(t.cisla(), (QStringList{"PPD0004", "PPD0002", "PPD0001", "PPD0003"}));
        // A new record stands at the end until the ledger is reopened.
        Dataset &ds = t.kniha.data();
        ds.append();
        ds.setValue("Datum", QDate(2020, 1, 1));
        ds.setValue("Pohyb", 0);
        ds.setValue("Castka", 5);
        QVERIFY(ds.post());
        // By its 2020 date the record would come first, yet it stands fifth until the next
        // reading.
        QCOMPARE(ds.recNo(), 5);
        QCOMPARE(t.cisla().last(), QStringLiteral("VPD0005"));
    }
};

QTEST_GUILESS_MAIN(TestPravidelKnihy)
#include "tst_ledger.moc"
