// Several books in the real main window: opening, switching, reopening, the recent list, the
// command line, bad files, a record being edited, a new book and the year's closing.

#include "app/Hlavni_f.h"
#include "data/Clock.h"
#include "ledger/Kniha.h"
#include "prikazy/OtviraciDialog.h"
#include "settings/StavProgramu.h"

#include "Soubory.h"
#include "TestOtviraciDialog.h"
#include "TestPresenter.h"
#include "TestUkladaciDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace kasibo;

namespace {

// A ledger file with records (date, kind, amount), numbered in order.
void zalozKnihu(const QString &cesta, const QList<std::tuple<QDate, int, int>> &zaznamy = {})
{
    // The folder may not exist yet: Program asks for a book in its "program" folder before
    // anything has made that folder.
    QDir().mkpath(QFileInfo(cesta).absolutePath());
    QVERIFY(Kniha::VytvorDatabazi(cesta));
    Kniha k;
    k.pripoj(cesta);
    QVERIFY(k.VytvorTabulku());
    // Declared after the ledger, so it is destroyed before it and the query does not outlive the
    // connection it runs on. With an empty list the loop below does not run and the book keeps an
    // empty table.
    QSqlQuery q(k.databaze());
    int n = 0;
    for (const auto &[datum, pohyb, castka] : zaznamy) {
        q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
        q.addBindValue(datum.toString(Qt::ISODate));
        // One sequence serves both kinds of record, so Program's two records become PPD0001 (kind
        // 1) and VPD0002 (kind 0), not VPD0001. The increment happens here, and the description
        // bound next relies on n already being raised.
        q.addBindValue(QStringLiteral("%1%2").arg(pohyb ? "PPD" : "VPD").arg(++n, 4, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Záznam %1").arg(n));
        q.addBindValue(pohyb);
        // Amounts are whole crowns: 700 stored here is shown by the window as "700,00 Kč".
        q.addBindValue(castka);
        QVERIFY(q.exec());
    }
}

QString text(THlavni &w, const char *jmeno)
{
    // The label must exist under this object name; the result of findChild is used without a
    // check, so a renamed label has to be renamed in the tests too.
    return w.findChild<QLabel *>(QString::fromLatin1(jmeno))->text();
}

QStringList nabidka(THlavni &w)
{
    // Reads the full path kept in each action's data rather than its visible text, in menu order.
    // The tests can then compare both the books and their order, and tell apart books of the same
    // name in different folders.
    QStringList r;
    for (QAction *a : w.findChild<QMenu *>(QStringLiteral("HMenu_Naposledy"))->actions())
        r << a->data().toString();
    return r;
}

// A program folder with its default book of two records and the folder of other books.
struct Program
{
    // Must stay the first member: the three paths below are initialised from it in order of
    // declaration. It is also destroyed last, and its destructor removes the folder with the books
    // in it.
    QTemporaryDir d;
    QString slozka = d.filePath(QStringLiteral("program"));
    QString vychozi = d.filePath(QStringLiteral("program/Kasibo.mdb"));
    QString knihy = d.filePath(QStringLiteral("Účetnictví 2025"));
    Program()
    {
        // Income 1000 less expense 300 gives a balance of 700 over two records, so the window
        // shows "1 z 2" for this book.
        zalozKnihu(vychozi, {{QDate(2024, 1, 2), 1, 1000}, {QDate(2024, 1, 3), 0, 300}});
        // Made even while it holds no book, because some cases put a plain text file there or
        // choose it for a book still to be created.
        QDir().mkpath(knihy);
    }
    // Builds a path and creates nothing, so a case can also use it to name a book that is missing.
    QString kniha(const QString &jmeno) const { return QDir(knihy).filePath(jmeno); }
};

}   // namespace

// Cases work on a Program of their own, so one case's recent list, locks and backups do not reach
// the next. The answers for the message, open and save dialogs are queued before the action is
// triggered, because trigger() runs the connected slots before it returns and the checks follow at
// once.
class TestKnihyOkno : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Kasibo"));
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        // The closing of the year depends on today's date: early in January 2025 the year offered
        // first must be 2024, which uzaverkaRoku() checks. With the real clock that case would
        // pass or fail by the day it runs.
        Clock::setToday(QDate(2025, 1, 10));
    }

    // Open another book, back again, and the next start reopens the last one; the recent list
    // keeps the open book first and at most five.
    void otevritPrepnoutZnovuOtevrit()
    {
        // Outlives both windows below, so the second start finds the files the first one left.
        Program p;
        const QString b = p.kniha(QStringLiteral("Pobočka Brno.mdb"));
        // The balance of 700 equals that of the default book (1000 - 300), so the balance alone
        // cannot show which book is open. The counter can: "1 z 1" here against "1 z 2" there.
        zalozKnihu(b, {{QDate(2024, 5, 1), 1, 700}});
        {
            // The block ends the first window's life before the second start reads the saved
            // state. The presenter is declared before the window so that it is still there while
            // the window is being destroyed.
            TestPresenter tp;
            THlavni w(p.slozka);
            QVERIFY(w.FormCreate());
            QCOMPARE(w.windowTitle(), QStringLiteral("Pokladní kniha"));
            // A folder used as before keeps no list.
            QVERIFY(!QFileInfo::exists(w.stav().soubor()) || w.stav().naposledy().isEmpty());
            // The menu offers the open default book even while the stored list is empty.
            QCOMPARE(nabidka(w), QStringList{p.vychozi});

            TestOtviraciDialog od;
            // One queued answer serves one opening of the dialog. The trigger further down that
            // finds the queue empty is the cancelled one.
            od.odpovedi << b;
            w.akce(Akce::OtevritKnihu)->trigger();
            QVERIFY(tp.messages.isEmpty());
            QCOMPARE(w.souborKnihy(), b);
            QCOMPARE(w.identitaKnihy(), b);
            // Only the file name goes into the title, and for the default book nothing is added,
            // as the return to it below shows.
            QCOMPARE(w.windowTitle(), QStringLiteral("Pokladní kniha - Pobočka Brno.mdb"));
            QCOMPARE(text(w, "La_Pocitadlo"), QStringLiteral("1 z 1"));
            QCOMPARE(text(w, "La_Zustatek"), QStringLiteral("700,00 Kč"));
            QVERIFY(w.akce(Akce::UzaverkaRoku)->isEnabled());
            QCOMPARE(nabidka(w), (QStringList{b, p.vychozi}));
            // The lock moves with the open book: the new one is locked and the one just left is
            // released, so another window could open it.
            QVERIFY(QFileInfo::exists(b + QStringLiteral(".lock")));
            QVERIFY(!QFileInfo::exists(p.vychozi + QStringLiteral(".lock")));

            // Back by the recent list.
            w.findChild<QMenu *>(QStringLiteral("HMenu_Naposledy"))->actions().at(1)->trigger();
            QCOMPARE(w.souborKnihy(), p.vychozi);
            QCOMPARE(w.windowTitle(), QStringLiteral("Pokladní kniha"));
            QCOMPARE(text(w, "La_Pocitadlo"), QStringLiteral("1 z 2"));
            // The two entries change places and none is doubled: reopening a listed book moves it
            // to the front.
            QCOMPARE(nabidka(w), (QStringList{p.vychozi, b}));
            w.akce(Akce::OtevritKnihu)->trigger();   // Storno in the dialog: nothing happens
            QCOMPARE(w.souborKnihy(), p.vychozi);
            // Leaves the other book open when the window closes. Ending on the default book would
            // not tell reopening the last book from an ordinary start.
            od.odpovedi << b;
            w.akce(Akce::OtevritKnihu)->trigger();
            w.close();
        }
        {
            TestPresenter tp;
            THlavni w(p.slozka);
            // No argument is passed, so the book has to come from the state saved by the first
            // window.
            QVERIFY(w.FormCreate());
            QVERIFY(tp.messages.isEmpty());
            QCOMPARE(w.souborKnihy(), b);
            QCOMPARE(text(w, "La_Zustatek"), QStringLiteral("700,00 Kč"));
            // Six more books: five stay, the open one first.
            QStringList otevrene{b};
            // Prepending mirrors the expected order. After the loop the list is Kniha 6, 5, 4, 3,
            // 2, 1 and then b; its first five are 6 to 2, so Kniha 1, b and the default book must
            // have fallen out.
            for (int i = 1; i <= 6; ++i) {
                const QString k = p.kniha(QStringLiteral("Kniha %1.mdb").arg(i));
                zalozKnihu(k);
                QVERIFY(w.otevriKnihu(k));
                otevrene.prepend(k);
            }
            QCOMPARE(nabidka(w), otevrene.mid(0, 5));
            // The menu and the stored list are checked separately, since the next start reads the
            // stored one.
            QCOMPARE(w.stav().naposledy(), otevrene.mid(0, 5));
            QCOMPARE(w.findChild<QMenu *>(QStringLiteral("HMenu_Naposledy"))->actions().at(0)->isChecked(), true);
        }
    }

    void prikazovaRadka_data()
    {
        // The working folder and the expected book are given relative to the temporary folder, the
        // argument just as a user would type it.
        QTest::addColumn<QString>("pracovni");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("kniha");
        QTest::newRow("relative") << "Účetnictví 2025"
                                  << "Hlavní.mdb"
                                  << "Účetnictví 2025/Hlavní.mdb";
        // The ".." must be resolved away: the opened path is compared as a string, and
        // "program/../Účetnictví 2025" would not match even though it names the same file.
        QTest::newRow("relative, upwards") << "program"
                                           << "../Účetnictví 2025/Hlavní.mdb"
                                           << "Účetnictví 2025/Hlavní.mdb";
        // The temporary folder does not exist yet when the rows are made, so "<abs>" holds its
        // place until the case runs.
        QTest::newRow("absolute with spaces and accents") << "program"
                                                          << "<abs>/Účetnictví 2025/Pokladní kniha č. 2.mdb"
                                                          << "Účetnictví 2025/Pokladní kniha č. 2.mdb";
    }
    void prikazovaRadka()
    {
        QFETCH(QString, pracovni);
        QFETCH(QString, argument);
        QFETCH(QString, kniha);
        Program p;
        const QString cil = p.d.filePath(kniha);
        zalozKnihu(cil, {{QDate(2024, 2, 1), 1, 42}});
        // The working folder belongs to the whole process, so it has to be put back for the cases
        // that follow.
        const QString puvodni = QDir::currentPath();
        QVERIFY(QDir::setCurrent(p.d.filePath(pracovni)));
        TestPresenter tp;
        THlavni w(p.slozka);
        // The result is kept and checked only after the working folder is restored. A failed
        // QVERIFY returns at once, and the process would be left standing in a folder that is
        // about to be deleted.
        const bool ok = w.FormCreate(argument.replace(QStringLiteral("<abs>"), p.d.path()));
        QDir::setCurrent(puvodni);
        QVERIFY(ok);
        QVERIFY(tp.messages.isEmpty());
        QCOMPARE(w.souborKnihy(), cil);
        QCOMPARE(text(w, "La_Zustatek"), QStringLiteral("42,00 Kč"));
        QVERIFY(w.windowTitle().endsWith(QFileInfo(cil).fileName()));
    }

    // A book named at start that is missing or refused: the default opens, the message names it.
    void startSChybnouKnihou_data()
    {
        // The first column chooses how the bad book is set up, the second is the part of the
        // message that tells the reasons apart.
        QTest::addColumn<QString>("druh");
        QTest::addColumn<QString>("zprava");
        QTest::newRow("argument missing") << "argument"
                                          << "zadaná na příkazové řádce nebyla nalezena";
        QTest::newRow("last book missing") << "naposledy"
                                           << "otevřená naposledy nebyla nalezena";
        QTest::newRow("argument not a ledger") << "text"
                                               << "není databáze";
    }
    void startSChybnouKnihou()
    {
        QFETCH(QString, druh);
        QFETCH(QString, zprava);
        Program p;
        // Only a path so far. The file stays missing unless the "text" kind writes it below.
        const QString chybna = p.kniha(QStringLiteral("Pryč.mdb"));
        if (druh == QLatin1String("naposledy")) {
            // The state is written through the program's own class before the window exists, as if
            // an earlier run had left it. The missing book is added last, which makes it the most
            // recent one.
            StavProgramu s(QDir(p.slozka).filePath(QStringLiteral("Kasibo.stav")));
            s.pridejNaposledy(p.vychozi);
            s.pridejNaposledy(chybna);
            QVERIFY(s.uloz());
        }
        if (druh == QLatin1String("text"))
            zapisSoubor(chybna, "Datum;Castka\n");
        TestPresenter tp;
        THlavni w(p.slozka);
        // An empty argument makes the start fall back on the recent list. In the other two kinds
        // the bad book is named directly and no list exists.
        QVERIFY(w.FormCreate(druh == QLatin1String("naposledy") ? QString() : chybna));
        // The start still succeeds: a bad book costs one message and not the program's run.
        QCOMPARE(tp.messages.size(), 1);
        QVERIFY2(tp.messages[0].text.contains(zprava), qPrintable(tp.messages[0].text));
        QVERIFY(tp.messages[0].text.contains(chybna));
        QCOMPARE(w.souborKnihy(), p.vychozi);
        QCOMPARE(text(w, "La_Pocitadlo"), QStringLiteral("1 z 2"));
    }

    // Each refused file leaves the open book open and as it was.
    void chybnyVstup_data()
    {
        QTest::addColumn<QString>("druh");
        QTest::addColumn<QString>("zprava");
        QTest::newRow("not a ledger") << "text"
                                      << "není databáze";
        QTest::newRow("another program's database") << "jina"
                                                    << "tabulku „Data“";
        QTest::newRow("damaged") << "poskozena"
                                 << "poškozená";
        QTest::newRow("missing recent entry") << "naposledy"
                                              << "neexistuje";
    }
    void chybnyVstup()
    {
        QFETCH(QString, druh);
        QFETCH(QString, zprava);
        Program p;
        const QString soubor = p.kniha(QStringLiteral("Chybná kniha.mdb"));
        if (druh == QLatin1String("text")) {
            zapisSoubor(soubor, "Datum;Castka\n");
        } else if (druh == QLatin1String("jina")) {
            // A connection name of its own keeps this database apart from the connections the
            // ledger opens.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("jina"));
            db.setDatabaseName(soubor);
            QVERIFY(db.open());
            // The result is a sound SQLite file that merely lacks the ledger's table, so it passes
            // as a database and must be refused for its content.
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Zakaznici (Id INTEGER)"));
            db.close();
            // The handle has to be released before removeDatabase(), or Qt reports that the
            // connection is still in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("jina"));
        } else if (druh == QLatin1String("poskozena")) {
            QList<std::tuple<QDate, int, int>> mnoho;
            // Enough records that the block overwritten below lies well inside the file, among its
            // data.
            for (int i = 0; i < 2000; ++i)
                mnoho.append({QDate(2020, 1, 1).addDays(i), i % 2, 100 + i});
            zalozKnihu(soubor, mnoho);
            QFile f(soubor);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Bytes 20480 to 24575 are overwritten while the header at the start stays whole, so
            // the file still looks like SQLite and the damage must be found deeper in. The QFile
            // is closed at the end of this branch, before the file is read back.
            f.seek(5 * 4096);
            f.write(QByteArray(4096, '\x5A'));
        } else {
            // A good book for now; it is deleted later, once the recent list knows it.
            zalozKnihu(soubor);
        }
        // Taken after the file is prepared and before the window starts, so a change the program
        // makes while refusing it would show.
        const QByteArray predtim = nactiSoubor(soubor);
        TestPresenter tp;
        THlavni w(p.slozka);
        QVERIFY(w.FormCreate());
        if (druh == QLatin1String("naposledy")) {
            // Opening the book and then the default one puts it second in the list, and leaving it
            // first means the file deleted next is not the open one.
            QVERIFY(w.otevriKnihu(soubor));
            QVERIFY(w.otevriKnihu(p.vychozi));
            QFile::remove(soubor);
            // A deleted file stays in the menu until it is chosen; the choice below is what finds
            // it missing.
            QCOMPARE(nabidka(w), (QStringList{p.vychozi, soubor}));
            w.findChild<QMenu *>(QStringLiteral("HMenu_Naposledy"))->actions().at(1)->trigger();
        } else {
            QVERIFY(!w.otevriKnihu(soubor));
            QCOMPARE(nactiSoubor(soubor), predtim);
        }
        QCOMPARE(tp.messages.size(), 1);
        QVERIFY2(tp.messages[0].text.contains(zprava), qPrintable(tp.messages[0].text));
        QVERIFY(tp.messages[0].text.contains(soubor));
        QCOMPARE(w.souborKnihy(), p.vychozi);
        // A failed switch must leave the earlier book fully usable: its dataset open, its record
        // count and title unchanged and its lock still held.
        QVERIFY(w.ADODataSet1().isOpen());
        QCOMPARE(text(w, "La_Pocitadlo"), QStringLiteral("1 z 2"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Pokladní kniha"));
        QVERIFY(QFileInfo::exists(p.vychozi + QStringLiteral(".lock")));
        // Choosing the missing entry also takes it off the list.
        if (druh == QLatin1String("naposledy"))
            QCOMPARE(nabidka(w), QStringList{p.vychozi});
    }

    // A record being written when another book is asked for: Storno stays, No drops it, Yes
    // saves it in the book it belongs to; the changed book is backed up as it closes.
    void rozepsanyZaznam_data()
    {
        // The last column is the number of records expected in the default book's file afterwards:
        // its two, or three when the new one was saved.
        QTest::addColumn<int>("odpoved");
        QTest::addColumn<bool>("prepnuto");
        QTest::addColumn<int>("zaznamu");
        QTest::newRow("Storno") << int(QMessageBox::Cancel) << false << 2;
        QTest::newRow("Ne") << int(QMessageBox::No) << true << 2;
        QTest::newRow("Ano") << int(QMessageBox::Yes) << true << 3;
    }
    void rozepsanyZaznam()
    {
        QFETCH(int, odpoved);
        QFETCH(bool, prepnuto);
        QFETCH(int, zaznamu);
        Program p;
        const QString b = p.kniha(QStringLiteral("Pobočka.mdb"));
        zalozKnihu(b);
        TestPresenter tp;
        THlavni w(p.slozka);
        QVERIFY(w.FormCreate());
        Dataset &ds = w.ADODataSet1();
        // Neither the date nor the document number is set below, yet the Yes case saves the
        // record, so these are supplied by the program.
        ds.append();
        ds.setValue(QStringLiteral("Popis"), QStringLiteral("Rozepsaný"));
        ds.setValue(QStringLiteral("Pohyb"), 1);
        ds.setValue(QStringLiteral("Castka"), 5);
        // Queued before the switch is asked for, because otevriKnihu() puts the question before it
        // returns.
        tp.answers << QMessageBox::StandardButton(odpoved);
        QCOMPARE(w.otevriKnihu(b), prepnuto);
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Pozor!"));
        QCOMPARE(w.souborKnihy(), prepnuto ? b : p.vychozi);
        if (!prepnuto)
            QCOMPARE(ds.state(), DatasetState::Insert);
        else
            QCOMPARE(text(w, "La_Pocitadlo"), QStringLiteral("0 z 0"));
        // A second connection reads the file itself, so a record that is still only being edited
        // in the window is not counted. After Storno the count is therefore 2.
        Kniha k;
        k.pripoj(p.vychozi);
        QCOMPARE(k.jednaHodnota(QStringLiteral("SELECT count(*) FROM Data")).toInt(), zaznamu);
        // Only a book that changed gets its backup on closing.
        QCOMPARE(QDir(QDir(p.slozka).filePath(QStringLiteral("Zalohy"))).entryList(QDir::Files).size(),
                 zaznamu == 3 ? 1 : 0);
    }

    // "Nová kniha…": an empty book in the chosen file, opened; an existing file is refused.
    void novaKniha()
    {
        Program p;
        TestPresenter tp;
        TestUkladaciDialog ud;
        THlavni w(p.slozka);
        QVERIFY(w.FormCreate());
        // The name is given without an extension; the book is expected under the same name with
        // ".mdb" added.
        ud.odpovez(p.kniha(QStringLiteral("Pokladna v eurech")), 1);
        w.akce(Akce::NovaKniha)->trigger();
        QVERIFY(tp.messages.isEmpty());
        QCOMPARE(w.souborKnihy(), p.kniha(QStringLiteral("Pokladna v eurech.mdb")));
        QCOMPARE(text(w, "La_Pocitadlo"), QStringLiteral("0 z 0"));
        QVERIFY(w.akce(Akce::Novy)->isEnabled());
        // The file chosen here exists, and it is the user's own default book. The refusal must
        // leave the new book open and that file not emptied.
        ud.odpovez(p.vychozi, 1);
        w.akce(Akce::NovaKniha)->trigger();
        QCOMPARE(tp.messages.size(), 1);
        QVERIFY(tp.messages[0].text.contains(QStringLiteral("už existuje")));
        QCOMPARE(w.souborKnihy(), p.kniha(QStringLiteral("Pokladna v eurech.mdb")));
        QCOMPARE(nactiSoubor(p.vychozi).size() > 0, true);
    }

    // "Uzávěrka roku…": the balance of the year into the next year's book, opened after the
    // question; the old book as it was. A negative balance is refused with the reason.
    void uzaverkaRoku_data()
    {
        // The expense of 31 December decides the case: 1000 - 300 leaves 700 to carry over, 1000 -
        // 1300 gives -300.
        QTest::addColumn<int>("vydaj");
        QTest::addColumn<bool>("otevrit");
        QTest::newRow("opened") << 300 << true;
        QTest::newRow("not opened") << 300 << false;
        QTest::newRow("negative balance") << 1300 << false;
    }
    void uzaverkaRoku()
    {
        QFETCH(int, vydaj);
        QFETCH(bool, otevrit);
        Program p;
        const QString stara = p.kniha(QStringLiteral("Pokladna 2024.mdb"));
        // The last record already belongs to 2025 and must stay out of the closing balance. Were
        // it counted, 650 would be carried over instead of 700.
        zalozKnihu(stara, {{QDate(2024, 1, 2), 1, 1000}, {QDate(2024, 12, 31), 0, vydaj}, {QDate(2025, 1, 3), 0, 50}});
        const QByteArray predtim = nactiSoubor(stara);
        TestPresenter tp;
        TestUkladaciDialog ud;
        THlavni w(p.slozka);
        QVERIFY(w.FormCreate(stara));
        const QString nova = p.kniha(QStringLiteral("Pokladna 2025.mdb"));
        // Accepts the dialog as it stands, without choosing a year. If another year were offered
        // first, the dialog would be rejected and the checks below would fail.
        tp.nextDialog = [](QDialog *d) {
            // The year that ended is offered first early in the next one.
            return d->findChild<QComboBox *>(QStringLiteral("CBox_Rok"))->currentText() == QLatin1String("2024")
                       ? int(QDialog::Accepted)
                       : int(QDialog::Rejected);
        };
        // A negative balance is refused before the file is asked for, so nothing is queued for
        // that case; the save dialog must not even be requested.
        if (vydaj < 1000) {
            ud.odpovez(nova, 1);
            tp.answers << (otevrit ? QMessageBox::Yes : QMessageBox::No);
        }
        w.akce(Akce::UzaverkaRoku)->trigger();
        // One message in every case: the refusal for a negative balance, otherwise the question
        // whether to open the new book.
        QCOMPARE(tp.messages.size(), 1);
        if (vydaj >= 1000) {
            QVERIFY2(tp.messages[0].text.contains(QStringLiteral("záporný (-300,00 Kč)")),
                     qPrintable(tp.messages[0].text));
            QVERIFY(ud.pozadavky.isEmpty());
            QVERIFY(!QFileInfo::exists(nova));
        } else {
            // The save dialog was requested with the name of the next year's book: "Pokladna
            // 2024.mdb" leads to "Pokladna 2025.mdb" in the same folder.
            QCOMPARE(ud.pozadavky.at(0).jmeno, nova);
            QVERIFY2(tp.messages[0].text.contains(QStringLiteral("700,00 Kč")), qPrintable(tp.messages[0].text));
            QVERIFY(tp.messages[0].text.contains(QStringLiteral("PPD0001")));
        }
        QCOMPARE(w.souborKnihy(), otevrit ? nova : stara);
        if (otevrit) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Pokladní kniha - Pokladna 2025.mdb"));
            QCOMPARE(text(w, "La_Zustatek"), QStringLiteral("700,00 Kč"));
            // The new book starts its own numbering, and the carried balance is its first receipt,
            // dated the first day of the new year.
            QCOMPARE(w.ADODataSet1().asString(QStringLiteral("CisloDokladu")), QStringLiteral("PPD0001"));
            QCOMPARE(w.ADODataSet1().value(QStringLiteral("Datum")).toDate(), QDate(2025, 1, 1));
        }
        // Closing comes before the comparison so that anything written to the old book on the way
        // out would be caught as well.
        w.close();
        QCOMPARE(nactiSoubor(stara), predtim);
    }
};

// The test class is declared in this source file, so its moc output has to be included after it,
// or the meta-object code would be missing at link time.
QTEST_MAIN(TestKnihyOkno)
#include "tst_knihy_okno.moc"
