#include "Malir.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace tiskmod {

namespace {

QPen pero(const PolozkaStranky &p, double pxNaMm)
{
    QPen pen(p.barva);
    pen.setWidthF(std::max(p.tloustka * pxNaMm, 1.0));
    pen.setStyle(p.carkovane ? Qt::DashLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QRectF naZarizeni(const QRectF &mm, double pxNaMm, QPointF pocatek)
{
    return QRectF(pocatek.x() + mm.x() * pxNaMm, pocatek.y() + mm.y() * pxNaMm, mm.width() * pxNaMm,
                  mm.height() * pxNaMm);
}

// Fonts of one page at the device's scale: a page uses a handful of them.
class PismaStranky
{
public:
    PismaStranky(QPainter &painter, double pxNaMm)
        : m_zarizeni(painter.device()), m_meritko(pxNaMm * 25.4 / painter.device()->logicalDpiY())
    {
    }
    struct Pismo
    {
        tiskmod::Pismo pismo;
        QFont font;
        std::shared_ptr<QFontMetricsF> metriky;
    };
    const Pismo &pro(const tiskmod::Pismo &p)
    {
        for (const Pismo &x : m_pisma)
            if (x.pismo == p)
                return x;
        QFont f = Mereni::instance().font(p);
        f.setPointSizeF(p.velikost * m_meritko);
        m_pisma.append(Pismo{p, f, std::make_shared<QFontMetricsF>(f, m_zarizeni)});
        return m_pisma.last();
    }

private:
    QPaintDevice *m_zarizeni;
    double m_meritko;
    QVector<Pismo> m_pisma;
};

void kresliText(QPainter &painter, PismaStranky &pisma, const PolozkaStranky &p, const QRectF &r, double pxNaMm)
{
    if (p.text.isEmpty())
        return;
    const PismaStranky::Pismo &pismo = pisma.pro(p.pismo);
    painter.setFont(pismo.font);
    painter.setPen(p.barva);
    const QFontMetricsF &fm = *pismo.metriky;
    const QStringList radky = p.text.split(QChar('\n'));
    const double radek = p.radkovani * pxNaMm;
    const double celkem = radky.size() * radek;
    const QRectF vnitrek = r.adjusted(p.odsazeni * pxNaMm, p.odsazeni * pxNaMm, -p.odsazeni * pxNaMm,
                                      -p.odsazeni * pxNaMm);
    double y;
    if (p.zarovnani & Qt::AlignTop)
        y = vnitrek.top();
    else if (p.zarovnani & Qt::AlignBottom)
        y = vnitrek.bottom() - celkem;
    else
        y = r.center().y() - celkem / 2;
    const double doBaseline = (radek - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    for (const QString &t : radky) {
        double x = vnitrek.left();
        if (p.zarovnani & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double sirka = fm.horizontalAdvance(t);
            x = (p.zarovnani & Qt::AlignRight) ? vnitrek.right() - sirka : vnitrek.center().x() - sirka / 2;
        }
        painter.drawText(QPointF(x, y + doBaseline), t);
        y += radek;
    }
}

} // namespace

void kresliStranku(QPainter &painter, const Stranka &stranka, double pxNaMm, QPointF pocatek)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PismaStranky pisma(painter, pxNaMm);
    for (const PolozkaStranky &p : stranka.polozky) {
        if (p.druh == Polozka::Druh::Cara) {
            painter.setPen(pero(p, pxNaMm));
            painter.drawLine(QLineF(pocatek.x() + p.cara.x1() * pxNaMm, pocatek.y() + p.cara.y1() * pxNaMm,
                                    pocatek.x() + p.cara.x2() * pxNaMm, pocatek.y() + p.cara.y2() * pxNaMm));
            continue;
        }
        const QRectF r = naZarizeni(p.obdelnik, pxNaMm, pocatek);
        if (p.pozadi.isValid())
            painter.fillRect(r, p.pozadi);
        if (p.druh == Polozka::Druh::Text)
            kresliText(painter, pisma, p, r, pxNaMm);
        if (p.ramecek != RamecekNic) {
            painter.setPen(pero(p, pxNaMm));
            painter.setBrush(Qt::NoBrush);
            if (p.ramecek == RamecekVse) {
                painter.drawRect(r);
            } else {
                if (p.ramecek & RamecekVlevo)
                    painter.drawLine(r.topLeft(), r.bottomLeft());
                if (p.ramecek & RamecekNahore)
                    painter.drawLine(r.topLeft(), r.topRight());
                if (p.ramecek & RamecekVpravo)
                    painter.drawLine(r.topRight(), r.bottomRight());
                if (p.ramecek & RamecekDole)
                    painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
        }
    }
    painter.restore();
}

namespace {

QPageLayout rozlozeni(const Predloha &predloha)
{
    const QSizeF v = predloha.velikost;
    const QSizeF naVysku(std::min(v.width(), v.height()), std::max(v.width(), v.height()));
    const QPageSize velikost(naVysku, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(velikost, v.width() > v.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void nastavTiskarnu(QPrinter &tiskarna, const Predloha &predloha, const QString &titulek)
{
    tiskarna.setFullPage(true);
    tiskarna.setPageLayout(rozlozeni(predloha));
    tiskarna.setDocName(titulek);
    tiskarna.setCreator(QStringLiteral("Kasibo"));
}

namespace {

// Why a file could not be written, in words the user can act on.
QString duvod(const QFileDevice &f, const QString &soubor)
{
    const QFileInfo info(soubor);
    const QFileInfo slozka(info.absolutePath());
    if (!slozka.exists())
        return QStringLiteral("složka neexistuje");
    if (info.exists() && !info.isWritable())
        return QStringLiteral("soubor je jen pro čtení");
    if (info.isDir())
        return QStringLiteral("takto se jmenuje složka");
    if (!slozka.isWritable())
        return QStringLiteral("do složky nelze zapisovat");
    if (f.error() == QFileDevice::WriteError || f.error() == QFileDevice::ResourceError)
        return QStringLiteral("zápis se nezdařil, disk je možná plný (%1)").arg(f.errorString());
    return f.errorString();
}

} // namespace

void ulozPdf(const Sestava &sestava, const QString &soubor, const QString &titulek)
{
    const QString jmeno = QDir::toNativeSeparators(soubor);
    QSaveFile f(soubor);
    if (!f.open(QIODevice::WriteOnly))
        throw ChybaSestavy(QStringLiteral("Soubor „%1“ nelze zapsat: %2.").arg(jmeno, duvod(f, soubor)));
    {
        QPdfWriter pdf(&f);
        pdf.setPageLayout(rozlozeni(sestava.predloha()));
        pdf.setResolution(int(Mereni::kDpi));
        pdf.setTitle(titulek);
        pdf.setCreator(QStringLiteral("Kasibo"));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw ChybaSestavy(QStringLiteral("Soubor „%1“ nelze zapsat.").arg(jmeno));
        const double pxNaMm = pdf.resolution() / 25.4;
        for (int i = 0; i < sestava.pocetStran(); ++i) {
            if (i > 0)
                pdf.newPage();
            kresliStranku(painter, sestava.stranka(i), pxNaMm);
        }
        painter.end();
    }
    if (!f.commit())
        throw ChybaSestavy(QStringLiteral("Soubor „%1“ nelze zapsat: %2.").arg(jmeno, duvod(f, soubor)));
}

void tiskni(const Sestava &sestava, QPrinter &tiskarna, const QString &titulek, int od, int do_)
{
    tiskarna.setFullPage(true);
    if (tiskarna.docName().isEmpty())
        tiskarna.setDocName(titulek);
    const int pocet = sestava.pocetStran();
    const int prvni = od > 0 ? std::min(od, pocet) : 1;
    const int posledni = do_ > 0 ? std::min(do_, pocet) : pocet;
    QPainter painter;
    if (!painter.begin(&tiskarna))
        throw ChybaSestavy(QStringLiteral("Tisk se nezdařil: tiskárnu „%1“ nelze použít.").arg(tiskarna.printerName()));
    const QRectF papir = tiskarna.pageLayout().fullRect(QPageLayout::Millimeter);
    const QSizeF v = sestava.predloha().velikost;
    const double meritko = std::min({1.0, papir.width() / v.width(), papir.height() / v.height()});
    const double pxNaMm = tiskarna.resolution() / 25.4 * meritko;
    for (int i = prvni; i <= posledni; ++i) {
        if (i > prvni && !tiskarna.newPage()) {
            painter.end();
            throw ChybaSestavy(QStringLiteral("Tisk se nezdařil: tiskárna nepřijala stranu %1.").arg(i));
        }
        kresliStranku(painter, sestava.stranka(i - 1), pxNaMm);
    }
    if (!painter.end() || tiskarna.printerState() == QPrinter::Error)
        throw ChybaSestavy(QStringLiteral("Tisk se nezdařil: tiskárna ohlásila chybu."));
}

} // namespace tiskmod
