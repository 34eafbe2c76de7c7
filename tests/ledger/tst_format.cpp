// Shared text forms: the date patterns, the short date, the money display, zero padding.

#include "ledger/Format.h"

#include <QLocale>
#include <QtTest>

using namespace kasibo;

// Compares the text forms of dates, amounts and padded numbers with fixed expected strings. Each
// _data slot fills a table, and Qt Test runs the slot of the same name once per row, where QFETCH
// picks the columns by name. The slots share the process-wide default locale, which is Czech
// except inside the one slot that switches it and puts it back.
class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    void datePatterns_data()
    {
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QString>("vzor");
        QTest::addColumn<QString>("expected");
        const QDate d(2009, 3, 5);
        QTest::newRow("dd.mm.yyyy") << d << "dd.mm.yyyy" << "05.03.2009";
        QTest::newRow("d.m.yyyy") << d << "d.m.yyyy" << "5.3.2009";
        // Czech puts the month in the genitive after a day, so the result is března, not březen.
        QTest::newRow("month name inside a date") << d << "d. mmmm yyyy" << "5. března 2009";
        QTest::newRow("spaces and hyphens") << d << "dd mm yyyy" << "05 03 2009";
        QTest::newRow("iso") << d << "yyyy-mm-dd" << "2009-03-05";
        QTest::newRow("two-digit year") << d << "d.m.yy" << "5.3.09";
        QTest::newRow("capital letters") << d << "DD.MM.YYYY" << "05.03.2009";
        // The quoted d stays a letter; only the d outside the quotes becomes 5.
        QTest::newRow("quoted text") << d << "'den' d" << "den 5";
        QTest::newRow("slash is the date separator") << d << "d/m/yyyy" << "5.3.2009";
        QTest::newRow("day name") << QDate(2024, 3, 4) << "dddd d.m." << "pondělí 4.3.";
        QTest::newRow("invalid date") << QDate() << "dd.mm.yyyy" << "";
    }
    void datePatterns()
    {
        QFETCH(QDate, datum);
        QFETCH(QString, vzor);
        QFETCH(QString, expected);
        QCOMPARE(formatujDatum(datum, vzor), expected);
    }

    void shortDateHasFourDigitYear()
    {
        QVERIFY(kratkyFormatDatumu().contains("yyyy"));
        QCOMPARE(kratkeDatum(QDate(2009, 3, 5)), QStringLiteral("05.03.2009"));
        // An empty pattern falls back to the short date.
        QCOMPARE(zobrazDatum(QDate(2009, 3, 5), QString()), QStringLiteral("05.03.2009"));
        QCOMPARE(zobrazDatum(QDate(2009, 3, 5), "d.m.yyyy"), QStringLiteral("5.3.2009"));
    }

    void money_data()
    {
        QTest::addColumn<qint64>("castka");
        QTest::addColumn<QString>("expected");
        // Read from the locale because Czech groups digits with a no-break space, easily mistaken
        // in source for a plain one.
        const QString g = QLocale().groupSeparator();
        QTest::newRow("zero") << qint64(0) << "0,00 Kč";
        QTest::newRow("seven") << qint64(7) << "7,00 Kč";
        QTest::newRow("thousands") << qint64(1500) << "1" + g + "500,00 Kč";
        QTest::newRow("negative") << qint64(-500) << "-500,00 Kč";
        QTest::newRow("32-bit max") << qint64(2147483647) << "2" + g + "147" + g + "483" + g + "647,00 Kč";
        // Twice the 32-bit maximum; cut to 32 bits it would show as -2.
        QTest::newRow("beyond 32 bits") << qint64(4294967294) << "4" + g + "294" + g + "967" + g + "294,00 Kč";
    }
    void money()
    {
        QFETCH(qint64, castka);
        QFETCH(QString, expected);
        QCOMPARE(FormatPenez(castka), expected);
    }

    void moneyZeroIgnoresLocale()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Zero keeps its fixed text with a decimal comma, while 1500 below follows the English
        // locale.
        QCOMPARE(FormatPenez(0), QStringLiteral("0,00 Kč"));
        QCOMPARE(FormatPenez(1500), QStringLiteral("1,500.00 Kč"));
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    }

    void padding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pads") << "42" << "0042";
        QTest::newRow("exact") << "1234" << "1234";
        // Text longer than four characters loses its end: 10000 keeps 1000.
        QTest::newRow("cuts") << "10000" << "1000";
        QTest::newRow("empty") << "" << "0000";
    }
    void padding()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ZarovnejNulami(text, 4, 2), expected);
    }
};

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
