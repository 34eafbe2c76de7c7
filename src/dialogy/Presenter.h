#pragma once
// The one door through which the program shows anything modal or hands anything to the desktop:
// message boxes, modal dialogs (the pickers, and any other dialog run with spustDialog), opening
// documents and addresses, starting programs, the beep.
//
// The program uses the real presenter (SkutecnyPresenter). A test installs its own for a scope
// (see tests/common/TestPresenter.h) and then answers questions and drives dialogs without a
// real modal loop.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

class QDialog;

namespace kasibo {

// One message box: what to show. The caption is already resolved (never empty).
struct PozadavekZpravy
{
    QString nadpis;                                                   // caption
    QString text;                                                     // shown unchanged, line breaks included
    QMessageBox::Icon ikona = QMessageBox::Information;               // icon
    QMessageBox::StandardButtons tlacitka = QMessageBox::Ok;          // buttons
    QMessageBox::StandardButton vychozi = QMessageBox::NoButton;      // default button (Enter), NoButton = Qt's choice
};

class Presenter
{
public:
    virtual ~Presenter() = default;

    // Shows the box modally and returns the pressed button. A box with Cancel answers Cancel
    // when it is closed or Esc is pressed; a Yes/No box cannot be closed any other way.
    virtual QMessageBox::StandardButton zprava(const PozadavekZpravy &pozadavek) = 0;

    // Runs a dialog built by the caller modally; returns QDialog::Accepted or QDialog::Rejected.
    // The caller owns the dialog and destroys it afterwards.
    virtual int dialog(QDialog &dialog) = 0;

    // The desktop's default handler for an address or a local file (file:// URL).
    virtual bool otevritUrl(const QUrl &url) = 0;

    // Starts a program detached with the given arguments.
    virtual bool spustitProgram(const QString &program, const QStringList &argumenty) = 0;

    // The system's default beep (refused keystroke).
    virtual void pipnout() = 0;
};

// What the program uses: QMessageBox, QDialog::exec(), QDesktopServices, QProcess, QApplication::beep().
class SkutecnyPresenter : public Presenter
{
public:
    QMessageBox::StandardButton zprava(const PozadavekZpravy &pozadavek) override;
    int dialog(QDialog &dialog) override;
    bool otevritUrl(const QUrl &url) override;
    bool spustitProgram(const QString &program, const QStringList &argumenty) override;
    void pipnout() override;
};

// The presenter in use (the real one unless a test installed its own).
Presenter &presenter();

// Installs `novy` (nullptr = the real presenter again) and returns the one it replaces.
// The caller keeps ownership of `novy`.
Presenter *nastavPresenter(Presenter *novy);

// Runs any modal dialog through the presenter: use it instead of dialog.exec(), so that tests
// can drive the dialog. Returns QDialog::Accepted or QDialog::Rejected.
int spustDialog(QDialog &dialog);

} // namespace kasibo
