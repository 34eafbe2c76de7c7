#pragma once
// Painting the page model: the same code for the preview, the printer and the PDF.

#include "Sestava.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace tiskmod {

// Paints one page with its top left corner at `pocatek` (device pixels), `pxNaMm` device pixels
// to the millimetre. Fonts follow the same scale, whatever the device's own resolution.
void kresliStranku(QPainter &painter, const Stranka &stranka, double pxNaMm, QPointF pocatek = QPointF());

// The same for many pages on one painter: the fonts and the shaped texts are kept from one
// page to the next.
class MalirStranek
{
public:
    MalirStranek(QPainter &painter, double pxNaMm);
    ~MalirStranek();
    MalirStranek(const MalirStranek &) = delete;
    MalirStranek &operator=(const MalirStranek &) = delete;
    void kresli(const Stranka &stranka, QPointF pocatek = QPointF());

    class PismaStranky;

private:
    QPainter &m_painter;
    double m_pxNaMm;
    std::unique_ptr<PismaStranky> m_pisma;
};

// Told after each page how many of how many are done; false stops the work.
using Prubeh = std::function<bool(int hotovo, int celkem)>;

// Writes the whole report into a PDF file; the file appears only when it is complete.
// Throws ChybaSestavy with a Czech message when the file cannot be written. Returns false
// when `prubeh` stopped it: then no file is written (one that existed stays as it was).
bool ulozPdf(const Sestava &sestava, const QString &soubor, const QString &titulek, const Prubeh &prubeh = {});

// Prints pages od..do (from 1; 0 = all) on a set-up printer; the printer's page is scaled down
// when it is smaller than the template's. Throws ChybaSestavy when the printer refuses.
// Returns false when `prubeh` stopped it: the print job is then aborted, nothing more is sent.
bool tiskni(const Sestava &sestava, QPrinter &tiskarna, const QString &titulek, int od = 0, int do_ = 0,
            const Prubeh &prubeh = {});

// Sets the printer's paper and orientation to the template's.
void nastavTiskarnu(QPrinter &tiskarna, const Predloha &predloha, const QString &titulek);

} // namespace tiskmod
