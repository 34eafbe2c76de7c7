#pragma once
// TestOtviraciDialog: answers the open dialog in tests, one queued file per dialog; a dialog
// without a queued answer is cancelled. The previous dialog comes back at the end of the scope.
//
//     TestOtviraciDialog od;
//     od.odpovedi << slozka + "/Pobočka.mdb";

#include "prikazy/OtviraciDialog.h"

#include <QStringList>

class TestOtviraciDialog : public kasibo::OtviraciDialog
{
public:
    QStringList odpovedi;
    TestOtviraciDialog() : m_predchozi(kasibo::nastavOtviraciDialog(this)) {}
    ~TestOtviraciDialog() override { kasibo::nastavOtviraciDialog(m_predchozi); }
    TestOtviraciDialog(const TestOtviraciDialog &) = delete;
    TestOtviraciDialog &operator=(const TestOtviraciDialog &) = delete;
    QString vyber(QWidget *, const QString &, const QString &, const QString &) override
    {
        return odpovedi.isEmpty() ? QString() : odpovedi.takeFirst();
    }

private:
    kasibo::OtviraciDialog *m_predchozi;
};
