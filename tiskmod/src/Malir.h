#pragma once
// Painting the page model: the same code for the preview, the printer and the PDF.

#include "Sestava.h"

#include <QPointF>
#include <QString>

class QPainter;
class QPrinter;

namespace tiskmod {

// Paints one page with its top left corner at `pocatek` (device pixels), `pxNaMm` device pixels
// to the millimetre. Fonts follow the same scale, whatever the device's own resolution.
void kresliStranku(QPainter &painter, const Stranka &stranka, double pxNaMm, QPointF pocatek = QPointF());

// Writes the whole report into a PDF file; the file appears only when it is complete.
// Throws ChybaSestavy with a Czech message when the file cannot be written.
void ulozPdf(const Sestava &sestava, const QString &soubor, const QString &titulek);

// Prints pages od..do (from 1; 0 = all) on a set-up printer; the printer's page is scaled down
// when it is smaller than the template's. Throws ChybaSestavy when the printer refuses.
void tiskni(const Sestava &sestava, QPrinter &tiskarna, const QString &titulek, int od = 0, int do_ = 0);

// Sets the printer's paper and orientation to the template's.
void nastavTiskarnu(QPrinter &tiskarna, const Predloha &predloha, const QString &titulek);

} // namespace tiskmod
