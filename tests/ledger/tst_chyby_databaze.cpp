// Database refusals in Czech: each fault is provoked in a real ledger file, and the user reads
// a Czech sentence with the database's own text on the line below.

#include "data/ChybyDatabaze.h"
#include "ledger/Kniha.h"

#include "TestKniha.h"

#include <QFile>
#include <QSqlDriver>
#include <QtTest>

#include <sqlite3.h>

#include <functional>

using namespace kasibo;

namespace {

using Krok = std::function<void(TestKniha &)>;

// A new record with this number, saved through the ledger dataset.
void ulozitNovy(TestKniha &t, const QString &cislo = QString())
{
    Dataset &ds = t.kniha.data();
    ds.append();
    // Without a number given, the one the dataset proposes for the new record stays.
    if (!cislo.isEmpty())
        ds.setValue(QStringLiteral("CisloDokladu"), cislo);
    // A description of NejdelsiPopis characters makes the record bulky, so the "disk full" row
    // runs out of pages after fewer saves.
    ds.setValue(QStringLiteral("Popis"), QString(NejdelsiPopis, u'x'));
    ds.setValue(QStringLiteral("Pohyb"), 1);
    ds.setValue(QStringLiteral("Castka"), 5);
    ds.post();
}

// Runs a statement past the datasets, for preparing a fault. A failure here means the test itself
// is broken, so qFatal ends the program and the error is not taken for the refusal under test.
void sql(TestKniha &t, const QString &prikaz)
{
    QSqlQuery q(t.kniha.databaze());
    if (!q.exec(prikaz))
        qFatal("%s: %s", qPrintable(prikaz), qPrintable(q.lastError().text()));
}

} // namespace

// Lets a Krok travel in the test table, which keeps its cells as QVariant. It has to stand outside
// the unnamed namespace and before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(Krok)

class TestChybyDatabaze : public QObject
{
    Q_OBJECT

private slots:
    void ceskeZpravy_data()
    {
        // The first step sets up the fault and the second meets it; ceskeZpravy catches a refusal
        // from the second alone.
        QTest::addColumn<Krok>("priprava");
        QTest::addColumn<Krok>("akce");
        QTest::addColumn<QString>("cesky");
        QTest::addColumn<QString>("databaze");   // a part of the database's own text

        QTest::newRow("duplicate voucher number")
            << Krok([](TestKniha &t) {
                   t.vloz(QDate(2024, 1, 1), QStringLiteral("PPD0001"), QString(), 1, 10);
                   t.vloz(QDate(2024, 1, 2), QStringLiteral("PPD0002"), QString(), 1, 10);
                   t.kniha.otevriKnihu();
               })
            // A new record takes a free number when it is saved; a correction keeps the one typed.
            << Krok([](TestKniha &t) {
                   Dataset &ds = t.kniha.data();
                   // The last record is PPD0002, so typing PPD0001 over its number collides with
                   // the first one.
                   ds.last();
                   ds.edit();
                   ds.setValue(QStringLiteral("CisloDokladu"), QStringLiteral("PPD0001"));
                   ds.post();
               })
            << "Záznam s tímto číslem dokladu již existuje. Zvolte jiné číslo dokladu."
            << "UNIQUE constraint failed: Data.CisloDokladu";

        // Another program holds the file; no waiting for it in the test.
        QTest::newRow("locked by another program")
            << Krok([](TestKniha &t) {
                   // The driver hands out its sqlite3 pointer inside a QVariant. constData gives
                   // the address of that pointer, hence the cast to a pointer to a pointer and the
                   // dereference.
                   auto *h = *static_cast<sqlite3 *const *>(t.kniha.databaze().driver()->handle().constData());
                   sqlite3_busy_timeout(h, 0);
                   // The connection is registered under a name, so it outlives this lambda and
                   // keeps its lock until ceskeZpravy closes it.
                   QSqlDatabase jiny = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("jiny"));
                   jiny.setDatabaseName(t.soubor);
                   QVERIFY(jiny.open());
                   // The transaction stays open after the temporary query is gone, since nothing
                   // commits it or rolls it back.
                   QVERIFY(QSqlQuery(jiny).exec(QStringLiteral("BEGIN EXCLUSIVE")));
               })
            << Krok([](TestKniha &t) { ulozitNovy(t); })
            << "Databázi právě používá jiný program. Počkejte chvíli nebo ten program zavřete a akci opakujte."
            << "database is locked";

        QTest::newRow("read-only file")
            << Krok([](TestKniha &t) { sql(t, QStringLiteral("PRAGMA query_only = 1")); })
            << Krok([](TestKniha &t) { ulozitNovy(t); })
            << "Do databáze nelze zapisovat: soubor nebo jeho složka jsou jen pro čtení."
            << "readonly database";

        // The file may not grow: the records fill the pages it has.
        QTest::newRow("disk full")
            << Krok([](TestKniha &t) {
                   const int stranek = t.sql(QStringLiteral("PRAGMA page_count")).toInt();
                   // The limit equals the present page count: a file of 12 pages may keep its 12
                   // but not get a 13th.
                   sql(t, QStringLiteral("PRAGMA max_page_count = %1").arg(stranek));
               })
            << Krok([](TestKniha &t) {
                   // Free room in the existing pages takes the first records; the refusal then
                   // leaves the loop as an exception. The bound of 1000 ends the test even if no
                   // refusal comes.
                   for (int i = 0; i < 1000; ++i)
                       ulozitNovy(t);
               })
            << "Na disku není dost místa. Uvolněte místo a akci opakujte." << "disk is full";

        // Every page after the first overwritten behind the program's back.
        QTest::newRow("damaged file")
            << Krok([](TestKniha &t) {
                   // Enough records to spread the table over pages beyond the first, which are the
                   // ones overwritten.
                   t.vlozMnoho(300);
                   const int stranka = t.sql(QStringLiteral("PRAGMA page_size")).toInt();
                   // The ledger lets go of the file first, so that it later reads the damaged
                   // pages from disk and not from its cache.
                   t.kniha.odpoj();
                   QFile f(t.soubor);
                   QVERIFY(f.open(QIODevice::ReadWrite));
                   // The first page holds the file header and the schema and is spared, so the
                   // file still opens as a database. With pages of 4096 bytes the overwriting
                   // starts at offset 4096 and runs to the end.
                   QVERIFY(f.seek(stranka));
                   f.write(QByteArray(f.size() - stranka, '\xA5'));
                   f.close();
                   t.kniha.pripoj(t.soubor);
               })
            << Krok([](TestKniha &t) { t.kniha.otevriKnihu(); })
            << "Soubor databáze je poškozený. Obnovte ho ze zálohy." << "malformed";

        QTest::newRow("missing table")
            << Krok([](TestKniha &t) { sql(t, QStringLiteral("DROP TABLE Data")); })
            << Krok([](TestKniha &t) { t.kniha.SoucetPrijmu(); })
            << "Databáze nemá očekávanou podobu: tabulka nebo sloupec chybí nebo byly změněny."
            << "no such table: Data";

        QTest::newRow("renamed column")
            << Krok([](TestKniha &t) { sql(t, QStringLiteral("ALTER TABLE Data RENAME COLUMN Castka TO Suma")); })
            << Krok([](TestKniha &t) { t.kniha.SoucetPrijmu(); })
            << "Databáze nemá očekávanou podobu: tabulka nebo sloupec chybí nebo byly změněny."
            << "no such column: Castka";
    }
    void ceskeZpravy()
    {
        QFETCH(Krok, priprava);
        QFETCH(Krok, akce);
        QFETCH(QString, cesky);
        QFETCH(QString, databaze);

        QString zprava, text;
        {
            // The block ends the ledger's life before the second connection is removed below.
            TestKniha t;
            // Preparation runs outside the try, so an exception from it fails the test and does
            // not pass for the expected refusal.
            priprava(t);
            try {
                akce(t);
            } catch (const ChybaDatabaze &e) {
                zprava = e.message();
                text = e.textDatabaze();
            }
            // Just one row creates this connection. Closing it here drops its lock and its hold on
            // the file while the ledger still exists.
            if (QSqlDatabase::contains(QStringLiteral("jiny")))
                QSqlDatabase::database(QStringLiteral("jiny")).close();
        }
        // Qt wants no copy of the connection in use at this point, so this follows the block. For
        // a name that is not registered the call does nothing.
        QSqlDatabase::removeDatabase(QStringLiteral("jiny"));

        QVERIFY2(!zprava.isEmpty(), "the database refused nothing");
        QVERIFY2(text.contains(databaze), qPrintable(text));
        // The message must be exactly two lines, the Czech sentence and then the database's text
        // in full.
        QCOMPARE(zprava.split(u'\n'), (QStringList{cesky, text}));
    }

    // A refusal with no Czech sentence of its own still starts with a Czech line.
    void neznamaChyba()
    {
        TestKniha t;
        Dataset &ds = t.kniha.funkce();
        // The misspelled keyword gives a plain syntax error, which none of the specific Czech
        // sentences covers.
        ds.setCommandText(QStringLiteral("SELEC 1"));
        try {
            ds.open();
            QFAIL("no error");
        } catch (const ChybaDatabaze &e) {
            QCOMPARE(e.message().section(u'\n', 0, 0), QStringLiteral("Databáze požadovanou operaci odmítla."));
            QVERIFY2(e.textDatabaze().contains(QStringLiteral("syntax error")), qPrintable(e.textDatabaze()));
        }
    }
};

QTEST_GUILESS_MAIN(TestChybyDatabaze)
#include "tst_chyby_databaze.moc"
