// The cash box's guards and the quick-entry keys, on a real ledger file through the edit
// dialog as the user drives it: the negative-balance question, the cash-limit question, and what
// each answer leaves in the file and in the dialog.
#include "KnihaPokladny.h"
#include "TestKniha.h"
#include "TestPresenter.h"
#include "TestStroj.h"

#include "data/Clock.h"
#include "dialogy/Dialogy.h"
#include "dialogy/Prikaz.h"
#include "edit/Editace_f.h"
#include "ledger/Kniha.h"
#include "ledger/NovaRada.h"
#include "ledger/Zustatek.h"

#include <QAction>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTranslator>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kasibo;

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

QLineEdit *pole(QWidget *d, const char *jmeno)
{
    return d->findChild<QLineEdit *>(QLatin1String(jmeno));
}

// Replaces the text of a field as the user types it.
void prepsat(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

const Zaznamy tisic = {{QDate(2024, 3, 1), "PPD0001", 1, 1000}};

// What a step of the test does: a new record (date, kind, amount), a correction of a record's
// amount, or a deletion through the delete command's check.
struct Krok
{
    enum Druh { Novy, Oprava, Smazani } druh = Novy;
    QDate datum;
    int pohyb = 0;
    int castka = 0;
    QString cislo;
};

// The three questions of the cash box's guards, and how the user tries to leave one.
enum class Straz { Zustatek, Limit, Smazani };
enum class Zpusob { Ne, Esc, Zavrit };

// Answers the next message box on the screen (the program's own box, not the test presenter):
// Esc or the window's close button first, which must leave it open, then the button `odpoved`.
// What the box showed is kept in `videno`.
class OdpovedNaObrazovce : public QObject
{
public:
    struct Videno
    {
        bool ukazana = false;
        QString nadpis;
        QString text;
        QMessageBox::StandardButtons tlacitka;
        QMessageBox::StandardButton vychozi = QMessageBox::NoButton;
        bool tlacitkoZavrit = false;     // the window offers its close button
        bool otevrenaPoPokusu = false;   // still on the screen after Esc or closing
    } videno;
    std::function<void(QMessageBox *)> poPokusu;   // runs while the box is still open

    void pripravit(Zpusob zpusob, QMessageBox::StandardButton odpoved)
    {
        videno = {};
        // The box runs its own event loop; the first round of it finds the box on the screen.
        QTimer::singleShot(0, this, [this, zpusob, odpoved] { odpovedet(zpusob, odpoved); });
    }

private:
    void odpovedet(Zpusob zpusob, QMessageBox::StandardButton odpoved)
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        videno.ukazana = true;
        videno.nadpis = box->windowTitle();
        videno.text = box->text();
        videno.tlacitka = box->standardButtons();
        videno.vychozi = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        videno.tlacitkoZavrit = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        if (zpusob == Zpusob::Esc)
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
        else if (zpusob == Zpusob::Zavrit)
            box->close();
        videno.otevrenaPoPokusu = box->isVisible();
        if (poPokusu)
            poPokusu(box);
        // Whatever box came, it is closed, so that the test never waits on the screen.
        if (box->isVisible()) {
            QAbstractButton *b = box->button(odpoved);
            (b ? b : box->buttons().constFirst())->click();
        }
    }
};

// What the edit dialog shows of its record: caption, date, number, description, kind, amount.
QStringList zobrazeno(QWidget *d)
{
    auto tlacitko = [d](const char *jmeno) { return d->findChild<QPushButton *>(QLatin1String(jmeno))->text(); };
    auto *prijem = d->findChild<QRadioButton *>(QStringLiteral("DB_Pohyb_Prijem"));
    auto *vydaj = d->findChild<QRadioButton *>(QStringLiteral("DB_Pohyb_Vydaj"));
    return {d->windowTitle(),
            tlacitko("DB_Datum"),
            tlacitko("DB_CisloDokladu"),
            pole(d, "DB_Popis")->text(),
            prijem->isChecked()  ? QStringLiteral("příjem")
            : vydaj->isChecked() ? QStringLiteral("výdaj")
                                 : QString(),
            pole(d, "DB_Castka")->text()};
}

} // namespace

Q_DECLARE_METATYPE(Zaznam)
Q_DECLARE_METATYPE(Krok)
Q_DECLARE_METATYPE(Straz)
Q_DECLARE_METATYPE(Zpusob)

class TestPokladna : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Clock::setToday(QDate(2024, 3, 12));
    }
    void cleanupTestCase() { Clock::setToday(QDate()); }

    void zapornyZustatek_data();
    void zapornyZustatek();
    void bezDotazuPriHromadnePraci();
    void mesicniSouhrnySleduji();
    void limitHotovosti_data();
    void limitHotovosti();
    void otazkaNechavaZaznam_data();
    void otazkaNechavaZaznam();
    void klavesyZadavani();
    void obrazkyOtazek();
};

// Each case: the ledger, the change, and the question it must ask (empty: none). Every case runs
// once per answer: Yes saves, No keeps the record being edited with what was typed; without a
// question the change is saved at once.
void TestPokladna::zapornyZustatek_data()
{
    QTest::addColumn<Zaznamy>("kniha");
    QTest::addColumn<Krok>("krok");
    QTest::addColumn<QString>("otazka");
    QTest::addColumn<QStringList>("poUlozeni");

    const QString otazka = QStringLiteral(
        "Po uložení by zůstatek pokladny ke dni %1 klesl na %2. Pokladna nemůže mít záporný zůstatek. Přesto uložit?");
    const QStringList vychozi{QStringLiteral("2024-03-01 PPD0001 1 1000")};

    QTest::newRow("expense of 999 from 1 000") << tisic << Krok{Krok::Novy, QDate(2024, 3, 12), 0, 999, {}} << QString()
                                               << (vychozi + QStringList{"2024-03-12 VPD0002 0 999"});
    QTest::newRow("expense of 1 000 from 1 000: zero is no shortfall")
        << tisic << Krok{Krok::Novy, QDate(2024, 3, 12), 0, 1000, {}} << QString()
        << (vychozi + QStringList{"2024-03-12 VPD0002 0 1000"});
    QTest::newRow("expense of 1 001 from 1 000")
        << tisic << Krok{Krok::Novy, QDate(2024, 3, 12), 0, 1001, {}} << otazka.arg("12. 3. 2024", "−1 Kč")
        << (vychozi + QStringList{"2024-03-12 VPD0002 0 1001"});
    QTest::newRow("the issue's example") << Zaznamy{{QDate(2024, 3, 1), "PPD0001", 1, 18851}}
                                         << Krok{Krok::Novy, QDate(2024, 3, 12), 0, 50000, {}}
                                         << otazka.arg("12. 3. 2024", "−31 149 Kč")
                                         << QStringList{"2024-03-01 PPD0001 1 18851", "2024-03-12 VPD0002 0 50000"};

    QTest::newRow("opening balance from earlier months")
        << Zaznamy{{QDate(2023, 12, 30), "PPD0001", 1, 1000}, {QDate(2024, 2, 10), "VPD0002", 0, 600},
                   {QDate(2024, 3, 2), "VPD0003", 0, 100}}
        << Krok{Krok::Novy, QDate(2024, 3, 12), 0, 301, {}} << otazka.arg("12. 3. 2024", "−1 Kč")
        << QStringList{"2023-12-30 PPD0001 1 1000", "2024-02-10 VPD0002 0 600", "2024-03-02 VPD0003 0 100",
                       "2024-03-12 VPD0004 0 301"};

    // Fine on its own day, the later expense then has nothing to take from.
    const Zaznamy pozdejsi = {{QDate(2024, 3, 1), "PPD0001", 1, 1000}, {QDate(2024, 3, 20), "VPD0002", 0, 800}};
    QTest::newRow("back-dated expense makes a later day negative")
        << pozdejsi << Krok{Krok::Novy, QDate(2024, 3, 10), 0, 300, {}} << otazka.arg("20. 3. 2024", "−100 Kč")
        << QStringList{"2024-03-01 PPD0001 1 1000", "2024-03-10 VPD0003 0 300", "2024-03-20 VPD0002 0 800"};
    // Same day, later in ledger order: the new record stands after the day's records.
    QTest::newRow("same day as an earlier expense")
        << pozdejsi << Krok{Krok::Novy, QDate(2024, 3, 20), 0, 201, {}} << otazka.arg("20. 3. 2024", "−1 Kč")
        << QStringList{"2024-03-01 PPD0001 1 1000", "2024-03-20 VPD0002 0 800", "2024-03-20 VPD0003 0 201"};

    const Zaznamy oprava = {{QDate(2024, 3, 1), "PPD0001", 1, 1000},
                            {QDate(2024, 3, 5), "VPD0002", 0, 400},
                            {QDate(2024, 3, 20), "VPD0003", 0, 500}};
    QTest::newRow("correcting an expense upwards")
        << oprava << Krok{Krok::Oprava, {}, 0, 700, "VPD0002"} << otazka.arg("20. 3. 2024", "−200 Kč")
        << QStringList{"2024-03-01 PPD0001 1 1000", "2024-03-05 VPD0002 0 700", "2024-03-20 VPD0003 0 500"};
    QTest::newRow("correcting an expense downwards") << oprava << Krok{Krok::Oprava, {}, 0, 100, "VPD0002"} << QString()
                                                     << QStringList{"2024-03-01 PPD0001 1 1000", "2024-03-05 VPD0002 0 100",
                                                                    "2024-03-20 VPD0003 0 500"};

    // A book that is already short is not blamed on a change that does not make it shorter.
    const Zaznamy uzZaporna = {{QDate(2024, 3, 1), "PPD0001", 1, 100}, {QDate(2024, 3, 5), "VPD0002", 0, 500}};
    QTest::newRow("income into a book already short")
        << uzZaporna << Krok{Krok::Novy, QDate(2024, 3, 12), 1, 50, {}} << QString()
        << QStringList{"2024-03-01 PPD0001 1 100", "2024-03-05 VPD0002 0 500", "2024-03-12 PPD0003 1 50"};
    QTest::newRow("expense deepens a book already short")
        << uzZaporna << Krok{Krok::Novy, QDate(2024, 3, 12), 0, 50, {}} << otazka.arg("12. 3. 2024", "−450 Kč")
        << QStringList{"2024-03-01 PPD0001 1 100", "2024-03-05 VPD0002 0 500", "2024-03-12 VPD0003 0 50"};

    const Zaznamy prijmy = {{QDate(2024, 3, 1), "PPD0001", 1, 1000},
                            {QDate(2024, 3, 5), "PPD0002", 1, 500},
                            {QDate(2024, 3, 20), "VPD0003", 0, 1200}};
    QTest::newRow("deleting an income")
        << prijmy << Krok{Krok::Smazani, {}, 0, 0, "PPD0002"}
        << QStringLiteral("Po odstranění záznamu by zůstatek pokladny ke dni 20. 3. 2024 klesl na −200 Kč. "
                          "Pokladna nemůže mít záporný zůstatek. Přesto odstranit?")
        << QStringList{"2024-03-01 PPD0001 1 1000", "2024-03-20 VPD0003 0 1200"};
    QTest::newRow("deleting an expense") << prijmy << Krok{Krok::Smazani, {}, 0, 0, "VPD0003"} << QString()
                                         << QStringList{"2024-03-01 PPD0001 1 1000", "2024-03-05 PPD0002 1 500"};
}

void TestPokladna::zapornyZustatek()
{
    QFETCH(Zaznamy, kniha);
    QFETCH(Krok, krok);
    QFETCH(QString, otazka);
    QFETCH(QStringList, poUlozeni);

    const QList<QMessageBox::StandardButton> odpovedi = otazka.isEmpty()
                                                            ? QList<QMessageBox::StandardButton>{QMessageBox::NoButton}
                                                            : QList<QMessageBox::StandardButton>{QMessageBox::Yes,
                                                                                                 QMessageBox::No};
    for (const QMessageBox::StandardButton odpoved : odpovedi) {
        const QByteArray kde = QByteArray("answer ") + QByteArray::number(int(odpoved));
        KnihaPokladny k(kniha);
        const QStringList predtim = k.obsah();
        TestPresenter tp;
        if (!otazka.isEmpty())
            tp.answers << odpoved;

        if (krok.druh == Krok::Smazani) {
            k.naZaznam(krok.cislo);
            if (k.kniha.OveritOdstraneni())
                k.ds().remove();
            QCOMPARE(tp.texts(), otazka.isEmpty() ? QStringList() : QStringList{otazka});
            QCOMPARE(k.obsah(), odpoved == QMessageBox::Yes || otazka.isEmpty() ? poUlozeni : predtim);
            continue;
        }

        std::unique_ptr<TEditace> d;
        if (krok.druh == Krok::Novy) {
            k.ds().append();
            d = k.dialog(QStringLiteral("Nový záznam"));
            d->VyberPohyb(krok.pohyb);
            k.ds().setValue(QStringLiteral("Datum"), krok.datum.startOfDay());
        } else {
            k.naZaznam(krok.cislo);
            d = k.dialog(QStringLiteral("Oprava záznamu"));
        }
        d->show();
        prepsat(pole(d.get(), "DB_Castka"), QString::number(krok.castka));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Tl_Ok")), Qt::LeftButton);

        if (!otazka.isEmpty()) {
            QCOMPARE(tp.messages.size(), 1);
            QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Pozor!"));
            QCOMPARE(tp.messages[0].tlacitka, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
            QCOMPARE(tp.messages[0].vychozi, QMessageBox::No);
        }
        QVERIFY2(tp.texts() == (otazka.isEmpty() ? QStringList() : QStringList{otazka}),
                 qPrintable(tp.texts().join(u'\n')));
        switch (odpoved) {
        case QMessageBox::No:   // back to the record, as typed
            QCOMPARE(k.obsah(), predtim);
            QVERIFY(d->isVisible());
            QVERIFY(k.ds().state() == DatasetState::Insert || k.ds().state() == DatasetState::Edit);
            QCOMPARE(k.ds().asInteger(QStringLiteral("Castka")), krok.castka);
            break;
        default:   // saved, the dialog closed
            QVERIFY2(k.obsah() == poUlozeni, qPrintable(kde + ": " + k.obsah().join(u'|')));
            QVERIFY(!d->isVisible());
            QCOMPARE(k.ds().state(), DatasetState::Browse);
            break;
        }
    }
}

// Renumbering saves every record again; nothing about the cash changes, so nothing is asked,
// even in a book that is already short.
void TestPokladna::bezDotazuPriHromadnePraci()
{
    KnihaPokladny k({{QDate(2024, 3, 5), "VPD0007", 0, 500}, {QDate(2024, 3, 1), "PPD0009", 1, 100}});
    TestPresenter tp;
    QVERIFY(NovaRadaDokladu(k.kniha));
    QVERIFY(tp.messages.isEmpty());
    QCOMPARE(k.obsah(), (QStringList{"2024-03-01 PPD0001 1 100", "2024-03-05 VPD0002 0 500"}));
}

// The monthly sums the balance starts from follow every kind of change of the ledger, through
// the dataset and behind its back.
void TestPokladna::mesicniSouhrnySleduji()
{
    if (testujeServer())
        QSKIP("the server sums the ledger itself");
    KnihaPokladny k({{QDate(2024, 1, 31), "PPD0001", 1, 1000}, {QDate(2024, 2, 1), "VPD0002", 0, 300}});
    QVERIFY(ZajistiSouhrnyZustatku(k.kniha.databaze()));   // what the guard's first question builds
    auto souhrny = [&k] {
        QStringList v;
        QSqlQuery q(QStringLiteral("SELECT Mesic, Pohyb FROM ZustatkyMesicu WHERE Pohyb <> 0 ORDER BY Mesic"),
                    k.kniha.databaze());
        while (q.next())
            v << q.value(0).toString() + u' ' + q.value(1).toString();
        return v;
    };
    QCOMPARE(souhrny(), (QStringList{"2024-01 1000", "2024-02 -300"}));
    k.ds().append();
    k.ds().setValue(QStringLiteral("Datum"), QDate(2024, 2, 15).startOfDay());
    k.ds().setValue(QStringLiteral("Pohyb"), 1);
    k.ds().setValue(QStringLiteral("Castka"), 50);
    QVERIFY(k.ds().post());
    k.naZaznam(QStringLiteral("VPD0002"));   // to another month, and an income
    k.ds().edit();
    k.ds().setValue(QStringLiteral("Datum"), QDate(2024, 4, 1).startOfDay());
    k.ds().setValue(QStringLiteral("Pohyb"), 1);
    QVERIFY(k.ds().post());
    k.naZaznam(QStringLiteral("PPD0001"));
    k.ds().remove();
    QSqlQuery(QStringLiteral("UPDATE Data SET Castka = 70 WHERE CisloDokladu = 'PPD0003'"), k.kniha.databaze());
    QCOMPARE(souhrny(), (QStringList{"2024-02 70", "2024-04 300"}));
}

void TestPokladna::limitHotovosti_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("castka");
    QTest::addColumn<QString>("otazka");
    const QString nad = QStringLiteral("Částka 270 001 Kč převyšuje limit plateb v hotovosti 270 000 Kč. Platbu nad "
                                       "tento limit zákon v hotovosti nedovoluje. Byla platba opravdu provedena v "
                                       "hotovosti?");
    QTest::newRow("at the limit") << 270000 << 270000 << QString();
    QTest::newRow("a crown above") << 270000 << 270001 << nad;
    QTest::newRow("switched off") << 0 << 5000000 << QString();
    QTest::newRow("a lower limit of one's own")
        << 10000 << 10001
        << QStringLiteral("Částka 10 001 Kč převyšuje limit plateb v hotovosti 10 000 Kč. Platbu nad tento limit "
                          "zákon v hotovosti nedovoluje. Byla platba opravdu provedena v hotovosti?");
}

// An income, so that only the limit can ask; Yes saves it, No keeps it being entered.
void TestPokladna::limitHotovosti()
{
    QFETCH(int, limit);
    QFETCH(int, castka);
    QFETCH(QString, otazka);
    for (const bool ano : {true, false}) {
        if (otazka.isEmpty() && !ano)
            continue;
        KnihaPokladny k({});
        k.ini.LimitHotovosti = limit;
        TestPresenter tp;
        if (!otazka.isEmpty())
            tp.answers << (ano ? QMessageBox::Yes : QMessageBox::No);
        k.ds().append();
        auto d = k.dialog(QStringLiteral("Nový záznam"));
        d->VyberPohyb(1);
        d->show();
        prepsat(pole(d.get(), "DB_Castka"), QString::number(castka));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Tl_Ok")), Qt::LeftButton);
        QCOMPARE(tp.texts(), otazka.isEmpty() ? QStringList() : QStringList{otazka});
        if (!otazka.isEmpty())
            QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Pozor!"));
        QCOMPARE(k.obsah(), ano ? QStringList{QStringLiteral("2024-03-12 PPD0001 1 %1").arg(castka)} : QStringList());

        // A correction that leaves the amount alone does not ask again.
        if (ano && !otazka.isEmpty()) {
            auto oprava = k.dialog(QStringLiteral("Oprava záznamu"));
            oprava->show();
            QTest::keyClicks(pole(oprava.get(), "DB_Popis"), QStringLiteral("Vklad"));
            QTest::mouseClick(oprava->findChild<QPushButton *>(QStringLiteral("Tl_Ok")), Qt::LeftButton);
            QCOMPARE(tp.messages.size(), 1);
            QCOMPARE(k.ds().asString(QStringLiteral("Popis")), QStringLiteral("Vklad"));
        }
    }
}

void TestPokladna::otazkaNechavaZaznam_data()
{
    QTest::addColumn<Straz>("straz");
    QTest::addColumn<Zpusob>("zpusob");
    const QList<std::pair<const char *, Straz>> straze = {
        {"negative balance", Straz::Zustatek}, {"cash limit", Straz::Limit}, {"deleting an income", Straz::Smazani}};
    const QList<std::pair<const char *, Zpusob>> zpusoby = {
        {"No", Zpusob::Ne}, {"Esc", Zpusob::Esc}, {"close button", Zpusob::Zavrit}};
    for (const auto &[straz, s] : straze)
        for (const auto &[zpusob, z] : zpusoby)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(straz), QLatin1String(zpusob))))
                << s << z;
}

// The guard's question on the screen has Yes and No only. No, Esc and the close button all leave
// the new record in the dialog as it was typed (or the record in the book), nothing is saved,
// and Yes afterwards saves it (or deletes it).
void TestPokladna::otazkaNechavaZaznam()
{
    QFETCH(Straz, straz);
    QFETCH(Zpusob, zpusob);
    // Balances: 1 000, 1 500 from 5 March, 300 from 20 March.
    KnihaPokladny k({{QDate(2024, 3, 1), "PPD0001", 1, 1000},
                     {QDate(2024, 3, 5), "PPD0002", 1, 500},
                     {QDate(2024, 3, 20), "VPD0003", 0, 1200}});
    const QStringList predtim = k.obsah();
    OdpovedNaObrazovce odpoved;
    const QString text = straz == Straz::Limit ? QStringLiteral("Částka 300 000 Kč převyšuje limit")
                         : straz == Straz::Zustatek
                             ? QStringLiteral("Po uložení by zůstatek pokladny ke dni 20. 3. 2024 klesl na −100 Kč.")
                             : QStringLiteral(
                                   "Po odstranění záznamu by zůstatek pokladny ke dni 20. 3. 2024 klesl na −200 Kč.");
    auto zkontrolovatOtazku = [&] {
        const OdpovedNaObrazovce::Videno &v = odpoved.videno;
        QVERIFY(v.ukazana);
        QCOMPARE(v.nadpis, QStringLiteral("Pozor!"));
        QVERIFY2(v.text.startsWith(text), qPrintable(v.text));
        QCOMPARE(v.tlacitka, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
        QCOMPARE(v.vychozi, QMessageBox::No);
        QVERIFY(!v.tlacitkoZavrit);
        QVERIFY(v.otevrenaPoPokusu || zpusob == Zpusob::Ne);
    };

    if (straz == Straz::Smazani) {
        k.naZaznam(QStringLiteral("PPD0002"));
        odpoved.pripravit(zpusob, QMessageBox::No);
        QVERIFY(!k.kniha.OveritOdstraneni());
        zkontrolovatOtazku();
        QCOMPARE(k.obsah(), predtim);
        QCOMPARE(k.ds().asString(QStringLiteral("CisloDokladu")), QStringLiteral("PPD0002"));

        odpoved.pripravit(Zpusob::Ne, QMessageBox::Yes);
        QVERIFY(k.kniha.OveritOdstraneni());
        k.ds().remove();
        QCOMPARE(k.obsah(), (QStringList{predtim[0], predtim[2]}));
        return;
    }

    k.ds().append();
    auto d = k.dialog(QStringLiteral("Nový záznam"));
    d->VyberPohybNovehoZaznamu();
    d->show();
    QTest::keyClicks(pole(d.get(), "DB_Popis"), QStringLiteral("Nakup papiru"));
    if (straz == Straz::Limit) {
        auto *prijem = d->findChild<QRadioButton *>(QStringLiteral("DB_Pohyb_Prijem"));
        QTest::mouseClick(prijem, Qt::LeftButton, {}, QPoint(prijem->sizeHint().width() / 2, prijem->height() / 2));
    }
    QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Tl_DatumPlusJedna")), Qt::LeftButton);
    prepsat(pole(d.get(), "DB_Castka"), straz == Straz::Limit ? QStringLiteral("300 000") : QStringLiteral("400"));
    const QStringList napsano = zobrazeno(d.get());
    QCOMPARE(k.ds().asDateTime(QStringLiteral("Datum")).date(), QDate(2024, 3, 13));
    QVERIFY(!napsano[1].isEmpty());
    QCOMPARE(napsano.mid(2),
             (QStringList{straz == Straz::Limit ? "PPD0004" : "VPD0004", "Nakup papiru",
                          straz == Straz::Limit ? "příjem" : "výdaj", straz == Straz::Limit ? "300000" : "400"}));

    const QString kam = qEnvironmentVariable("KASIBO_SCREENSHOTS");
    QTranslator preklad;   // the buttons as the program captions them
    if (!kam.isEmpty() && zpusob == Zpusob::Esc &&
        preklad.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&preklad);
    if (!kam.isEmpty() && zpusob == Zpusob::Esc)
        odpoved.poPokusu = [&](QMessageBox *box) {
            // The dialog with the question under it: all that was typed stays in view.
            const QPixmap dialog = d->grab();
            const QPixmap otazka = box->grab();
            QImage obraz(std::max(dialog.width(), otazka.width()), dialog.height() + otazka.height(),
                         QImage::Format_RGB32);
            obraz.fill(Qt::darkGray);
            QPainter p(&obraz);
            p.drawPixmap(0, 0, dialog);
            p.drawPixmap((obraz.width() - otazka.width()) / 2, dialog.height(), otazka);
            p.end();
            obraz.save(kam + (straz == Straz::Limit ? "/otazka-limit-po-esc.png" : "/otazka-zustatek-po-esc.png"));
        };
    QPushButton *ok = d->findChild<QPushButton *>(QStringLiteral("Tl_Ok"));
    odpoved.pripravit(zpusob, QMessageBox::No);
    QTest::mouseClick(ok, Qt::LeftButton);
    zkontrolovatOtazku();
    QVERIFY(d->isVisible());
    QCOMPARE(k.ds().state(), DatasetState::Insert);
    QCOMPARE(zobrazeno(d.get()), napsano);
    QCOMPARE(k.ds().asDateTime(QStringLiteral("Datum")).date(), QDate(2024, 3, 13));
    QCOMPARE(k.obsah(), predtim);

    odpoved.poPokusu = {};
    odpoved.pripravit(Zpusob::Ne, QMessageBox::Yes);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(odpoved.videno.ukazana);
    QVERIFY(!d->isVisible());
    QCOMPARE(k.obsah(), (QStringList{predtim[0], predtim[1],
                                     straz == Straz::Limit ? "2024-03-13 PPD0004 1 300000" : "2024-03-13 VPD0004 0 400",
                                     predtim[2]}));
}

// Ctrl+Enter saves and begins the next record with the focus in the description; Ctrl+minus and
// Ctrl+plus move the date by a day, from any field.
void TestPokladna::klavesyZadavani()
{
    KnihaPokladny k({{QDate(2024, 3, 1), "PPD0001", 1, 5000}});
    TestPresenter tp;
    k.ds().append();
    auto d = k.dialog(QStringLiteral("Nový záznam"));
    d->VyberPohybNovehoZaznamu();
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    QLineEdit *popis = pole(d.get(), "DB_Popis");
    QLineEdit *castka = pole(d.get(), "DB_Castka");
    QTest::keyClicks(popis, QStringLiteral("Papir"));
    QTest::keyClick(popis, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(popis, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(popis->text(), QStringLiteral("Papir"));   // the key is not typed
    prepsat(castka, QStringLiteral("120"));
    QTest::keyClick(castka, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(castka->text(), QStringLiteral("120"));
    QCOMPARE(k.ds().asDateTime(QStringLiteral("Datum")).date(), QDate(2024, 3, 11));

    QTest::keyClick(castka, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(k.obsah(), (QStringList{"2024-03-01 PPD0001 1 5000", "2024-03-11 VPD0002 0 120"}));
    QCOMPARE(k.ds().state(), DatasetState::Insert);
    QCOMPARE(d->windowTitle(), QStringLiteral("Nový záznam"));
    QCOMPARE(k.ds().asString(QStringLiteral("CisloDokladu")), QStringLiteral("VPD0003"));
    QCOMPARE(QApplication::focusWidget(), popis);
    QVERIFY(popis->text().isEmpty());

    // Ctrl+plus from a button, and on a stored record it starts the correction.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    k.naZaznam(QStringLiteral("PPD0001"));
    auto oprava = k.dialog(QStringLiteral("Oprava záznamu"));
    oprava->show();
    QPushButton *ok = oprava->findChild<QPushButton *>(QStringLiteral("Tl_Ok"));
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(k.ds().state(), DatasetState::Edit);
    QCOMPARE(k.ds().asDateTime(QStringLiteral("Datum")).date(), QDate(2024, 3, 2));
    QVERIFY(tp.messages.isEmpty());
}

// Not a check: with KASIBO_SCREENSHOTS set, saves the questions as the program shows them.
void TestPokladna::obrazkyOtazek()
{
    const QString kam = qEnvironmentVariable("KASIBO_SCREENSHOTS");
    if (kam.isEmpty())
        QSKIP("KASIBO_SCREENSHOTS not set");
    QTranslator preklad;
    if (preklad.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&preklad);
    KnihaPokladny k({{QDate(2024, 3, 1), "PPD0001", 1, 18851}});
    TestPresenter tp;
    tp.answers << QMessageBox::No << QMessageBox::Yes << QMessageBox::No;   // limit, balance, deletion
    k.ds().append();
    auto d = k.dialog(QStringLiteral("Nový záznam"));
    d->VyberPohyb(0);
    d->show();
    prepsat(pole(d.get(), "DB_Castka"), QStringLiteral("300000"));
    QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Tl_Ok")), Qt::LeftButton);   // the limit
    prepsat(pole(d.get(), "DB_Castka"), QStringLiteral("50000"));
    QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Tl_Ok")), Qt::LeftButton);   // the balance
    k.ds().cancel();
    k.naZaznam(QStringLiteral("PPD0001"));
    k.kniha.OveritOdstraneni();
    QCOMPARE(tp.messages.size(), 3);
    const char *jmena[] = {"otazka-limit.png", "otazka-zustatek.png", "otazka-odstraneni.png"};
    for (int i = 0; i < 3; ++i) {
        const auto &m = tp.messages[i];
        QMessageBox box(m.ikona, m.nadpis, m.text, m.tlacitka);
        if (m.vychozi != QMessageBox::NoButton)
            box.setDefaultButton(m.vychozi);
        box.show();
        QTest::qWait(20);
        box.grab().save(kam + u'/' + QLatin1String(jmena[i]));
    }
    QCoreApplication::removeTranslator(&preklad);
}

QTEST_MAIN(TestPokladna)
#include "tst_pokladna.moc"
