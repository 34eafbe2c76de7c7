// The start-up decisions without a window: what is written, created and opened, and where it
// stops; an existing file is never changed by a failure.

#include "data/Clock.h"
#include "ledger/Kniha.h"
#include "ledger/Start.h"

#include "ReadOnlyDir.h"
#include "Soubory.h"
#include "TestKniha.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kasibo;

// Each row names the state of a temporary folder; the test prepares Kasibo.mdb to match, reads its
// bytes, runs otevriPriStartu on it and compares the outcome, the two flags for what was created,
// the open ledger and, where it applies, the bytes again. The first test starts normally, the
// second passes true for reading only. The declaration lets Start travel through the
// QVariant-based test columns.
Q_DECLARE_METATYPE(kasibo::Start)

namespace {

// A ledger file's table with one record, as the program creates the table.
QStringList knihaSJednimZaznamem()
{
    // The record is appended after the statements that create the table, because the list is run
    // in order and the insert needs the table.
    return SqlDialekt::pro(DruhStroje::SQLite).vytvoreniTabulky()
           << QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) "
                             "VALUES ('2009-03-05', 'PPD0001', 'Vklad', 1, 1500)");
}

} // namespace

class TestStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Clock::setToday(QDate(2024, 5, 20)); }

    void vysledky_data()
    {
        QTest::addColumn<QString>("slozka");   // what the program folder holds
        QTest::addColumn<Start>("stav");
        QTest::addColumn<bool>("zalozenaDatabaze");
        QTest::addColumn<bool>("zalozenaTabulka");
        // Compared only in rows that end in Otevreno; in the others the 0 merely fills the column.
        QTest::addColumn<int>("zaznamu");
        QTest::newRow("empty folder") << "empty" << Start::Otevreno << true << true << 0;
        QTest::newRow("ledger with a record") << "ledger" << Start::Otevreno << false << false << 1;
        QTest::newRow("database without the table") << "other" << Start::Otevreno << false << true << 0;
        QTest::newRow("not a database") << "garbage" << Start::NelzePripojit << false << false << 0;
        // SQLite keeps tables and views in one name space, so a table Data cannot be created
        // beside this view, and the start stops at that step.
        QTest::newRow("a view named Data") << "view" << Start::NelzeZalozitTabulku << false << false << 0;
        // A table of that name exists, so nothing is created and the failure is expected only when
        // its records are opened.
        QTest::newRow("table Data of other fields") << "fields" << Start::NelzeOtevrit << false << false << 0;
        QTest::newRow("read-only folder") << "readonly" << Start::NelzeZalozitDatabazi << false << false << 0;
    }
    void vysledky()
    {
        QFETCH(QString, slozka);
        QFETCH(Start, stav);
        QFETCH(bool, zalozenaDatabaze);
        QFETCH(bool, zalozenaTabulka);
        QFETCH(int, zaznamu);
        QTemporaryDir d;
        const QString soubor = d.filePath("Kasibo.mdb");
        // Declared after the temporary folder and so destroyed before it: the ReadOnlyDir is gone
        // by the time the folder is removed.
        std::unique_ptr<ReadOnlyDir> ro;
        if (slozka == "ledger")
            sqlNaSoubor(soubor, knihaSJednimZaznamem());
        else if (slozka == "other")
            sqlNaSoubor(soubor, {"CREATE TABLE Poznamky (t TEXT)"});
        else if (slozka == "garbage")
            zapisSoubor(soubor, QByteArray("Toto není databáze, ale dopis.\r\n").repeated(200));
        else if (slozka == "view")
            sqlNaSoubor(soubor, {"CREATE VIEW Data AS SELECT 1 AS x"});
        else if (slozka == "fields")
            sqlNaSoubor(soubor, {"CREATE TABLE Data (x INT)"});
        else if (slozka == "readonly") {
            ro = std::make_unique<ReadOnlyDir>(d.path());
            // Where the folder cannot be made read-only, the row is skipped, since the start would
            // simply succeed in a writable folder.
            if (!ro->ok())
                QSKIP("cannot make a folder read-only here");
        }
        // Read after the folder is prepared and before the start runs; the comparison below
        // depends on this order.
        const QByteArray pred = nactiSoubor(soubor);

        Kniha kniha;
        const VysledekStartu v = otevriPriStartu(kniha, soubor);
        QCOMPARE(v.stav, stav);
        QCOMPARE(v.zalozenaDatabaze, zalozenaDatabaze);
        QCOMPARE(v.zalozenaTabulka, zalozenaTabulka);
        // An error text is expected for NelzeOtevrit only; the other failures must leave it empty,
        // as success does.
        QCOMPARE(v.chyba.isEmpty(), stav != Start::NelzeOtevrit);
        QCOMPARE(kniha.data().isOpen(), stav == Start::Otevreno);
        if (stav == Start::Otevreno)
            QCOMPARE(kniha.data().recordCount(), zaznamu);
        if (stav != Start::Otevreno && stav != Start::NelzeOtevrit)
            QCOMPARE(nactiSoubor(soubor), pred);   // the user's file stays as it was
        // A new database must come with its table, so the ledger itself is asked and not just the
        // flag.
        if (zalozenaDatabaze)
            QVERIFY(kniha.ExistujeTabulka("Data"));
    }

    // Opened only to be read: nothing is created, and the ledger refuses every write.
    void jenProCteni_data()
    {
        QTest::addColumn<QString>("slozka");
        QTest::addColumn<Start>("stav");
        QTest::newRow("ledger with a record") << "ledger" << Start::Otevreno;
        QTest::newRow("empty folder") << "empty" << Start::NelzeZalozitDatabazi;
        // The same file gets its table in a normal start; here the missing table is what stops it.
        QTest::newRow("database without the table") << "other" << Start::NelzeZalozitTabulku;
    }
    void jenProCteni()
    {
        QFETCH(QString, slozka);
        QFETCH(Start, stav);
        QTemporaryDir d;
        const QString soubor = d.filePath("Kasibo.mdb");
        if (slozka == "ledger")
            sqlNaSoubor(soubor, knihaSJednimZaznamem());
        else if (slozka == "other")
            sqlNaSoubor(soubor, {"CREATE TABLE Poznamky (t TEXT)"});
        const QByteArray pred = nactiSoubor(soubor);
        {
            // The inner block destroys the ledger before the file is examined again.
            Kniha kniha;
            const VysledekStartu v = otevriPriStartu(kniha, soubor, true);
            QCOMPARE(v.stav, stav);
            QVERIFY(!v.zalozenaDatabaze && !v.zalozenaTabulka);
            if (stav == Start::Otevreno) {
                QVERIFY(kniha.pouzeCteni());
                QCOMPARE(kniha.data().recordCount(), 1);
                // Sent straight through the connection, past the dataset, so the refusal must come
                // from the database.
                QVERIFY(!QSqlQuery(kniha.databaze()).exec("DELETE FROM Data"));
            }
        }
        QCOMPARE(QFileInfo::exists(soubor), slozka != "empty");
        QCOMPARE(nactiSoubor(soubor), pred);
    }
};

// The SQL drivers need an application object but no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestStart)
#include "tst_start.moc"
