// The main window on a ledger: status panel, the enabling of the commands, totals, the
// movement commands and the record commands reached through their actions.

#include "app/Hlavni_f.h"
#include "app/ModelKnihy.h"
#include "app/Prostredi.h"
#include "data/Clock.h"
#include "dialogy/Prikaz.h"
#include "ledger/Format.h"

#include "TestKniha.h"
#include "TestPresenter.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace kasibo;

namespace {

// A program folder with a ledger of n records (dates ascending, odd records income).
struct Okno
{
    // Declared before the window, so it is destroyed after it: the window goes first, and then the
    // folder with the ledger file is removed.
    QTemporaryDir slozka;
    std::unique_ptr<THlavni> w;

    explicit Okno(int n)
    {
        {
            QString soubor = slozka.filePath("Kasibo.mdb");
            Kniha::VytvorDatabazi(soubor);
            // The ledger, the connection and the query end with the enclosing block, before the
            // window opens the same file by itself.
            Kniha l;
            l.pripoj(soubor);
            l.VytvorTabulku();
            QSqlDatabase db = l.databaze();
            // One transaction for all the rows; smallestWindow() asks for 100 000 of them, and a
            // commit for every row would be slow.
            db.transaction();
            QSqlQuery q(db);
            q.prepare("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)");
            for (int i = 1; i <= n; ++i) {
                // Dates grow with i, from 2 January 2024, so a record's place by date equals its
                // number, and the tests can expect record 3 to be PPD0003.
                q.addBindValue(QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate));
                q.addBindValue(QStringLiteral("%1%2").arg(i % 2 ? "PPD" : "VPD").arg(i, 4, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("Záznam %1").arg(i));
                q.addBindValue(i % 2);
                // Equal amounts make the balance easy to tell: incomes and expenses alternate from
                // an income, so it is 100 for an odd n and 0 for an even one.
                q.addBindValue(100);
                q.exec();
            }
            db.commit();
        }
        w = std::make_unique<THlavni>(slozka.path());
        // A failed start-up ends the whole run. A QVERIFY here would merely return from the
        // constructor and let the test go on with a half-started window.
        if (!w->FormCreate())
            qFatal("start-up failed");
    }
    Dataset &ds() { return w->ADODataSet1(); }
    // Shortcuts work while the main window is active.
    void aktivuj()
    {
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qFatal("window not active");
    }
    QString label(const char *n) { return w->findChild<QLabel *>(n)->text(); }
    // Actions by their object names, as a tool driving the window finds them.
    QAction *akce(const char *a)
    {
        // Searches just the actions owned by the window itself; one belonging to a tool bar or
        // menu is not found and ends the run below.
        QAction *x = w->findChild<QAction *>(QString::fromLatin1(a), Qt::FindDirectChildrenOnly);
        if (!x)
            qFatal("no action %s", a);
        return x;
    }
    bool on(const char *a) { return akce(a)->isEnabled(); }
    void run(const char *a) { akce(a)->trigger(); }
};

// A money text as written, the space being the Czech thousands separator (a no-break space).
QString kc(const char *text)
{
    // All spaces become no-break ones, and then the one before the currency is turned back: in "1
    // 500,00 Kč" the first stays no-break and the second is an ordinary space.
    return QString::fromUtf8(text).replace(u' ', QChar(0x00A0)).replace(QStringLiteral("\u00A0Kč"), QStringLiteral(" Kč"));
}

} // namespace

// Each test builds its own Okno, a window over a fresh ledger, and drives it through the actions,
// the handlers or the dataset, then reads the labels and the dataset. TestPresenter answers the
// questions and dialogs and records them; answers must be queued before the step that asks. Where
// a test has one, it is declared before the window and so outlives it.
class TestHlavni : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Clock::setToday(QDate(2024, 5, 20));
    }

    void commandRules_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("position");   // 0: inserting a new record
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("enabled");   // first, prior, next, last, new, edit, delete, export/print
        // The string has a place for each command, with a dash for one that is off. The N in third
        // place is next, the N in fifth is new. The final digit covers the nine commands listed in
        // the test: 1 all on, 0 all off.
        QTest::newRow("empty") << 0 << 1 << "0 z 0" << "[Prohlížení]" << "----N--0";
        QTest::newRow("one record") << 1 << 1 << "1 z 1" << "[Prohlížení]" << "----NES1";
        QTest::newRow("third of 120") << 120 << 3 << "3 z 120" << "[Prohlížení]" << "FPNLNES1";
        QTest::newRow("first of 120") << 120 << 1 << "1 z 120" << "[Prohlížení]" << "--NLNES1";
        QTest::newRow("last of 120") << 120 << 120 << "120 z 120" << "[Prohlížení]" << "FP--NES1";
        // During an insert new, edit and delete are off, while next and last stay on, as do the
        // commands on the whole ledger. With an empty ledger the insert turns off even those, so
        // nothing is left on.
        QTest::newRow("inserting into 120") << 120 << 0 << "0 z 120" << "[Vkládání]" << "--NL---1";
        QTest::newRow("inserting into empty") << 0 << 0 << "0 z 0" << "[Vkládání]" << "-------0";
    }
    void commandRules()
    {
        QFETCH(int, count);
        QFETCH(int, position);
        QFETCH(QString, counter);
        QFETCH(QString, mode);
        QFETCH(QString, enabled);
        Okno o(count);
        // Position 0 is no record number but the sign to start an insert. An empty ledger is left
        // as opened, having no record to go to.
        if (position == 0)
            o.ds().append();
        else if (count > 0)
            o.ds().setRecNo(position);
        QCOMPARE(o.label("La_Pocitadlo"), counter);
        QCOMPARE(o.label("La_Rezim"), mode);
        QString got;
        got += o.on("Akce_NaZacatek") ? 'F' : '-';
        got += o.on("Akce_Vzad") ? 'P' : '-';
        got += o.on("Akce_Vpred") ? 'N' : '-';
        got += o.on("Akce_NaKonec") ? 'L' : '-';
        got += o.on("Akce_Novy") ? 'N' : '-';
        got += o.on("Akce_Edit") ? 'E' : '-';
        got += o.on("Akce_Smazat") ? 'S' : '-';
        // Both start true and each command can disprove one of them. A mixture disproves both and
        // gives '?', which no expected string contains.
        bool all = true, none = true;
        for (const char *a : {"Akce_Export", "Akce_Export2", "Akce_Tisk_PokladniKniha", "Akce_Tisk_MesicniObdobi",
                              "Akce_Tisk_RocniObdobi", "Akce_Tisk_Doklad", "Akce_Hledat", "Akce_PrechodNaZaznam",
                              "Akce_NovaRadaDokladu"}) {
            all = all && o.on(a);
            none = none && !o.on(a);
        }
        got += all ? '1' : none ? '0' : '?';
        QCOMPARE(got, enabled);
        for (const char *a : {"Akce_Nastaveni", "Akce_ObnovaSetrideni", "Akce_Napoveda", "Akce_OProgramu",
                              "Akce_KonecProgramu"})
            QVERIFY2(o.on(a), a);
        // Drops the unsaved record before the window is destroyed.
        if (position == 0)
            o.ds().cancel();
    }

    void movementStaysInside()
    {
        Okno o(3);
        o.run("Akce_NaKonec");
        QCOMPARE(o.ds().recNo(), 3);
        // Called directly (the actions are off at the ends): the same handler that moves
        // inside the ledger stops at its end.
        o.w->Akce_VzadExecute();
        QCOMPARE(o.ds().recNo(), 2);
        o.w->Akce_VpredExecute();
        QCOMPARE(o.ds().recNo(), 3);
        o.w->Akce_VpredExecute();
        QCOMPARE(o.ds().recNo(), 3);
        QVERIFY(!o.ds().eof() || o.ds().recNo() == 3);
        // Reads a field as well, since the number alone would not show that the last record's
        // values are still the current ones.
        QCOMPARE(o.ds().asString("CisloDokladu"), QStringLiteral("PPD0003"));
        o.run("Akce_NaZacatek");
        QCOMPARE(o.ds().recNo(), 1);
        o.w->Akce_VpredExecute();
        QCOMPARE(o.ds().recNo(), 2);
        o.w->Akce_VzadExecute();
        QCOMPARE(o.ds().recNo(), 1);
        o.w->Akce_VzadExecute();
        QCOMPARE(o.ds().recNo(), 1);
        QCOMPARE(o.ds().asString("CisloDokladu"), QStringLiteral("PPD0001"));
        o.run("Akce_Vpred");
        // The counter starts at 1 and the grid's rows at 0, so record 2 is row 1 here and row 2
        // below is record 3.
        QCOMPARE(o.label("La_Pocitadlo"), QStringLiteral("2 z 3"));
        // The grid follows the ledger.
        QCOMPARE(o.w->DBGrid1()->currentIndex().row(), 1);
        // And the ledger follows the grid.
        o.w->DBGrid1()->setCurrentIndex(o.w->model()->index(2, 0));
        QCOMPARE(o.ds().recNo(), 3);
    }

    void moveWhileEditing()
    {
        TestPresenter tp;
        Okno o(3);
        o.ds().setRecNo(2);
        // A changed record is saved by the move; the totals follow.
        o.ds().edit();
        // Record 2 is an expense, so the totals become income 200 and expense 1 500, and the
        // balance of -1 300 brings up the question answered next.
        o.ds().setValue("Castka", 1500);
        tp.answers << QMessageBox::Yes;   // the balance goes below zero
        o.run("Akce_Vpred");
        QCOMPARE(o.ds().state(), DatasetState::Browse);
        QCOMPARE(o.ds().recNo(), 3);
        QCOMPARE(o.label("La_Vydaj"), kc("1 500,00 Kč"));
        // A refused save prevents the move.
        o.ds().edit();
        // A null value empties the amount, which the save refuses with a message; the record then
        // has to stay open and current.
        o.ds().setValue("Castka", QVariant());
        o.run("Akce_NaZacatek");
        // The first text is the question about the balance from the move before, so it is skipped.
        QCOMPARE(tp.texts().mid(1), QStringList{"Musí být vyplněná kolonka Částka!"});
        QCOMPARE(o.ds().state(), DatasetState::Edit);
        QCOMPARE(o.ds().recNo(), 3);
        o.ds().cancel();
    }

    void totalsFollowPostAndDeleteOnly()
    {
        TestPresenter tp;
        Okno o(2);   // income 100, expense 100
        QCOMPARE(o.label("La_Prijem"), QStringLiteral("100,00 Kč"));
        QCOMPARE(o.label("La_Zustatek"), QStringLiteral("0,00 Kč"));
        o.ds().append();
        o.ds().setValue("Pohyb", 1);
        // Income 100 + 1 400 = 1 500 against an expense of 100 leaves 1 400 once saved; until then
        // the panel keeps the old sums.
        o.ds().setValue("Castka", 1400);
        QCOMPARE(o.label("La_Prijem"), QStringLiteral("100,00 Kč"));   // not before the save
        QVERIFY(o.ds().post());
        QCOMPARE(o.label("La_Prijem"), kc("1 500,00 Kč"));
        QCOMPARE(o.label("La_Zustatek"), kc("1 400,00 Kč"));
        // One answer is enough: removing the new income brings the balance back to 0, not below
        // it, so the second question seen in negativeBalance() does not come.
        tp.answers << QMessageBox::Yes;
        o.run("Akce_Smazat");
        QCOMPARE(o.label("La_Prijem"), QStringLiteral("100,00 Kč"));
        QCOMPARE(o.label("La_Pocitadlo"), QStringLiteral("2 z 2"));
    }

    void failingTotalsLeaveThePanel()
    {
        TestPresenter tp;
        Okno o(2);
        // Renames the column behind the window's back, on its own connection, so that the query
        // for the sums fails.
        QSqlQuery(o.w->kniha().databaze()).exec("ALTER TABLE Data RENAME COLUMN Castka TO Suma");
        const QString pred = o.label("La_Prijem");
        // Goes through the command wrapper, which turns the failure into the critical message
        // checked below; the labels must keep their former text, not a partial result.
        spustPrikaz([&] { o.w->ZobrazSoucty(); });
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Critical);
        QCOMPARE(o.label("La_Prijem"), pred);
    }

    void deleteAsks()
    {
        TestPresenter tp;
        Okno o(42);
        o.ds().last();
        QCOMPARE(o.ds().asString("CisloDokladu"), QStringLiteral("VPD0042"));
        // No answer is queued, so this also shows that a refusal keeps all 42 records.
        o.run("Akce_Smazat");   // the presenter answers No
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Varování"));
        QCOMPARE(tp.messages[0].text, QStringLiteral("Opravdu chcete odstranit záznam \"VPD0042\" ?"));
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Warning);
        // The preselected button is No, so that a hasty Enter does not delete anything.
        QCOMPARE(tp.messages[0].vychozi, QMessageBox::No);
        QCOMPARE(o.ds().recordCount(), 42);
        // While a record is edited or inserted, deleting is refused.
        o.ds().edit();
        // The handler is called directly, as commandRules() shows the action to be off during an
        // insert. It has to refuse by itself and without asking: exactly two more messages are
        // expected.
        o.w->Akce_SmazatExecute();
        o.ds().cancel();
        o.ds().append();
        o.w->Akce_SmazatExecute();
        o.ds().cancel();
        QCOMPARE(tp.texts().mid(1), (QStringList{"Odstranění záznamu v režimu Editace není možné.",
                                                 "Odstranění záznamu v režimu Vkládání není možné."}));
        QCOMPARE(o.ds().recordCount(), 42);
    }

    void goToRecord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answered");   // what the picker holds when OK is pressed
        QTest::addColumn<int>("expected");
        QTest::newRow("another record") << "120" << 120 << 120;
        QTest::newRow("the same record") << "10" << 10 << 10;
        // The first digits of 300 make 3 and 30, both within 1 to 250, yet the picker has to end
        // on the offered 10 and not on such a beginning.
        QTest::newRow("out of range keeps the last valid") << "300" << 10 << 10;
    }
    void goToRecord()
    {
        QFETCH(QString, typed);
        QFETCH(int, answered);
        QFETCH(int, expected);
        TestPresenter tp;
        Okno o(250);
        o.ds().setRecNo(10);
        // None of these can be -1 once the dialog has been read, so the comparisons fail if it did
        // not open.
        int offered = -1, minimum = -1, maximum = -1, held = -1;
        tp.nextDialog = [&](QDialog *d) {
            auto *sb = d->findChild<QSpinBox *>("Ed_Cislo");
            offered = sb->value();
            minimum = sb->minimum();
            maximum = sb->maximum();
            // Selects the offered number so that the typed one replaces it instead of being added
            // to it.
            sb->selectAll();
            QTest::keyClicks(sb, typed);
            d->findChild<QPushButton *>("Tl_Ok")->click();
            // Read after the click on OK, when the typed text has been settled into a value; the
            // dialog still exists at this point.
            held = sb->value();
            return d->result();
        };
        o.aktivuj();
        // Created after the move to record 10, so it records just what the dialog causes.
        QSignalSpy moves(&o.ds(), &Dataset::currentRowChanged);
        QTest::keyClick(o.w.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(tp.dialogs, QStringList{"Přejít na záznam ..."});
        QCOMPARE(offered, 10);
        QCOMPARE(minimum, 1);
        QCOMPARE(maximum, 250);
        QCOMPARE(held, answered);
        QCOMPARE(o.ds().recNo(), expected);
        QCOMPARE(o.ds().asString("CisloDokladu"), QStringLiteral("%1%2").arg(expected % 2 ? "PPD" : "VPD").arg(expected, 4, 10, QLatin1Char('0')));
        // Where the ledger stays, it is not even moved there and back.
        QCOMPARE(moves.isEmpty(), expected == 10);
    }

    void helpWithoutFile()
    {
        TestPresenter tp;
        Okno o(0);
        o.aktivuj();
        QTest::keyClick(o.w.get(), Qt::Key_F1);
        QCOMPARE(tp.texts(), QStringList{"Nebyl nalezen soubor nápovědy."});
        // An empty file will do, as the test is about its being there. The message count stays at
        // 1 afterwards, so the file is opened without a word.
        QFile f(o.slozka.filePath("Kasibo.chm"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        o.run("Akce_Napoveda");
        QCOMPARE(tp.openedUrls.size(), 1);
        QCOMPARE(tp.texts().size(), 1);
    }

    void doubleClickAndShortcutsOpenTheEditor()
    {
        TestPresenter tp;
        Okno o(0);
        o.aktivuj();
        // A table view receives its mouse events on the viewport, so clicks are sent there and not
        // to the view.
        QWidget *plocha = o.w->DBGrid1()->viewport();
        QTest::mouseDClick(plocha, Qt::LeftButton, {}, QPoint(50, 10));   // empty ledger: nothing
        QVERIFY(tp.dialogs.isEmpty());
        o.aktivuj();
        QTest::keyClick(o.w.get(), Qt::Key_Insert);   // the dialog is cancelled by the presenter
        QCOMPARE(tp.dialogs, QStringList{"Nový záznam"});
        QCOMPARE(o.ds().state(), DatasetState::Browse);
        QCOMPARE(o.ds().recordCount(), 0);
        Okno p(3);
        p.aktivuj();
        QTableView *g = p.w->DBGrid1();
        // Below the last row: nothing.
        const QRect posledni = g->visualRect(p.w->model()->index(2, 2));
        // Makes sure that the point 15 pixels below the last row still lies inside the viewport;
        // otherwise the double click would miss the grid and prove nothing.
        QVERIFY(posledni.bottom() + 20 < g->viewport()->height());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, QPoint(posledni.center().x(), posledni.bottom() + 15));
        QCOMPARE(tp.dialogs.size(), 1);
        // On a row: the correction of that record.
        const QPoint radek = g->visualRect(p.w->model()->index(1, 2)).center();
        // A plain click first, as a user's double click begins with one; it makes row 1, that is
        // record 2, the current one.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, radek);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, radek);
        QCOMPARE(tp.dialogs.size(), 2);
        QCOMPARE(tp.dialogs.last(), QStringLiteral("Oprava záznamu"));
        QCOMPARE(p.ds().recNo(), 2);
        // Enter on the grid opens the current record as well.
        p.aktivuj();
        p.w->DBGrid1()->setFocus();
        QTest::keyClick(p.w->DBGrid1(), Qt::Key_Return);
        QCOMPARE(tp.dialogs, (QStringList{"Nový záznam", "Oprava záznamu", "Oprava záznamu"}));
    }

    // The smallest window keeps a client area of 804 x 538 under its menu bar; the tool bar
    // is 29 high with separators 8 wide; with 100 000 records the counter shows in full beside
    // the mode.
    void smallestWindow()
    {
        // In the program's own font.
        const QFont predtim = QApplication::font();
        QApplication::setFont(pismoAplikace());
        struct Vratit
        {
            // Restores the font in the destructor, because a failed check returns from the test
            // early and the later tests would otherwise run in the changed font. Being declared
            // before the window, it acts after the window is gone.
            QFont f;
            ~Vratit() { QApplication::setFont(f); }
        } vratit{predtim};
        TestPresenter tp;
        Okno o(100000);
        o.aktivuj();
        o.w->resize(o.w->minimumSize());
        // Lets the layout follow the new size before anything is measured.
        QCoreApplication::processEvents();
        QCOMPARE(o.w->width(), 804);
        QCOMPARE(o.w->height() - o.w->menuBar()->height(), 538);
        auto *tb = o.w->findChild<QToolBar *>("ToolBar1");
        QCOMPARE(tb->height(), 29);
        for (int i = 1; i <= 6; ++i) {
            QAction *a = tb->findChild<QAction *>(QStringLiteral("TB_Separator%1").arg(i));
            QVERIFY(a);
            // The separators are actions and have no width; the widget that the bar made for the
            // action has one.
            QCOMPARE(tb->widgetForAction(a)->width(), 8);
        }
        QCOMPARE(o.label("La_Pocitadlo"), QStringLiteral("1 z 100000"));
        QLabel *pocitadlo = o.w->findChild<QLabel *>("La_Pocitadlo");
        QLabel *rezim = o.w->findChild<QLabel *>("La_Rezim");
        QCOMPARE(rezim->text(), QStringLiteral("[Prohlížení]"));
        // Compares the label with the width its text needs in its own font, so a cut counter fails
        // even though text() returns it whole.
        QVERIFY(pocitadlo->width() >= pocitadlo->fontMetrics().horizontalAdvance(pocitadlo->text()));
        QVERIFY(pocitadlo->geometry().right() < rezim->geometry().left());
        if (const QString kam = qEnvironmentVariable("KASIBO_SCREENSHOTS"); !kam.isEmpty())
            o.w->grab().save(kam + "/hlavni-okno-100000.png");
    }

    // The balance below zero stands out in red (maroon otherwise); deleting an income that
    // would leave it there asks once more after the usual question.
    void negativeBalance()
    {
        TestPresenter tp;
        Okno o(3);   // income 100, expense 100, income 100
        // Gives the strongest red among pixels with little green and blue, which leaves out a
        // light background and the pale edges of the letters. The limits used below, 190 for
        // maroon and 230 for red, leave a gap between the two colours.
        auto nejcervenejsi = [&o] {
            const QImage obraz = o.w->findChild<QLabel *>("La_Zustatek")->grab().toImage();
            int cervena = 0;
            for (int y = 0; y < obraz.height(); ++y)
                for (int x = 0; x < obraz.width(); ++x) {
                    const QColor c = obraz.pixelColor(x, y);
                    if (c.green() < 60 && c.blue() < 60)
                        cervena = std::max(cervena, c.red());
                }
            return cervena;
        };
        o.aktivuj();
        QVERIFY2(nejcervenejsi() < 190, qPrintable(QString::number(nejcervenejsi())));   // maroon
        o.ds().append();
        o.ds().setValue("Pohyb", 0);
        // The balance of 100 less 150 gives the -50 expected below, so the save asks first.
        o.ds().setValue("Castka", 150);
        tp.answers << QMessageBox::Yes;
        QVERIFY(o.ds().post());
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Pozor!"));
        QCOMPARE(o.label("La_Zustatek"), FormatPenez(-50));
        QVERIFY2(nejcervenejsi() > 230, qPrintable(QString::number(nejcervenejsi())));
        const QString kam = qEnvironmentVariable("KASIBO_SCREENSHOTS");
        if (!kam.isEmpty())
            o.w->grab().save(kam + "/zaporny-zustatek.png");

        o.ds().first();   // PPD0001
        // Yes to the usual question and No to the second one. Without this income of 100 the
        // balance would fall from -50 to -150; after the No all four records must remain.
        tp.answers << QMessageBox::Yes << QMessageBox::No;
        o.run("Akce_Smazat");
        QCOMPARE(tp.messages.size(), 3);
        QVERIFY(tp.messages[2].text.startsWith(QStringLiteral("Po odstranění záznamu by zůstatek pokladny")));
        QCOMPARE(o.ds().recordCount(), 4);
        QCOMPARE(o.label("La_Zustatek"), FormatPenez(-50));
    }

    // Not a check: with KASIBO_SCREENSHOTS set, saves pictures of the window for the README.
    void screenshots()
    {
        const QString kam = qEnvironmentVariable("KASIBO_SCREENSHOTS");
        if (kam.isEmpty())
            QSKIP("KASIBO_SCREENSHOTS not set");
        TestPresenter tp;
        Okno o(0);
        // The opening deposit of 20 000 comes first and the balance stays above zero after every
        // row, ending at 48 998, so no save asks and no answers are queued.
        const struct { int d; const char *popis; int pohyb; int castka; } zaznamy[] = {
            {2, "Počáteční vklad do pokladny", 1, 20000}, {3, "Nákup kancelářského papíru", 0, 389},
            {5, "Tržba za služby – faktura 2024017", 1, 12500}, {8, "Poštovné – doporučený dopis", 0, 72},
            {9, "Drobný materiál – žárovky, baterie", 0, 645}, {12, "Výběr z účtu", 1, 15000},
            {15, "Záloha na cestovní náhrady", 0, 3000}, {16, "Občerstvení pro jednání", 0, 1240},
            {19, "Tržba za zboží", 1, 8430}, {22, "Pohonné hmoty", 0, 1998}, {26, "Vrácení přeplatku zálohy", 1, 412},
        };
        for (const auto &z : zaznamy) {
            o.ds().append();
            o.ds().setValue("Datum", QDate(2024, 3, z.d));
            o.ds().setValue("Popis", QString::fromUtf8(z.popis));
            o.ds().setValue("Pohyb", z.pohyb);
            o.ds().setValue("Castka", z.castka);
            QVERIFY(o.ds().post());
        }
        o.ds().setRecNo(6);
        o.aktivuj();
        o.w->grab().save(kam + "/hlavni-okno.png");
        // The menus and the print popup, one picture each.
        QPixmap menuPix(o.w->width(), o.w->height());
        for (const char *jmeno : {"HMenu_Soubor", "HMenu_Tisk", "HMenu_Upravy", "HMenu_Data", "HMenu_Nastroje",
                                  "HMenu_Help", "PMenuTisk"}) {
            QMenu *m = o.w->findChild<QMenu *>(QString::fromLatin1(jmeno));
            QVERIFY(m);
            // popup() returns at once, while exec() would wait for a choice; the short wait after
            // it lets the menu be painted before the picture is taken.
            m->popup(o.w->mapToGlobal(QPoint(10, 30)));
            QTest::qWait(20);
            m->grab().save(kam + "/menu-" + QString::fromLatin1(jmeno) + ".png");
            m->hide();
        }
        tp.nextDialog = [&](QDialog *d) {
            d->grab().save(kam + "/oprogramu.png");
            return int(QDialog::Accepted);
        };
        o.run("Akce_OProgramu");
    }

    void gridModelIsConsistent()
    {
        TestPresenter tp;
        Okno o(30);
        // Attached before the changes, it checks the model on each of its signals and reports a
        // breach as a failure of this test. The steps below therefore cover inserting, saving,
        // removing, cancelling and re-sorting.
        QAbstractItemModelTester tester(o.w->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        o.ds().append();
        o.ds().setValue("Pohyb", 0);
        o.ds().setValue("Castka", 5);
        // The unsaved record already has its row, 30 + 1. After the save, one removal and a
        // cancelled insert the count is back at 30.
        QCOMPARE(o.w->model()->rowCount(), 31);
        tp.answers << QMessageBox::Yes;   // the balance goes below zero
        QVERIFY(o.ds().post());
        o.ds().setRecNo(5);
        o.ds().remove();
        o.ds().append();
        o.ds().cancel();
        o.run("Akce_ObnovaSetrideni");
        QCOMPARE(o.w->model()->rowCount(), 30);
        QCOMPARE(o.w->model()->index(0, ModelKnihy::SlCisloDokladu).data().toString(), QStringLiteral("PPD0001"));
    }
};

QTEST_MAIN(TestHlavni)
#include "tst_hlavni.moc"
