// Database refusals in Czech: each fault is provoked in a real ledger file, and the user reads
// a Czech sentence with the database's own text on the line below.

#include "data/ChybyDatabaze.h"
#include "ledger/Ledger.h"

#include "TestLedger.h"

#include <QFile>
#include <QSqlDriver>
#include <QtTest>

#include <sqlite3.h>

#include <functional>

using namespace kasibo;

namespace {

using Krok = std::function<void(TestLedger &)>;

// A new record with this number, saved through the ledger dataset.
void ulozitNovy(TestLedger &t, const QString &cislo = QString())
{
    Dataset &ds = t.ledger.data();
    ds.append();
    if (!cislo.isEmpty())
        ds.setValue(QStringLiteral("CisloDokladu"), cislo);
    ds.setValue(QStringLiteral("Popis"), QString(NejdelsiPopis, u'x'));
    ds.setValue(QStringLiteral("Pohyb"), 1);
    ds.setValue(QStringLiteral("Castka"), 5);
    ds.post();
}

void sql(TestLedger &t, const QString &prikaz)
{
    QSqlQuery q(t.ledger.databaze());
    if (!q.exec(prikaz))
        qFatal("%s: %s", qPrintable(prikaz), qPrintable(q.lastError().text()));
}

} // namespace

Q_DECLARE_METATYPE(Krok)

class TestChybyDatabaze : public QObject
{
    Q_OBJECT

private slots:
    void ceskeZpravy_data()
    {
        QTest::addColumn<Krok>("priprava");
        QTest::addColumn<Krok>("akce");
        QTest::addColumn<QString>("cesky");
        QTest::addColumn<QString>("databaze");   // a part of the database's own text

        QTest::newRow("duplicate voucher number")
            << Krok([](TestLedger &t) {
                   t.vloz(QDate(2024, 1, 1), QStringLiteral("PPD0001"), QString(), 1, 10);
                   t.vloz(QDate(2024, 1, 2), QStringLiteral("PPD0002"), QString(), 1, 10);
                   t.ledger.otevriKnihu();
               })
            // A new record takes a free number when it is saved; a correction keeps the one typed.
            << Krok([](TestLedger &t) {
                   Dataset &ds = t.ledger.data();
                   ds.last();
                   ds.edit();
                   ds.setValue(QStringLiteral("CisloDokladu"), QStringLiteral("PPD0001"));
                   ds.post();
               })
            << "Záznam s tímto číslem dokladu již existuje. Zvolte jiné číslo dokladu."
            << "UNIQUE constraint failed: Data.CisloDokladu";

        // Another program holds the file; no waiting for it in the test.
        QTest::newRow("locked by another program")
            << Krok([](TestLedger &t) {
                   auto *h = *static_cast<sqlite3 *const *>(t.ledger.databaze().driver()->handle().constData());
                   sqlite3_busy_timeout(h, 0);
                   QSqlDatabase jiny = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("jiny"));
                   jiny.setDatabaseName(t.soubor);
                   QVERIFY(jiny.open());
                   QVERIFY(QSqlQuery(jiny).exec(QStringLiteral("BEGIN EXCLUSIVE")));
               })
            << Krok([](TestLedger &t) { ulozitNovy(t); })
            << "Databázi právě používá jiný program. Počkejte chvíli nebo ten program zavřete a akci opakujte."
            << "database is locked";

        QTest::newRow("read-only file")
            << Krok([](TestLedger &t) { sql(t, QStringLiteral("PRAGMA query_only = 1")); })
            << Krok([](TestLedger &t) { ulozitNovy(t); })
            << "Do databáze nelze zapisovat: soubor nebo jeho složka jsou jen pro čtení."
            << "readonly database";

        // The file may not grow: the records fill the pages it has.
        QTest::newRow("disk full")
            << Krok([](TestLedger &t) {
                   const int stranek = t.sql(QStringLiteral("PRAGMA page_count")).toInt();
                   sql(t, QStringLiteral("PRAGMA max_page_count = %1").arg(stranek));
               })
            << Krok([](TestLedger &t) {
                   for (int i = 0; i < 1000; ++i)
                       ulozitNovy(t);
               })
            << "Na disku není dost místa. Uvolněte místo a akci opakujte." << "disk is full";

        // Every page after the first overwritten behind the program's back.
        QTest::newRow("damaged file")
            << Krok([](TestLedger &t) {
                   t.vlozMnoho(300);
                   const int stranka = t.sql(QStringLiteral("PRAGMA page_size")).toInt();
                   t.ledger.odpoj();
                   QFile f(t.soubor);
                   QVERIFY(f.open(QIODevice::ReadWrite));
                   QVERIFY(f.seek(stranka));
                   f.write(QByteArray(f.size() - stranka, '\xA5'));
                   f.close();
                   t.ledger.pripoj(t.soubor);
               })
            << Krok([](TestLedger &t) { t.ledger.otevriKnihu(); })
            << "Soubor databáze je poškozený. Obnovte ho ze zálohy." << "malformed";

        QTest::newRow("missing table")
            << Krok([](TestLedger &t) { sql(t, QStringLiteral("DROP TABLE Data")); })
            << Krok([](TestLedger &t) { t.ledger.SoucetPrijmu(); })
            << "Databáze nemá očekávanou podobu: tabulka nebo sloupec chybí nebo byly změněny."
            << "no such table: Data";

        QTest::newRow("renamed column")
            << Krok([](TestLedger &t) { sql(t, QStringLiteral("ALTER TABLE Data RENAME COLUMN Castka TO Suma")); })
            << Krok([](TestLedger &t) { t.ledger.SoucetPrijmu(); })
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
            TestLedger t;
            priprava(t);
            try {
                akce(t);
            } catch (const DatabaseError &e) {
                zprava = e.message();
                text = e.textDatabaze();
            }
            if (QSqlDatabase::contains(QStringLiteral("jiny")))
                QSqlDatabase::database(QStringLiteral("jiny")).close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("jiny"));

        QVERIFY2(!zprava.isEmpty(), "the database refused nothing");
        QVERIFY2(text.contains(databaze), qPrintable(text));
        QCOMPARE(zprava.split(u'\n'), (QStringList{cesky, text}));
    }

    // A refusal with no Czech sentence of its own still starts with a Czech line.
    void neznamaChyba()
    {
        TestLedger t;
        Dataset &ds = t.ledger.funkce();
        ds.setCommandText(QStringLiteral("SELEC 1"));
        try {
            ds.open();
            QFAIL("no error");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message().section(u'\n', 0, 0), QStringLiteral("Databáze požadovanou operaci odmítla."));
            QVERIFY2(e.textDatabaze().contains(QStringLiteral("syntax error")), qPrintable(e.textDatabaze()));
        }
    }
};

QTEST_GUILESS_MAIN(TestChybyDatabaze)
#include "tst_chyby_databaze.moc"
