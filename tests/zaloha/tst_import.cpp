// Reading the program's own exports back: the round trip through each format of both
// exports, rows that cannot be taken, taken numbers, every kind of bad file, and a cancel
// of a long import.

#include "TestKniha.h"

#include "data/Cp1250.h"
#include "formaty/Csv.h"
#include "formaty/Xls.h"
#include "formaty/Xml.h"
#include "ledger/Zustatek.h"
#include "zaloha/Import.h"

#include <QBuffer>
#include <QtTest>

using namespace kasibo;

namespace {

// The records of a ledger in ledger order, as one comparable text.
QStringList zaznamy(TestKniha &t)
{
    QStringList out;
    QSqlQuery q(t.kniha.databaze());
    // Id only orders the rows and is not selected, so two books with different Ids can still
    // compare equal. The coalesce makes a NULL description and an empty one read the same.
    q.exec(QStringLiteral("SELECT Datum, CisloDokladu, coalesce(Popis, ''), Pohyb, Castka FROM Data ORDER BY Datum, Id"));
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString());
    return out;
}

// Five records that strain the formats: markup characters, a dash and accents, a missing
// description, a negative amount and a zero. The last one has the earliest date, so ledger order
// differs from the order of insertion. Other tests depend on this content: kruh expects five
// records, and spatnySoubor_data searches the export for the amount 320 and the text "Starý".
void naplnVzorek(TestKniha &t)
{
    t.vloz(QDate(2024, 1, 5), QStringLiteral("PPD0001"), QStringLiteral("Vklad do pokladny"), 1, 15000);
    t.vloz(QDate(2024, 1, 5), QStringLiteral("VPD0002"), QStringLiteral("Nákup – papír & obálky <A4>"), 0, 320);
    t.vloz(QDate(2024, 2, 29), QStringLiteral("VPD0003"), QString(), 0, 70000);
    t.vloz(QDate(2024, 3, 10), QStringLiteral("PPD0004"), QStringLiteral("Příjem: žluťoučký kůň"), 1, -50);
    t.vloz(QDate(2023, 12, 31), QStringLiteral("PPD0005"), QStringLiteral("Starý rok"), 1, 0);
}

// Gives the bytes a user's export would hold. For the cash book the report dataset is prepared,
// opened and closed here; for the plain table the book's own dataset is opened through otevriKnihu
// and stays open.
QByteArray exportuj(TestKniha &t, bool kniha, FormatSouboru format)
{
    Dataset *ds = &t.kniha.data();
    if (kniha) {
        ds = &t.kniha.sestavy();
        pripravPokladniKnihu(*ds);
        ds->open();
    } else {
        t.kniha.otevriKnihu();
    }
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    switch (format) {
    case FormatSouboru::XLS: ExportDoXLS(*ds, b); break;
    case FormatSouboru::XML: ExportDoXML(*ds, b, QStringLiteral("data")); break;
    // The separator has to be the one the reader expects; the hand-written CSV texts in these
    // tests use the same "|".
    case FormatSouboru::CSV: ExportDoCSV(*ds, true, false, u'|', b); break;
    }
    if (kniha)
        ds->close();
    return b.data();
}

// Runs the whole import in the order it needs: parse the bytes, compare them with the target book,
// write. Returns the number of records written. A ChybaImportu from any step passes through to the
// caller, which spatnySoubor relies on. The choice matters only for records whose number is taken.
int nacti(TestKniha &cil, const QByteArray &data, ObsazenaCisla volba = ObsazenaCisla::Preskocit)
{
    const ObsahExportu obsah = nactiExport(data);
    const SouhrnImportu s = pripravImport(cil.kniha.databaze(), obsah);
    return zapisImport(cil.kniha.databaze(), obsah, s, volba);
}

// Turns literal text into bytes such as a CSV file holds. The text must use bare "\n": an "\r\n"
// in it would come out as "\r\r\n".
QByteArray csv(const QString &text)
{
    return doCp1250(QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

} // namespace

// The tests build their own books, so what they share is the process-wide default locale. It is
// Czech between tests, and a test that changes it has to put it back.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    // Dates are written and read by the default locale, so it is fixed before the first test;
    // otherwise the results would depend on the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    // The Czech rows cover both exports in all three formats. The last two rows change the locale
    // instead, because the form of the dates follows it.
    void kruh_data()
    {
        QTest::addColumn<bool>("kniha");
        QTest::addColumn<FormatSouboru>("format");
        QTest::addColumn<QLocale>("jazyk");
        const QLocale cs(QLocale::Czech, QLocale::CzechRepublic);
        QTest::newRow("table, XLS") << false << FormatSouboru::XLS << cs;
        QTest::newRow("table, XML") << false << FormatSouboru::XML << cs;
        QTest::newRow("table, CSV") << false << FormatSouboru::CSV << cs;
        QTest::newRow("cash book, XLS") << true << FormatSouboru::XLS << cs;
        QTest::newRow("cash book, XML") << true << FormatSouboru::XML << cs;
        QTest::newRow("cash book, CSV") << true << FormatSouboru::CSV << cs;
        // Dates with the month's name, and month before day.
        QTest::newRow("table, CSV, C locale") << false << FormatSouboru::CSV << QLocale::c();
        // With the month first, 5 January has its 1 before its 5, and a reader that assumed the
        // day first would take it for 1 May without complaint. 29 February and 31 December cannot
        // be read that way at all.
        QTest::newRow("cash book, XML, US English") << true << FormatSouboru::XML
                                                    << QLocale(QLocale::English, QLocale::UnitedStates);
    }

    // Export, import into an empty ledger: the same records, numbers and totals; Ids are the
    // new database's own.
    void kruh()
    {
        QFETCH(bool, kniha);
        QFETCH(FormatSouboru, format);
        QFETCH(QLocale, jazyk);
        // Set before the export and kept through the import, so both directions work in the same
        // locale.
        QLocale::setDefault(jazyk);
        // Restores the locale in a destructor because a failing QCOMPARE returns from the function
        // at once; a plain call at the end would be skipped and the later tests would run in the
        // wrong locale.
        struct Zpet
        {
            ~Zpet() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }
        } zpet;
        TestKniha zdroj;
        naplnVzorek(zdroj);
        const QByteArray data = exportuj(zdroj, kniha, format);

        // The reader gets nothing but the bytes, so it has to find both the format and the layout
        // from the content.
        const ObsahExportu obsah = nactiExport(data);
        QCOMPARE(obsah.format, format);
        QCOMPARE(obsah.rozlozeni, kniha ? RozlozeniExportu::PokladniKniha : RozlozeniExportu::Tabulka);
        QCOMPARE(obsah.nalezeno, 5);
        QCOMPARE(obsah.odmitnute.size(), 0);

        TestKniha cil;
        // An Id the file does not carry is taken by a deleted record first: the new Ids
        // must come from the database, not from the file.
        cil.vloz(QDate(2020, 1, 1), QStringLiteral("PPD9000"), QStringLiteral("pryč"), 1, 1);
        cil.sql(QStringLiteral("DELETE FROM Data"));
        QCOMPARE(nacti(cil, data), 5);
        // Two records share 5 January 2024, and only Id decides between them. The import therefore
        // has to write them in the order that keeps PPD0001 before VPD0002.
        QCOMPARE(zaznamy(cil), zaznamy(zdroj));
        QCOMPARE(cil.kniha.SoucetPrijmu(), zdroj.kniha.SoucetPrijmu());
        QCOMPARE(cil.kniha.SoucetVydaju(), zdroj.kniha.SoucetVydaju());
        // The deleted record used up Id 1, so the five imported ones start at 2. A 1 here would
        // mean that the file's Ids were used or that a freed Id was given out again.
        QCOMPARE(cil.sql(QStringLiteral("SELECT min(Id) FROM Data")).toInt(), 2);
    }

    // Well-formed XML that the program does not write itself (a comment, CDATA, a field in
    // the short form, another order of the fields) still reads the same.
    void xmlJinakZapsane()
    {
        const QByteArray xml = "<?xml version='1.0' encoding='UTF-8'?>\n<!-- ruční úprava -->\n<data zdroj=\"pokladna\">"
                               "<zaznam><Castka>15</Castka><Datum>05.01.2024</Datum><CisloDokladu>PPD0001</CisloDokladu>"
                               "<Popis><![CDATA[a <b> & c]]></Popis><Pohyb>1</Pohyb></zaznam>"
                               "<zaznam><Datum>06.01.2024</Datum><CisloDokladu>VPD0002</CisloDokladu><Popis/>"
                               "<Pohyb>0</Pohyb><Castka>7</Castka></zaznam></data>";
        TestKniha cil;
        QCOMPARE(nacti(cil, xml), 2);
        // The CDATA text arrives with its markup characters intact, and the short form <Popis/>
        // gives an empty description. The extra parentheses keep the commas of the braced list
        // from splitting the macro's arguments.
        QCOMPARE(zaznamy(cil), (QStringList{QStringLiteral("2024-01-05|PPD0001|a <b> & c|1|15"),
                                            QStringLiteral("2024-01-06|VPD0002||0|7")}));
    }

    // A record that holds characters outside code page 1250 is taken as if typed: each of
    // them (an emoji too) becomes one "?", and the lengths count what is stored.
    void xmlZnakyMimoKodoveStranky_data()
    {
        QTest::addColumn<QByteArray>("cislo");   // the elements' content, UTF-8
        QTest::addColumn<QByteArray>("popis");
        QTest::addColumn<QString>("ulozeny");   // number and description as stored
        QTest::newRow("Chinese and an emoji")
            << QByteArray("PPD0001") << QByteArray("Firma 中😀 ñ") << QStringLiteral("PPD0001|Firma ?? ?");
        // The references are resolved to characters first and only then replaced, so each gives
        // one "?" and none of its digits are stored.
        QTest::newRow("character references")
            << QByteArray("PPD0001") << QByteArray("&#x4E2D;&#x1F600;") << QStringLiteral("PPD0001|??");
        QTest::newRow("Czech letters stay") << QByteArray("PPD0001") << QByteArray("Příjem – žluťoučký kůň")
                                            << QStringLiteral("PPD0001|Příjem – žluťoučký kůň");
        // A QString holds the emoji as two units, so the text is 101 units long as read but 100
        // characters as stored. A length check made before the replacement would count one too
        // many.
        QTest::newRow("99 letters and an emoji fit")
            << QByteArray("PPD0001") << QByteArray(99, 'a') + QByteArray("😀")
            << QStringLiteral("PPD0001|") + QString(99, u'a') + QLatin1Char('?');
        // As stored, "P?D" is three characters followed by four digits, the shape a document
        // number must have. Counted before the replacement, the prefix would be four units long.
        QTest::newRow("an emoji in the number's prefix")
            << QByteArray("P😀D0001") << QByteArray("x") << QStringLiteral("P?D0001|x");
    }

    void xmlZnakyMimoKodoveStranky()
    {
        QFETCH(QByteArray, cislo);
        QFETCH(QByteArray, popis);
        QFETCH(QString, ulozeny);
        // The layout the program writes, and the same behind a comment (the general reader).
        const QByteArray zaznam = "<zaznam>\r\n    <Datum>05.01.2024</Datum>\r\n    <CisloDokladu>" + cislo +
                                  "</CisloDokladu>\r\n    <Popis>" + popis +
                                  "</Popis>\r\n    <Pohyb>1</Pohyb>\r\n    <Castka>15</Castka>\r\n  </zaznam>";
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data>\r\n  " + zaznam +
                               "\r\n</data>\r\n";
        // The second file is a copy because replace() changes the array it is called on. Both
        // readers must give the same record.
        for (const QByteArray &soubor : {xml, QByteArray(xml).replace("<data>", "<data><!-- ruční -->")}) {
            TestKniha cil;
            // Read separately from nacti, which returns only a count, so that a refused record
            // shows up as refused.
            const ObsahExportu obsah = nactiExport(soubor);
            QCOMPARE(obsah.odmitnute.size(), 0);
            QCOMPARE(nacti(cil, soubor), 1);
            QCOMPARE(zaznamy(cil), QStringList{QStringLiteral("2024-01-05|%1|1|15").arg(ulozeny)});
        }
    }

    // Rows the rules refuse are listed with the reason; the others load.
    void odmitnuteRadky()
    {
        // Rows 2 to 7 break one rule each. Row 8 is valid although its number starts with P and
        // its kind is 0, an expense; the amount in row 3 is above 2147483647, the most a signed
        // 32-bit integer holds.
        const QByteArray data = csv(QStringLiteral(
            "Id|Datum|CisloDokladu|Popis|Pohyb|Castka\n"
            "1|05.01.2024|PPD0001|Dobrý|1|100\n"
            "2|31.02.2024|VPD0002|Špatné datum|0|100\n"
            "3|06.01.2024|VPD0003|Velká částka|0|3000000000\n"
            "4|07.01.2024|VPD0004|Bez druhu||100\n"
            "5|08.01.2024|PPD0005|Desetiny|1|12,5\n"
            "6|09.01.2024|XY|Číslo|1|100\n"
            "7|10.01.2024|VPD0007|Druh 2|2|100\n"
            "8|11.01.2024|PPD0008||0|250\n"));
        const ObsahExportu obsah = nactiExport(data);
        // The count includes the refused rows: 8 found, 6 refused, 2 left to import.
        QCOMPARE(obsah.nalezeno, 8);
        QStringList duvody;
        for (const OdmitnutyRadek &r : obsah.odmitnute)
            duvody << QStringLiteral("%1: %2").arg(r.radek).arg(r.duvod);
        // The numbers count records after the header: the bad date stands on the third line of the
        // file and is reported as 2.
        QCOMPARE(duvody, (QStringList{
                             QStringLiteral("2: „31.02.2024“ není datum"),
                             QStringLiteral("3: částka „3000000000“ je mimo povolený rozsah"),
                             QStringLiteral("4: chybí druh pohybu"),
                             QStringLiteral("5: částka „12,5“ není celé číslo"),
                             QStringLiteral("6: číslo dokladu „XY“ nemá tvar tří znaků a čtyř číslic"),
                             QStringLiteral("7: neznámý druh pohybu „2“"),
                         }));
        TestKniha cil;
        const SouhrnImportu s = pripravImport(cil.kniha.databaze(), obsah);
        QCOMPARE(s.sPreskocenim.pocet, 2);
        // The summary covers only the accepted rows, here the first and the last: 5 to 11 January,
        // 100 received and 250 paid.
        QCOMPARE(s.sPreskocenim.od, QDate(2024, 1, 5));
        QCOMPARE(s.sPreskocenim.doDne, QDate(2024, 1, 11));
        QCOMPARE(s.sPreskocenim.prijmy, 100);
        QCOMPARE(s.sPreskocenim.vydaje, 250);
        QCOMPARE(zapisImport(cil.kniha.databaze(), obsah, s, ObsazenaCisla::Preskocit), 2);
        // The kind decides the number's first letter, as when a record is saved.
        QCOMPARE(zaznamy(cil), (QStringList{QStringLiteral("2024-01-05|PPD0001|Dobrý|1|100"),
                                            QStringLiteral("2024-01-11|VPD0008||0|250")}));
    }

    // Numbers the book already uses: skipped, or given the next numbers of the series.
    void obsazenaCisla()
    {
        // A number is compared without its kind letter: VPD0002 clashes with the book's PPD0002.
        // The last row clashes with the second row of the same file, not with the book.
        const QByteArray data = csv(QStringLiteral(
            "Id|Datum|CisloDokladu|Popis|Pohyb|Castka\n"
            "1|05.01.2024|PPD0001|Obsazené|1|100\n"
            "2|06.01.2024|VPD0010|Volné|0|40\n"
            "3|07.01.2024|VPD0002|Obsazené podruhé|0|7\n"
            "4|08.01.2024|VPD0010|Opakované v souboru|0|1\n"));
        for (const ObsazenaCisla volba : {ObsazenaCisla::Preskocit, ObsazenaCisla::Precislovat}) {
            TestKniha cil;
            cil.vloz(QDate(2023, 1, 1), QStringLiteral("PPD0001"), QStringLiteral("Staré"), 1, 5);
            cil.vloz(QDate(2023, 1, 2), QStringLiteral("PPD0002"), QStringLiteral("Staré"), 1, 5);
            const ObsahExportu obsah = nactiExport(data);
            const SouhrnImportu s = pripravImport(cil.kniha.databaze(), obsah);
            QCOMPARE(s.obsazene.size(), 3);
            QCOMPARE(s.obsazene[0].duvod, QStringLiteral("číslo dokladu 0001 už kniha používá"));
            QCOMPARE(s.obsazene[2].duvod, QStringLiteral("číslo dokladu VPD0010 se v souboru opakuje"));
            QCOMPARE(s.sPreskocenim.pocet, 1);
            QCOMPARE(s.sPrecislovanim.pocet, 4);
            // With renumbering all four records go in, so the expenses are 40 + 7 + 1 = 48; with
            // skipping only the 40 would count.
            QCOMPARE(s.sPrecislovanim.vydaje, 48);
            zapisImport(cil.kniha.databaze(), obsah, s, volba);
            if (volba == ObsazenaCisla::Preskocit)
                QCOMPARE(cil.radky(QStringLiteral("SELECT CisloDokladu FROM Data ORDER BY Id")),
                         QStringLiteral("PPD0001,PPD0002,VPD0010"));
            else
                QCOMPARE(cil.radky(QStringLiteral("SELECT CisloDokladu FROM Data ORDER BY Id")),
                         QStringLiteral("PPD0001,PPD0002,PPD0011,VPD0010,VPD0012,VPD0013"));
        }
    }

    // A record with a time of day: the file keeps it, the server's date column keeps the day.
    void datumSCasem()
    {
        TestKniha cil;
        QCOMPARE(nacti(cil, csv(QStringLiteral("Id|Datum|CisloDokladu|Popis|Pohyb|Castka\n"
                                               "1|05.01.2024 14:05:09|PPD0001|Vklad|1|100\n"))),
                 1);
        const QString datum = cil.radky(QStringLiteral("SELECT Datum FROM Data"));
        QCOMPARE(datum.left(10), QStringLiteral("2024-01-05"));
        if (!testujeServer())
            QCOMPARE(datum, QStringLiteral("2024-01-05 14:05:09"));
    }

    // An empty expected list stands for a refused import; otherwise it is the book's numbers in Id
    // order after the import.
    void ulozenoMezitim_data()
    {
        QTest::addColumn<QString>("cisloJinde");
        QTest::addColumn<QString>("ocekavane");
        QTest::newRow("a number of the file") << "VPD0003"
                                              << "";
        QTest::newRow("a greater number") << "VPD0050"
                                          << "PPD0001,VPD0050,PPD0051,VPD0003";
    }

    // Another desk saves between the summary and the writing: a number of the file that it
    // took refuses the whole import; renumbered records continue after whatever it saved.
    void ulozenoMezitim()
    {
        QFETCH(QString, cisloJinde);
        QFETCH(QString, ocekavane);
        TestKniha cil;
        cil.vloz(QDate(2023, 1, 1), QStringLiteral("PPD0001"), QStringLiteral("Staré"), 1, 5);
        const ObsahExportu obsah = nactiExport(csv(QStringLiteral("Id|Datum|CisloDokladu|Popis|Pohyb|Castka\n"
                                                                  "1|05.01.2024|PPD0001|Obsazené|1|100\n"
                                                                  "2|06.01.2024|VPD0003|Volné|0|40\n")));
        // The summary is made while the book holds PPD0001 alone. The record inserted below makes
        // it out of date, so zapisImport has to look at the book again by itself.
        const SouhrnImportu s = pripravImport(cil.kniha.databaze(), obsah);
        QCOMPARE(s.obsazene.size(), 1);
        cil.vloz(QDate(2023, 1, 2), cisloJinde, QStringLiteral("Jinde"), 0, 7);
        const QString pred = cil.radky(QStringLiteral("SELECT CisloDokladu FROM Data ORDER BY Id"));
        if (ocekavane.isEmpty()) {
            try {
                zapisImport(cil.kniha.databaze(), obsah, s, ObsazenaCisla::Precislovat);
                QFAIL("imported");
            } catch (const ChybaImportu &e) {
                QVERIFY2(e.message().contains(QStringLiteral("mezitím")), qPrintable(e.message()));
            }
            // The whole import is refused, including the record that would have been renumbered
            // and had no clash left.
            QCOMPARE(cil.radky(QStringLiteral("SELECT CisloDokladu FROM Data ORDER BY Id")), pred);
        } else {
            // The taken PPD0001 becomes PPD0051, the number after the 0050 saved meanwhile.
            // Numbered from the summary alone it would have been 0004, after the file's own 0003.
            // VPD0003 is still free and stays.
            QCOMPARE(zapisImport(cil.kniha.databaze(), obsah, s, ObsazenaCisla::Precislovat), 2);
            QCOMPARE(cil.radky(QStringLiteral("SELECT CisloDokladu FROM Data ORDER BY Id")), ocekavane);
        }
    }

    // Most rows damage a real export in one place, so a single fault is left to report. The
    // replaced texts must match the export exactly, indents and line ends included: a replace()
    // that finds nothing leaves a good file, and the test then fails because it was read.
    void spatnySoubor_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("zprava");

        TestKniha t;
        naplnVzorek(t);
        const QByteArray xls = exportuj(t, false, FormatSouboru::XLS);
        const QByteArray xml = exportuj(t, false, FormatSouboru::XML);

        // The EOF record is the last 4 bytes, a type and a zero length. Cutting 7 bytes also takes
        // 3 from the record before it, so that one ends too early; the next row cuts EOF alone.
        QTest::newRow("XLS truncated") << xls.left(xls.size() - 7) << "Soubor XLS je poškozený";
        QTest::newRow("XLS without EOF") << xls.left(xls.size() - 4) << "chybí závěrečný záznam EOF";
        QByteArray delka = xls;
        // Pins the place of the record header, type 4 and length 10 in little-endian order,
        // because the next line changes the low byte of the length at offset 30, from 10 to 11.
        QCOMPARE(delka.mid(28, 4), QByteArray::fromHex("04000a00"));   // the first header label
        delka[30] = 0x0B;
        QTest::newRow("XLS record with a wrong length") << delka << "chybnou délku";
        QByteArray cislo = xls;
        // Finds the first number record by its header, type 2 and length 9. The sample has to
        // contain one, as the next row also uses this offset.
        const qsizetype integer = cislo.indexOf(QByteArray::fromHex("02000900"));
        cislo[integer + 2] = 0x0A;
        QTest::newRow("XLS number record too long") << cislo << "chybnou délku 10 bajtů (má mít 9)";
        QByteArray neznamy = xls;
        // Only the type changes and the length stays right, so the refusal can come from nothing
        // but the unknown type.
        neznamy[integer] = 0x06;
        QTest::newRow("XLS with a record it never writes") << neznamy << "neznámý záznam 0x0006";

        QTest::newRow("XML that does not parse") << xml.left(xml.size() / 2) << "není platný dokument XML";
        QTest::newRow("XML with a broken tag") << QByteArray(xml).replace("</Popis>", "</Pop>") << "není platný dokument XML";
        QTest::newRow("XML with an unknown element")
            << QByteArray(xml).replace("    <Popis>", "    <Poznamka>x</Poznamka>\r\n    <Popis>") << "Neznámý prvek <Poznamka>";
        QTest::newRow("XML with an element inside a field")
            << QByteArray(xml).replace("<Popis>Starý", "<Popis><b>x</b>Starý") << "není platný dokument XML";
        QTest::newRow("XML of something else")
            << QByteArray("<?xml version=\"1.0\"?>\r\n<faktury><faktura/></faktury>\r\n") << "Kořenový prvek <faktury>";
        // The amount 320 occurs in one record, so the others stay complete and a single incomplete
        // record must be enough to refuse the file.
        QTest::newRow("XML missing an element") << QByteArray(xml).replace("    <Castka>320</Castka>\r\n", "")
                                                << "chybí prvek <Castka>";

        QTest::newRow("CSV missing a column")
            << csv(QStringLiteral("Id|Datum|CisloDokladu|Popis|Pohyb\n1|05.01.2024|PPD0001|Vklad|1\n")) << "chybí sloupec „Castka“";
        QTest::newRow("CSV with the separator inside a field")
            << csv(QStringLiteral("Id|Datum|CisloDokladu|Popis|Pohyb|Castka\n1|05.01.2024|PPD0001|Vklad|1|10\n"
                                  "2|06.01.2024|VPD0002|Papír | obálky|0|20\n"))
            << "Řádek 3 souboru CSV má 7 polí";
        QTest::newRow("CSV line short of fields")
            << csv(QStringLiteral("Id|Datum|CisloDokladu|Popis|Pohyb|Castka\n1|05.01.2024|PPD0001|Vklad|1\n")) << "jen 5 polí";
        // The header alone is enough for the refusal; no record follows it.
        QTest::newRow("CSV with a column of another program")
            << csv(QStringLiteral("Id|Datum|CisloDokladu|Popis|Pohyb|Castka|DPH\n")) << "Sloupec „DPH“";

        QTest::newRow("picture") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") << "není export tohoto programu";
        QTest::newRow("plain text") << doCp1250(QStringLiteral("Vážený pane,\r\nposílám účty.\r\n")) << "není export tohoto programu";
        QTest::newRow("database file") << Kniha::sablonaDatabaze() << "není export tohoto programu";
        QTest::newRow("empty file") << QByteArray() << "prázdný";
    }

    // Every bad file: one clear message, and nothing written.
    void spatnySoubor()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, zprava);
        TestKniha cil;
        // One record beforehand lets the final count of 1 show both that nothing was added and
        // that nothing was lost.
        cil.vloz(QDate(2023, 1, 1), QStringLiteral("PPD0100"), QStringLiteral("Staré"), 1, 5);
        try {
            nacti(cil, data);
            QFAIL("the file was read");
        } catch (const ChybaImportu &e) {
            QVERIFY2(e.message().contains(zprava), qPrintable(e.message()));
        }
        QCOMPARE(cil.sql(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 1);
    }

    // A file of 100 000 records: progress is reported while reading and writing, and a
    // cancel at any point leaves the book as it was.
    void stoTisicAZruseni()
    {
        QByteArray data = "Id|Datum|CisloDokladu|Popis|Pohyb|Castka\r\n";
        for (int i = 1; i <= 100000; ++i) {
            // Keeps 100 000 numbers distinct: the two-digit series grows after every 9000 records
            // while the last four digits run from 1 to 9000. Record 9000 is V009000 and record
            // 9001 is P010001. The dates advance one day per 30 records, into February 2024.
            const int serie = (i - 1) / 9000;
            data += QByteArray::number(i) + '|' + QDate(2015, 1, 1).addDays(i / 30).toString(QStringLiteral("dd.MM.yyyy")).toLatin1()
                    + '|' + (i % 3 ? "P" : "V") + QByteArray::number(serie).rightJustified(2, '0')
                    + QByteArray::number((i - 1) % 9000 + 1).rightJustified(4, '0') + "|Pohyb " + QByteArray::number(i)
                    + '|' + QByteArray::number(i % 3 ? 1 : 0) + '|' + QByteArray::number(i % 977) + "\r\n";
        }
        int hlaseni = 0;
        // The callback returns true to go on. The tenth call returns false, and the count of
        // exactly 10 shows that reading stopped there without asking again.
        QVERIFY_THROWS_EXCEPTION(PraceZrusena, nactiExport(data, [&](qint64, qint64) { return ++hlaseni < 10; }));
        QCOMPARE(hlaseni, 10);

        TestKniha cil;
        const ObsahExportu obsah = nactiExport(data);
        QCOMPARE(int(obsah.zaznamy.size()), 100000);
        const SouhrnImportu s = pripravImport(cil.kniha.databaze(), obsah);
        qint64 posledni = 0;
        // The cancel comes once at least 90 000 records are reported done, so a nearly finished
        // import has to be undone completely.
        QVERIFY_THROWS_EXCEPTION(PraceZrusena, zapisImport(cil.kniha.databaze(), obsah, s, ObsazenaCisla::Preskocit,
                                                           [&](qint64 hotovo, qint64) {
                                                               posledni = hotovo;
                                                               return hotovo < 90000;
                                                           }));
        // Shows that the exception came from the late cancel and not from an earlier stop, which
        // would leave the empty table below proving little.
        QVERIFY(posledni >= 90000);
        QCOMPARE(cil.sql(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 0);
        // The same parsed content and summary are used again: the cancel left the book unchanged,
        // so they still describe it.
        QCOMPARE(zapisImport(cil.kniha.databaze(), obsah, s, ObsazenaCisla::Preskocit), 100000);
        QCOMPARE(cil.sql(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 100000);
    }

    // Into a book whose cash-box guard keeps monthly sums: a few records dated before the
    // book's end go through the guard's triggers, many are counted once after they are in. Either
    // way the sums are those of the ledger, the triggers keep them afterwards, and a cancel leaves
    // the book and its sums as they were.
    void souhrnyStraze_data()
    {
        // The two sizes must stay on either side of the point where zapisImport changes from one
        // way to the other, or one way is no longer tested.
        QTest::addColumn<int>("zaznamu");
        QTest::newRow("a few, one by one") << 20;
        QTest::newRow("many, counted once") << 500;
    }
    void souhrnyStraze()
    {
        QFETCH(int, zaznamu);
        if (testujeServer())
            QSKIP("the server keeps no monthly sums");
        TestKniha cil;
        cil.vlozMnoho(400, QDate(2023, 1, 1));
        QVERIFY(ZajistiSouhrnyZustatku(cil.kniha.databaze()));
        // Reads the stored sums as text for comparison before and after. Months without a minimum
        // are left out.
        const auto souhrny = [&cil] {
            return cil.radky(QStringLiteral("SELECT Mesic, Pohyb, Minimum, Konec FROM ZustatkyMesicu WHERE Minimum IS "
                                            "NOT NULL ORDER BY Mesic"));
        };
        const QString predtim = souhrny();

        QByteArray data = "Id|Datum|CisloDokladu|Popis|Pohyb|Castka\r\n";
        // The dates step by 7 days and wrap at 700. With 20 records they run from 8 June to 19
        // October 2022, before the starting date given to vlozMnoho; with 500 they wrap and reach
        // April 2024. Numbers look like PX01001: a three-character prefix and four digits.
        for (int i = 1; i <= zaznamu; ++i)
            data += QByteArray::number(i) + '|' +
                    QDate(2022, 6, 1).addDays(i * 7 % 700).toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + '|' +
                    (i % 3 ? "P" : "V") + "X" + QByteArray::number(1000 + i).rightJustified(5, '0') + "|Dovoz|" +
                    QByteArray::number(i % 3 ? 1 : 0) + '|' + QByteArray::number(i * 37 % 900) + "\r\n";
        const ObsahExportu obsah = nactiExport(data);
        QCOMPARE(int(obsah.zaznamy.size()), zaznamu);
        const SouhrnImportu s = pripravImport(cil.kniha.databaze(), obsah);
        // The limit of 10 is below the smaller size, so the cancel strikes in the middle of both
        // runs.
        QVERIFY_THROWS_EXCEPTION(PraceZrusena, zapisImport(cil.kniha.databaze(), obsah, s, ObsazenaCisla::Preskocit,
                                                           [](qint64 hotovo, qint64) { return hotovo < 10; }));
        QCOMPARE(souhrny(), predtim);
        // A cancel must also leave the guard's three triggers in place, or later saves would no
        // longer move the sums.
        QCOMPARE(cil.sql(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")).toInt(), 3);

        QCOMPARE(zapisImport(cil.kniha.databaze(), obsah, s, ObsazenaCisla::Preskocit), zaznamu);
        const QString poImportu = souhrny();
        QVERIFY(poImportu != predtim);
        // The sums counted anew from the ledger are the same.
        QVERIFY(OdeberSouhrnyZustatku(cil.kniha.databaze()));
        // Removing the sums first forces a full count from the ledger, so the next comparison is
        // against figures that owe nothing to the import.
        QVERIFY(ZajistiSouhrnyZustatku(cil.kniha.databaze()));
        QCOMPARE(souhrny(), poImportu);

        // The triggers are there again: a record saved afterwards moves its month's sum.
        cil.vloz(QDate(2022, 6, 15), QStringLiteral("PX99999"), QStringLiteral("Potom"), 1, 1000);
        // Pohyb is the month's income minus its expenses. In the run of 20 the imported June
        // records give 37 + 74 - 111 + 148 = 148, and the record just saved makes it 1148.
        const QString mesic = cil.radky(QStringLiteral("SELECT Pohyb FROM ZustatkyMesicu WHERE Mesic = '2022-06'"));
        QCOMPARE(cil.sql(QStringLiteral("SELECT sum(CASE Pohyb WHEN 1 THEN Castka WHEN 0 THEN -Castka ELSE 0 END) FROM "
                                        "Data WHERE Datum LIKE '2022-06%'"))
                     .toString(),
                 mesic);
    }
};

// Runs the tests without a graphical application, so no display is needed. The include below it
// brings in the moc output, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
