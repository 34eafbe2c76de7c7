#pragma once
// The open dialog behind a seam, so tests choose the file.

#include <QString>

class QWidget;

namespace kasibo {

class OtviraciDialog
{
public:
    virtual ~OtviraciDialog() = default;
    // Shows the open dialog modally; `filtr` in Qt's form ("Popis (*.mdb);;Všechny soubory (*)").
    // Empty when the user cancels.
    virtual QString vyber(QWidget *rodic, const QString &titulek, const QString &slozka, const QString &filtr) = 0;
};

// QFileDialog in open mode: an existing file only.
class SkutecnyOtviraciDialog : public OtviraciDialog
{
public:
    QString vyber(QWidget *rodic, const QString &titulek, const QString &slozka, const QString &filtr) override;
};

OtviraciDialog &otviraciDialog();
// Installs `novy` (nullptr = the real dialog again) and returns the one it replaces.
OtviraciDialog *nastavOtviraciDialog(OtviraciDialog *novy);

} // namespace kasibo
