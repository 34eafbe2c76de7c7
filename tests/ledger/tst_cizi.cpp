// One ledger file seen through two connections (another copy of the program, another program),
// and a file holding values the record rules never store.

#include "Pracoviste.h"
#include "TestKniha.h"

#include "data/Clock.h"
#include "data/Errors.h"
#include "ledger/Format.h"
#include "ledger/Schema.h"
#include "ledger/TextPole.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSet>
#include <QtTest>

using namespace kasibo;

namespace {

void zapisNovy(Dataset &ds, int pohyb, int castka)
{
    ds.append();
    ds.setValue(Pole::Pohyb, pohyb);
    ds.setValue(Pole::Castka, castka);
    ds.setValue(Pole::CisloDokladu, (pohyb ? QStringLiteral("PPD") : QStringLiteral("VPD")) +
                                        ds.asString(Pole::CisloDokladu).mid(3));
}

} // namespace

class TestCizi : public QObject
{
    Q_OBJECT
private slots:
    void init() { Clock::setToday(QDate(2024, 5, 20)); }
    void cleanup() { Clock::setToday(QDate()); }

    // B corrects a record that A changed after B read it: nothing of A's is overwritten, B is
    // shown what the file holds, and B's own change stays pending over A's other values.
    void zastaralyZaznamOdmitnut()
    {
        TestKniha a;
        a.vloz(QDate(2024, 3, 10), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        a.kniha.otevriKnihu();
        Pracoviste b(a.soubor);   // a second connection to the file, with the same rules

        Dataset &da = a.kniha.data();
        da.edit();
        da.setValue(Pole::Popis, QStringLiteral("Vklad od A"));
        da.setValue(Pole::Castka, 1600);
        QVERIFY(da.post());

        Dataset &db = b.kniha.data();
        db.edit();
        db.setValue(Pole::Popis, QStringLiteral("Vklad od B"));
        QString zprava;
        try {
            db.post();
        } catch (const ZaznamZmenenJinde &e) {
            zprava = e.message();
        }
        QVERIFY2(zprava.contains(QStringLiteral("změněn jinde")), qPrintable(zprava));
        QVERIFY2(zprava.contains(QStringLiteral("Popis: Vklad od A")) && zprava.contains(QStringLiteral("Castka: 1600")),
                 qPrintable(zprava));
        QCOMPARE(a.sql(QStringLiteral("SELECT Popis || '|' || Castka FROM Data")).toString(), QStringLiteral("Vklad od A|1600"));
        QCOMPARE(db.state(), DatasetState::Edit);
        QCOMPARE(db.asString(Pole::Popis), QStringLiteral("Vklad od B"));
        QCOMPARE(db.asInteger(Pole::Castka), 1600);   // not B's change: follows the file

        // Saved again after seeing it: B's description over A's record, A's amount kept.
        QVERIFY(db.post());
        QCOMPARE(a.sql(QStringLiteral("SELECT Popis || '|' || Castka FROM Data")).toString(), QStringLiteral("Vklad od B|1600"));

        // A still shows its own text: its deletion is refused too, and it now sees B's text.
        QVERIFY_THROWS_EXCEPTION(ZaznamZmenenJinde, da.remove());
        QCOMPARE(a.sql(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 1);
        QCOMPARE(da.asString(Pole::Popis), QStringLiteral("Vklad od B"));

        // Removed meanwhile: told so, nothing written.
        db.edit();
        db.setValue(Pole::Castka, 5);
        a.proved(QStringLiteral("DELETE FROM Data"));
        QVERIFY_THROWS_EXCEPTION(ZaznamZmenenJinde, db.post());
        QCOMPARE(a.sql(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 0);
    }

    // Both connections begin a record before either saves: the second gets the next free
    // number when it saves and is told so; no four digits are ever held twice.
    void cislovaniDvouSpoju()
    {
        TestKniha a;
        Pracoviste b(a.soubor);   // a second connection to the file, with the same rules
        Dataset &da = a.kniha.data();
        Dataset &db = b.kniha.data();
        for (int i = 0; i < 200; ++i) {
            zapisNovy(da, 0, 10 + i);
            zapisNovy(db, 1, 20 + i);
            const QString ukazanoB = db.asString(Pole::CisloDokladu);
            QCOMPARE(da.asString(Pole::CisloDokladu).mid(3), ukazanoB.mid(3));
            QVERIFY(da.post());
            QVERIFY(db.post());
            QVERIFY(db.asString(Pole::CisloDokladu) != ukazanoB);
        }
        QCOMPARE(a.sql(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 400);
        QCOMPARE(a.sql(QStringLiteral("SELECT count(DISTINCT substr(CisloDokladu, -4)) FROM Data")).toInt(), 400);
        QCOMPARE(b.zpravy.size(), 200);
        QVERIFY2(b.zpravy.last().startsWith(QStringLiteral("Číslo dokladu PPD0399 mezitím dostal jiný záznam")),
                 qPrintable(b.zpravy.last()));
        QVERIFY(b.zpravy.last().endsWith(QStringLiteral("Záznam byl uložen pod číslem PPD0400.")));
    }

    // Another connection holds the file for writing longer than a save waits: a Czech message.
    void zaneprazdnenaDatabaze()
    {
        TestKniha a;
        Pracoviste b(a.soubor);   // a second connection to the file, with the same rules
        QSqlQuery drz(b.kniha.databaze());
        QVERIFY(drz.exec(QStringLiteral("BEGIN IMMEDIATE")));
        Dataset &da = a.kniha.data();
        zapisNovy(da, 1, 100);
        QElapsedTimer t;
        t.start();
        QString zprava;
        try {
            da.post();
        } catch (const ChybaDatabaze &e) {
            zprava = e.message();
        }
        QVERIFY(t.elapsed() >= CekaniNaDatabaziMs - 500);
        QVERIFY2(zprava.startsWith(QStringLiteral("Databázi právě používá jiný program")), qPrintable(zprava));
        QCOMPARE(da.state(), DatasetState::Insert);
        drz.exec(QStringLiteral("ROLLBACK"));
        QVERIFY(da.post());
    }

    // Values no rule writes, put there by another program: shown, exported and totalled as
    // stored, reported once, and corrected under the normal rules.
    void hodnotyZvenku()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        TestKniha t;
        t.vloz(QDate(2024, 3, 1), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 10);
        t.vloz(QDate(2024, 3, 2), QStringLiteral("PPD0002"), QStringLiteral("Velký"), 1, 0);
        t.vloz(QDate(2024, 3, 3), QStringLiteral("VPD0003"), QStringLiteral("Zlomek"), 0, 0);
        t.vloz(QDate(2024, 3, 4), QStringLiteral("PPD0004"), QStringLiteral("Text"), 1, 7);
        t.proved(QStringLiteral("UPDATE Data SET Castka = 9000000000 WHERE CisloDokladu = 'PPD0002'"));
        t.proved(QStringLiteral("UPDATE Data SET Castka = 12.7 WHERE CisloDokladu = 'VPD0003'"));
        t.proved(QStringLiteral("UPDATE Data SET Pohyb = 'příjem' WHERE CisloDokladu = 'PPD0004'"));
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
        const int castka = ds.fieldIndex(Pole::Castka);
        const int pohyb = ds.fieldIndex(Pole::Pohyb);

        QCOMPARE(ds.rowValue(1, castka), QVariant(qint64(9000000000)));
        QCOMPARE(ds.rowValue(2, castka), QVariant(12.7));
        QCOMPARE(ds.rowValue(3, pohyb), QVariant(QStringLiteral("příjem")));
        TextyPoli texty;
        QCOMPARE(texty.text(FieldType::Integer, ds.rowValue(1, castka)), QStringLiteral("9000000000"));
        QCOMPARE(texty.text(FieldType::Integer, ds.rowValue(2, castka)), QStringLiteral("12,7"));
        QCOMPARE(texty.text(FieldType::Integer, ds.rowValue(3, pohyb)), QStringLiteral("příjem"));

        QCOMPARE(FormatPenezPresne(t.kniha.SoucetPresne(1)), QStringLiteral("9\u00A0000\u00A0000\u00A0010,00 Kč"));
        QCOMPARE(FormatPenezPresne(t.kniha.SoucetPresne(0)), QStringLiteral("12,70 Kč"));

        const Kniha::CiziHodnoty cizi = t.kniha.najdiCiziHodnoty();
        QCOMPARE(cizi.pocet, 3);
        QCOMPARE(cizi.cisla, (QStringList{"PPD0002", "VPD0003", "PPD0004"}));
        QVERIFY(Kniha::ZpravaOCizichHodnotach(cizi).startsWith(
            QStringLiteral("Kniha obsahuje 3 záznamy s hodnotami, které program sám nikdy neukládá")));
        QVERIFY(Kniha::ZpravaOCizichHodnotach(cizi).contains(QStringLiteral(": PPD0002, VPD0003, PPD0004.")));

        // A correction of another field meets the rules about the foreign one; fixing it saves.
        ds.setRecNo(3);
        ds.edit();
        ds.setValue(Pole::Popis, QStringLiteral("Zlomek opraven"));
        QVERIFY(!ds.post());
        QVERIFY2(t.zpravy.last().contains(QStringLiteral("\"12.7\"")), qPrintable(t.zpravy.last()));
        ds.setValue(Pole::Castka, 13);
        QVERIFY(ds.post());
        QCOMPARE(t.sql(QStringLiteral("SELECT typeof(Castka) || Castka FROM Data WHERE CisloDokladu = 'VPD0003'")).toString(),
                 QStringLiteral("integer13"));
        QCOMPARE(t.kniha.najdiCiziHodnoty().pocet, 2);
    }

    // A table changed by another program: the message names the column.
    void zmenenySloupec_data()
    {
        QTest::addColumn<QString>("prikaz");
        QTest::addColumn<QString>("zacatek");
        QTest::newRow("missing") << "ALTER TABLE Data RENAME COLUMN Datum TO Den"
                                 << "Tabulka \"Data\" v databázi nemá sloupec \"Datum\".";
        QTest::newRow("other type") << "ALTER TABLE Data DROP COLUMN Castka; ALTER TABLE Data ADD COLUMN Castka BLOB"
                                    << "Sloupec \"Castka\" tabulky \"Data\" má v databázi typ \"BLOB\"";
    }
    void zmenenySloupec()
    {
        QFETCH(QString, prikaz);
        QFETCH(QString, zacatek);
        TestKniha t(false);
        for (const QString &p : prikaz.split(QStringLiteral("; ")))
            t.proved(p);
        QString zprava;
        try {
            t.kniha.otevriKnihu();
        } catch (const ChybaDatabaze &e) {
            zprava = e.message();
        }
        QVERIFY2(zprava.startsWith(zacatek), qPrintable(zprava));
    }
};

QTEST_GUILESS_MAIN(TestCizi)
#include "tst_cizi.moc"
