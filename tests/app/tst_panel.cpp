// The status panel at the main window's smallest width: every label as wide as its text and
// none over another, from an empty ledger to the largest counts and 18-digit totals, also with
// the notice of a broken server connection.

#include "app/Prostredi.h"
#include "app/StavovyPanel.h"
#include "ledger/Format.h"
#include "ledger/Pohled.h"

#include <QLabel>
#include <QtTest>

using namespace kasibo;

// Label positions depend on the width of their texts, so the panel is measured with real fonts at
// the fixed size of 804 by 46. One test pushes the labels to their limits, the other holds the
// usual places while there is room.
class TestPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        // Text widths decide whether labels collide, so the result means something only in the
        // font the program really uses.
        QApplication::setFont(pismoAplikace());   // the program's own font
    }

    void stitkySeNeprekryvaji_data()
    {
        // The position is the row as the dataset gives it; the last column is the counter it must
        // produce. While inserting, the position is -1 and the counter reads 0.
        QTest::addColumn<int>("pozice");
        QTest::addColumn<int>("pocet");
        QTest::addColumn<QString>("rezim");
        QTest::addColumn<qint64>("prijmy");
        QTest::addColumn<qint64>("vydaje");
        QTest::addColumn<QString>("pocitadlo");

        // Sums and differences of such values stay far inside qint64, whose limit has 19 digits,
        // so the balance worked out below cannot overflow.
        const qint64 osmnact = 999999999999999999;   // 18 digits
        QTest::newRow("empty") << 0 << 0 << "[Prohlížení]" << qint64(0) << qint64(0) << "0 z 0";
        QTest::newRow("999") << 999 << 999 << "[Editace]" << qint64(1500) << qint64(2000) << "999 z 999";
        QTest::newRow("1000") << 1000 << 1000 << "[Prohlížení]" << osmnact << qint64(7) << "1000 z 1000";
        QTest::newRow("1 of 100000") << 1 << 100000 << "[Prohlížení]" << osmnact << osmnact - 1 << "1 z 100000";
        QTest::newRow("inserting into 100000")
            << -1 << 100000 << "[Vkládání]" << qint64(0) << osmnact << "0 z 100000";
        QTest::newRow("2147483647") << 2147483647 << 2147483647 << "[Vkládání]" << osmnact - 7 << osmnact
                                    << "2147483647 z 2147483647";
        // The longest balance of the set: 123456789012345678 - 999999999999999999 =
        // -876543210987654321, 18 digits and a minus sign.
        QTest::newRow("negative 18-digit balance") << 2147483647 << 2147483647 << "[Prohlížení]"
                                                   << qint64(123456789012345678) << osmnact << "2147483647 z 2147483647";
    }
    void stitkySeNeprekryvaji()
    {
        QFETCH(int, pozice);
        QFETCH(int, pocet);
        QFETCH(QString, rezim);
        QFETCH(qint64, prijmy);
        QFETCH(qint64, vydaje);
        QFETCH(QString, pocitadlo);

        // The parent has the same size as the panel and is shown first, so the labels are arranged
        // in a visible window as in the program.
        QWidget okno;
        okno.resize(804, 46);
        StavovyPanel panel(&okno);
        panel.resize(804, 46);
        okno.show();
        // First the short texts of an empty ledger, then the ones of the row: the labels must
        // follow a text that grows.
        panel.nastavText(panel.La_Pocitadlo, textPocitadla(0, 0));
        panel.nastavText(panel.La_Prijem, FormatPenez(0));
        // From here on the short texts are replaced one at a time. A panel that arranged its
        // labels only once, for the first text, would fail below.
        panel.nastavText(panel.La_Pocitadlo, textPocitadla(pozice, pocet));
        panel.nastavText(panel.La_Rezim, rezim);
        panel.nastavText(panel.La_Prijem, FormatPenez(prijmy));
        panel.nastavText(panel.La_Vydaj, FormatPenez(vydaje));
        panel.nastavText(panel.La_Zustatek, FormatPenez(prijmy - vydaje));
        QCOMPARE(panel.La_Pocitadlo->text(), pocitadlo);

        // The same panel is switched from the quiet state to the notice, so the labels must make
        // room for one more without a new text being set.
        for (const bool preruseno : {false, true}) {
            panel.nastavPreruseni(preruseno);
            QList<QLabel *> stitky = panel.findChildren<QLabel *>();
            // isHidden() tells whether a label itself was hidden, so the notice drops out while it
            // is off.
            stitky.removeIf([](QLabel *l) { return l->isHidden(); });
            // Five values and three captions make eight, and the notice is the ninth. The count
            // guards the loop below, which would pass for a label that was wrongly hidden.
            QCOMPARE(stitky.size(), preruseno ? 9 : 8);
            for (QLabel *l : stitky) {
                // Measured in the label's own font, which may differ from the application's.
                const int textu = QFontMetrics(l->font()).horizontalAdvance(l->text());
                QVERIFY2(l->width() >= textu,
                         qPrintable(QStringLiteral("%1: %2 < %3").arg(l->objectName()).arg(l->width()).arg(textu)));
                // Growing labels may not escape overlap by leaving the panel on the right.
                QVERIFY2(panel.rect().contains(l->geometry()), qPrintable(l->objectName()));
                for (QLabel *jiny : stitky)
                    if (jiny != l)
                        QVERIFY2(!l->geometry().intersects(jiny->geometry()),
                                 qPrintable(l->objectName() + QStringLiteral(" over ") + jiny->objectName()));
            }
            // The captions stand over their values.
            QCOMPARE(panel.findChild<QLabel *>("La_PrijemPopiska")->x(), panel.La_Prijem->x());
            QCOMPARE(panel.findChild<QLabel *>("La_ZustatekPopiska")->x(), panel.La_Zustatek->x());
        }
    }

    // While the texts fit, the labels stand at their usual places.
    void obvyklaMista()
    {
        // Without a parent and not shown: the places must be right from the texts and the size
        // alone.
        StavovyPanel panel;
        panel.resize(804, 46);
        panel.nastavText(panel.La_Pocitadlo, textPocitadla(3, 120));
        panel.nastavText(panel.La_Rezim, QStringLiteral("[Prohlížení]"));
        for (QLabel *l : {panel.La_Prijem, panel.La_Vydaj, panel.La_Zustatek})
            panel.nastavText(l, FormatPenez(1500));
        // Values stand at height 24 and captions 16 above them at height 8; the three amounts are
        // 152 apart, at 296, 448 and 600.
        QCOMPARE(panel.La_Pocitadlo->pos(), QPoint(8, 24));
        QCOMPARE(panel.La_Rezim->pos(), QPoint(72, 24));
        QCOMPARE(panel.La_Prijem->pos(), QPoint(296, 24));
        QCOMPARE(panel.La_Vydaj->pos(), QPoint(448, 24));
        QCOMPARE(panel.La_Zustatek->pos(), QPoint(600, 24));
        QCOMPARE(panel.findChild<QLabel *>("La_VydajPopiska")->pos(), QPoint(448, 8));
    }
};

QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
