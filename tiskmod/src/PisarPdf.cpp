/*
 * Writes a PDF 1.4 file to a device in one forward pass, without seeking back. The constructor
 * reserves the fixed objects and writes the header; each pridejStranku() turns a laid-out page
 * into a compressed content stream and writes it at once, while the glyphs it uses are collected
 * per font. Fonts, resources, page tree and cross-reference table can be written only when all
 * glyphs and pages are known, so dokonci() must be called once, after the last page; the
 * destructor writes nothing. Object offsets come from a running byte count, so output has to pass
 * through Data::zapis().
 */
#include "PisarPdf.h"

#include "PodmnozinaPisma.h"

#include <QColor>
#include <QDateTime>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace tiskmod {

namespace {

constexpr double kBoduNaMm = 72.0 / 25.4;
// Pages compress fast rather than small: a table page is mostly the same few operators.
constexpr int kKomprese = 1;
// Zero cannot mark an unasked character, because 0 is the answer for a character the font does not
// have.
constexpr quint32 kNevime = 0xffffffffu;
// Millimetres to points, to enough digits that a point of a metre-long page stays within a
// thousandth of a point.
constexpr const char *kMerito = "2.83464567 0 0 2.83464567 0 0 cm\n";

// The content of a page or another stream, built with the few number forms PDF needs.
class Proud
{
public:
    std::string b;

    Proud &operator<<(const char *s)
    {
        b.append(s);
        return *this;
    }
    Proud &operator<<(const std::string &s)
    {
        b.append(s);
        return *this;
    }
    Proud &operator<<(const QByteArray &s)
    {
        b.append(s.constData(), size_t(s.size()));
        return *this;
    }
    Proud &operator<<(char c)
    {
        b.push_back(c);
        return *this;
    }
    // A whole number followed by nothing.
    Proud &cele(long long v)
    {
        char buf[24];
        char *e = buf + sizeof buf, *p = e;
        const bool zaporne = v < 0;
        // Negating as unsigned also handles the smallest long long, whose positive value does not
        // fit the signed type.
        unsigned long long u = zaporne ? 0ull - (unsigned long long)(v) : (unsigned long long)(v);
        do {
            *--p = char('0' + u % 10);
            u /= 10;
        } while (u);
        if (zaporne)
            *--p = '-';
        b.append(p, size_t(e - p));
        return *this;
    }
    // A number to three decimals and a space: a thousandth of a millimetre is below any device.
    Proud &cislo(double v)
    {
        // Works in whole thousandths, so the output does not depend on the locale and tiny
        // negatives do not become "-0". 12.3456 gives 12346 and "12.346 ", -0.05 gives "-0.05 ",
        // and 5 gives "5 ".
        long long m = std::llround(v * 1000.0);
        if (m < 0) {
            b.push_back('-');
            m = -m;
        }
        cele(m / 1000);
        int zlomek = int(m % 1000);
        if (zlomek) {
            b.push_back('.');
            char c[3] = {char('0' + zlomek / 100), char('0' + zlomek / 10 % 10), char('0' + zlomek % 10)};
            int n = 3;
            // Stops at the latest on the first digit, since a zero fraction does not get here.
            while (c[n - 1] == '0')
                --n;
            b.append(c, size_t(n));
        }
        b.push_back(' ');
        return *this;
    }
    // Writes the low 16 bits only. A character beyond the BMP has to be passed as its two
    // surrogates.
    Proud &hex4(quint32 v)
    {
        static const char h[] = "0123456789ABCDEF";
        const char c[4] = {h[(v >> 12) & 15], h[(v >> 8) & 15], h[(v >> 4) & 15], h[v & 15]};
        b.append(c, 4);
        return *this;
    }
    // A byte of a literal string: the three that delimit or escape, and the line ends that a
    // reader would change, are escaped.
    Proud &bajt(quint32 v)
    {
        const char c = char(v);
        switch (c) {
        case '(':
        case ')':
        case '\\':
            b.push_back('\\');
            b.push_back(c);
            break;
        case '\r':
            b.append("\\r");
            break;
        case '\n':
            b.append("\\n");
            break;
        default:
            b.push_back(c);
        }
        return *this;
    }
    Proud &barva(const QColor &c)
    {
        return cislo(c.redF()).cislo(c.greenF()).cislo(c.blueF());
    }
};

// A stream compressed once, smallest: the fonts and their maps.
QByteArray zkomprimuj(const QByteArray &data)
{
    // The variable holds the buffer's capacity on the way in and the real length on the way out. A
    // zlib failure gives an empty array.
    uLongf delka = compressBound(uLong(data.size()));
    QByteArray vysledek(qsizetype(delka), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(vysledek.data()), &delka, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    vysledek.resize(qsizetype(delka));
    return vysledek;
}

// The pages' content, one after another through the same compressor: it is set up once.
class Kompresor
{
public:
    Kompresor()
    {
        m_z = {};
        m_platny = deflateInit(&m_z, kKomprese) == Z_OK;
    }
    ~Kompresor()
    {
        if (m_platny)
            deflateEnd(&m_z);
    }
    Kompresor(const Kompresor &) = delete;
    Kompresor &operator=(const Kompresor &) = delete;

    const QByteArray &zkomprimuj(const std::string &data)
    {
        // With room for the worst case, a single deflate() call with Z_FINISH takes the whole
        // input, so any result but Z_STREAM_END counts as failure.
        m_vysledek.resize(qsizetype(deflateBound(&m_z, uLong(data.size()))));
        m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        m_z.avail_in = uInt(data.size());
        m_z.next_out = reinterpret_cast<Bytef *>(m_vysledek.data());
        m_z.avail_out = uInt(m_vysledek.size());
        if (!m_platny || deflate(&m_z, Z_FINISH) != Z_STREAM_END)
            throw std::bad_alloc();  // zlib fails only when it has no memory
        // The length must be read before deflateReset(), which sets total_out to zero. The reset
        // keeps the allocated memory and the level for the next page. The returned array is
        // overwritten by the next call, so it has to be written out first.
        m_vysledek.resize(qsizetype(m_z.total_out));
        deflateReset(&m_z);
        return m_vysledek;
    }

private:
    z_stream m_z;
    bool m_platny = false;
    QByteArray m_vysledek;
};

// A text string of the document information: UTF-16 with its byte order mark, in hex.
std::string textPdf(const QString &s)
{
    // "Aé" becomes <FEFF004100E9>. Hex needs no escaping, and characters beyond the BMP pass
    // through as the two surrogates QString already holds.
    Proud p;
    p << "<FEFF";
    for (QChar c : s)
        p.hex4(c.unicode());
    p << '>';
    return p.b;
}

// A font as the PDF holds it: the glyphs used so far, which character each stands for, and
// its advances. Every size of a face is the same embedded font.
struct Vlozene
{
    QRawFont raw;
    PodmnozinaPisma tabulky;
    bool vlozit = false;       // false: the glyphs go into the page as outlines
    int cislo = 0;             // /F<cislo>
    int objekt = 0;            // the Type0 font's object
    std::vector<quint32> znaky;  // by BMP character: glyph, kNevime when not asked yet
    QHash<char32_t, quint32> mimoBmp;
    std::vector<char32_t> unicode;  // by glyph: the character it was used for, 0 none
    std::vector<quint32> pouzite;

    // The members are initialised in the order they are declared, so vlozit has to stay after
    // tabulky, which it asks.
    explicit Vlozene(const QRawFont &r) : raw(r), tabulky(r), vlozit(tabulky.platne()) {}

    quint32 glyf(char32_t c)
    {
        // BMP characters use a flat table of 65536 entries, allocated on the first lookup; the
        // rest go through a hash. A missing character is remembered as 0 too, so the font is asked
        // once per character.
        if (c < 0x10000) {
            if (znaky.empty())
                znaky.assign(0x10000, kNevime);
            quint32 &g = znaky[c];
            if (g == kNevime)
                g = najdi(c);
            return g;
        }
        auto it = mimoBmp.constFind(c);
        if (it == mimoBmp.constEnd())
            it = mimoBmp.insert(c, najdi(c));
        return *it;
    }

    // Asks the font for one character, passed as a surrogate pair when it lies beyond the BMP.
    // Returns 0 when the font has no glyph for it, which sends znak() looking in other fonts.
    quint32 najdi(char32_t c) const
    {
        QChar z[2];
        int n = 0;
        if (QChar::requiresSurrogates(c)) {
            z[0] = QChar(QChar::highSurrogate(c));
            z[1] = QChar(QChar::lowSurrogate(c));
            n = 2;
        } else {
            z[0] = QChar(char16_t(c));
            n = 1;
        }
        quint32 g[2] = {0, 0};
        int glyfu = 2;
        if (!raw.glyphIndexesForChars(z, n, g, &glyfu) || glyfu < 1)
            return 0;
        return g[0];
    }

    // Records a glyph as used, which puts it into the subset and the text map. The first character
    // wins: if a space and a no-break space share a glyph, copied text gives whichever came first.
    // Character 0 is stored as U+FFFD, because 0 means unused here, and so pouzite holds each
    // glyph once.
    void pouzij(quint32 g, char32_t c)
    {
        if (g >= unicode.size())
            unicode.resize(size_t(g) + 1, 0);
        if (unicode[g] == 0) {
            unicode[g] = c ? c : 0xfffd;
            pouzite.push_back(g);
        }
    }

    // The advance of a glyph at a size in millimetres.
    double posun(quint32 g, double velikostMm) const
    {
        // The tables count in font units: an advance of 1024 in a font of 2048 units per em, at 4
        // mm, is 2 mm. Without them the advance is in pixels at the raw font's own size, hence the
        // other divisor.
        if (vlozit)
            return tabulky.posun(g) * velikostMm / tabulky.jednotekNaEm();
        const QList<QPointF> a = raw.advancesForGlyphIndexes(QList<quint32>{g});
        return a.isEmpty() ? 0 : a[0].x() * velikostMm / raw.pixelSize();
    }
};

// Names a face without its size, so fonts that differ only in size share one Vlozene. This works
// because glyph numbers do not change with size, and advances and outlines are scaled by the pixel
// size of the raw font that was stored first.
QString klic(const QRawFont &r)
{
    return r.familyName() + QChar('|') + r.styleName() + QChar('|') + QString::number(int(r.weight())) +
           QChar('|') + QString::number(int(r.style()));
}

// One glyph of a line: which font, which glyph.
struct Znak
{
    int pismo;
    quint32 glyf;
};

} // namespace

class PisarPdf::Data
{
public:
    QIODevice &vystup;
    QSizeF papir;  // points
    qint64 poloha = 0;
    // Slot 0 belongs to the head of the free list in the cross-reference table, so real objects
    // start at 1. Zero can mean "not written" because the file header comes before any object.
    std::vector<qint64> objekty{0};  // offsets by object number; 0 not written yet
    std::vector<int> stranky;
    std::vector<std::unique_ptr<Vlozene>> vlozena;
    QHash<QString, int> podleKlice;

    // The fonts of the report's faces: the template's few families, styles and sizes.
    struct Tvar
    {
        // The key tvar() searches by.
        Pismo pismo;
        QFont font;
        int vlozene;
        double velikostMm;
        QHash<char32_t, Znak> nahrady;  // characters the face does not have, from another font
    };
    std::vector<Tvar> tvary;
    int posledniTvar = -1;

    // The graphics state on the current page, so that nothing is set twice.
    struct Stav
    {
        QRgb vypln = 0, tah = 0;
        bool maVypln = false, maTah = false;
        double tloustka = -1;
        int cary = -1;  // 0 solid, 1 dashed, 2 dotted
        int pismo = -1;
        double velikost = -1;
    } stav;
    Proud obsah;
    std::vector<Znak> radek;
    Kompresor kompresor;
    double vyskaMm;  // the paper's height: y grows upwards in PDF

    // Layout measures y downwards from the top edge. On A4, 297 mm high, y = 10 becomes 287.
    double yPdf(double y) const { return vyskaMm - y; }

    Data(QIODevice &v, QSizeF p) : vystup(v), papir(p), vyskaMm(p.height() / kBoduNaMm) {}

    // The one place that writes to the device. A byte written past it would shift the offsets of
    // all objects that follow.
    void zapis(const char *data, qsizetype n)
    {
        vystup.write(data, n);
        poloha += n;
    }
    void zapis(const std::string &s) { zapis(s.data(), qsizetype(s.size())); }
    void zapis(const QByteArray &s) { zapis(s.constData(), s.size()); }

    int novyObjekt()
    {
        // Reserves a number without writing anything, so objects can refer to others that come
        // later in the file. zacniObjekt() fills in the offset.
        objekty.push_back(0);
        return int(objekty.size()) - 1;
    }
    void zacniObjekt(int cislo)
    {
        objekty[size_t(cislo)] = poloha;
        Proud p;
        p.cele(cislo) << " 0 obj\n";
        zapis(p.b);
    }
    void objekt(int cislo, const std::string &slovnik)
    {
        zacniObjekt(cislo);
        zapis(slovnik);
        zapis(std::string("\nendobj\n"));
    }
    void proud(int cislo, const std::string &slovnik, const QByteArray &data)
    {
        zacniObjekt(cislo);
        Proud p;
        p << "<<" << slovnik << " /Length ";
        // The length covers the data alone; the line break before endstream is not part of it.
        p.cele(data.size()) << ">>\nstream\n";
        zapis(p.b);
        zapis(data);
        zapis(std::string("\nendstream\nendobj\n"));
    }

    // Finds or creates the entry for a face and returns its index in vlozena, which is also the
    // number in its /F name. The font's object number is reserved straight away, while the object
    // itself waits for dokonci().
    int vlozene(const QRawFont &raw)
    {
        const QString k = klic(raw);
        auto it = podleKlice.constFind(k);
        if (it != podleKlice.constEnd())
            return *it;
        auto v = std::make_unique<Vlozene>(raw);
        v->cislo = int(vlozena.size());
        if (v->vlozit)
            v->objekt = novyObjekt();
        vlozena.push_back(std::move(v));
        podleKlice.insert(k, int(vlozena.size()) - 1);
        return int(vlozena.size()) - 1;
    }

    // Finds or creates the entry for a face, trying the last one first, since neighbouring items
    // often share it. The reference is good until another new face is added to tvary.
    Tvar &tvar(const Pismo &p)
    {
        if (posledniTvar >= 0 && tvary[size_t(posledniTvar)].pismo == p)
            return tvary[size_t(posledniTvar)];
        for (size_t i = 0; i < tvary.size(); ++i)
            if (tvary[i].pismo == p) {
                posledniTvar = int(i);
                return tvary[i];
            }
        Tvar t;
        t.pismo = p;
        t.font = Mereni::instance().font(p);
        // The raw font at a round size; the PDF scales the glyphs itself.
        QFont f = t.font;
        f.setPointSizeF(12);
        t.vlozene = vlozene(QRawFont::fromFont(f));
        // The size comes in points and is kept in millimetres, the unit of the page content: 10 pt
        // is about 3.53 mm.
        t.velikostMm = p.velikost / kBoduNaMm;
        tvary.push_back(std::move(t));
        posledniTvar = int(tvary.size()) - 1;
        return tvary.back();
    }

    // The glyph of a character in a face; a character the face does not have comes from the
    // font the text layout falls back to, as it does on the screen.
    Znak znak(Tvar &t, char32_t c)
    {
        Vlozene &v = *vlozena[size_t(t.vlozene)];
        const quint32 g = v.glyf(c);
        if (g != 0)
            return {t.vlozene, g};
        auto it = t.nahrady.constFind(c);
        if (it != t.nahrady.constEnd())
            return *it;
        // If no other font helps either, glyph 0 of the face itself stays, its sign for a missing
        // character. That result is remembered as well, so the costly layout runs once per
        // character and face.
        Znak z{t.vlozene, 0};
        QTextLayout sazba(QString::fromUcs4(&c, 1), t.font);
        sazba.beginLayout();
        // A layout has no glyph runs until it has a line.
        sazba.createLine();
        sazba.endLayout();
        for (const QGlyphRun &run : sazba.glyphRuns()) {
            if (run.glyphIndexes().isEmpty() || run.glyphIndexes()[0] == 0)
                continue;
            z = {vlozene(run.rawFont()), run.glyphIndexes()[0]};
            break;
        }
        t.nahrady.insert(c, z);
        return z;
    }

    void vypln(const QColor &c)
    {
        // The comparison ignores alpha, as do the operators written below.
        if (stav.maVypln && stav.vypln == c.rgb())
            return;
        stav.maVypln = true;
        stav.vypln = c.rgb();
        obsah.barva(c) << "rg\n";
    }

    void pero(const PolozkaStranky &p)
    {
        if (!stav.maTah || stav.tah != p.barva.rgb()) {
            stav.maTah = true;
            stav.tah = p.barva.rgb();
            obsah.barva(p.barva) << "RG\n";
        }
        // At least a device pixel at the layout's resolution, as on the screen and paper.
        const double w = std::max(p.tloustka, Mereni::kMmNaPx);
        const int cary = p.teckovane ? 2 : (p.carkovane ? 1 : 0);
        if (w != stav.tloustka) {
            stav.tloustka = w;
            obsah.cislo(w) << "w\n";
            // Forgetting the dash state makes the next test write the pattern again for the new
            // width. A solid line has no pattern to scale and can stay.
            if (stav.cary > 0)
                stav.cary = -1;  // the dashes are in units of the width
        }
        if (cary != stav.cary) {
            stav.cary = cary;
            if (cary == 0)
                obsah << "[] 0 d\n";
            else
            {
                obsah << '[';
                // Dots are one width long and dashes four, with gaps of two widths. A 0.25 mm line
                // gives "0.25 0.5" when dotted and "1 0.5" when dashed.
                obsah.cislo((cary == 2 ? 1 : 4) * w).cislo(2 * w) << "] 0 d\n";
            }
        }
    }

    void text(const PolozkaStranky &p)
    {
        if (p.text.isEmpty())
            return;
        // Stays valid for the whole item: looking up glyphs may add to vlozena but not to tvary.
        Tvar &t = tvar(p.pismo);
        const double velikost = t.velikostMm;
        const double vlevo = p.obdelnik.left() + p.odsazeni;
        const double vpravo = p.obdelnik.right() - p.odsazeni;
        double y = p.obsah.top() + p.uDoBaseline;
        bool barva = false;
        qsizetype zacatek = 0;
        // One round per line of text. An empty line draws nothing but still counts in i and moves
        // y, so the widths and baselines of later lines fit: in "A\n\nB" the B stands two line
        // spacings below the A.
        for (int i = 0;; ++i) {
            const qsizetype konec = p.text.indexOf(QChar('\n'), zacatek);
            const QStringView radekTextu = QStringView(p.text).mid(zacatek, konec < 0 ? -1 : konec - zacatek);
            double x = vlevo;
            if (p.zarovnani & (Qt::AlignRight | Qt::AlignHCenter)) {
                const double sirka = p.sirky.value(i);
                x = (p.zarovnani & Qt::AlignRight) ? vpravo - sirka : (vlevo + vpravo - sirka) / 2;
            }
            if (!radekTextu.isEmpty()) {
                // The fill colour is set once, before the first glyphs; outlines and underlines
                // are filled shapes too and use the same one.
                if (!barva) {
                    vypln(p.barva);
                    barva = true;
                }
                radekZnaku(t, radekTextu);
                const double sirka = kresliRadek(radek, velikost, x, y);
                if (p.pismo.podtrzene)
                    podtrhni(*vlozena[size_t(t.vlozene)], velikost, x, y, sirka);
            }
            if (konec < 0)
                break;
            zacatek = konec + 1;
            y += p.radkovani;
        }
    }

    // Fills radek, the buffer shared by all lines, with one glyph per character and marks each
    // glyph as used. A surrogate pair is joined into one character first; a lone surrogate is
    // looked up as it stands.
    void radekZnaku(Tvar &t, QStringView s)
    {
        radek.clear();
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t c = s[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(s[i], s[i + 1]);
                ++i;
            }
            const Znak z = znak(t, c);
            vlozena[size_t(z.pismo)]->pouzij(z.glyf, c);
            radek.push_back(z);
        }
    }

    // Writes a line from its baseline's left end; returns its width in millimetres.
    double kresliRadek(const std::vector<Znak> &znaky, double velikost, double x0, double y)
    {
        double x = x0;
        double xKusu = x0;
        int vTextu = 0;  // 0 outside BT, 1 in it, 2 after a piece
        // Path operators are not allowed between BT and ET, so outlines are collected with their
        // positions and drawn after the text object is closed.
        std::vector<std::pair<Znak, double>> obrysy;
        size_t i = 0;
        while (i < znaky.size()) {
            const Vlozene &v = *vlozena[size_t(znaky[i].pismo)];
            size_t j = i;
            // Each pass takes a run of glyphs from the same font. Outline glyphs advance x as
            // well, so the text that follows starts in the right place.
            if (!v.vlozit) {
                for (; j < znaky.size() && znaky[j].pismo == znaky[i].pismo; ++j) {
                    obrysy.emplace_back(znaky[j], x);
                    x += v.posun(znaky[j].glyf, velikost);
                }
                i = j;
                continue;
            }
            if (!vTextu) {
                obsah << "BT\n";
                vTextu = 1;
            }
            // Font and size belong to the graphics state and outlast ET, so they need not be set
            // again for each line.
            if (stav.pismo != v.cislo || stav.velikost != velikost) {
                stav.pismo = v.cislo;
                stav.velikost = velikost;
                obsah << "/F";
                obsah.cele(v.cislo) << ' ';
                obsah.cislo(velikost) << "Tf\n";
            }
            // The first piece from the text space's origin, the next ones from the one before.
            if (vTextu == 1)
                obsah.cislo(x).cislo(yPdf(y));
            else
                obsah.cislo(x - xKusu) << "0 ";
            obsah << "Td (";
            xKusu = x;
            vTextu = 2;
            for (; j < znaky.size() && znaky[j].pismo == znaky[i].pismo; ++j) {
                // Identity-H reads two bytes per glyph, high byte first. Glyph 40 is a zero byte
                // and "(", so bajt() puts a backslash before the second.
                obsah.bajt(znaky[j].glyf >> 8).bajt(znaky[j].glyf & 0xff);
                x += v.posun(znaky[j].glyf, velikost);
            }
            obsah << ")Tj\n";
            i = j;
        }
        if (vTextu)
            obsah << "ET\n";
        for (const auto &[z, zx] : obrysy)
            obrys(*vlozena[size_t(z.pismo)], z.glyf, velikost, zx, y);
        return x - x0;
    }

    // A glyph of a font that cannot be embedded, drawn as its outline.
    void obrys(const Vlozene &v, quint32 g, double velikost, double x, double y)
    {
        const QPainterPath cesta = v.raw.pathForGlyph(g);
        // The outline comes in pixels at the raw font's size with y pointing down, so it is scaled
        // to millimetres and turned over by yPdf().
        const double m = velikost / v.raw.pixelSize();
        for (int i = 0; i < cesta.elementCount(); ++i) {
            const QPainterPath::Element e = cesta.elementAt(i);
            if (e.isMoveTo()) {
                obsah.cislo(x + e.x * m).cislo(yPdf(y + e.y * m)) << "m\n";
            } else if (e.isLineTo()) {
                // A straight edge.
                obsah.cislo(x + e.x * m).cislo(yPdf(y + e.y * m)) << "l\n";
            } else if (e.isCurveTo() && i + 2 < cesta.elementCount()) {
                // Qt stores a cubic curve as three elements in a row, two control points and the
                // end point, the same order that the PDF operator c expects. The two extra
                // elements are then skipped.
                for (int k = 0; k < 3; ++k) {
                    const QPainterPath::Element c = cesta.elementAt(i + k);
                    obsah.cislo(x + c.x * m).cislo(yPdf(y + c.y * m));
                }
                obsah << "c\n";
                i += 2;
            }
        }
        // Filling closes open contours by itself. A glyph without an outline, such as a space,
        // writes nothing.
        if (cesta.elementCount() > 0)
            obsah << "f\n";
    }

    void podtrhni(const Vlozene &v, double velikost, double x, double y, double sirka)
    {
        double pod = 0, tloustka = 0;
        if (v.vlozit) {
            const double m = velikost / v.tabulky.jednotekNaEm();
            // The table's position counts upwards from the baseline, so its sign is turned; the
            // raw font's position below already counts downwards.
            pod = -v.tabulky.podtrzeniPoloha * m;
            tloustka = v.tabulky.podtrzeniTloustka * m;
        } else {
            const double m = velikost / v.raw.pixelSize();
            pod = v.raw.underlinePosition() * m;
            tloustka = v.raw.lineThickness() * m;
        }
        // The line is centred on pod and drawn as a filled rectangle, which leaves the pen alone.
        // With pod 0.4 and a thickness of 0.2 mm it covers 0.3 to 0.5 mm below the baseline.
        obsah.cislo(x).cislo(yPdf(y + pod + tloustka / 2)).cislo(sirka).cislo(tloustka) << "re f\n";
    }

    void obdelnik(const QRectF &r)
    {
        // PDF places a rectangle by its lower left corner, hence bottom(). This only adds the
        // path; the caller chooses between filling and stroking it.
        obsah.cislo(r.x()).cislo(yPdf(r.bottom())).cislo(r.width()).cislo(r.height()) << "re ";
    }

    void cara(double x1, double y1, double x2, double y2)
    {
        obsah.cislo(x1).cislo(yPdf(y1)) << "m ";
        obsah.cislo(x2).cislo(yPdf(y2)) << "l S\n";
    }

    // Builds a page's content and writes it at once. Later operators cover earlier ones, so each
    // item goes background, text, frame. The page refers to objects 2 and 3, which dokonci()
    // writes, and takes its size from the page tree, so all pages are equally large.
    void stranka(const Stranka &s)
    {
        obsah.b.clear();
        stav = Stav();
        obsah << kMerito;
        // Butt line ends and bevelled corners.
        obsah << "0 J 2 j\n";
        for (const PolozkaStranky &p : s.polozky) {
            if (p.druh == Polozka::Druh::Cara) {
                pero(p);
                cara(p.cara.x1(), p.cara.y1(), p.cara.x2(), p.cara.y2());
                continue;
            }
            const QRectF &r = p.obdelnik;
            if (p.pozadi.isValid() && p.pozadi.alpha() > 0) {
                vypln(p.pozadi);
                obdelnik(r);
                obsah << "f\n";
            }
            if (p.druh == Polozka::Druh::Text)
                text(p);
            if (p.ramecek != RamecekNic) {
                pero(p);
                // A full frame is a single closed path, so its corners are joined; partial frames
                // are separate lines.
                if (p.ramecek == RamecekVse) {
                    obdelnik(r);
                    obsah << "S\n";
                } else {
                    if (p.ramecek & RamecekVlevo)
                        cara(r.left(), r.top(), r.left(), r.bottom());
                    if (p.ramecek & RamecekNahore)
                        cara(r.left(), r.top(), r.right(), r.top());
                    if (p.ramecek & RamecekVpravo)
                        cara(r.right(), r.top(), r.right(), r.bottom());
                    if (p.ramecek & RamecekDole)
                        cara(r.left(), r.bottom(), r.right(), r.bottom());
                }
            }
        }
        const int obsahObjekt = novyObjekt();
        proud(obsahObjekt, " /Filter /FlateDecode", kompresor.zkomprimuj(obsah.b));
        const int stranka = novyObjekt();
        Proud p;
        p << "<< /Type /Page /Parent 2 0 R /Resources 3 0 R /Contents ";
        p.cele(obsahObjekt) << " 0 R >>";
        objekt(stranka, p.b);
        stranky.push_back(stranka);
    }

    void pismo(Vlozene &v)
    {
        // Ascending order for the widths, the subset and the text map below. After this the font
        // must not gain glyphs, as what is written here would lack them.
        std::sort(v.pouzite.begin(), v.pouzite.end());
        const PodmnozinaPisma &t = v.tabulky;
        const double naTisic = 1000.0 / t.jednotekNaEm();
        // A tag of six capitals marks a subset; it differs with the glyphs it holds.
        QByteArray jmeno = (v.raw.familyName() + v.raw.styleName()).toLatin1();
        // Leaves only characters that need no escaping in a PDF name. A family name with none of
        // them, for example one in a non-Latin script, would end up empty and becomes "Font".
        jmeno.removeIf([](char c) { return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'); });
        if (jmeno.isEmpty())
            jmeno = "Font";
        size_t h = qHash(v.cislo) ^ v.pouzite.size();
        for (quint32 g : v.pouzite)
            h = h * 31 + g;
        QByteArray znacka;
        // Reads the hash as digits in base 26, lowest first: 27 would give "BBAAAA".
        for (int i = 0; i < 6; ++i) {
            znacka.append(char('A' + h % 26));
            h /= 26;
        }
        const QByteArray nazev = znacka + '+' + jmeno;

        // The numbers are reserved together because the dictionaries refer to objects that are
        // written after them.
        const int cid = novyObjekt(), popis = novyObjekt(), soubor = novyObjekt(), mapa = novyObjekt();
        Proud p;
        p << "<< /Type /Font /Subtype /Type0 /BaseFont /" << nazev << " /Encoding /Identity-H /DescendantFonts [";
        p.cele(cid) << " 0 R] /ToUnicode ";
        p.cele(mapa) << " 0 R >>";
        objekt(v.objekt, p.b);

        p.b.clear();
        p << "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" << nazev
          << " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
        // The identity map means that the codes in the pages are glyph numbers of the embedded
        // file, so the subset must keep the numbering of the original font.
        p.cele(popis) << " 0 R /CIDToGIDMap /Identity /W [";
        for (quint32 g : v.pouzite) {
            p.cele(g) << " [";
            // Widths are in thousandths of an em, rounded to a tenth: 1139 units of 2048 give
            // 556.2.
            p.cislo(std::round(t.posun(g) * naTisic * 10) / 10) << "] ";
        }
        p << "] >>";
        objekt(cid, p.b);

        p.b.clear();
        p << "<< /Type /FontDescriptor /FontName /" << nazev << " /Flags 4 /FontBBox [";
        p.cele(std::lround(t.xMin * naTisic)) << ' ';
        p.cele(std::lround(t.yMin * naTisic)) << ' ';
        p.cele(std::lround(t.xMax * naTisic)) << ' ';
        p.cele(std::lround(t.yMax * naTisic)) << "] /ItalicAngle ";
        p.cislo(t.sklon) << "/Ascent ";
        p.cele(std::lround(t.stoupani * naTisic)) << " /Descent ";
        p.cele(std::lround(t.klesani * naTisic)) << " /CapHeight ";
        p.cele(std::lround(t.stoupani * naTisic)) << " /StemV 80 /FontFile2 ";
        p.cele(soubor) << " 0 R >>";
        objekt(popis, p.b);

        const QByteArray data = t.podmnozina(v.pouzite);
        Proud d;
        d << " /Length1 ";
        // The length of the font before compression, while proud() adds the compressed one.
        d.cele(data.size()) << " /Filter /FlateDecode";
        proud(soubor, d.b, zkomprimuj(data));

        Proud cmap;
        cmap << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        // A block may hold at most 100 entries, so 250 glyphs are written as 100, 100 and 50.
        for (size_t i = 0; i < v.pouzite.size(); i += 100) {
            const size_t n = std::min<size_t>(100, v.pouzite.size() - i);
            cmap.cele(qint64(n)) << " beginbfchar\n";
            for (size_t k = i; k < i + n; ++k) {
                const quint32 g = v.pouzite[k];
                const char32_t c = v.unicode[g];
                cmap << '<';
                cmap.hex4(g) << "> <";
                // The target is UTF-16, so U+1F600 is written as D83DDE00.
                if (QChar::requiresSurrogates(c))
                    cmap.hex4(QChar::highSurrogate(c)).hex4(QChar::lowSurrogate(c));
                else
                    cmap.hex4(c);
                cmap << ">\n";
            }
            cmap << "endbfchar\n";
        }
        cmap << "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        proud(mapa, " /Filter /FlateDecode", zkomprimuj(QByteArray::fromStdString(cmap.b)));
    }
};

PisarPdf::PisarPdf(QIODevice &vystup, QSizeF papirBodu, const QString &titulek, const QString &tvurce)
    : d(std::make_unique<Data>(vystup, papirBodu))
{
    // Objects 1 to 4: the catalogue, the page tree, the resources, the document information.
    for (int i = 0; i < 4; ++i)
        d->novyObjekt();
    // The bytes above 127 in the second line mark the file as binary for tools that would
    // otherwise treat it as text.
    d->zapis(std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    d->objekt(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const QDateTime ted = QDateTime::currentDateTime();
    // Seconds east of UTC: 7200 gives +02'00' and -12600 gives -03'30'. The sign is written apart
    // because hours and minutes come from the absolute value.
    const int posun = ted.offsetFromUtc();
    const QString datum = ted.toString(QStringLiteral("yyyyMMddHHmmss")) +
                          QString::asprintf("%c%02d'%02d'", posun < 0 ? '-' : '+', std::abs(posun) / 3600,
                                            std::abs(posun) / 60 % 60);
    d->objekt(4, "<< /Title " + textPdf(titulek) + " /Creator " + textPdf(tvurce) + " /Producer " +
                     textPdf(tvurce) + " /CreationDate (D:" + datum.toStdString() + ") >>");
}

PisarPdf::~PisarPdf() = default;

void PisarPdf::pridejStranku(const Stranka &stranka)
{
    d->stranka(stranka);
}

void PisarPdf::dokonci()
{
    Proud zdroje;
    zdroje << "<< /ProcSet [/PDF /Text] /Font <<";
    for (const auto &v : d->vlozena) {
        // The same condition as in the loop that writes the fonts. The two must agree, or the
        // resources would name a font that was not written.
        if (!v->vlozit || v->pouzite.empty())
            continue;
        zdroje << " /F";
        zdroje.cele(v->cislo) << ' ';
        zdroje.cele(v->objekt) << " 0 R";
    }
    zdroje << " >> >>";
    // Runs after the last page, when the set of used glyphs is final.
    for (const auto &v : d->vlozena)
        if (v->vlozit && !v->pouzite.empty())
            d->pismo(*v);
    d->objekt(3, zdroje.b);

    Proud strom;
    strom << "<< /Type /Pages /MediaBox [0 0 ";
    strom.cislo(d->papir.width()).cislo(d->papir.height()) << "] /Count ";
    strom.cele(qint64(d->stranky.size())) << " /Kids [";
    for (int s : d->stranky) {
        strom.cele(s) << " 0 R ";
    }
    strom << "] >>";
    d->objekt(2, strom.b);
    // A font whose every character came from another one was never written.
    for (size_t i = 1; i < d->objekty.size(); ++i)
        if (d->objekty[i] == 0)
            d->objekt(int(i), "null");

    // Taken before the table is written, since startxref has to point at the word xref itself.
    const qint64 xref = d->poloha;
    Proud x;
    x << "xref\n0 ";
    x.cele(qint64(d->objekty.size())) << "\n0000000000 65535 f \n";
    for (size_t i = 1; i < d->objekty.size(); ++i) {
        // An entry must be exactly 20 bytes, including the space before the line end, because
        // readers find entries by multiplying. The 21st byte holds the terminating zero and is not
        // written.
        char radek[21];
        std::snprintf(radek, sizeof radek, "%010lld 00000 n \n", static_cast<long long>(d->objekty[i]));
        x.b.append(radek, 20);
    }
    x << "trailer\n<< /Size ";
    // The size is the highest object number plus one; slot 0 in objekty already accounts for that
    // one.
    x.cele(qint64(d->objekty.size())) << " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
    x.cele(xref) << "\n%%EOF\n";
    d->zapis(x.b);
}

} // namespace tiskmod
