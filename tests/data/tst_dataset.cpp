// The data layer: notifications and their order, the silent abort, refusals by the database,
// bookmarks, suspended display updates and writing back.

#include "TestLedger.h"
#include "data/Clock.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kasibo;

namespace {

// Records the dataset's notifications by name, in order.
struct Journal
{
    QStringList events;
    explicit Journal(Dataset &ds)
    {
        QObject::connect(&ds, &Dataset::stateChanged, [this] { events << "state"; });
        QObject::connect(&ds, &Dataset::dataChanged, [this] { events << "data"; });
        QObject::connect(&ds, &Dataset::beginReset, [this] { events << "beginReset"; });
        QObject::connect(&ds, &Dataset::endReset, [this] { events << "endReset"; });
    }
};

void vyplnZaznam(Dataset &ds, int castka)
{
    ds.setValue("Datum", QDate(2024, 2, 1));
    ds.setValue("Pohyb", 1);
    ds.setValue("Castka", castka);
}

} // namespace

class TestDataset : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::setToday(QDate(2024, 2, 1)); }

    void stateComesBeforeData()
    {
        TestLedger t(false);
        Dataset &ds = t.ledger.data();
        Journal j(ds);
        t.ledger.otevriKnihu();
        QCOMPARE(j.events, (QStringList{"beginReset", "endReset", "state", "data"}));
        j.events.clear();
        ds.append();   // after-insert writes two fields: data notifications follow
        QCOMPARE(j.events.mid(0, 2), (QStringList{"state", "data"}));
        vyplnZaznam(ds, 10);
        j.events.clear();
        QVERIFY(ds.post());   // before-post fixes the letter (a field change), then the save
        QCOMPARE(j.events, (QStringList{"data", "state", "data"}));
        QCOMPARE(ds.state(), DatasetState::Browse);
        QCOMPARE(ds.recNo(), 1);
    }

    void insertPositionAndCancel()
    {
        TestLedger t;
        t.vlozMnoho(3);
        t.ledger.otevriKnihu();
        Dataset &ds = t.ledger.data();
        ds.setRecNo(2);
        ds.append();
        QCOMPARE(ds.recNo(), -1);
        QCOMPARE(ds.recordCount(), 3);
        QCOMPARE(ds.viewRowCount(), 4);
        ds.cancel();
        QCOMPARE(ds.recNo(), 2);
        QCOMPARE(ds.viewRowCount(), 3);
    }

    void silentAbortKeepsEverything()
    {
        TestLedger t;
        Dataset &ds = t.ledger.data();
        int afterPost = 0;
        ds.afterPost = [&](Dataset &) { ++afterPost; };
        ds.append();
        ds.setValue("Popis", QStringLiteral("bez částky"));
        ds.setValue("Pohyb", 0);
        QCOMPARE(ds.post(), false);
        QCOMPARE(ds.state(), DatasetState::Insert);
        QCOMPARE(ds.asString("Popis"), QStringLiteral("bez částky"));
        QCOMPARE(afterPost, 0);
        // A move saves the changed record: refused, so the move does not happen.
        QVERIFY_THROWS_EXCEPTION(Abort, ds.first());
        QCOMPARE(ds.state(), DatasetState::Insert);
        ds.setValue("Castka", 7);
        QVERIFY(ds.post());
        QCOMPARE(afterPost, 1);
    }

    void databaseRefusalKeepsEditState()
    {
        TestLedger t;
        t.vloz(QDate(2024, 1, 1), "PPD0001", "a", 1, 1);
        t.vloz(QDate(2024, 1, 2), "PPD0002", "b", 1, 2);
        t.ledger.otevriKnihu();
        Dataset &ds = t.ledger.data();
        ds.setRecNo(2);
        ds.edit();
        ds.setValue("CisloDokladu", QStringLiteral("PPD0001"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.post());
        QCOMPARE(ds.state(), DatasetState::Edit);
        QCOMPARE(ds.asString("CisloDokladu"), QStringLiteral("PPD0001"));
        ds.cancel();
        QCOMPARE(ds.asString("CisloDokladu"), QStringLiteral("PPD0002"));
        QCOMPARE(t.sql("SELECT CisloDokladu FROM Data WHERE Id = 2").toString(), QStringLiteral("PPD0002"));
    }

    void editWritesOnlyThatRow()
    {
        TestLedger t;
        t.vlozMnoho(3);
        t.ledger.otevriKnihu();
        Dataset &ds = t.ledger.data();
        ds.setRecNo(2);
        ds.edit();
        ds.setValue("Popis", QStringLiteral("Oprava: \"'; DROP TABLE Data; --"));
        ds.setValue("Datum", QDate(2030, 12, 31));
        QVERIFY(ds.post());
        QCOMPARE(t.sql("SELECT Datum || '|' || Popis FROM Data WHERE Id = 2").toString(),
                 QStringLiteral("2030-12-31|Oprava: \"'; DROP TABLE Data; --"));
        QCOMPARE(t.sql("SELECT count(*) FROM Data WHERE Popis LIKE 'Záznam%'").toInt(), 2);
        // An unchanged edit dropped by a move writes nothing.
        ds.edit();
        ds.next();
        QCOMPARE(ds.state(), DatasetState::Browse);
        QCOMPARE(ds.recNo(), 3);
    }

    void removeRefreshesAndRunsAfterDelete()
    {
        TestLedger t;
        t.vlozMnoho(3);
        t.ledger.otevriKnihu();
        Dataset &ds = t.ledger.data();
        int afterDelete = 0;
        ds.afterDelete = [&](Dataset &) { ++afterDelete; };
        ds.last();
        ds.remove();
        QCOMPARE(afterDelete, 1);
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.recNo(), 2);
        QCOMPARE(t.sql("SELECT count(*) FROM Data").toInt(), 2);
    }

    void bookmarksAndSuspendedUpdates()
    {
        TestLedger t;
        t.vlozMnoho(50);
        t.ledger.otevriKnihu();
        Dataset &ds = t.ledger.data();
        ds.setRecNo(17);
        const Bookmark b = ds.bookmark();
        Journal j(ds);
        QSignalSpy current(&ds, &Dataset::currentRowChanged);
        ds.disableControls();
        int n = 0;
        for (ds.first(); !ds.eof(); ds.next())
            ++n;
        QCOMPARE(n, 50);
        ds.gotoBookmark(b);
        QVERIFY(j.events.isEmpty());
        QCOMPARE(current.count(), 0);
        ds.enableControls();
        QCOMPARE(j.events, QStringList{"data"});   // one refresh afterwards
        QCOMPARE(ds.recNo(), 17);
        // A bookmark of a deleted record is no longer valid.
        ds.remove();
        QVERIFY(!ds.bookmarkValid(b));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.gotoBookmark(b));
    }

    void nextAndPriorStayInside()
    {
        TestLedger t;
        t.vlozMnoho(2);
        t.ledger.otevriKnihu();
        Dataset &ds = t.ledger.data();
        ds.prior();
        QVERIFY(ds.bof());
        QCOMPARE(ds.recNo(), 1);
        ds.last();
        ds.next();
        QVERIFY(ds.eof());
        QCOMPARE(ds.recNo(), 2);
    }

    void datesAreIsoText()
    {
        TestLedger t;
        Dataset &ds = t.ledger.data();
        ds.append();
        vyplnZaznam(ds, 1);
        QVERIFY(ds.post());
        QCOMPARE(t.sql("SELECT Datum FROM Data").toString(), QStringLiteral("2024-02-01"));
        t.ledger.otevriKnihu();
        QCOMPARE(ds.asDateTime("Datum").date(), QDate(2024, 2, 1));
        QCOMPARE(ds.field(ds.fieldIndex("Datum")).type, FieldType::DateTime);
    }

    void integerOverflowIsRefused()
    {
        TestLedger t;
        Dataset &ds = t.ledger.data();
        ds.append();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.setValue("Castka", qlonglong(2147483648LL)));
        QVERIFY(ds.isNull("Castka"));
        ds.cancel();
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
