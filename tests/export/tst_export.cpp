// The writers, byte for byte and through readers that nobody here wrote: the spreadsheet
// through python3-xlrd, the XML through Qt's parser and xmllint, the CSV through Python's csv
// module in code page 1250.

#include "ExportFixture.h"

#include "export/CelySoubor.h"
#include "export/Export1.h"
#include "formaty/Csv.h"
#include "formaty/Rozlozeni.h"
#include "formaty/Xls.h"
#include "formaty/Xml.h"
#include "ledger/TextPole.h"

#include <QLocale>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QXmlStreamReader>
#include <QtTest>

#include "Soubory.h"

using namespace kasibo;

namespace {

// Exports small ledgers and in-memory queries as XLS, XML and CSV, then compares the raw bytes,
// the values outside readers see, or the error text with what is expected. The writers take an
// open dataset and a QIODevice, so the same call is aimed at a memory buffer, at a file through
// ulozSoubor, or at a device that fails. Qt Test runs initTestCase first; it sets the Czech locale
// and opens the in-memory connection that later tests share. Tests that need a ledger build their
// own KnihaExportu, so rows put in by one are not seen by another.
const char *const SkriptXls = R"(
import sys, json, xlrd
b = xlrd.open_workbook(sys.argv[1])
s = b.sheet_by_index(0)
print(json.dumps({"nrows": s.nrows, "ncols": s.ncols,
                  "rows": [[[c.ctype, c.value] for c in s.row(r)] for r in range(min(s.nrows, 12))],
                  "last": [c.value for c in s.row(s.nrows - 1)]}))
)";

// QUOTE_NONE makes Python take quotation marks as plain characters, and newline='' hands it the CR
// LF pairs untouched. A separator or line break inside a value therefore splits the value, which
// csvHodnoty counts on.
const char *const SkriptCsv = R"(
import sys, json, csv
with open(sys.argv[1], encoding='cp1250', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter='|', quoting=csv.QUOTE_NONE))))
)";

// The records of a BIFF stream: (id, data).
QList<QPair<quint16, QByteArray>> zaznamyBiff(const QByteArray &b)
{
    // A record is a two-byte id, a two-byte length and that many bytes of data, both numbers with
    // the low byte first. For "0A 00 00 00" the id is 10 and the length 0, so the list gets an
    // entry with empty data.
    QList<QPair<quint16, QByteArray>> out;
    qsizetype i = 0;
    // Stops when fewer than four bytes are left, as no record header fits in them. If the last
    // length points past the end, mid() returns just the bytes there are, so a cut-off record
    // shows up as short data and not as a failure here.
    while (i + 4 <= b.size()) {
        // The casts to quint8 come before the shift because char may be signed: a byte of FF would
        // otherwise widen to -1 and spoil the other half of the number.
        const quint16 id = quint8(b[i]) | quint8(b[i + 1]) << 8;
        const quint16 delka = quint8(b[i + 2]) | quint8(b[i + 3]) << 8;
        out.append({id, b.mid(i + 4, delka)});
        // Moves over the header and the data together. The step is at least 4, so the loop ends
        // even on a stream of empty records.
        i += 4 + delka;
    }
    return out;
}

QByteArray doBufferu(const std::function<void(QIODevice &)> &zapis)
{
    // The buffer lives only as long as this call, so the writer must finish its output before it
    // returns and must not keep the device. An exception thrown by the writer passes straight to
    // the test.
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    zapis(buf);
    return buf.data();
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills a table, and the slot
// without that ending then runs once for each row of it. A new test needs no registration beyond
// being a private slot, but a renamed one must keep its _data partner in step.
class TestExport : public QObject
{
    Q_OBJECT

    QSqlDatabase m_pamet;

    // A dataset over an in-memory query; the columns' types as declared.
    std::unique_ptr<Dataset> dotaz(const QString &sql, const QList<QPair<QString, FieldType>> &typy = {})
    {
        // The queries given here produce their rows by themselves, with literals or a recursive
        // SELECT, so the in-memory database needs no tables. Column types are declared before
        // open(), and the dataset is handed over already open, as the writers get it in the ledger
        // tests.
        auto ds = std::make_unique<Dataset>(m_pamet);
        for (const auto &[jmeno, typ] : typy)
            ds->declareField(jmeno, typ);
        ds->setCommandText(sql);
        ds->open();
        return ds;
    }

private slots:
    void initTestCase()
    {
        // The expected texts depend on this: the decimal comma in "12345,5" is the Czech form. The
        // default locale is process-wide, so it is set once, before any value is turned into text.
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        // The connection has its own name, so it does not become the default one that a
        // QSqlDatabase without a name would pick up. An SQLite ":memory:" database lasts as long
        // as its connection is open, and m_pamet keeps it for the whole run.
        m_pamet = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pamet"));
        m_pamet.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(m_pamet.open());
    }

    // ---- the target name and the formats ---------------------------------------------------

    void filtr()
    {
        // The filter alternates a label and its pattern, with '|' between them, for the three
        // formats in the order XLS, XML, CSV. The comparison fixes the order as well as the
        // wording.
        QCOMPARE(FiltrExportu(), QStringLiteral("Tabulka MS Excel (*.xls)|*.xls|Dokument XML (*.xml)|*.xml|"
                                                "Database CSV (*.csv)|*.csv"));
    }

    void pripona_data()
    {
        // The rows settle when a typed name is kept: only when its last extension equals the
        // format's, whatever the case. "/d/VYPIS.XLS" saved as XLS stays as it is, whereas
        // "/d/data.csv" saved as XLS becomes "/d/data.xls", since the chosen format outranks the
        // typed extension.
        QTest::addColumn<QString>("jmeno");
        QTest::addColumn<FormatSouboru>("format");
        QTest::addColumn<QString>("vysledek");
        QTest::newRow("no extension gets the format's") << "/d/vypis" << FormatSouboru::CSV << "/d/vypis.csv";
        QTest::newRow("another extension is replaced") << "/d/vypis.txt" << FormatSouboru::XML << "/d/vypis.xml";
        QTest::newRow("the format decides, not the typed extension") << "/d/data.csv" << FormatSouboru::XLS << "/d/data.xls";
        QTest::newRow("equal extension in upper case stays as typed") << "/d/VYPIS.XLS" << FormatSouboru::XLS << "/d/VYPIS.XLS";
        QTest::newRow("mixed case stays as typed") << "/d/Vypis.Csv" << FormatSouboru::CSV << "/d/Vypis.Csv";
        QTest::newRow("a trailing dot is the extension '.'") << "/d/vypis." << FormatSouboru::XLS << "/d/vypis.xls";
        // The extension starts at the last dot after the last folder separator. So "vypis.tar.gz"
        // loses just ".gz", and in "/d/v1.2/vypis" the dot belongs to the folder and ".xls" is
        // appended.
        QTest::newRow("only the last extension counts") << "/d/vypis.tar.gz" << FormatSouboru::XML << "/d/vypis.tar.xml";
        QTest::newRow("a dot in a folder name is no extension") << "/d/v1.2/vypis" << FormatSouboru::XLS << "/d/v1.2/vypis.xls";
        QTest::newRow("backslash separates folders too") << "C:\\a.b\\vypis" << FormatSouboru::CSV << "C:\\a.b\\vypis.csv";
    }

    void pripona()
    {
        QFETCH(QString, jmeno);
        QFETCH(FormatSouboru, format);
        QFETCH(QString, vysledek);
        // The extension comes from typFormatu and not from the table, so a changed extension in
        // the format's description breaks these rows too.
        QCOMPARE(upravPriponu(jmeno, typFormatu(format).pripona), vysledek);
    }

    // ---- the plain text value -----------------------------------------------------------------

    void textPole_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QVariant>("hodnota");
        QTest::addColumn<QString>("text");
        // The field type travels through the table as an int, and textPole casts it back to
        // FieldType before the call.
        const auto t = [](FieldType f) { return int(f); };
        // A time of exactly midnight is taken as no time at all and left out. The next row has
        // 14:05:09 and keeps it, so one date column can give texts of two lengths.
        QTest::newRow("date at midnight: short date, four-digit year")
            << t(FieldType::DateTime) << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC)) << "05.03.2024";
        QTest::newRow("date with a time of day")
            << t(FieldType::DateTime) << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9), Qt::UTC))
            << "05.03.2024 14:05:09";
        QTest::newRow("negative integer") << t(FieldType::Integer) << QVariant(-70000) << "-70000";
        QTest::newRow("large integer, no separators") << t(FieldType::LargeInt) << QVariant(qint64(1234567890123)) << "1234567890123";
        QTest::newRow("float with the decimal comma") << t(FieldType::Float) << QVariant(12345.5) << "12345,5";
        // The field is declared as an integer but its value is null: the text must be empty and
        // not "0". The XLS writer treats a null integer differently, as xlsCtenarem shows with the
        // number 0.
        QTest::newRow("null is empty") << t(FieldType::Integer) << QVariant() << "";
        QTest::newRow("text unchanged") << t(FieldType::String) << QVariant(QStringLiteral(" a|b ")) << " a|b ";
    }

    void textPole()
    {
        QFETCH(int, typ);
        QFETCH(QVariant, hodnota);
        QFETCH(QString, text);
        QCOMPARE(TextPole(FieldType(typ), hodnota), text);
    }

    // ---- XLS ---------------------------------------------------------------------------------

    void xlsJedenZaznam()
    {
        KnihaExportu t;
        t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        // otevrenaData() opens the ledger inside the writer call, after the row was put into the
        // file. The row goes straight into the table, so the ledger has to be opened after the
        // insert to show it.
        const QByteArray b = doBufferu([&](QIODevice &d) { ExportDoXLS(t.otevrenaData(), d); });

        // The first 28 bytes are three records of 10, 6 and 12 bytes, each with its four-byte
        // header counted. They come before any cell, and the other XLS tests skip them as the
        // leading 3 in their record counts.
        QCOMPARE(b.left(28).toHex(' '), QByteArray("09 08 06 00 00 00 10 00 00 00 42 00 02 00 e2 04 "
                                                   "00 00 08 00 00 00 ff ff 00 00 64 00"));
        // A text cell holds row, column, three attribute bytes, a length byte and the text, so
        // "Id" gives 2 + 2 + 3 + 1 + 2 = 10 bytes, the 0A in its header. An integer cell ends in a
        // two-byte value instead: 1500 is 05DC in hexadecimal and stands as DC 05. Row 0 is the
        // header, so the first record is row 1.
        const QByteArray ocekavany = hex("09 08 06 00 00 00 10 00 00 00 42 00 02 00 E2 04 00 00 08 00 00 00 FF FF 00 00 64 00"
                                         // header: Id, Datum, CisloDokladu, Popis, Pohyb, Castka
                                         "04 00 0A 00 00 00 00 00 00 00 00 02 49 64"
                                         "04 00 0D 00 00 00 01 00 00 00 00 05 44 61 74 75 6D"
                                         "04 00 14 00 00 00 02 00 00 00 00 0C 43 69 73 6C 6F 44 6F 6B 6C 61 64 75"
                                         "04 00 0D 00 00 00 03 00 00 00 00 05 50 6F 70 69 73"
                                         "04 00 0D 00 00 00 04 00 00 00 00 05 50 6F 68 79 62"
                                         "04 00 0E 00 00 00 05 00 00 00 00 06 43 61 73 74 6B 61"
                                         // row 1: 1, "10.03.2024", "PPD0001", "Vklad", 1, 1500
                                         "02 00 09 00 01 00 00 00 00 00 00 01 00"
                                         "04 00 12 00 01 00 01 00 00 00 00 0A 31 30 2E 30 33 2E 32 30 32 34"
                                         "04 00 0F 00 01 00 02 00 00 00 00 07 50 50 44 30 30 30 31"
                                         "04 00 0D 00 01 00 03 00 00 00 00 05 56 6B 6C 61 64"
                                         "02 00 09 00 01 00 04 00 00 00 00 01 00"
                                         "02 00 09 00 01 00 05 00 00 00 00 DC 05"
                                         "0A 00 00 00");
        // Both sides are turned into spaced hexadecimal so that a failure prints readable bytes;
        // raw data with zeros would be hard to compare in the log.
        QCOMPARE(b.toHex(' '), ocekavany.toHex(' '));
    }

    void xlsBunka_data()
    {
        // INTEGER cells have an unsigned two-byte value, so they reach from 0 to 65535. Anything
        // outside goes into a NUMBER cell with an eight-byte double, which makes the record 15
        // bytes long where INTEGER has 9. The rows stand on both sides of the upper limit and on
        // both sides of zero.
        QTest::addColumn<int>("castka");
        QTest::addColumn<QByteArray>("bunka");
        QTest::newRow("1500 is INTEGER") << 1500 << hex("02 00 09 00 01 00 05 00 00 00 00 DC 05");
        QTest::newRow("70000 is NUMBER") << 70000 << hex("03 00 0F 00 01 00 05 00 00 00 00 00 00 00 00 00 17 F1 40");
        QTest::newRow("65535 is the last INTEGER") << 65535 << hex("02 00 09 00 01 00 05 00 00 00 00 FF FF");
        QTest::newRow("65536 is NUMBER") << 65536 << hex("03 00 0F 00 01 00 05 00 00 00 00 00 00 00 00 00 00 F0 40");
        QTest::newRow("a negative amount is NUMBER") << -2 << hex("03 00 0F 00 01 00 05 00 00 00 00 00 00 00 00 00 00 00 C0");
        QTest::newRow("zero is INTEGER") << 0 << hex("02 00 09 00 01 00 05 00 00 00 00 00 00");
    }

    void xlsBunka()
    {
        QFETCH(int, castka);
        QFETCH(QByteArray, bunka);
        KnihaExportu t;
        t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("VPD0001"), QString(), 0, castka);
        // Castka is the last column and this is the only record, so its cell is followed directly
        // by the four-byte closing record. Comparing the tail of the file avoids computing where
        // the cell starts.
        const QByteArray b = doBufferu([&](QIODevice &d) { ExportDoXLS(t.otevrenaData(), d); });
        // The last cell before EOF; the null Popis is an empty label followed by Pohyb.
        QCOMPARE(b.right(bunka.size() + 4).toHex(' '), (bunka + hex("0A 00 00 00")).toHex(' '));
        // A null text still gets a cell, with length 0, so that row 1 has no gap at column 3. The
        // searched bytes run on into the start of the Pohyb cell to prove that nothing lies
        // between the two.
        QVERIFY(b.contains(hex("04 00 08 00 01 00 03 00 00 00 00 00 02 00 09 00 01 00 04 00")));
    }

    void xlsAtributy_data()
    {
        QTest::addColumn<int>("atributy");
        QTest::addColumn<QByteArray>("bajty");
        using A = TCellAttribute;
        // The flag set is carried as an int in the table and rebuilt by fromInt in the test, so
        // combinations of flags fit into one plain column.
        const auto f = [](TSetOfAtribut s) { return int(s.toInt()); };
        QTest::newRow("none") << f({}) << hex("00 00 00");
        QTest::newRow("hidden and not locked") << f(A::acHidden | A::acLocked) << hex("C0 00 00");
        QTest::newRow("shading and four borders") << f(A::acShaded | A::acBottomBorder | A::acTopBorder | A::acRightBorder | A::acLeftBorder)
                                                  << hex("00 00 F8");
        // The alignment is a number in the low three bits of the third byte, not a set of flags:
        // left 1, centred 2, right 3, fill 4. Two alignments added together would read as a third,
        // left and centred as right, so one has to win.
        QTest::newRow("left wins over the other alignments") << f(A::acLeft | A::acCenter | A::acRight | A::acFill) << hex("00 00 01");
        QTest::newRow("centred wins over right and fill") << f(A::acCenter | A::acRight | A::acFill) << hex("00 00 02");
        // Border and alignment share the byte: 20 for the top border and 3 for right make 23 in
        // hexadecimal. The fill flag must not add its 4.
        QTest::newRow("right wins over fill") << f(A::acRight | A::acFill | A::acTopBorder) << hex("00 00 23");
        QTest::newRow("fill alone") << f(A::acFill) << hex("00 00 04");
    }

    void xlsAtributy()
    {
        QFETCH(int, atributy);
        QFETCH(QByteArray, bajty);
        const auto a = EncodeCellAttributes(TSetOfAtribut::fromInt(atributy));
        // Exactly three bytes are taken, the width of the attribute field in a cell. The length is
        // given explicitly because zero bytes would end a C string early.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(a.data()), 3).toHex(' '), bajty.toHex(' '));
    }

    void xlsCtenarem()
    {
        const QString python = pythonSXlrd();
        // A missing reader is a failure and not a skip, so a machine without xlrd cannot pass for
        // one where the file was really read.
        if (python.isEmpty())
            QFAIL("python3-xlrd is not installed; scripts/setup.sh installs it");
        KnihaExportu t;
        // Three records for three cases: an amount over 65535 with letters, a dash and a euro sign
        // that code page 1250 has; a time of day with an arrow the code page lacks; and a null
        // description.
        t.vloz(QStringLiteral("2024-01-15"), QStringLiteral("PPD0001"), QStringLiteral("Příjem hotovosti – šňůra €"), 1, 70000);
        t.vloz(QStringLiteral("2024-02-29 08:30:00"), QStringLiteral("VPD0002"), QStringLiteral("a→b"), 0, 1500);
        t.vloz(QStringLiteral("2024-03-01"), QStringLiteral("VPD0003"), QString(), 0, 12);
        t.otevrenaData();
        const QString soubor = t.cesta(QStringLiteral("kniha.xls"));
        ExportDoXLS(t.kniha.data(), soubor);

        // The script returns the cells as pairs of cell type and value, for at most the first
        // twelve rows. If Python fails, spustPython gives an invalid variant, the map is empty,
        // and the row count below fails first.
        const QVariantMap m = spustPython(python, QLatin1String(SkriptXls), {soubor}).toMap();
        // The header counts as a row: three records make four rows, and record n is found at index
        // n.
        QCOMPARE(m.value("nrows").toInt(), 4);
        QCOMPARE(m.value("ncols").toInt(), 6);
        const QVariantList r = m.value("rows").toList();
        // Returns the pair itself, so [0] is xlrd's cell type and [1] the value. Call it only
        // after the row count has been checked, because the indexes are not tested here.
        const auto bunka = [&](int radek, int sloupec) { return r[radek].toList()[sloupec].toList(); };
        QCOMPARE(bunka(0, 2)[1].toString(), QStringLiteral("CisloDokladu"));
        QCOMPARE(bunka(1, 0)[0].toInt(), 2);   // number
        QCOMPARE(bunka(1, 5)[1].toDouble(), 70000.0);
        QCOMPARE(bunka(1, 3)[1].toString(), QStringLiteral("Příjem hotovosti – šňůra €"));
        QCOMPARE(bunka(1, 1)[1].toString(), QStringLiteral("15.01.2024"));
        // A server's date column holds whole days; the file keeps a time it was given.
        QCOMPARE(bunka(2, 1)[1].toString(), testujeServer() ? QStringLiteral("29.02.2024") : QStringLiteral("29.02.2024 8:30:00"));
        // A character outside the code page becomes one '?', so the text keeps its length and the
        // cell its place.
        QCOMPARE(bunka(2, 3)[1].toString(), QStringLiteral("a?b"));
        QCOMPARE(bunka(3, 3)[1].toString(), QString());
        QCOMPARE(bunka(3, 4)[1].toDouble(), 0.0);

        // The cash-book view: ten columns; a null amount of an integer column is the number 0.
        Dataset &s = t.kniha.sestavy();
        // The view is prepared first and opened second: the query has to be in place before open()
        // runs it. The export then overwrites the file that the first half of this test has
        // already read.
        pripravPokladniKnihu(s);
        s.open();
        ExportDoXLS(s, soubor);
        const QVariantMap v = spustPython(python, QLatin1String(SkriptXls), {soubor}).toMap();
        QCOMPARE(v.value("ncols").toInt(), 10);
        const QVariantList rv = v.value("rows").toList();
        QCOMPARE(rv[1].toList()[7].toList()[1].toString(), QStringLiteral("Příjem"));
        // Type and value are compared together, so an amount written as the text "70000" would
        // fail although it looks the same in a spreadsheet.
        QCOMPARE(rv[1].toList()[8].toList(), (QVariantList{2, 70000.0}));
        QCOMPARE(rv[1].toList()[9].toList(), (QVariantList{2, 0.0}));
        QCOMPARE(rv[2].toList()[2].toList(), (QVariantList{2, 2.0}));     // Mesic
        QCOMPARE(rv[2].toList()[3].toList(), (QVariantList{2, 2024.0}));  // Rok
    }

    void xlsMezeRadku()
    {
        // 65537 records: the file holds the first 65535 of them.
        auto ds = dotaz(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 65537) "
                                       "SELECT i AS Cislo FROM n"),
                        {{QStringLiteral("Cislo"), FieldType::Integer}});
        // The dataset has two records more than the file can hold. Row numbers are two bytes and
        // the header takes row 0, which leaves rows 1 to 65535 for records; the surplus is left
        // out without an error.
        const QByteArray b = doBufferu([&](QIODevice &d) { ExportDoXLS(*ds, d); });
        const auto zaznamy = zaznamyBiff(b);
        // Three opening records, one header label, 65535 cells of the single column and the
        // closing record. A writer that went on past the limit would wrap to row 0 and overwrite
        // the header.
        QCOMPARE(zaznamy.size(), 3 + 1 + 65535 + 1);
        // The second record from the end is the last cell, as the closing record follows it. Its
        // value equals its row number because the query counts from 1, so a skipped or repeated
        // record would show.
        const QByteArray posledni = zaznamy[zaznamy.size() - 2].second;
        QCOMPARE(posledni.left(2), hex("FF FF"));                 // row 65535
        QCOMPARE(posledni.mid(7, 2), hex("FF FF"));               // the value 65535
        QCOMPARE(zaznamy.last().first, quint16(0x000A));
        // The walk through the records must leave the cursor where it was, here on the first
        // record after open().
        QCOMPARE(ds->recNo(), 1);
    }

    void xlsSloupceAText_data()
    {
        // The last two bytes hold the column bound. It stays at 100 (64 in hexadecimal) for up to
        // 100 fields; 101 fields give 102 (66 in hexadecimal), so the bound is not simply the
        // field count.
        QTest::addColumn<int>("pocetPoli");
        QTest::addColumn<QByteArray>("dimensions");
        QTest::newRow("one field") << 1 << hex("00 00 08 00 00 00 FF FF 00 00 64 00");
        QTest::newRow("100 fields") << 100 << hex("00 00 08 00 00 00 FF FF 00 00 64 00");
        QTest::newRow("101 fields") << 101 << hex("00 00 08 00 00 00 FF FF 00 00 66 00");
    }

    void xlsSloupceAText()
    {
        QFETCH(int, pocetPoli);
        QFETCH(QByteArray, dimensions);
        // Text over 255 bytes in the first field: a label holds 255 of them.
        QStringList sloupce{QStringLiteral("printf('%.300c', 'x') AS c0")};
        // arg() replaces both occurrences of %1, so i = 5 gives "5 AS c5": the value and the
        // column name carry the same number.
        for (int i = 1; i < pocetPoli; ++i)
            sloupce << QStringLiteral("%1 AS c%1").arg(i);
        auto ds = dotaz(QStringLiteral("SELECT ") + sloupce.join(u','), {{QStringLiteral("c0"), FieldType::String}});
        const QByteArray b = doBufferu([&](QIODevice &d) { ExportDoXLS(*ds, d); });
        // The dimensions record starts at byte 16, after the records of 10 and 6 bytes, and is 12
        // bytes long with its header.
        QCOMPARE(b.mid(16, 12).toHex(' '), dimensions.toHex(' '));
        const auto zaznamy = zaznamyBiff(b);
        // The records run: three opening ones, one header label per field, then the cells of the
        // only row. Index 3 + pocetPoli is therefore the first field's cell, the one with 300
        // characters.
        const QByteArray dlouhy = zaznamy[3 + pocetPoli].second;
        // The length is a single byte, so 255 is the most it can state. The text itself has to be
        // cut to match: a record with all 300 characters would disagree with its own length byte.
        QCOMPARE(dlouhy.size(), 8 + 255);
        QCOMPARE(quint8(dlouhy[7]), quint8(255));
        QCOMPARE(dlouhy.mid(8), QByteArray(255, 'x'));
        // Header and row give two records per field, so for 101 fields the total is 3 + 202 + 1 =
        // 206. It shows that fields past the hundredth are written too.
        QCOMPARE(zaznamy.size(), 3 + 2 * pocetPoli + 1);
    }

    // ---- XML ---------------------------------------------------------------------------------

    void xmlJedenZaznam()
    {
        KnihaExportu t;
        t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        const QByteArray b = doBufferu([&](QIODevice &d) { ExportDoXML(t.otevrenaData(), d, QStringLiteral("data")); });
        QCOMPARE(QString::fromUtf8(b), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                                      "<data>\r\n"
                                                      "  <zaznam>\r\n"
                                                      "    <Id>1</Id>\r\n"
                                                      "    <Datum>10.03.2024</Datum>\r\n"
                                                      "    <CisloDokladu>PPD0001</CisloDokladu>\r\n"
                                                      "    <Popis>Vklad</Popis>\r\n"
                                                      "    <Pohyb>1</Pohyb>\r\n"
                                                      "    <Castka>1500</Castka>\r\n"
                                                      "  </zaznam>\r\n"
                                                      "</data>\r\n"));
    }

    void xmlHodnoty()
    {
        // The descriptions cover markup characters, a line break, characters of up to four UTF-8
        // bytes, a null, outer spaces and a tab. Their order matters, as index 3 is used below for
        // the null.
        const QStringList popisy{QStringLiteral("A & B <C> | D"), QStringLiteral("řádek 1\r\nřádek 2"),
                                 QStringLiteral("€ → ř \U0001F600"), QString(), QStringLiteral("  mezery  "),
                                 QStringLiteral("tab\tx")};
        KnihaExportu t;
        for (int i = 0; i < popisy.size(); ++i)
            t.vloz(QStringLiteral("2024-03-%1").arg(10 + i), QStringLiteral("VPD%1").arg(i, 4, 10, QLatin1Char('0')),
                   popisy[i], 0, 100);
        const QString soubor = t.cesta(QStringLiteral("kniha.xml"));
        ulozSoubor(soubor, [&](QIODevice &d) { ExportDoXML(t.otevrenaData(), d, QStringLiteral("data")); });
        const QByteArray b = nactiSoubor(soubor);

        // The declaration names the encoding, and the file must start with it directly, without a
        // byte order mark.
        QVERIFY(!b.startsWith("\xEF\xBB\xBF"));
        QVERIFY(b.contains("A &amp; B &lt;C&gt; | D"));
        QVERIFY(b.contains("\xC5\x99"));   // ř in UTF-8
        // Every line ends with CR LF, and every element stands on its own line.
        QCOMPARE(b.count('\n'), b.count("\r\n"));
        // Three lines belong to the declaration and the root's two tags. A record takes eight: its
        // own two tags and six fields, so six records give 3 + 48 = 51. The line break inside the
        // second description adds none, so it must be written as character references; a raw CR LF
        // would also be read back by an XML parser as a lone LF.
        QCOMPARE(b.count("\r\n"), 3 + popisy.size() * 8);

        QStringList precteno;
        QXmlStreamReader r(b);
        while (!r.atEnd()) {
            // readElementText() moves to the element's end tag and returns its text with the
            // references resolved. An element without content gives an empty string, which
            // compares equal to the null QString expected for it.
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Popis"))
                precteno << r.readElementText();
        }
        QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
        QStringList ocekavano = popisy;
        ocekavano[3] = QString();   // null: an element without content
        QCOMPARE(precteno, ocekavano);

        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // The xmllint check is an extra and is left out where the tool is absent; Qt's parser
        // above has already read the whole file.
        if (!xmllint.isEmpty()) {
            QProcess p;
            p.start(xmllint, {QStringLiteral("--xpath"), QStringLiteral("count(/data/zaznam/Popis)"), soubor});
            QVERIFY(p.waitForFinished());
            QCOMPARE(p.exitCode(), 0);
            QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray::number(popisy.size()));
        }
    }

    void xmlTypyPoli_data()
    {
        // Only some types reach the XML: a field of another type is left out with its tags, not
        // written empty. The split does not follow size or kind, since the 32-bit integer is in
        // and both the 16-bit and 64-bit ones are out.
        QTest::addColumn<int>("typ");
        QTest::addColumn<bool>("zahrnuto");
        QTest::newRow("32-bit integer") << int(FieldType::Integer) << true;
        QTest::newRow("auto-increment") << int(FieldType::AutoInc) << true;
        QTest::newRow("16-bit integer") << int(FieldType::SmallInt) << false;
        QTest::newRow("16-bit unsigned") << int(FieldType::Word) << false;
        QTest::newRow("64-bit integer") << int(FieldType::LargeInt) << false;
        QTest::newRow("currency") << int(FieldType::Currency) << false;
        QTest::newRow("float") << int(FieldType::Float) << true;
        QTest::newRow("memo") << int(FieldType::Memo) << false;
        QTest::newRow("boolean") << int(FieldType::Boolean) << true;
    }

    void xmlTypyPoli()
    {
        QFETCH(int, typ);
        QFETCH(bool, zahrnuto);
        // The field Prvni has an exported type in every row of the table, so its two elements
        // prove that the records were written even where Pole is missing.
        auto ds = dotaz(QStringLiteral("SELECT 1 AS Prvni, 7 AS Pole UNION ALL SELECT 2, 8"),
                        {{QStringLiteral("Prvni"), FieldType::Integer}, {QStringLiteral("Pole"), FieldType(typ)}});
        const QByteArray b = doBufferu([&](QIODevice &d) { ExportDoXML(*ds, d, QStringLiteral("data")); });
        QCOMPARE(b.count("<Prvni>"), 2);
        QCOMPARE(b.count("<Pole>"), zahrnuto ? 2 : 0);
    }

    void xmlKorenAAtributy()
    {
        auto ds = dotaz(QStringLiteral("SELECT 1 AS A"));
        const QByteArray b = doBufferu([&](QIODevice &d) {
            // The list is read as name and value in turn. A repeated name replaces the earlier
            // value but keeps the first position, so verze="2" stands before autor; the last name
            // has no value to pair with and is dropped.
            ExportDoXML(*ds, d, QStringLiteral("kniha"),
                        {QStringLiteral("verze"), QStringLiteral("1"), QStringLiteral("autor"),
                         QStringLiteral("\"Já\" & <ty>"), QStringLiteral("verze"), QStringLiteral("2"),
                         QStringLiteral("bez_hodnoty")});
        });
        QCOMPARE(b.split('\n').value(1), QByteArray("<kniha verze=\"2\" autor=\"&quot;J\xC3\xA1&quot; &amp; &lt;ty&gt;\">\r"));
        QXmlStreamReader r(b);
        r.readNextStartElement();
        QCOMPARE(r.attributes().value(QLatin1String("autor")).toString(), QStringLiteral("\"Já\" & <ty>"));
    }

    void xmlPokladniKniha()
    {
        KnihaExportu t;
        t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        Dataset &s = t.kniha.sestavy();
        pripravPokladniKnihu(s);
        s.open();
        const QByteArray b = doBufferu([&](QIODevice &d) { ExportDoXML(s, d, QStringLiteral("data")); });
        // The empty Vydaj shows that a null integer becomes an element without content here, where
        // the XLS export of the same view writes the number 0. The view also turns the movement
        // code 1 into the word Příjem and keeps the code as KodPohybu.
        QVERIFY2(b.contains("    <Id>1</Id>\r\n    <Datum>10.03.2024</Datum>\r\n    <Mesic>3</Mesic>\r\n"
                            "    <Rok>2024</Rok>\r\n    <CisloDokladu>PPD0001</CisloDokladu>\r\n"
                            "    <Popis>Vklad</Popis>\r\n    <KodPohybu>1</KodPohybu>\r\n"
                            "    <Pohyb>P\xC5\x99\xC3\xADjem</Pohyb>\r\n    <Prijem>1500</Prijem>\r\n"
                            "    <Vydaj></Vydaj>\r\n  </zaznam>"),
                 b.constData());
    }

    // ---- CSV ---------------------------------------------------------------------------------

    void csvJedenZaznam()
    {
        KnihaExportu t;
        t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        // The first flag turns the header line on and the second adds a separator after the last
        // field. The second export below swaps both flags: no header, and "1500;" before the line
        // end.
        const QByteArray b = doBufferu([&](QIODevice &d) { ExportDoCSV(t.otevrenaData(), true, false, u'|', d); });
        QCOMPARE(b, QByteArray("Id|Datum|CisloDokladu|Popis|Pohyb|Castka\r\n1|10.03.2024|PPD0001|Vklad|1|1500\r\n"));
        // Uses the dataset that the first export left open, without opening the ledger again, so
        // it also shows that a walk can be repeated.
        const QByteArray s = doBufferu([&](QIODevice &d) { ExportDoCSV(t.kniha.data(), false, true, u';', d); });
        QCOMPARE(s, QByteArray("1;10.03.2024;PPD0001;Vklad;1;1500;\r\n"));
    }

    void csvHodnoty()
    {
        KnihaExportu t;
        t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("a|b & <c>"), 1, 70000);
        t.vloz(QStringLiteral("2024-03-11 14:05:09"), QStringLiteral("VPD0002"), QString(), 0, 1500);
        t.vloz(QStringLiteral("2024-03-12"), QStringLiteral("VPD0003"), QStringLiteral("€ → ř"), 0, 5);
        t.vloz(QStringLiteral("2024-03-13"), QStringLiteral("VPD0004"), QStringLiteral("x\r\ny"), 0, 6);
        const QString soubor = t.cesta(QStringLiteral("kniha.csv"));
        // The CSV writer puts values out as they are, so the file can be split back into fields
        // only if no value contains the separator or a line break. The first and the fourth record
        // break that on purpose.
        ulozSoubor(soubor, [&](QIODevice &d) { ExportDoCSV(t.otevrenaData(), true, false, u'|', d); });
        const QByteArray b = nactiSoubor(soubor);

        QVERIFY(b.contains(testujeServer() ? QByteArray("2|11.03.2024|VPD0002||0|1500\r\n")    // null Popis: "||"
                                           : QByteArray("2|11.03.2024 14:05:09|VPD0002||0|1500\r\n")));
        // Code page 1250 has one byte per character: 80 for the euro sign and F8 for ř. The arrow
        // has none and becomes '?'.
        QVERIFY(b.contains("|\x80 ? \xF8|"));                              // €, → as '?', ř
        QVERIFY(b.contains("|x\r\ny|"));                                    // nothing escaped

        // The csv module belongs to Python's standard library, so any python3 will do when none
        // with xlrd is found.
        const QString python = pythonSXlrd().isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3"))
                                                        : pythonSXlrd();
        if (python.isEmpty())
            QFAIL("python3 is not installed; scripts/setup.sh installs it");
        const QVariantList radky = spustPython(python, QLatin1String(SkriptCsv), {soubor}).toList();
        QCOMPARE(radky.size(), 6);   // header, 4 records, the broken description adds one
        QCOMPARE(radky[0].toStringList().size(), 6);
        // The '|' inside the description splits it in two, so the record has seven fields under a
        // header of six, and the fields after it move one place to the right.
        QCOMPARE(radky[1].toStringList(), (QStringList{"1", "10.03.2024", "PPD0001", "a", "b & <c>", "1", "70000"}));
        QCOMPARE(radky[3].toStringList().value(3), QStringLiteral("€ ? ř"));
    }

    void csvPokladniKniha()
    {
        KnihaExportu t;
        t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        t.vloz(QStringLiteral("2024-03-11"), QStringLiteral("VPD0002"), QStringLiteral("Nákup"), 0, 300);
        // A movement code other than 0 and 1: the view has no word for it and puts its amount into
        // neither column. The line therefore ends in three separators, after the code 2, an empty
        // Pohyb and an empty Prijem.
        t.vloz(QStringLiteral("2024-03-12"), QStringLiteral("XPD0003"), QStringLiteral("Jiný"), 2, 7);
        Dataset &s = t.kniha.sestavy();
        pripravPokladniKnihu(s);
        s.open();
        const QByteArray b = doBufferu([&](QIODevice &d) { ExportDoCSV(s, true, false, u'|', d); });
        // "V\xFD" and "daj" are separate literals because a hexadecimal escape takes as many
        // hexadecimal digits as follow it. Written together, the d and a would join the number and
        // it would no longer fit into one byte.
        QCOMPARE(b, QByteArray("Id|Datum|Mesic|Rok|CisloDokladu|Popis|KodPohybu|Pohyb|Prijem|Vydaj\r\n"
                               "1|10.03.2024|3|2024|PPD0001|Vklad|1|P\xF8\xEDjem|1500|\r\n"
                               "2|11.03.2024|3|2024|VPD0002|N\xE1kup|0|V\xFD" "daj||300\r\n"
                               "3|12.03.2024|3|2024|XPD0003|Jin\xFD|2|||\r\n"));
    }

    void pokladniKnihaTypy()
    {
        // The ledger has no rows here, so the types cannot come from values: they have to hold for
        // an empty result too.
        KnihaExportu t;
        Dataset &s = t.kniha.sestavy();
        pripravPokladniKnihu(s);
        s.open();
        QStringList jmena;
        QList<FieldType> typy;
        for (const FieldDef &f : s.fields()) {
            jmena << f.name;
            typy << f.type;
        }
        QCOMPARE(jmena, (QStringList{"Id", "Datum", "Mesic", "Rok", "CisloDokladu", "Popis", "KodPohybu", "Pohyb",
                                     "Prijem", "Vydaj"}));
        const FieldType I = FieldType::Integer, S = FieldType::String;
        QCOMPARE(typy, (QList<FieldType>{I, FieldType::DateTime, I, I, S, S, I, S, I, I}));
    }

    // ---- failures ----------------------------------------------------------------------------

    void chybaZapisu_data()
    {
        QTest::addColumn<FormatSouboru>("format");
        // The limit is in bytes. With 0 the first write fails; 40000 lies well inside the output
        // of 3000 records, so the failure comes while the writer is walking through them.
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("castecne");   // the block that fills the disk is taken in part
        QTest::newRow("XLS, nothing can be written") << FormatSouboru::XLS << 0 << false;
        QTest::newRow("XLS, the disk fills during the walk") << FormatSouboru::XLS << 40000 << false;
        QTest::newRow("XML, the disk fills during the walk") << FormatSouboru::XML << 40000 << false;
        QTest::newRow("CSV, nothing can be written") << FormatSouboru::CSV << 0 << false;
        QTest::newRow("CSV, the disk fills during the walk") << FormatSouboru::CSV << 40000 << false;
        QTest::newRow("XLS, the disk fills within a block") << FormatSouboru::XLS << 40000 << true;
        QTest::newRow("XML, the disk fills within a block") << FormatSouboru::XML << 40000 << true;
        QTest::newRow("CSV, the disk fills within a block") << FormatSouboru::CSV << 40000 << true;
    }

    void chybaZapisu()
    {
        QFETCH(FormatSouboru, format);
        QFETCH(int, limit);
        QFETCH(bool, castecne);
        KnihaExportu t;
        t.vlozMnoho(3000);
        Dataset &ds = t.otevrenaData();
        // A position away from both ends: neither a writer that stays where the error hit nor one
        // that goes back to the first record would pass.
        ds.setRecNo(1234);
        const QString soubor = t.cesta(QStringLiteral("stary"));
        // The target exists beforehand, so the test can tell an untouched old file from one that
        // was emptied or half written.
        zapisSoubor(soubor, "stary obsah");

        int obnoveni = 0;
        // Connected after setRecNo(), so that the move made by the test itself is not counted.
        connect(&ds, &Dataset::dataChanged, this, [&] { ++obnoveni; });
        QString chyba;
        try {
            ulozSoubor(soubor, [&](QIODevice &cil) {
                // The failing device sits in front of the real target, so the writer meets the
                // error and ulozSoubor has to give up the file. Had no exception come, chyba would
                // stay empty and the first check below would fail.
                PadajiciZarizeni d(limit, &cil, castecne ? PadajiciZarizeni::Castecne : PadajiciZarizeni::Cele);
                switch (format) {
                case FormatSouboru::XLS: ExportDoXLS(ds, d); break;
                case FormatSouboru::XML: ExportDoXML(ds, d, QStringLiteral("data")); break;
                default: ExportDoCSV(ds, true, false, u'|', d); break;
                }
            });
        } catch (const ChybaSouboru &e) {
            chyba = e.message();
        }
        // The lambda holds a reference to the local counter, and the counter is destroyed before
        // the ledger, which was declared earlier. Without the disconnect, a signal sent while the
        // ledger closes would write to a variable that is gone.
        disconnect(&ds, nullptr, this, nullptr);
        // The message names the file the user chose, although the error arose on a device that is
        // not that file. The reason is checked on its own because it stands at the end.
        QVERIFY2(chyba.startsWith(QStringLiteral("Do souboru „%1“ se nepodařilo zapsat: ").arg(soubor)), qPrintable(chyba));
        QVERIFY(chyba.endsWith(QStringLiteral("Na disku není dost místa.")));
        QCOMPARE(nactiSoubor(soubor), QByteArray("stary obsah"));
        // No temporary file left: the old file and, without a server, the database.
        QCOMPARE(QDir(t.slozka.path()).entryList(QDir::Files | QDir::Hidden).size(), testujeServer() ? 1 : 2);
        // The failure must undo what the walk did to the dataset: the position returns to 1234 and
        // the controls are enabled again, even though the writer was left by an exception.
        QCOMPARE(ds.recNo(), 1234);
        QVERIFY(!ds.controlsDisabled());
        QCOMPARE(obnoveni, 1);   // the walk stayed invisible: one refresh at its end
    }

    // A device that is full from the start (the system's reason, not the test's): every
    // writer words it in Czech.
    void plneZarizeni_data()
    {
        QTest::addColumn<FormatSouboru>("format");
        QTest::newRow("XLS") << FormatSouboru::XLS;
        QTest::newRow("XML") << FormatSouboru::XML;
        QTest::newRow("CSV") << FormatSouboru::CSV;
    }

    void plneZarizeni()
    {
        QFETCH(FormatSouboru, format);
        KnihaExportu t;
        t.vlozMnoho(3000);
        Dataset &ds = t.otevrenaData();
        const QString soubor = t.cesta(QStringLiteral("plny"));
        QString chyba;
        try {
            ulozSoubor(soubor, [&](QIODevice &) {
                // On Linux, /dev/full opens like a file but refuses writes with "no space left".
                // QFile buffers, so a short output might fail only when flushed; 3000 records give
                // more than one block.
                QFile plny(QStringLiteral("/dev/full"));
                // A failed QVERIFY returns from the lambda only, not from the test. ulozSoubor
                // would then end normally, and the comparison of chyba after the try block would
                // fail as well.
                QVERIFY(plny.open(QIODevice::WriteOnly));
                switch (format) {
                case FormatSouboru::XLS: ExportDoXLS(ds, plny); break;
                case FormatSouboru::XML: ExportDoXML(ds, plny, QStringLiteral("data")); break;
                default: ExportDoCSV(ds, true, false, u'|', plny); break;
                }
            });
        } catch (const ChybaSouboru &e) {
            chyba = e.message();
        }
        QCOMPARE(chyba, QStringLiteral("Do souboru „%1“ se nepodařilo zapsat: Na disku není dost místa.")
                            .arg(QDir::toNativeSeparators(soubor)));
        // There was no file of that name before the export, so a failed one must not leave even an
        // empty file.
        QVERIFY(!QFile::exists(soubor));
    }

    // The temporary file says what it is, and one left behind by a killed export goes away the
    // next time the same file is written; nothing else in the folder is touched.
    void pozustatekPrerusenehoZapisu()
    {
        QTemporaryDir slozka;
        const QString soubor = slozka.filePath(QStringLiteral("vypis.csv"));
        const QString pozustatek = soubor + QStringLiteral(".kasibo-Ab12Cd.tmp");
        // Near misses of the leftover's name: another ending, another target file before the same
        // ending, and the full name with something more after it. A looser pattern for the
        // clean-up would delete at least one of them.
        const QStringList cizi = {soubor + QStringLiteral(".bak"), slozka.filePath(QStringLiteral("jiny.csv.kasibo-Ab12Cd.tmp")),
                                  soubor + QStringLiteral(".kasibo-Ab12Cd.tmp.txt")};
        const QStringList vsechny = cizi + QStringList{pozustatek};
        for (const QString &f : vsechny)
            zapisSoubor(f, "x");

        // Whatever the folder holds while the file is written, beside what was there, carries
        // the recognisable name (on some systems the temporary file has no name until the end).
        QStringList navic;
        // The listing is made inside the callback, while the temporary file can exist. The old
        // leftover is left out of it, so the test does not depend on whether it is removed before
        // or after the writing.
        ulozSoubor(soubor, [&](QIODevice &cil) {
            const QStringList ted = QDir(slozka.path()).entryList(QDir::Files | QDir::Hidden);
            for (const QString &f : ted)
                if (!cizi.contains(slozka.filePath(f)) && slozka.filePath(f) != pozustatek)
                    navic << f;
            cil.write("novy obsah");
        });
        for (const QString &f : navic)
            QVERIFY2(f.startsWith(QStringLiteral("vypis.csv.kasibo-")) && f.endsWith(QStringLiteral(".tmp")), qPrintable(f));
        // The new content proves that the clean-up did not get in the way of the save itself.
        QCOMPARE(nactiSoubor(soubor), QByteArray("novy obsah"));
        QVERIFY(!QFile::exists(pozustatek));
        QVERIFY(CelySoubor::pozustatky(soubor).isEmpty());
        for (const QString &f : cizi)
            QVERIFY2(QFile::exists(f), qPrintable(f));
    }

    void chybaSouboru_data()
    {
        // The first two reasons are fully expected, with %1 standing for the temporary folder. The
        // third is empty because the text for a refused file is not compared, just the opening of
        // the message.
        QTest::addColumn<QString>("kam");
        QTest::addColumn<QString>("proc");
        QTest::newRow("missing folder") << "chybi/vypis.csv" << "složka „%1/chybi“ neexistuje.";
        QTest::newRow("a file where the folder should be") << "soubor/vypis.csv" << "složka „%1/soubor“ neexistuje.";
        QTest::newRow("folder refusing new files") << "zamceno/vypis.csv" << "";
    }

    void chybaSouboru()
    {
        QFETCH(QString, kam);
        QFETCH(QString, proc);
        KnihaExportu t;
        t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        Dataset &ds = t.otevrenaData();
        // All three obstacles are set up for each row, and kam picks the one to run into. The file
        // inside zamceno has to be written before the folder is locked, as it could not be created
        // afterwards.
        zapisSoubor(t.cesta(QStringLiteral("soubor")), "x");
        QDir(t.slozka.path()).mkdir(QStringLiteral("zamceno"));
        zapisSoubor(t.cesta(QStringLiteral("zamceno/vypis.csv")), "stary obsah");
        ReadOnlyDir zamek(t.cesta(QStringLiteral("zamceno")));
        // Some accounts, root among them, can write into a folder whose permissions forbid it. The
        // export would then succeed, so the row is skipped; the other two rows do not need the
        // lock and go on.
        if (kam.startsWith(QLatin1String("zamceno")) && !zamek.ok())
            QSKIP("a folder cannot be made read-only here");

        const QString soubor = t.cesta(kam);
        QString chyba;
        try {
            ExportDoXLS(ds, soubor);
        } catch (const ChybaSouboru &e) {
            chyba = e.message();
        }
        QVERIFY2(chyba.startsWith(QStringLiteral("Soubor „%1“ nelze vytvořit: ").arg(soubor)), qPrintable(chyba));
        if (!proc.isEmpty())
            QCOMPARE(chyba.mid(chyba.indexOf(QLatin1String(": ")) + 2), proc.arg(t.slozka.path()));
        // Checked in every row: the old file in the locked folder must keep its content, also when
        // that folder was the target. The cursor must still be on the first record, as the export
        // failed before it had a file to write to.
        QCOMPARE(nactiSoubor(t.cesta(QStringLiteral("zamceno/vypis.csv"))), QByteArray("stary obsah"));
        QCOMPARE(ds.recNo(), 1);
    }

    void prepsaniDelsihoSouboru()
    {
        KnihaExportu t;
        t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        const QString soubor = t.cesta(QStringLiteral("a.xls"));
        // The old file is far longer than the new one, and its letter z occurs nowhere in the
        // exported bytes. Writing over the start without shortening the file would leave a tail of
        // z after the closing record, and both checks below would fail.
        zapisSoubor(soubor, QByteArray(10000, 'z'));
        ExportDoXLS(t.otevrenaData(), soubor);
        const QByteArray b = nactiSoubor(soubor);
        QVERIFY(b.endsWith(hex("0A 00 00 00")));
        QVERIFY(!b.contains('z'));
    }
};

// Makes a main() with a QCoreApplication, so no display is needed. The .moc include below has to
// follow the class: TestExport has Q_OBJECT in a .cpp file, and the generated code, which also
// lists the slots to run, needs the full class definition.
QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
