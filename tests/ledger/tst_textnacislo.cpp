// Lenient reading of the voucher number's digits.
#include "ledger/TextNaCislo.h"

#include <QtTest>

using namespace kasibo;

// Feeds texts to TextNaCislo and compares the int: characters other than digits and signs are
// dropped, and a remainder that is not a valid int gives 0.
class TestTextNaCislo : public QObject
{
    Q_OBJECT

private slots:
    void cteni_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cislo");

        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("voucher digits with leading zeros") << "0012" << 12;
        QTest::newRow("other characters are dropped") << "a1 b2" << 12;
        QTest::newRow("nothing but letters") << "PD" << 0;
        QTest::newRow("sign kept") << "-7" << -7;
        QTest::newRow("plus sign") << "+7" << 7;
        QTest::newRow("misplaced sign") << "1-2" << 0;
        QTest::newRow("two signs") << "+-5" << 0;
        QTest::newRow("beyond the int range") << "99999999999" << 0;
        // The upper edge of a 32-bit int must still come through whole; the row above shows that a
        // larger number gives 0.
        QTest::newRow("largest int") << "2147483647" << 2147483647;
    }
    void cteni()
    {
        QFETCH(QString, text);
        QFETCH(int, cislo);
        QCOMPARE(TextNaCislo(text), cislo);
    }
};

QTEST_APPLESS_MAIN(TestTextNaCislo)
#include "tst_textnacislo.moc"
