// What the reports and the voucher hand to the print module: the rows of a period on a real
// ledger file, the opening totals, the parameter strings, the titles and the voucher details.

#include "TestKniha.h"
#include "VyplneneNastaveni.h"

#include "data/Dataset.h"
#include "print/Sestavy.h"
#include "print/TabulkaDatasetu.h"

#include <QLocale>
#include <QSqlQuery>
#include <QtTest>

using namespace kasibo;

namespace {

// Compares what the report builders return with exact texts, totals and row orders. A test that
// needs records fills a fresh TestKniha, through vloz or through vlozText, which writes the date
// as raw text so that a row may carry a time or none. A query then goes to the ledger's one report
// dataset by way of pripravSestavu, and the dataset is opened, read and closed before it takes the
// next query. The remaining tests need no ledger: they feed settings and voucher details straight
// to the functions that build strings.
void vlozText(TestKniha &t, const QString &datum, const QString &cislo, int pohyb, qint64 castka)
{
    QSqlQuery q(t.kniha.databaze());
    q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
    q.addBindValue(datum);
    q.addBindValue(cislo);
    q.addBindValue(QStringLiteral("Popis ") + cislo);
    q.addBindValue(pohyb);
    q.addBindValue(castka);
    QVERIFY(q.exec());
}

// The voucher numbers of the rows the report query gives.
QStringList cislaSestavy(Kniha &kniha, const DotazSestavy &dotaz)
{
    // A reference to the ledger's own report dataset, reused by each call. The query has to be set
    // before open(), and the rows come back in the order the query sorts them, which
    // periodBoundaries relies on.
    Dataset &ds = kniha.sestavy();
    pripravSestavu(ds, dotaz);
    ds.open();
    QStringList cisla;
    for (ds.first(); !ds.eof(); ds.next())
        cisla << ds.asString(QStringLiteral("CisloDokladu"));
    ds.close();
    return cisla;
}

} // namespace

// A test that needs records makes its own ledger, so no row is carried over from one test to the
// next.
class TestSestavy : public QObject
{
    Q_OBJECT

private slots:
    // Fixed once for the whole run, so the results do not hang on the locale of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    void parameterStrings()
    {
        const TINI ini = vyplneneNastaveni();
        // The parameters are one flat text of name|value pairs, with a bar between the parts and
        // none at either end. The order is part of what is compared, so adding or moving a pair
        // changes these texts.
        QCOMPARE(ParametryCeleKnihy(ini),
                 QStringLiteral("NazevSubjektu|Truhlářství Dvořák s.r.o.|JmenoPokladnika|Jana Nováková|"
                                "Ulice|Na Příkopě 12|PSC|110 00|Mesto|Praha 1|IC|12345678|DIC|CZ12345678|"
                                "Tel|222 333 444|Email|pokladna@dvorak.cz|Mena|Kč"));
        // The month adds its name, its number and the year, then the opening totals. 5000000000
        // does not fit in 32 bits, so the totals have to stay 64-bit all the way into the text.
        QCOMPARE(ParametryMesice(ini, 3, 2024, 5000000000LL, 1200),
                 QStringLiteral("NazevSubjektu|Truhlářství Dvořák s.r.o.|JmenoPokladnika|Jana Nováková|"
                                "NazevObdobi|Březen|Mesic|3|Rok|2024|PocPrijem|5000000000|PocVydaj|1200|"
                                "Ulice|Na Příkopě 12|PSC|110 00|Mesto|Praha 1|IC|12345678|DIC|CZ12345678|"
                                "Tel|222 333 444|Email|pokladna@dvorak.cz|Mena|Kč"));
        // The year has neither NazevObdobi nor Mesic, and a total of zero is written as 0, not
        // left empty.
        QCOMPARE(ParametryRoku(ini, 2024, 0, 0),
                 QStringLiteral("NazevSubjektu|Truhlářství Dvořák s.r.o.|JmenoPokladnika|Jana Nováková|"
                                "Rok|2024|PocPrijem|0|PocVydaj|0|"
                                "Ulice|Na Příkopě 12|PSC|110 00|Mesto|Praha 1|IC|12345678|DIC|CZ12345678|"
                                "Tel|222 333 444|Email|pokladna@dvorak.cz|Mena|Kč"));
    }

    // A setting left empty: its separators stand side by side; nothing at either end.
    void emptySettings()
    {
        // Only one setting is given. Mena still reads Kč, because that is the value a new TINI
        // starts with, while the other settings start empty.
        TINI ini;
        ini.NazevSubjektu = QStringLiteral("Firma");
        QCOMPARE(ParametryCeleKnihy(ini),
                 QStringLiteral("NazevSubjektu|Firma|JmenoPokladnika||Ulice||PSC||Mesto||IC||DIC||Tel||Email||Mena|Kč"));
        // The first 15 characters: the 13 of NazevSubjektu and the two bars around its empty
        // value.
        QCOMPARE(ParametryCeleKnihy(TINI()).left(15), QStringLiteral("NazevSubjektu||"));
        // The year has 13 pairs, so 26 parts and 25 bars between them. Empty values do not change
        // the count.
        QCOMPARE(ParametryRoku(TINI(), 2024, 1, 2).count(QChar('|')), 25);
    }

    void titles_data()
    {
        QTest::addColumn<int>("mesic");
        QTest::addColumn<QString>("titulek");
        // In a title the month is in lower case, unlike the capitalised NazevObdobi among the
        // parameters. Únor and říjen check that accented first letters are lowered too.
        QTest::newRow("March") << 3 << QStringLiteral("Pokladní kniha za březen 2024");
        QTest::newRow("February") << 2 << QStringLiteral("Pokladní kniha za únor 2024");
        QTest::newRow("June") << 6 << QStringLiteral("Pokladní kniha za červen 2024");
        QTest::newRow("July") << 7 << QStringLiteral("Pokladní kniha za červenec 2024");
        QTest::newRow("October") << 10 << QStringLiteral("Pokladní kniha za říjen 2024");
    }
    void titles()
    {
        QFETCH(int, mesic);
        QFETCH(QString, titulek);
        QCOMPARE(TitulekMesice(mesic, 2024), titulek);
        QCOMPARE(TitulekRoku(2024), QStringLiteral("Pokladní kniha za rok 2024"));
    }

    // 1 March belongs to March, also at midnight; 29 February only to the opening totals.
    void periodBoundaries()
    {
        TestKniha t;
        // The rows are written out of date order and some dates have no time. In a ledger file the
        // dates compare as text, so "2024-02-29" sorts before "2024-02-29 23:59:59" although it
        // was inserted later.
        vlozText(t, QStringLiteral("2024-02-29 23:59:59"), QStringLiteral("PPD0001"), 1, 1000);
        vlozText(t, QStringLiteral("2024-02-29"), QStringLiteral("VPD0002"), 0, 300);
        vlozText(t, QStringLiteral("2024-03-01"), QStringLiteral("PPD0005"), 1, 50);
        vlozText(t, QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("PPD0003"), 1, 70);
        vlozText(t, QStringLiteral("2024-03-31 23:30:00"), QStringLiteral("VPD0004"), 0, 20);
        vlozText(t, QStringLiteral("2024-04-01"), QStringLiteral("PPD0006"), 1, 9);
        vlozText(t, QStringLiteral("2023-12-31"), QStringLiteral("PPD0007"), 1, 4);

        // PPD0005 has the bare date and so comes before PPD0003, which has midnight written out.
        // VPD0004, late on 31 March, must still be inside the period, and 1 April must not.
        QCOMPARE(cislaSestavy(t.kniha, DotazMesice(t.kniha.dialekt(), 3, 2024)), (QStringList{"PPD0005", "PPD0003", "VPD0004"}));
        // Income before 1 March is 1000 from 29 February and 4 from the end of 2023, together
        // 1004. The 300 is an expense and counts only in the other total.
        QCOMPARE(PrijemPredDatem(t.kniha, 3, 2024), 1004);
        QCOMPARE(VydajPredDatem(t.kniha, 3, 2024), 300);
        // A server's date column keeps whole days: the two records of 29 February then stand
        // in the order of their Id.
        const QStringList unor = testujeServer() ? QStringList{"PPD0001", "VPD0002"} : QStringList{"VPD0002", "PPD0001"};
        QCOMPARE(cislaSestavy(t.kniha, DotazMesice(t.kniha.dialekt(), 2, 2024)), unor);
        // December is the month whose end falls in the next year.
        QCOMPARE(cislaSestavy(t.kniha, DotazMesice(t.kniha.dialekt(), 12, 2023)), QStringList{"PPD0007"});
        // The year is February's rows followed by the later ones in date order. PPD0007 is from
        // 2023 and stays out.
        QCOMPARE(cislaSestavy(t.kniha, DotazRoku(t.kniha.dialekt(), 2024)),
                 unor + QStringList({"PPD0005", "PPD0003", "VPD0004", "PPD0006"}));
        QCOMPARE(PrijemPredDatem(t.kniha, 1, 2024), 4);
        // There is a record before January 2024, but it is income, so the expense total is 0.
        QCOMPARE(VydajPredDatem(t.kniha, 1, 2024), 0);
        // The whole book has no period: all seven records come back.
        QCOMPARE(cislaSestavy(t.kniha, DotazCeleKnihy(t.kniha.dialekt())).size(), 7);
        // Nothing before the period: both zero.
        QCOMPARE(PrijemPredDatem(t.kniha, 1, 2020), 0);
        QCOMPARE(VydajPredDatem(t.kniha, 1, 2020), 0);
        QVERIFY(cislaSestavy(t.kniha, DotazMesice(t.kniha.dialekt(), 5, 2024)).isEmpty());
    }

    // Opening totals beyond the 32-bit range.
    void largeOpeningTotals()
    {
        TestKniha t;
        // Each amount fits in a signed 32-bit integer, but three times 1500000000 is 4500000000,
        // more than even an unsigned one can hold. The days run from 2023-05-01 to 2023-05-03.
        for (int i = 0; i < 3; ++i)
            vlozText(t, QStringLiteral("2023-05-0%1").arg(i + 1), QStringLiteral("PPD000%1").arg(i + 1), 1, 1500000000);
        QCOMPARE(PrijemPredDatem(t.kniha, 1, 2024), 4500000000LL);
    }

    // The report's columns and what they hold.
    void columns()
    {
        TestKniha t;
        t.vloz(QDate(2024, 3, 5), QStringLiteral("VPD0001"), QStringLiteral("Papír"), 0, 350);
        t.vloz(QDate(2024, 3, 6), QStringLiteral("PPD0002"), QStringLiteral("Tržba"), 1, 1250);
        Dataset &ds = t.kniha.sestavy();
        pripravSestavu(ds, DotazMesice(t.kniha.dialekt(), 3, 2024));
        ds.open();
        QStringList nazvy;
        for (const FieldDef &f : ds.fields())
            nazvy << f.name;
        // The order counts as well as the names, because the print module gets its fields by
        // index.
        QCOMPARE(nazvy, (QStringList{"Id", "Datum", "Mesic", "Rok", "CisloDokladu", "Popis", "Pohyb", "Prijem", "Vydaj"}));
        ds.first();
        QCOMPARE(ds.value(QStringLiteral("Mesic")).toInt(), 3);
        QCOMPARE(ds.value(QStringLiteral("Rok")).toInt(), 2024);
        // The amount stands in Prijem or in Vydaj according to Pohyb, and the other column is
        // null, not 0. The expense of 350 therefore has no Prijem, and the income of 1250 below
        // has no Vydaj.
        QVERIFY(ds.isNull(QStringLiteral("Prijem")));
        QCOMPARE(ds.value(QStringLiteral("Vydaj")).toInt(), 350);
        ds.next();
        QCOMPARE(ds.value(QStringLiteral("Prijem")).toInt(), 1250);
        QVERIFY(ds.isNull(QStringLiteral("Vydaj")));
        ds.close();
        // The same dataset takes the year's query once it is closed. That query has no Mesic,
        // which leaves 8 of the 9 columns, and fieldIndex answers -1 for a name it does not have.
        pripravSestavu(ds, DotazRoku(t.kniha.dialekt(), 2024));
        ds.open();
        QCOMPARE(ds.fieldIndex(QStringLiteral("Mesic")), -1);
        QCOMPARE(ds.fieldCount(), 8);
        ds.close();
    }

    // The period is a range on Datum, so the database reads it through the index.
    void periodUsesIndex_data()
    {
        // Selects the query to explain: 1 is the month, 2 the year and 3 the opening totals.
        QTest::addColumn<int>("kolik");
        QTest::newRow("month") << 1;
        QTest::newRow("year") << 2;
        QTest::newRow("opening totals") << 3;
    }
    void periodUsesIndex()
    {
        QFETCH(int, kolik);
        TestKniha t;
        // EXPLAIN QUERY PLAN and the wording of its answer belong to SQLite, so a run against a
        // server is skipped.
        if (testujeServer())
            QSKIP("the file's query plan");
        QString sql;
        QVariantList parametry;
        if (kolik == 1) {
            sql = DotazMesice(t.kniha.dialekt(), 3, 2024).sql;
            parametry = DotazMesice(t.kniha.dialekt(), 3, 2024).parametry;
        } else if (kolik == 2) {
            sql = DotazRoku(t.kniha.dialekt(), 2024).sql;
            parametry = DotazRoku(t.kniha.dialekt(), 2024).parametry;
        } else {
            // The functions for the opening totals return numbers, not SQL, so the query is
            // written out here: the income before 1 March 2024.
            sql = QStringLiteral("SELECT SUM(Castka) AS CelkemPrijem FROM Data WHERE (Datum < ?) AND (Pohyb = ?)");
            parametry = {QStringLiteral("2024-03-01"), 1};
        }
        QSqlQuery q(t.kniha.databaze());
        // SQLite describes how it would run the statement and does not run it. The placeholders
        // are bound in order, as in the query itself.
        QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql));
        for (const QVariant &p : parametry)
            q.addBindValue(p);
        QVERIFY(q.exec());
        QString plan;
        // Column 3 of the answer is the readable description of a step; the steps are gathered
        // into one text.
        while (q.next())
            plan += q.value(3).toString() + QChar('\n');
        // The plan is printed on failure, to show which way the database chose instead.
        QVERIFY2(plan.contains(QStringLiteral("INDEX Data_Datum")), qPrintable(plan));
    }

    // ---- the voucher -----------------------------------------------------------------------

    void udaje_data()
    {
        QTest::addColumn<QString>("jmeno");
        QTest::addColumn<QString>("adresa");
        QTest::addColumn<QString>("ic");
        QTest::addColumn<QString>("dic");
        QTest::addColumn<QString>("udaje");
        QTest::newRow("name, address and IČ") << "A" << "B" << "1" << "" << "A, B, IČ: 1";
        QTest::newRow("everything") << "Petr Svoboda" << "Dlouhá 5, Brno" << "87654321" << "CZ87654321"
                                    << "Petr Svoboda, Dlouhá 5, Brno, IČ: 87654321, DIČ: CZ87654321";
        QTest::newRow("all empty") << "" << "" << "" << "" << "";
        // The address gets its comma only when a name stands before it. IČ and DIČ bring their own
        // comma with them, so either one alone begins with ", ".
        QTest::newRow("address only") << "" << "Dlouhá 5" << "" << "" << "Dlouhá 5";
        QTest::newRow("IČ only") << "" << "" << "123" << "" << ", IČ: 123";
        QTest::newRow("DIČ only") << "" << "" << "" << "CZ1" << ", DIČ: CZ1";
        QTest::newRow("name only") << "Jan" << "" << "" << "" << "Jan";
        QTest::newRow("name and DIČ") << "Jan" << "" << "" << "CZ1" << "Jan, DIČ: CZ1";
    }
    void udaje()
    {
        QFETCH(QString, jmeno);
        QFETCH(QString, adresa);
        QFETCH(QString, ic);
        QFETCH(QString, dic);
        QFETCH(QString, udaje);
        QCOMPARE(SpojUdaje(jmeno, adresa, ic, dic), udaje);
    }

    void amountOfVoucher_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("castka");
        QTest::newRow("plain") << "1250" << qint64(1250);
        QTest::newRow("minus sign dropped") << "-500" << qint64(500);
        // Spaces are passed over and reading stops at the comma: "1 250,50" gives 1250, with the
        // decimals dropped and not rounded.
        QTest::newRow("digits up to the comma") << "1 250,50" << qint64(1250);
        QTest::newRow("currency text dropped") << "12 500 Kč" << qint64(12500);
        QTest::newRow("beyond 32 bits") << "4500000000" << qint64(4500000000LL);
    }
    void amountOfVoucher()
    {
        QFETCH(QString, text);
        QFETCH(qint64, castka);
        QCOMPARE(CastkaDokladu(text), castka);
    }

    void amountWithoutDigits()
    {
        // No digit is found in these texts; ",50" stops at its comma at once. The message quotes
        // the digits collected, not the input, so its quotation marks are empty each time.
        for (const QString &text : {QString(), QStringLiteral("Kč"), QStringLiteral(",50")}) {
            try {
                CastkaDokladu(text);
                // Reached only when nothing was thrown; it ends the test and names the input.
                QFAIL(qPrintable(text));
            } catch (const Chyba &e) {
                QCOMPARE(e.message(), QStringLiteral("„“ není platné celé číslo."));
            }
        }
    }

    void voucherParameters()
    {
        UdajeDokladu d;
        d.cisloDokladu = QStringLiteral("PPD0007");
        d.datum = QStringLiteral("05.03.2024");
        d.pohyb = 1;
        d.jmeno = QStringLiteral("A, B, IČ: 1");
        d.castka = 1250;
        d.popis = QStringLiteral("Úhrada faktury");
        // The voucher's names differ from those of the reports: Nazev and Pokladnik stand where
        // the reports have NazevSubjektu and JmenoPokladnika. Pohyb is passed as the number and
        // the amount in both figures and words.
        QCOMPARE(ParametryDokladu(vyplneneNastaveni(), d),
                 QStringLiteral("Nazev|Truhlářství Dvořák s.r.o.|Ulice|Na Příkopě 12|PSC|110 00|Mesto|Praha 1|"
                                "IC|12345678|DIC|CZ12345678|Tel|222 333 444|Email|pokladna@dvorak.cz|"
                                "CisloDokladu|PPD0007|Datum|05.03.2024|Mena|Kč|Pohyb|1|Jmeno|A, B, IČ: 1|"
                                "Castka|1250|CastkaSlovy|jedentisícdvěstěpadesát|UcelPlatby|Úhrada faktury|"
                                "Pokladnik|Jana Nováková"));
        // Above 99999 there are no words, so CastkaSlovy is empty while Castka keeps the figures.
        d.castka = 123456;
        d.jmeno.clear();
        const QString p = ParametryDokladu(TINI(), d);
        QVERIFY(p.startsWith(QStringLiteral("Nazev||Ulice||")));
        QVERIFY(p.contains(QStringLiteral("|Jmeno||Castka|123456|CastkaSlovy||UcelPlatby|")));
        // 17 pairs make 34 parts and 33 bars.
        QCOMPARE(p.count(QChar('|')), 33);
        QCOMPARE(TitulekDokladu(1), QStringLiteral("Příjmový pokladní doklad"));
        QCOMPARE(TitulekDokladu(0), QStringLiteral("Výdajový pokladní doklad"));
    }

    // ---- the dataset as the module reads it ------------------------------------------------

    void tableOverDataset()
    {
        TestKniha t;
        t.vloz(QDate(2024, 3, 5), QStringLiteral("VPD0001"), QStringLiteral("Dárek ☺ 😀 účetní"), 0, 350);
        t.vloz(QDate(2024, 3, 6), QStringLiteral("PPD0002"), QStringLiteral("Tržba"), 1, 1250);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
        ds.first();
        TabulkaDatasetu tab(ds);
        QCOMPARE(tab.pocetRadku(), 2);
        const int popis = ds.fieldIndex(QStringLiteral("Popis"));
        const int datum = ds.fieldIndex(QStringLiteral("Datum"));
        QCOMPARE(tab.nazevPole(popis), QStringLiteral("Popis"));
        QCOMPARE(tab.typPole(popis), tiskmod::TypPole::Text);
        QCOMPARE(tab.typPole(datum), tiskmod::TypPole::Datum);
        QCOMPARE(tab.typPole(ds.fieldIndex(QStringLiteral("Castka"))), tiskmod::TypPole::Cislo);
        // Each character outside the code page becomes one question mark, also 😀, which takes two
        // UTF-16 units. Czech letters are kept.
        QCOMPARE(tab.hodnota(0, popis).toString(), QStringLiteral("Dárek ? ? účetní"));
        QCOMPARE(tab.hodnota(0, datum).toDateTime().date(), QDate(2024, 3, 5));
        // hodnota gives the date as a value, text gives it formatted for print.
        QCOMPARE(tab.text(0, datum), QStringLiteral("05.03.2024"));
        // A row past the end gives an invalid value instead of failing.
        QVERIFY(!tab.hodnota(5, popis).isValid());
        // The search moves the ledger's cursor.
        QCOMPARE(tab.aktualniRadek(), 0);
        // Created after first(), so it counts only the move made through the table. One move has
        // to give exactly one signal.
        QSignalSpy pohyb(&ds, &Dataset::currentRowChanged);
        tab.nastavAktualniRadek(1);
        QCOMPARE(ds.currentRow(), 1);
        QCOMPARE(ds.asString(QStringLiteral("CisloDokladu")), QStringLiteral("PPD0002"));
        QCOMPARE(pohyb.size(), 1);
        // Row 7 of 2 is ignored and the cursor stays where it was.
        tab.nastavAktualniRadek(7);
        QCOMPARE(ds.currentRow(), 1);
    }
};

QTEST_MAIN(TestSestavy)
#include "tst_sestavy.moc"
