#pragma once
// TestUkladaciDialog: answers the export's save dialog in tests.
//
//     TestUkladaciDialog ud;
//     ud.odpovez(slozka + "/vypis", kasibo::FormatSouboru::CSV);   // the next dialog: this name, the CSV entry
//     ud.zrus();                                          // the one after: Storno
//     prikazy.Akce_ExportExecute();
//     QCOMPARE(ud.pozadavky[0].jmeno, QStringLiteral("DB_tabulka"));
//
// Every dialog is recorded in `pozadavky` (filter, file name and format shown at first); the
// answers are taken in order, and a dialog without a queued answer is cancelled. The previous
// dialog comes back when the TestUkladaciDialog goes out of scope.

#include "prikazy/ExportPrikazy.h"

#include <QList>

class TestUkladaciDialog : public kasibo::UkladaciDialog
{
public:
    struct Pozadavek
    {
        QString filtr;
        QString jmeno;
        int index = 0;
    };

    QList<Pozadavek> pozadavky;
    QList<std::optional<kasibo::VolbaSouboru>> odpovedi;

    TestUkladaciDialog() : m_predchozi(kasibo::nastavUkladaciDialog(this)) {}
    ~TestUkladaciDialog() override { kasibo::nastavUkladaciDialog(m_predchozi); }
    TestUkladaciDialog(const TestUkladaciDialog &) = delete;
    TestUkladaciDialog &operator=(const TestUkladaciDialog &) = delete;

    void odpovez(const QString &soubor, int index) { odpovedi.append(kasibo::VolbaSouboru{soubor, index}); }
    void odpovez(const QString &soubor, kasibo::FormatSouboru format) { odpovez(soubor, int(format)); }
    void zrus() { odpovedi.append(std::nullopt); }

    std::optional<kasibo::VolbaSouboru> vyber(QWidget *, const QString &filtr, const QString &jmeno, int index) override
    {
        pozadavky.append({filtr, jmeno, index});
        return odpovedi.isEmpty() ? std::nullopt : odpovedi.takeFirst();
    }

private:
    kasibo::UkladaciDialog *m_predchozi;
};
