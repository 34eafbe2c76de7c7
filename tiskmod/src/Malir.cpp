/*
 * Turns the page model, whose positions and sizes are in millimetres, into drawing calls on a
 * QPainter, and drives whole-report output to a printer or a PDF. MalirStranek multiplies by one
 * scale and adds the page origin; its font cache lives as long as it does, so printing keeps one
 * instance for the job. PDF output does not pass through it: pages go to PisarPdf, which writes
 * into a QSaveFile that is committed last. Both output loops fetch pages one at a time from the
 * report and ask the progress callback after each whether to go on.
 */
#include "Malir.h"

#include "PisarPdf.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <vector>

namespace tiskmod {

namespace {

QPen pero(const PolozkaStranky &p, double pxNaMm)
{
    QPen pen(p.barva);
    // Never thinner than one device pixel: 0.1 mm is 2.36 px at 600 dpi (23.62 px/mm), but at 96
    // dpi it would be 0.38 px and is raised to 1.
    pen.setWidthF(std::max(p.tloustka * pxNaMm, 1.0));
    // Dotted wins when both flags are set.
    pen.setStyle(p.teckovane ? Qt::DotLine : (p.carkovane ? Qt::DashLine : Qt::SolidLine));
    // Qt's default square cap would lengthen a line by half its width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QRectF naZarizeni(const QRectF &mm, double pxNaMm, QPointF pocatek)
{
    return QRectF(pocatek.x() + mm.x() * pxNaMm, pocatek.y() + mm.y() * pxNaMm, mm.width() * pxNaMm,
                  mm.height() * pxNaMm);
}

} // namespace

// Fonts at the device's scale and the glyphs of every text already drawn with them: a report
// prints the same texts over and over (labels, dates, amounts), and each is shaped only once.
class MalirStranek::PismaStranky
{
public:
    // `m_meritko` corrects point sizes, because Qt turns points into pixels by the device's
    // logical dpi, not by `pxNaMm`. At 7.56 px/mm on a 96 dpi device it is 7.56 * 25.4 / 96 = 2,
    // so a 10 pt font is asked for at 20 pt and matches the doubled geometry.
    PismaStranky(QPaintDevice *zarizeni, double pxNaMm)
        : m_zarizeni(zarizeni), m_meritko(pxNaMm * 25.4 / zarizeni->logicalDpiY())
    {
    }
    struct Pismo
    {
        // The font as the page item asked for it, with its size before scaling; this is the lookup
        // key.
        tiskmod::Pismo pismo;
        QFont font;
        QRawFont raw;
        // Glyph runs by text. An empty run is a valid entry too: it records that the text has to
        // go through drawText().
        QHash<QString, QGlyphRun> runy;
    };
    // The returned reference stays good when more fonts are added, because the vector holds
    // pointers and only those move. The last font used is tried first, then the list is searched.
    Pismo &pro(const tiskmod::Pismo &p)
    {
        if (m_posledni >= 0 && m_pisma[m_posledni]->pismo == p)
            return *m_pisma[m_posledni];
        for (int i = 0; i < int(m_pisma.size()); ++i)
            if (m_pisma[i]->pismo == p) {
                m_posledni = i;
                return *m_pisma[i];
            }
        // Starting from the measuring font keeps its kerning and hinting settings, so drawn
        // advances agree with the widths the layout worked out.
        QFont f = Mereni::instance().font(p);
        f.setPointSizeF(p.velikost * m_meritko);
        // Binds the font to the device's dpi before the raw font is made from it; the scale factor
        // was computed for that dpi.
        f = QFont(f, m_zarizeni);
        auto x = std::make_unique<Pismo>();
        x->pismo = p;
        x->font = f;
        x->raw = QRawFont::fromFont(f);
        m_pisma.push_back(std::move(x));
        m_posledni = int(m_pisma.size()) - 1;
        return *m_pisma.back();
    }

    // Draws one line in the painter's current pen colour, so the caller sets the pen first. The
    // colour is not part of the cached run, and one run serves all colours.
    void kresli(QPainter &painter, Pismo &pismo, QPointF baseline, QStringView text)
    {
        const QString klic = text.toString();
        auto it = pismo.runy.constFind(klic);
        if (it == pismo.runy.constEnd()) {
            QGlyphRun run;
            if (pismo.raw.isValid()) {
                const QList<quint32> znaky = pismo.raw.glyphIndexesForString(klic);
                // A character the font does not have is left to the full text layout, which
                // finds another font for it.
                bool vse = true;
                // Glyph index 0 means that the font lacks the character.
                for (qsizetype i = 0; i < znaky.size() && vse; ++i)
                    vse = znaky[i] != 0;
                if (vse) {
                    const QList<QPointF> posuny = pismo.raw.advancesForGlyphIndexes(znaky);
                    QList<QPointF> polohy;
                    polohy.reserve(posuny.size());
                    QPointF x;
                    // Positions are running sums of the advances: 5, 6 and 7 px give 0, 5 and 11.
                    for (const QPointF &d : posuny) {
                        polohy << x;
                        x += d;
                    }
                    run.setRawFont(pismo.raw);
                    run.setGlyphIndexes(znaky);
                    run.setPositions(polohy);
                    // A glyph run ignores the painter's font, so the underline has to be carried
                    // in the run itself.
                    run.setUnderline(pismo.font.underline());
                }
            }
            if (pismo.runy.size() > 4000)
                pismo.runy.clear();  // a book of ever new texts: the memory stays bounded
            // Clearing the hash invalidates `it`, so it is taken anew from the insertion.
            it = pismo.runy.insert(klic, run);
        }
        if (it->isEmpty()) {
            painter.setFont(pismo.font);
            painter.drawText(baseline, klic);
        } else {
            painter.drawGlyphRun(baseline, *it);
        }
    }

private:
    QPaintDevice *m_zarizeni;
    double m_meritko;
    std::vector<std::unique_ptr<Pismo>> m_pisma;
    int m_posledni = -1;
};

namespace {

void kresliText(QPainter &painter, MalirStranek::PismaStranky &pisma, const PolozkaStranky &p, const QRectF &r,
                double pxNaMm)
{
    if (p.text.isEmpty())
        return;
    MalirStranek::PismaStranky::Pismo &pismo = pisma.pro(p.pismo);
    painter.setPen(p.barva);
    // The layout has placed every line already: only the position of each is worked out here.
    const double odsazeni = p.odsazeni * pxNaMm;
    const double vlevo = r.left() + odsazeni;
    const double vpravo = r.right() - odsazeni;
    // The bracket recovers the page's vertical origin, which is not passed in. With 10 px/mm,
    // origin 50, box top 20 mm, content top 21 mm and baseline offset 3 mm: 210 + (250 - 200) + 30
    // = 290.
    double y = p.obsah.top() * pxNaMm + (r.top() - p.obdelnik.top() * pxNaMm) + p.uDoBaseline * pxNaMm;
    const double radek = p.radkovani * pxNaMm;
    qsizetype zacatek = 0;
    for (int i = 0;; ++i) {
        qsizetype konec = p.text.indexOf(QChar('\n'), zacatek);
        // A length of -1 takes the rest of the text, which is how the last line, with no '\n'
        // after it, is drawn before the loop ends.
        const QStringView t = QStringView(p.text).mid(zacatek, konec < 0 ? -1 : konec - zacatek);
        double x = vlevo;
        if (p.zarovnani & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double sirka = p.sirky.value(i) * pxNaMm;
            x = (p.zarovnani & Qt::AlignRight) ? vpravo - sirka : (vlevo + vpravo - sirka) / 2;
        }
        pisma.kresli(painter, pismo, QPointF(x, y), t);
        if (konec < 0)
            break;
        zacatek = konec + 1;
        y += radek;
    }
}

} // namespace

// The painter must already be active, since its device is read here, and must outlive this object,
// which keeps a reference.
MalirStranek::MalirStranek(QPainter &painter, double pxNaMm)
    : m_painter(painter), m_pxNaMm(pxNaMm), m_pisma(std::make_unique<PismaStranky>(painter.device(), pxNaMm))
{
}

// Defined here because unique_ptr needs the complete PismaStranky to delete it.
MalirStranek::~MalirStranek() = default;

void MalirStranek::kresli(const Stranka &stranka, QPointF pocatek)
{
    QPainter &painter = m_painter;
    const double pxNaMm = m_pxNaMm;
    PismaStranky &pisma = *m_pisma;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Items are painted in list order, so later ones cover earlier ones. Within a box the order is
    // background, text, frame: the fill would otherwise hide the other two.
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
            // drawRect() fills with the current brush, which would paint over the text.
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

void kresliStranku(QPainter &painter, const Stranka &stranka, double pxNaMm, QPointF pocatek)
{
    MalirStranek(painter, pxNaMm).kresli(stranka, pocatek);
}

namespace {

QPageLayout rozlozeni(const Predloha &predloha)
{
    const QSizeF v = predloha.velikost;
    // QPageSize is given in portrait form and the orientation separately: a 297 × 210 mm template
    // becomes 210 × 297 plus Landscape. A square one counts as portrait.
    const QSizeF naVysku(std::min(v.width(), v.height()), std::max(v.width(), v.height()));
    const QPageSize velikost(naVysku, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(velikost, v.width() > v.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void nastavTiskarnu(QPrinter &tiskarna, const Predloha &predloha, const QString &titulek)
{
    // Puts the origin at the paper's corner instead of the printable area's, as template
    // coordinates expect.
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
    // The folder comes first, as the later checks mean little without it. The device's own error
    // is used only when the file system shows no plainer reason.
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

bool ulozPdf(const Sestava &sestava, const QString &soubor, const QString &titulek, const Prubeh &prubeh)
{
    const QString jmeno = QDir::toNativeSeparators(soubor);
    QSaveFile f(soubor);
    if (!f.open(QIODevice::WriteOnly))
        throw ChybaSestavy(QStringLiteral("Soubor „%1“ nelze zapsat: %2.").arg(jmeno, duvod(f, soubor)));
    {
        // The page size is in whole points, 595 × 842 for A4 portrait. The enclosing block
        // destroys the writer before the file is committed.
        PisarPdf pdf(f, rozlozeni(sestava.predloha()).fullRectPoints().size(), titulek, QStringLiteral("Kasibo"));
        const int pocet = sestava.pocetStran();
        for (int i = 0; i < pocet; ++i) {
            pdf.pridejStranku(sestava.stranka(i));
            // Also asked after the last page, so even then false discards the file.
            if (prubeh && !prubeh(i + 1, pocet)) {
                f.cancelWriting();
                return false;
            }
        }
        pdf.dokonci();
    }
    // QSaveFile remembers failed writes, so commit() also reports those that happened while pages
    // were being added.
    if (!f.commit())
        throw ChybaSestavy(QStringLiteral("Soubor „%1“ nelze zapsat: %2.").arg(jmeno, duvod(f, soubor)));
    return true;
}

bool tiskni(const Sestava &sestava, QPrinter &tiskarna, const QString &titulek, int od, int do_, const Prubeh &prubeh)
{
    tiskarna.setFullPage(true);
    if (tiskarna.docName().isEmpty())
        tiskarna.setDocName(titulek);
    const int pocet = sestava.pocetStran();
    // Limits beyond the report are pulled back to its last page: with 10 pages, 3..0 prints 3 to
    // 10 and 12..0 prints page 10.
    const int prvni = od > 0 ? std::min(od, pocet) : 1;
    const int posledni = do_ > 0 ? std::min(do_, pocet) : pocet;
    QPainter painter;
    if (!painter.begin(&tiskarna))
        throw ChybaSestavy(QStringLiteral("Tisk se nezdařil: tiskárnu „%1“ nelze použít.").arg(tiskarna.printerName()));
    const QRectF papir = tiskarna.pageLayout().fullRect(QPageLayout::Millimeter);
    const QSizeF v = sestava.predloha().velikost;
    // An A3 template (297 × 420 mm) on A4 paper gets 0.707, the smaller ratio, so proportions
    // hold. The 1.0 keeps larger paper from enlarging the page.
    const double meritko = std::min({1.0, papir.width() / v.width(), papir.height() / v.height()});
    const double pxNaMm = tiskarna.resolution() / 25.4 * meritko;
    MalirStranek malir(painter, pxNaMm);
    for (int i = prvni; i <= posledni; ++i) {
        // begin() has already opened the first sheet; asking for a new one there would leave it
        // blank.
        if (i > prvni && !tiskarna.newPage()) {
            painter.end();
            throw ChybaSestavy(QStringLiteral("Tisk se nezdařil: tiskárna nepřijala stranu %1.").arg(i));
        }
        malir.kresli(sestava.stranka(i - 1));
        // Progress counts within the chosen range: for pages 3 to 5, page 3 is reported as 1 of 3.
        if (prubeh && !prubeh(i - prvni + 1, posledni - prvni + 1)) {
            // Aborted before the painter ends, because end() would otherwise finish the job
            // normally.
            tiskarna.abort();
            painter.end();
            return false;
        }
    }
    // Ending the painter closes the job, so the printer's state is read only after it.
    if (!painter.end() || tiskarna.printerState() == QPrinter::Error)
        throw ChybaSestavy(QStringLiteral("Tisk se nezdařil: tiskárna ohlásila chybu."));
    return true;
}

} // namespace tiskmod
