#include "Sestava.h"

#include "Hodnota.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace tiskmod {

namespace {
constexpr double kEps = 1e-6;
// How many rows short a page may end so that the last row goes over with the whole end.
constexpr int kRadkuKratsi = 3;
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
    m_maxVyskaPasu = m_predloha.velikost.height() - m_predloha.okraje.top() - m_predloha.okraje.bottom() -
                     m_vyskaPaticky - m_rezervaPrevodu;
    for (const auto *pasy : {&m_hlavickaStranky, &m_hlavickaSloupcu, &m_prevodZ})
        for (const Pas *p : *pasy)
            m_maxVyskaPasu -= p->vyska;
    m_maxVyskaPasu = std::max(m_maxVyskaPasu, 10.0);
    m_radku = m_tabulka ? m_tabulka->pocetRadku() : 0;
}

Sestava::~Sestava() = default;

QString Sestava::nazevSouboru() const
{
    if (!m_predloha.maJmenoSouboru)
        return m_titulek;
    Stav st;
    zacniStav(st);
    return m_predloha.jmenoSouboru.text(KontextStavu(*this, st, -1)).simplified();
}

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

    // The end of the report: the last row with the group headers and the opening line that
    // stand right before it.
    m_zacatekKonce = -1;
    if (radku > 0) {
        int k = int(m_udalosti.size()) - 1;
        while (k >= 0 && !(m_udalosti[k].pricist && m_udalosti[k].radek == radku - 1))
            --k;
        while (k > 0) {
            const Udalost &u = m_udalosti[k - 1];
            const bool predRadkem = u.pas ? (u.pas->druh == DruhPasu::HlavickaSkupiny || u.pas->druh == DruhPasu::ZacatekDat)
                                          : (!u.pricist && u.novaSkupina >= 0);
            if (!predRadkem)
                break;
            --k;
        }
        m_zacatekKonce = k;
    }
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

// A band's texts fitted, and how far each height of the band moves down when texts grow:
// a point at height y (mm from the band's top) moves by posun(y).
struct Sestava::Rozvrh
{
    bool tiskne = false;
    double vyska = 0;
    QVector<char> polozky;           // by item: it prints
    QVector<QString> texty;          // by item: the text before fitting
    QVector<Vysazeni> vysazeni;      // by item (text items only, when fitted)
    QVector<QPair<double, double>> kroky;  // (height, shift from there on), ascending

    double posun(double y) const
    {
        double d = 0;
        for (const auto &k : kroky) {
            if (k.first > y + 1e-6)
                break;
            d = k.second;
        }
        return d;
    }
};

void Sestava::rozvrhniPas(const Pas &pas, const Kontext &k, bool vse, Rozvrh &r) const
{
    r.tiskne = !pas.kdyz || jePravda(pas.kdyz->hodnota(k));
    r.vyska = 0;
    r.kroky.clear();
    if (!r.tiskne)
        return;
    const int n = int(pas.polozky.size());
    r.polozky.fill(0, n);
    r.texty.resize(n);
    r.vysazeni.resize(n);
    struct Rust
    {
        double horni, dolni, o;
    };
    QVector<Rust> rust;
    Mereni &mereni = Mereni::instance();
    for (int i = 0; i < n; ++i) {
        const Polozka &p = pas.polozky[i];
        if (p.kdyz && !jePravda(p.kdyz->hodnota(k)))
            continue;
        r.polozky[i] = 1;
        if (p.druh != Polozka::Druh::Text || (!vse && p.vejit != Vejit::Zalomit))
            continue;
        const QString text = p.text.text(k);
        r.texty[i] = text;
        const double sirka = p.obdelnik.width() - 2 * p.odsazeni;
        if (p.vejit == Vejit::Zalomit) {
            // A band may grow to what an empty page holds; the lines beyond that are cut.
            const double radkovani = mereni.radkovani(p.pismo);
            const double mozna = p.obdelnik.height() + std::max(0.0, m_maxVyskaPasu - pas.vyska) - 2 * p.odsazeni;
            const int maxRadku = std::max(1, int(std::floor(mozna / radkovani + 1e-9)));
            const Vysazeni v = mereni.vysad(text, p.pismo, p.vejit, sirka, p.obdelnik.height(), p.nejmensi, maxRadku);
            if (v.radky.size() >= 2) {  // one line keeps the box the template gave it
                const double potreba = v.radky.size() * v.radkovani + 2 * p.odsazeni;
                if (potreba > p.obdelnik.height() + 1e-6)
                    rust.append(Rust{p.obdelnik.top(), p.obdelnik.bottom(), potreba - p.obdelnik.height()});
            }
            r.vysazeni[i] = v;
        } else {
            r.vysazeni[i] = mereni.vysad(text, p.pismo, p.vejit, sirka, p.obdelnik.height(), p.nejmensi);
        }
    }
    // A text that grows pushes down whatever starts at or below its bottom edge, and stretches
    // whatever reaches across that edge (frames, rules, the other cells of a row). Texts are
    // taken by their bottom edges, so one that stands below a grown one adds to its shift.
    std::sort(rust.begin(), rust.end(), [](const Rust &a, const Rust &b) { return a.dolni < b.dolni; });
    double nejvic = 0;
    for (const Rust &g : rust) {
        nejvic = std::max(nejvic, r.posun(g.horni) + g.o);
        r.kroky.append({g.dolni, nejvic});
    }
    r.vyska = pas.vyska + r.posun(pas.vyska);
}

double Sestava::vyskaPasu(const Pas &pas, const Stav &st, int uroven) const
{
    const KontextStavu k(*this, st, uroven);
    Rozvrh r;
    rozvrhniPas(pas, k, false, r);
    return r.vyska;
}

double Sestava::umisti(const Pas &pas, const Stav &st, int uroven, double y, Stranka *out) const
{
    if (!out)
        return vyskaPasu(pas, st, uroven);
    const KontextStavu k(*this, st, uroven);
    Rozvrh r;
    rozvrhniPas(pas, k, true, r);
    poloz(pas, r, y, out);
    return r.vyska;
}

void Sestava::poloz(const Pas &pas, const Rozvrh &r, double y, Stranka *out) const
{
    if (r.vyska <= 0)
        return;
    const double x0 = m_predloha.okraje.left();
    for (int i = 0; i < pas.polozky.size(); ++i) {
        if (!r.polozky[i])
            continue;
        const Polozka &p = pas.polozky[i];
        PolozkaStranky ps;
        ps.druh = p.druh;
        ps.pismo = p.pismo;
        ps.zarovnani = p.zarovnani;
        ps.ramecek = p.ramecek;
        ps.tloustka = p.tloustka;
        ps.carkovane = p.carkovane;
        ps.teckovane = p.teckovane;
        ps.barva = p.barva;
        ps.pozadi = p.pozadi;
        ps.odsazeni = p.odsazeni;
        if (p.druh == Polozka::Druh::Cara) {
            const QLineF &c = p.cara;
            ps.cara = QLineF(c.x1() + x0, c.y1() + y + r.posun(c.y1()), c.x2() + x0, c.y2() + y + r.posun(c.y2()));
            out->polozky << ps;
            continue;
        }
        const double horni = p.obdelnik.top() + r.posun(p.obdelnik.top());
        const double dolni = p.obdelnik.bottom() + r.posun(p.obdelnik.bottom());
        const QRectF box(p.obdelnik.left() + x0, y + horni, p.obdelnik.width(), dolni - horni);
        ps.obdelnik = box;
        if (p.druh == Polozka::Druh::Text) {
            const Vysazeni &v = r.vysazeni[i];
            ps.puvodni = r.texty[i];
            ps.pismo.velikost = v.velikost;
            ps.radkovani = v.radkovani;
            ps.uDoBaseline = v.doBaseline;
            ps.zkraceno = v.zkraceno;
            ps.sirky = v.sirky;
            ps.text = v.radky.join(QChar('\n'));
            if (!ps.text.isEmpty()) {
                const QRectF vnitrek = box.adjusted(p.odsazeni, p.odsazeni, -p.odsazeni, -p.odsazeni);
                const double vyskaTextu = v.radky.size() * v.radkovani;
                double sirkaTextu = 0;
                for (const double w : v.sirky)
                    sirkaTextu = std::max(sirkaTextu, w);
                double yt;
                if (p.zarovnani & Qt::AlignTop)
                    yt = vnitrek.top();
                else if (p.zarovnani & Qt::AlignBottom)
                    yt = vnitrek.bottom() - vyskaTextu;
                else
                    yt = box.center().y() - vyskaTextu / 2;
                // The lines may use the padding, never the space outside the box.
                yt = std::max(std::min(yt, box.bottom() - vyskaTextu), box.top());
                double xt = vnitrek.left();
                if (p.zarovnani & Qt::AlignRight)
                    xt = vnitrek.right() - sirkaTextu;
                else if (p.zarovnani & Qt::AlignHCenter)
                    xt = vnitrek.center().x() - sirkaTextu / 2;
                ps.obsah = QRectF(xt, yt, sirkaTextu, vyskaTextu);
            }
        }
        out->polozky << ps;
    }
}

double Sestava::vyskaKonce(int od, const Stav &st, bool jenPrvni) const
{
    Stav s = st;
    double vyska = 0;
    for (int k = od; k < m_udalosti.size(); ++k) {
        const Udalost &u = m_udalosti[k];
        aplikuj(u, s);
        if (!u.pas)
            continue;
        const double h = vyskaPasu(*u.pas, s, u.pas->uroven);
        vyska += h;
        // A band after the last row's own: a group footer or the summary.
        const bool zaRadkem = u.pas->druh == DruhPasu::PatickaSkupiny || u.pas->druh == DruhPasu::Souhrn;
        if (jenPrvni && zaRadkem && h > 0)
            return vyska;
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
    // The carry-over pair stands only where rows go on from one page to the next.
    const auto pokracuje = [this](const Stav &s) { return s.vytistenoRadku > 0 && s.vytistenoRadku < m_radku; };
    if (pokracuje(st))
        for (const Pas *p : m_prevodZ)
            y += umisti(*p, st, -1, y, out);

    int k = zacatek.udalost;
    const int pocet = int(m_udalosti.size());
    // A band that does not fit moves to the next page, unless that page would have no more room
    // for it than this one: an otherwise empty page takes it anyway (the first page is not
    // empty when it carries the title, which the next page will not).
    bool neco = n == 1 && y > yPrazdne;
    while (k < pocet) {
        // The last row goes together with what closes the report (subtotals, totals, the
        // signatures), so that no page holds only the carried sums and the totals. When that
        // does not fit here but fits on a page of its own, the page ends before the last row,
        // as long as that leaves this page at most a few rows short. A longer end (a
        // recapitulation with the signatures) would leave a third of the page empty: then the
        // last row stays here with the first band that closes it (the totals), and the rest
        // of the end follows band by band.
        if (k == m_zacatekKonce && neco) {
            const double vyskaZaveru = vyskaKonce(k, st);
            if (vyskaZaveru <= m_maxVyskaPasu + kEps && y + vyskaZaveru > mez + kEps) {
                const bool skoroPlna = mez - y <= kRadkuKratsi * m_vyskaDat + kEps;
                if (skoroPlna || y + vyskaKonce(k, st, true) > mez + kEps)
                    break;
            }
        }
        const Udalost &u = m_udalosti[k];
        Stav novy = st;
        aplikuj(u, novy);
        const int uroven = u.pas ? u.pas->uroven : -1;
        // A page being laid out fits the band's texts once, for its height and its items.
        Rozvrh r;
        double h = 0;
        if (u.pas && out) {
            rozvrhniPas(*u.pas, KontextStavu(*this, novy, uroven), true, r);
            h = r.vyska;
        } else if (u.pas) {
            h = vyskaPasu(*u.pas, novy, uroven);
        }
        if (h > 0) {
            double potreba = h;
            // A group header and the opening line stay with the first row after them.
            if (u.pas->druh == DruhPasu::HlavickaSkupiny || u.pas->druh == DruhPasu::ZacatekDat)
                if (m_tabulka && m_tabulka->pocetRadku() > 0)
                    potreba += m_vyskaDat;
            // Room for the carry-over is kept while rows are still to come after this band.
            const bool posledni = k + 1 == pocet;
            if (!posledni && novy.vytistenoRadku < m_radku)
                potreba += m_rezervaPrevodu;
            if (neco && y + potreba > mez + kEps)
                break;
            if (out)
                poloz(*u.pas, r, y, out);
            y += h;
            neco = true;
        }
        st = novy;
        ++k;
    }

    *konec = k >= pocet;
    if (!*konec) {
        if (pokracuje(st))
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
