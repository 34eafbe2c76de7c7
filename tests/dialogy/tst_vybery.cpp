// The four pickers, driven through the test presenter.
#include "TestPresenter.h"

#include "data/Clock.h"
#include "ledger/Aplikace.h"
#include "dialogy/Dialogy.h"
#include "dialogy/MesicRokEdit.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

using namespace kasibo;

namespace {

const QString titulek = QStringLiteral("Pokladní kniha");

// The name must belong to a QPushButton in the dialog: findChild gives null for any other name,
// and the callers use the result at once.
QPushButton *tl(QDialog *d, const char *jmeno)
{
    return d->findChild<QPushButton *>(QLatin1String(jmeno));
}

// Clicks Ok or Storno as the user would; the answer is the dialog's result.
int stisknout(QDialog *d, const QString &jmeno)
{
    // An empty name means that the typed keys have already closed the dialog, so result() below
    // holds what they left there.
    if (!jmeno.isEmpty())
        QTest::mouseClick(tl(d, jmeno.toLatin1().constData()), Qt::LeftButton);
    return d->result();
}

// Types into a field: plain characters, and {up}, {down}, {right}, {enter}, {esc}.
void napsat(QWidget *pole, const QString &klavesy)
{
    // A key name used in braces in a data row has to be in this map; value() gives a key code of 0
    // for a name it lacks. {clickyear} is handled apart, as it is a mouse click.
    static const QMap<QString, Qt::Key> zvlastni{{"up", Qt::Key_Up},       {"down", Qt::Key_Down},
                                                 {"right", Qt::Key_Right}, {"left", Qt::Key_Left},
                                                 {"enter", Qt::Key_Return}, {"esc", Qt::Key_Escape}};
    // In "12345{up}{up}" the digits go out one by one; at i = 5 the brace closes at 8, so mid(6,
    // 2) gives "up", and i moves to 8 for the loop to step on to the next brace. Each { needs its
    // }, since i continues from there. The keys all go to the widget passed in, even if one of
    // them moves the focus.
    for (qsizetype i = 0; i < klavesy.size(); ++i) {
        if (klavesy[i] == '{') {
            const qsizetype konec = klavesy.indexOf('}', i);
            const QString jmeno = klavesy.mid(i + 1, konec - i - 1);
            if (jmeno == "clickyear") {   // a click behind the text puts the cursor into the year
                auto *radek = pole->findChild<QLineEdit *>();
                QTest::mouseClick(radek, Qt::LeftButton, {}, QPoint(radek->width() - 3, radek->height() / 2));
                QCoreApplication::processEvents();
            } else {
                QTest::keyClick(pole, zvlastni.value(jmeno));
            }
            i = konec;
        } else {
            // The character is narrowed to a char, so the data rows may type ASCII only.
            QTest::keyClick(pole, char(klavesy[i].unicode()));
        }
    }
}

// Clicks the calendar's cell of the given day (it must be in the shown month).
void kliknoutDen(QCalendarWidget *kalendar, const QDate &den)
{
    auto *tabulka = kalendar->findChild<QTableView *>();
    // A failed check here leaves only this helper; the calling test records the failure and goes
    // on.
    QVERIFY(tabulka);
    // The cells run by weeks, seven to a row; find the day's cell from the selected one.
    const QModelIndex vybrana = tabulka->currentIndex();
    // Cells are numbered row * 7 + column, so a difference in days is a difference in cell
    // numbers. If Friday 15 March stands in row 3, column 4, its number is 25; 20 March is 5 days
    // on, so 30, which is row 4, column 2. This holds only while the table has exactly seven
    // columns.
    const qint64 poradi = vybrana.row() * 7 + vybrana.column() + kalendar->selectedDate().daysTo(den);
    const QModelIndex cil = tabulka->model()->index(int(poradi / 7), int(poradi % 7));
    // Checks the arithmetic before the click: with a shifted grid the test fails here instead of
    // choosing another day. Only the day number is compared, hence the need for the shown month.
    QCOMPARE(cil.data().toInt(), den.day());
    // visualRect is in the viewport's coordinates, so the click has to go to the viewport and not
    // to the table itself.
    QTest::mouseClick(tabulka->viewport(), Qt::LeftButton, {}, tabulka->visualRect(cil).center());
}

} // namespace

// Most tests here follow one pattern: nextDialog gets the open dialog, works its controls and
// returns the answer that the picker then acts on. After the call the test compares the picker's
// return value, the argument it passed by reference and the captions the presenter recorded. Slots
// ending in _data supply the rows for the slot of the same name, which QtTest runs once per row.
class TestVybery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected texts depend on this locale: month names such as "březen 2016", the
        // no-break space in "12 345" and dates typed as day.month.year. It has to be set before
        // the first dialog is built.
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Aplikace::setTitulek(titulek);
    }
    // Runs after each test and each data row, also a failed one, so the day set by vyberMesicRok
    // or vyberRok doesn't carry over into the next.
    void cleanup() { Clock::setToday(QDate()); }

    void zadejCislo_data();
    void zadejCislo();
    void zadejCisloVzhled();
    void vyberDatum_data();
    void vyberDatum();
    void vyberDatumCasZachovaCas();
    void vyberDatumNapsanyNeniDatum();
    void vyberMesicRok_data();
    void vyberMesicRok();
    void vyberRok_data();
    void vyberRok();
    void skutecnyDialog();
    void dialogZanikneIPriChybe_data();
    void dialogZanikneIPriChybe();
};

// novaHodnota is the number after the call. vysledek tells whether the number changed by
// confirmation: it is false for Storno, but also for an Ok that leaves the old number.
void TestVybery::zadejCislo_data()
{
    QTest::addColumn<int>("cislo");
    QTest::addColumn<int>("od");
    QTest::addColumn<int>("do_");
    QTest::addColumn<QString>("klavesy");
    QTest::addColumn<QString>("tlacitko");   // "" when the keys closed the dialog, "accepted": no click
    QTest::addColumn<bool>("vysledek");
    QTest::addColumn<int>("novaHodnota");
    QTest::addColumn<int>("pipnuti");

    QTest::newRow("OK unchanged") << 7 << 1 << 9999 << "" << "Tl_Ok" << false << 7 << 0;
    QTest::newRow("typed number replaces the proposed one") << 7 << 1 << 9999 << "42" << "Tl_Ok" << true << 42 << 0;
    QTest::newRow("Enter in the field is OK") << 7 << 1 << 9999 << "42{enter}" << "" << true << 42 << 0;
    // On the way to 12345 the text passes through 1, 12, 123 and 1234, all within the range, yet
    // the result is 7: half-typed numbers don't count as the last valid value.
    QTest::newRow("out of range: last valid value stays") << 7 << 1 << 9999 << "12345" << "Tl_Ok" << false << 7 << 0;
    // Two presses of the arrow end at 8, neither at 9 nor near the typed number.
    QTest::newRow("out of range, then arrow: steps from the last valid value")
        << 7 << 1 << 9999 << "12345{up}{up}" << "Tl_Ok" << true << 8 << 0;
    QTest::newRow("arrow up") << 7 << 1 << 9999 << "{up}" << "Tl_Ok" << true << 8 << 0;
    QTest::newRow("no wrap at the top") << 9999 << 1 << 9999 << "{up}" << "Tl_Ok" << false << 9999 << 0;
    QTest::newRow("no wrap at the bottom") << 1 << 1 << 9999 << "{down}" << "Tl_Ok" << false << 1 << 0;
    QTest::newRow("letters type nothing and beep") << 7 << 1 << 9999 << "4a2" << "Tl_Ok" << true << 42 << 1;
    QTest::newRow("Storno after typing") << 7 << 1 << 9999 << "42" << "Tl_Storno" << false << 7 << 0;
    // Nothing is clicked and no Enter is pressed, so the picker has to take 42 from the field once
    // the answer is Accepted.
    QTest::newRow("typed, then the test answers Accepted") << 7 << 1 << 9999 << "42" << "accepted" << true << 42 << 0;
    QTest::newRow("Esc after typing") << 7 << 1 << 9999 << "42{esc}" << "" << false << 7 << 0;
    // 40000 is above the signed 16-bit maximum of 32767 and 70000 above the unsigned one of 65535;
    // the next row steps right across the signed limit.
    QTest::newRow("beyond 16 bits") << 40000 << 1 << 100000 << "70000" << "Tl_Ok" << true << 70000 << 0;
    QTest::newRow("beyond 16 bits, arrow") << 32767 << 1 << 100000 << "{up}" << "Tl_Ok" << true << 32768 << 0;
    // The field has to let a lone minus stand, because it is typed before the digit.
    QTest::newRow("negative range") << -5 << -10 << 10 << "-8" << "Tl_Ok" << true << -8 << 0;
}

void TestVybery::zadejCislo()
{
    QFETCH(int, cislo);
    QFETCH(int, od);
    QFETCH(int, do_);
    QFETCH(QString, klavesy);
    QFETCH(QString, tlacitko);

    TestPresenter tp;
    tp.nextDialog = [&](QDialog *d) {
        auto *pole = d->findChild<QSpinBox *>("Ed_Cislo");
        napsat(pole, klavesy);
        // With "accepted" no button is touched and the answer is given directly; otherwise it is
        // the result the click or the keys left in the dialog.
        return tlacitko == "accepted" ? int(QDialog::Accepted) : stisknout(d, tlacitko);
    };
    const bool vysledek = ZadejCislo(cislo, od, do_, QStringLiteral("Číslo dokladu"), QStringLiteral("Zadejte číslo bez prefixu"));
    QCOMPARE(tp.dialogs, QStringList{QStringLiteral("Číslo dokladu")});
    // QTEST fetches the expected value from the row by its column name, so these columns need no
    // QFETCH above.
    QTEST(vysledek, "vysledek");
    QTEST(cislo, "novaHodnota");
    QTEST(tp.beeps, "pipnuti");
}

void TestVybery::zadejCisloVzhled()
{
    int cislo = 12345;
    TestPresenter tp;
    tp.nextDialog = [](QDialog *d) {
        // QCOMPARE and QVERIFY leave their function with a plain return, which a lambda returning
        // int can't contain. The inner lambda returns nothing, so a failed check ends only that
        // one and the dialog still gets an answer. The other tests wrap their checks for the same
        // reason.
        [&] {
            QCOMPARE(d->windowTitle(), titulek);
            // The empty label passed to ZadejCislo makes the picker build this text from its
            // range. The limits stand in it without grouping, while the field below groups its
            // thousands.
            QCOMPARE(d->findChild<QLabel *>("La_Popiska")->text(), QStringLiteral("Zadejte číslo v rozsahu od 1 do 250000"));
            QCOMPARE(d->findChild<QSpinBox *>("Ed_Cislo")->text(), QStringLiteral("12\u00a0345"));
            QVERIFY(tl(d, "Tl_Ok")->isEnabled());
            QCOMPARE(tl(d, "Tl_Ok")->text(), QStringLiteral("Ok"));
            QCOMPARE(tl(d, "Tl_Storno")->text(), QStringLiteral("Storno"));
        }();
        return int(QDialog::Rejected);
    };
    QVERIFY(!ZadejCislo(cislo, 1, 250000, QString(), QString()));
    QCOMPARE(tp.dialogs.size(), 1);
}

void TestVybery::vyberDatum_data()
{
    QTest::addColumn<QDate>("kliknout");   // invalid: no click
    QTest::addColumn<QString>("klavesy");  // typed into the calendar after the click
    QTest::addColumn<QString>("tlacitko");
    QTest::addColumn<bool>("vysledek");
    QTest::addColumn<QDate>("novyDen");

    const QDate den(2024, 3, 15);
    QTest::newRow("another day, OK") << QDate(2024, 3, 20) << "" << "Tl_Ok" << true << QDate(2024, 3, 20);
    // Clicking the day already selected counts as a choice and enables Ok, but the picker still
    // answers false because the date is the same.
    QTest::newRow("the same day clicked, OK") << den << "" << "Tl_Ok" << false << den;
    QTest::newRow("another day, Storno") << QDate(2024, 3, 20) << "" << "Tl_Storno" << false << den;
    QTest::newRow("no click, Storno") << QDate() << "" << "Tl_Storno" << false << den;
    QTest::newRow("keyboard: next day, OK") << QDate() << "{right}" << "Tl_Ok" << true << QDate(2024, 3, 16);
    QTest::newRow("typed date, Enter") << QDate() << "10.12.2026{enter}" << "" << true << QDate(2026, 12, 10);
    QTest::newRow("typed short date, Enter") << QDate() << "1.2.2025{enter}" << "" << true << QDate(2025, 2, 1);
    QTest::newRow("keyboard: a week on, Enter") << QDate() << "{down}{enter}" << "" << true << QDate(2024, 3, 22);
    // The two arrows cancel out: Enter may confirm, as something was pressed, yet the result is
    // false with the day unchanged.
    QTest::newRow("keyboard: back and forth, Enter") << QDate() << "{left}{right}{enter}" << "" << false << den;
}

void TestVybery::vyberDatum()
{
    QFETCH(QDate, kliknout);
    QFETCH(QString, klavesy);
    QFETCH(QString, tlacitko);

    // The starting day has to match den in the data rows, where it is the expected day whenever
    // nothing changes.
    QDate datum(2024, 3, 15);
    TestPresenter tp;
    tp.nextDialog = [&](QDialog *d) {
        auto *kalendar = d->findChild<QCalendarWidget *>("MonthCalendar1");
        [&] {
            QCOMPARE(kalendar->selectedDate(), datum);
            // Nothing chosen yet: OK is disabled and Enter (in the calendar, which has the focus) does nothing.
            QVERIFY(!tl(d, "Tl_Ok")->isEnabled());
            // The focus is on an inner widget of the calendar, not on the calendar itself, so the
            // test asks for an ancestor.
            QVERIFY(kalendar->isAncestorOf(d->focusWidget()));
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            QVERIFY(d->isVisible());
            QVERIFY(!tl(d, "Tl_Ok")->isEnabled());
            if (kliknout.isValid())
                kliknoutDen(kalendar, kliknout);
            // The focus widget is looked up once, after the click, and receives the whole key
            // sequence.
            napsat(d->focusWidget(), klavesy);
            // A click or a key is enough to enable Ok, even if the day ends up the same. The check
            // also works after {enter} has closed the dialog, since closing leaves the button
            // enabled.
            if (kliknout.isValid() || !klavesy.isEmpty())
                QVERIFY(tl(d, "Tl_Ok")->isEnabled());
        }();
        return stisknout(d, tlacitko);
    };
    const bool vysledek = VyberDatum(datum, QStringLiteral("Datum"));
    QCOMPARE(tp.dialogs, QStringList{QStringLiteral("Datum")});
    QTEST(vysledek, "vysledek");
    QTEST(datum, "novyDen");
}

// A typed text that is no date leaves nothing to confirm: Enter does nothing, also after a
// day was clicked (Ok would confirm a day other than the one typed).
void TestVybery::vyberDatumNapsanyNeniDatum()
{
    QDate datum(2024, 3, 15);
    TestPresenter tp;
    tp.nextDialog = [](QDialog *d) {
        auto *kalendar = d->findChild<QCalendarWidget *>("MonthCalendar1");
        [&] {
            // Ok must be enabled first, so that the first bad text is seen to disable it again.
            kliknoutDen(kalendar, QDate(2024, 3, 20));
            QVERIFY(tl(d, "Tl_Ok")->isEnabled());
            // A day that February lacks, a date without its year, a month out of range and a text
            // without digits. selectAll makes each replace the one before.
            for (const char *text : {"31.2.2026", "10.12.", "1.13.2026", "abc"}) {
                auto *pole = d->findChild<QLineEdit *>("Ed_Datum");
                pole->setFocus();
                pole->selectAll();
                QTest::keyClicks(pole, QString::fromLatin1(text));
                QVERIFY2(!tl(d, "Tl_Ok")->isEnabled(), text);
                QTest::keyClick(pole, Qt::Key_Return);
                QVERIFY(d->isVisible());
            }
        }();
        return stisknout(d, "Tl_Storno");
    };
    QVERIFY(!VyberDatum(datum, QString()));
    QCOMPARE(datum, QDate(2024, 3, 15));
}

// The QDateTime overload replaces only the day: from 15 March 10:30 a click on the 1st gives 1
// March, still 10:30.
void TestVybery::vyberDatumCasZachovaCas()
{
    QDateTime datum(QDate(2024, 3, 15), QTime(10, 30));
    TestPresenter tp;
    tp.nextDialog = [](QDialog *d) {
        kliknoutDen(d->findChild<QCalendarWidget *>("MonthCalendar1"), QDate(2024, 3, 1));
        return stisknout(d, "Tl_Ok");
    };
    QVERIFY(VyberDatum(datum, QString()));
    QCOMPARE(datum, QDateTime(QDate(2024, 3, 1), QTime(10, 30)));
}

// novyRok and novyMesic are the arguments after the call, which may differ from the input even
// when vysledek is false.
void TestVybery::vyberMesicRok_data()
{
    QTest::addColumn<int>("rok");
    QTest::addColumn<int>("mesic");
    QTest::addColumn<QString>("klavesy");
    QTest::addColumn<QString>("tlacitko");
    QTest::addColumn<QString>("zobrazeno");     // the picker's text at start
    QTest::addColumn<bool>("okNaZacatku");
    QTest::addColumn<bool>("vysledek");
    QTest::addColumn<int>("novyRok");
    QTest::addColumn<int>("novyMesic");

    // Today is 15 March 2016.
    QTest::newRow("this month: OK enabled, OK unchanged is true")
        << 2016 << 3 << "" << "Tl_Ok" << "březen 2016" << true << true << 2016 << 3;
    QTest::newRow("another month: OK disabled until a change, month up")
        << 2015 << 6 << "{up}" << "Tl_Ok" << "červen 2015" << false << true << 2015 << 7;
    // The picker starts on the month; {right} moves to the year, so {down} turns 2015 into 2014
    // and leaves June alone.
    QTest::newRow("year part stepped") << 2015 << 6 << "{right}{down}" << "Tl_Ok" << "červen 2015" << false << true << 2014 << 6;
    QTest::newRow("click on the year, then up") << 2015 << 6 << "{clickyear}{up}" << "Tl_Ok" << "červen 2015" << false << true << 2016 << 6;
    // The step carries over: December 2015 plus one month is January 2016, not January 2015.
    QTest::newRow("December up runs into January") << 2015 << 12 << "{up}" << "Tl_Ok" << "prosinec 2015" << false << true << 2016 << 1;
    QTest::newRow("letters type nothing") << 2016 << 3 << "abc" << "Tl_Ok" << "březen 2016" << true << true << 2016 << 3;
    // Year 0 becomes the current year, 2016, and month 13 is cut to 12. Both are written back to
    // the arguments even though Storno is pressed.
    QTest::newRow("year 0 and month 13, Storno: the adjustments stay")
        << 0 << 13 << "" << "Tl_Storno" << "prosinec 2016" << false << false << 2016 << 12;
    // {up} moves the picker on from January, but Storno drops that step and keeps only the
    // correction of month 0 to 1.
    QTest::newRow("month 0 becomes January, Storno") << 2015 << 0 << "{up}" << "Tl_Storno" << "leden 2015" << false << false << 2015 << 1;
}

void TestVybery::vyberMesicRok()
{
    QFETCH(int, rok);
    QFETCH(int, mesic);
    QFETCH(QString, klavesy);
    QFETCH(QString, tlacitko);
    QFETCH(QString, zobrazeno);
    QFETCH(bool, okNaZacatku);

    // Has to precede the call: the year put in place of 0 and the initial state of Ok depend on
    // today.
    Clock::setToday(QDate(2016, 3, 15));
    quint16 r = quint16(rok), m = quint16(mesic);
    TestPresenter tp;
    tp.nextDialog = [&](QDialog *d) {
        auto *vyber = d->findChild<MesicRokEdit *>("DateTimePicker1");
        [&] {
            QCOMPARE(vyber->text(), zobrazeno);
            QCOMPARE(tl(d, "Tl_Ok")->isEnabled(), okNaZacatku);
            napsat(vyber, klavesy);
            // Only the rows that begin with a brace change the month or year; "abc" types nothing
            // and so can't be expected to enable Ok.
            if (!klavesy.isEmpty() && klavesy.startsWith('{'))
                QVERIFY(tl(d, "Tl_Ok")->isEnabled());
        }();
        return stisknout(d, tlacitko);
    };
    const bool vysledek = VyberMesicRok(r, m, QStringLiteral("Nastavte měsíc a rok"));
    QCOMPARE(tp.dialogs, QStringList{QStringLiteral("Nastavte měsíc a rok")});
    QTEST(vysledek, "vysledek");
    QTEST(int(r), "novyRok");
    QTEST(int(m), "novyMesic");
}

// The list runs down from the later of this year and Rok to the earlier of OdRoku and Rok. For Rok
// 2014 and OdRoku 2020 that is 2016 down to 2014. Unlike the number picker, Ok answers true even
// if the year stays the same.
void TestVybery::vyberRok_data()
{
    QTest::addColumn<int>("rok");
    QTest::addColumn<int>("odRoku");
    QTest::addColumn<QStringList>("seznam");
    QTest::addColumn<QString>("vybrat");       // "" = leave the selection
    QTest::addColumn<QString>("tlacitko");
    QTest::addColumn<bool>("vysledek");
    QTest::addColumn<int>("novyRok");

    // Today is in 2016.
    const QStringList od2016do2010{"2016", "2015", "2014", "2013", "2012", "2011", "2010"};
    QTest::newRow("2014 from 2010: newest first") << 2014 << 2010 << od2016do2010 << "" << "Tl_Ok" << true << 2014;
    QTest::newRow("OdRoku above Rok: the list ends at Rok") << 2014 << 2020 << QStringList{"2016", "2015", "2014"} << "" << "Tl_Ok" << true << 2014;
    QTest::newRow("Rok in the future: the list starts at Rok")
        << 2030 << 2010
        << QStringList{"2030", "2029", "2028", "2027", "2026", "2025", "2024", "2023", "2022", "2021", "2020", "2019",
                       "2018", "2017"} + od2016do2010
        << "" << "Tl_Ok" << true << 2030;
    QTest::newRow("another year chosen") << 2014 << 2010 << od2016do2010 << "2011" << "Tl_Ok" << true << 2011;
    QTest::newRow("another year, Storno") << 2014 << 2010 << od2016do2010 << "2011" << "Tl_Storno" << false << 2014;
}

void TestVybery::vyberRok()
{
    QFETCH(int, rok);
    QFETCH(int, odRoku);
    QFETCH(QStringList, seznam);
    QFETCH(QString, vybrat);
    QFETCH(QString, tlacitko);

    Clock::setToday(QDate(2016, 8, 1));
    quint16 r = quint16(rok);
    TestPresenter tp;
    tp.nextDialog = [&](QDialog *d) {
        auto *cbox = d->findChild<QComboBox *>("CBox_Rok");
        [&] {
            QStringList polozky;
            for (int i = 0; i < cbox->count(); ++i)
                polozky << cbox->itemText(i);
            QCOMPARE(polozky, seznam);
            QCOMPARE(cbox->currentText(), QString::number(rok));
            QVERIFY(!cbox->isEditable());
            QCOMPARE(cbox->maxVisibleItems(), 7);
            QCOMPARE(d->findChild<QLabel *>("La_Popiska")->text(), QStringLiteral("Vyberte rok ze seznamu"));
            QVERIFY(tl(d, "Tl_Ok")->isEnabled());
            // In a combo box that isn't editable, setCurrentText selects the item with that text
            // and does nothing if there is none, so vybrat must be in seznam.
            if (!vybrat.isEmpty())
                cbox->setCurrentText(vybrat);
        }();
        return stisknout(d, tlacitko);
    };
    const bool vysledek = VyberRok(r, quint16(odRoku), QString());
    // The caption passed was empty, so the application title set in initTestCase takes its place.
    QCOMPARE(tp.dialogs, QStringList{titulek});
    QTEST(vysledek, "vysledek");
    QTEST(int(r), "novyRok");
}

// Without the test presenter: a real modal loop, typed into and closed with Enter.
void TestVybery::skutecnyDialog()
{
    bool byloVidet = false;
    // ZadejCislo blocks until the dialog closes, so the typing is queued beforehand and runs
    // inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        byloVidet = true;
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QVERIFY(d->focusWidget());
        napsat(d->focusWidget(), QStringLiteral("1500{enter}"));
    });
    // If a check in the lambda above fails, the dialog stays open and the call would never return.
    // This timer rejects it after five seconds, and the test then fails instead of hanging.
    QTimer pojistka;
    pojistka.setSingleShot(true);
    connect(&pojistka, &QTimer::timeout, this, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    pojistka.start(5000);

    int cislo = 7;
    QVERIFY(ZadejCislo(cislo, 1, 9999, QString(), QString()));
    // Confirms that the queued lambda really found the modal dialog.
    QVERIFY(byloVidet);
    QCOMPARE(cislo, 1500);
}

void TestVybery::dialogZanikneIPriChybe_data()
{
    QTest::addColumn<std::function<void()>>("vyber");
    QTest::newRow("ZadejCislo") << std::function<void()>([] { int c = 1; ZadejCislo(c, 1, 10, {}, {}); });
    QTest::newRow("VyberDatum") << std::function<void()>([] { QDate d(2024, 1, 1); VyberDatum(d, {}); });
    QTest::newRow("VyberMesicRok") << std::function<void()>([] { quint16 r = 2024, m = 1; VyberMesicRok(r, m, {}); });
    QTest::newRow("VyberRok") << std::function<void()>([] { quint16 r = 2024; VyberRok(r, 2010, {}); });
}

// Each picker is gone when the call returns, also when an error escapes while it is open.
void TestVybery::dialogZanikneIPriChybe()
{
    QFETCH(std::function<void()>, vyber);
    TestPresenter tp;
    // QPointer turns null by itself when the dialog is destroyed. It is set before the throw, so
    // null after the call means that the dialog is gone, not that it was never opened.
    QPointer<QDialog> dialog;
    tp.nextDialog = [&](QDialog *d) -> int {
        dialog = d;
        throw std::runtime_error("chyba");
    };
    // The exception has to pass through the picker to the caller; a picker that swallowed it would
    // fail here.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, vyber());
    QVERIFY(dialog.isNull());
    QCOMPARE(tp.dialogs.size(), 1);
}

// Widgets need a QApplication, which QTEST_MAIN creates before it runs the tests.
QTEST_MAIN(TestVybery)
#include "tst_vybery.moc"
