// Both export commands from the main window's "Soubor" menu, in each of the three formats,
// on a ledger opened the way the program opens it; the grid stays on the user's record.

#include "ExportFixture.h"
#include "TestPresenter.h"
#include "TestUkladaciDialog.h"

#include "app/Hlavni_f.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QtTest>

using namespace kasibo;

// Triggers each export command through the real main window and checks the file it writes. Every
// data row pairs a menu text with a format and the bytes the output must begin with. The test
// fills a three-record ledger, copies it into a temporary folder, opens the window there and moves
// to the second record before exporting. Afterwards the file must match and the window must still
// be on that record.
class TestExportOkno : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    void zMenu_data()
    {
        QTest::addColumn<QString>("polozka");
        QTest::addColumn<FormatSouboru>("format");
        QTest::addColumn<QByteArray>("zacatek");
        // The XLS and XML prefixes are shared by both commands, so only the CSV rows, with their
        // differing headers, tell the two exports apart.
        const QByteArray xls = QByteArray::fromHex("0908060000001000");
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data>\r\n  <zaznam>\r\n    <Id>1</Id>\r\n";
        QTest::newRow("table, XLS") << "Export databázové tabulky" << FormatSouboru::XLS << xls;
        QTest::newRow("table, XML") << "Export databázové tabulky" << FormatSouboru::XML << xml;
        // The trailing "1|" requires the data to start at record 1 although the grid stands on
        // record 2.
        QTest::newRow("table, CSV") << "Export databázové tabulky" << FormatSouboru::CSV
                                    << QByteArray("Id|Datum|CisloDokladu|Popis|Pohyb|Castka\r\n1|");
        QTest::newRow("cash book, XLS") << "Export pokladní knihy" << FormatSouboru::XLS << xls;
        QTest::newRow("cash book, XML") << "Export pokladní knihy" << FormatSouboru::XML << xml;
        QTest::newRow("cash book, CSV") << "Export pokladní knihy" << FormatSouboru::CSV
                                        << QByteArray("Id|Datum|Mesic|Rok|CisloDokladu|Popis|KodPohybu|Pohyb|Prijem|Vydaj\r\n1|");
    }

    void zMenu()
    {
        QFETCH(QString, polozka);
        QFETCH(FormatSouboru, format);
        QFETCH(QByteArray, zacatek);
        QTemporaryDir slozka;
        {
            // The inner block destroys t before the window opens the copied database.
            KnihaExportu t;
            t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
            t.vloz(QStringLiteral("2024-03-11"), QStringLiteral("VPD0002"), QStringLiteral("Nákup"), 0, 300);
            t.vloz(QStringLiteral("2024-03-12"), QStringLiteral("VPD0003"), QStringLiteral("Pošta"), 0, 50);
            QVERIFY(QFile::copy(t.cesta(QStringLiteral("Kasibo.mdb")), slozka.filePath(QStringLiteral("Kasibo.mdb"))));
        }
        THlavni w(slozka.path());
        QVERIFY(w.FormCreate());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Record 2 of 3 is neither first nor last, so an export that left the cursor at either end
        // would be noticed.
        w.ADODataSet1().setRecNo(2);
        QCoreApplication::processEvents();

        QAction *akce = nullptr;
        for (QAction *m : w.menuBar()->actions()) {
            if (m->menu() && m->menu()->objectName() == QLatin1String("HMenu_Soubor"))
                for (QAction *a : m->menu()->actions())
                    if (a->text() == polozka)
                        akce = a;
        }
        // Stops here if no entry has exactly this text, before the null pointer is used.
        QVERIFY(akce);

        TestPresenter tp;
        TestUkladaciDialog ud;
        // The answer must be set before trigger(), which runs directly connected slots before
        // returning. The path has no extension; the file is later looked up with the format's
        // pripona appended.
        ud.odpovez(slozka.filePath(QStringLiteral("vystup")), format);
        akce->trigger();

        QCOMPARE(tp.texts(), QStringList());
        QFile f(slozka.filePath(QStringLiteral("vystup") + typFormatu(format).pripona));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray obsah = f.readAll();
        QVERIFY2(obsah.startsWith(zacatek), obsah.left(200).constData());
        QCOMPARE(w.ADODataSet1().recNo(), 2);
        // Record numbers count from 1 and view rows from 0, so record 2 is row 1.
        QCOMPARE(w.DBGrid1()->currentIndex().row(), 1);
        QVERIFY(!w.kniha().sestavy().isOpen());
    }
};

QTEST_MAIN(TestExportOkno)
#include "tst_export_okno.moc"
