// Amounts in Czech words and month names, as the voucher and the month report print them.

#include "print/CisloSlovy.h"

#include <QLocale>
#include <QtTest>

using namespace kasibo;

// Checks the conversion of numbers to Czech words, table by table: a _data slot fills the rows,
// and the slot of the same name runs once per row and compares the function's result with the
// expected text. Amounts from 1 to 99999 have words; zero, negative and larger ones give an empty
// text. SlovoCislice covers a single place of the number, while NazevMesice and RokData cover the
// parts of a date.
class TestCisloSlovy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    void cisloSlovy_data()
    {
        QTest::addColumn<qint32>("castka");
        QTest::addColumn<QString>("slova");
        // The words run together without spaces: 12345 is dvanácttisíc + třista + čtyřicetpět. The
        // form of the thousands follows the count: jedentisíc for 1, tisíce for 2 to 4, tisíc from
        // 5 up, and 22000 follows its last digit as dvacetdvatisíce.
        const struct
        {
            qint32 castka;
            const char *slova;
        } tabulka[] = {
            // the worked table
            {1, "jedna"}, {2, "dvě"}, {5, "pět"}, {11, "jedenáct"}, {21, "dvacetjedna"}, {22, "dvacetdvě"},
            {99, "devadesátdevět"}, {100, "jednosto"}, {111, "jednostojedenáct"}, {215, "dvěstěpatnáct"},
            {999, "devětsetdevadesátdevět"}, {1000, "jedentisíc"}, {1250, "jedentisícdvěstěpadesát"},
            {2002, "dvatisícedvě"}, {3500, "třitisícepětset"}, {5000, "pěttisíc"}, {10000, "desettisíc"},
            {12345, "dvanácttisíctřistačtyřicetpět"}, {20000, "dvacettisíc"}, {20500, "dvacettisícpětset"},
            {21000, "dvacetjedentisíc"}, {22000, "dvacetdvatisíce"}, {25000, "dvacetpěttisíc"},
            {50505, "padesáttisícpětsetpět"}, {99999, "devadesátdevěttisícdevětsetdevadesátdevět"},
            // a final 10 to 19 is one word
            {10, "deset"}, {110, "jednostodeset"}, {119, "jednostodevatenáct"}, {1010, "jedentisícdeset"},
            // thousands with something after them
            {1001, "jedentisícjedna"}, {1100, "jedentisícjednosto"}, {4444, "čtyřitisícečtyřistačtyřicetčtyři"},
            {10001, "desettisícjedna"}, {19999, "devatenácttisícdevětsetdevadesátdevět"},
            {30000, "třicettisíc"}, {24999, "dvacetčtyřitisícedevětsetdevadesátdevět"}, {90090, "devadesáttisícdevadesát"},
            // nothing to say
            {0, ""}, {-1, ""}, {-1250, ""}, {-25000, ""}, {std::numeric_limits<qint32>::min(), ""},
            {100000, ""}, {123456, ""}, {std::numeric_limits<qint32>::max(), ""},
        };
        // The amount names the row, so amounts must not repeat if a failure is to point at one
        // row.
        for (const auto &r : tabulka)
            QTest::addRow("%d", r.castka) << r.castka << QString::fromUtf8(r.slova);
    }
    void cisloSlovy()
    {
        QFETCH(qint32, castka);
        QFETCH(QString, slova);
        QCOMPARE(CisloSlovy(castka), slova);
    }

    void slovoCislice_data()
    {
        // misto is the place, 1, 100 or 1000, and cislice the count at that place. Units and
        // thousands take counts up to 19, because 10 to 19 are single words.
        QTest::addColumn<int>("misto");
        QTest::addColumn<int>("cislice");
        QTest::addColumn<QString>("slova");
        QTest::newRow("units 1") << 1 << 1 << QStringLiteral("jedna");
        QTest::newRow("units 4") << 1 << 4 << QStringLiteral("čtyři");
        QTest::newRow("units 19") << 1 << 19 << QStringLiteral("devatenáct");
        QTest::newRow("hundreds 2") << 100 << 2 << QStringLiteral("dvěstě");
        QTest::newRow("hundreds 5") << 100 << 5 << QStringLiteral("pětset");
        QTest::newRow("hundreds 9") << 100 << 9 << QStringLiteral("devětset");
        QTest::newRow("thousands 3") << 1000 << 3 << QStringLiteral("třitisíce");
        QTest::newRow("thousands 5") << 1000 << 5 << QStringLiteral("pěttisíc");
        QTest::newRow("thousands 19") << 1000 << 19 << QStringLiteral("devatenácttisíc");
    }
    void slovoCislice()
    {
        QFETCH(int, misto);
        QFETCH(int, cislice);
        QFETCH(QString, slova);
        QCOMPARE(SlovoCislice(misto, cislice), slova);
    }

    void nazevMesice_data()
    {
        QTest::addColumn<int>("mesic");
        QTest::addColumn<QString>("nazev");
        // Numbers outside 1 to 12 give an empty text, not an error.
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("1") << 1 << QStringLiteral("Leden");
        QTest::newRow("2") << 2 << QStringLiteral("Únor");
        QTest::newRow("6") << 6 << QStringLiteral("Červen");
        QTest::newRow("7") << 7 << QStringLiteral("Červenec");
        QTest::newRow("9") << 9 << QStringLiteral("Září");
        QTest::newRow("10") << 10 << QStringLiteral("Říjen");
        QTest::newRow("12") << 12 << QStringLiteral("Prosinec");
        QTest::newRow("13") << 13 << QString();
        QTest::newRow("255") << 255 << QString();
    }
    void nazevMesice()
    {
        QFETCH(int, mesic);
        QFETCH(QString, nazev);
        // The number is narrowed to one byte here, so the rows must stay within 0 to 255.
        QCOMPARE(NazevMesice(quint8(mesic)), nazev);
    }

    void rokData()
    {
        // The last second of one year and the first midnight of another: both keep their own year.
        QCOMPARE(RokData(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))), quint16(2024));
        QCOMPARE(RokData(QDateTime(QDate(2010, 1, 1), QTime(0, 0))), quint16(2010));
    }
};

// Supplies main(). The class is declared in a .cpp file, so its generated moc code has to be
// included below it.
QTEST_MAIN(TestCisloSlovy)
#include "tst_cislo_slovy.moc"
