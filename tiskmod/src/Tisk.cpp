/*
 * Builds a report from a template, a table and parameters and sends it to a printer, a preview
 * window or a PDF file, and opens the search dialog. The windowed calls need a QApplication, put
 * the caller's wait cursors aside while their windows are open, and report failures in a message
 * box. The PDF call opens no window and answers with a result code and an optional text. In both
 * report paths rozvrhni() must run before pages are counted, shown, printed or saved, and
 * exceptions are caught here instead of reaching the caller.
 */
#include "Tisk.h"

#include "Hledani.h"
#include "Malir.h"
#include "Nahled.h"
#include "Predloha.h"
#include "Sestava.h"

#include "tiskmod/KurzorCekani.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace tiskmod {

namespace {

// The caller may have set the wait cursor for the duration of the call; the module's windows
// want the normal one. The caller's cursors come back when the window closes.
class BezKurzoruVolajiciho
{
public:
    BezKurzoruVolajiciho()
    {
        // Qt keeps override cursors on a stack and shows the top one. Each is copied before
        // restoreOverrideCursor() pops it, and prepending leaves the list bottom first. If the
        // caller set A and then B, the list ends as A, B, so the destructor pushes them in that
        // order and B is on top again.
        while (const QCursor *c = QApplication::overrideCursor()) {
            m_ulozene.prepend(*c);
            QApplication::restoreOverrideCursor();
        }
    }
    ~BezKurzoruVolajiciho()
    {
        for (const QCursor &c : std::as_const(m_ulozene))
            QApplication::setOverrideCursor(c);
    }
    BezKurzoruVolajiciho(const BezKurzoruVolajiciho &) = delete;
    BezKurzoruVolajiciho &operator=(const BezKurzoruVolajiciho &) = delete;

private:
    QList<QCursor> m_ulozene;
};

bool maOkna()
{
    // The cast gives null for no application at all and also for a plain QCoreApplication or
    // QGuiApplication, under which widgets cannot be created.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

void upozorni(QWidget *rodic, const QString &text)
{
    QMessageBox::warning(rodic, QStringLiteral("Upozornění"), text);
}

} // namespace

QString verze()
{
    // The program shows it after the module's name: "Tiskmod  1.2.0".
    return QStringLiteral(TISKMOD_VERZE);
}

void spustSestavu(QWidget *rodic, const QString &sablona, const QString &titulek, const QString &parametry,
                  int volba, int rezim, const Tabulka *tabulka)
{
    if (!maOkna())
        return;
    try {
        // Declared before the report and the windows so that it is destroyed after them.
        BezKurzoruVolajiciho bezKurzoru;
        std::unique_ptr<Sestava> sestava;
        {
            // The inner block ends the life of cekani before a dialog or the preview opens, while
            // the report lives on outside it.
            KurzorCekani cekani;
            sestava = std::make_unique<Sestava>(Predloha::nacti(sablona), tabulka, rozeberParametry(parametry), volba, titulek);
            sestava->rozvrhni();
        }
        if (rezim == 0) {
            QPrinter tiskarna(QPrinter::HighResolution);
            nastavTiskarnu(tiskarna, sestava->predloha(), titulek);
            QPrintDialog dialog(&tiskarna, rodic);
            dialog.setWindowTitle(QStringLiteral("Tisk – %1").arg(titulek));
            dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                              QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
            dialog.setMinMax(1, std::max(1, sestava->pocetStran()));
            if (dialog.exec() != QDialog::Accepted)
                return;
            const bool rozsah = tiskarna.printRange() == QPrinter::PageRange;
            const int od = rozsah ? tiskarna.fromPage() : 0;
            const int do_ = rozsah ? tiskarna.toPage() : 0;
            // With pages 2 to 4 chosen this gives 4 - 2 + 1 = 3; without a range do_ is 0 and the
            // whole report counts.
            const int stran = do_ > 0 ? do_ - std::max(od, 1) + 1 : sestava->pocetStran();
            OknoPrubehu prubeh(rodic, QStringLiteral("Tisk – %1").arg(titulek), stran);
            tiskni(*sestava, tiskarna, titulek, od, do_, std::ref(prubeh));
        } else {
            NahledSestavy nahled(*sestava, titulek, rodic);
            nahled.exec();
        }
    } catch (const ChybaPredlohy &e) {
        upozorni(rodic, e.zprava);
    } catch (const ChybaSestavy &e) {
        // Must stand ahead of the std::exception handler: what() of this type holds only its name,
        // the readable text is in zprava.
        upozorni(rodic, e.zprava);
    } catch (const std::bad_alloc &) {
        upozorni(rodic, QStringLiteral("Sestavu nelze vytvořit: nedostatek paměti."));
    } catch (const std::exception &e) {
        upozorni(rodic, QStringLiteral("Sestavu nelze vytvořit: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        upozorni(rodic, QStringLiteral("Sestavu nelze vytvořit: neznámá chyba."));
    }
}

void spustHledani(QWidget *rodic, Tabulka &tabulka)
{
    if (!maOkna())
        return;
    try {
        BezKurzoruVolajiciho bezKurzoru;
        HledatDialog dialog(tabulka, rodic);
        dialog.exec();
    } catch (const std::exception &e) {
        upozorni(rodic, QStringLiteral("Hledání se nezdařilo: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        upozorni(rodic, QStringLiteral("Hledání se nezdařilo: neznámá chyba."));
    }
}

int sestavaDoPdf(const QString &sablona, const QString &titulek, const QString &parametry, int volba,
                 const Tabulka *tabulka, const QString &soubor, QString *chyba)
{
    const auto nastav = [chyba](const QString &text) {
        if (chyba)
            *chyba = text;
    };
    // QGuiApplication is enough here, as no widget is opened; a QApplication passes too, being
    // derived from it.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        nastav(QStringLiteral("Sestavu nelze vytvořit: program nemá grafické prostředí (QGuiApplication)."));
        return PdfChybaArgumentu;
    }
    if (soubor.isEmpty()) {
        nastav(QStringLiteral("Sestavu nelze uložit: není zadán soubor PDF."));
        return PdfChybaArgumentu;
    }
    try {
        Sestava sestava(Predloha::nacti(sablona), tabulka, rozeberParametry(parametry), volba, titulek);
        sestava.rozvrhni();
        // The same exception type means two things: thrown while laying out it gives
        // PdfChybaSestavy, thrown by ulozPdf it gives PdfChybaZapisu. The inner try keeps them
        // apart.
        try {
            ulozPdf(sestava, soubor, titulek);
        } catch (const ChybaSestavy &e) {
            nastav(e.zprava);
            return PdfChybaZapisu;
        }
    } catch (const ChybaPredlohy &e) {
        nastav(e.zprava);
        return PdfChybaPredlohy;
    } catch (const ChybaSestavy &e) {
        nastav(e.zprava);
        return PdfChybaSestavy;
    } catch (const std::exception &e) {
        nastav(QStringLiteral("Sestavu nelze vytvořit: %1").arg(QString::fromLocal8Bit(e.what())));
        return PdfChybaSestavy;
    } catch (...) {
        nastav(QStringLiteral("Sestavu nelze vytvořit: neznámá chyba."));
        return PdfChybaSestavy;
    }
    return PdfHotovo;
}

} // namespace tiskmod
