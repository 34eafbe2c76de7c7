/*
 * Shows a report as a tall widget inside a scroll area, and runs printing and PDF export from the
 * tool bar. Two values are the source of truth: the page area's zoom and the scroll bar's
 * position. The current page is worked out from the scroll position, and the combo box and spin
 * box are rewritten from these values after each change, so a refused or clamped entry is
 * corrected on screen. Page rectangles follow from index and zoom by plain arithmetic, and
 * scrolling, painting and navigation all rely on it. Long jobs get an OknoPrubehu as their
 * callback, whose false result reports a cancel.
 */
#include "Nahled.h"

#include "Malir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tiskmod {

namespace {

constexpr int kMezera = 16;        // px between pages
constexpr int kPamet = 6;          // laid-out pages kept for repainting
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
constexpr int kMaxVyska = 16000000;  // a widget cannot be taller
} // namespace

// ---- Progress --------------------------------------------------------------------------------

std::function<void(QProgressDialog *)> &OknoPrubehu::priZobrazeni()
{
    // One hook for the whole process, created on first use. Callers assign to the returned
    // reference; while it is empty, the constructor skips it.
    static std::function<void(QProgressDialog *)> f;
    return f;
}

OknoPrubehu::OknoPrubehu(QWidget *rodic, const QString &nadpis, int stran)
    : m_dialog(std::make_unique<QProgressDialog>(QStringLiteral("Připravuje se strana 1 z %1…").arg(stran),
                                                 QStringLiteral("Storno"), 0, std::max(1, stran), rodic))
{
    m_dialog->setWindowTitle(nadpis);
    // Being modal is what makes setValue() process events, so the cancel button works although the
    // job runs in the same thread.
    m_dialog->setWindowModality(Qt::WindowModal);
    // With auto close or auto reset, reaching the maximum would hide the window and clear its
    // state while the job may still be finishing.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(400);
    m_dialog->setAccessibleName(nadpis);
    // The first setValue() starts the clock for the 400 ms above; a job that ends sooner shows no
    // window.
    m_dialog->setValue(0);
    if (priZobrazeni())
        priZobrazeni()(m_dialog.get());
}

// Defined here because unique_ptr needs the complete QProgressDialog to delete it, and the header
// has only a forward declaration.
OknoPrubehu::~OknoPrubehu() = default;

bool OknoPrubehu::operator()(int hotovo, int celkem)
{
    // Checked both before and after the update: a cancel may have come in since the last page, or
    // may arrive while setValue() handles events. The second check reports it without waiting for
    // another page.
    if (m_dialog->wasCanceled())
        return false;
    m_dialog->setMaximum(std::max(1, celkem));
    m_dialog->setLabelText(QStringLiteral("Hotovo %1 z %2 stran").arg(hotovo).arg(celkem));
    m_dialog->setValue(hotovo);  // a modal progress window lets events through here
    return !m_dialog->wasCanceled();
}

// ---- Page area -------------------------------------------------------------------------------

PlochaNahledu::PlochaNahledu(const Sestava &sestava, QWidget *parent) : QWidget(parent), m_sestava(sestava)
{
    // Promises Qt that paintEvent() covers each exposed pixel itself, which is why painting starts
    // by filling the whole exposed rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Stránky sestavy"));
    prepocitejVelikost();
}

double PlochaNahledu::pxNaMmPri100() const
{
    return logicalDpiX() / 25.4;
}

void PlochaNahledu::nastavZoom(double zoom)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    // Very long reports: keep the widget within what a widget can be.
    const double vyskaStrany = m_sestava.predloha().velikost.height() * pxNaMmPri100() + kMezera;
    // The largest zoom at which all pages still fit into kMaxVyska. For 10000 A4 pages at 96 dpi a
    // page takes about 1138.5 px with its gap, so the limit is 16000000 / 11385000, about 1.4. It
    // may push the zoom below kMinZoom, but not under 0.05.
    const double maxZoom = kMaxVyska / (std::max(1, m_sestava.pocetStran()) * vyskaStrany);
    zoom = std::min(zoom, std::max(maxZoom, 0.05));
    // An unchanged zoom ends here without a signal, so a caller that has to refresh its own
    // display must do that itself.
    if (std::fabs(zoom - m_zoom) < 1e-6)
        return;
    m_zoom = zoom;
    prepocitejVelikost();
    update();
    emit zoomZmenen(m_zoom);
}

void PlochaNahledu::prepocitejVelikost()
{
    // The rounding must match obdelnikStrany(), or the last page would not end where the widget
    // does. Three A4 pages at 96 dpi and zoom 1 give 3 * (1123 + 16) + 16 = 3433 px. An empty
    // report gets the height of one page.
    const QSizeF v = m_sestava.predloha().velikost * (pxNaMmPri100() * m_zoom);
    const int sirka = int(std::ceil(v.width())) + 2 * kMezera;
    const int vyska = std::max(1, m_sestava.pocetStran()) * (int(std::ceil(v.height())) + kMezera) + kMezera;
    setFixedSize(sirka, std::min(vyska, kMaxVyska));
}

QRect PlochaNahledu::obdelnikStrany(int index) const
{
    const QSizeF v = m_sestava.predloha().velikost * (pxNaMmPri100() * m_zoom);
    const int w = int(std::ceil(v.width()));
    const int h = int(std::ceil(v.height()));
    return QRect((width() - w) / 2, kMezera + index * (h + kMezera), w, h);
}

int PlochaNahledu::stranaNa(int y) const
{
    // Half a gap is taken off so that the border between two pages lies in the middle of the gap.
    // With a page step of 1139 px, y = 1146 still gives page 0 and y = 1147 gives page 1.
    // Positions outside the pages are clamped to the first or last one.
    const int h = obdelnikStrany(0).height() + kMezera;
    return std::clamp((y - kMezera / 2) / std::max(1, h), 0, std::max(0, m_sestava.pocetStran() - 1));
}

// Returns a page from the small cache, laying it out on a miss. The key is the index alone, since
// the layout does not depend on the zoom; the scale is applied when painting. The reference lasts
// until the page is pushed out by later calls, so use it at once.
const Stranka &PlochaNahledu::stranka(int index)
{
    for (int i = 0; i < m_pamet.size(); ++i)
        if (m_pamet[i].first == index) {
            m_pamet.move(i, 0);
            return *m_pamet.first().second;
        }
    m_pamet.prepend({index, std::make_shared<Stranka>(m_sestava.stranka(index))});
    while (m_pamet.size() > kPamet)
        m_pamet.removeLast();
    return *m_pamet.first().second;
}

void PlochaNahledu::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (m_sestava.pocetStran() == 0)
        return;
    const int od = stranaNa(event->rect().top());
    const int po = stranaNa(event->rect().bottom());
    for (int i = od; i <= po; ++i) {
        const QRect r = obdelnikStrany(i);
        // An exposed strip may touch just the gap or the margin beside a page; skipping it here
        // avoids laying out a page of which nothing would be seen.
        if (!r.intersects(event->rect()))
            continue;
        p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 80));
        p.fillRect(r, Qt::white);
        p.save();
        p.setClipRect(r);
        kresliStranku(p, stranka(i), pxNaMmPri100() * m_zoom, r.topLeft());
        p.restore();
    }
}

void PlochaNahledu::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The two factors are reciprocal, so one step in and one step out return to the same zoom.
        // This changes the area directly; the window learns of it through zoomZmenen.
        nastavZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

// ---- The window ------------------------------------------------------------------------------

NahledSestavy::NahledSestavy(const Sestava &sestava, const QString &titulek, QWidget *parent)
    : QDialog(parent), m_sestava(sestava), m_titulek(titulek)
{
    setWindowTitle(titulek);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setAccessibleName(QStringLiteral("Náhled sestavy"));
    nastavTiskarnu(m_tiskarna, sestava.predloha(), titulek);

    auto *lista = new QToolBar(QStringLiteral("Náhled"), this);
    m_lista = lista;
    lista->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle *st = style();
    // Captures by reference, which is fine because the helper runs only inside this constructor.
    // The slots handed to it use m_plocha and m_posuv, still null at this point, so they must not
    // be triggered before the constructor is done.
    const auto akce = [&](const QIcon &ikona, const QString &text, const QKeySequence &klavesa, auto slot) {
        QAction *a = lista->addAction(ikona, text);
        a->setObjectName(text);
        if (!klavesa.isEmpty()) {
            a->setShortcut(klavesa);
            a->setToolTip(QStringLiteral("%1 (%2)").arg(text, klavesa.toString(QKeySequence::NativeText)));
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    akce(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("Tisk…"), QKeySequence::Print,
         &NahledSestavy::tisk);
    akce(QIcon::fromTheme(QStringLiteral("document-properties")), QStringLiteral("Vzhled stránky…"), QKeySequence(),
         &NahledSestavy::vzhledStranky);
    akce(st->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Uložit do PDF…"), QKeySequence::Save,
         &NahledSestavy::ulozitPdf);
    lista->addSeparator();
    // The zoom and page buttons show their icons only (the text stays for tooltips and screen
    // readers), so that the whole bar, "Zavřít" included, fits the window's default width.
    const auto jenIkona = [lista](QAction *a) {
        // The tool bar creates the button when the action is added, so this works only on an
        // action that is already on the bar.
        if (auto *tlacitko = qobject_cast<QToolButton *>(lista->widgetForAction(a)))
            tlacitko->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return a;
    };
    jenIkona(akce(QIcon::fromTheme(QStringLiteral("zoom-out"), st->standardIcon(QStyle::SP_ArrowDown)),
                  QStringLiteral("Oddálit"), QKeySequence::ZoomOut, [this] { nastavZoom(m_plocha->zoom() * 0.8); }));
    m_zoom = new QComboBox(this);
    m_zoom->setEditable(true);
    m_zoom->setAccessibleName(QStringLiteral("Měřítko"));
    m_zoom->setToolTip(QStringLiteral("Měřítko"));
    for (const int p : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        m_zoom->addItem(QStringLiteral("%1 %").arg(p), p / 100.0);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_zoom->setMinimumContentsLength(6);
    lista->addWidget(m_zoom);
    connect(m_zoom, &QComboBox::activated, this, [this](int i) { nastavZoom(m_zoom->itemData(i).toDouble()); });
    connect(m_zoom->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Accepts "125" as well as "125 %", both giving 1.25. Text that is not a number falls back
        // to the current zoom, and nastavZoom() then writes the proper value over it.
        QString t = m_zoom->lineEdit()->text();
        t.remove(QChar('%'));
        bool ok = false;
        const double p = t.trimmed().toDouble(&ok);
        nastavZoom(ok ? p / 100.0 : m_plocha->zoom());
    });
    jenIkona(akce(QIcon::fromTheme(QStringLiteral("zoom-in"), st->standardIcon(QStyle::SP_ArrowUp)),
                  QStringLiteral("Přiblížit"), QKeySequence::ZoomIn, [this] { nastavZoom(m_plocha->zoom() * 1.25); }));
    jenIkona(akce(QIcon::fromTheme(QStringLiteral("zoom-fit-width"), st->standardIcon(QStyle::SP_TitleBarMaxButton)),
                  QStringLiteral("Podle šířky"), QKeySequence(), &NahledSestavy::podleSirky));
    jenIkona(akce(QIcon::fromTheme(QStringLiteral("zoom-fit-best"), st->standardIcon(QStyle::SP_TitleBarNormalButton)),
                  QStringLiteral("Celá stránka"), QKeySequence(), &NahledSestavy::celaStranka));
    lista->addSeparator();
    jenIkona(akce(st->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("První strana"),
                  QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { jdiNaStranu(1); }));
    jenIkona(akce(st->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Předchozí strana"),
                  QKeySequence(Qt::Key_PageUp), [this] { jdiNaStranu(aktualniStrana() - 1); }));
    m_strana = new QSpinBox(this);
    // Set before valueChanged is connected below: raising the minimum to 1 changes the value, and
    // the handler would then reach m_plocha and m_posuv before they exist.
    m_strana->setRange(1, std::max(1, sestava.pocetStran()));
    m_strana->setAccessibleName(QStringLiteral("Strana"));
    m_strana->setToolTip(QStringLiteral("Strana"));
    // Without this, typing 12 would first jump to page 1 and then to page 12.
    m_strana->setKeyboardTracking(false);
    lista->addWidget(m_strana);
    auto *z = new QLabel(QStringLiteral(" z %1 ").arg(sestava.pocetStran()), this);
    lista->addWidget(z);
    connect(m_strana, &QSpinBox::valueChanged, this, [this](int s) {
        if (s != aktualniStrana())
            jdiNaStranu(s);
    });
    jenIkona(akce(st->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Další strana"),
                  QKeySequence(Qt::Key_PageDown), [this] { jdiNaStranu(aktualniStrana() + 1); }));
    jenIkona(akce(st->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Poslední strana"),
                  QKeySequence(Qt::CTRL | Qt::Key_End), [this] { jdiNaStranu(m_sestava.pocetStran()); }));
    // "Zavřít" stands beside the bar, not on it: however narrow the window, it never goes into
    // the bar's overflow menu.
    auto *zavrit = new QAction(st->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Zavřít"), this);
    zavrit->setObjectName(QStringLiteral("Zavřít"));
    connect(zavrit, &QAction::triggered, this, &QDialog::reject);
    auto *tlZavrit = new QToolButton(this);
    tlZavrit->setObjectName(QStringLiteral("Tl_Zavrit"));
    tlZavrit->setDefaultAction(zavrit);
    tlZavrit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlZavrit->setAutoRaise(true);

    m_posuv = new QScrollArea(this);
    m_posuv->setBackgroundRole(QPalette::Dark);
    m_posuv->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_plocha = new PlochaNahledu(sestava, m_posuv);
    m_posuv->setWidget(m_plocha);
    connect(m_posuv->verticalScrollBar(), &QScrollBar::valueChanged, this, &NahledSestavy::aktualizujStranu);
    connect(m_plocha, &PlochaNahledu::zoomZmenen, this, [this](double zoom) {
        m_zoom->setEditText(QStringLiteral("%1 %").arg(std::lround(zoom * 100)));
    });

    auto *rozvrzeni = new QVBoxLayout(this);
    rozvrzeni->setContentsMargins(0, 0, 0, 0);
    rozvrzeni->setSpacing(0);
    auto *horni = new QHBoxLayout;
    horni->setContentsMargins(0, 0, 4, 0);
    horni->setSpacing(0);
    horni->addWidget(lista, 1);
    horni->addWidget(tlZavrit);
    rozvrzeni->addLayout(horni);
    rozvrzeni->addWidget(m_posuv, 1);

    const QRect obrazovka = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 900);
    // Three quarters of the screen's width and nine tenths of its height, at least 900 by 700 but
    // not beyond the screen. A 1920 px wide screen gives 1440; one 1100 px wide gives 900 rather
    // than 825.
    resize(std::min(obrazovka.width(), std::max(900, obrazovka.width() * 3 / 4)),
           std::min(obrazovka.height(), std::max(700, obrazovka.height() * 9 / 10)));
    // Filling the list selected its first entry, so the edit field would otherwise read 25 % while
    // the area stands at zoom 1.
    m_zoom->setEditText(QStringLiteral("100 %"));
}

void NahledSestavy::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Fitting needs the viewport's real size, which is settled by the time of showing. It is done
    // once, so that showing the window again keeps the zoom the user chose.
    if (m_prvniZobrazeni) {
        m_prvniZobrazeni = false;
        podleSirky();
    }
}

int NahledSestavy::aktualniStrana() const
{
    // The page that counts as current lies a third of the way down the viewport, so the number
    // changes while the next page is rising into view, before it reaches the top.
    return m_plocha->stranaNa(m_posuv->verticalScrollBar()->value() + m_posuv->viewport()->height() / 3) + 1;
}

void NahledSestavy::jdiNaStranu(int strana)
{
    strana = std::clamp(strana, 1, std::max(1, m_sestava.pocetStran()));
    m_posuv->verticalScrollBar()->setValue(m_plocha->obdelnikStrany(strana - 1).top() - kMezera / 2);
    // Called directly because the scroll bar sends no signal when its value stays the same, for
    // example at the end of the report; the spin box would keep a number that does not match.
    aktualizujStranu();
}

void NahledSestavy::aktualizujStranu()
{
    // Blocks valueChanged, so a number written because of scrolling does not come back as a
    // request to move.
    const QSignalBlocker b(m_strana);
    m_strana->setValue(aktualniStrana());
}

void NahledSestavy::nastavZoom(double zoom)
{
    // Read before the zoom changes, because the same scroll position falls on another page once
    // the pages have a new height.
    const int strana = aktualniStrana();
    m_plocha->nastavZoom(zoom);
    jdiNaStranu(strana);
    m_zoom->setEditText(QStringLiteral("%1 %").arg(std::lround(m_plocha->zoom() * 100)));
}

void NahledSestavy::podleSirky()
{
    // Leaves room for the side margins and a vertical scroll bar, shown or not. A 1000 px viewport
    // with a 16 px bar leaves 952 px; A4 at 96 dpi is 793.7 px wide, so the zoom becomes about
    // 1.2.
    const double sirka = m_posuv->viewport()->width() - 2 * kMezera - m_posuv->verticalScrollBar()->sizeHint().width();
    nastavZoom(sirka / (m_sestava.predloha().velikost.width() * m_plocha->pxNaMmPri100()));
}

void NahledSestavy::celaStranka()
{
    const double w = (m_posuv->viewport()->width() - 2 * kMezera) /
                     (m_sestava.predloha().velikost.width() * m_plocha->pxNaMmPri100());
    const double h = (m_posuv->viewport()->height() - 2 * kMezera) /
                     (m_sestava.predloha().velikost.height() * m_plocha->pxNaMmPri100());
    // The tighter direction decides. In a 1000 by 800 viewport at 96 dpi, A4 would allow 1.22 by
    // width but 0.68 by height, so 0.68 is used.
    nastavZoom(std::min(w, h));
}

void NahledSestavy::chyba(const QString &text)
{
    QMessageBox::warning(this, QStringLiteral("Upozornění"), text);
}

void NahledSestavy::tisk()
{
    QPrintDialog dialog(&m_tiskarna, this);
    dialog.setWindowTitle(QStringLiteral("Tisk – %1").arg(m_titulek));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                      QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setMinMax(1, std::max(1, m_sestava.pocetStran()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Zero in both stands for the whole report.
    int od = 0, do_ = 0;
    if (m_tiskarna.printRange() == QPrinter::PageRange) {
        od = m_tiskarna.fromPage();
        do_ = m_tiskarna.toPage();
    } else if (m_tiskarna.printRange() == QPrinter::CurrentPage) {
        od = do_ = aktualniStrana();
    }
    try {
        // Pages 3 to 7 give 7 - 3 + 1 = 5, and a start of 0 counts as page 1. The number only sets
        // up the progress window, which takes the total from the callback later.
        const int stran = do_ > 0 ? do_ - std::max(od, 1) + 1 : m_sestava.pocetStran();
        OknoPrubehu prubeh(this, QStringLiteral("Tisk – %1").arg(m_titulek), stran);
        // Passed by reference because OknoPrubehu cannot be copied, which std::function would
        // require. It lives inside the try block, so its window is gone before an error message
        // appears.
        tiskni(m_sestava, m_tiskarna, m_titulek, od, do_, std::ref(prubeh));
    } catch (const ChybaSestavy &e) {
        chyba(e.zprava);
    }
}

void NahledSestavy::vzhledStranky()
{
    QPageSetupDialog dialog(&m_tiskarna, this);
    dialog.setWindowTitle(QStringLiteral("Vzhled stránky"));
    // Accepted settings land in m_tiskarna, the same printer object that tisk() hands to its
    // dialog and prints with.
    dialog.exec();
}

void NahledSestavy::ulozitPdf()
{
    QString jmeno = m_sestava.nazevSouboru();
    // These characters are not allowed in Windows file names: "Faktura 1/2: A" becomes "Faktura
    // 1_2_ A". A name left blank is replaced below.
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        jmeno.replace(c, QChar('_'));
    if (jmeno.trimmed().isEmpty())
        jmeno = QStringLiteral("Sestava");
    const QString slozka = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString soubor = QFileDialog::getSaveFileName(this, QStringLiteral("Uložit sestavu do PDF"),
                                                        QDir(slozka).filePath(jmeno + QStringLiteral(".pdf")),
                                                        QStringLiteral("Dokument PDF (*.pdf)"));
    if (soubor.isEmpty())
        return;
    try {
        OknoPrubehu prubeh(this, QStringLiteral("Uložení do PDF – %1").arg(m_titulek), m_sestava.pocetStran());
        ulozPdf(m_sestava, soubor, m_titulek, std::ref(prubeh));
    } catch (const ChybaSestavy &e) {
        chyba(e.zprava);
    }
}

} // namespace tiskmod
