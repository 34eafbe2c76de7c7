/*
 * Shows the file dialog for opening a book, or a replacement installed in its place; callers reach
 * either through otviraciDialog().
 */
#include "prikazy/OtviraciDialog.h"

#include "dialogy/Presenter.h"

#include <QFileDialog>

namespace kasibo {

namespace {

OtviraciDialog *g_dialog = nullptr;

SkutecnyOtviraciDialog &skutecny()
{
    static SkutecnyOtviraciDialog d;
    return d;
}

} // namespace

QString SkutecnyOtviraciDialog::vyber(QWidget *rodic, const QString &titulek, const QString &slozka, const QString &filtr)
{
    QFileDialog d(rodic, titulek, slozka, filtr);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    if (spustDialog(d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

OtviraciDialog &otviraciDialog()
{
    return g_dialog ? *g_dialog : skutecny();
}

OtviraciDialog *nastavOtviraciDialog(OtviraciDialog *novy)
{
    OtviraciDialog *predchozi = g_dialog ? g_dialog : &skutecny();
    // The real dialog is stored as nullptr, so handing back the returned pointer restores the
    // earlier state. The pointer is not owned and must outlive its use.
    g_dialog = novy == &skutecny() ? nullptr : novy;
    return predchozi;
}

} // namespace kasibo
