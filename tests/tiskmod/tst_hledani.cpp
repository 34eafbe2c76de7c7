// The search over the ledger: what matches, where the search goes next, and the dialog that
// moves the ledger's current row.

#include "Hledani.h"
#include "PametovaTabulka.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

using namespace tiskmod;

namespace {

// The ledger as the grid shows it: Datum, CisloDokladu, Popis, Pohyb, Castka.
PametovaTabulka ucty()
{
    PametovaTabulka t;
    // Names, types and the cells of each row are matched by position, so a new column has to go
    // into the same place in all three.
    t.nazvy = {QStringLiteral("Id"), QStringLiteral("Datum"), QStringLiteral("CisloDokladu"), QStringLiteral("Popis"),
               QStringLiteral("Pohyb"), QStringLiteral("Castka")};
    t.typy = {TypPole::Cislo, TypPole::Datum, TypPole::Text, TypPole::Text, TypPole::Cislo, TypPole::Cislo};
    // Tests name rows by their position from 0, not by the Id, which starts at 1: Id 4 is row 3.
    // Several expected results rest on overlaps here, such as 1250 inside 12500 and 5.3. inside
    // 15.3.
    t.radky = {
        {1, QDate(2024, 3, 1), QStringLiteral("PPD0001"), QStringLiteral("Příjem hotovosti z banky"), 1, 20000},
        {2, QDate(2024, 3, 5), QStringLiteral("VPD0002"), QStringLiteral("Čištění koberců"), 0, 1250},
        {3, QDate(2024, 3, 15), QStringLiteral("VPD0003"), QStringLiteral("Poštovné"), 0, 61},
        {4, QDate(2024, 4, 2), QStringLiteral("PPD0004"), QStringLiteral("PŘÍJEM za služby"), 1, 3500},
        {5, QDate(2024, 4, 3), QStringLiteral("VPD0005"), QStringLiteral("Kancelářské potřeby"), 0, 12500},
    };
    return t;
}

} // namespace

class TestHledani : public QObject
{
    Q_OBJECT

private slots:
    // Dates and messages below are written the Czech way, so the locale is fixed before the first
    // test instead of being taken from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    // Expected rows are in ascending order, because matches() collects them while walking the
    // table from the top.
    void matches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kde");
        QTest::addColumn<QList<int>>("radky");
        // The column choice travels through the data table as a plain int, and matches() casts it
        // back to the enum.
        const int vse = int(Hledani::Kde::Vse), datum = int(Hledani::Kde::Datum),
                  doklad = int(Hledani::Kde::CisloDokladu), popis = int(Hledani::Kde::Popis),
                  castka = int(Hledani::Kde::Castka);
        QTest::newRow("without accents finds accented") << "prijem" << vse << QList<int>{0, 3};
        QTest::newRow("case does not matter") << "ČIŠTĚNÍ" << vse << QList<int>{1};
        QTest::newRow("accents in the query too") << "poštov" << popis << QList<int>{2};
        QTest::newRow("voucher number") << "vpd" << doklad << QList<int>{1, 2, 4};
        QTest::newRow("voucher number not in description") << "VPD" << popis << QList<int>{};
        // As plain text, 5.3.2024 is also the end of 15.3.2024 in row 2. Expecting row 1 alone
        // proves that a complete date is compared as a day.
        QTest::newRow("whole date is that day") << "5.3.2024" << datum << QList<int>{1};
        QTest::newRow("whole date with zeros") << "05.03.2024" << vse << QList<int>{1};
        // An incomplete date is matched as a piece of text, so both 5.3.2024 and 15.3.2024 are
        // found.
        QTest::newRow("part of a date") << "5.3." << datum << QList<int>{1, 2};
        QTest::newRow("month of the date") << ".4.2024" << datum << QList<int>{3, 4};
        // Part of an amount is enough: 1250 is found in 1250 and at the start of 12500.
        QTest::newRow("amount") << "1250" << castka << QList<int>{1, 4};
        QTest::newRow("amount typed with a space") << "12 500" << castka << QList<int>{4};
        QTest::newRow("amount in all columns") << "3500" << vse << QList<int>{3};
        // An empty text is contained in every other text, so without a rule of its own a blank
        // query would match the whole table.
        QTest::newRow("blank query finds nothing") << "  " << vse << QList<int>{};
    }
    void matches()
    {
        QFETCH(QString, text);
        QFETCH(int, kde);
        QFETCH(QList<int>, radky);
        const PametovaTabulka t = ucty();
        const Hledani h(t);
        QList<int> nalezene;
        for (int r = 0; r < t.pocetRadku(); ++r)
            if (h.odpovida(r, text, Hledani::Kde(kde)))
                nalezene << r;
        QCOMPARE(nalezene, radky);
    }

    // The query in these cases is "příjem", which matches rows 0 and 3. The start row itself is
    // passed over: going forward from 0 tries 1 and 2 and stops at 3.
    void nextAndPrevious_data()
    {
        QTest::addColumn<int>("od");
        QTest::addColumn<bool>("dopredu");
        QTest::addColumn<int>("ocekavany");
        QTest::addColumn<bool>("pretoceno");
        QTest::newRow("next") << 0 << true << 3 << false;
        QTest::newRow("next wraps to the start") << 3 << true << 0 << true;
        QTest::newRow("previous") << 3 << false << 0 << false;
        // Going back from row 0 continues at row 4, which does not match, and ends at row 3 with
        // the wrap reported.
        QTest::newRow("previous wraps to the end") << 0 << false << 3 << true;
        QTest::newRow("no current row starts at the top") << -1 << true << 0 << false;
    }
    void nextAndPrevious()
    {
        QFETCH(int, od);
        QFETCH(bool, dopredu);
        QFETCH(int, ocekavany);
        QFETCH(bool, pretoceno);
        const PametovaTabulka t = ucty();
        bool p = false;
        QCOMPARE(Hledani(t).najdi(QStringLiteral("příjem"), Hledani::Kde::Vse, od, dopredu, &p), ocekavany);
        QCOMPARE(p, pretoceno);
    }

    void onlyMatchIsTheCurrentRow()
    {
        const PametovaTabulka t = ucty();
        bool p = false;
        // Row 1 is the single match and also the start, so the search goes through 2, 3, 4 and 0
        // and returns to it. That counts as a wrap, not as a failure.
        QCOMPARE(Hledani(t).najdi(QStringLiteral("koberc"), Hledani::Kde::Vse, 1, true, &p), 1);
        QVERIFY(p);
        QCOMPARE(Hledani(t).najdi(QStringLiteral("xyz"), Hledani::Kde::Vse, 1, true), -1);
    }

    // Where the window goes so that the found row stays in sight.
    void windowKeepsOffRow_data()
    {
        QTest::addColumn<QRect>("okno");
        QTest::addColumn<QRect>("radek");
        QTest::addColumn<QPoint>("misto");
        const QRect plocha(0, 0, 1000, 800);
        QTest::newRow("row not covered") << QRect(300, 100, 400, 150) << QRect(0, 400, 1000, 20) << QPoint(300, 100);
        // A null rectangle stands for a row with no known place, and the window then stays where
        // it is.
        QTest::newRow("no row") << QRect(300, 100, 400, 150) << QRect() << QPoint(300, 100);
        // The row takes 350 to 370 and a gap of 8 is kept below it, which gives a top of 378.
        QTest::newRow("below the row") << QRect(300, 300, 400, 150) << QRect(0, 350, 1000, 20) << QPoint(300, 378);
        // Below the row the window would span 728 to 878, past the screen's height of 800. Above
        // it the top is 700 - 8 - 150 = 542.
        QTest::newRow("above when no room below") << QRect(300, 600, 400, 150) << QRect(0, 700, 1000, 20)
                                                  << QPoint(300, 542);
        // The two directions are settled separately: x is pulled in to 1000 - 400 = 600, while y
        // clears the row at 378 as before.
        QTest::newRow("window off the screen's edge comes in") << QRect(900, 300, 400, 150) << QRect(0, 350, 1000, 20)
                                                               << QPoint(600, 378);
        QTest::newRow("no room either side: the larger one") << QRect(300, 300, 400, 500) << QRect(0, 250, 1000, 20)
                                                             << QPoint(300, 300);
        QVERIFY(plocha.isValid());
    }
    void windowKeepsOffRow()
    {
        QFETCH(QRect, okno);
        QFETCH(QRect, radek);
        QTEST(mistoMimoRadek(okno, radek, QRect(0, 0, 1000, 800)), "misto");
    }

    // The dialog moves off the row it found, which the table reports under the dialog.
    void dialogMovesOffFoundRow()
    {
        struct Mrizka : PametovaTabulka
        {
            QRect misto;
            QRect mistoRadku(int) const override { return misto; }
        } t;
        // Assigning through the base class fills in the ledger alone and leaves `misto` as it was.
        static_cast<PametovaTabulka &>(t) = ucty();
        t.aktualni = 0;
        HledatDialog d(t);
        d.show();
        // The frame's size and place are dependable only once the window system has shown the
        // window, so this wait comes before frameGeometry().
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QRect ram = d.frameGeometry();
        // The row is laid across the middle of the dialog after the dialog has its place, so the
        // two are sure to overlap before the search.
        t.misto = QRect(0, ram.center().y(), 2000, 20);
        QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("Ed_Text")), QStringLiteral("prijem"));
        d.najdiDalsi();
        QCOMPARE(t.aktualni, 3);
        // The window system may carry out a move with a delay, so the check is repeated until it
        // holds or times out.
        QTRY_VERIFY(!d.frameGeometry().intersects(t.misto));
    }

    // The dialog moves the table's current row; the caller's grid follows that row.
    void dialogMovesCurrentRow()
    {
        PametovaTabulka t = ucty();
        t.aktualni = 0;
        HledatDialog d(t);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Hledat"));
        auto *text = d.findChild<QLineEdit *>(QStringLiteral("Ed_Text"));
        auto *kde = d.findChild<QComboBox *>(QStringLiteral("CBox_Kde"));
        auto *dalsi = d.findChild<QPushButton *>(QStringLiteral("Tl_Dalsi"));
        auto *predchozi = d.findChild<QPushButton *>(QStringLiteral("Tl_Predchozi"));
        // findChild() gives null for a name that does not exist. Checking here stops the test
        // before any of the pointers is used.
        QVERIFY(text && kde && dalsi && predchozi);
        QCOMPARE(kde->count(), 5);
        QCOMPARE(kde->itemText(0), QStringLiteral("Všechny sloupce"));

        QTest::keyClicks(text, QStringLiteral("prijem"));
        QTest::keyClick(text, Qt::Key_Return);  // Enter finds the next one
        QCOMPARE(t.aktualni, 3);
        // The message counts records from 1, so row 3 is shown as record 4.
        QCOMPARE(d.stav(), QStringLiteral("Nalezen záznam 4 z 5."));
        QTest::mouseClick(dalsi, Qt::LeftButton);
        QCOMPARE(t.aktualni, 0);
        QCOMPARE(d.stav(), QStringLiteral("Hledání pokračovalo od začátku."));
        // Going back from row 0 wraps round the end to row 3.
        QTest::mouseClick(predchozi, Qt::LeftButton);
        QCOMPARE(t.aktualni, 3);

        // No voucher number contains "prijem", so the same query now fails and the current row has
        // to stay at 3.
        kde->setCurrentIndex(kde->findText(QStringLiteral("Číslo dokladu")));
        QTest::mouseClick(dalsi, Qt::LeftButton);
        QCOMPARE(t.aktualni, 3);
        QCOMPARE(d.stav(), QStringLiteral("Text „prijem“ nebyl nalezen."));
        // Three moves for three successful searches: neither typing the text nor the failed search
        // touched the current row.
        QCOMPARE(t.presuny, (QVector<int>{3, 0, 3}));
    }
};

// Widgets need a QApplication, which this macro creates before running the slots. The moc file is
// included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestHledani)
#include "tst_hledani.moc"
