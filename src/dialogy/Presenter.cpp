#include "dialogy/Presenter.h"

#include "dialogy/Klavesnice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>

namespace kasibo {

namespace {

// A box without a Cancel (or lone OK) button can be left only through its buttons:
// Esc and the window's close button do nothing.
class ZpravaBox : public QMessageBox
{
public:
    ZpravaBox(const PozadavekZpravy &p, QWidget *parent)
        : QMessageBox(p.ikona, p.nadpis, p.text, p.tlacitka, parent),
          m_zavritelna(p.tlacitka.testFlag(QMessageBox::Cancel) || p.tlacitka == QMessageBox::Ok)
    {
        setTextFormat(Qt::PlainText);
        if (p.vychozi != QMessageBox::NoButton)
            setDefaultButton(p.vychozi);
        // Before the window flags: setting the modality gives the box its close button back.
        setWindowModality(Qt::ApplicationModal);
        if (!m_zavritelna) {
            setWindowFlag(Qt::CustomizeWindowHint, true);
            setWindowFlag(Qt::WindowCloseButtonHint, false);
        }
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!m_zavritelna && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        if (!m_zavritelna) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_zavritelna;
};

SkutecnyPresenter &skutecny()
{
    static SkutecnyPresenter p;
    return p;
}

Presenter *&aktualni()
{
    static Presenter *p = nullptr;
    return p;
}

} // namespace

QMessageBox::StandardButton SkutecnyPresenter::zprava(const PozadavekZpravy &pozadavek)
{
    // On the heap: the active window owns the box and could, in theory, go first.
    QPointer<ZpravaBox> box = new ZpravaBox(pozadavek, QApplication::activeWindow());
    box->exec();
    if (!box)
        return QMessageBox::Cancel;
    QAbstractButton *stisknute = box->clickedButton();
    const QMessageBox::StandardButton odpoved = stisknute ? box->standardButton(stisknute) : QMessageBox::Cancel;
    delete box.data();
    return odpoved;
}

int SkutecnyPresenter::dialog(QDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected;
}

bool SkutecnyPresenter::otevritUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool SkutecnyPresenter::spustitProgram(const QString &program, const QStringList &argumenty)
{
    return QProcess::startDetached(program, argumenty);
}

void SkutecnyPresenter::pipnout()
{
    QApplication::beep();
}

Presenter &presenter()
{
    Presenter *p = aktualni();
    return p ? *p : skutecny();
}

Presenter *nastavPresenter(Presenter *novy)
{
    Presenter *predchozi = aktualni();
    aktualni() = novy;
    return predchozi;
}

int spustDialog(QDialog &dialog)
{
    // Also where no main() prepared the application (tools, tests).
    ZapnoutKlavesnici();
    return presenter().dialog(dialog);
}

} // namespace kasibo
