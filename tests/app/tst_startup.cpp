// Start-up of the real main window in a temporary program folder.

#include "app/Hlavni_f.h"
#include "app/ModelKnihy.h"
#include "data/Clock.h"
#include "data/Cp1250.h"
#include "ledger/KontrolaSchematu.h"
#include "ledger/Format.h"
#include "ledger/Kniha.h"
#include "ledger/Pohled.h"

#include "ReadOnlyDir.h"
#include "Soubory.h"
#include "TestKniha.h"
#include "TestPresenter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace kasibo;

namespace {

QString text(THlavni &w, const char *jmeno)
{
    QLabel *l = w.findChild<QLabel *>(QString::fromLatin1(jmeno));
    // A missing label gives a text no comparison expects, so the test fails with a readable
    // difference instead of crashing.
    return l ? l->text() : QStringLiteral("<missing>");
}

} // namespace

// These cases build the main window on a folder prepared beforehand and call FormCreate(), which
// does the start-up and tells by its result whether the program may go on. The presenter records
// the messages and answers them, so no real dialog waits for a user.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Kasibo"));
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        // Fixes the date an empty ledger falls back on, which firstStartInEmptyFolder() reads from
        // PosledniDatum().
        Clock::setToday(QDate(2024, 5, 20));
    }

    void templateIsWrittenByteForByte()
    {
        QTemporaryDir d;
        const QString soubor = d.filePath("Kasibo.mdb");
        QVERIFY(Kniha::VytvorDatabazi(soubor));
        const QByteArray sablona = Kniha::sablonaDatabaze();
        // The signature at the start of an SQLite file; the four bytes checked further down, at
        // offset 68, are the application ID in the same header.
        QVERIFY(sablona.startsWith("SQLite format 3"));
        QCOMPARE(nactiSoubor(soubor), sablona);
        // Marked as this program's database.
        QCOMPARE(sablona.mid(68, 4), QByteArray("KPSB"));
    }

    // The ledger gets the rights of any file the user makes, as the settings file does.
    void newBookFollowsUmask_data()
    {
        // New files ask for 0666 and the mask takes bits away: with 0027 the rest is 0640.
        QTest::addColumn<int>("maska");
        QTest::addColumn<int>("prava");
        QTest::newRow("022") << 0022 << 0644;
        QTest::newRow("027") << 0027 << 0640;
        QTest::newRow("002") << 0002 << 0664;
    }
    void newBookFollowsUmask()
    {
        QFETCH(int, maska);
        QFETCH(int, prava);
        // The mask belongs to the whole process, so the guard restores it even when a check below
        // fails and returns early.
        const mode_t puvodni = ::umask(mode_t(maska));
        const auto obnov = qScopeGuard([puvodni] { ::umask(puvodni); });
        QTemporaryDir d;
        TestPresenter tp;
        THlavni w(d.path());
        QVERIFY(w.FormCreate());
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(d.filePath("Kasibo.mdb")).constData(), &st), 0);
        // The mask 0777 drops the file type bits, which stat() reports in the same field.
        QCOMPARE(int(st.st_mode & 0777), prava);
        // Nothing of the writing is left beside it.
        QCOMPARE(QDir(d.path()).entryList({"Kasibo.mdb.novy*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void firstStartInEmptyFolder()
    {
        QTemporaryDir d;
        TestPresenter tp;
        THlavni w(d.path());
        QVERIFY(w.FormCreate());
        // Creating the ledger in an empty folder is the normal first start and is done without a
        // message.
        QVERIFY(tp.messages.isEmpty());
        QVERIFY(QFile::exists(d.filePath("Kasibo.mdb")));
        // In a portable folder like this one no settings file is made, unlike an installed
        // program, where installedProgramKeepsLedgerInDataFolder() expects one.
        QVERIFY(!QFile::exists(d.filePath("Kasibo.ini")));
        QVERIFY(w.kniha().ExistujeTabulka("Data"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Pokladní kniha"));
        QCOMPARE(text(w, "La_Pocitadlo"), QStringLiteral("0 z 0"));
        QCOMPARE(text(w, "La_Rezim"), QStringLiteral("[Prohlížení]"));
        for (const char *l : {"La_Prijem", "La_Vydaj", "La_Zustatek"})
            QCOMPARE(text(w, l), QStringLiteral("0,00 Kč"));
        // There is no record to take a date from, so today's date is used.
        QCOMPARE(w.PosledniDatum(), QDate(2024, 5, 20));

        QStringList enabled;
        for (QAction *a : w.findChildren<QAction *>())
            if (a->objectName().startsWith("Akce_") && a->isEnabled())
                enabled << a->objectName();
        // findChildren() follows the order in which the actions were made; sorting keeps the
        // comparison free of it.
        enabled.sort();
        // Backup, restore and import make sense on an empty ledger too, and so do the view options.
        QCOMPARE(enabled, (QStringList{"Akce_KonecProgramu", "Akce_NacistExport", "Akce_Napoveda", "Akce_Nastaveni",
                                       "Akce_NovaKniha", "Akce_Novy", "Akce_OProgramu", "Akce_ObnovaSetrideni",
                                       "Akce_Obnovit", "Akce_OtevritKnihu", "Akce_PrehledneZobrazeni",
                                       "Akce_PrubeznyZustatek", "Akce_Zalohovat", "Akce_ZobrazitObdobi"}));

        // The grid: five columns with their titles and widths, read-only, whole rows.
        QTableView *g = w.DBGrid1();
        QAbstractItemModel *m = g->model();
        QStringList titles;
        for (int i = 0; i < m->columnCount(); ++i)
            titles << m->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Datum", "Číslo dokladu", "Popis", "Pohyb", "Částka v Kč"}));
        // The date column keeps its set width exactly. The others are checked by ranges, because
        // their titles take a different width in different fonts.
        QCOMPARE(g->columnWidth(0), 100);
        // The description gives back what the others took for their titles, never more than half.
        QVERIFY2(g->columnWidth(2) >= 455 / 2 && g->columnWidth(2) <= 455, qPrintable(QString::number(g->columnWidth(2))));
        QVERIFY(g->columnWidth(1) >= 70);   // at least its set width, wide enough for its title
        int soucet = 0;
        for (int i = 0; i < m->columnCount(); ++i)
            soucet += g->columnWidth(i);
        // With whole-number division 455 / 2 is 227, so the lower bound is 100 + 70 + 227 + 65 =
        // 462. The upper bound is the window's width of 804, beyond which the grid would need to
        // scroll sideways.
        QVERIFY2(soucet >= 100 + 70 + 455 / 2 + 65 && soucet <= 804, qPrintable(QString::number(soucet)));
        QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(g->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    void existingFileIsNeverOverwritten()
    {
        QTemporaryDir d;
        const QString soubor = d.filePath("Kasibo.mdb");
        // A table "data" in lower case with one record, and another table of the user's.
        sqlNaSoubor(soubor, {"CREATE TABLE data (Id INTEGER PRIMARY KEY AUTOINCREMENT, Datum DATETIME NOT NULL, "
                             "CisloDokladu VARCHAR(7) NOT NULL UNIQUE, Popis VARCHAR(100), Pohyb INT NOT NULL "
                             "DEFAULT 0, Castka INT NOT NULL)",
                             "INSERT INTO data (Datum, CisloDokladu, Popis, Pohyb, Castka) "
                             "VALUES ('2009-03-05', 'PPD0001', 'Vklad', 1, 1500)",
                             "CREATE TABLE Poznamky (t TEXT)"});
        // Taken before the start; the comparison at the end covers the whole file, so even a
        // harmless rewrite by the program would fail.
        const QByteArray pred = nactiSoubor(soubor);
        {
            // The block destroys the window before the file is read again, so whatever is written
            // on the way out is compared too.
            TestPresenter tp;
            THlavni w(d.path());
            QVERIFY(w.FormCreate());
            QVERIFY(tp.messages.isEmpty());
            // SQLite compares table names without regard to case, so "data" is the ledger's table
            // and no second one may be made.
            QCOMPARE(text(w, "La_Pocitadlo"), QStringLiteral("1 z 1"));
            QCOMPARE(text(w, "La_Prijem"), QStringLiteral("1\u00A0500,00 Kč"));
            QCOMPARE(w.model()->index(0, ModelKnihy::SlDatum).data().toString(), QStringLiteral("05.03.2009"));
            // The grid shows the amount without a thousands separator, while the total in the
            // panel has one.
            QCOMPARE(w.model()->index(0, ModelKnihy::SlCastka).data().toString(), QStringLiteral("1500"));
        }
        QCOMPARE(nactiSoubor(soubor), pred);
    }

    void tableCreatedInExistingFile()
    {
        QTemporaryDir d;
        const QString soubor = d.filePath("Kasibo.mdb");
        // A valid database without the ledger's table: the table must be added beside what the
        // user already keeps there.
        sqlNaSoubor(soubor, {"CREATE TABLE Poznamky (t TEXT)", "INSERT INTO Poznamky VALUES ('ponechat')"});
        TestPresenter tp;
        THlavni w(d.path());
        QVERIFY(w.FormCreate());
        QVERIFY(w.kniha().ExistujeTabulka("Data"));
        QSqlQuery q(w.kniha().databaze());
        // Read through the window's own ledger, so the old table must be there in the same file as
        // the new one.
        QVERIFY(q.exec("SELECT t FROM Poznamky") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ponechat"));
    }

    void startupFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        // "%1" stands for the path of the ledger, which is known only once the temporary folders
        // exist.
        QTest::addColumn<QString>("message");
        QTest::newRow("garbage file") << "garbage" << "Pokladní kniha"
                                      << "Selhalo připojení k databázi. Aplikace bude ukončena.";
        // A folder that cannot be written is an installed program's: the ledger goes to the
        // user's data folder, and fails when that cannot be made either.
        QTest::newRow("read-only folders") << "readonly" << "Pokladní kniha"
                                          << "Nebyl nalezen soubor databáze \"%1\" a pokus o jeho nové založení "
                                             "selhal.\r\nAplikace bude ukončena.";
        QTest::newRow("table cannot be created")
            << "view" << "Upozornění"
            << "Databáze neobsahuje tabulku \"Data\" a pokus o založení této tabulky se nezdařil. "
               "Aplikace bude ukončena. Kontaktujte autora programu.";
    }
    void startupFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        QTemporaryDir d;
        QTemporaryDir data;
        // Not constant: in the read-only case the ledger is expected in the user's data folder,
        // and the path is changed below.
        QString soubor = d.filePath("Kasibo.mdb");
        // Declared after the temporary folders and so destroyed before them; the folders must be
        // writable again when their contents are removed.
        std::unique_ptr<ReadOnlyDir> ro;
        std::unique_ptr<ReadOnlyDir> roData;
        // The garbage text is no SQLite file at all. The view is subtler: it takes the name "Data"
        // without being a table, so creating the table fails on the taken name.
        if (kind == "garbage")
            zapisSoubor(soubor, QByteArray("Toto není databáze, ale dopis.\r\n").repeated(200));
        else if (kind == "view")
            sqlNaSoubor(soubor, {"CREATE VIEW Data AS SELECT 1 AS x"});
        else {
            ro = std::make_unique<ReadOnlyDir>(d.path());
            roData = std::make_unique<ReadOnlyDir>(data.path());
            // For some users, such as root, permission bits do not stop writing. The case could
            // not fail as intended there and is skipped.
            if (!ro->ok() || !roData->ok())
                QSKIP("cannot make a folder read-only here");
            // Set before the window is made, so that the search for a data folder ends in the
            // read-only one and not in the tester's own.
            qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
            soubor = data.filePath("Kasibo/Kasibo.mdb");
        }
        // Runs on every way out, so a failed check does not leave the variable set for the next
        // cases.
        const auto obnov = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
        const QByteArray pred = nactiSoubor(soubor);
        TestPresenter tp;
        THlavni w(d.path());
        // False means the program may not go on. That is the difference from
        // closedLedgerOffersNoLedgerCommand(), where the window stays.
        QVERIFY(!w.FormCreate());
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].nadpis, caption);
        // Only one of the messages has a place for the path; arg() on a text without one would
        // print a warning.
        QCOMPARE(tp.messages[0].text, message.contains("%1") ? message.arg(soubor) : message);
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Warning);
        QCOMPARE(tp.messages[0].tlacitka, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(nactiSoubor(soubor), pred);   // the user's file stays as it was
    }

    void settingsShapeTheWindow_data()
    {
        // The settings are given as raw bytes, because the encoding of the file is part of what is
        // tested.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("date");
        QTest::newRow("no settings") << QByteArray() << "Pokladní kniha" << "05.03.2009";
        QTest::newRow("name in code page 1250 and a pattern")
            << doCp1250("[Nastaveni]\r\nNazevSubjektu=Řeznictví Šťastný\r\nFormatDatumu=d. mmmm yyyy\r\n")
            << "Pokladní kniha - Řeznictví Šťastný" << "5. března 2009";
        QTest::newRow("dd.mm.yyyy") << QByteArray("[Nastaveni]\r\nFormatDatumu=dd.mm.yyyy\r\n") << "Pokladní kniha"
                                    << "05.03.2009";
    }
    void settingsShapeTheWindow()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, caption);
        QFETCH(QString, date);
        QTemporaryDir base;
        // A program folder with spaces and Czech letters in its path.
        const QString slozka = base.filePath("Účetnictví firmy/Pokladna 2024");
        QVERIFY(QDir().mkpath(slozka));
        // Without settings no file is written at all, so that row also covers a missing file and
        // not just an empty one.
        if (!ini.isEmpty())
            zapisSoubor(slozka + "/Kasibo.ini", ini);
        QVERIFY(Kniha::VytvorDatabazi(slozka + "/Kasibo.mdb"));
        // The << appends the record to the list of statements that create the table, so it runs
        // after them. The description is left out, which the table allows.
        sqlNaSoubor(
            slozka + "/Kasibo.mdb",
            SqlDialekt::pro(DruhStroje::SQLite).vytvoreniTabulky()
                << "INSERT INTO Data (Datum, CisloDokladu, Pohyb, Castka) VALUES ('2009-03-05', 'VPD0001', 0, 10)");
        TestPresenter tp;
        THlavni w(slozka);
        QVERIFY(w.FormCreate());
        QCOMPARE(w.windowTitle(), caption);
        // The pattern shapes the date in the grid: 2009-03-05 becomes "5. března 2009" with "d.
        // mmmm yyyy".
        QCOMPARE(w.model()->index(0, ModelKnihy::SlDatum).data().toString(), date);

        // Pictures are taken on request only. The file is named after the data row, with spaces
        // turned into underscores.
        if (!qEnvironmentVariableIsEmpty("KASIBO_SCREENSHOTS")) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.grab().save(qEnvironmentVariable("KASIBO_SCREENSHOTS") + "/hlavni-" +
                          QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".png");
        }
    }

    // The bin/ of an installation: the ledger and a settings file are made in the user's data
    // folder on the first start, nothing beside the executable; the next start finds them.
    void installedProgramKeepsLedgerInDataFolder()
    {
        QTemporaryDir d;
        // The layout of an installation, with bin/ and share/kasibo side by side. The window must
        // then not take itself for a portable program.
        const QString bin = d.filePath("usr/bin");
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(d.filePath("usr/share/kasibo/Ses")));
        // Points the user's data folder into the temporary one before a window is made, so the
        // tester's own ledger is not touched.
        qputenv("XDG_DATA_HOME", d.filePath("domov").toLocal8Bit());
        const auto obnov = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
        const QString data = d.filePath("domov/Kasibo");
        // The first pass writes one record straight into the ledger and the second must count it.
        // A start that made a new ledger again would show "0 z 0".
        for (int start = 0; start < 2; ++start) {
            TestPresenter tp;
            THlavni w(bin);
            // Known from the constructor on, before FormCreate() looks for the ledger.
            QVERIFY(!w.umisteni().prenosne());
            QVERIFY(w.FormCreate());
            QVERIFY(tp.messages.isEmpty());
            QVERIFY(w.kniha().ExistujeTabulka("Data"));
            if (start == 1)
                QCOMPARE(text(w, "La_Pocitadlo"), QStringLiteral("1 z 1"));
            else
                QSqlQuery(w.kniha().databaze()).exec("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) "
                                           "VALUES ('2024-05-20', 'PPD0001', 'Vklad', 1, 100)");
        }
        QVERIFY(QFile::exists(data + "/Kasibo.mdb"));
        QVERIFY(QFile::exists(data + "/Kasibo.ini"));
        // The executable's folder stays empty, folders included, after both starts.
        QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A trigger of another program in the ledger: nothing is written until the user decides.
    // "Ne" opens the book read-only and leaves the file as it was; "Ano" keeps a copy of the
    // file in the backup folder and removes the trigger, and new records then stay.
    void foreignObjectsAtStartup_data()
    {
        QTest::addColumn<bool>("odstranit");
        QTest::newRow("Ne: read-only") << false;
        QTest::newRow("Ano: removed after a backup") << true;
    }
    void foreignObjectsAtStartup()
    {
        QFETCH(bool, odstranit);
        QTemporaryDir d;
        const QString soubor = d.filePath("Kasibo.mdb");
        const QString zalohy = d.filePath("Zalohy");
        QVERIFY(Kniha::VytvorDatabazi(soubor));
        {
            // A ledger of its own creates the table, and the block ends its life before the file
            // is written to by other means.
            Kniha l;
            l.pripoj(soubor);
            QVERIFY(l.VytvorTabulku());
        }
        // The trigger must come last. It deletes every record but the new one, so created earlier
        // it would have removed PPD0001 when VPD0002 was inserted.
        sqlNaSoubor(soubor,
                    {"INSERT INTO Data (Datum, CisloDokladu, Pohyb, Castka) VALUES ('2024-05-01', 'PPD0001', 1, 500)",
                     "INSERT INTO Data (Datum, CisloDokladu, Pohyb, Castka) VALUES ('2024-05-02', 'VPD0002', 0, 20)",
                     "CREATE TRIGGER Vycisti AFTER INSERT ON Data BEGIN DELETE FROM Data WHERE Id <> NEW.Id; END"});
        // Includes the trigger, so after "Ne" the comparison also proves that it was left in
        // place.
        const QByteArray pred = nactiSoubor(soubor);
        {
            TestPresenter tp;
            // Queued before the window starts, because the question comes during FormCreate().
            tp.answers << (odstranit ? QMessageBox::Yes : QMessageBox::No);
            THlavni w(d.path());
            QVERIFY(w.FormCreate());
            QCOMPARE(tp.messages.size(), 1);
            QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Varování"));
            QVERIFY2(tp.messages[0].text.contains(QStringLiteral("spoušť \"Vycisti\", kterou program nevytváří")),
                     qPrintable(tp.messages[0].text));
            QCOMPARE(tp.messages[0].tlacitka, QMessageBox::Yes | QMessageBox::No);
            // "Ne" is the default, so a thoughtless Enter leaves the file unchanged.
            QCOMPARE(tp.messages[0].vychozi, QMessageBox::No);
            if (!qEnvironmentVariableIsEmpty("KASIBO_SCREENSHOTS") && !odstranit) {
                QMessageBox box(tp.messages[0].ikona, tp.messages[0].nadpis, tp.messages[0].text,
                                tp.messages[0].tlacitka);
                box.show();
                QVERIFY(QTest::qWaitForWindowExposed(&box));
                box.grab().save(qEnvironmentVariable("KASIBO_SCREENSHOTS") + "/cizi-objekty.png");
            }
            // Both records are read whatever the answer; the choice affects only writing.
            QCOMPARE(w.ADODataSet1().recordCount(), 2);
            QCOMPARE(w.kniha().pouzeCteni(), !odstranit);
            if (!odstranit) {
                // The refusal comes from the database connection itself: even a statement that
                // goes round the window's commands fails.
                QVERIFY(!QSqlQuery(w.kniha().databaze()).exec("DELETE FROM Data"));
            } else {
                const QStringList kopie = QDir(zalohy).entryList({"Kasibo-*.mdb"}, QDir::Files);
                QCOMPARE(kopie.size(), 1);
                // The copy still holds the one foreign object, which shows that it was made before
                // the trigger was removed.
                QCOMPARE(zkontrolujSchemaSouboru(QDir(zalohy).filePath(kopie[0])).popisyCizich().size(), 1);
                // Two records are added, since the trigger would strike at each insertion. With it
                // gone the count is the old two and the new two, 4; with it in place one record
                // would be left.
                for (int castka : {100, 200}) {
                    Dataset &ds = w.ADODataSet1();
                    ds.append();
                    ds.setValue(QStringLiteral("Pohyb"), 1);
                    ds.setValue(QStringLiteral("Castka"), castka);
                    QVERIFY(ds.post());
                }
                QSqlQuery q(w.kniha().databaze());
                QVERIFY(q.exec("SELECT count(*) FROM Data") && q.next());
                QCOMPARE(q.value(0).toInt(), 4);
            }
        }
        // Checked after the window is destroyed, so closing a book opened read-only must make no
        // backup and no change either.
        if (!odstranit) {
            QCOMPARE(nactiSoubor(soubor), pred);
            QVERIFY(!QDir(zalohy).exists());
        }
    }

    void closingClosesTheDatasets()
    {
        QTemporaryDir d;
        TestPresenter tp;
        THlavni w(d.path());
        QVERIFY(w.FormCreate());
        w.show();
        QVERIFY(w.ADODataSet1().isOpen());
        w.close();
        // The window is closed but the object still exists, so its dataset can be asked.
        QVERIFY(!w.ADODataSet1().isOpen());
    }

    // Values another program left in the book are told once per start, in one message, but
    // only after the window with the grid is shown: finding them reads the whole table again.
    void foreignValuesAreToldAfterTheWindowIsShown()
    {
        QTemporaryDir d;
        const QString soubor = d.filePath("Kasibo.mdb");
        QVERIFY(Kniha::VytvorDatabazi(soubor));
        // SQLite keeps 12.7 as a fraction even in an integer column, because the conversion would
        // lose something. The first record is regular, so the message must count one and name only
        // VPD0002.
        sqlNaSoubor(soubor, SqlDialekt::pro(DruhStroje::SQLite).vytvoreniTabulky()
                                << "INSERT INTO Data (Datum, CisloDokladu, Pohyb, Castka) VALUES "
                                   "('2024-05-02', 'VPD0001', 0, 10), ('2024-05-03', 'VPD0002', 0, 12.7)");
        TestPresenter tp;
        THlavni w(d.path());
        QVERIFY(w.FormCreate());
        QCOMPARE(w.model()->rowCount(), 2);
        // Lets any task already waiting run, so the silence that follows is not merely a message
        // not yet delivered.
        QCoreApplication::processEvents();
        QVERIFY(tp.messages.isEmpty());

        w.show();
        // The search for foreign values runs from the event loop after the window is shown, so the
        // test waits for the message, up to ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(tp.messages.size(), 1, 10000);
        QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Upozornění"));
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Information);
        QVERIFY2(tp.messages[0].text.startsWith(
                     QStringLiteral("Kniha obsahuje 1 záznam s hodnotami, které program sám nikdy neukládá (zapsal je "
                                    "zřejmě jiný program): VPD0002.")),
                 qPrintable(tp.messages[0].text));

        // Shown again (restored, brought to the front): nothing more is said.
        w.hide();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Gives a second message the chance to come before the count is checked again.
        QCoreApplication::processEvents();
        QCOMPARE(tp.messages.size(), 1);
    }

    // A ledger larger than the screen shows its first screen before it is read whole: the true
    // first rows in ledger order (by date, then by key), the whole book's count and no totals
    // yet. The first key, pressed before the window ever painted, acts on the whole ledger.
    void firstScreenBeforeTheWholeLedger_data()
    {
        // Zero stands for no key. The second column tells whether the key goes to the grid or to
        // the window itself.
        QTest::addColumn<int>("klavesa");
        QTest::addColumn<bool>("mrizka");
        QTest::newRow("Ctrl+End on the grid: the last record of the book") << int(Qt::Key_End) << true;
        QTest::newRow("Enter on the grid: the first record's correction") << int(Qt::Key_Return) << true;
        QTest::newRow("Insert in the window: a new record") << int(Qt::Key_Insert) << false;
        QTest::newRow("no key: the first paint reads the rest") << 0 << false;
    }
    void firstScreenBeforeTheWholeLedger()
    {
        QFETCH(int, klavesa);
        QFETCH(bool, mrizka);
        // Far more than a screen holds. Record i is dated i / 3 days before 1 May 2024, in whole
        // numbers: 900 lies 300 days back alone, 897 to 899 lie 299 days back, and 1 and 2 fall on
        // 1 May itself, which makes PPD0002 the last in the ledger.
        const int pocet = 900;
        QTemporaryDir d;
        const QString soubor = d.filePath("Kasibo.mdb");
        QVERIFY(Kniha::VytvorDatabazi(soubor));
        // Keys in the opposite order to the dates, several records a day: the first rows of the
        // ledger are neither the first keys nor the first inserted.
        sqlNaSoubor(soubor, SqlDialekt::pro(DruhStroje::SQLite).vytvoreniTabulky()
                                << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                  "INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) "
                                                  "SELECT date('2024-05-01', '-' || (i / 3) || ' days'), printf('PPD%04d', i), "
                                                  "'Tržba ' || i, 1, i FROM n")
                                       .arg(pocet));
        TestPresenter tp;
        THlavni w(d.path());
        // Must be set before FormCreate(), which is where the ledger is read.
        w.nejdrivPrvniObrazovka(true);
        QVERIFY(w.FormCreate());
        QVERIFY(w.prvniObrazovka());
        const int prvni = w.model()->rowCount();
        // Given as a range because the number of rows depends on the font and the size of the
        // grid.
        QVERIFY2(prvni > 10 && prvni < pocet, qPrintable(QString::number(prvni)));
        // Keeps the texts of the first screen. They are compared cell by cell once everything is
        // read, so the rows a user already sees may not change or move.
        QList<QStringList> obrazovka;
        for (int r = 0; r < prvni; ++r) {
            QStringList radek;
            for (int c = 0; c < w.model()->columnCount(); ++c)
                radek << w.model()->index(r, c).data().toString();
            obrazovka << radek;
        }
        QCOMPARE(w.ADODataSet1().currentRow(), 0);
        // The counter gives the full 900 although only the first rows are loaded, so the count is
        // not taken from them.
        QCOMPARE(text(w, "La_Pocitadlo"), textPocitadla(1, pocet));
        // Empty rather than "0,00 Kč": a zero would be a false total, and a sum of the first rows
        // would be too.
        QCOMPARE(text(w, "La_Prijem"), QString());
        QCOMPARE(text(w, "La_Zustatek"), QString());

        // Stays -1 if no dialog opens, which no record count can equal.
        int videnoZaznamu = -1;
        QString videnyDoklad;
        // What the dialog finds is noted from inside it, at the moment it would appear. Rejecting
        // it leaves the book unchanged, so the later count of 900 holds for these keys too.
        if (klavesa == Qt::Key_Return || klavesa == Qt::Key_Insert)
            tp.nextDialog = [&](QDialog *) {
                videnoZaznamu = w.ADODataSet1().recordCount();
                videnyDoklad = w.ADODataSet1().asString(QStringLiteral("CisloDokladu"));
                return int(QDialog::Rejected);
            };
        if (klavesa == 0) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Here the event loop does run, and it is the painting of the window that starts the
            // reading of the rest.
            QTRY_VERIFY(!w.prvniObrazovka());
        } else {
            // Shown, the key sent before the event loop ever ran: the window has not painted.
            w.show();
            QApplication::setActiveWindow(&w);
            // Still the first screen only, so the full reading checked below is the work of the
            // key alone.
            QVERIFY(w.prvniObrazovka());
            if (mrizka)
                QTest::keyClick(w.DBGrid1(), Qt::Key(klavesa), klavesa == Qt::Key_End ? Qt::ControlModifier : Qt::NoModifier);
            else
                QTest::keyClick(&w, Qt::Key(klavesa));
        }
        QVERIFY(!w.prvniObrazovka());
        // The rest is already read when the key event returns, with no waiting in between.
        QCOMPARE(w.ADODataSet1().recordCount(), pocet);
        QCOMPARE(w.model()->rowCount(), pocet);
        for (int r = 0; r < prvni; ++r)
            for (int c = 0; c < w.model()->columnCount(); ++c)
                QCOMPARE(w.model()->index(r, c).data().toString(), obrazovka[r][c]);
        // The earliest day holds the highest key alone, the next day the three below it, in key order.
        QCOMPARE(obrazovka[0][ModelKnihy::SlCisloDokladu], QStringLiteral("PPD0900"));
        QCOMPARE(obrazovka[1][ModelKnihy::SlCisloDokladu], QStringLiteral("PPD0897"));
        QCOMPARE(obrazovka[3][ModelKnihy::SlCisloDokladu], QStringLiteral("PPD0899"));
        // The amounts are 1 to 900, so the total is 900 * 901 / 2 = 405450.
        QCOMPARE(text(w, "La_Prijem"), FormatPenezPresne(QVariant(qint64(pocet) * (pocet + 1) / 2)));
        switch (klavesa) {
        case Qt::Key_End:
            // The last row of 900 is number 899. Acting on the first screen alone, the key would
            // have stopped at the last loaded row.
            QCOMPARE(w.ADODataSet1().currentRow(), pocet - 1);
            QCOMPARE(w.ADODataSet1().asString(QStringLiteral("CisloDokladu")), QStringLiteral("PPD0002"));
            break;
        case Qt::Key_Return:
            QCOMPARE(tp.dialogs.size(), 1);
            // The dialog opened over the whole ledger and not over the first rows.
            QCOMPARE(videnoZaznamu, pocet);
            // Reading the rest may not move the cursor: the correction is for the record that was
            // current when Enter was pressed.
            QCOMPARE(videnyDoklad, QStringLiteral("PPD0900"));
            break;
        case Qt::Key_Insert:
            QCOMPARE(tp.dialogs.size(), 1);
            QCOMPARE(videnoZaznamu, pocet);
            break;
        default:
            // Without a key the cursor stays on the first row through the full reading.
            QCOMPARE(w.ADODataSet1().currentRow(), 0);
        }
    }

    // The table is there but the ledger cannot be read: the window stays, the refusal is told
    // in Czech, and no ledger command runs on the closed ledger.
    void closedLedgerOffersNoLedgerCommand()
    {
        QTemporaryDir d;
        const QString soubor = d.filePath("Kasibo.mdb");
        // The table has the right name, so the check for its existence passes and none is created;
        // the failure comes later, when the missing column is needed.
        sqlNaSoubor(soubor, {"CREATE TABLE Data (Id INTEGER PRIMARY KEY, Den DATETIME)"});
        TestPresenter tp;
        THlavni w(d.path());
        // Unlike the failures of startupFailures(), this one lets the start succeed, because
        // another book can still be opened or a backup restored from the window.
        QVERIFY(w.FormCreate());
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Critical);
        QCOMPARE(tp.messages[0].text, QStringLiteral("Tabulka \"Data\" v databázi nemá sloupec \"Datum\". Databázi "
                                                     "zřejmě změnil jiný program; knihu nelze otevřít."));
        QVERIFY(!w.ADODataSet1().isOpen());
        QStringList enabled;
        for (QAction *a : w.findChildren<QAction *>())
            if (a->objectName().startsWith("Akce_") && a->isEnabled())
                enabled << a->objectName();
        // Compared with an empty but open ledger, three actions are off: a new record, reading an
        // export and choosing a period.
        enabled.sort();
        // Another book can be opened in place of one that cannot.
        QCOMPARE(enabled, (QStringList{"Akce_KonecProgramu", "Akce_Napoveda", "Akce_Nastaveni", "Akce_NovaKniha",
                                       "Akce_OProgramu", "Akce_ObnovaSetrideni", "Akce_Obnovit", "Akce_OtevritKnihu",
                                       "Akce_PrehledneZobrazeni", "Akce_PrubeznyZustatek", "Akce_Zalohovat"}));
        // Backing up and restoring work on the file itself; reading records in needs the ledger.
        QVERIFY(!w.akce(Akce::NacistExport)->isEnabled());
        // Ins does nothing: no dialog, no error.
        w.show();
        QApplication::setActiveWindow(&w);
        // Shortcuts work in an active window only. Without the wait, a key that did nothing would
        // prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_Insert);
        QVERIFY(tp.dialogs.isEmpty());
        // Still the single message from the start, so the key added no error of its own.
        QCOMPARE(tp.messages.size(), 1);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
