// The record edit dialog on a real ledger file, driven as the user drives it; the test presenter
// answers the message boxes and the pickers.
#include "TestKniha.h"
#include "TestPresenter.h"

#include "data/Clock.h"
#include "ledger/Aplikace.h"
#include "dialogy/Dialogy.h"
#include "dialogy/Klavesnice.h"
#include "dialogy/Prikaz.h"
#include "edit/Editace_f.h"
#include "ledger/Kniha.h"

#include <QAction>
#include <QAccessible>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kasibo;

// Lets DatasetState be used as the type of a test data column. The macro has to stand outside
// every namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(kasibo::DatasetState)

namespace {

// The day that init() sets as today before each test. A new record takes its date from it, shown
// as "5.3.2014" and stored as "2014-03-05".
const QDate dnes(2014, 3, 5);

// One row of the ledger in plain values. The members are filled by position in the braces, so
// their order must not change without the rows below. A pohyb of 1 is income with the prefix PPD,
// 0 is expense with VPD; castka is in whole crowns.
struct Zaznam
{
    QDate datum;
    QString cislo;
    QString popis;
    int pohyb;
    int castka;
};

// A ledger file in a temporary program folder, with the main window's three record commands
// as the dialog gets them: the moves save a changed record or drop an unchanged edit, and are
// enabled by the position as in the main window.
struct KnihaEditace : TestKniha
{
    // The dialog receives pointers to these three actions, so this object has to outlive it. The
    // tests declare the ledger before the dialog, which destroys the dialog first.
    QAction novy{QStringLiteral("Nový záznam")};
    QAction vzad{QStringLiteral("Předchozí záznam")};
    QAction vpred{QStringLiteral("Následující záznam")};

    explicit KnihaEditace(const QList<Zaznam> &zaznamy = {}) : TestKniha(false)
    {
        // The ledger's own pattern, in which a small m is the month: 5 March 2014 is shown as
        // "5.3.2014".
        ini.FormatDatumu = QStringLiteral("d.m.yyyy");
        kniha.zprava = [](const QString &text) { Zprava(text); };   // the test presenter answers
        for (const Zaznam &z : zaznamy)
            vloz(z.datum, z.cislo, z.popis, z.pohyb, z.castka);
        // The ledger is opened only after its rows are written and its settings made, so it starts
        // with all of them.
        kniha.otevriKnihu();

        Dataset &ds = kniha.data();
        // Each move runs inside spustPrikaz(), so a refused save that throws ends as a message or
        // silently, and the exception does not pass through Qt's signal delivery.
        QObject::connect(&novy, &QAction::triggered, [&ds] { spustPrikaz([&ds] { ds.append(); }); });
        QObject::connect(&vzad, &QAction::triggered, [&ds] { spustPrikaz([&ds] { ds.prior(); }); });
        QObject::connect(&vpred, &QAction::triggered, [&ds] {
            spustPrikaz([&ds] {
                // Stepping beyond the last record leaves the dataset at its end, so last() brings
                // it back onto a real record.
                ds.next();
                if (ds.eof())
                    ds.last();
            });
        });
        // Repeated after every change of state or data, so the actions follow the position.
        // Positions count from 1: on the first of three records vzad is off and vpred on, on the
        // third it is the other way round.
        auto povolit = [this, &ds] {
            const int pozice = ds.recNo();
            const int pocet = ds.recordCount();
            // A disabled action ignores trigger(). While a record is being edited or inserted novy
            // is off, so a changed record has to be saved before a new one can begin.
            novy.setEnabled(ds.state() == DatasetState::Browse);
            vzad.setEnabled(pozice > 1);
            // An empty ledger turns vpred off whatever position the dataset reports.
            vpred.setEnabled(pozice < pocet && pocet > 0);
        };
        QObject::connect(&ds, &Dataset::stateChanged, povolit);
        QObject::connect(&ds, &Dataset::dataChanged, povolit);
        // Nothing has been signalled since the connections were made, so the first setting is done
        // by hand.
        povolit();
    }

    // A row written behind the ledger's back (another program, or a record saved before).
    void vlozit(const Zaznam &z) { vloz(z.datum, z.cislo, z.popis, z.pohyb, z.castka); }

    Dataset &ds() { return kniha.data(); }

    // What the file holds for a number: "datum|popis|pohyb|castka", empty when there is no row.
    QString ulozeno(const QString &cislo)
    {
        // Asks the database itself and not the dataset, so a change that is typed but not yet
        // saved does not show up here.
        QSqlQuery q(kniha.databaze());
        q.prepare(QStringLiteral("SELECT Datum, Popis, Pohyb, Castka FROM Data WHERE CisloDokladu = ?"));
        q.addBindValue(cislo);
        q.exec();
        // Without a row the result is a null string, which compares equal to "". The tests use
        // this to check that a number is not in the file.
        if (!q.next())
            return {};
        // A column without a value becomes an empty part: a record saved without a description
        // reads "2014-03-05||0|80".
        return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
            .join(u'|');
    }
};

// Opens the dialog as the main window does: for a new record it begins the record first and
// selects the kind of the new record.
std::unique_ptr<TEditace> otevrit(KnihaEditace &k, bool novy)
{
    // The record has to be begun before the dialog is built, as the dialog opens on whatever
    // record the dataset is on.
    if (novy)
        k.ds().append();
    // There is no parent widget, so the returned pointer is the only owner. The dialog refers to
    // the ledger and the actions in k, which therefore has to live longer.
    auto d = std::make_unique<TEditace>(nullptr, k.kniha, &k.novy, &k.vzad, &k.vpred);
    d->setWindowTitle(novy ? QStringLiteral("Nový záznam") : QStringLiteral("Oprava záznamu"));
    if (novy)
        d->VyberPohybNovehoZaznamu();
    d->show();
    // The focus and key tests need an active window. A failure here only warns, so that tests
    // which do not depend on it can still run.
    if (!QTest::qWaitForWindowActive(d.get()))
        qWarning("the dialog did not become active");
    return d;
}

template <class T>
T *prvek(QWidget *d, const QString &jmeno)
{
    // Stops the whole program when the name is not found, so callers can use the result without a
    // null check. A renamed control then shows up by its name and not as a crash.
    T *w = d->findChild<T *>(jmeno);
    if (!w)
        qFatal("no control %s", qPrintable(jmeno));
    return w;
}

QPushButton *tl(QWidget *d, const QString &jmeno)
{
    return prvek<QPushButton>(d, jmeno);
}

QString text(QWidget *d, const QString &jmeno)
{
    // Covers both sorts of control: DB_Popis and DB_Castka are line edits, while DB_Datum and
    // DB_CisloDokladu are buttons whose caption is the value.
    if (auto *e = d->findChild<QLineEdit *>(jmeno))
        return e->text();
    return tl(d, jmeno)->text();
}

void klik(QWidget *d, const QString &jmeno)
{
    QAbstractButton *b = prvek<QAbstractButton>(d, jmeno);
    // A radio button takes clicks on its circle and its text only.
    const QPoint kde = qobject_cast<QRadioButton *>(b) ? QPoint(6, b->height() / 2) : b->rect().center();
    QTest::mouseClick(b, Qt::LeftButton, {}, kde);
}

// Types as the user does, one key after another (letters with diacritics as their text).
void napsat(QWidget *d, const QString &pole, const QString &znaky)
{
    QLineEdit *e = prvek<QLineEdit>(d, pole);
    // Nothing is cleared, the keys go in at the cursor: "1" typed into an amount of 5000 gives
    // 50001. A test that needs the end of the text for certain calls end(false) first.
    e->setFocus();
    // Works on whole code points, so an emoji made of two UTF-16 units arrives as one keystroke
    // and not as two halves.
    for (const char32_t c : znaky.toUcs4()) {
        if (c < 128)
            QTest::keyClick(e, char(c));
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

// Pastes through the clipboard with Ctrl+V, as the user does.
void vlozit(QWidget *d, const QString &pole, const QString &text)
{
    QLineEdit *e = prvek<QLineEdit>(d, pole);
    e->setFocus();
    // The clipboard is shared by the whole application, so its text is set immediately before each
    // paste.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
}

// The number picker answers with a number and Ok; `nabidnuto` gets the number it offered.
TestPresenter::DialogHandler zadatCislo(int cislo, int *nabidnuto = nullptr)
{
    // The handler runs later, while the picker is open. The number is copied into it, but
    // nabidnuto is only a pointer, so the caller's variable has to exist until the click that
    // opens the picker has returned.
    return [cislo, nabidnuto](QDialog *d) {
        auto *pole = d->findChild<QSpinBox *>(QStringLiteral("Ed_Cislo"));
        // Read before the value is overwritten, otherwise the test would see its own number.
        if (nabidnuto)
            *nabidnuto = pole->value();
        pole->setValue(cislo);
        // The click on Ok ends the picker before result() is read, so the returned code is the one
        // a user would cause.
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Tl_Ok")), Qt::LeftButton);
        return d->result();
    };
}

// These texts are compared whole, so any change of wording in the program has to be made here too.
const QString zpravaCastka = QStringLiteral("Musí být vyplněná kolonka Částka!");
const QString otazkaZavreni = QStringLiteral(
    "Formulář je v režimu editace. Pokud byly hodnoty záznamu změněny, požadujete jejich uložení?");

// Both kinds share one series of digits. The gap between 2 and 7 leaves free numbers for the
// picker, and because 7 is the highest, a new record is offered 8, as an expense VPD0008.
const QList<Zaznam> triZaznamy{
    {QDate(2014, 1, 10), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 5000},
    {QDate(2014, 1, 12), QStringLiteral("VPD0002"), QStringLiteral("Papír"), 0, 120},
    {QDate(2014, 1, 15), QStringLiteral("PPD0007"), QStringLiteral("Tržba"), 1, 700},
};

} // namespace

class TestEditace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The long dates need Czech names of days and months, such as "listopadu", whatever the
        // machine's own language is.
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Aplikace::setTitulek(QStringLiteral("Pokladní kniha"));
        ZapnoutKlavesnici();
    }
    // The day is set again for every data row. cleanup() runs even after a failed check and takes
    // the fixed day away by passing an invalid date.
    void init() { Clock::setToday(dnes); }
    void cleanup() { Clock::setToday(QDate()); }

    void novyZaznamVPrazdneKnize();
    void pohybMeniPrefix();
    void cisloDokladu_data();
    void cisloDokladu();
    void posunDatumu_data();
    void posunDatumu();
    void posunDatumuOkStorno_data();
    void posunDatumuOkStorno();
    void kalendar();
    void reset_data();
    void reset();
    void tlacitkaZaznamu_data();
    void tlacitkaZaznamu();
    void zavreni_data();
    void zavreni();
    void escZahodiBezOtazky();
    void klavesnice();
    void datumKlavesnici();
    void castka_data();
    void castka();
    void duplicitaVDatabazi();
    void vstupCastky_data();
    void vstupCastky();
    void znakyMimoKodovouStranku();
    void textZPristupnosti();
    void dlouheDatum();
    void dlouhyPopisZvenku();
};

// A description longer than the column, stored by another program: shown whole, kept whole when
// only the amount changes, and cut only after the user agreed when the description itself changes.
void TestEditace::dlouhyPopisZvenku()
{
    // 60 + 60 + 5 = 125 characters, above the limit of 100. Cutting at 100 keeps all 60 "a" and
    // the first 40 "ž", so the cut falls among letters with diacritics.
    const QString dlouhy = QString(60, u'a') + QString(60, u'ž') + QStringLiteral("konec");
    KnihaEditace k({{QDate(2014, 1, 10), QStringLiteral("PPD0001"), dlouhy, 1, 5000}});
    // KnihaEditace connects only the plain message. The question about cutting needs its own route
    // to ZpravaDotaz(), where the test presenter can answer it.
    k.kniha.dotaz = [](const QString &nadpis, const QString &text, int druh) {
        return ZpravaDotaz(nadpis, text, quint8(druh));
    };
    {
        TestPresenter tp;
        auto d = otevrit(k, false);
        QCOMPARE(text(d.get(), "DB_Popis"), dlouhy);
        // Only the amount changes here, from 5000 to 50001. The long description must neither
        // raise a question nor be shortened by this save.
        napsat(d.get(), "DB_Castka", QStringLiteral("1"));
        klik(d.get(), "Tl_Ok");
        QVERIFY(tp.messages.isEmpty());
        QCOMPARE(k.ulozeno(QStringLiteral("PPD0001")), QStringLiteral("2014-01-10|%1|1|50001").arg(dlouhy));
    }
    {
        TestPresenter tp;
        auto d = otevrit(k, false);
        prvek<QLineEdit>(d.get(), "DB_Popis")->setFocus();
        QTest::keyClick(prvek<QLineEdit>(d.get(), "DB_Popis"), Qt::Key_End);
        QTest::keyClick(prvek<QLineEdit>(d.get(), "DB_Popis"), '!');
        // Typing is not stopped at 100 characters when the stored text is already longer: 125 and
        // the exclamation mark make 126, the count that the question reports. klavesnice() shows
        // the limit for a field that starts within it.
        QCOMPARE(text(d.get(), "DB_Popis"), dlouhy + u'!');
        klik(d.get(), "Tl_Ok");   // the question answers No: nothing is cut, nothing saved
        QCOMPARE(tp.messages.size(), 1);
        QVERIFY2(tp.messages[0].text.startsWith(QStringLiteral("Popis položky má 126 znaků, uložit lze nejvýše 100.")),
                 qPrintable(tp.messages[0].text));
        QVERIFY(d->isVisible());
        // The refusal leaves the edit open with the typed text, and the file still holds the row
        // of the previous block, 125 characters and 50001.
        QCOMPARE(k.ds().state(), DatasetState::Edit);
        QCOMPARE(k.ulozeno(QStringLiteral("PPD0001")), QStringLiteral("2014-01-10|%1|1|50001").arg(dlouhy));
        // The answer is queued before the second click, because the question is asked and answered
        // within that click.
        tp.answers << QMessageBox::Yes;
        klik(d.get(), "Tl_Ok");
        QCOMPARE(k.ulozeno(QStringLiteral("PPD0001")),
                 QStringLiteral("2014-01-10|%1|1|50001").arg(dlouhy.left(NejdelsiPopis)));
    }
}

void TestEditace::novyZaznamVPrazdneKnize()
{
    TestPresenter tp;
    KnihaEditace k;
    auto d = otevrit(k, true);

    QCOMPARE(d->windowTitle(), QStringLiteral("Nový záznam"));
    QCOMPARE(text(d.get(), "DB_Datum"), QStringLiteral("5.3.2014"));
    // An empty ledger starts its numbers at 1, and a new record is an expense until the user
    // chooses otherwise, hence the prefix VPD.
    QCOMPARE(text(d.get(), "DB_CisloDokladu"), QStringLiteral("VPD0001"));
    QVERIFY(prvek<QRadioButton>(d.get(), "DB_Pohyb_Vydaj")->isChecked());
    QVERIFY(!prvek<QRadioButton>(d.get(), "DB_Pohyb_Prijem")->isChecked());
    QCOMPARE(text(d.get(), "DB_Popis"), QString());
    QCOMPARE(text(d.get(), "DB_Castka"), QString());
    // The record exists only in the dataset so far; nothing is written until Ok.
    QCOMPARE(k.ds().state(), DatasetState::Insert);
    QCOMPARE(d->focusWidget(), prvek<QWidget>(d.get(), "DB_Popis"));

    // The first Ok comes without an amount on purpose: the message appears, the dialog stays and
    // the record remains in Insert.
    klik(d.get(), "Tl_Ok");
    QCOMPARE(tp.texts(), QStringList{zpravaCastka});
    QVERIFY(d->isVisible());
    QCOMPARE(k.ds().state(), DatasetState::Insert);

    klik(d.get(), "DB_Pohyb_Prijem");
    // Changing the kind swaps only the prefix, so VPD0001 becomes PPD0001 with the same digits.
    QCOMPARE(text(d.get(), "DB_CisloDokladu"), QStringLiteral("PPD0001"));
    napsat(d.get(), "DB_Popis", QStringLiteral("Vklad do pokladny"));
    napsat(d.get(), "DB_Castka", QStringLiteral("1500"));
    klik(d.get(), "Tl_Ok");
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    // Still the single message from the refused attempt, so the successful save added none.
    QCOMPARE(tp.messages.size(), 1);
    QCOMPARE(k.ds().state(), DatasetState::Browse);
    QCOMPARE(k.ulozeno(QStringLiteral("PPD0001")), QStringLiteral("2014-03-05|Vklad do pokladny|1|1500"));
}

void TestEditace::pohybMeniPrefix()
{
    TestPresenter tp;
    KnihaEditace k(triZaznamy);
    // The ledger is moved to the record first, since the dialog shows the current one.
    k.naZaznam(QStringLiteral("PPD0007"));
    auto d = otevrit(k, false);
    QVERIFY(prvek<QRadioButton>(d.get(), "DB_Pohyb_Prijem")->isChecked());
    // Opening the dialog and filling its controls must not begin an edit; otherwise closing it
    // untouched would ask about saving.
    QCOMPARE(k.ds().state(), DatasetState::Browse);

    klik(d.get(), "DB_Pohyb_Vydaj");
    // One click changes two fields, the number and Pohyb, and it starts the edit. Both have to
    // change together, so that the prefix always agrees with the kind.
    QCOMPARE(text(d.get(), "DB_CisloDokladu"), QStringLiteral("VPD0007"));
    QCOMPARE(k.ds().state(), DatasetState::Edit);
    QCOMPARE(k.ds().asInteger(QStringLiteral("Pohyb")), 0);

    klik(d.get(), "DB_Pohyb_Prijem");
    QCOMPARE(text(d.get(), "DB_CisloDokladu"), QStringLiteral("PPD0007"));
    QCOMPARE(k.ds().asInteger(QStringLiteral("Pohyb")), 1);

    klik(d.get(), "DB_Pohyb_Vydaj");
    klik(d.get(), "Tl_Ok");
    QVERIFY(!d->isVisible());
    QVERIFY(tp.messages.isEmpty());
    QCOMPARE(k.ulozeno(QStringLiteral("VPD0007")), QStringLiteral("2014-01-15|Tržba|0|700"));
    // The existing row was renumbered and not copied, so its former number is no longer in the
    // file.
    QCOMPARE(k.ulozeno(QStringLiteral("PPD0007")), QString());
}

void TestEditace::cisloDokladu_data()
{
    QTest::addColumn<QString>("zaznam");
    QTest::addColumn<int>("zadano");
    QTest::addColumn<QString>("cislo");
    QTest::addColumn<QStringList>("zpravy");
    QTest::addColumn<DatasetState>("stav");

    const QString obsazeno = QStringLiteral("Záznam s tímto číslem dokladu již existuje.");
    // Number 2 belongs to VPD0002, an expense, and is refused for an income record as well: the
    // digits have to be unique across both kinds, not only within a prefix.
    QTest::newRow("digits taken by the other kind") << "PPD0007" << 2 << "PPD0007" << QStringList{obsazeno}
                                                     << DatasetState::Browse;
    QTest::newRow("digits taken by the same kind") << "PPD0007" << 1 << "PPD0007" << QStringList{obsazeno}
                                                    << DatasetState::Browse;
    // Choosing the number the record already has is no duplicate and no change either, so there is
    // no message and the state stays Browse.
    QTest::newRow("the record's own number") << "PPD0007" << 7 << "PPD0007" << QStringList{} << DatasetState::Browse;
    QTest::newRow("free number, income") << "PPD0007" << 5 << "PPD0005" << QStringList{} << DatasetState::Edit;
    // The number is padded to four digits and the kind's prefix kept, so 12 becomes VPD0012.
    QTest::newRow("free number, expense") << "VPD0002" << 12 << "VPD0012" << QStringList{} << DatasetState::Edit;
}

void TestEditace::cisloDokladu()
{
    QFETCH(QString, zaznam);
    QFETCH(int, zadano);
    QFETCH(QString, cislo);
    QFETCH(QStringList, zpravy);
    QFETCH(DatasetState, stav);

    TestPresenter tp;
    KnihaEditace k(triZaznamy);
    k.naZaznam(zaznam);
    auto d = otevrit(k, false);
    int nabidnuto = 0;
    // The handler has to be in place before the click, because klik() returns only after the
    // picker has been closed.
    tp.nextDialog = zadatCislo(zadano, &nabidnuto);
    klik(d.get(), "DB_CisloDokladu");

    QCOMPARE(tp.dialogs, QStringList{QStringLiteral("Číslo dokladu")});
    // The picker offers the digits of the current number without the prefix: "PPD0007" gives 7.
    QCOMPARE(nabidnuto, zaznam.right(4).toInt());
    QCOMPARE(tp.texts(), zpravy);
    QCOMPARE(text(d.get(), "DB_CisloDokladu"), cislo);
    // The shown text and the field in the record are checked separately; after a refusal both
    // still hold the former number.
    QCOMPARE(k.ds().asString(QStringLiteral("CisloDokladu")), cislo);
    QCOMPARE(k.ds().state(), stav);
}

void TestEditace::posunDatumu_data()
{
    QTest::addColumn<QString>("tlacitko");
    QTest::addColumn<QDate>("od");
    QTest::addColumn<QDate>("na");

    // A month later is the same day of the next month, cut to its last day: 31 January 2014 gives
    // 28 February and does not run over into March.
    QTest::newRow("month from 31 January: end of February") << "Tl_DatumPlusMesic" << QDate(2014, 1, 31)
                                                             << QDate(2014, 2, 28);
    QTest::newRow("month from 31 March: 30 April") << "Tl_DatumPlusMesic" << QDate(2014, 3, 31) << QDate(2014, 4, 30);
    QTest::newRow("month from 31 January of a leap year") << "Tl_DatumPlusMesic" << QDate(2016, 1, 31)
                                                           << QDate(2016, 2, 29);
    // The year is carried over too: 15 December 2014 gives 15 January 2015.
    QTest::newRow("month over the year's end") << "Tl_DatumPlusMesic" << QDate(2014, 12, 15) << QDate(2015, 1, 15);
    QTest::newRow("week over the year's end") << "Tl_DatumPlusTyden" << QDate(2014, 12, 28) << QDate(2015, 1, 4);
    QTest::newRow("day to 29 February") << "Tl_DatumPlusJedna" << QDate(2016, 2, 28) << QDate(2016, 2, 29);
    QTest::newRow("day after 28 February of a common year") << "Tl_DatumPlusJedna" << QDate(2014, 2, 28)
                                                             << QDate(2014, 3, 1);
}

void TestEditace::posunDatumu()
{
    QFETCH(QString, tlacitko);
    QFETCH(QDate, od);
    QFETCH(QDate, na);

    TestPresenter tp;
    KnihaEditace k({{od, QStringLiteral("VPD0001"), QStringLiteral("Známky"), 0, 90}});
    auto d = otevrit(k, false);
    klik(d.get(), tlacitko);

    QCOMPARE(k.ds().state(), DatasetState::Edit);
    QCOMPARE(k.ds().asDateTime(QStringLiteral("Datum")).date(), na);
    // The shift moves the day only; the time part has to stay at midnight.
    QCOMPARE(k.ds().asDateTime(QStringLiteral("Datum")).time(), QTime(0, 0));
    // Qt writes the month as a capital M, where the ledger's pattern has a small m. Both stand for
    // a day and month without leading zeros.
    QCOMPARE(text(d.get(), "DB_Datum"), na.toString(QStringLiteral("d.M.yyyy")));
    QVERIFY(tp.messages.isEmpty());
}

void TestEditace::posunDatumuOkStorno_data()
{
    QTest::addColumn<QString>("tlacitko");
    QTest::addColumn<QString>("ulozeno");

    // Both rows start with 10 January and shift it by one day. Ok writes 11 January, Storno leaves
    // the stored row as it was.
    QTest::newRow("Ok saves the next day") << "Tl_Ok" << "2014-01-11|Vklad|1|5000";
    QTest::newRow("Storno drops it") << "Tl_Storno" << "2014-01-10|Vklad|1|5000";
}

void TestEditace::posunDatumuOkStorno()
{
    QFETCH(QString, tlacitko);
    QFETCH(QString, ulozeno);

    TestPresenter tp;
    KnihaEditace k(triZaznamy);
    auto d = otevrit(k, false);
    klik(d.get(), "Tl_DatumPlusJedna");
    QCOMPARE(k.ds().state(), DatasetState::Edit);
    klik(d.get(), tlacitko);

    QVERIFY(!d->isVisible());
    QVERIFY(tp.messages.isEmpty());   // no close question after Ok or Storno
    QCOMPARE(k.ds().state(), DatasetState::Browse);
    QCOMPARE(k.ulozeno(QStringLiteral("PPD0001")), ulozeno);
}

void TestEditace::kalendar()
{
    TestPresenter tp;
    KnihaEditace k(triZaznamy);
    auto d = otevrit(k, false);
    QDate nabidnuto;
    auto vybrat = [&nabidnuto](const QDate &den) {
        // The inner handler outlives the call that makes it, so the chosen day is copied into it.
        // Only nabidnuto is taken by reference, and it belongs to the test.
        return [&nabidnuto, den](QDialog *dlg) {
            auto *kal = dlg->findChild<QCalendarWidget *>(QStringLiteral("MonthCalendar1"));
            nabidnuto = kal->selectedDate();
            kal->setSelectedDate(den);
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("Tl_Ok")), Qt::LeftButton);
            return dlg->result();
        };
    };

    tp.nextDialog = vybrat(QDate(2014, 1, 20));
    klik(d.get(), "DB_Datum");   // a click on the shown date opens the calendar too
    QCOMPARE(nabidnuto, QDate(2014, 1, 10));
    QCOMPARE(k.ds().state(), DatasetState::Edit);
    // The comparison is of moments in time, so the expected value has to be midnight in UTC; local
    // midnight would differ on a machine in another time zone.
    QCOMPARE(k.ds().asDateTime(QStringLiteral("Datum")), QDateTime(QDate(2014, 1, 20), QTime(0, 0), Qt::UTC));

    tp.nextDialog = vybrat(QDate(2014, 2, 3));
    klik(d.get(), "Tl_Datum");
    // The second calendar opens on 20 January, the day just picked and not yet saved, so it starts
    // from the edited record and not from the file.
    QCOMPARE(nabidnuto, QDate(2014, 1, 20));
    QCOMPARE(text(d.get(), "DB_Datum"), QStringLiteral("3.2.2014"));
    QCOMPARE(tp.dialogs, (QStringList{QStringLiteral("Datum"), QStringLiteral("Datum")}));
}

void TestEditace::reset_data()
{
    QTest::addColumn<QList<Zaznam>>("zaznamy");
    QTest::addColumn<QString>("zobrazeno");

    // The new record is begun while the ledger stands on VPD0002, the middle one of three. Reset
    // has to return there, and not to the first or the last record.
    QTest::newRow("back on the record the ledger stood on") << triZaznamy << "VPD0002";
    QTest::newRow("empty ledger: nothing to show") << QList<Zaznam>{} << "";
}

void TestEditace::reset()
{
    QFETCH(QList<Zaznam>, zaznamy);
    QFETCH(QString, zobrazeno);

    TestPresenter tp;
    KnihaEditace k(zaznamy);
    if (!zaznamy.isEmpty())
        k.naZaznam(QStringLiteral("VPD0002"));
    auto d = otevrit(k, true);
    napsat(d.get(), "DB_Popis", QStringLiteral("Omyl"));
    // Reset drops the unsaved record but leaves the dialog open, and the caption stays as it was.
    klik(d.get(), "Tl_Reset");

    QVERIFY(d->isVisible());
    QCOMPARE(d->windowTitle(), QStringLiteral("Nový záznam"));
    QCOMPARE(k.ds().state(), DatasetState::Browse);
    // The record in progress is gone from the count as well.
    QCOMPARE(k.ds().recordCount(), zaznamy.size());
    QCOMPARE(text(d.get(), "DB_CisloDokladu"), zobrazeno);
    // With records the field now shows the stored description in place of "Omyl"; in an empty
    // ledger it is blank.
    QCOMPARE(text(d.get(), "DB_Popis").isEmpty(), zaznamy.isEmpty());
    // Without a record there is nothing to change.
    QCOMPARE(prvek<QWidget>(d.get(), "DB_Popis")->isEnabled(), !zaznamy.isEmpty());
    QCOMPARE(prvek<QWidget>(d.get(), "Tl_DatumPlusJedna")->isEnabled(), !zaznamy.isEmpty());
    QVERIFY(tp.messages.isEmpty());
}

void TestEditace::tlacitkaZaznamu_data()
{
    QTest::addColumn<QString>("start");      // number of the record to open on, "" = a new record
    QTest::addColumn<QString>("popis");      // typed into DB_Popis first
    QTest::addColumn<QString>("castka");     // typed into DB_Castka first
    QTest::addColumn<QString>("tlacitko");
    QTest::addColumn<QString>("titulek");
    QTest::addColumn<DatasetState>("stav");
    QTest::addColumn<QString>("zobrazeno");  // number shown afterwards
    QTest::addColumn<QStringList>("zpravy");
    QTest::addColumn<QString>("ulozeno");    // "number=stored row" after the click, "" = nothing to check

    // Stands for "no message expected" in the rows below.
    const QStringList zadne;
    // "Editace" is a caption the test sets itself. If it is still there after the click, the
    // dialog did not touch it; a real move replaces it with "Oprava záznamu".
    QTest::newRow("> on the last record: nothing moves, the caption stays")
        << "PPD0007" << "" << "" << "Tl_Vpred" << "Editace" << DatasetState::Browse << "PPD0007" << zadne << "";
    QTest::newRow("< on the first record: nothing moves, the caption stays")
        << "PPD0001" << "" << "" << "Tl_Zpet" << "Editace" << DatasetState::Browse << "PPD0001" << zadne << "";
    QTest::newRow("> moves: the caption says correction")
        << "PPD0001" << "" << "" << "Tl_Vpred" << "Oprava záznamu" << DatasetState::Browse << "VPD0002" << zadne << "";
    QTest::newRow("> saves a changed record and moves")
        << "PPD0001" << " hotově" << "" << "Tl_Vpred" << "Oprava záznamu" << DatasetState::Browse << "VPD0002" << zadne
        << "PPD0001=2014-01-10|Vklad hotově|1|5000";
    // On the first record the command is disabled, so the click neither saves nor drops the edit.
    // The file keeps "Vklad" while the typed text waits in the record.
    QTest::newRow("< on the first record keeps the change")
        << "PPD0001" << " hotově" << "" << "Tl_Zpet" << "Editace" << DatasetState::Edit << "PPD0001" << zadne
        << "PPD0001=2014-01-10|Vklad|1|5000";
    // A "0" typed behind 700 makes 7000, which is stored before the ledger moves back.
    QTest::newRow("< saves a changed record and moves back")
        << "PPD0007" << "" << "0" << "Tl_Zpet" << "Oprava záznamu" << DatasetState::Browse << "VPD0002" << zadne
        << "PPD0007=2014-01-15|Tržba|1|7000";
    // "VPD0008=" has nothing after the sign, so the check is that no such row was written.
    QTest::newRow("> refused on a new record without an amount")
        << "" << "Poštovné" << "" << "Tl_Vpred" << "Nový záznam" << DatasetState::Insert << "VPD0008"
        << QStringList{zpravaCastka} << "VPD0008=";
    QTest::newRow("< while a new record is entered does nothing")
        << "" << "Poštovné" << "" << "Tl_Zpet" << "Nový záznam" << DatasetState::Insert << "VPD0008" << zadne
        << "VPD0008=";
    // There is no later record to go to, so the click saves the new one and stays on it, now as a
    // correction.
    QTest::newRow("> saves a new record and shows it")
        << "" << "Poštovné" << "45" << "Tl_Vpred" << "Oprava záznamu" << DatasetState::Browse << "VPD0008" << zadne
        << "VPD0008=2014-03-05|Poštovné|0|45";
    // Two steps in one click: the changed VPD0002 is stored first, then a new record begins with
    // the next number, 8.
    QTest::newRow("Nový saves a changed record and begins the next")
        << "VPD0002" << " A4" << "" << "Tl_Novy" << "Nový záznam" << DatasetState::Insert << "VPD0008" << zadne
        << "VPD0002=2014-01-12|Papír A4|0|120";
    QTest::newRow("Nový refused on a new record without an amount")
        << "" << "Poštovné" << "" << "Tl_Novy" << "Nový záznam" << DatasetState::Insert << "VPD0008"
        << QStringList{zpravaCastka} << "VPD0008=";
    QTest::newRow("Nový on an unchanged record")
        << "PPD0001" << "" << "" << "Tl_Novy" << "Nový záznam" << DatasetState::Insert << "VPD0008" << zadne << "";
}

void TestEditace::tlacitkaZaznamu()
{
    QFETCH(QString, start);
    QFETCH(QString, popis);
    QFETCH(QString, castka);
    QFETCH(QString, tlacitko);
    QFETCH(QString, titulek);
    QFETCH(DatasetState, stav);
    QFETCH(QString, zobrazeno);
    QFETCH(QStringList, zpravy);
    QFETCH(QString, ulozeno);

    TestPresenter tp;
    KnihaEditace k(triZaznamy);
    if (!start.isEmpty())
        k.naZaznam(start);
    auto d = otevrit(k, start.isEmpty());
    // Gives each row a known caption to start from, which overrides the one set by otevrit().
    if (start.isEmpty())
        d->setWindowTitle(QStringLiteral("Nový záznam"));
    else
        d->setWindowTitle(QStringLiteral("Editace"));
    if (!popis.isEmpty()) {
        // Puts the cursor behind the text without selecting it, so the keys add to the value and
        // do not replace it.
        prvek<QLineEdit>(d.get(), "DB_Popis")->end(false);
        napsat(d.get(), "DB_Popis", popis);
    }
    if (!castka.isEmpty()) {
        prvek<QLineEdit>(d.get(), "DB_Castka")->end(false);
        napsat(d.get(), "DB_Castka", castka);
    }
    // Taken before the click, to be compared after a refusal.
    const QString predtim = text(d.get(), "DB_Popis");
    klik(d.get(), tlacitko);

    QVERIFY(d->isVisible());
    QCOMPARE(d->windowTitle(), titulek);
    QCOMPARE(k.ds().state(), stav);
    QCOMPARE(text(d.get(), "DB_CisloDokladu"), zobrazeno);
    QCOMPARE(tp.texts(), zpravy);
    if (!zpravy.isEmpty())   // refused: what was typed is still there
        QCOMPARE(text(d.get(), "DB_Popis"), predtim);
    if (!ulozeno.isEmpty()) {
        // Splits the expectation into the number to look up and the row to find; an empty second
        // part means that the number must not be stored.
        const QStringList cast = ulozeno.split(u'=');
        QCOMPARE(k.ulozeno(cast[0]), cast[1]);
    }
}

void TestEditace::zavreni_data()
{
    QTest::addColumn<bool>("novy");
    QTest::addColumn<QString>("castka");
    QTest::addColumn<QMessageBox::StandardButton>("odpoved");
    QTest::addColumn<bool>("otevreny");
    QTest::addColumn<DatasetState>("stav");
    QTest::addColumn<QStringList>("zpravy");
    QTest::addColumn<QString>("ulozeno");   // the row of VPD0002, or of the new VPD0008

    const QStringList otazka{otazkaZavreni};
    // A "5" typed behind 120 makes 1205, so a saved row and a dropped change are easy to tell
    // apart.
    QTest::newRow("Yes saves and closes")
        << false << "5" << QMessageBox::Yes << false << DatasetState::Browse << otazka << "2014-01-12|Papír|0|1205";
    // Yes starts a save, the save is refused for want of an amount, and the dialog must not close
    // over it. The question is therefore followed by a second message.
    QTest::newRow("Yes with a refused save stays open")
        << true << "" << QMessageBox::Yes << true << DatasetState::Insert << (otazka + QStringList{zpravaCastka}) << "";
    QTest::newRow("No drops and closes")
        << false << "5" << QMessageBox::No << false << DatasetState::Browse << otazka << "2014-01-12|Papír|0|120";
    QTest::newRow("No drops a new record")
        << true << "5" << QMessageBox::No << false << DatasetState::Browse << otazka << "";
    QTest::newRow("Cancel stays open with the change")
        << false << "5" << QMessageBox::Cancel << true << DatasetState::Edit << otazka << "2014-01-12|Papír|0|120";
}

void TestEditace::zavreni()
{
    QFETCH(bool, novy);
    QFETCH(QString, castka);
    QFETCH(QMessageBox::StandardButton, odpoved);
    QFETCH(bool, otevreny);
    QFETCH(DatasetState, stav);
    QFETCH(QStringList, zpravy);
    QFETCH(QString, ulozeno);

    TestPresenter tp;
    KnihaEditace k(triZaznamy);
    // The position is set for the new records too; they are begun from here.
    k.naZaznam(QStringLiteral("VPD0002"));
    auto d = otevrit(k, novy);
    if (!castka.isEmpty()) {
        prvek<QLineEdit>(d.get(), "DB_Castka")->end(false);
        napsat(d.get(), "DB_Castka", castka);
    }
    const QString napsano = text(d.get(), "DB_Castka");
    // close() asks its question before it returns, so the answer has to be waiting already.
    tp.answers << odpoved;
    d->close();   // the window's close button

    QCOMPARE(tp.texts(), zpravy);
    // Each row expects at least the question, and the comparison above has confirmed it, so the
    // first message exists.
    const TestPresenter::Message &m = tp.messages.first();
    QCOMPARE(m.nadpis, QStringLiteral("Pozor!"));
    QCOMPARE(m.ikona, QMessageBox::Question);
    QCOMPARE(m.tlacitka, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(m.vychozi, QMessageBox::No);
    QCOMPARE(d->isVisible(), otevreny);
    QCOMPARE(k.ds().state(), stav);
    if (otevreny)
        QCOMPARE(text(d.get(), "DB_Castka"), napsano);
    // A new record is looked up under VPD0008, the next number after 7; an existing one under its
    // own.
    QCOMPARE(k.ulozeno(novy ? QStringLiteral("VPD0008") : QStringLiteral("VPD0002")), ulozeno);

    // Closing without an edit asks nothing.
    if (otevreny) {
        // Reset ends the edit, so the second close has nothing to ask about. The list is cleared
        // in between to count only what this close would show.
        klik(d.get(), "Tl_Reset");
        tp.messages.clear();
        d->close();
        QVERIFY(!d->isVisible());
        QVERIFY(tp.messages.isEmpty());
    }
}

void TestEditace::escZahodiBezOtazky()
{
    TestPresenter tp;
    KnihaEditace k(triZaznamy);
    auto d = otevrit(k, false);
    napsat(d.get(), "DB_Popis", QStringLiteral(" navíc"));
    QCOMPARE(k.ds().state(), DatasetState::Edit);
    // Esc is sent to the field that holds the typed text, the place where a user would press it.
    // Unlike the window's close button, it gives up the change without a question.
    QTest::keyClick(prvek<QLineEdit>(d.get(), "DB_Popis"), Qt::Key_Escape);

    QVERIFY(!d->isVisible());
    QVERIFY(tp.messages.isEmpty());
    QCOMPARE(k.ds().state(), DatasetState::Browse);
    // The record in memory has to be back at its stored text too, not only the file.
    QCOMPARE(k.ds().asString(QStringLiteral("Popis")), QStringLiteral("Vklad"));
    QCOMPARE(k.ulozeno(QStringLiteral("PPD0001")), QStringLiteral("2014-01-10|Vklad|1|5000"));
}

void TestEditace::klavesnice()
{
    TestPresenter tp;
    KnihaEditace k(triZaznamy);
    auto d = otevrit(k, false);
    auto fokus = [&d] { return d->focusWidget() ? d->focusWidget()->objectName() : QString(); };
    QCOMPARE(fokus(), QStringLiteral("DB_Popis"));

    // Tab: the fields first, then the date buttons and the number, then the buttons; the
    // radio group is one stop.
    QStringList tab;
    // Fourteen presses make one full round: thirteen other stops and then DB_Popis again. Tl_Zpet
    // and Tl_Vpred are both in the round although the ledger stands on its first record, where
    // there is nothing to go back to.
    for (int i = 0; i < 14; ++i) {
        QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
        tab << fokus();
    }
    QCOMPARE(tab, (QStringList{"DB_Pohyb_Prijem", "DB_Castka", "Tl_Datum", "Tl_DatumPlusJedna", "Tl_DatumPlusTyden",
                               "Tl_DatumPlusMesic", "DB_CisloDokladu", "Tl_Novy", "Tl_Zpet", "Tl_Vpred", "Tl_Reset",
                               "Tl_Ok", "Tl_Storno", "DB_Popis"}));
    QStringList zpet;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(d->focusWidget(), Qt::Key_Backtab);
        zpet << fokus();
    }
    QCOMPARE(zpet, (QStringList{"Tl_Storno", "Tl_Ok", "Tl_Reset"}));
    d->findChild<QLineEdit *>("DB_Popis")->setFocus();

    // Enter in the fields moves on, from the amount straight to "Nový"; on a button it presses it.

    QStringList enter;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        enter << fokus();
    }
    QCOMPARE(enter, (QStringList{"DB_Pohyb_Prijem", "DB_Castka", "Tl_Novy"}));
    // Walking through the fields with Enter must not begin an edit.
    QCOMPARE(k.ds().state(), DatasetState::Browse);
    // The fourth Enter falls on the focused button and presses it, so a new record begins.
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    QCOMPARE(k.ds().state(), DatasetState::Insert);
    QCOMPARE(d->windowTitle(), QStringLiteral("Nový záznam"));
    QVERIFY(d->isVisible());

    // The amount takes only the characters of a whole number; the description at most 100.
    napsat(d.get(), "DB_Castka", QStringLiteral("1a2 5x-"));
    // The letters "a" and "x" are refused with a beep each, and the space disappears silently,
    // which gives two beeps. The minus passes even at the end, since the field checks characters
    // and not their order; the save refuses such a number.
    QCOMPARE(text(d.get(), "DB_Castka"), QStringLiteral("125-"));
    QCOMPARE(tp.beeps, 2);
    // The field takes the first 100 of the 120 letters, so the record never receives more than it
    // can store.
    napsat(d.get(), "DB_Popis", QString(120, u'ž'));
    QCOMPARE(k.ds().asString(QStringLiteral("Popis")), QString(NejdelsiPopis, u'ž'));
}

// A date 36 days back without the mouse: Tab to "Datum", Enter, type the date, Enter.
void TestEditace::datumKlavesnici()
{
    TestPresenter tp;
    KnihaEditace k(triZaznamy);
    auto d = otevrit(k, false);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
    // From DB_Popis the three Tabs pass the kind and the amount and reach the date button.
    QCOMPARE(d->focusWidget()->objectName(), QStringLiteral("Tl_Datum"));
    // The handler types into whatever has the focus when the calendar opens, so it also proves
    // that a date can be typed at once, without another Tab or click.
    tp.nextDialog = [](QDialog *kalendar) {
        QTest::keyClicks(kalendar->focusWidget(), QStringLiteral("5.12.2013"));
        QTest::keyClick(kalendar->focusWidget(), Qt::Key_Return);
        return kalendar->result();
    };
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    QCOMPARE(tp.dialogs, QStringList{QStringLiteral("Datum")});
    QCOMPARE(k.ds().value(QStringLiteral("Datum")).toDate(), QDate(2013, 12, 5));
    QCOMPARE(k.ds().state(), DatasetState::Edit);
    // "+ den" and the number are pressed with Enter too.
    QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    // One day is added to the date just typed, 5 December, and not to the stored 10 January.
    QCOMPARE(k.ds().value(QStringLiteral("Datum")).toDate(), QDate(2013, 12, 6));
    // Three more Tabs lead from the day button over the week and the month to the number.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
    QCOMPARE(d->focusWidget()->objectName(), QStringLiteral("DB_CisloDokladu"));
    tp.nextDialog = [](QDialog *cislo) {
        auto *pole = cislo->findChild<QSpinBox *>("Ed_Cislo");
        // Selecting the offered number lets 77 replace it; otherwise the digits would be added to
        // it.
        pole->selectAll();
        QTest::keyClicks(pole, QStringLiteral("77"));
        QTest::keyClick(pole, Qt::Key_Return);
        return cislo->result();
    };
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    // Only the digits were typed, and the income prefix of the record stays.
    QCOMPARE(k.ds().asString(QStringLiteral("CisloDokladu")), QStringLiteral("PPD0077"));
}

void TestEditace::castka_data()
{
    QTest::addColumn<QString>("napsano");
    QTest::addColumn<QString>("zprava");      // beginning of the refusal, "" = saved
    QTest::addColumn<QString>("ulozeno");

    // The limits are those of a signed 32-bit integer. Both ends are accepted exactly, and one
    // step beyond either end is refused.
    QTest::newRow("largest amount") << "2147483647" << "" << "2147483647";
    QTest::newRow("smallest amount") << "-2147483648" << "" << "-2147483648";
    // A leading plus is accepted and not stored: "+25" is saved as 25.
    QTest::newRow("plus sign") << "+25" << "" << "25";
    QTest::newRow("one above the largest") << "2147483648" << "Částka 2147483648 je mimo povolený rozsah." << "";
    QTest::newRow("eleven digits") << "99999999999" << "Částka 99999999999 je mimo povolený rozsah." << "";
    QTest::newRow("one below the smallest") << "-2147483649" << "Částka -2147483649 je mimo povolený rozsah." << "";
    // The field lets a sign through at any place, so its position is judged only at saving.
    QTest::newRow("sign inside") << "1-2" << "Částka „1-2“ není celé číslo." << "";
    QTest::newRow("sign alone") << "-" << "Částka „-“ není celé číslo." << "";
}

void TestEditace::castka()
{
    QFETCH(QString, napsano);
    QFETCH(QString, zprava);
    QFETCH(QString, ulozeno);

    TestPresenter tp;
    // Every row begins with an empty ledger, so the record is always VPD0001.
    KnihaEditace k;
    auto d = otevrit(k, true);
    napsat(d.get(), "DB_Popis", QStringLiteral("Nájem"));
    napsat(d.get(), "DB_Castka", napsano);
    klik(d.get(), "Tl_Ok");

    if (zprava.isEmpty()) {
        QVERIFY(tp.messages.isEmpty());
        QVERIFY(!d->isVisible());
        QCOMPARE(k.ulozeno(QStringLiteral("VPD0001")), QStringLiteral("2014-03-05|Nájem|0|") + ulozeno);
        return;
    }
    QCOMPARE(tp.messages.size(), 1);
    // Only the beginning of the message is compared, so more text may follow it.
    QVERIFY2(tp.messages[0].text.startsWith(zprava), qPrintable(tp.messages[0].text));
    QVERIFY(d->isVisible());
    QCOMPARE(k.ds().state(), DatasetState::Insert);
    // The typed amount stays in the field for correction, although the record itself holds no
    // value for it.
    QCOMPARE(text(d.get(), "DB_Castka"), napsano);
    QCOMPARE(text(d.get(), "DB_Popis"), QStringLiteral("Nájem"));
    QCOMPARE(k.ds().asString(QStringLiteral("Popis")), QStringLiteral("Nájem"));
    QVERIFY(k.ds().isNull(QStringLiteral("Castka")));   // never a wrapped or zero amount
    // The focus goes to the refused field, so the user can correct the amount at once.
    QCOMPARE(d->focusWidget(), prvek<QWidget>(d.get(), "DB_Castka"));

    // The other ways to save refuse it too, and nothing reaches the file.
    for (const char *tlacitko : {"Tl_Novy", "Tl_Zpet"})
        klik(d.get(), tlacitko);
    tp.answers << QMessageBox::Yes;
    d->close();
    // Ok gave one message and Tl_Novy another, while closing gives two, the question and the
    // refusal after Yes. Tl_Zpet adds none, because going back does nothing while a new record is
    // entered.
    QCOMPARE(tp.messages.size(), 4);
    QVERIFY(d->isVisible());
    QCOMPARE(k.ds().state(), DatasetState::Insert);
    QCOMPARE(k.ulozeno(QStringLiteral("VPD0001")), QString());
}

void TestEditace::duplicitaVDatabazi()
{
    TestPresenter tp;
    KnihaEditace k;
    auto d = otevrit(k, true);
    // The number is given when the record is begun, so another program can still take it before
    // the save.
    QCOMPARE(text(d.get(), "DB_CisloDokladu"), QStringLiteral("VPD0001"));
    // Meanwhile the same number got into the file by another way: the record takes the next
    // free number when it is saved, and the user is told which.
    k.vlozit({QDate(2014, 3, 1), QStringLiteral("VPD0001"), QStringLiteral("Jinde"), 0, 10});
    // The description is left empty on purpose; only the amount is required, and the stored row
    // shows an empty part for it.
    napsat(d.get(), "DB_Castka", QStringLiteral("80"));
    klik(d.get(), "Tl_Ok");

    QCOMPARE(tp.messages.size(), 1);
    QCOMPARE(tp.messages[0].ikona, QMessageBox::Information);
    // The user hears the number that was really used, since it differs from the one shown in the
    // dialog until then.
    QVERIFY2(tp.messages[0].text.endsWith(QStringLiteral("Záznam byl uložen pod číslem VPD0002.")),
             qPrintable(tp.messages[0].text));
    QVERIFY(!d->isVisible());
    QCOMPARE(k.ds().state(), DatasetState::Browse);
    // The row written from elsewhere keeps its number and content; only the record being saved
    // gives way.
    QCOMPARE(k.ulozeno(QStringLiteral("VPD0001")), QStringLiteral("2014-03-01|Jinde|0|10"));
    QCOMPARE(k.ulozeno(QStringLiteral("VPD0002")), QStringLiteral("2014-03-05||0|80"));
}

void TestEditace::vstupCastky_data()
{
    QTest::addColumn<QString>("vstup");
    QTest::addColumn<bool>("vlozeno");    // pasted, else typed
    QTest::addColumn<QString>("pole");    // what the field shows
    QTest::addColumn<int>("pipnuti");
    QTest::addColumn<QString>("zprava");  // after Ok; "" = saved
    QTest::addColumn<QString>("ulozeno");

    // The whole message is expected when there are decimals, because the ledger keeps whole crowns
    // only.
    const QString celych = QStringLiteral("Částka se zadává v celých korunách.");
    const QString nbsp(QChar(0x00A0));
    // Spaces that group thousands are dropped without a beep, so "20 000" shows as "20000". The
    // no-break space, which copied numbers often contain, is treated the same below.
    QTest::newRow("typed 20 000") << "20 000" << false << "20000" << 0 << "" << "20000";
    QTest::newRow("pasted 20 000") << "20 000" << true << "20000" << 0 << "" << "20000";
    // The comma stays visible and the save is refused. Dropping it like a space would turn 20
    // 000,50 into 2000050.
    QTest::newRow("typed 20 000,50") << "20 000,50" << false << "20000,50" << 0 << celych << "";
    QTest::newRow("pasted 20 000,50") << "20 000,50" << true << "20000,50" << 0 << celych << "";
    QTest::newRow("typed 1 500 with a no-break space") << "1" + nbsp + "500" << false << "1500" << 0 << "" << "1500";
    QTest::newRow("pasted 1 500 with a no-break space") << "1" + nbsp + "500" << true << "1500" << 0 << "" << "1500";
    QTest::newRow("typed -500") << "-500" << false << "-500" << 0 << "" << "-500";
    QTest::newRow("typed 12a") << "12a" << false << "12" << 1 << "" << "12";
    // Pasted text goes through the same filter as typed keys: the letter is left out and there is
    // one beep.
    QTest::newRow("pasted 12a") << "12a" << true << "12" << 1 << "" << "12";
    QTest::newRow("pasted 3,14") << "3,14" << true << "3,14" << 0 << celych << "";
    QTest::newRow("typed 1.5") << "1.5" << false << "1.5" << 0 << celych << "";
    // A point is not taken as a thousands sign, so "1.500" is refused and not stored as 1500 or as
    // 1.
    QTest::newRow("pasted 1.500 with a point for thousands") << "1.500" << true << "1.500" << 0 << celych << "";
    // A comma with no digits behind it changes nothing, so "500," is saved as 500.
    QTest::newRow("typed 500, without decimals") << "500," << false << "500," << 0 << "" << "500";
}

void TestEditace::vstupCastky()
{
    QFETCH(QString, vstup);
    QFETCH(bool, vlozeno);
    QFETCH(QString, pole);
    QFETCH(int, pipnuti);
    QFETCH(QString, zprava);
    QFETCH(QString, ulozeno);

    TestPresenter tp;
    KnihaEditace k;
    auto d = otevrit(k, true);
    napsat(d.get(), "DB_Popis", QStringLiteral("Nájem"));
    if (vlozeno)
        vlozit(d.get(), "DB_Castka", vstup);
    else
        napsat(d.get(), "DB_Castka", vstup);
    // The field is compared before Ok, which separates what the input filter does from what the
    // save does.
    QCOMPARE(text(d.get(), "DB_Castka"), pole);
    QCOMPARE(tp.beeps, pipnuti);
    klik(d.get(), "Tl_Ok");

    if (zprava.isEmpty()) {
        QVERIFY(tp.messages.isEmpty());
        QVERIFY(!d->isVisible());
        QCOMPARE(k.ulozeno(QStringLiteral("VPD0001")), QStringLiteral("2014-03-05|Nájem|0|") + ulozeno);
        return;
    }
    QCOMPARE(tp.texts(), QStringList{zprava});
    QVERIFY(d->isVisible());
    QVERIFY(k.ds().isNull(QStringLiteral("Castka")));   // never a bigger number
    QCOMPARE(text(d.get(), "DB_Castka"), pole);
    QCOMPARE(k.ulozeno(QStringLiteral("VPD0001")), QString());
}

// What code page 1250 cannot hold becomes "?" as it is typed or pasted, so the record, the
// grid, the prints and the exports all hold the same text.
void TestEditace::znakyMimoKodovouStranku()
{
    TestPresenter tp;
    KnihaEditace k;
    auto d = otevrit(k, true);
    napsat(d.get(), "DB_Popis", QStringLiteral("Káva ☕ 😀 čaj"));
    // The emoji is two UTF-16 units but must give a single "?", the same as the cup, which is one
    // unit.
    QCOMPARE(text(d.get(), "DB_Popis"), QStringLiteral("Káva ? ? čaj"));
    vlozit(d.get(), "DB_Popis", QStringLiteral(" 中文👍"));
    // The paste adds a space and three characters outside the code page, hence three question
    // marks.
    const QString ocekavano = QStringLiteral("Káva ? ? čaj ???");
    QCOMPARE(text(d.get(), "DB_Popis"), ocekavano);
    // The record holds the replaced text already while it is typed, not only after the save.
    QCOMPARE(k.ds().asString(QStringLiteral("Popis")), ocekavano);
    napsat(d.get(), "DB_Castka", QStringLiteral("35"));
    klik(d.get(), "Tl_Ok");
    QVERIFY(tp.messages.isEmpty());
    QCOMPARE(k.ulozeno(QStringLiteral("VPD0001")), QStringLiteral("2014-03-05|") + ocekavano + QStringLiteral("|0|35"));
}

// A screen reader or a voice-control tool sets the whole text of a box; it reaches the record,
// stays through the next refresh, and writes the field once.
void TestEditace::textZPristupnosti()
{
    TestPresenter tp;
    KnihaEditace k(triZaznamy);
    auto d = otevrit(k, false);
    QLineEdit *popis = prvek<QLineEdit>(d.get(), "DB_Popis");
    // Qt keeps ownership of this interface, so it must not be deleted here.
    QAccessibleInterface *rozhrani = QAccessible::queryAccessibleInterface(popis);
    QVERIFY(rozhrani);

    // Sets the whole value at once, with no key events, so it shows that the field passes on its
    // text even when nobody types.
    rozhrani->setText(QAccessible::Value, QStringLiteral("Vklad hotově"));
    QCOMPARE(k.ds().state(), DatasetState::Edit);
    QCOMPARE(k.ds().asString(QStringLiteral("Popis")), QStringLiteral("Vklad hotově"));

    // The spy starts only now, when the record is already in Edit, so the beginning of the edit is
    // not counted with the change that follows.
    QSignalSpy zmeny(&k.ds(), &Dataset::dataChanged);
    rozhrani->setText(QAccessible::Value, QStringLiteral("Vklad v hotovosti"));
    // One new text means one write to the record. More signals would mean that the field and the
    // record are answering each other.
    QCOMPARE(zmeny.size(), 1);
    // A refresh from the record (another field changes) keeps the text.
    k.ds().setValue(QStringLiteral("Castka"), 4000);
    QCOMPARE(popis->text(), QStringLiteral("Vklad v hotovosti"));
    QCOMPARE(text(d.get(), "DB_Castka"), QStringLiteral("4000"));

    QAccessibleInterface *castka = QAccessible::queryAccessibleInterface(prvek<QLineEdit>(d.get(), "DB_Castka"));
    // A text set from outside is filtered like a typed one: "4 500" loses its space and reaches
    // the record as 4500.
    castka->setText(QAccessible::Value, QStringLiteral("4 500"));
    QCOMPARE(k.ds().asInteger(QStringLiteral("Castka")), 4500);

    klik(d.get(), "Tl_Ok");
    QVERIFY(tp.messages.isEmpty());
    QCOMPARE(k.ulozeno(QStringLiteral("PPD0001")), QStringLiteral("2014-01-10|Vklad v hotovosti|1|4500"));
}

// A long date pattern does not run out of its place: the date ends with "…" and the whole of
// it is in the tooltip and the accessible name.
void TestEditace::dlouheDatum()
{
    TestPresenter tp;
    KnihaEditace k({{QDate(2024, 11, 15), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 5000}});
    // Pictures are saved only when this variable names a folder; the checks do not depend on it.
    const QString kam = qEnvironmentVariable("KASIBO_SCREENSHOTS");
    auto sVzorem = [&k](const QString &vzor) {
        // The pattern is set before the ledger is opened again, and the dialog is made last, so it
        // shows the date in the new form.
        k.ini.FormatDatumu = vzor;
        k.kniha.otevriKnihu();
        return otevrit(k, false);
    };
    for (const QString &vzor : {QStringLiteral("d. mmmm yyyy"), QStringLiteral("dddd d. mmmm yyyy")}) {
        auto d = sVzorem(vzor);
        QPushButton *datum = tl(d.get(), "DB_Datum");
        // 15 November 2024 is a Friday, so only the pattern with "dddd" puts "pátek" in front.
        const QString cele = vzor.startsWith(QLatin1String("dddd")) ? QStringLiteral("pátek 15. listopadu 2024")
                                                                    : QStringLiteral("15. listopadu 2024");
        QCOMPARE(datum->accessibleName(), cele);
        QCOMPARE(datum->toolTip(), cele);
        QVERIFY2(datum->text().endsWith(QChar(0x2026)), qPrintable(datum->text()));
        // The shortened text has to keep the beginning of the date: the first eight characters are
        // "15. list" or "pátek 15".
        QVERIFY(datum->text().startsWith(cele.left(8)));
        // Measured with the button's own font, so the test holds for whatever font the machine
        // supplies.
        QVERIFY(datum->fontMetrics().horizontalAdvance(datum->text()) <= datum->contentsRect().width());
        // The button must not have grown to fit the date either; it has to end before the calendar
        // button begins.
        QVERIFY(datum->geometry().right() < tl(d.get(), "Tl_Datum")->geometry().left());
        if (!kam.isEmpty())
            d->grab().save(kam + QStringLiteral("/editace-") + QString(vzor).replace(u' ', u'_') + QStringLiteral(".png"));
    }
    // A short one shows whole, without a tooltip.
    auto d = sVzorem(QStringLiteral("d.m.yy"));
    QCOMPARE(tl(d.get(), "DB_Datum")->text(), QStringLiteral("15.11.24"));
    // The tooltip only makes up for a shortened text, so a date that fits must not have one.
    QVERIFY(tl(d.get(), "DB_Datum")->toolTip().isEmpty());
}

QTEST_MAIN(TestEditace)
#include "tst_editace.moc"
