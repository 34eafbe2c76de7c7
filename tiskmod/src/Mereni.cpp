#include "Mereni.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tiskmod {

Mereni &Mereni::instance()
{
    static Mereni m;
    return m;
}

namespace {
void zapomenPisma()
{
    Mereni::instance().zapomen();
}
} // namespace

Mereni::Mereni() : m_zarizeni(8, 8, QImage::Format_RGB32)
{
    const int naMetr = int(std::lround(kDpi / 0.0254));
    m_zarizeni.setDotsPerMeterX(naMetr);
    m_zarizeni.setDotsPerMeterY(naMetr);
    // Fonts must not outlive the application; the module may also be unloaded before it ends.
    qAddPostRoutine(zapomenPisma);
}

Mereni::~Mereni()
{
    qRemovePostRoutine(zapomenPisma);
}

void Mereni::zapomen()
{
    m_pisma.clear();
    m_vysazene.clear();
    m_dalsiVysazeny = 0;
    m_posledniText.clear();
    m_posledniRadky.clear();
    m_posledniSirka = -1;
}

QFont Mereni::font(const Pismo &p) const
{
    QFont f(p.rodina);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(p.velikost);
    f.setBold(p.tucne);
    f.setItalic(p.kurziva);
    f.setUnderline(p.podtrzene);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

Mereni::Merene &Mereni::merene(const Pismo &p)
{
    for (const auto &m : std::as_const(m_pisma))
        if (m->pismo.velikost == p.velikost && m->pismo == p)  // the size tells most fonts apart
            return *m;
    auto m = std::make_shared<Merene>();
    m->pismo = p;
    m->metriky = std::make_shared<QFontMetricsF>(font(p), &m_zarizeni);
    m->mezera = m->metriky->horizontalAdvance(QChar(' '));
    const QFontMetricsF &fm = *m->metriky;
    m->znaky.fill(std::numeric_limits<double>::quiet_NaN());
    // Letters, digits and the signs of amounts and dates side by side as they stand alone:
    // a font that joins or moves any of them in a text measures each text whole.
    for (const QString &zkouska : {QStringLiteral("0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                                   QStringLiteral("1\u00A0234\u00A0567,89 -0.5 +1/2 (3%) 12:30 #4 *6 =7 11.1.2024"),
                                   QStringLiteral("AVATAR LT WA YO TY FF 00 11 77 .. ,, -- //")}) {
        double w = 0;
        if (!sirkaZeZnaku(*m, zkouska, &w) || w != fm.horizontalAdvance(zkouska)) {
            m->prosteZnaky = false;
            break;
        }
    }
    m->radkovani = fm.lineSpacing() * kMmNaPx;
    m->doBaseline = ((fm.lineSpacing() - (fm.ascent() + fm.descent())) / 2 + fm.ascent()) * kMmNaPx;
    // Shrunk texts add a few sizes of a font; a report uses a bounded number of them.
    if (m_pisma.size() > 200)
        m_pisma.removeFirst();
    m_pisma << m;
    return *m;
}

double Mereni::sirka(const QString &text, const Pismo &p)
{
    return sirkaSlova(merene(p), text) * kMmNaPx;
}

double Mereni::radkovani(const Pismo &p)
{
    return merene(p).radkovani;
}

QString Mereni::zkrat(Merene &m, const QString &text, double sirkaPx)
{
    const QString vysledek = m.metriky->elidedText(text, Qt::ElideRight, std::max(sirkaPx, 0.0));
    return vysledek.isEmpty() ? QString(QChar(0x2026)) : vysledek;
}

Vysazeni Mereni::vysad(const QString &text, const Pismo &p, Vejit pravidlo, double sirkaMm, double vyskaMm,
                       double nejmensi, int maxRadku)
{
    for (const Posledni &x : std::as_const(m_vysazene))
        if (x.sirka == sirkaMm && x.vyska == vyskaMm && x.pravidlo == pravidlo && x.maxRadku == maxRadku &&
            x.nejmensi == nejmensi && x.text == text && x.pismo == p)
            return x.vysledek;

    constexpr double kRezerva = 1e-6;
    const double sirkaPx = std::max(sirkaMm, 0.0) / kMmNaPx;
    Vysazeni v;
    Merene *m = &merene(p);
    const auto zmer = [&](Merene &mm) {
        v.velikost = mm.pismo.velikost;
        v.radkovani = mm.radkovani;
        v.doBaseline = mm.doBaseline;
        v.sirky.clear();
        double nejsirsi = 0;
        for (const QString &r : std::as_const(v.radky)) {
            const double w = sirkaSlova(mm, r);
            v.sirky << w * kMmNaPx;
            nejsirsi = std::max(nejsirsi, w);
        }
        return nejsirsi;
    };

    if (pravidlo == Vejit::Zalomit) {
        v.radky = zalom(text, p, sirkaMm, &v.sirky);
        maxRadku = std::max(1, maxRadku);
        if (v.radky.size() > maxRadku) {
            // More lines than the page can hold: the last one that fits says that more follows.
            const QString zbytek = v.radky[maxRadku - 1] + QChar(' ') + v.radky[maxRadku];
            v.radky.resize(maxRadku);
            QString posledni = zkrat(*m, zbytek, sirkaPx);
            if (!posledni.endsWith(QChar(0x2026)))
                posledni = zkrat(*m, posledni + QChar(0x2026), sirkaPx);
            v.radky.last() = posledni;
            v.zkraceno = true;
            zmer(*m);
        } else {
            // The widths came with the lines.
            v.velikost = m->pismo.velikost;
            v.radkovani = m->radkovani;
            v.doBaseline = m->doBaseline;
        }
    } else {
        v.radky = text.split(QChar('\n'));
        double w = zmer(*m);
        const auto vejdeSe = [&](double sirka) {
            return sirka <= sirkaPx + kRezerva && v.radky.size() * v.radkovani <= vyskaMm + kRezerva;
        };
        if (!vejdeSe(w) && pravidlo == Vejit::Zmensit && nejmensi < p.velikost) {
            // Widths grow with the size: start near the size that fits and step down from there.
            const double podil = std::min(w > 0 ? sirkaPx / w : 1.0,
                                          vyskaMm / std::max(v.radky.size() * v.radkovani, kRezerva));
            double velikost = std::floor(p.velikost * podil * 4) / 4;
            for (;;) {
                velikost = std::clamp(velikost, nejmensi, p.velikost);
                Pismo q = p;
                q.velikost = velikost;
                m = &merene(q);
                w = zmer(*m);
                if (vejdeSe(w) || velikost <= nejmensi)
                    break;
                velikost -= 0.25;
            }
        }
        if (w > sirkaPx + kRezerva) {
            for (QString &r : v.radky)
                if (sirkaSlova(*m, r) > sirkaPx + kRezerva)
                    r = zkrat(*m, r, sirkaPx);
            v.zkraceno = true;
            zmer(*m);
        }
    }

    if (m_vysazene.size() < 16) {
        m_vysazene.append(Posledni{text, p, pravidlo, sirkaMm, vyskaMm, nejmensi, maxRadku, v});
    } else {
        m_vysazene[m_dalsiVysazeny] = Posledni{text, p, pravidlo, sirkaMm, vyskaMm, nejmensi, maxRadku, v};
        m_dalsiVysazeny = (m_dalsiVysazeny + 1) % 16;
    }
    return v;
}

const QFontMetricsF &Mereni::metriky(const Pismo &p)
{
    return *merene(p).metriky;
}

namespace {

// The characters whose advances add up to a text's width in every font without ligatures and
// with kerning off: ASCII letters of upper case, digits, the signs of numbers, dates and codes,
// the space and the no-break space that separates thousands.
bool prostyZnak(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u' ' || c == 0x00A0 || c == u'.' ||
           c == u',' || c == u'-' || c == u'+' || c == u'/' || c == u':' || c == u'(' || c == u')' || c == u'%' ||
           c == u'#' || c == u'*' || c == u'=';
}

} // namespace

// Numbers, dates, amounts and voucher codes are new texts on every row: they are measured by
// adding up the advances of their characters instead of laying each out. The advances are
// the font's own at the measuring resolution, multiples of 1/64 of a pixel, so that the sum
// equals the laid-out width to the last bit. The first texts of every font are measured both
// ways, and a font that gives another width measures every text whole.
bool Mereni::sirkaZeZnaku(Merene &m, const QString &text, double *sirka)
{
    if (!m.prosteZnaky)
        return false;
    double w = 0;
    for (const QChar z : text) {
        const char16_t c = z.unicode();
        if (!prostyZnak(c))
            return false;
        double &a = m.znaky[c == 0x00A0 ? 160 : c];
        if (std::isnan(a))
            a = m.metriky->horizontalAdvance(z);
        w += a;
    }
    *sirka = w;
    return true;
}

double Mereni::sirkaSlova(Merene &m, const QString &slovo)
{
    double zeZnaku = 0;
    if (sirkaZeZnaku(m, slovo, &zeZnaku)) {
        if (m.overenoTextu >= 64)
            return zeZnaku;
        ++m.overenoTextu;
        const double w = m.metriky->horizontalAdvance(slovo);
        if (w == zeZnaku)
            return w;
        m.prosteZnaky = false;
    }
    const auto it = m.slova.constFind(slovo);
    if (it != m.slova.constEnd())
        return *it;
    if (m.slova.size() > 50000)
        m.slova.clear();  // a long report of ever new words: keep the memory bounded
    const double w = m.metriky->horizontalAdvance(slovo);
    m.slova.insert(slovo, w);
    return w;
}

namespace {

// A word that should not end a line: a one-letter word (the prepositions and conjunctions
// "v", "k", "s", "z", "a", "i", "o", "u") or a short abbreviation such as a title ("Ing.",
// "MUDr.", "p.") that belongs to the name after it.
bool lepivy(const QString &slovo)
{
    if (slovo.size() == 1)
        return slovo[0].isLetter();
    return slovo.size() <= 5 && slovo.endsWith(QChar('.')) && slovo[0].isLetter() &&
           !slovo.left(slovo.size() - 1).contains(QChar('.'));
}

// Where a word too long for a line may be cut: after these characters (an address, a path).
bool mistoRezu(QChar c)
{
    return c == QChar('-') || c == QChar('/') || c == QChar('.') || c == QChar('@') || c == QChar('_') ||
           c == QChar(',') || c == QChar(';') || c == QChar(')');
}

// A group of a phone number or a postal code ("+420", "777", "110", "00"): the groups of one
// number stay together on a line.
bool skupinaCislic(const QString &slovo)
{
    const qsizetype od = slovo.startsWith(QChar('+')) ? 1 : 0;
    if (slovo.size() <= od || slovo.size() > od + 4)
        return false;
    for (qsizetype i = od; i < slovo.size(); ++i)
        if (!slovo[i].isDigit())
            return false;
    return true;
}

// The words of a paragraph, with the digit groups of one number joined into one word.
QStringList slovaOdstavce(const QString &odstavec)
{
    QStringList slova;
    bool predchoziSkupina = false;
    for (const QString &slovo : odstavec.split(QChar(' '), Qt::SkipEmptyParts)) {
        const bool skupina = skupinaCislic(slovo);
        if (skupina && predchoziSkupina)
            slova.last() += QChar(' ') + slovo;
        else
            slova << slovo;
        predchoziSkupina = skupina;
    }
    return slova;
}

// Where a word wider than the line is cut, within its first `n` characters that fit: at a
// space between the groups of a number, else after the "@" of an address, else after the last
// separator; 0 when there is none. `mezera` tells that the cut drops a space.
qsizetype rez(const QString &slovo, qsizetype n, bool *mezera)
{
    *mezera = false;
    const QString zacatek = slovo.left(n + 1);   // a space just after the fitting part counts
    if (const qsizetype i = zacatek.lastIndexOf(QChar(' ')); i > 0) {
        *mezera = true;
        return i;
    }
    if (const qsizetype i = slovo.left(n).lastIndexOf(QChar('@')); i > 0)
        return i + 1;
    for (qsizetype i = n; i > 1; --i)
        if (mistoRezu(slovo[i - 1]))
            return i;
    return 0;
}

} // namespace

QStringList Mereni::zalom(const QString &text, const Pismo &p, double sirkaMm, QVector<double> *sirky)
{
    if (sirkaMm == m_posledniSirka && text == m_posledniText && p == m_posledniPismo) {
        if (sirky)
            *sirky = m_posledniSirky;
        return m_posledniRadky;
    }
    Merene &m = merene(p);
    const double sirka = std::max(sirkaMm, 0.0) / kMmNaPx;
    QStringList radky;
    QVector<double> sirkyRadku;  // mm, measured on the way
    const auto pridej = [&](const QString &r, double w) {
        radky << r;
        sirkyRadku << w * kMmNaPx;
    };
    const QStringList odstavce = text.split(QChar('\n'));
    for (const QString &odstavec : odstavce) {
        // Word by word: a line is its words and the spaces between them (no kerning across
        // a space); a word wider than the line is cut where it must be.
        QString radek;
        double sirkaRadku = 0;
        QString posledniSlovo;  // the last word of `radek`
        int slovRadku = 0;
        const QStringList slova = slovaOdstavce(odstavec);
        for (QString slovo : slova) {
            double w = sirkaSlova(m, slovo);
            if (!radek.isEmpty() && sirkaRadku + m.mezera + w <= sirka) {
                radek += QChar(' ') + slovo;
                sirkaRadku += m.mezera + w;
                posledniSlovo = slovo;
                ++slovRadku;
                continue;
            }
            if (radek.isEmpty() && w <= sirka) {
                radek = slovo;
                sirkaRadku = w;
                posledniSlovo = slovo;
                slovRadku = 1;
                continue;
            }
            if (!radek.isEmpty()) {
                // A short word goes over to the next line together with the word it belongs to.
                const double spolu = sirkaSlova(m, posledniSlovo) + m.mezera + w;
                if (slovRadku > 1 && lepivy(posledniSlovo) && spolu <= sirka) {
                    radek.chop(posledniSlovo.size() + 1);
                    pridej(radek, sirkaRadku - m.mezera - sirkaSlova(m, posledniSlovo));
                    radek = posledniSlovo + QChar(' ') + slovo;
                    sirkaRadku = spolu;
                    posledniSlovo = slovo;
                    slovRadku = 2;
                    continue;
                }
                pridej(radek, sirkaRadku);
            }
            radek.clear();
            while (w > sirka && slovo.size() > 1) {
                qsizetype n = 1;
                while (n < slovo.size() && m.metriky->horizontalAdvance(slovo.left(n + 1)) <= sirka)
                    ++n;
                // Prefer a cut between the groups of a number, after "@", after a separator
                // ("Nováková-" / "Procházková").
                bool mezera = false;
                if (const qsizetype i = rez(slovo, n, &mezera); i > 0)
                    n = i;
                pridej(slovo.left(n), m.metriky->horizontalAdvance(slovo.left(n)));
                slovo = slovo.mid(mezera ? n + 1 : n);
                w = sirkaSlova(m, slovo);
            }
            radek = slovo;
            sirkaRadku = w;
            posledniSlovo = slovo;
            slovRadku = 1;
        }
        pridej(radek, sirkaRadku);
    }
    m_posledniText = text;
    m_posledniPismo = p;
    m_posledniSirka = sirkaMm;
    m_posledniRadky = radky;
    m_posledniSirky = sirkyRadku;
    if (sirky)
        *sirky = sirkyRadku;
    return radky;
}

} // namespace tiskmod
