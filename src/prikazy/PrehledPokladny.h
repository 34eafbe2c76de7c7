#pragma once
// "Přehled pokladny…": the picture of the cash box over one year, in a window of its own: the
// balance day by day as a line, each month's income and expenses as bars, the year's totals as
// text. The picture can be saved as PNG or PDF and printed.

#include "ledger/PrehledPokladny.h"

#include <QDialog>

class QChartView;
class QLabel;
class QPagedPaintDevice;
class QPrinter;

namespace kasibo {

class Kniha;

class TPrehledPokladny : public QDialog
{
    Q_OBJECT
public:
    // `dnes` bounds the line in the running year.
    TPrehledPokladny(const PrehledRoku &prehled, const QDate &dnes, QWidget *parent = nullptr);

    const PrehledRoku &prehled() const { return m_prehled; }
    // The text of the year's totals, as the window shows it.
    QString textSouctu() const;
    // The picture (totals and both charts) as an image of the window's size.
    QImage obrazek() const;
    // Paints the picture on one page of the device (a PDF writer, a printer).
    void vykresli(QPagedPaintDevice &zarizeni) const;

    // The buttons' handlers.
    void Tl_UlozitClick();
    void Tl_TiskClick();

private:
    PrehledRoku m_prehled;
    QWidget *m_obsah = nullptr;
    QLabel *m_soucty = nullptr;
};

// Asks for the year (the year picker), reads its figures and shows the window.
void Akce_PrehledPokladnyExecute(Kniha &kniha, QWidget *okno);

} // namespace kasibo
