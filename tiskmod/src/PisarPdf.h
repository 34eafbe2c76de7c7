#pragma once
// The PDF file of a report, written page by page without a painter.
//
// A report is mostly table cells: a frame and one short text each, over and over. A painter's
// PDF engine writes every glyph with its own positioning operator; this writer writes one text
// operator per line of a cell, as the layout placed it, with the fonts embedded as subsets
// that keep their glyph numbers and a ToUnicode map, so that readers extract the texts. Only
// the page's content is built in memory; each page goes to the device as it is done.

#include "Sestava.h"

#include <QSizeF>
#include <QString>

#include <memory>

class QIODevice;

namespace tiskmod {

class PisarPdf
{
public:
    // `papirBodu`: the paper in PDF points (1/72 in), the page's millimetres map onto it from
    // its top left corner.
    PisarPdf(QIODevice &vystup, QSizeF papirBodu, const QString &titulek, const QString &tvurce);
    ~PisarPdf();
    PisarPdf(const PisarPdf &) = delete;
    PisarPdf &operator=(const PisarPdf &) = delete;

    void pridejStranku(const Stranka &stranka);
    // Writes the fonts, the page tree and the cross-reference table; nothing is added after it.
    void dokonci();

    class Data;

private:
    std::unique_ptr<Data> d;
};

} // namespace tiskmod
