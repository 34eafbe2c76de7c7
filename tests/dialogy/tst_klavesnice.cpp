// Every dialog with the keyboard alone: Tab visits each control in order and comes back, and
// Enter on a focused push button presses it. The dialogs run as the program runs them
// (through spustDialog), with the program's own key filter.
#include "TestPresenter.h"

#include "dialogy/Dialogy.h"
#include "dialogy/Klavesnice.h"
#include "dialogy/Nastaveni_f.h"
#include "dialogy/OProgramu.h"
#include "dialogy/UdajeNaDoklad_f.h"
#include "dialogy/ZadaniHesla.h"
#include "settings/Server.h"
#include "settings/Tini.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace kasibo;

namespace {

// The control that has the focus, by the name the program gave it (the inner parts of a
// compound control, such as a spin box's line, count as the control).
QString jmenoFokusu(QWidget *okno)
{
    for (QWidget *w = okno->focusWidget(); w && w != okno; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return {};
}

// The controls that Tab visits from the first focus until it is back there (at most 40).
QStringList kolecko(QWidget *okno)
{
    const QWidget *prvni = okno->focusWidget();
    QStringList jmena{jmenoFokusu(okno)};
    const QString snimky = qEnvironmentVariable("KASIBO_SNIMKY_FOKUSU");
    for (int i = 0; i < 40; ++i) {
        if (!snimky.isEmpty())
            okno->grab().save(QDir(snimky).filePath(QStringLiteral("%1-%2.png").arg(okno->objectName()).arg(i)));
        QTest::keyClick(okno->focusWidget(), Qt::Key_Tab);
        if (okno->focusWidget() == prvni)
            return jmena;
        jmena << jmenoFokusu(okno);
    }
    return jmena;
}

// Puts the focus on the button and presses Enter (or the keypad's Enter).
void enterNa(QWidget *okno, const char *tlacitko, bool klavesnicovy = false)
{
    auto *b = okno->findChild<QPushButton *>(QLatin1String(tlacitko));
    QVERIFY2(b, tlacitko);
    QVERIFY(b->isEnabled());
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(okno->focusWidget(), b);
    if (klavesnicovy)
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    else
        QTest::keyClick(b, Qt::Key_Return);
}

} // namespace

class TestKlavesnice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZapnoutKlavesnici(); }

    void dialogy_data();
    void dialogy();
    void enterNaTlacitku();
    void enterSModifikatoremNeni();
};

// Each dialog: how to open it, the Tab round from its first focus, the button that Enter then
// presses and the dialog's answer to it.
using Otevrit = std::function<void()>;
Q_DECLARE_METATYPE(Otevrit)

void TestKlavesnice::dialogy_data()
{
    QTest::addColumn<Otevrit>("otevrit");
    QTest::addColumn<QStringList>("tab");
    QTest::addColumn<QString>("tlacitko");
    QTest::addColumn<int>("odpoved");

    QTest::newRow("number") << Otevrit([] {
        int c = 5;
        ZadejCislo(c, 1, 10, QString(), QString());
    }) << QStringList{"Ed_Cislo", "Tl_Ok", "Tl_Storno"} << "Tl_Ok" << int(QDialog::Accepted);
    QTest::newRow("day") << Otevrit([] {
        QDate d(2024, 3, 15);
        VyberDatum(d, QString());
    }) << QStringList{"MonthCalendar1", "Ed_Datum", "Tl_Storno"} << "Tl_Storno" << int(QDialog::Rejected);
    QTest::newRow("month") << Otevrit([] {
        quint16 rok = 2020, mesic = 3;
        VyberMesicRok(rok, mesic, QString());
    }) << QStringList{"DateTimePicker1", "Tl_Storno"} << "Tl_Storno" << int(QDialog::Rejected);
    QTest::newRow("year") << Otevrit([] {
        quint16 rok = 2020;
        VyberRok(rok, 2010, QString());
    }) << QStringList{"CBox_Rok", "Tl_Ok", "Tl_Storno"} << "Tl_Ok" << int(QDialog::Accepted);
    QTest::newRow("password") << Otevrit([] {
        QString heslo;
        ZadejHeslo(NastaveniServeru{QStringLiteral("server"), 5432, QStringLiteral("kniha"), QStringLiteral("pokladna")},
                   heslo, QString());
    }) << QStringList{"Ed_Heslo", "Tl_Ok", "Tl_Storno"} << "Tl_Storno" << int(QDialog::Rejected);
    QTest::newRow("about") << Otevrit([] { Akce_OProgramuExecute(QPixmap(), [] { return QStringLiteral("1.0"); }); })
                           << QStringList{"Tl_Ok"} << "Tl_Ok" << int(QDialog::Rejected);
}

void TestKlavesnice::dialogy()
{
    QFETCH(Otevrit, otevrit);
    QFETCH(QStringList, tab);
    QFETCH(QString, tlacitko);
    TestPresenter tp;
    bool spusten = false;
    tp.nextDialog = [&](QDialog *d) {
        spusten = true;
        QApplication::setActiveWindow(d);
        [&] {
            QCOMPARE(kolecko(d), tab);
            enterNa(d, tlacitko.toLatin1().constData());
        }();
        return d->result();
    };
    otevrit();
    QVERIFY(spusten);
}

// The dialogs whose own Enter handling once stood in the way: the voucher details move on with
// Enter in their fields, the settings mark no default button.
void TestKlavesnice::enterNaTlacitku()
{
    {
        TUdajeNaDoklad d;
        d.setObjectName(QStringLiteral("UdajeNaDoklad"));
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(kolecko(&d), (QStringList{"Ed_Jmeno", "Ed_Adresa", "Ed_IC", "Ed_DIC", "Tl_Ok", "Tl_Storno"}));
        QTest::keyClicks(d.Ed_Jmeno(), QStringLiteral("Jan"));
        enterNa(&d, "Tl_Ok", true);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Udaje, QStringLiteral("Jan"));
    }
    {
        QTemporaryDir slozka;
        const QString ini = slozka.filePath(QStringLiteral("Kasibo.ini"));
        TINI nastaveni;
        TestPresenter tp;
        tp.nextDialog = [&](QDialog *d) {
            QApplication::setActiveWindow(d);
            [&] {
                // Ok waits for a change; Tab passes it by until then.
                QCOMPARE(kolecko(d), (QStringList{"PageControl1", "Ed_NazevSubjektu", "Ed_JmenoPokladnika", "Ed_Ulice",
                                                  "Ed_PSC", "Ed_Mesto", "Ed_IC", "Ed_DIC", "Ed_Tel", "Ed_Email",
                                                  "Tl_Storno"}));
                QTest::keyClicks(d->findChild<QLineEdit *>("Ed_NazevSubjektu"), QStringLiteral("Firma"));
                enterNa(d, "Tl_Ok");
            }();
            return d->result();
        };
        QVERIFY(Akce_NastaveniExecute(nullptr, nastaveni, ini, {}));
        QCOMPARE(nastaveni.NazevSubjektu, QStringLiteral("Firma"));
        QCOMPARE(nactiNastaveni(ini).NazevSubjektu, QStringLiteral("Firma"));
    }
}

// Ctrl+Enter and the like are no presses of the focused button.
void TestKlavesnice::enterSModifikatoremNeni()
{
    QDialog d;
    auto *b = new QPushButton(QStringLiteral("Tlačítko"), &d);
    b->setAutoDefault(false);
    int stisknuto = 0;
    connect(b, &QPushButton::clicked, &d, [&] { ++stisknuto; });
    d.show();
    QApplication::setActiveWindow(&d);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(b, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(stisknuto, 0);
    QTest::keyClick(b, Qt::Key_Return);
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(stisknuto, 2);
    b->setEnabled(false);
    QTest::keyClick(&d, Qt::Key_Return);
    QCOMPARE(stisknuto, 2);
}

QTEST_MAIN(TestKlavesnice)
#include "tst_klavesnice.moc"
