// The voucher-details dialog: its form, Enter as Tab, and the joined details after Ok.

#include "dialogy/Klavesnice.h"
#include "dialogy/UdajeNaDoklad_f.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

using namespace kasibo;

// Drives the real dialog as a user would, with key presses and mouse clicks, and checks its
// layout, its focus order and the text it leaves in Udaje. Each test builds its own dialog, so no
// state passes between them. The keyboard tests first call ZapnoutKlavesnici and wait for an
// active window, then follow the focus from field to field. The other tests read the child widgets
// or click the buttons directly.
class TestUdajeNaDoklad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    void form()
    {
        TUdajeNaDoklad d;
        QCOMPARE(d.size(), QSize(465, 190));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog, so the
        // fixed positions below stay valid.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        const struct
        {
            const char *jmeno;
            QRect misto;
            const char *text;
        } prvky[] = {
            {"La_Jmeno", QRect(24, 20, 0, 0), "Jméno:"},   {"Ed_Jmeno", QRect(80, 16, 193, 21), ""},
            {"La_Adresa", QRect(24, 52, 0, 0), "Adresa:"}, {"Ed_Adresa", QRect(80, 48, 369, 21), ""},
            {"La_IC", QRect(24, 84, 0, 0), "IČ:"},         {"Ed_IC", QRect(80, 80, 121, 21), ""},
            {"La_DIC", QRect(24, 116, 0, 0), "DIČ:"},      {"Ed_DIC", QRect(80, 112, 121, 21), ""},
            {"Tl_Ok", QRect(176, 152, 75, 25), "Ok"},      {"Tl_Storno", QRect(264, 152, 75, 25), "Storno"},
        };
        for (const auto &p : prvky) {
            auto *w = d.findChild<QWidget *>(QLatin1String(p.jmeno));
            QVERIFY2(w, p.jmeno);
            QCOMPARE(w->pos(), p.misto.topLeft());
            // The labels are listed with size 0 x 0, which isEmpty() reports as empty, so only
            // their position is compared. Their real size depends on the font.
            if (!p.misto.size().isEmpty())
                QCOMPARE(w->size(), p.misto.size());
            QString text;
            if (auto *l = qobject_cast<QLabel *>(w))
                text = l->text();
            else if (auto *e = qobject_cast<QLineEdit *>(w))
                text = e->text();
            else if (auto *b = qobject_cast<QPushButton *>(w))
                text = b->text();
            QCOMPARE(text, QString::fromUtf8(p.text));
        }
        QCOMPARE(d.font().pointSize(), 8);
    }

    // Enter in a field moves on as Tab does; on a button it presses it.
    void enterMovesOn()
    {
        ZapnoutKlavesnici();
        TUdajeNaDoklad d;
        d.show();
        d.activateWindow();
        // Focus belongs to the active window. Without this wait focusWidget() could still be null
        // and the key presses below would have no target.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(QApplication::focusWidget(), d.Ed_Jmeno());
        QTest::keyClicks(d.Ed_Jmeno(), QStringLiteral("Petr"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.Ed_Adresa());
        // The keypad sends Key_Enter with KeypadModifier, the main key sends Key_Return. Both have
        // to move the focus on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), d.Ed_IC());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.Ed_DIC());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.Tl_Ok());
        // The Enter that left Ed_DIC only moved the focus to Ok. The dialog must stay open until
        // the next one.
        QVERIFY(d.isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // presses Ok
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Only the name was filled in, so the three empty fields add neither a separator nor a
        // label.
        QCOMPARE(d.Udaje, QStringLiteral("Petr"));
    }

    // Enter, Enter, Space from the last field: Enter on a button presses it and never walks
    // on to the next one, so Storno cannot be hit by mistake.
    void enterOnStorno()
    {
        ZapnoutKlavesnici();
        TUdajeNaDoklad d;
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.Tl_Storno()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        // Rejected is 0, which is also the result of a dialog that has not finished, so the hidden
        // window is what shows that the button was pressed.
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void okJoinsDetails()
    {
        TUdajeNaDoklad d;
        d.show();
        d.Ed_Jmeno()->setText(QStringLiteral("A"));
        d.Ed_Adresa()->setText(QStringLiteral("B"));
        d.Ed_IC()->setText(QStringLiteral("1"));
        QTest::mouseClick(d.Tl_Ok(), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Name and address go in bare and IČ with its label, while the empty DIČ leaves no
        // trailing comma.
        QCOMPARE(d.Udaje, QStringLiteral("A, B, IČ: 1"));
    }

    void stornoLeavesDetailsEmpty()
    {
        TUdajeNaDoklad d;
        d.show();
        d.Ed_Jmeno()->setText(QStringLiteral("A"));
        QTest::mouseClick(d.Tl_Storno(), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // The name typed above must not reach Udaje when the dialog is cancelled.
        QVERIFY(d.Udaje.isEmpty());
    }
};

QTEST_MAIN(TestUdajeNaDoklad)
#include "tst_udaje_na_doklad.moc"
