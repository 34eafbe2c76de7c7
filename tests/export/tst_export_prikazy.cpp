// The two export commands: messages for an empty or closed dataset, the save dialog and the
// format it remembers, the extension rule on real files, the question before replacing a file,
// the error boxes, and the window that repaints but takes no input during the CSV walk.

#include "ExportFixture.h"
#include "TestPresenter.h"
#include "TestUkladaciDialog.h"

#include "ledger/Aplikace.h"
#include "dialogy/Prikaz.h"
#include "prikazy/ExportPrikazy.h"

#include <QApplication>
#include <QFileDialog>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "Soubory.h"

using namespace kasibo;

namespace {

// The opening bytes that tell the three formats apart. The tests compare how a file starts, so the
// remaining content is free to vary. Hex is used here because a QByteArray built from a plain
// string literal would end at its first zero byte.
const QByteArray ZacatekXls = QByteArray::fromHex("0908060000001000");
const QByteArray ZacatekXml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data>\r\n";
const QByteArray ZacatekCsv = "Id|Datum|";

// Counts its repaints and whether the wait cursor was on at the time.
class Platno : public QWidget
{
public:
    // The test sets this back to zero before the export, so that the first paint of the window is
    // not counted.
    int malovani = 0;
    bool sKurzoremCekani = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++malovani;
        // overrideCursor() returns null when no override cursor is set, hence the null test before
        // the shape is read. Each repaint overwrites the flag, so it describes the latest one.
        const QCursor *c = QApplication::overrideCursor();
        sKurzoremCekani = c && c->shape() == Qt::WaitCursor;
    }
};

} // namespace

// Apart from skutecnyDialog, the tests run the commands with both user-facing ends replaced:
// TestPresenter records the message boxes and answers them, and TestUkladaciDialog records each
// dialog request and answers from a queue. Both must exist before the command starts.
class TestExportPrikazy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    // The expected message depends on the state of the ledger and not on the command: an open
    // ledger without records and a closed one are reported differently.
    void nicKExportu_data()
    {
        QTest::addColumn<bool>("otevrit");
        QTest::addColumn<bool>("pokladniKniha");
        QTest::addColumn<QString>("zprava");
        QTest::newRow("empty ledger, table") << true << false << "Databáze neobsahuje žádný záznam ...";
        QTest::newRow("empty ledger, cash book") << true << true << "Databáze neobsahuje žádný záznam ...";
        QTest::newRow("closed ledger, table") << false << false << "Databáze není aktivní ...";
    }

    void nicKExportu()
    {
        QFETCH(bool, otevrit);
        QFETCH(bool, pokladniKniha);
        QFETCH(QString, zprava);
        KnihaExportu t;
        // No record is inserted, so opening gives an active but empty dataset; skipping this line
        // leaves the dataset closed.
        if (otevrit)
            t.kniha.otevriKnihu();
        QWidget okno;
        ExportPrikazy p(t.kniha, &okno);
        TestPresenter tp;
        TestUkladaciDialog ud;
        QVERIFY(spustPrikaz([&] { pokladniKniha ? p.Akce_Export2Execute() : p.Akce_ExportExecute(); }));
        QCOMPARE(tp.texts(), QStringList{zprava});
        QCOMPARE(tp.messages[0].nadpis, Aplikace::titulek());
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Information);
        // No dialog was requested, so the check comes before the user is asked for a file name.
        // The report dataset behind the cash book must be closed again as well.
        QCOMPARE(ud.pozadavky.size(), 0);
        QVERIFY(!t.kniha.sestavy().isOpen());
    }

    // Three exports share one ExportPrikazy, because the remembered format lives in that object.
    // The queued replies are used in order: CSV confirmed, cancelled, XLS confirmed.
    void dialogAFormat()
    {
        KnihaExportu t;
        // One record is enough; with none, the commands would stop at the message about an empty
        // database and never reach the dialog.
        t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        t.kniha.otevriKnihu();
        QWidget okno;
        ExportPrikazy p(t.kniha, &okno);
        TestPresenter tp;
        TestUkladaciDialog ud;
        // The file exists before the export, so a name check made before the extension is changed
        // would raise the question about replacing it.
        zapisSoubor(t.cesta(QStringLiteral("data.csv")), "jiny soubor");

        ud.odpovez(t.cesta(QStringLiteral("vypis")), FormatSouboru::CSV);
        ud.zrus();
        ud.odpovez(t.cesta(QStringLiteral("data.csv")), FormatSouboru::XLS);
        QVERIFY(spustPrikaz([&] { p.Akce_ExportExecute(); }));
        QVERIFY(spustPrikaz([&] { p.Akce_Export2Execute(); }));   // cancelled: nothing changes
        QVERIFY(spustPrikaz([&] { p.Akce_Export2Execute(); }));

        QCOMPARE(ud.pozadavky.size(), 3);
        QCOMPARE(ud.pozadavky[0].filtr, FiltrExportu());
        QCOMPARE(ud.pozadavky[0].jmeno, QStringLiteral("DB_tabulka"));
        // A fresh object offers XLS. The later requests show CSV, so the change comes from the
        // first confirmed dialog.
        QCOMPARE(ud.pozadavky[0].index, int(FormatSouboru::XLS));
        QCOMPARE(ud.pozadavky[1].jmeno, QStringLiteral("Kasibo"));
        QCOMPARE(ud.pozadavky[1].index, int(FormatSouboru::CSV));   // the format confirmed last time
        QCOMPARE(ud.pozadavky[2].index, int(FormatSouboru::CSV));   // a cancelled dialog changed nothing
        QCOMPARE(p.zvolenyFormat(), FormatSouboru::XLS);

        // The name "vypis" was confirmed without an extension, and the CSV entry adds ".csv" to
        // it.
        QVERIFY(nactiSoubor(t.cesta(QStringLiteral("vypis.csv"))).startsWith(ZacatekCsv));
        // data.csv with the XLS entry: data.xls, written as XLS; data.csv untouched, nothing asked.
        const QByteArray xls = nactiSoubor(t.cesta(QStringLiteral("data.xls")));
        QVERIFY(xls.startsWith(ZacatekXls));
        QVERIFY(xls.contains("\x04\x00\x0B\x00\x00\x00\x02\x00\x00\x00\x00\x03Mesic"));   // the cash-book view
        QCOMPARE(nactiSoubor(t.cesta(QStringLiteral("data.csv"))), QByteArray("jiny soubor"));
        QCOMPARE(tp.messages.size(), 0);
        QVERIFY(!t.kniha.sestavy().isOpen());
    }

    // The column "existuje" is the name already on disk, and "zacatek" is how that file must begin
    // afterwards: the old text after No, the opening of the new format after Yes.
    void prepsani_data()
    {
        QTest::addColumn<FormatSouboru>("format");
        QTest::addColumn<QString>("existuje");
        QTest::addColumn<QMessageBox::StandardButton>("odpoved");
        QTest::addColumn<QByteArray>("zacatek");
        QTest::newRow("XML, No keeps the file") << FormatSouboru::XML << "a.xml" << QMessageBox::No << QByteArray("stary");
        QTest::newRow("XML, Yes replaces it") << FormatSouboru::XML << "a.xml" << QMessageBox::Yes << ZacatekXml;
        QTest::newRow("XLS, upper-case name, Yes") << FormatSouboru::XLS << "A.XLS" << QMessageBox::Yes << ZacatekXls;
        QTest::newRow("CSV, No keeps the file") << FormatSouboru::CSV << "a.csv" << QMessageBox::No << QByteArray("stary");
    }

    void prepsani()
    {
        QFETCH(FormatSouboru, format);
        QFETCH(QString, existuje);
        QFETCH(QMessageBox::StandardButton, odpoved);
        QFETCH(QByteArray, zacatek);
        KnihaExportu t;
        t.vloz(QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        t.kniha.otevriKnihu();
        QWidget okno;
        ExportPrikazy p(t.kniha, &okno);
        TestPresenter tp;
        TestUkladaciDialog ud;
        const QString soubor = t.cesta(existuje);
        zapisSoubor(soubor, "stary");
        tp.answers << odpoved;
        // The lower-case rows confirm the bare name "a", so the question can appear only if the
        // extension is added before the file is looked for. The upper-case row confirms the full
        // "A.XLS", whose extension has to be accepted as it is; adding another would give a name
        // that does not exist, and no question.
        ud.odpovez(existuje.contains(u'A') ? soubor : t.cesta(QStringLiteral("a")), format);
        QVERIFY(spustPrikaz([&] { p.Akce_ExportExecute(); }));

        QCOMPARE(tp.messages.size(), 1);
        const auto &m = tp.messages[0];
        QCOMPARE(m.nadpis, QStringLiteral("Varování"));
        QCOMPARE(m.text, QStringLiteral("Soubor s tímto jménom na určené cestě už existuje. Chcete soubor přepsat?"));
        QCOMPARE(m.ikona, QMessageBox::Warning);
        QCOMPARE(m.tlacitka, QMessageBox::Yes | QMessageBox::No);
        // No is the default button, so a hasty Enter keeps the old file.
        QCOMPARE(m.vychozi, QMessageBox::No);
        QVERIFY(nactiSoubor(soubor).startsWith(zacatek));
    }

    // The expected texts stop after the colon because the reason that follows comes from the
    // system and differs between platforms. The test fills %1 with the full path.
    void chyba_data()
    {
        QTest::addColumn<FormatSouboru>("format");
        QTest::addColumn<QMessageBox::Icon>("ikona");
        QTest::addColumn<QString>("zacatek");
        QTest::newRow("XLS: the standard error box") << FormatSouboru::XLS << QMessageBox::Critical << "Soubor „%1“ nelze vytvořit: ";
        QTest::newRow("CSV: the standard error box") << FormatSouboru::CSV << QMessageBox::Critical << "Soubor „%1“ nelze vytvořit: ";
        QTest::newRow("XML: its own message") << FormatSouboru::XML << QMessageBox::Information
                                              << "XML dokument se nepodařilo vytvořit: \r\nSoubor „%1“ nelze vytvořit: ";
    }

    void chyba()
    {
        QFETCH(FormatSouboru, format);
        QFETCH(QMessageBox::Icon, ikona);
        QFETCH(QString, zacatek);
        KnihaExportu t;
        t.vlozMnoho(5);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
        // The third of five records is neither the first nor the last, so a walk that forgot to
        // return to its starting place would show in recNo().
        ds.setRecNo(3);
        QWidget okno;
        ExportPrikazy p(t.kniha, &okno);
        TestPresenter tp;
        TestUkladaciDialog ud;
        // The folder "chybi" is never created, so opening the target file fails in all three
        // formats.
        ud.odpovez(t.cesta(QStringLiteral("chybi/vypis")), format);
        spustPrikaz([&] { p.Akce_ExportExecute(); });

        const QString soubor = t.cesta(QStringLiteral("chybi/vypis") + typFormatu(format).pripona);
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].ikona, ikona);
        QVERIFY2(tp.messages[0].text.startsWith(zacatek.arg(soubor)), qPrintable(tp.messages[0].text));
        // A failed export must undo its preparations as a successful one does: position, enabled
        // controls and cursor are back as they were.
        QCOMPARE(ds.recNo(), 3);
        QVERIFY(!ds.controlsDisabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void csvOknoKresliAleNeprijimaVstup()
    {
        KnihaExportu t;
        t.vlozMnoho(3000);
        t.kniha.otevriKnihu();
        QWidget okno;
        // The button and the canvas are created without a parent; adding them to the layout hands
        // them to the window, which deletes them.
        auto *vrstva = new QVBoxLayout(&okno);
        auto *tlacitko = new QPushButton(QStringLiteral("Smazat"));
        auto *platno = new Platno;
        platno->setMinimumSize(50, 50);
        vrstva->addWidget(tlacitko);
        vrstva->addWidget(platno);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        // Handles what is still queued from showing the window, so that the first paints do not
        // mix with those of the export.
        QCoreApplication::processEvents();
        int kliknuti = 0;
        connect(tlacitko, &QPushButton::clicked, this, [&] { ++kliknuti; });

        ExportPrikazy p(t.kniha, &okno);
        TestPresenter tp;
        TestUkladaciDialog ud;
        ud.odpovez(t.cesta(QStringLiteral("kniha.csv")), FormatSouboru::CSV);

        // Waiting when the export starts: a click on the button and a repaint.
        const QPointF stred(tlacitko->rect().center());
        // The events are posted and not sent, so they wait in the queue until something processes
        // events, which first happens while the export is running.
        QCoreApplication::postEvent(tlacitko, new QMouseEvent(QEvent::MouseButtonPress, stred, tlacitko->mapToGlobal(stred),
                                                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(tlacitko, new QMouseEvent(QEvent::MouseButtonRelease, stred, tlacitko->mapToGlobal(stred),
                                                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        platno->malovani = 0;
        // update() merely schedules a paint; the canvas is drawn once events are processed.
        platno->update();
        QVERIFY(spustPrikaz([&] { p.Akce_ExportExecute(); }));

        QVERIFY(platno->malovani > 0);          // repainted during the walk ...
        QVERIFY(platno->sKurzoremCekani);       // ... under the wait cursor
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // A click that had been held back during the export would be delivered here and counted.
        QCoreApplication::processEvents();
        QCOMPARE(kliknuti, 0);                  // the click was dropped, not kept for later
        // One heading line and 3000 records, each ended by CR LF, make 3001.
        QCOMPARE(nactiSoubor(t.cesta(QStringLiteral("kniha.csv"))).count("\r\n"), 3001);

        // Afterwards the window takes input again.
        QTest::mouseClick(tlacitko, Qt::LeftButton);
        QCOMPARE(kliknuti, 1);
    }

    // Runs the real file dialog through the presenter's hook, which acts as the user while the
    // dialog is open.
    void skutecnyDialog()
    {
        QTemporaryDir slozka;
        QWidget okno;
        TestPresenter tp;
        QStringList filtry;
        QString vybrany;
        bool bezOtazky = false;
        bool odmitnuto = false;
        tp.nextDialog = [&](QDialog *d) {
            auto *fd = qobject_cast<QFileDialog *>(d);
            if (!fd)
                return int(QDialog::Rejected);
            filtry = fd->nameFilters();
            vybrany = fd->selectedNameFilter();
            // The dialog's own question about replacing a file must be off, since the export
            // commands ask theirs after the extension has been settled.
            bezOtazky = fd->acceptMode() == QFileDialog::AcceptSave && fd->testOption(QFileDialog::DontConfirmOverwrite);
            fd->setDirectory(slozka.path());
            // Switches from the XML entry offered at the start to the third one, CSV. value()
            // gives an empty string when the list is shorter, so the comparison of the filters
            // below reports the failure.
            fd->selectNameFilter(filtry.value(2));
            fd->selectFile(QDir(slozka.path()).filePath(QStringLiteral("chybi/vypis")));
            d->accept();   // as the Save button: a missing folder keeps the dialog open
            odmitnuto = d->result() != QDialog::Accepted && d->isVisible();
            fd->selectFile(QStringLiteral("vypis"));
            d->accept();
            return fd->result();
        };
        SkutecnyUkladaciDialog dlg;
        const auto volba = dlg.vyber(&okno, FiltrExportu(), QStringLiteral("Kasibo"), int(FormatSouboru::XML));
        QCOMPARE(filtry, (QStringList{"Tabulka MS Excel (*.xls)", "Dokument XML (*.xml)", "Database CSV (*.csv)"}));
        QCOMPARE(vybrany, QStringLiteral("Dokument XML (*.xml)"));
        QVERIFY(bezOtazky);
        QVERIFY(odmitnuto);
        // The single warning comes from the first accept(), the one with the missing folder.
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Warning);
        QVERIFY(volba.has_value());
        // The name comes back as typed, without an extension. The index is that of the entry
        // selected in the dialog, not the one passed in.
        QCOMPARE(volba->soubor, QDir(slozka.path()).filePath(QStringLiteral("vypis")));
        QCOMPARE(volba->index, int(FormatSouboru::CSV));

        // Storno
        QVERIFY(!dlg.vyber(&okno, FiltrExportu(), QStringLiteral("Kasibo"), int(FormatSouboru::XLS)).has_value());
    }
};

// The tests use widgets, so they need the QApplication that this macro creates. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestExportPrikazy)
#include "tst_export_prikazy.moc"
