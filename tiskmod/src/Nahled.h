#pragma once
// The preview window: the report's pages one under another, zoom, page navigation, printing,
// page set-up and saving as PDF. Pages are laid out and painted only when they come into view;
// a handful of laid-out pages is kept for repainting.

#include "Sestava.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPrinter>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QAction;

namespace tiskmod {

class PlochaNahledu : public QWidget
{
    Q_OBJECT
public:
    PlochaNahledu(const Sestava &sestava, QWidget *parent = nullptr);

    double zoom() const { return m_zoom; }
    void nastavZoom(double zoom);
    // Millimetres to widget pixels at zoom 1 (the page at its real size).
    double pxNaMmPri100() const;
    // Where page `index` (from 0) stands in the widget.
    QRect obdelnikStrany(int index) const;
    // The page shown at widget height y.
    int stranaNa(int y) const;

signals:
    void zoomZmenen(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    const Stranka &stranka(int index);
    void prepocitejVelikost();

    const Sestava &m_sestava;
    double m_zoom = 1.0;
    QList<QPair<int, std::shared_ptr<Stranka>>> m_pamet;  // most recently used first
};

class NahledSestavy : public QDialog
{
    Q_OBJECT
public:
    NahledSestavy(const Sestava &sestava, const QString &titulek, QWidget *parent = nullptr);

    PlochaNahledu *plocha() const { return m_plocha; }
    int aktualniStrana() const;  // from 1
    void jdiNaStranu(int strana);

    // The commands of the tool bar, also for tests.
    void tisk();
    void vzhledStranky();
    void ulozitPdf();
    void podleSirky();
    void celaStranka();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void nastavZoom(double zoom);
    void aktualizujStranu();
    void chyba(const QString &text);

    const Sestava &m_sestava;
    QString m_titulek;
    QPrinter m_tiskarna{QPrinter::HighResolution};
    QScrollArea *m_posuv = nullptr;
    PlochaNahledu *m_plocha = nullptr;
    QSpinBox *m_strana = nullptr;
    QComboBox *m_zoom = nullptr;
    bool m_prvniZobrazeni = true;
};

} // namespace tiskmod
