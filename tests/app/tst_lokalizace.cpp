// The program's texts are Czech whatever the desktop's locale: each case starts the program's
// own set-up in a child process under another LANG and reads back what it formats.

#include "app/Prostredi.h"
#include "ledger/Format.h"
#include "ledger/Pohled.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

#include <cstdio>

using namespace kasibo;

namespace {

// Set for the child alone. Without this mark the child would run the tests itself and start
// children of its own without end.
const char *const znackaPotomka = "KASIBO_VYPIS_FORMATU";

// What the child prints, one text a line.
QStringList vystupy()
{
    const QDate den(2020, 1, 1);
    // The order must match the expected list in ceskeVystupy(), which is compared line by line. A
    // text added here may be neither empty nor contain a line break, because the parent splits at
    // breaks and drops empty parts. The first of January shows the leading zeros of the grid date,
    // "01.01.2020", and their absence in "1. ledna 2020".
    return {
        zobrazDatum(den, QString()),                      // grid date without a pattern
        formatujDatum(den, QStringLiteral("d. mmmm yyyy")),
        FormatPenez(125050000),
        FormatPenez(-1500),
        FormatPenez(0),
        textPocitadla(1200, 100000),
        QCoreApplication::translate("QPlatformTheme", "Cancel"),   // Qt's own standard button
        QCoreApplication::translate("QPlatformTheme", "&Yes"),
    };
}

} // namespace

// The same executable plays both parts: main() turns it into the printing child or the test run. A
// separate process is needed because the locale is taken from the environment as a program starts.
class TestLokalizace : public QObject
{
    Q_OBJECT

private slots:
    void ceskeVystupy_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("C") << "C";
        QTest::newRow("C.UTF-8") << "C.UTF-8";
        QTest::newRow("en_US.UTF-8") << "en_US.UTF-8";
        QTest::newRow("de_DE.UTF-8") << "de_DE.UTF-8";
        QTest::newRow("cs_CZ.UTF-8") << "cs_CZ.UTF-8";
    }
    void ceskeVystupy()
    {
        QFETCH(QString, lang);
        // Starts from the full environment, so the child keeps what it needs to run, such as the
        // display settings, and only the language variables differ.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LANGUAGE goes before LANG in the choice of translations, so the desktop's own value
        // would hide the one under test.
        env.remove(QStringLiteral("LANGUAGE"));
        for (const char *promenna : {"LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MESSAGES"})
            env.remove(QString::fromLatin1(promenna));
        env.insert(QStringLiteral("LANG"), lang);
        // LC_ALL overrides the separate categories, which makes the tested value hold for numbers,
        // dates and messages alike.
        env.insert(QStringLiteral("LC_ALL"), lang);
        env.insert(QString::fromLatin1(znackaPotomka), QStringLiteral("1"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // The child writes UTF-8 whatever its LANG, so it is decoded as UTF-8 here. The line break
        // after the last text would give an empty part, which is dropped.
        const QStringList radky = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);

        const QString g(QChar(0x00A0));   // the Czech thousands separator: a no-break space
        const QStringList ocekavano{
            QStringLiteral("01.01.2020"),
            QStringLiteral("1. ledna 2020"),
            "125" + g + "050" + g + "000,00 Kč",
            "-1" + g + "500,00 Kč",
            QStringLiteral("0,00 Kč"),
            QStringLiteral("1200 z 100000"),
            QStringLiteral("Zrušit"),
            QStringLiteral("&Ano"),
        };
        QCOMPARE(radky, ocekavano);
    }
};

int main(int argc, char *argv[])
{
    // Decided before QtTest is touched, so the child's output holds the formatted texts and no
    // test report.
    if (qEnvironmentVariableIsSet(znackaPotomka)) {
        QApplication app(argc, argv);
        // The child sets no locale by itself; if the texts come out Czech, it is this set-up of
        // the program that did it.
        pripravitAplikaci();
        const QByteArray text = vystupy().join(u'\n').toUtf8() + '\n';
        // Writes the bytes as they are, by length, so no conversion by the locale under test can
        // alter the accented letters.
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    // The parent only compares strings and formats none of these texts, so it runs without the
    // program's set-up.
    QApplication app(argc, argv);
    TestLokalizace t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_lokalizace.moc"
