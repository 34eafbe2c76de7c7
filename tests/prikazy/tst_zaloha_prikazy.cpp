// The backup, restore and import commands from the main window's "Soubor" menu: the backup
// on closing, the restore check the user confirms, the import summary, a cancelled long
// import, and the whole road of a damaged ledger brought back.
//
// With KASIBO_SNIMKY set to a folder, the restore check and the import summary are saved there
// as PNG pictures.

#include "app/Hlavni_f.h"
#include "data/Clock.h"
#include "formaty/Formaty.h"
#include "ledger/Format.h"
#include "prikazy/OtviraciDialog.h"
#include "zaloha/Zaloha.h"

#include "Soubory.h"
#include "TestOtviraciDialog.h"
#include "TestPresenter.h"
#include "TestUkladaciDialog.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kasibo;

namespace {

// Drives the real main window over a temporary program folder and checks what its menu commands
// leave in the ledger and in the backup folder. Program owns both the folder and the window, and
// calling spust again on the same Program plays the next start of the application over whatever
// the previous run left there. File names and dialog handlers are queued before spustZMenu,
// because the triggered command shows its dialogs and finishes before that call returns. Results
// are then read from the recorded messages, the dataset, the window's labels and the files.
void snimek(QWidget *w, const char *jmeno)
{
    const QString slozka = qEnvironmentVariable("KASIBO_SNIMKY");
    if (slozka.isEmpty())
        return;
    QDir().mkpath(slozka);
    // The widget is sized to its content first, so that the picture has no cut-off or empty parts.
    w->adjustSize();
    QCoreApplication::processEvents();
    w->grab().save(QDir(slozka).filePath(QLatin1String(jmeno)));
}

// A program folder with a ledger of a few records, and the main window on it.
struct Program
{
    // Declared before w, so the window is destroyed first and the folder is removed after it.
    QTemporaryDir slozka;
    std::unique_ptr<THlavni> w;

    // Writes n records ten days apart, odd ones as income and even ones as expense. For i = 1 that
    // is 11 January 2024, PPD0001, 100; for i = 2 it is 21 January, VPD0002, 200. The local ledger
    // object ends with the constructor, before a window opens the file.
    Program(int n = 3)
    {
        const QString soubor = kniha();
        Kniha::VytvorDatabazi(soubor);
        Kniha l;
        l.pripoj(soubor);
        l.VytvorTabulku();
        QSqlQuery q(l.databaze());
        for (int i = 1; i <= n; ++i) {
            q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
            q.addBindValue(QDate(2024, 1, 1).addDays(i * 10).toString(Qt::ISODate));
            q.addBindValue(QStringLiteral("%1%2").arg(i % 2 ? "PPD" : "VPD").arg(i, 4, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("Záznam č. %1").arg(i));
            q.addBindValue(i % 2);
            q.addBindValue(100 * i);
            q.exec();
        }
    }
    QString kniha() const { return slozka.filePath(QStringLiteral("Kasibo.mdb")); }
    QString zalohy() const { return slozka.filePath(QStringLiteral("Zalohy")); }
    // A folder that does not exist gives an empty list, so the tests can use this to show that no
    // backup was written.
    QStringList seznamZaloh() const { return QDir(zalohy()).entryList({QStringLiteral("Kasibo-*.mdb")}, QDir::Files); }

    // Starts the application on the folder. A window from an earlier call is destroyed by the
    // assignment, before FormCreate runs, so references returned earlier must not be used after a
    // new call.
    THlavni &spust()
    {
        w = std::make_unique<THlavni>(slozka.path());
        // A window that cannot start leaves nothing to test, so the whole run is stopped.
        if (!w->FormCreate())
            qFatal("start-up failed");
        return *w;
    }
    // Looks the item up by its visible text, which has to match exactly, including the "…" at the
    // end. Going through the menu also checks that the item is there and connected. A failed check
    // returns only from this helper; the calling test is marked as failed but goes on.
    void spustZMenu(const QString &text)
    {
        for (QAction *m : w->menuBar()->actions())
            if (m->menu() && m->menu()->objectName() == QLatin1String("HMenu_Soubor"))
                for (QAction *a : m->menu()->actions())
                    if (a->text() == text) {
                        // Triggering a disabled action does nothing, so without this check the
                        // failure would show up only later and in a less obvious place.
                        QVERIFY(a->isEnabled());
                        a->trigger();
                        return;
                    }
        QFAIL(qPrintable(QStringLiteral("no menu item ") + text));
    }
    // The label must exist in the window; the pointer is used unchecked.
    QString stitek(const char *jmeno) { return w->findChild<QLabel *>(QLatin1String(jmeno))->text(); }
    // Saves one income record through the window's own dataset, as the user would. The tests use
    // it mainly as the change that makes closing write a backup.
    void novyZaznam(int castka)
    {
        Dataset &ds = w->ADODataSet1();
        ds.append();
        ds.setValue(QStringLiteral("Pohyb"), 1);
        ds.setValue(QStringLiteral("Castka"), castka);
        ds.setValue(QStringLiteral("Popis"), QStringLiteral("Nový"));
        QVERIFY(ds.post());
    }
};

} // namespace

class TestZalohaPrikazy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }
    // Runs after every test, even a failed one, so that a fixed date does not carry over into the
    // next.
    void cleanup() { Clock::setToday(QDate()); }

    // Closing writes a backup only after a change; the folder comes from the settings.
    void zalohaPriZavreni()
    {
        Program p;
        {
            THlavni &w = p.spust();
            w.show();
            TestPresenter tp;
            // Nothing was changed in this run, so closing must be silent and leave no backup.
            w.close();
            QCOMPARE(tp.texts(), QStringList());
        }
        QCOMPARE(p.seznamZaloh(), QStringList());

        // The backup's name contains the date, so the day is fixed. The rest of the name is not
        // known beforehand, and only the beginning is compared.
        Clock::setToday(QDate(2024, 5, 6));
        {
            THlavni &w = p.spust();
            w.show();
            p.novyZaznam(700);
            TestPresenter tp;
            w.close();
            QCOMPARE(tp.texts(), QStringList());
        }
        QCOMPARE(p.seznamZaloh().size(), 1);
        QVERIFY(p.seznamZaloh().first().startsWith(QStringLiteral("Kasibo-2024-05-06-")));

        // The folder does not exist yet and its path contains a space; the backup has to create
        // both levels itself.
        const QString jinde = p.slozka.filePath(QStringLiteral("jiny disk/zalohy"));
        // Written between two runs, so that the next start finds the setting.
        zapisSoubor(p.slozka.filePath(QStringLiteral("Kasibo.ini")),
                    "[Nastaveni]\r\nSlozkaZaloh=" + jinde.toLocal8Bit() + "\r\n");
        {
            THlavni &w = p.spust();
            w.show();
            p.novyZaznam(5);
            w.close();
        }
        QCOMPARE(QDir(jinde).entryList({QStringLiteral("Kasibo-*.mdb")}, QDir::Files).size(), 1);
    }

    // A folder that cannot be written: a warning that names it, and the window closes anyway.
    void zalohaPriZavreniSelze()
    {
        Program p;
        // An ordinary file takes the place of the parent folder. Nothing can be created below a
        // file, so the backup fails whatever rights the user running the test has.
        zapisSoubor(p.slozka.filePath(QStringLiteral("soubor")), "x");
        const QString spatna = p.slozka.filePath(QStringLiteral("soubor/zalohy"));
        zapisSoubor(p.slozka.filePath(QStringLiteral("Kasibo.ini")), "[Nastaveni]\r\nSlozkaZaloh=" + spatna.toLocal8Bit() + "\r\n");
        THlavni &w = p.spust();
        w.show();
        p.novyZaznam(1);
        TestPresenter tp;
        // close returns true only when the window accepted the closing, so the failed backup did
        // not hold it back.
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Upozornění"));
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Warning);
        QVERIFY2(tp.messages[0].text.contains(QDir::toNativeSeparators(spatna)), qPrintable(tp.messages[0].text));
    }

    void zalohovatKnihu()
    {
        Program p;
        THlavni &w = p.spust();
        TestPresenter tp;
        TestUkladaciDialog ud;
        // The name is given without an extension; the copy is expected as "kopie.mdb".
        ud.odpovez(p.slozka.filePath(QStringLiteral("flash/kopie")), 1);
        QDir().mkpath(p.slozka.filePath(QStringLiteral("flash")));
        p.spustZMenu(QStringLiteral("Zálohovat knihu…"));
        const QString kopie = p.slozka.filePath(QStringLiteral("flash/kopie.mdb"));
        QVERIFY(QFileInfo::exists(kopie));
        QCOMPARE(tp.texts(), QStringList{QStringLiteral("Kniha je zálohovaná do souboru „%1“.").arg(QDir::toNativeSeparators(kopie))});
        Q_UNUSED(w);
    }

    // Refused files: the reason, and the ledger as it was.
    void obnovaOdmitnuta_data()
    {
        QTest::addColumn<QString>("druh");
        QTest::addColumn<QString>("duvod");
        QTest::newRow("text file") << "dopis"
                                   << "není databáze pokladní knihy";
        QTest::newRow("another program's trigger") << "spoust"
                                                   << "spoušť \"Vycisti\", kterou program nevytváří";
    }
    // Tries to restore from a file that must be refused, then checks that the ledger still has its
    // records and that no backup was made, which means the refusal came before anything was
    // changed.
    void obnovaOdmitnuta()
    {
        QFETCH(QString, druh);
        QFETCH(QString, duvod);
        Program p;
        THlavni &w = p.spust();
        // Both files have the extension of a ledger, so the refusal has to come from their
        // content.
        const QString text = p.slozka.filePath(druh + QStringLiteral(".mdb"));
        if (druh == QLatin1String("dopis")) {
            zapisSoubor(text, "Vážený pane");
        } else {
            // A backup of this very ledger, with a trigger that empties the book on the next save.
            zalohujDatabazi(w.kniha().databaze(), text);
            {
                // A connection with its own name leaves the window's connection alone. It sits in
                // an inner block because Qt wants every copy of the connection object gone before
                // removeDatabase is called.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cizi"));
                db.setDatabaseName(text);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(QStringLiteral(
                    "CREATE TRIGGER Vycisti AFTER INSERT ON Data BEGIN DELETE FROM Data WHERE Id <> NEW.Id; END")));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("cizi"));
        }
        TestPresenter tp;
        TestOtviraciDialog od;
        od.odpovedi << text;
        p.spustZMenu(QStringLiteral("Obnovit ze zálohy…"));
        QCOMPARE(tp.messages.size(), 1);
        QVERIFY2(tp.messages[0].text.contains(duvod), qPrintable(tp.messages[0].text));
        // No dialog was shown either: the restore check is not offered for a refused file.
        QCOMPARE(tp.dialogs, QStringList());
        if (druh == QLatin1String("spoust")) {
            // The recorded message is put into a real box only to take the picture; it plays no
            // part in the restore.
            QMessageBox box(tp.messages[0].ikona, tp.messages[0].nadpis, tp.messages[0].text, tp.messages[0].tlacitka);
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            snimek(&box, "obnova-cizi-spoust.png");
        }
        QCOMPARE(w.ADODataSet1().recordCount(), 3);
        QCOMPARE(p.seznamZaloh(), QStringList());
    }

    // Export, damage the ledger, restore it from the automatic backup, then import the export
    // into an empty ledger.
    void celaCesta()
    {
        // Five records here and one added below make the six expected in the rest of the test.
        Program p(5);
        const QString vypis = p.slozka.filePath(QStringLiteral("vypis.xml"));
        Clock::setToday(QDate(2024, 6, 1));
        QString puvodni;
        {
            THlavni &w = p.spust();
            w.show();
            p.novyZaznam(2500);   // a change, so that closing backs up
            TestPresenter tp;
            TestUkladaciDialog ud;
            ud.odpovez(p.slozka.filePath(QStringLiteral("vypis")), FormatSouboru::XML);
            p.spustZMenu(QStringLiteral("Export databázové tabulky"));
            QCOMPARE(tp.texts(), QStringList());
            // The texts of the two labels are joined into one value, which is compared again after
            // the restore and after the import.
            puvodni = p.stitek("La_Prijem") + p.stitek("La_Vydaj");
            w.close();
        }
        QCOMPARE(p.seznamZaloh().size(), 1);
        const QString automaticka = QDir(p.zalohy()).filePath(p.seznamZaloh().first());

        // Damage: the pages of the table are overwritten, the file's first page stays.
        {
            QFile f(p.kniha());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Writing starts at byte 4096 and covers the rest of the file, so its length stays the
            // same and only the content is damaged.
            f.seek(4096);
            f.write(QByteArray(f.size() - 4096, '\x33'));
        }

        Clock::setToday(QDate(2024, 6, 2));
        {
            // The presenter is created before the start this time, because the start itself
            // reports the damaged ledger.
            TestPresenter tp;
            THlavni &w = p.spust();
            w.show();
            QVERIFY(!tp.messages.isEmpty());   // the ledger could not be opened
            // The start-up messages are dropped so that the count below covers the restore alone.
            tp.messages.clear();
            TestOtviraciDialog od;
            od.odpovedi << automaticka;
            tp.nextDialog = [](QDialog *d) {
                snimek(d, "obnova-kontrola.png");
                // The checks sit in their own lambda because a failing QCOMPARE returns without a
                // value, while the handler must return an int. The button below is then pressed in
                // any case and the dialog does not stay open.
                [&] {
                    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("La_Pocet"))->text(), QStringLiteral("6"));
                    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("La_Celistvost"))->text(), QStringLiteral("v pořádku"));
                }();
                d->findChild<QPushButton *>(QStringLiteral("Tl_Obnovit"))->click();
                return d->result();
            };
            p.spustZMenu(QStringLiteral("Obnovit ze zálohy…"));
            QCOMPARE(tp.messages.size(), 1);
            QVERIFY2(tp.messages[0].text.startsWith(QStringLiteral("Kniha je obnovená ze zálohy (počet záznamů: 6).")),
                     qPrintable(tp.messages[0].text));
            QCOMPARE(w.ADODataSet1().recordCount(), 6);
            // The count alone would not notice changed amounts, so the label texts are compared
            // with those from before the damage.
            QCOMPARE(p.stitek("La_Prijem") + p.stitek("La_Vydaj"), puvodni);
            // The damaged ledger is kept too.
            QCOMPARE(p.seznamZaloh().size(), 2);
            w.close();
        }

        // An empty ledger, then the export read back.
        QFile::remove(p.kniha());
        {
            TestPresenter tp;
            THlavni &w = p.spust();
            w.show();
            // The ledger file was deleted, so the start must have made a new one without records.
            QCOMPARE(w.ADODataSet1().recordCount(), 0);
            TestOtviraciDialog od;
            // The export written in the first run; it lies in the program folder and outlived both
            // the damage and the deleted ledger.
            od.odpovedi << vypis;
            tp.nextDialog = [](QDialog *d) {
                snimek(d, "import-souhrn.png");
                [&] {
                    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("La_Nalezeno"))->text(), QStringLiteral("6"));
                    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("La_Druh"))->text(), QStringLiteral("XML, export databázové tabulky"));
                }();
                d->findChild<QPushButton *>(QStringLiteral("Tl_Nacist"))->click();
                return d->result();
            };
            p.spustZMenu(QStringLiteral("Načíst záznamy z exportu…"));
            QCOMPARE(tp.texts(), QStringList{QStringLiteral("Počet záznamů načtených do knihy: 6.")});
            QCOMPARE(w.ADODataSet1().recordCount(), 6);
            // The import gives the same label texts as the original ledger, so the amounts came
            // through the export whole.
            QCOMPARE(p.stitek("La_Prijem") + p.stitek("La_Vydaj"), puvodni);
        }
    }

    // Taken numbers and bad rows in the summary; the user's choice renumbers.
    void souhrnSObsazenymi()
    {
        Program p(3);
        const QString soubor = p.slozka.filePath(QStringLiteral("cizi.csv"));
        // One row for each outcome: PPD0001 is already in the ledger, VPD0020 is free, and
        // 07.13.2024 has no valid month. The byte \xE9 is "é" in a single-byte encoding, not
        // UTF-8, so the import has to cope with such a file.
        zapisSoubor(soubor, QByteArray("Id|Datum|CisloDokladu|Popis|Pohyb|Castka\r\n"
                                       "1|05.02.2024|PPD0001|Obsazen\xE9|1|100\r\n"
                                       "2|06.02.2024|VPD0020|Voln\xE9|0|40\r\n"
                                       "3|07.13.2024|VPD0021|Datum|0|40\r\n"));
        THlavni &w = p.spust();
        TestPresenter tp;
        TestOtviraciDialog od;
        od.odpovedi << soubor;
        tp.nextDialog = [](QDialog *d) {
            snimek(d, "import-souhrn-obsazena.png");
            [&] {
                auto *tab = d->findChild<QTableWidget *>(QStringLiteral("Tab_Odmitnute"));
                QVERIFY(tab);
                // The taken number and the bad date are listed, in the order of the file.
                QCOMPARE(tab->rowCount(), 2);
                QCOMPARE(tab->item(0, 2)->text(), QStringLiteral("číslo dokladu 0001 už kniha používá"));
                QCOMPARE(tab->item(1, 2)->text(), QStringLiteral("„07.13.2024“ není datum"));
                QCOMPARE(d->findChild<QLabel *>(QStringLiteral("La_Pocet"))->text(), QStringLiteral("1"));
                // Choosing to renumber takes effect at once: the count goes from 1 to 2. The row
                // with the bad date stays refused, as a new number does not help it.
                d->findChild<QRadioButton *>(QStringLiteral("RB_Precislovat"))->setChecked(true);
                QCOMPARE(d->findChild<QLabel *>(QStringLiteral("La_Pocet"))->text(), QStringLiteral("2"));
                // The renumbered row is the only income, 100; the other accepted row is an expense
                // of 40.
                QCOMPARE(d->findChild<QLabel *>(QStringLiteral("La_Prijmy"))->text(), FormatPenez(100));
            }();
            d->findChild<QPushButton *>(QStringLiteral("Tl_Nacist"))->click();
            return d->result();
        };
        p.spustZMenu(QStringLiteral("Načíst záznamy z exportu…"));
        QCOMPARE(tp.texts(), QStringList{QStringLiteral("Počet záznamů načtených do knihy: 2.")});
        QStringList cisla;
        for (int r = 0; r < w.ADODataSet1().recordCount(); ++r)
            cisla << w.ADODataSet1().rowValue(r, 2).toString();
        // The taken PPD0001 becomes PPD0021, the number after 0020. It stands before VPD0020
        // because its date, 5 February, is a day earlier.
        QCOMPARE(cisla, (QStringList{"PPD0001", "VPD0002", "PPD0003", "PPD0021", "VPD0020"}));
    }

    // A file of 100 000 records: the progress dialog's Storno writes nothing.
    void zruseniDlouhehoNacitani()
    {
        Program p(1);
        const QString soubor = p.slozka.filePath(QStringLiteral("velky.csv"));
        QByteArray data = "Id|Datum|CisloDokladu|Popis|Pohyb|Castka\r\n";
        // Gives each record its own document number by changing the prefix after every 9000
        // records: i = 9000 is P109000, i = 9001 is P110001 and the last one is P211000. Repeated
        // numbers would be refused in the summary and the import would be shorter.
        for (int i = 1; i <= 100000; ++i)
            data += QByteArray::number(i) + "|01.02.2024|P" + QByteArray::number((i - 1) / 9000 + 10)
                    + QByteArray::number((i - 1) % 9000 + 1).rightJustified(4, '0') + "|Pohyb|1|5\r\n";
        zapisSoubor(soubor, data);
        THlavni &w = p.spust();
        TestPresenter tp;
        TestOtviraciDialog od;
        od.odpovedi << soubor;
        // Shows that the progress dialog was really found and cancelled. Without it, an import
        // that never offered Storno would not be told apart.
        bool videno = false;
        tp.nextDialog = [&](QDialog *d) {
            // Storno while the records are being written.
            QTimer::singleShot(0, [&] {
                // The zero timer was set before the button is pressed, so this runs once events
                // are processed again, while the import is under way. The progress dialog is found
                // by its name among the top-level windows.
                for (QWidget *x : QApplication::topLevelWidgets())
                    if (auto *pd = qobject_cast<QProgressDialog *>(x); pd && pd->objectName() == QLatin1String("Prubeh")) {
                        videno = true;
                        pd->cancel();
                    }
            });
            // Starts the import. The click returns only after the import has ended, and the timer
            // above fires in the meantime.
            d->findChild<QPushButton *>(QStringLiteral("Tl_Nacist"))->click();
            return d->result();
        };
        p.spustZMenu(QStringLiteral("Načíst záznamy z exportu…"));
        QVERIFY(videno);
        QCOMPARE(tp.texts(), QStringList{QStringLiteral("Načítání bylo zrušeno.\r\nDo knihy se nic nezapsalo.")});
        QCOMPARE(w.ADODataSet1().recordCount(), 1);
        // The table is also asked directly, so that rows left in the database would be found even
        // if the dataset did not show them.
        QSqlQuery q(w.kniha().databaze());
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Data")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
};

// As the test class is defined in this .cpp, its moc output has to be included after it.
QTEST_MAIN(TestZalohaPrikazy)
#include "tst_zaloha_prikazy.moc"
