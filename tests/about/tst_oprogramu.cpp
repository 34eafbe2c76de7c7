// The About box: its grid for each logo, with and without the print module's row, its texts,
// the link and its closing.

#include "data/Clock.h"
#include "ledger/Aplikace.h"
#include "dialogy/Dialogy.h"
#include "dialogy/OProgramu.h"

#include "TestPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace kasibo;

namespace {

// The colour is handed to ZobrazOProgramu in most tests, but akce() gives the command no colour
// and still expects this one on the captions, so the constant has to equal what the command uses
// by itself.
const QColor barvaPopisku(120, 145, 177);

// Side 0 gives a null pixmap, which stands for a program without a logo; other sides give a filled
// square, so one number describes the picture in the test data.
QPixmap logo(int strana)
{
    if (strana == 0)
        return {};
    QPixmap p(strana, strana);
    p.fill(Qt::darkBlue);
    return p;
}

// Gives null when the box has no label of that name; mrizka() relies on this to check that the
// module's row and the logo are absent.
QLabel *stitek(QDialog *d, const char *jmeno)
{
    return d->findChild<QLabel *>(QString::fromLatin1(jmeno));
}

} // namespace

// Each test hands TestPresenter a function that receives the opened box in place of a user,
// inspects or operates it and returns its result. What the box showed is checked inside that
// function; what was recorded about it (dialogs, messages, opened addresses) is checked after the
// call returns.
class TestOProgramu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Aplikace::setTitulek(QStringLiteral("Pokladní kniha"));
    }

    void cleanup() { Clock::setToday(QDate()); }

    void mrizka_data()
    {
        // The numbers hang together: values start 160 right of the captions with the module's row
        // and 136 without it; the button lies 24 per row plus 4 below y (24 + 6 * 24 + 4 = 172),
        // and the height is the button's y plus 37. A logo of 48 stands beside the grid (x = 16 +
        // 48 + 16 = 80), one of 64 above it (y = 16 + 64 = 80).
        QTest::addColumn<int>("logo");         // side of a square logo, 0 none
        QTest::addColumn<bool>("tiskmod");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("hodnoty");
        QTest::addColumn<int>("tlacitkoY");
        QTest::addColumn<int>("vyska");        // client height: outer height - 28

        QTest::newRow("bez loga, s modulem") << 0 << true << 56 << 24 << 216 << 172 << 209;
        QTest::newRow("bez loga, bez modulu") << 0 << false << 56 << 24 << 192 << 148 << 185;
        QTest::newRow("logo 48, s modulem") << 48 << true << 80 << 16 << 240 << 164 << 201;
        QTest::newRow("logo 48, bez modulu") << 48 << false << 80 << 16 << 216 << 140 << 177;
        QTest::newRow("logo 64, s modulem") << 64 << true << 64 << 80 << 224 << 228 << 265;
        QTest::newRow("logo 64, bez modulu") << 64 << false << 64 << 80 << 200 << 204 << 241;
    }

    void mrizka()
    {
        QFETCH(int, logo);
        QFETCH(bool, tiskmod);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, hodnoty);
        QFETCH(int, tlacitkoY);
        QFETCH(int, vyska);

        using Radek = std::pair<const char *, const char *>;
        // The order is that of the rows from the top, as the index gives the expected y: the
        // author is row 2 with the module's row and row 1 without it, so the rows below close up.
        QList<Radek> radky = {Radek("La_VerzeProgramu", "La_CisloVerze")};
        if (tiskmod)
            radky << Radek("La_VerzeTiskmod", "La_CisloVerzeTiskmod");
        radky << Radek("La_AutorProgramu", "La_Autor") << Radek("La_HotLine", "La_Telefon")
              << Radek("La_DomovskaStranka", "La_URL") << Radek("La_Copyright", "La_DrzitelPrav");

        TestPresenter tp;
        tp.nextDialog = [&](QDialog *d) -> int {
            // The checks sit in an inner lambda without a result because a failed QCOMPARE or
            // QVERIFY executes a bare return, which would not compile in a function returning int.
            [&] {
                QCOMPARE(d->size(), QSize(480, vyska));
                for (int i = 0; i < radky.size(); ++i) {
                    QLabel *popis = stitek(d, radky[i].first);
                    QLabel *hodnota = stitek(d, radky[i].second);
                    QVERIFY2(popis && hodnota, radky[i].first);
                    QCOMPARE(popis->pos(), QPoint(x, y + 24 * i));
                    QCOMPARE(hodnota->pos(), QPoint(hodnoty, y + 24 * i));
                    QVERIFY(popis->font().bold());
                    QCOMPARE(popis->palette().color(QPalette::WindowText), barvaPopisku);
                    // QRect::right() is the last pixel column inside the label, so a strict
                    // comparison means that the caption ends before the value begins.
                    QVERIFY(popis->geometry().right() < hodnoty);   // the caption fits its column
                }
                QCOMPARE(stitek(d, "La_VerzeTiskmod") != nullptr, tiskmod);
                auto *ok = d->findChild<QPushButton *>(QStringLiteral("Tl_Ok"));
                QCOMPARE(ok->geometry(), QRect(376, tlacitkoY, 75, 25));
                QLabel *obrazek = stitek(d, "Logo");
                QCOMPARE(obrazek != nullptr, logo > 0);
                if (obrazek)
                    QCOMPARE(obrazek->geometry(), QRect(16, 16, logo, logo));
            }();
            return QDialog::Rejected;
        };
        // The fetched int hides the function of the same name, hence the ::. An empty module text
        // stands for the box without that row.
        ZobrazOProgramu(::logo(logo), false, barvaPopisku, QStringLiteral("1.2"), QStringLiteral("2014-07-07"),
                        tiskmod ? QStringLiteral("Tiskmod  1.0") : QString());
        // The checks above run inside the box; without this line a box that did not open would
        // pass unnoticed.
        QCOMPARE(tp.dialogs, QStringList{QStringLiteral("O programu")});
    }

    // The command: the version from the build, the module's version or, when the module cannot
    // be asked, its own message first and then the box with the bare row.
    void akce_data()
    {
        // The expected row is the module's name, two spaces and the version, so an empty version
        // leaves the name with both spaces.
        QTest::addColumn<QString>("verzeModulu");
        QTest::addColumn<QString>("zpravaModulu");
        QTest::addColumn<QString>("radekModulu");

        QTest::newRow("modul odpoví") << "1.0.3" << QString() << "Tiskmod  1.0.3";
        QTest::newRow("modul chybí") << QString() << "Nelze načíst DLL!" << "Tiskmod  ";
    }

    void akce()
    {
        QFETCH(QString, verzeModulu);
        QFETCH(QString, zpravaModulu);
        QFETCH(QString, radekModulu);

        QCOMPARE(VerzeSouboru(), QStringLiteral("1.2"));
        TestPresenter tp;
        // No message count can be -1, so the last comparison fails if the box did not open.
        int zpravPredOknem = -1;
        tp.nextDialog = [&](QDialog *d) -> int {
            zpravPredOknem = int(tp.messages.size());
            [&] {
                QCOMPARE(d->windowTitle(), QStringLiteral("O programu Pokladní kniha"));
                QCOMPARE(stitek(d, "La_CisloVerze")->text(), QStringLiteral("1.2     2014-07-07"));
                QCOMPARE(stitek(d, "La_CisloVerzeTiskmod")->text(), radekModulu);
                QCOMPARE(stitek(d, "La_VerzeProgramu")->palette().color(QPalette::WindowText), barvaPopisku);
                QCOMPARE(stitek(d, "Logo")->pixmap().size(), QSize(48, 48));
            }();
            return QDialog::Rejected;
        };
        // Plays the part of the query to the module: on failure it reports the message itself and
        // returns an empty version, which the command has to accept and still open the box.
        Akce_OProgramuExecute(logo(48), [&] {
            if (!zpravaModulu.isEmpty())
                Zprava(zpravaModulu);
            return verzeModulu;
        });
        QCOMPARE(tp.dialogs.size(), 1);
        QCOMPARE(tp.texts(), zpravaModulu.isEmpty() ? QStringList() : QStringList{zpravaModulu});
        // Equal counts mean that no message came after the box opened: 1 and 1 for the failing
        // module, 0 and 0 otherwise.
        QCOMPARE(zpravPredOknem, int(tp.messages.size()));
    }

    void copyright_data()
    {
        QTest::addColumn<QDate>("dnes");
        QTest::addColumn<QString>("text");
        // A clock showing 2009 must not give a range running backwards, so the first year 2014
        // stands alone; 2026 gives the range.
        QTest::newRow("hodiny před prvním rokem") << QDate(2009, 6, 1) << QStringLiteral("© 2014 projekt Kasibo");
        QTest::newRow("letos") << QDate(2026, 1, 2) << QStringLiteral("© 2014–2026 projekt Kasibo");
    }

    void copyright()
    {
        QFETCH(QDate, dnes);
        QFETCH(QString, text);
        Clock::setToday(dnes);
        QString zobrazeno;
        TestPresenter tp;
        tp.nextDialog = [&](QDialog *d) -> int {
            zobrazeno = stitek(d, "La_DrzitelPrav")->text();
            return QDialog::Rejected;
        };
        ZobrazOProgramu({}, true, barvaPopisku, QStringLiteral("1.2"), QStringLiteral("2014-07-07"), QString());
        QCOMPARE(zobrazeno, text);
    }

    // Maroon and underlined at rest, plain under the pointer; a click opens "http://" + the text.
    // Without an address the row says so and opens nothing.
    void odkaz()
    {
        // Changes a copy of the program's own details. The second box is opened without this
        // argument and is expected to have no address.
        UdajeVyrobce s = UdajeVyrobce::programu();
        s.domovskaStranka = QStringLiteral("example.org");
        TestPresenter tp;
        // Both functions are assigned before either box opens; the test counts on the presenter
        // using them in that order, the one with the address first.
        tp.nextDialog = [&](QDialog *d) -> int {
            [&] {
                QLabel *url = stitek(d, "La_URL");
                QCOMPARE(url->text(), QStringLiteral("example.org"));
                QCOMPARE(url->palette().color(QPalette::WindowText), QColor(128, 0, 0));
                QVERIFY(url->font().underline());
                QCOMPARE(url->cursor().shape(), Qt::PointingHandCursor);
                // The events are sent straight to the label, so the result does not depend on
                // where the real pointer is, and sendEvent returns after they are handled, so the
                // font can be read at once.
                QEvent enter(QEvent::Enter);
                QApplication::sendEvent(url, &enter);
                QVERIFY(!url->font().underline());
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(url, &leave);
                QVERIFY(url->font().underline());
                QTest::mouseClick(url, Qt::LeftButton);
            }();
            return QDialog::Rejected;
        };
        tp.nextDialog = [&](QDialog *d) -> int {
            [&] {
                QLabel *url = stitek(d, "La_URL");
                QCOMPARE(url->text(), QStringLiteral("neuvedena"));
                QTest::mouseClick(url, Qt::LeftButton);
            }();
            return QDialog::Rejected;
        };
        ZobrazOProgramu({}, true, barvaPopisku, QStringLiteral("1.2"), QStringLiteral("2014-07-07"), QString(), s);
        ZobrazOProgramu({}, true, barvaPopisku, QStringLiteral("1.2"), QStringLiteral("2014-07-07"), QString());
        // Exactly one address: the click in the first box opened it and the click in the second
        // added nothing.
        QCOMPARE(tp.openedUrls, QList<QUrl>{QUrl(QStringLiteral("http://example.org"))});
    }

    // Ok, Esc and the close button close the box; nothing of it stays behind.
    void zavreni_data()
    {
        QTest::addColumn<QString>("jak");
        QTest::newRow("Ok") << "ok";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("zavírací tlačítko") << "zavrit";
    }

    void zavreni()
    {
        QFETCH(QString, jak);
        // A QPointer turns null when the dialog is destroyed, so it can be tested after the call,
        // where a plain pointer would dangle.
        QPointer<QDialog> okno;
        TestPresenter tp;
        tp.nextDialog = [&](QDialog *d) -> int {
            okno = d;
            if (jak == QLatin1String("ok"))
                QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Tl_Ok")), Qt::LeftButton);
            else if (jak == QLatin1String("esc"))
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
            [&] { QVERIFY(!d->isVisible()); }();
            // Passes on the result that the way of closing has set, instead of a fixed one.
            return d->result();
        };
        ZobrazOProgramu(logo(48), true, barvaPopisku, QStringLiteral("1.2"), QStringLiteral("2014-07-07"),
                        QStringLiteral("Tiskmod  1.0"));
        QCOMPARE(tp.dialogs.size(), 1);
        QVERIFY(okno.isNull());
        const auto okna = QApplication::topLevelWidgets();
        for (QWidget *w : okna)
            QVERIFY(w->objectName() != QLatin1String("OProgramu"));
    }
};

QTEST_MAIN(TestOProgramu)
#include "tst_oprogramu.moc"
