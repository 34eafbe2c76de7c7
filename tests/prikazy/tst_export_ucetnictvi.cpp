// The command "Export pro účetnictví…": the refusal of an export without records, the list of the
// records the accountant's program would refuse (Esc, Storno, going on without them), the save
// dialog with its one filter and the offered name, the question before a file is replaced, and
// the main window that hands the book's own settings over.
//
// With KASIBO_SNIMKY set to a folder, the list of left-out records is saved there as a PNG picture.

#include "TestKniha.h"
#include "Soubory.h"
#include "SouborPohody.h"
#include "TestPresenter.h"
#include "TestUkladaciDialog.h"

#include "app/Hlavni_f.h"
#include "export/CelySoubor.h"
#include "dialogy/Prikaz.h"
#include "formaty/Pohoda.h"
#include "ledger/Obdobi.h"
#include "prikazy/ExportPrikazy.h"
#include "settings/Ucetnictvi.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using namespace kasibo;

namespace {

// Runs the export command against throw-away books, with its message boxes and dialogs answered by
// scripts, and reads the written XML back to compare it. All tests but the last build an Export
// fixture, put the records in, open the book and then call Akce_ExportUcetnictviExecute directly.
// Answers have to be queued before that call, because the command asks its questions while it
// runs. What it asked stays recorded in the presenter and in the save dialog's request list, so an
// empty request list proves that it stopped before asking for a file name. The last test triggers
// the same command through the main window's action.
void snimek(QWidget *w, const char *jmeno)
{
    const QString slozka = qEnvironmentVariable("KASIBO_SNIMKY");
    // Without the variable the helper does nothing, so an ordinary run writes no pictures.
    if (slozka.isEmpty())
        return;
    QDir().mkpath(slozka);
    // Pending layout and paint events are handled first, so that the picture shows the dialog as
    // the user would see it.
    QCoreApplication::processEvents();
    w->grab().save(QDir(slozka).filePath(QLatin1String(jmeno)));
}

// The rows of the list as it shows them.
QStringList radkySeznamu(QDialog *d)
{
    // The dialog must contain a table view named "Tabulka", since the pointer is used unchecked.
    // The cells are read through the model, so rows scrolled out of view are included.
    auto *t = d->findChild<QTableView *>(QStringLiteral("Tabulka"));
    QStringList out;
    for (int r = 0; r < t->model()->rowCount(); ++r) {
        QStringList sloupce;
        for (int c = 0; c < t->model()->columnCount(); ++c)
            sloupce << t->model()->index(r, c).data().toString();
        // One string per row keeps the comparison simple: number, date and reason come out as
        // "VPD0002|11. 3. 2024|chybí popis…".
        out << sloupce.join(u'|');
    }
    return out;
}

// A book with the command over it, its message boxes and its save dialog answered by the test.
struct Export : TestKniha
{
    // Stands before p because members are built in the order of declaration and p takes the
    // window's address.
    QWidget okno;
    ExportPrikazy p{kniha, &okno};
    // Neither tp nor ud is handed to p. It is enough that they exist while the command runs.
    TestPresenter tp;
    TestUkladaciDialog ud;
};

// Two records the file carries and one without a description, which it cannot.
void vlozTri(TestKniha &t)
{
    t.vloz(QDate(2024, 3, 10), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
    // The empty description is what gets this record refused. It lies between the two good ones,
    // so the tests also see that leaving it out keeps its neighbours and their order.
    t.vloz(QDate(2024, 3, 11), QStringLiteral("VPD0002"), QString(), 0, 200);
    t.vloz(QDate(2024, 3, 12), QStringLiteral("VPD0003"), QStringLiteral("Papír"), 0, 300);
}

} // namespace

class TestExportUcetnictvi : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts contain Czech dates such as "1. 4. 2024", so the default locale is fixed
    // before the first test and the machine's own setting has no say.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    void bezZaznamu_data()
    {
        QTest::addColumn<bool>("zaznam");
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("doDne");
        QTest::addColumn<QString>("zprava");
        // Null dates mean no period, so the message speaks of the whole book.
        QTest::newRow("empty book") << false << QDate() << QDate()
                                    << "Kniha neobsahuje žádný záznam. Soubor pro účetnictví musí obsahovat aspoň jeden doklad.";
        // The only record is from 10 March and the period starts on 1 April: the book has a
        // record, but the period has none. The message must then name the period.
        QTest::newRow("period without records")
            << true << QDate(2024, 4, 1) << QDate(2024, 4, 30)
            << "V období od 1. 4. 2024 do 30. 4. 2024 není žádný záznam. Soubor pro účetnictví musí obsahovat aspoň jeden doklad.";
    }

    void bezZaznamu()
    {
        QFETCH(bool, zaznam);
        QFETCH(QDate, od);
        QFETCH(QDate, doDne);
        QFETCH(QString, zprava);
        Export t;
        // Only the period case gets a record; the other one has to open a book that is really
        // empty.
        if (zaznam)
            t.vloz(QDate(2024, 3, 10), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        t.kniha.otevriKnihu();
        QVERIFY(spustPrikaz([&] { t.p.Akce_ExportUcetnictviExecute({}, od, doDne); }));
        QCOMPARE(t.tp.texts(), QStringList{zprava});
        QCOMPARE(t.tp.messages[0].ikona, QMessageBox::Information);
        // No request recorded means that the refusal came before the save dialog.
        QCOMPARE(t.ud.pozadavky.size(), 0);
    }

    // A setting written into the state file by hand that the accountant's program cannot take.
    void vadneNastaveni()
    {
        Export t;
        t.vloz(QDate(2024, 3, 10), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        t.kniha.otevriKnihu();
        // The other fields keep their defaults, so the one set below is the only possible cause of
        // the refusal.
        UcetniNastaveni u;
        // Twenty characters, one more than the 19 that the message allows.
        u.pokladna = QString(20, u'P');
        QVERIFY(spustPrikaz([&] { t.p.Akce_ExportUcetnictviExecute(u, {}, {}); }));
        QCOMPARE(t.tp.messages.size(), 1);
        QVERIFY2(t.tp.messages[0].text.contains(QStringLiteral("„Pokladna v účetnictví“ je delší než 19 znaků")),
                 qPrintable(t.tp.messages[0].text));
        // The settings are checked before the user is asked where to save.
        QCOMPARE(t.ud.pozadavky.size(), 0);
    }

    void vynechane_data()
    {
        QTest::addColumn<int>("jak");   // 0 Esc, 1 Storno, 2 Enter (the default button), 3 "Exportovat bez nich"
        QTest::addColumn<bool>("zapsano");
        QTest::newRow("Esc") << 0 << false;
        QTest::newRow("Storno") << 1 << false;
        QTest::newRow("Enter takes the default button, Storno") << 2 << false;
        QTest::newRow("Exportovat bez nich") << 3 << true;
    }

    // Each way of closing the list is tried on the same three records. The checks on the list are
    // common to all cases; only the last part depends on whether a file was to be written.
    void vynechane()
    {
        QFETCH(int, jak);
        QFETCH(bool, zapsano);
        Export t;
        vlozTri(t);
        t.kniha.otevriKnihu();
        // The cursor is moved to a known record so that the test can check below that the command,
        // which goes through the records, leaves the user where he was.
        t.naZaznam(QStringLiteral("VPD0003"));
        const QString soubor = t.cesta(QStringLiteral("ucetni.xml"));
        // The answer is queued even for the cases that must stop at the list. An export that
        // wrongly went on would then write this file and be caught below.
        t.ud.odpovez(soubor, 1);

        QString text;
        QStringList radky;
        // Called while the command waits for the dialog. The texts are copied out here because the
        // dialog cannot be relied on once the command returns.
        t.tp.nextDialog = [&](QDialog *d) -> int {
            text = d->findChild<QLabel *>(QStringLiteral("La_Text"))->text();
            radky = radkySeznamu(d);
            auto *ano = d->findChild<QPushButton *>(QStringLiteral("Tl_Ano"));
            auto *ne = d->findChild<QPushButton *>(QStringLiteral("Tl_Ne"));
            // QCOMPARE and QVERIFY leave the function with a plain return, which a lambda
            // returning int does not allow. The inner lambda takes that return, and the dialog
            // still gets its key or click when a check fails.
            [&] {
                QCOMPARE(ano->text(), QStringLiteral("Exportovat bez nich"));
                QCOMPARE(ne->text(), QStringLiteral("Storno"));
                QVERIFY(ne->isDefault());
            }();
            snimek(d, "export-ucetnictvi-vynechane.png");
            switch (jak) {
            case 0: QTest::keyClick(d, Qt::Key_Escape); break;
            case 1: QTest::mouseClick(ne, Qt::LeftButton); break;
            // The key goes to the widget that has the focus, as it would from a keyboard, so the
            // dialog itself decides which button Enter presses.
            case 2: QTest::keyClick(d->focusWidget(), Qt::Key_Return); break;
            default: QTest::mouseClick(ano, Qt::LeftButton); break;
            }
            // The key or click above has already closed the dialog, so its own result goes back to
            // the command.
            return d->result();
        };
        QVERIFY(spustPrikaz([&] { t.p.Akce_ExportUcetnictviExecute({}, {}, {}); }));

        QCOMPARE(t.tp.dialogs, QStringList{QStringLiteral("Export pro účetnictví")});
        // Of the three records one lacks a description, hence 1 refused here and 2 left in the
        // next check.
        QVERIFY2(text.startsWith(QStringLiteral("1 záznam nelze zapsat do souboru pro účetnictví")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Ostatní záznamy (2) lze exportovat")), qPrintable(text));
        QCOMPARE(radky, QStringList{QStringLiteral("VPD0002|11. 3. 2024|chybí popis (účetní program text dokladu vyžaduje)")});
        QCOMPARE(t.tp.messages.size(), 0);
        // The cursor is back on the record chosen before the command, whether or not a file was
        // written.
        QCOMPARE(t.kniha.data().asString(QStringLiteral("CisloDokladu")), QStringLiteral("VPD0003"));
        if (!zapsano) {
            QCOMPARE(t.ud.pozadavky.size(), 0);
            QVERIFY(!QFile::exists(soubor));
            // The save dialog never opened, so its queued answer is still there and is taken away
            // before the fixture ends.
            t.ud.odpovedi.clear();
            return;
        }
        QCOMPARE(t.ud.pozadavky.size(), 1);
        const PrectenaPohoda cteni = prectiPohodu(nactiSoubor(soubor));
        QCOMPARE(cteni.doklady.size(), 2);
        QCOMPARE(cteni.doklady[0].cislo, QStringLiteral("PPD0001"));
        // The second document is VPD0003, not VPD0002: the refused record is gone and the rest
        // follow in order.
        QCOMPARE(cteni.doklady[1].cislo, QStringLiteral("VPD0003"));
        OVER_SCHEMATEM_POHODY(soubor);
    }

    // Not one record the file can carry: the list only informs, and nothing is asked or written.
    void zadnyNelze()
    {
        Export t;
        // A description of three spaces counts as missing, just like an empty one.
        t.vloz(QDate(2024, 3, 11), QStringLiteral("VPD0002"), QStringLiteral("   "), 0, 200);
        t.kniha.otevriKnihu();
        QString text;
        // Starts as false, so the test also fails when the dialog does not appear at all.
        bool jenZavrit = false;
        t.tp.nextDialog = [&](QDialog *d) -> int {
            text = d->findChild<QLabel *>(QStringLiteral("La_Text"))->text();
            // With nothing left to export there is no button to go on with, and the remaining one
            // reads "Zavřít" instead of "Storno".
            jenZavrit = !d->findChild<QPushButton *>(QStringLiteral("Tl_Ano"))
                        && d->findChild<QPushButton *>(QStringLiteral("Tl_Ne"))->text() == QStringLiteral("Zavřít");
            QTest::keyClick(d, Qt::Key_Escape);
            return d->result();
        };
        QVERIFY(spustPrikaz([&] { t.p.Akce_ExportUcetnictviExecute({}, {}, {}); }));
        QVERIFY(jenZavrit);
        QVERIFY2(text.startsWith(QStringLiteral("Žádný záznam nelze zapsat")), qPrintable(text));
        QCOMPARE(t.ud.pozadavky.size(), 0);
    }

    void ulozeni_data()
    {
        QTest::addColumn<QString>("zadano");     // typed into the save dialog
        QTest::addColumn<QString>("soubor");     // what is written
        QTest::addColumn<bool>("existuje");
        QTest::addColumn<QMessageBox::StandardButton>("odpoved");
        // The offered name carries the dates of the first and the last record, 10 and 12 March.
        QTest::newRow("the offered name") << "Pokladna_2024-03-10_2024-03-12.xml" << "Pokladna_2024-03-10_2024-03-12.xml"
                                          << false << QMessageBox::NoButton;
        QTest::newRow("no extension") << "vypis" << "vypis.xml" << false << QMessageBox::NoButton;
        // A foreign extension is replaced, not extended: "vypis.csv" gives "vypis.xml", not
        // "vypis.csv.xml".
        QTest::newRow("another extension") << "vypis.csv" << "vypis.xml" << false << QMessageBox::NoButton;
        QTest::newRow("upper-case extension kept") << "VYPIS.XML" << "VYPIS.XML" << false << QMessageBox::NoButton;
        // The last two rows start with a file already in place, the only case in which a question
        // is expected. The other rows carry NoButton.
        QTest::newRow("existing file, No keeps it") << "vypis.xml" << "vypis.xml" << true << QMessageBox::No;
        QTest::newRow("existing file, Yes replaces it") << "vypis.xml" << "vypis.xml" << true << QMessageBox::Yes;
    }

    void ulozeni()
    {
        QFETCH(QString, zadano);
        QFETCH(QString, soubor);
        QFETCH(bool, existuje);
        QFETCH(QMessageBox::StandardButton, odpoved);
        Export t;
        t.vloz(QDate(2024, 3, 10), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        t.vloz(QDate(2024, 3, 12), QStringLiteral("VPD0002"), QStringLiteral("Papír"), 0, 300);
        t.ini.IC = QStringLiteral("87654321");
        t.kniha.otevriKnihu();
        // The path comes from the expected name, while the dialog is given the typed one. Reading
        // this path therefore also checks how the extension was completed.
        const QString cesta = t.cesta(soubor);
        if (existuje) {
            // The old content is not XML, so it cannot be mistaken for a fresh export.
            zapisSoubor(cesta, "stary");
            t.tp.answers << odpoved;
        }
        t.ud.odpovez(t.cesta(zadano), 1);
        QVERIFY(spustPrikaz([&] { t.p.Akce_ExportUcetnictviExecute({}, {}, {}); }));

        QCOMPARE(t.ud.pozadavky.size(), 1);
        QCOMPARE(t.ud.pozadavky[0].filtr, QStringLiteral("POHODA XML (*.xml)|*.xml"));
        // The offered name depends on the records alone and is the same in every row, whatever is
        // typed afterwards.
        QCOMPARE(t.ud.pozadavky[0].jmeno, QStringLiteral("Pokladna_2024-03-10_2024-03-12.xml"));
        QCOMPARE(t.ud.pozadavky[0].index, 1);
        QCOMPARE(t.tp.messages.size(), existuje ? 1 : 0);
        if (existuje) {
            QCOMPARE(t.tp.messages[0].nadpis, QStringLiteral("Varování"));
            // No is the default, so a careless Enter does not replace the file.
            QCOMPARE(t.tp.messages[0].vychozi, QMessageBox::No);
        }
        // After No the old bytes must be untouched, and there is no export to read, so the test
        // ends here.
        if (odpoved == QMessageBox::No) {
            QCOMPARE(nactiSoubor(cesta), QByteArray("stary"));
            return;
        }
        const PrectenaPohoda cteni = prectiPohodu(nactiSoubor(cesta));
        QVERIFY2(cteni.chyba.isEmpty(), qPrintable(cteni.chyba));
        QCOMPARE(cteni.ico, QStringLiteral("87654321"));
        QVERIFY(cteni.id.startsWith(QStringLiteral("Kasibo-")));
        QCOMPARE(cteni.poznamka, QStringLiteral("Pokladní kniha, celá kniha: 10. 3. 2024 – 12. 3. 2024"));
        QCOMPARE(cteni.doklady.size(), 2);
        QVERIFY(CelySoubor::pozustatky(cesta).isEmpty());
    }

    // The main window: the command stands in "Soubor" after the two exports, and takes the
    // open book's own values from the state file.
    void hlavniOkno()
    {
        if (testujeServer())
            QSKIP("the main window opens its book beside the program");
        // Declared before the window, so the folder is removed only after the window is destroyed.
        QTemporaryDir slozka;
        {
            const QString db = slozka.filePath(QStringLiteral("Kasibo.mdb"));
            QVERIFY(Kniha::VytvorDatabazi(db));
            // The inner block ends the query and the connection before the main window opens the
            // same file.
            Kniha k;
            k.pripoj(db);
            QVERIFY(k.VytvorTabulku());
            QSqlQuery q(k.databaze());
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES "
                                          "('2024-03-10', 'PPD0001', 'Vklad', 1, 1500), "
                                          "('2024-03-11', 'VPD0002', 'Papír', 0, 300), "
                                          "('2024-04-02', 'PPD0003', 'Tržba', 1, 700)")));
        }
        // Created before the window so that start-up messages are recorded too; the empty list
        // checked later covers them as well.
        TestPresenter tp;
        THlavni w(slozka.path());
        QVERIFY(w.FormCreate());
        UcetniNastaveni u;
        u.pokladna = QStringLiteral("HP2");
        u.rada = QStringLiteral("P2-");
        u.predkontaceVydaju = QStringLiteral("2Pv");
        // The values are stored under this book's identity. The action is triggered without
        // parameters, so the window has to find them there itself.
        nastavUcetnictvi(w.stav(), w.identitaKnihy(), u);

        const QMenu *soubor = w.menuBar()->findChild<QMenu *>(QStringLiteral("HMenu_Soubor"));
        const QList<QAction *> polozky = soubor->actions();
        const qsizetype i = polozky.indexOf(w.akce(Akce::Export2));
        // indexOf gives -1 for a missing action, and the item after it must exist before it is
        // read.
        QVERIFY(i >= 0 && i + 1 < polozky.size());
        QCOMPARE(polozky[i + 1], w.akce(Akce::ExportUcetnictvi));
        QCOMPARE(w.akce(Akce::ExportUcetnictvi)->text(), QStringLiteral("Export pro účetnictví…"));
        QVERIFY(w.akce(Akce::ExportUcetnictvi)->isEnabled());

        TestUkladaciDialog ud;
        const QString cil = slozka.filePath(QStringLiteral("ucetni.xml"));
        ud.odpovez(cil, 1);
        w.akce(Akce::ExportUcetnictvi)->trigger();
        QCOMPARE(tp.texts(), QStringList());
        const PrectenaPohoda cteni = prectiPohodu(nactiSoubor(cil));
        QCOMPARE(cteni.doklady.size(), 3);
        QCOMPARE(cteni.doklady[0].pokladna, QStringLiteral("HP2"));
        // The series is put before the document's own number: "P2-" and "PPD0001" give
        // "P2-PPD0001".
        QCOMPARE(cteni.doklady[0].cislo, QStringLiteral("P2-PPD0001"));
        // The first record is income, so the value set for expenses must not appear on it; the
        // second is an expense and gets "2Pv".
        QCOMPARE(cteni.doklady[0].predkontace, QString());
        QCOMPARE(cteni.doklady[1].predkontace, QStringLiteral("2Pv"));
        OVER_SCHEMATEM_POHODY(cil);

        // A period on view: the file holds what the grid shows, and is named after the period.
        w.zobrazObdobi(Obdobi::mesic(2024, 3));
        const QString mesic = slozka.filePath(QStringLiteral("brezen.xml"));
        ud.odpovez(mesic, 1);
        w.akce(Akce::ExportUcetnictvi)->trigger();
        QCOMPARE(tp.texts(), QStringList());
        // With a period on view the name takes the period's bounds, 1 and 31 March, not the dates
        // of the records, 10 and 11 March.
        QCOMPARE(ud.pozadavky.last().jmeno, QStringLiteral("Pokladna_2024-03-01_2024-03-31.xml"));
        const PrectenaPohoda brezen = prectiPohodu(nactiSoubor(mesic));
        // The record of 2 April falls outside the period, so two of the three remain.
        QCOMPARE(brezen.doklady.size(), 2);
        QCOMPARE(brezen.doklady[1].cislo, QStringLiteral("P2-VPD0002"));
        OVER_SCHEMATEM_POHODY(mesic);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestExportUcetnictvi)
#include "tst_export_ucetnictvi.moc"
