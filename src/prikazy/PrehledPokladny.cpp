/*
 * Draws one year of the cash box as a line chart, a bar chart and a line of totals, and sends that
 * picture to the screen, a file or a printer. The command asks for the year, computes its figures
 * once and passes them to the window, which keeps its own copy and does not go back to the book.
 * Totals and charts sit in one inner widget, m_obsah, and both saving and printing render that
 * widget, so they show what the window shows at its current size.
 */
#include "prikazy/PrehledPokladny.h"

#include "data/Clock.h"
#include "data/Errors.h"
#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/Presenter.h"
#include "dialogy/Prikaz.h"
#include "export/Export1.h"
#include "ledger/Format.h"
#include "ledger/Kniha.h"
#include "prikazy/ExportPrikazy.h"
#include "print/Sestavy.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace kasibo {

namespace {

const QColor BarvaPrijmu(46, 125, 50);
const QColor BarvaVydaju(198, 40, 40);

// The series and axes are created without a parent: the chart takes them over when they are added,
// the view takes the chart, and `rodic` owns the view.
QChartView *grafZustatku(const PrehledRoku &p, const QDate &dnes, QWidget *rodic)
{
    auto *cara = new QLineSeries;
    cara->setName(QStringLiteral("Zůstatek na konci dne"));
    // Both extremes start at the opening balance, so they hold a real value even when no day
    // follows.
    qint64 nejmene = p.pocatek, nejvice = p.pocatek;
    for (const auto &[den, zustatek] : p.zustatekPoDnech(p.posledniDen(dnes))) {
        // QDateTimeAxis measures in milliseconds since the epoch, so the days must be given in
        // that unit and as local midnights, like the axis range below.
        cara->append(double(den.startOfDay().toMSecsSinceEpoch()), double(zustatek));
        nejmene = std::min(nejmene, zustatek);
        nejvice = std::max(nejvice, zustatek);
    }
    auto *graf = new QChart;
    graf->setTitle(QStringLiteral("Zůstatek pokladny den po dni (Kč)"));
    // Axis labels in Czech, with thousands apart ("120 000").
    graf->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    graf->setLocalizeNumbers(true);
    graf->addSeries(cara);
    graf->legend()->hide();
    auto *osaX = new QDateTimeAxis;
    osaX->setFormat(QStringLiteral("d. M."));
    // The axis spans the whole year even when the line stops earlier. Its 13 ticks cut it into 12
    // equal parts, not calendar months: 364 days / 12 is about 30.3 days, so the second tick of a
    // common year falls on 31 January.
    osaX->setRange(QDate(p.rok, 1, 1).startOfDay(), QDate(p.rok, 12, 31).startOfDay());
    osaX->setTickCount(13);
    auto *osaY = new QValueAxis;
    osaY->setLabelFormat(QStringLiteral("%.0f"));
    // Zero stays at the bottom unless a balance went below it. The top is at least one above the
    // lowest value, as a range without height could not be drawn: a year that stays at 0 gets 0 to
    // 1.
    osaY->setRange(double(std::min<qint64>(0, nejmene)), double(std::max<qint64>(nejvice, nejmene + 1)));
    osaY->applyNiceNumbers();
    graf->addAxis(osaX, Qt::AlignBottom);
    graf->addAxis(osaY, Qt::AlignLeft);
    // An axis can be attached only after both it and the series are in the chart; unattached, the
    // line would not follow its scale.
    cara->attachAxis(osaX);
    cara->attachAxis(osaY);
    auto *pohled = new QChartView(graf, rodic);
    pohled->setObjectName(QStringLiteral("Graf_Zustatek"));
    pohled->setRenderHint(QPainter::Antialiasing);
    return pohled;
}

QChartView *grafMesicu(const PrehledRoku &p, QWidget *rodic)
{
    auto *prijmy = new QBarSet(QStringLiteral("Příjmy"));
    auto *vydaje = new QBarSet(QStringLiteral("Výdaje"));
    prijmy->setColor(BarvaPrijmu);
    vydaje->setColor(BarvaVydaju);
    QStringList mesice;
    // Starting from 1 keeps the axis range above zero height in a year without any movement.
    qint64 nejvice = 1;
    for (int m = 0; m < 12; ++m) {
        *prijmy << double(p.prijmyMesicu[size_t(m)]);
        *vydaje << double(p.vydajeMesicu[size_t(m)]);
        nejvice = std::max({nejvice, p.prijmyMesicu[size_t(m)], p.vydajeMesicu[size_t(m)]});
        // The arrays count months from 0 and QLocale from 1, so m = 0 gives January. The names
        // must be added in the same order as the bars, which are matched to them by position.
        mesice << QLocale().standaloneMonthName(m + 1, QLocale::ShortFormat);
    }
    auto *sloupce = new QBarSeries;
    sloupce->append(prijmy);
    sloupce->append(vydaje);
    auto *graf = new QChart;
    graf->setTitle(QStringLiteral("Příjmy a výdaje po měsících (Kč)"));
    // Axis labels in Czech, with thousands apart ("120 000").
    graf->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    graf->setLocalizeNumbers(true);
    graf->addSeries(sloupce);
    auto *osaX = new QBarCategoryAxis;
    osaX->append(mesice);
    auto *osaY = new QValueAxis;
    osaY->setLabelFormat(QStringLiteral("%.0f"));
    osaY->setRange(0, double(nejvice));
    osaY->applyNiceNumbers();
    graf->addAxis(osaX, Qt::AlignBottom);
    graf->addAxis(osaY, Qt::AlignLeft);
    sloupce->attachAxis(osaX);
    sloupce->attachAxis(osaY);
    graf->legend()->setAlignment(Qt::AlignBottom);
    auto *pohled = new QChartView(graf, rodic);
    pohled->setObjectName(QStringLiteral("Graf_Mesice"));
    pohled->setRenderHint(QPainter::Antialiasing);
    return pohled;
}

// The picture scaled into the page, keeping its proportions.
void vykresliNaStranku(QWidget &obsah, QPainter &p, const QRect &stranka)
{
    const QSize velikost = obsah.size();
    // The smaller ratio wins, so neither side overflows: a widget of 900 x 600 on a page of 1800 x
    // 1500 gives 2 and 2.5, and is drawn at 2 as 1800 x 1200.
    const double meritko = std::min(double(stranka.width()) / velikost.width(), double(stranka.height()) / velikost.height());
    p.translate(stranka.topLeft());
    p.scale(meritko, meritko);
    // Without DrawWindowBackground the widget's own white ground is not painted and the paper
    // shows instead.
    obsah.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
}

} // namespace

TPrehledPokladny::TPrehledPokladny(const PrehledRoku &prehled, const QDate &dnes, QWidget *parent)
    : QDialog(parent), m_prehled(prehled)
{
    setObjectName(QStringLiteral("PrehledPokladny"));
    setWindowTitle(QStringLiteral("Přehled pokladny za rok %1").arg(prehled.rok));
    auto *vl = new QVBoxLayout(this);

    // The picture has a widget of its own so that the buttons below it stay out of the saved and
    // printed output.
    m_obsah = new QWidget(this);
    m_obsah->setObjectName(QStringLiteral("Obsah"));
    // The white ground makes the saved image independent of the desktop's colours.
    m_obsah->setAutoFillBackground(true);
    QPalette bila = m_obsah->palette();
    bila.setColor(QPalette::Window, Qt::white);
    m_obsah->setPalette(bila);
    auto *obsah = new QVBoxLayout(m_obsah);
    m_soucty = new QLabel(textSouctu(), m_obsah);
    m_soucty->setObjectName(QStringLiteral("La_Soucty"));
    m_soucty->setTextInteractionFlags(Qt::TextSelectableByMouse);
    obsah->addWidget(m_soucty);
    // The stretch factors share the spare height 3 : 2 between the line and the bars.
    obsah->addWidget(grafZustatku(prehled, dnes, m_obsah), 3);
    obsah->addWidget(grafMesicu(prehled, m_obsah), 2);
    vl->addWidget(m_obsah, 1);

    auto *tlacitka = new QDialogButtonBox(this);
    // An ActionRole button leaves the window open after its click; only the RejectRole one closes
    // it, through the box's rejected signal.
    auto *ulozit = tlacitka->addButton(QStringLiteral("&Uložit…"), QDialogButtonBox::ActionRole);
    ulozit->setObjectName(QStringLiteral("Tl_Ulozit"));
    auto *tisk = tlacitka->addButton(QStringLiteral("&Tisk…"), QDialogButtonBox::ActionRole);
    tisk->setObjectName(QStringLiteral("Tl_Tisk"));
    auto *zavrit = tlacitka->addButton(QStringLiteral("&Zavřít"), QDialogButtonBox::RejectRole);
    zavrit->setObjectName(QStringLiteral("Tl_Zavrit"));
    zavrit->setDefault(true);
    // spustPrikaz catches the handler's errors and shows them, since an exception must not escape
    // into Qt's event loop.
    connect(ulozit, &QPushButton::clicked, this, [this] { spustPrikaz([this] { Tl_UlozitClick(); }); });
    connect(tisk, &QPushButton::clicked, this, [this] { spustPrikaz([this] { Tl_TiskClick(); }); });
    connect(tlacitka, &QDialogButtonBox::rejected, this, &QDialog::reject);
    vl->addWidget(tlacitka);
    resize(900, 680);
}

QString TPrehledPokladny::textSouctu() const
{
    const PrehledRoku &p = m_prehled;
    // The first arg fills %1 with the year, and the next call fills %2 to %5 in one pass. The
    // label shows the tags as rich text.
    return QStringLiteral("<b>Rok %1</b>&nbsp;&nbsp;&nbsp; Počáteční zůstatek: <b>%2</b>&nbsp;&nbsp;&nbsp; "
                          "Příjmy: <b>%3</b>&nbsp;&nbsp;&nbsp; Výdaje: <b>%4</b>&nbsp;&nbsp;&nbsp; "
                          "Konečný zůstatek: <b>%5</b>")
        .arg(p.rok)
        .arg(FormatPenez(p.pocatek), FormatPenez(p.prijmy), FormatPenez(p.vydaje), FormatPenez(p.konec()));
}

QImage TPrehledPokladny::obrazek() const
{
    return m_obsah->grab().toImage();
}

void TPrehledPokladny::vykresli(QPagedPaintDevice &zarizeni) const
{
    QPainter p(&zarizeni);
    // The size is in the device's own dots, so its resolution, page size and orientation must be
    // set before this call. The painter ends the page when it goes out of scope.
    const QRect stranka(QPoint(0, 0), QSize(zarizeni.width(), zarizeni.height()));
    vykresliNaStranku(*m_obsah, p, stranka);
}

void TPrehledPokladny::Tl_UlozitClick()
{
    const QString filtr = QStringLiteral("Obrázek PNG (*.png)|*.png|Dokument PDF (*.pdf)|*.pdf");
    const std::optional<VolbaSouboru> volba = ukladaciDialog().vyber(
        this, filtr, QStringLiteral("Přehled pokladny %1").arg(m_prehled.rok), 1);
    if (!volba)
        return;
    // The filters are counted from 1, so 2 is the PDF one.
    const bool pdf = volba->index == 2;
    const QString soubor = upravPriponu(volba->soubor, pdf ? QStringLiteral(".pdf") : QStringLiteral(".png"));
    // Asked only once the extension is settled, so the question concerns the file that will really
    // be written.
    if (!SmiPrepsat(soubor))
        return;
    KurzorCekani kurzor;
    ulozSoubor(soubor, [&](QIODevice &cil) {
        if (pdf) {
            QPdfWriter pdfWriter(&cil);
            pdfWriter.setTitle(windowTitle());
            pdfWriter.setPageSize(QPageSize(QPageSize::A4));
            pdfWriter.setPageOrientation(QPageLayout::Landscape);
            pdfWriter.setResolution(150);
            vykresli(pdfWriter);
        } else if (!obrazek().save(&cil, "PNG")) {
            // QImage reports a failed write only by its result; the exception carries it to the
            // error box of the button.
            throw ChybaSouboru(QStringLiteral("Obrázek se nepodařilo zapsat do souboru „%1“.").arg(soubor));
        }
    });
}

void TPrehledPokladny::Tl_TiskClick()
{
    QPrinter tiskarna(QPrinter::HighResolution);
    tiskarna.setDocName(windowTitle());
    // Set before the dialog opens, so landscape is what it offers and the user can still change
    // it.
    tiskarna.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&tiskarna, this);
    dialog.setWindowTitle(QStringLiteral("Tisk"));
    if (spustDialog(dialog) != QDialog::Accepted)
        return;
    KurzorCekani kurzor;
    vykresli(tiskarna);
}

void Akce_PrehledPokladnyExecute(Kniha &kniha, QWidget *okno)
{
    const QDate dnes = Clock::today();
    // The year shown in the ledger is offered first: a displayed period starting on 1 March 2023
    // gives 2023, and no period gives the current year.
    quint16 rok = quint16(kniha.zobrazeneObdobi() ? kniha.zobrazeneObdobi()->od.year() : dnes.year());
    if (!VyberRok(rok, quint16(OdRokuVyberu(kniha)), QStringLiteral("Přehled pokladny")))
        return;
    PrehledRoku prehled;
    {
        // The wait cursor covers the calculation only and is gone before the window opens.
        KurzorCekani kurzor;
        prehled = spoctiPrehledRoku(kniha, rok);
    }
    TPrehledPokladny okenko(prehled, dnes, okno);
    spustDialog(okenko);
}

} // namespace kasibo
