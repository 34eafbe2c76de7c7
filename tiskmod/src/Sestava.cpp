#include "Sestava.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>

namespace tiskmod {

namespace {
constexpr double kEps = 1e-6;
}

// ---- Page model ------------------------------------------------------------------------------

QStringList Stranka::texty() const
{
    QStringList vysledek;
    for (const PolozkaStranky &p : polozky)
        if (p.druh == Polozka::Druh::Text)
            vysledek << p.text;
    return vysledek;
}

QVector<const PolozkaStranky *> Stranka::najdi(const QString &text) const
{
    QVector<const PolozkaStranky *> vysledek;
    for (const PolozkaStranky &p : polozky)
        if (p.druh == Polozka::Druh::Text && p.text == text)
            vysledek << &p;
    return vysledek;
}

QHash<QString, QString> rozeberParametry(const QString &parametry)
{
    QHash<QString, QString> vysledek;
    if (parametry.isEmpty())
        return vysledek;
    const QStringList casti = parametry.split(QChar('|'));
    for (qsizetype i = 0; i < casti.size(); i += 2) {
        const QString nazev = casti[i].trimmed().toLower();
        if (nazev.isEmpty())
            continue;
        vysledek.insert(nazev, i + 1 < casti.size() ? casti[i + 1] : QString());
    }
    return vysledek;
}

// ---- Measuring -------------------------------------------------------------------------------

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
        if (m->pismo == p)
            return *m;
    auto m = std::make_shared<Merene>();
    m->pismo = p;
    m->metriky = std::make_shared<QFontMetricsF>(font(p), &m_zarizeni);
    m->mezera = m->metriky->horizontalAdvance(QChar(' '));
    m_pisma << m;
    return *m;
}

const QFontMetricsF &Mereni::metriky(const Pismo &p)
{
    return *merene(p).metriky;
}

double Mereni::sirkaSlova(Merene &m, const QString &slovo)
{
    const auto it = m.slova.constFind(slovo);
    if (it != m.slova.constEnd())
        return *it;
    if (m.slova.size() > 50000)
        m.slova.clear();  // a long report of ever new words: keep the memory bounded
    const double w = m.metriky->horizontalAdvance(slovo);
    m.slova.insert(slovo, w);
    return w;
}

QStringList Mereni::zalom(const QString &text, const Pismo &p, double sirkaMm)
{
    if (sirkaMm == m_posledniSirka && text == m_posledniText && p == m_posledniPismo)
        return m_posledniRadky;
    Merene &m = merene(p);
    const QFontMetricsF &fm = *m.metriky;
    const double sirka = sirkaMm / kMmNaPx;
    QStringList radky;
    const QStringList odstavce = text.split(QChar('\n'));
    for (const QString &odstavec : odstavce) {
        // Word by word: a line is its words and the spaces between them (no kerning across
        // a space); a word wider than the line is cut where it must be.
        QString radek;
        double sirkaRadku = 0;
        const QStringList slova = odstavec.split(QChar(' '), Qt::SkipEmptyParts);
        for (QString slovo : slova) {
            double w = sirkaSlova(m, slovo);
            if (!radek.isEmpty() && sirkaRadku + m.mezera + w <= sirka) {
                radek += QChar(' ') + slovo;
                sirkaRadku += m.mezera + w;
                continue;
            }
            if (radek.isEmpty() && w <= sirka) {
                radek = slovo;
                sirkaRadku = w;
                continue;
            }
            if (!radek.isEmpty())
                radky << radek;
            radek.clear();
            while (w > sirka && slovo.size() > 1) {
                qsizetype n = 1;
                while (n < slovo.size() && fm.horizontalAdvance(slovo.left(n + 1)) <= sirka)
                    ++n;
                radky << slovo.left(n);
                slovo = slovo.mid(n);
                w = fm.horizontalAdvance(slovo);
            }
            radek = slovo;
            sirkaRadku = w;
        }
        radky << radek;
    }
    m_posledniText = text;
    m_posledniPismo = p;
    m_posledniSirka = sirkaMm;
    m_posledniRadky = radky;
    return radky;
}

// ---- State of the walk -----------------------------------------------------------------------

struct Sestava::Stav
{
    int radek = -1;          // the row the bands read
    int vytistenoRadku = 0;  // rows already placed
    int strana = 1;
    QVector<double> s;       // by variable: from the start, with the start value
    QVector<double> ss;      // by variable: this page
    QVector<QVector<double>> sg;  // by group level, by variable
};

struct Sestava::ZacatekStrany
{
    int udalost = 0;
    Stav stav;
};

class Sestava::KontextStavu : public Kontext
{
public:
    KontextStavu(const Sestava &s, const Stav &st, int uroven) : m_s(s), m_st(st), m_uroven(uroven) {}

    QVariant parametr(int slot) const override { return m_s.m_parametry.value(slot); }
    QVariant pole(int slot) const override
    {
        const int sloupec = m_s.m_sloupce.value(slot, -1);
        if (sloupec < 0 || !m_s.m_tabulka || m_st.radek < 0)
            return {};
        return m_s.m_tabulka->hodnota(m_st.radek, sloupec);
    }
    double promenna(Rozsah rozsah, int index) const override
    {
        switch (rozsah) {
        case Rozsah::Sestava: return m_st.s.value(index);
        case Rozsah::Strana: return m_st.ss.value(index);
        case Rozsah::Skupina: {
            if (m_st.sg.isEmpty())
                return m_st.s.value(index);  // no groups: the whole report is the group
            const int u = (m_uroven < 0 || m_uroven >= m_st.sg.size()) ? int(m_st.sg.size()) - 1 : m_uroven;
            return m_st.sg[u].value(index);
        }
        }
        return 0;
    }
    int strana() const override { return m_st.strana; }
    int stran() const override { return m_s.pocetStran(); }
    int radek() const override { return m_st.radek + 1; }
    int volba() const override { return m_s.m_volba; }
    QString titulek() const override { return m_s.m_titulek; }

private:
    const Sestava &m_s;
    const Stav &m_st;
    int m_uroven;
};

// ---- Binding ---------------------------------------------------------------------------------

Sestava::Sestava(Predloha predloha, const Tabulka *tabulka, const QHash<QString, QString> &parametry, int volba,
                 const QString &titulek)
    : m_predloha(std::move(predloha)), m_tabulka(tabulka), m_volba(volba), m_titulek(titulek)
{
    const Slovnik &sl = m_predloha.slovnik;
    for (const QString &nazev : sl.parametry()) {
        const auto it = parametry.constFind(nazev.toLower());
        m_parametry << (it == parametry.constEnd() ? QVariant() : QVariant(*it));
    }
    for (const QString &nazev : sl.pole()) {
        int sloupec = -1;
        if (m_tabulka) {
            for (int c = 0; c < m_tabulka->pocetPoli(); ++c)
                if (m_tabulka->nazevPole(c).compare(nazev, Qt::CaseInsensitive) == 0) {
                    sloupec = c;
                    break;
                }
            if (sloupec < 0)
                throw ChybaSestavy(QStringLiteral("Předloha sestavy „%1“ používá pole „%2“, které sestava nemá.")
                                       .arg(QDir::toNativeSeparators(m_predloha.soubor), nazev));
        }
        m_sloupce << sloupec;
    }
    m_hlavickaStranky = m_predloha.pasyDruhu(DruhPasu::HlavickaStranky);
    m_titul = m_predloha.pasyDruhu(DruhPasu::Titul);
    m_hlavickaSloupcu = m_predloha.pasyDruhu(DruhPasu::HlavickaSloupcu);
    m_prevodZ = m_predloha.pasyDruhu(DruhPasu::PrevodZ);
    m_prevodNa = m_predloha.pasyDruhu(DruhPasu::PrevodNa);
    m_patickaStranky = m_predloha.pasyDruhu(DruhPasu::PatickaStranky);
    for (const Pas *p : std::as_const(m_prevodNa))
        m_rezervaPrevodu += p->vyska;
    for (const Pas *p : std::as_const(m_patickaStranky))
        m_vyskaPaticky += p->vyska;
    for (const Pas *p : m_predloha.pasyDruhu(DruhPasu::Data))
        m_vyskaDat += p->vyska;
}

Sestava::~Sestava() = default;

void Sestava::zacniStav(Stav &st) const
{
    const int pocet = int(m_predloha.promenne.size());
    st.s.fill(0, pocet);
    st.ss.fill(0, pocet);
    st.sg = QVector<QVector<double>>(m_predloha.skupiny.size(), QVector<double>(pocet, 0));
    const KontextStavu k(*this, st, -1);
    for (int i = 0; i < pocet; ++i)
        if (m_predloha.promenne[i].pocatek)
            st.s[i] = naCislo(m_predloha.promenne[i].pocatek->hodnota(k));
}

void Sestava::pripravUdalosti()
{
    m_udalosti.clear();
    const auto pridej = [this](const QVector<const Pas *> &pasy, int radek, bool pricist) {
        for (const Pas *p : pasy) {
            m_udalosti.append(Udalost{p, radek, pricist, -1});
            pricist = false;
        }
    };
    const int radku = m_tabulka ? m_tabulka->pocetRadku() : 0;
    const int urovni = int(m_predloha.skupiny.size());
    const QVector<const Pas *> data = m_predloha.pasyDruhu(DruhPasu::Data);
    QVector<QVector<const Pas *>> hlavicky, paticky;
    for (int u = 0; u < urovni; ++u) {
        hlavicky << m_predloha.pasyDruhu(DruhPasu::HlavickaSkupiny, u);
        paticky << m_predloha.pasyDruhu(DruhPasu::PatickaSkupiny, u);
    }

    pridej(m_predloha.pasyDruhu(DruhPasu::ZacatekDat), -1, false);

    // Group keys of a row as text; rows are read in order, so two rows of keys are enough.
    Stav st;
    zacniStav(st);
    const auto klice = [&](int radek) {
        QStringList k;
        st.radek = radek;
        const KontextStavu kontext(*this, st, -1);
        for (int u = 0; u < urovni; ++u)
            k << vychoziText(m_predloha.klicSkupiny[u]->hodnota(kontext));
        return k;
    };
    QStringList tyto = radku > 0 ? klice(0) : QStringList();
    if (radku > 0 && urovni > 0) {
        m_udalosti.append(Udalost{nullptr, 0, false, 0});
        for (int u = 0; u < urovni; ++u)
            pridej(hlavicky[u], 0, false);
    }
    for (int r = 0; r < radku; ++r) {
        if (data.isEmpty())
            m_udalosti.append(Udalost{nullptr, r, true, -1});  // the row still counts in the sums
        else
            pridej(data, r, true);
        const QStringList dalsi = r + 1 < radku ? klice(r + 1) : QStringList();
        int zmena = urovni;  // the outermost level whose key changes after this row
        if (r + 1 >= radku) {
            zmena = 0;
        } else {
            for (int u = 0; u < urovni; ++u)
                if (dalsi[u] != tyto[u]) {
                    zmena = u;
                    break;
                }
        }
        for (int u = urovni - 1; u >= zmena; --u)
            pridej(paticky[u], r, false);
        if (r + 1 < radku && zmena < urovni) {
            m_udalosti.append(Udalost{nullptr, r + 1, false, zmena});
            for (int u = zmena; u < urovni; ++u)
                pridej(hlavicky[u], r + 1, false);
        }
        tyto = dalsi;
    }
    pridej(m_predloha.pasyDruhu(DruhPasu::Souhrn), radku > 0 ? radku - 1 : -1, false);
}

void Sestava::aplikuj(const Udalost &u, Stav &st) const
{
    st.radek = u.radek;
    if (u.pricist) {
        const KontextStavu k(*this, st, -1);
        for (int i = 0; i < m_predloha.promenne.size(); ++i) {
            const double x = naCislo(m_predloha.promenne[i].pricti->hodnota(k));
            st.s[i] += x;
            st.ss[i] += x;
            for (QVector<double> &g : st.sg)
                g[i] += x;
        }
        ++st.vytistenoRadku;
    } else if (u.novaSkupina >= 0) {
        for (int g = u.novaSkupina; g < st.sg.size(); ++g)
            st.sg[g].fill(0);
    }
}

// ---- Bands -----------------------------------------------------------------------------------

double Sestava::vyskaPasu(const Pas &pas, const Stav &st, int uroven) const
{
    const KontextStavu k(*this, st, uroven);
    if (pas.kdyz && !jePravda(pas.kdyz->hodnota(k)))
        return 0;
    double navic = 0;
    for (const Polozka &p : pas.polozky) {
        if (p.druh != Polozka::Druh::Text || !p.zalamovat)
            continue;
        if (p.kdyz && !jePravda(p.kdyz->hodnota(k)))
            continue;
        const QString text = p.text.text(k);
        const QStringList radky = Mereni::instance().zalom(text, p.pismo, p.obdelnik.width() - 2 * p.odsazeni);
        const double radkovani = Mereni::instance().metriky(p.pismo).lineSpacing() * Mereni::kMmNaPx;
        if (radky.size() < 2)
            continue;  // one line keeps the box the template gave it
        const double potreba = radky.size() * radkovani + 2 * p.odsazeni;
        navic = std::max(navic, potreba - p.obdelnik.height());
    }
    return pas.vyska + navic;
}

double Sestava::umisti(const Pas &pas, const Stav &st, int uroven, double y, Stranka *out) const
{
    const double vyska = vyskaPasu(pas, st, uroven);
    if (vyska <= 0 || !out)
        return vyska;
    const KontextStavu k(*this, st, uroven);
    const double navic = vyska - pas.vyska;
    const double x0 = m_predloha.okraje.left();
    const auto natahni = [&](double dolni) { return std::fabs(dolni - pas.vyska) < 0.01 ? navic : 0.0; };
    for (const Polozka &p : pas.polozky) {
        if (p.kdyz && !jePravda(p.kdyz->hodnota(k)))
            continue;
        PolozkaStranky ps;
        ps.druh = p.druh;
        ps.pismo = p.pismo;
        ps.zarovnani = p.zarovnani;
        ps.ramecek = p.ramecek;
        ps.tloustka = p.tloustka;
        ps.carkovane = p.carkovane;
        ps.barva = p.barva;
        ps.pozadi = p.pozadi;
        ps.odsazeni = p.odsazeni;
        if (p.druh == Polozka::Druh::Cara) {
            QLineF c = p.cara;
            c.setP1(QPointF(c.x1() + x0, c.y1() + y + natahni(c.y1())));
            c.setP2(QPointF(c.x2() + x0, c.y2() + y + natahni(c.y2())));
            ps.cara = c;
        } else {
            QRectF r = p.obdelnik.translated(x0, y);
            r.setHeight(r.height() + natahni(p.obdelnik.bottom()));
            ps.obdelnik = r;
            if (p.druh == Polozka::Druh::Text) {
                const QString text = p.text.text(k);
                ps.radkovani = Mereni::instance().metriky(p.pismo).lineSpacing() * Mereni::kMmNaPx;
                ps.text = p.zalamovat
                              ? Mereni::instance().zalom(text, p.pismo, p.obdelnik.width() - 2 * p.odsazeni).join(QChar('\n'))
                              : text;
            }
        }
        out->polozky << ps;
    }
    return vyska;
}

// ---- Pages -----------------------------------------------------------------------------------

void Sestava::probehniStranku(const ZacatekStrany &zacatek, Stranka *out, ZacatekStrany *dalsi, bool *konec) const
{
    Stav st = zacatek.stav;
    st.ss.fill(0);
    const int n = st.strana;
    const double dole = m_predloha.velikost.height() - m_predloha.okraje.bottom();
    const double mez = dole - m_vyskaPaticky;
    double y = m_predloha.okraje.top();

    for (const Pas *p : m_hlavickaStranky)
        if (n > 1 || p->naPrvniStrane)
            y += umisti(*p, st, -1, y, out);
    double vyskaTitulu = 0;
    if (n == 1) {
        Stav prvniRadek = st;  // the title reads the first row
        if (m_tabulka && m_tabulka->pocetRadku() > 0)
            prvniRadek.radek = 0;
        for (const Pas *p : m_titul)
            vyskaTitulu += umisti(*p, prvniRadek, -1, y + vyskaTitulu, out);
        y += vyskaTitulu;
    }
    for (const Pas *p : m_hlavickaSloupcu)
        y += umisti(*p, st, -1, y, out);
    const double yPrazdne = y - vyskaTitulu;
    if (st.vytistenoRadku > 0)
        for (const Pas *p : m_prevodZ)
            y += umisti(*p, st, -1, y, out);

    int k = zacatek.udalost;
    const int pocet = int(m_udalosti.size());
    // A band that does not fit moves to the next page, unless that page would have no more room
    // for it than this one: an otherwise empty page takes it anyway (the first page is not
    // empty when it carries the title, which the next page will not).
    bool neco = n == 1 && y > yPrazdne;
    while (k < pocet) {
        const Udalost &u = m_udalosti[k];
        Stav novy = st;
        aplikuj(u, novy);
        const int uroven = u.pas ? u.pas->uroven : -1;
        const double h = u.pas ? vyskaPasu(*u.pas, novy, uroven) : 0;
        if (h > 0) {
            double potreba = h;
            // A group header and the opening line stay with the first row after them.
            if (u.pas->druh == DruhPasu::HlavickaSkupiny || u.pas->druh == DruhPasu::ZacatekDat)
                if (m_tabulka && m_tabulka->pocetRadku() > 0)
                    potreba += m_vyskaDat;
            const bool posledni = k + 1 == pocet;
            const bool sPrevodem = (novy.vytistenoRadku > 0 || u.pas->druh == DruhPasu::ZacatekDat ||
                                    u.pas->druh == DruhPasu::HlavickaSkupiny) && !posledni;
            if (sPrevodem)
                potreba += m_rezervaPrevodu;
            if (neco && y + potreba > mez + kEps)
                break;
            umisti(*u.pas, novy, uroven, y, out);
            y += h;
            neco = true;
        }
        st = novy;
        ++k;
    }

    *konec = k >= pocet;
    if (!*konec) {
        if (st.vytistenoRadku > 0)
            for (const Pas *p : m_prevodNa)
                y += umisti(*p, st, -1, y, out);
        dalsi->udalost = k;
        dalsi->stav = st;
        dalsi->stav.strana = n + 1;
    }
    double yp = mez;
    for (const Pas *p : m_patickaStranky)
        if (n > 1 || p->naPrvniStrane)
            yp += umisti(*p, st, -1, yp, out);
}

void Sestava::rozvrhni()
{
    pripravUdalosti();
    m_zacatkyStran.clear();
    auto prvni = std::make_shared<ZacatekStrany>();
    zacniStav(prvni->stav);
    m_zacatkyStran << prvni;
    for (;;) {
        auto dalsi = std::make_shared<ZacatekStrany>();
        bool konec = false;
        probehniStranku(*m_zacatkyStran.last(), nullptr, dalsi.get(), &konec);
        if (konec)
            break;
        m_zacatkyStran << dalsi;
    }
}

Stranka Sestava::stranka(int index) const
{
    Stranka s;
    s.cislo = index + 1;
    s.velikost = m_predloha.velikost;
    if (index < 0 || index >= m_zacatkyStran.size())
        return s;
    ZacatekStrany dalsi;
    bool konec = false;
    probehniStranku(*m_zacatkyStran[index], &s, &dalsi, &konec);
    return s;
}

} // namespace tiskmod
