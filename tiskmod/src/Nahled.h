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

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QAction;
class QProgressDialog;
class QToolBar;

namespace tiskmod {

// The progress of a long print or PDF: a window with the page count and "Storno" that
// appears when the work takes more than a moment. Storno stops the work after the page
// being painted.
class OknoPrubehu
{
public:
    OknoPrubehu(QWidget *rodic, const QString &nadpis, int stran);
    ~OknoPrubehu();
    OknoPrubehu(const OknoPrubehu &) = delete;
    OknoPrubehu &operator=(const OknoPrubehu &) = delete;

    // What the painting calls after each page; false once the user has pressed Storno.
    bool operator()(int hotovo, int celkem);
    QProgressDialog *dialog() const { return m_dialog.get(); }

    // Called once the window exists (for tests, which cannot click in a modal loop).
    static std::function<void(QProgressDialog *)> &priZobrazeni();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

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
    QToolBar *lista() const { return m_lista; }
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
    QToolBar *m_lista = nullptr;
    QScrollArea *m_posuv = nullptr;
    PlochaNahledu *m_plocha = nullptr;
    QSpinBox *m_strana = nullptr;
    QComboBox *m_zoom = nullptr;
    bool m_prvniZobrazeni = true;
};

} // namespace tiskmod
