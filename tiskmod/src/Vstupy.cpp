// The library's one entry: the module's interface, each call handed on to the Qt side (Tisk.h).

#include "Tisk.h"

#include "tiskmod/Rozhrani.h"

#include <QGuiApplication>

#include <memory>

using namespace tiskmod;

namespace {

// A text that outlives the library: a literal's characters stay in the module's memory, which
// is gone once the program releases the module.
QString vlastniKopie(const QString &text)
{
    return QString(text.constData(), text.size());
}

// A program without a Qt application (a script, a benchmark) still gets its PDF: the module
// then starts a windowless one of its own, once, for the rest of the process.
void zajistiAplikaci()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 3;
    static char jmeno[] = "Tiskmod";
    static char volba[] = "-platform";
    static char platforma[] = "offscreen";
    static char *argv[] = {jmeno, volba, platforma, nullptr};
    static std::unique_ptr<QGuiApplication> aplikace = std::make_unique<QGuiApplication>(argc, argv);
}

class Modul final : public RozhraniTisku
{
public:
    QString OznaceniVerzeDLL() const override { return vlastniKopie(verze()); }

    void SestavaStandard(QWidget *okno, const QString &sablona, const QString &titulek, const QString &parametry,
                         int rezim, const Tabulka &data) override
    {
        spustSestavu(okno, sablona, titulek, parametry, 0, rezim, &data);
    }

    void SestavaRozsirena(QWidget *okno, const QString &sablona, const QString &titulek, const QString &parametry,
                          int volba, int rezim, const Tabulka &data) override
    {
        spustSestavu(okno, sablona, titulek, parametry, volba, rezim, &data);
    }

    void SestavaNeDB(QWidget *okno, const QString &sablona, const QString &titulek, const QString &parametry,
                     int rezim) override
    {
        spustSestavu(okno, sablona, titulek, parametry, 0, rezim, nullptr);
    }

    void Hledat(QWidget *okno, Tabulka &data) override { spustHledani(okno, data); }

    int SestavaDoPdf(const QString &sablona, const QString &titulek, const QString &parametry, int volba,
                     const Tabulka *data, const QString &soubor, QString *chyba) override
    {
        zajistiAplikaci();
        QString zprava;
        const int vysledek = sestavaDoPdf(sablona, titulek, parametry, volba, data, soubor, &zprava);
        if (chyba)
            *chyba = vlastniKopie(zprava);
        return vysledek;
    }
};

} // namespace

extern "C" TISKMOD_EXPORT RozhraniTisku *RozhraniTiskovehoModulu(int verze)
{
    // Stateless, so one object serves every caller; it goes with the library.
    static Modul modul;
    return verze == kVerzeRozhrani ? &modul : nullptr;
}
