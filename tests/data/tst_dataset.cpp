// The data layer: notifications and their order, the silent abort, refusals by the database,
// bookmarks, suspended display updates and writing back, through SQLite directly and through
// Qt's generic query (the path of every other engine).

#include "TestKniha.h"
#include "data/Clock.h"

#include <QSignalSpy>
#include <QSqlQuery>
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

    // The rows of the tests that run once on each read and write path.
    static void obeCesty()
    {
        QTest::addColumn<bool>("primo");
        QTest::newRow("SQLite directly") << true;
        QTest::newRow("Qt query") << false;
    }

private slots:
    void init() { Clock::setToday(QDate(2024, 2, 1)); }

    void stateComesBeforeData()
    {
        TestKniha t(false);
        Dataset &ds = t.kniha.data();
        Journal j(ds);
        t.kniha.otevriKnihu();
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
        TestKniha t;
        t.vlozMnoho(3);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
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
        TestKniha t;
        Dataset &ds = t.kniha.data();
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
        TestKniha t;
        t.vloz(QDate(2024, 1, 1), "PPD0001", "a", 1, 1);
        t.vloz(QDate(2024, 1, 2), "PPD0002", "b", 1, 2);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
        ds.setRecNo(2);
        ds.edit();
        ds.setValue("CisloDokladu", QStringLiteral("PPD0001"));
        QVERIFY_THROWS_EXCEPTION(ChybaDatabaze, ds.post());
        QCOMPARE(ds.state(), DatasetState::Edit);
        QCOMPARE(ds.asString("CisloDokladu"), QStringLiteral("PPD0001"));
        ds.cancel();
        QCOMPARE(ds.asString("CisloDokladu"), QStringLiteral("PPD0002"));
        QCOMPARE(t.sql("SELECT CisloDokladu FROM Data WHERE Id = 2").toString(), QStringLiteral("PPD0002"));
    }

    void editWritesOnlyThatRow()
    {
        TestKniha t;
        t.vlozMnoho(3);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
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
        TestKniha t;
        t.vlozMnoho(3);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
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
        TestKniha t;
        t.vlozMnoho(50);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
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
        QVERIFY_THROWS_EXCEPTION(ChybaDatabaze, ds.gotoBookmark(b));
    }

    void nextAndPriorStayInside()
    {
        TestKniha t;
        t.vlozMnoho(2);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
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
        TestKniha t;
        Dataset &ds = t.kniha.data();
        ds.append();
        vyplnZaznam(ds, 1);
        QVERIFY(ds.post());
        QCOMPARE(t.sql("SELECT Datum FROM Data").toString(), QStringLiteral("2024-02-01"));
        t.kniha.otevriKnihu();
        QCOMPARE(ds.asDateTime("Datum").date(), QDate(2024, 2, 1));
        QCOMPARE(ds.field(ds.fieldIndex("Datum")).type, FieldType::DateTime);
    }

    void bothPaths_readsEveryType_data() { obeCesty(); }
    // Every field type reads back alike, whichever path: dates from their ISO text (a text
    // that is no date stays text), declared types over the stored ones, computed columns.
    void bothPaths_readsEveryType()
    {
        QFETCH(bool, primo);
        TestKniha t(false);
        QSqlQuery q(t.kniha.databaze());
        QVERIFY(q.exec("CREATE TABLE Typy (Id INTEGER PRIMARY KEY, Cele INT, Realne REAL, Text VARCHAR(20), "
                       "Data BLOB, Kdy DATETIME, Den DATETIME, Cas VARCHAR(8), Priznak INT, Prazdne INT)"));
        QVERIFY(q.exec("INSERT INTO Typy VALUES (1, 9000000000, 2.5, 'Příjem', x'00FF', '2024-02-29 13:45:10', "
                       "'2024-03-01', '08:15:00', 1, NULL)"));
        QVERIFY(q.exec("INSERT INTO Typy VALUES (2, -1, 0, '', x'', 'není datum', '2024-13-01', 'x', 0, NULL)"));
        Dataset ds(t.kniha.databaze());
        ds.setDirectAccess(primo);
        ds.declareField("Kdy", FieldType::DateTime);   // Qt's driver reports DATETIME as text
        ds.declareField("Den", FieldType::Date);
        ds.declareField("Cas", FieldType::Time);
        ds.declareField("Priznak", FieldType::Boolean);
        ds.declareField("Soucet", FieldType::Integer);
        ds.setCommandText("SELECT *, Id + 1 AS Soucet, 'a' || Text AS Spojeni FROM Typy WHERE Id >= ? ORDER BY Id",
                          {1});
        ds.open();
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.field(ds.fieldIndex("Cele")).type, FieldType::LargeInt);
        QCOMPARE(ds.field(ds.fieldIndex("Kdy")).type, FieldType::DateTime);
        QCOMPARE(ds.field(ds.fieldIndex("Soucet")).type, FieldType::Integer);
        QCOMPARE(ds.field(ds.fieldIndex("Spojeni")).type, FieldType::WideString);
        QCOMPARE(ds.value("Cele"), QVariant(qint64(9000000000)));
        QCOMPARE(ds.value("Realne"), QVariant(2.5));
        QCOMPARE(ds.value("Text"), QVariant(QStringLiteral("Příjem")));
        QCOMPARE(ds.value("Data"), QVariant(QByteArray("\x00\xFF", 2)));
        QCOMPARE(ds.value("Kdy"), QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10), Qt::UTC)));
        QCOMPARE(ds.value("Den"), QVariant(QDate(2024, 3, 1)));
        QCOMPARE(ds.value("Cas"), QVariant(QTime(8, 15)));
        QCOMPARE(ds.value("Priznak"), QVariant(true));
        QVERIFY(ds.isNull("Prazdne"));
        QCOMPARE(ds.value("Soucet"), QVariant(2));
        QCOMPARE(ds.value("Spojeni"), QVariant(QStringLiteral("aPříjem")));
        ds.next();
        QCOMPARE(ds.value("Kdy"), QVariant(QStringLiteral("není datum")));
        QCOMPARE(ds.value("Den"), QVariant(QStringLiteral("2024-13-01")));
        QCOMPARE(ds.value("Cas"), QVariant(QStringLiteral("x")));
        QCOMPARE(ds.value("Priznak"), QVariant(false));
        QCOMPARE(ds.value("Text"), QVariant(QString("")));
    }

    void bothPaths_writeAlike_data() { obeCesty(); }
    // Insert, update and delete write the same file, whichever path; a refusal by the
    // database leaves the dataset as it was.
    void bothPaths_writeAlike()
    {
        QFETCH(bool, primo);
        TestKniha t(false);
        t.vloz(QDate(2024, 1, 5), "PPD0001", "první", 1, 10);
        Dataset &ds = t.kniha.data();
        ds.setDirectAccess(primo);
        t.kniha.otevriKnihu();
        ds.append();
        ds.setValue("Datum", QDateTime(QDate(2024, 1, 6), QTime(9, 30)));
        ds.setValue("Pohyb", 0);
        ds.setValue("Castka", 20);
        QVERIFY(ds.post());
        QCOMPARE(ds.value("Id"), QVariant(2));
        QCOMPARE(ds.asString("CisloDokladu"), QStringLiteral("VPD0002"));
        ds.first();
        ds.edit();
        ds.setValue("Popis", QStringLiteral("opraveno"));
        ds.setValue("Castka", 11);
        QVERIFY(ds.post());
        ds.edit();
        ds.setValue("Castka", 12);   // another set of changed fields, another kept statement
        QVERIFY(ds.post());
        QCOMPARE(t.sql("SELECT group_concat(Datum || '|' || CisloDokladu || '|' || coalesce(Popis, '') || '|' || "
                       "Castka, ';') FROM (SELECT * FROM Data ORDER BY Id)")
                     .toString(),
                 QStringLiteral("2024-01-05|PPD0001|opraveno|12;2024-01-06 09:30:00|VPD0002||20"));
        ds.next();
        ds.edit();
        ds.setValue("Pohyb", 1);
        ds.setValue("CisloDokladu", QStringLiteral("PPD0001"));
        QVERIFY_THROWS_EXCEPTION(ChybaDatabaze, ds.post());
        QCOMPARE(ds.state(), DatasetState::Edit);
        ds.cancel();
        ds.remove();
        QCOMPARE(t.sql("SELECT count(*) FROM Data").toInt(), 1);
        t.kniha.otevriKnihu();
        QCOMPARE(ds.asDateTime("Datum"), QDateTime(QDate(2024, 1, 5), QTime(0, 0), Qt::UTC));
    }

    void bothPaths_wideTable_data() { obeCesty(); }
    // A table of more fields than a bit mask holds: a change of any field is saved.
    void bothPaths_wideTable()
    {
        QFETCH(bool, primo);
        TestKniha t(false);
        QStringList sloupce{"Id INTEGER PRIMARY KEY"};
        for (int i = 1; i <= 70; ++i)
            sloupce << QStringLiteral("P%1 INT").arg(i);
        QSqlQuery q(t.kniha.databaze());
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE Siroka (%1)").arg(sloupce.join(u','))));
        QVERIFY(q.exec("INSERT INTO Siroka (Id) VALUES (1)"));
        Dataset ds(t.kniha.databaze());
        ds.setDirectAccess(primo);
        ds.setCommandText("SELECT * FROM Siroka");
        ds.setUpdateTable("Siroka", "Id");
        ds.open();
        for (const int pole : {3, 66, 70}) {
            ds.edit();
            ds.setValue(QStringLiteral("P%1").arg(pole), pole);
            QVERIFY(ds.post());
        }
        ds.edit();
        ds.setValue("P70", 700);
        ds.setValue("P2", 2);
        QVERIFY(ds.post());
        QCOMPARE(t.sql("SELECT P2 || ',' || P3 || ',' || P66 || ',' || P70 FROM Siroka").toString(),
                 QStringLiteral("2,3,66,700"));
    }

    void integerOverflowIsRefused()
    {
        TestKniha t;
        Dataset &ds = t.kniha.data();
        ds.append();
        QVERIFY_THROWS_EXCEPTION(ChybaDatabaze, ds.setValue("Castka", qlonglong(2147483648LL)));
        QVERIFY(ds.isNull("Castka"));
        ds.cancel();
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
