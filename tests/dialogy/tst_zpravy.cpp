// Message boxes, the command wrapper, the shell and event helpers.
#include "TestPresenter.h"

#include "data/Errors.h"
#include "ledger/Aplikace.h"
#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/Prikaz.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <stdexcept>

using namespace kasibo;

namespace {
using Buttons = QMessageBox::StandardButtons;
// Expected caption of boxes that get no caption of their own. initTestCase() hands the same string
// to Aplikace, so the rows can compare against it.
const QString titulek = QStringLiteral("Pokladní kniha");

// Types a text key by key, characters beyond ASCII included.
void napsat(QWidget *w, const QString &text)
{
    // The loop walks UTF-16 units. A Czech letter such as "ž" is one unit, so each letter makes
    // exactly one press and can cause at most one beep.
    for (QChar znak : text) {
        // QTest::keyClick() takes a plain char, so only ASCII can go this way.
        if (znak.unicode() < 128) {
            QTest::keyClick(w, char(znak.unicode()));
        } else {
            // The line edit inserts the text carried by the event, so the key code can stay
            // unknown. The release follows the press to make a complete keystroke.
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(znak), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(znak), Qt::NoModifier);
        }
    }
}
} // namespace

// Catches the addresses that QDesktopServices would otherwise give to the desktop. The handler is
// called by slot name, so this has to be a QObject whose slot takes one QUrl and is named as in
// setUrlHandler().
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void otevrit(const QUrl &url) { urls << url; }
};

class TestZpravy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before the first test, so that default-constructed QLocale objects are Czech
        // whatever the machine is set to.
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Aplikace::setTitulek(titulek);
    }

    void dotaz_data();
    void dotaz();
    void informacniSchranky_data();
    void informacniSchranky();
    void opakujZnak_data();
    void opakujZnak();
    void prikaz_data();
    void prikaz();
    void skutecnaSchranka_data();
    void skutecnaSchranka();
    void otevritDokument_data();
    void otevritDokument();
    void otevritDokumentPredaCestuSMezerami();
    void odkaz();
    void filtrCisla_data();
    void filtrCisla();
};

void TestZpravy::dotaz_data()
{
    // A column's type has to match exactly what is streamed into it and what QTEST compares later.
    // That is why the button sets are built as Buttons and not as single buttons; plain literals
    // are accepted for QString columns.
    QTest::addColumn<int>("druh");
    QTest::addColumn<QString>("nadpis");
    QTest::addColumn<QMessageBox::StandardButton>("stisknout");
    QTest::addColumn<bool>("ukazano");
    QTest::addColumn<QString>("ocekavanyNadpis");
    QTest::addColumn<Buttons>("tlacitka");
    QTest::addColumn<QMessageBox::Icon>("ikona");
    QTest::addColumn<int>("odpoved");

    const Buttons anoNe = QMessageBox::Yes | QMessageBox::No;
    const Buttons anoNeStorno = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QTest::newRow("kind 1: Yes/No, question mark, Yes -> 6")
        << 1 << "Pozor!" << QMessageBox::Yes << true << "Pozor!" << anoNe << QMessageBox::Question << 6;
    // An empty caption has to fall back to the application title, so the expected caption differs
    // from the one passed in.
    QTest::newRow("kind 2: Yes/No, warning, No -> 7, empty caption is the title")
        << 2 << "" << QMessageBox::No << true << titulek << anoNe << QMessageBox::Warning << 7;
    QTest::newRow("kind 3: Yes/No/Cancel, question mark, Cancel -> 2")
        << 3 << "Pozor!" << QMessageBox::Cancel << true << "Pozor!" << anoNeStorno << QMessageBox::Question << 2;
    QTest::newRow("kind 4: Yes/No/Cancel, warning, Yes -> 6")
        << 4 << "Varování" << QMessageBox::Yes << true << "Varování" << anoNeStorno << QMessageBox::Warning << 6;
    // Kinds outside 1 to 4 open no box and return 0. The caption, button and icon values here only
    // fill the columns, because dotaz() returns before it reads them.
    QTest::newRow("kind 0 shows nothing") << 0 << "Pozor!" << QMessageBox::Yes << false << "" << Buttons() << QMessageBox::NoIcon << 0;
    QTest::newRow("kind 5 shows nothing") << 5 << "Pozor!" << QMessageBox::Yes << false << "" << Buttons() << QMessageBox::NoIcon << 0;
}

void TestZpravy::dotaz()
{
    QFETCH(int, druh);
    QFETCH(QString, nadpis);
    QFETCH(QMessageBox::StandardButton, stisknout);
    QFETCH(bool, ukazano);

    TestPresenter tp;
    if (ukazano)
        tp.answers << stisknout;
    // The call returns only once the box is answered, so the answer has to be queued before it.
    // The line break in the text checks that a text of two lines arrives unchanged.
    const int odpoved = ZpravaDotaz(nadpis, QStringLiteral("Opravdu?\nDruhý řádek"), quint8(druh));
    QTEST(odpoved, "odpoved");
    QCOMPARE(tp.messages.size(), ukazano ? 1 : 0);
    // Without a box there is no message to look at, and first() must not be called on an empty
    // list.
    if (!ukazano)
        return;
    const TestPresenter::Message &m = tp.messages.first();
    QTEST(m.nadpis, "ocekavanyNadpis");
    QCOMPARE(m.text, QStringLiteral("Opravdu?\nDruhý řádek"));
    QTEST(m.tlacitka, "tlacitka");
    QTEST(m.ikona, "ikona");
    // No is the preselected button for all four kinds, whatever button the row presses.
    QCOMPARE(m.vychozi, QMessageBox::No);
}

void TestZpravy::informacniSchranky_data()
{
    // The call itself is the test data. Each lambda is wrapped in std::function explicitly,
    // because streaming a bare lambda would not match the column type.
    QTest::addColumn<std::function<void()>>("ukazat");
    QTest::addColumn<QString>("nadpis");
    QTest::addColumn<QMessageBox::Icon>("ikona");

    QTest::newRow("Zprava: always the title")
        << std::function<void()>([] { Zprava(QStringLiteral("text")); }) << titulek << QMessageBox::Information;
    QTest::newRow("ZpravaInfo with caption")
        << std::function<void()>([] { ZpravaInfo(QStringLiteral("Pozor!"), QStringLiteral("text")); })
        << "Pozor!" << QMessageBox::Information;
    QTest::newRow("ZpravaInfo with empty caption")
        << std::function<void()>([] { ZpravaInfo(QString(), QStringLiteral("text")); }) << titulek << QMessageBox::Information;
    QTest::newRow("ZpravaVarovani with caption")
        << std::function<void()>([] { ZpravaVarovani(QStringLiteral("Upozornění"), QStringLiteral("text")); })
        << "Upozornění" << QMessageBox::Warning;
    QTest::newRow("ZpravaVarovani with empty caption")
        << std::function<void()>([] { ZpravaVarovani(QString(), QStringLiteral("text")); }) << titulek << QMessageBox::Warning;
    QTest::newRow("ZpravaChyba: critical, the title")
        << std::function<void()>([] { ZpravaChyba(QStringLiteral("text")); }) << titulek << QMessageBox::Critical;
}

void TestZpravy::informacniSchranky()
{
    QFETCH(std::function<void()>, ukazat);
    TestPresenter tp;
    ukazat();
    // Checked before the list is indexed: a failed QCOMPARE leaves the test, so messages[0] is
    // read only when it exists.
    QCOMPARE(tp.messages.size(), 1);
    QTEST(tp.messages[0].nadpis, "nadpis");
    QTEST(tp.messages[0].ikona, "ikona");
    QCOMPARE(tp.messages[0].text, QStringLiteral("text"));
    QCOMPARE(tp.messages[0].tlacitka, Buttons(QMessageBox::Ok));
}

void TestZpravy::opakujZnak_data()
{
    QTest::addColumn<QChar>("znak");
    QTest::addColumn<int>("pocet");
    QTest::addColumn<QString>("vysledek");
    QTest::newRow("three zeros") << QChar('0') << 3 << "000";
    QTest::newRow("non-ASCII character") << QChar(u'č') << 2 << "čč";
    // A count of zero or less gives an empty text. QString treats null and empty as equal, so
    // either would match.
    QTest::newRow("count 0") << QChar('0') << 0 << "";
    QTest::newRow("negative count") << QChar('0') << -2 << "";
}

void TestZpravy::opakujZnak()
{
    QFETCH(QChar, znak);
    QFETCH(int, pocet);
    QTEST(OpakujZnak(znak, pocet), "vysledek");
}

void TestZpravy::prikaz_data()
{
    QTest::addColumn<std::function<void()>>("telo");
    QTest::addColumn<bool>("dobehl");
    QTest::addColumn<QStringList>("zpravy");

    QTest::newRow("runs to its end") << std::function<void()>([] {}) << true << QStringList();
    // An Abort ends the command without a box. The false result is then the only sign for the
    // caller that the body did not finish.
    QTest::newRow("silent abort shows nothing") << std::function<void()>([] { throw Abort(); }) << false << QStringList();
    QTest::newRow("database error shows its message")
        << std::function<void()>([] { throw ChybaDatabaze(QStringLiteral("Tabulka je zamčená.")); }) << false
        << QStringList{QStringLiteral("Tabulka je zamčená.")};
    // The bytes of what() have to be decoded as UTF-8, otherwise "Chyba čtení" would arrive
    // garbled and the comparison would fail.
    QTest::newRow("standard exception shows what(), UTF-8")
        << std::function<void()>([] { throw std::runtime_error("Chyba čtení"); }) << false
        << QStringList{QStringLiteral("Chyba čtení")};
    // An int is no exception class, so only a catch for everything can stop it. The user then gets
    // a general text.
    QTest::newRow("anything else is caught too") << std::function<void()>([] { throw 42; }) << false
                                                 << QStringList{QStringLiteral("Neznámá chyba.")};
}

void TestZpravy::prikaz()
{
    QFETCH(std::function<void()>, telo);
    TestPresenter tp;
    // The wait cursor set inside the command is gone whichever way the command ends.
    const bool dobehl = spustPrikaz([&] {
        // The cursor object lives inside the command, so a throw from telo() destroys it while the
        // stack unwinds, before spustPrikaz() returns.
        KurzorCekani kurzor;
        // Proves that the cursor was really set. Without this the check after the command would
        // pass even if no cursor had ever been shown.
        QVERIFY(QApplication::overrideCursor());
        telo();
    });
    QTEST(dobehl, "dobehl");
    QVERIFY(!QApplication::overrideCursor());
    QTEST(tp.texts(), "zpravy");
    // Rows that expect no message skip this loop. Any message that was shown has to be critical
    // and carry the application title.
    for (const TestPresenter::Message &m : tp.messages) {
        QCOMPARE(m.ikona, QMessageBox::Critical);
        QCOMPARE(m.nadpis, titulek);
    }
}

// A real QMessageBox, driven through the keyboard and the close button.
void TestZpravy::skutecnaSchranka_data()
{
    QTest::addColumn<int>("druh");
    QTest::addColumn<QStringList>("kroky");
    QTest::addColumn<int>("odpoved");

    QTest::newRow("kind 1: Enter answers No") << 1 << QStringList{"enter"} << 7;
    QTest::newRow("kind 3: Enter answers No") << 3 << QStringList{"enter"} << 7;
    QTest::newRow("kind 3: Esc answers Cancel") << 3 << QStringList{"esc"} << 2;
    QTest::newRow("kind 4: close button answers Cancel") << 4 << QStringList{"close"} << 2;
    // A question without Cancel has no answer for Esc or the close button, so both are ignored and
    // the box stays open until Yes ends it with 6.
    QTest::newRow("kind 2: Esc and close do nothing, Yes still answers")
        << 2 << QStringList{"esc", "close", "yes"} << 6;
}

void TestZpravy::skutecnaSchranka()
{
    QFETCH(int, druh);
    QFETCH(QStringList, kroky);

    bool byloVidet = false;
    bool tlacitkoZavrit = false;
    // No TestPresenter exists here, so ZpravaDotaz() opens a real modal box and blocks. The steps
    // are therefore scheduled beforehand and run inside the event loop of the box.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        byloVidet = true;
        // Read while the box exists; the comparison comes after the call, when the box pointer
        // must no longer be used.
        tlacitkoZavrit = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        for (const QString &krok : kroky) {
            // Looked up again for each step, since a step may move the focus. Without a focused
            // child the key goes to the box itself.
            QWidget *cil = box->focusWidget() ? box->focusWidget() : box;
            if (krok == "enter")
                QTest::keyClick(cil, Qt::Key_Return);
            else if (krok == "esc")
                QTest::keyClick(cil, Qt::Key_Escape);
            else if (krok == "close")
                box->close();
            else if (krok == "yes")
                box->button(QMessageBox::Yes)->click();
            // Lets one step take full effect before the next, so that an ignored Esc is really
            // over when the close follows.
            QCoreApplication::processEvents();
        }
    });
    // Never hang: whatever is still open after a while is closed with an impossible answer.
    QTimer pojistka;
    pojistka.setSingleShot(true);
    connect(&pojistka, &QTimer::timeout, this, [] {
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            box->done(-1);
    });
    // Five seconds are the limit for an unanswered box. The timer is a local object, so leaving
    // the test earlier cancels it.
    pojistka.start(5000);

    const int odpoved = ZpravaDotaz(QStringLiteral("Pozor!"), QStringLiteral("Opravdu?"), quint8(druh));
    QVERIFY(byloVidet);
    QTEST(odpoved, "odpoved");
    // Only a box with Cancel offers the window's close button.
    QCOMPARE(tlacitkoZavrit, druh >= 3);
}

void TestZpravy::otevritDokument_data()
{
    QTest::addColumn<QString>("soubor");   // "@" stands for an existing file with spaces in its path
    QTest::addColumn<QString>("parametry");
    QTest::addColumn<bool>("vysledek");
    QTest::addColumn<QString>("otevrenaAdresa");
    QTest::addColumn<QString>("spustenyProgram");

    QTest::newRow("existing file with spaces, no parameters") << "@" << "" << true << "@" << "";
    QTest::newRow("web address") << "http://www.kasibo.cz" << "" << true << "http://www.kasibo.cz" << "";
    // A file that does not exist gives false without a box, an opened address or a started
    // program; the next row checks the same for a file: URL.
    QTest::newRow("missing file") << "/neni/Kasibo help.chm" << "" << false << "" << "";
    QTest::newRow("missing file as file: URL") << "file:///neni/Kasibo.chm" << "" << false << "" << "";
    QTest::newRow("empty name") << "" << "" << false << "" << "";
    // The parameters have to arrive as one argument "-a b", not split at the space into "-a" and
    // "b".
    QTest::newRow("with parameters: started as a program, parameters in one piece")
        << "@" << "-a b" << true << "" << "@";
}

void TestZpravy::otevritDokument()
{
    QFETCH(QString, soubor);
    QFETCH(QString, parametry);
    QFETCH(QString, otevrenaAdresa);
    QFETCH(QString, spustenyProgram);

    QTemporaryDir slozka;
    const QString cesta = slozka.filePath(QStringLiteral("Nápověda k programu.chm"));
    QFile f(cesta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The path is known only once the temporary folder exists, so the data rows use "@" and it is
    // replaced here.
    const auto dosadit = [&](const QString &s) { return s == "@" ? cesta : s; };

    TestPresenter tp;
    QTEST(OtevritDokument(dosadit(soubor), parametry), "vysledek");
    QCOMPARE(tp.messages.size(), 0);
    if (otevrenaAdresa.isEmpty()) {
        QCOMPARE(tp.openedUrls.size(), 0);
    } else {
        QCOMPARE(tp.openedUrls.size(), 1);
        // A local path needs fromLocalFile() to become a proper file: URL, while the web address
        // is already complete and is only parsed.
        const QUrl ocekavana = otevrenaAdresa == "@" ? QUrl::fromLocalFile(cesta) : QUrl(otevrenaAdresa);
        QCOMPARE(tp.openedUrls[0], ocekavana);
    }
    if (spustenyProgram.isEmpty()) {
        QCOMPARE(tp.startedPrograms.size(), 0);
    } else {
        QCOMPARE(tp.startedPrograms.size(), 1);
        QCOMPARE(tp.startedPrograms[0].first, dosadit(spustenyProgram));
        QCOMPARE(tp.startedPrograms[0].second, QStringList{parametry});
    }
}

// Through the real presenter: the desktop receives the path with its spaces intact.
void TestZpravy::otevritDokumentPredaCestuSMezerami()
{
    QTemporaryDir slozka;
    const QString cesta = slozka.filePath(QStringLiteral("Moje doklady/Kniha 2024.csv"));
    // Opening a file for writing does not create its folder, so "Moje doklady" has to be made
    // first.
    QVERIFY(QDir().mkpath(QFileInfo(cesta).path()));
    QFile f(cesta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    UrlSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "otevrit");
    const bool ok = OtevritDokument(cesta, QString());
    // The handler is removed before the first check that could leave the test, because it must not
    // stay registered after the local sink is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY(ok);
    QCOMPARE(sink.urls.size(), 1);
    QCOMPARE(sink.urls[0].toLocalFile(), cesta);
}

void TestZpravy::odkaz()
{
    QLabel la(QStringLiteral("www.kasibo.cz"));
    la.setObjectName(QStringLiteral("La_URL"));
    QFont f = la.font();
    f.setUnderline(true);
    // Bold is set at the start to show what hovering does: entering removes underline and bold,
    // and leaving brings back the underline only.
    f.setBold(true);
    la.setFont(f);
    PripojitOdkaz(&la);
    la.show();
    QVERIFY(QTest::qWaitForWindowExposed(&la));

    TestPresenter tp;
    // The events are sent directly to the label, so the test does not depend on where the real
    // mouse pointer is.
    QEvent vstup(QEvent::Enter);
    QCoreApplication::sendEvent(&la, &vstup);
    QVERIFY(!la.font().underline());
    QVERIFY(!la.font().bold());
    QEvent odchod(QEvent::Leave);
    QCoreApplication::sendEvent(&la, &odchod);
    QVERIFY(la.font().underline());
    QVERIFY(!la.font().bold());

    QTest::mouseClick(&la, Qt::LeftButton);
    QCOMPARE(tp.openedUrls, QList<QUrl>{QUrl(QStringLiteral("http://www.kasibo.cz"))});
}

void TestZpravy::filtrCisla_data()
{
    QTest::addColumn<QString>("klavesy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pipnuti");

    QTest::newRow("digits, minus and full stop pass") << "-12.5" << "-12.5" << 0;
    QTest::newRow("letters type nothing and beep") << "1a2b" << "12" << 2;
    // The space and the comma are each refused with a beep, so "1 2,3" leaves "123" and two beeps.
    QTest::newRow("space and comma type nothing") << "1 2,3" << "123" << 2;
    QTest::newRow("non-ASCII letter") << "ž7" << "7" << 1;
}

void TestZpravy::filtrCisla()
{
    QFETCH(QString, klavesy);
    QLineEdit pole;
    PripojitFiltrCisla(&pole);
    TestPresenter tp;
    napsat(&pole, klavesy);
    QTEST(pole.text(), "text");
    QTEST(tp.beeps, "pipnuti");

    // Backspace is never filtered.
    const QString pred = pole.text();
    QTest::keyClick(&pole, Qt::Key_Backspace);
    // Every row leaves at least one character, so there is always something to delete; "12"
    // becomes "1" and the beep count stays as it was.
    QCOMPARE(pole.text(), pred.chopped(1));
    QTEST(tp.beeps, "pipnuti");
}

QTEST_MAIN(TestZpravy)
#include "tst_zpravy.moc"
