#pragma once
// TestPresenter: answers message boxes and drives modal dialogs in tests, without a modal loop.
//
// Create one on the stack; for its lifetime every Zprava*, ZpravaDotaz, picker, dialog run with
// kasibo::spustDialog, OtevritDokument and beep goes to it instead of the screen:
//
//     TestPresenter tp;
//     tp.answers << QMessageBox::Yes;                       // the next question answers Yes
//     tp.nextDialog = [](QDialog *d) {                      // the next dialog: type 5, press OK
//         d->findChild<QSpinBox *>("Ed_Cislo")->setValue(5);
//         return QDialog::Accepted; };
//     window.goToRecord();
//     QCOMPARE(tp.messages.size(), 1);
//     QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Varování"));
//
// Message boxes: each is recorded in `messages` (caption `nadpis`, `text`, `ikona`, `tlacitka`,
//   default button `vychozi`, and the `answer` given). Boxes with a single OK button answer Ok.
//   Questions take their answer from the front of `answers`; when `answers` is empty they answer
//   No. An answer that is not among the question's buttons fails the test.
// Dialogs: every assignment to `nextDialog` queues one handler; the dialogs take them in order.
//   The dialog is shown (offscreen) before its handler runs, so the handler can type into it
//   (QTest::keyClicks), click its buttons, grab() it, ... The handler returns QDialog::Accepted
//   or QDialog::Rejected (after clicking a button in it, return d->result()). When no handler is
//   queued the dialog answers Rejected (Storno). The caption of every dialog is recorded in
//   `dialogs`.
// Desktop: opened addresses and files are recorded in `openedUrls`, started programs in
//   `startedPrograms`; both answer `desktopResult` (true by default). Beeps are counted in `beeps`.
//
// The previous presenter comes back when the TestPresenter goes out of scope. Answers and dialog
// handlers still queued then fail the test (the question or dialog they were meant for never came).

#include "dialogy/Presenter.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <functional>

class TestPresenter : public kasibo::Presenter
{
public:
    using DialogHandler = std::function<int(QDialog *)>;

    struct Message : kasibo::PozadavekZpravy
    {
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
    };

    // `nextDialog = handler` queues the handler after those already queued.
    struct DialogQueue
    {
        QList<DialogHandler> handlers;
        DialogQueue &operator=(DialogHandler handler)
        {
            handlers.append(std::move(handler));
            return *this;
        }
    };

    QList<Message> messages;
    QList<QMessageBox::StandardButton> answers;
    DialogQueue nextDialog;
    QStringList dialogs;
    QList<QUrl> openedUrls;
    QList<QPair<QString, QStringList>> startedPrograms;
    bool desktopResult = true;
    int beeps = 0;

    TestPresenter() : m_previous(kasibo::nastavPresenter(this)) {}
    ~TestPresenter() override
    {
        kasibo::nastavPresenter(m_previous);
        if (QTest::currentTestFunction() && !QTest::currentTestFailed()
            && (!answers.isEmpty() || !nextDialog.handlers.isEmpty()))
            QTest::qFail(qPrintable(QStringLiteral("TestPresenter: %1 answer(s) and %2 dialog handler(s) were not used")
                                        .arg(answers.size())
                                        .arg(nextDialog.handlers.size())),
                         __FILE__, __LINE__);
    }
    TestPresenter(const TestPresenter &) = delete;
    TestPresenter &operator=(const TestPresenter &) = delete;

    // The texts of all messages shown so far, in order.
    QStringList texts() const
    {
        QStringList result;
        for (const Message &m : messages)
            result << m.text;
        return result;
    }

    QMessageBox::StandardButton zprava(const kasibo::PozadavekZpravy &pozadavek) override
    {
        Message m;
        static_cast<kasibo::PozadavekZpravy &>(m) = pozadavek;
        if (pozadavek.tlacitka == QMessageBox::StandardButtons(QMessageBox::Ok)) {
            m.answer = QMessageBox::Ok;
        } else if (!answers.isEmpty()) {
            m.answer = answers.takeFirst();
            if (!pozadavek.tlacitka.testFlag(m.answer))
                QTest::qFail(qPrintable(QStringLiteral("TestPresenter: the answer is not a button of the box \"%1\"")
                                            .arg(pozadavek.text)),
                             __FILE__, __LINE__);
        } else {
            m.answer = pozadavek.tlacitka.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
        }
        messages.append(m);
        return m.answer;
    }

    int dialog(QDialog &dialog) override
    {
        dialogs << dialog.windowTitle();
        if (nextDialog.handlers.isEmpty())
            return QDialog::Rejected;
        const DialogHandler handler = nextDialog.handlers.takeFirst();
        dialog.show();
        const int result = handler(&dialog);
        dialog.hide();
        return result;
    }

    bool otevritUrl(const QUrl &url) override
    {
        openedUrls << url;
        return desktopResult;
    }

    bool spustitProgram(const QString &program, const QStringList &argumenty) override
    {
        startedPrograms.append({program, argumenty});
        return desktopResult;
    }

    void pipnout() override { ++beeps; }

private:
    kasibo::Presenter *m_previous;
};
