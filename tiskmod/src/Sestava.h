#pragma once
// A report laid out into pages of positioned items.
//
// The first pass (rozvrhni) walks all rows once and remembers only where each page starts and
// the running sums at that point; a page's items are laid out again when the page is asked for
// (stranka). So a report of any length holds a few numbers per page, never all its pages.

#include "Predloha.h"

#include "tiskmod/Tabulka.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <exception>
#include <memory>

namespace tiskmod {

// The report cannot be made from this template and these data (unknown field, ...).
struct ChybaSestavy : std::exception
{
    explicit ChybaSestavy(QString z) : zprava(std::move(z)) {}
    const char *what() const noexcept override { return "ChybaSestavy"; }
    QString zprava;
};

// One item placed on a page; coordinates in millimetres from the paper's top left corner.
struct PolozkaStranky
{
    Polozka::Druh druh = Polozka::Druh::Text;
    QRectF obdelnik;
    QLineF cara;
    QString text;         // the lines of a text item after fitting, joined by '\n'
    QString puvodni;      // the text before fitting
    QRectF obsah;         // where the fitted lines stand, inside `obdelnik`
    QVector<double> sirky;  // mm, the width of each line
    bool zkraceno = false;  // the text did not fit even so and ends with "…"
    Pismo pismo;          // at the size the text was fitted with
    Qt::Alignment zarovnani = Qt::AlignLeft | Qt::AlignVCenter;
    int ramecek = RamecekNic;
    double tloustka = 0.2;
    bool carkovane = false;
    bool teckovane = false;
    QColor barva = Qt::black;
    QColor pozadi;
    double odsazeni = 0.8;
    double radkovani = 0;  // mm from one line of text to the next
    double uDoBaseline = 0;  // mm from the top of a line to its baseline
};

// A text fitted into a width: its lines, their widths and the font size that made them fit.
struct Vysazeni
{
    QStringList radky;
    QVector<double> sirky;  // mm
    double velikost = 0;    // points
    double radkovani = 0;   // mm
    double doBaseline = 0;  // mm
    bool zkraceno = false;
};

struct Stranka
{
    int cislo = 0;       // from 1
    QSizeF velikost;     // mm
    QVector<PolozkaStranky> polozky;

    // Texts of the text items in the order they were placed.
    QStringList texty() const;
    // The text items whose text is exactly `text`.
    QVector<const PolozkaStranky *> najdi(const QString &text) const;
};

// Parameters as the program passes them: names and values alternating, joined by '|'.
QHash<QString, QString> rozeberParametry(const QString &parametry);

// Fonts and their measures at a fixed resolution, so that the layout is the same whatever
// device the pages go to.
class Mereni
{
public:
    static Mereni &instance();
    ~Mereni();
    // Drops every font and measure (when the application ends).
    void zapomen();
    QFont font(const Pismo &p) const;
    const QFontMetricsF &metriky(const Pismo &p);
    static constexpr double kDpi = 1200.0;
    static constexpr double kMmNaPx = 25.4 / kDpi;
    // Breaks a text into lines no wider than `sirkaMm` (explicit '\n' kept); `sirky` gets the
    // width of each line in mm.
    QStringList zalom(const QString &text, const Pismo &p, double sirkaMm, QVector<double> *sirky = nullptr);
    // Fits a text into a box of `sirkaMm` × `vyskaMm` by the rule: wrapped lines (at most
    // `maxRadku`, the last one cut with "…" when there are more), or one line at a smaller
    // size down to `nejmensi` points, or one line cut with "…".
    Vysazeni vysad(const QString &text, const Pismo &p, Vejit pravidlo, double sirkaMm, double vyskaMm,
                   double nejmensi, int maxRadku = 1000);
    // Width of a text in mm.
    double sirka(const QString &text, const Pismo &p);
    // Line spacing in mm.
    double radkovani(const Pismo &p);

private:
    struct Merene
    {
        Pismo pismo;
        std::shared_ptr<QFontMetricsF> metriky;
        QHash<QString, double> slova;  // widths of words already measured, px
        double mezera = 0;             // width of a space, px
        double radkovani = 0;          // mm
        double doBaseline = 0;         // mm
    };
    QString zkrat(Merene &m, const QString &text, double sirkaPx);
    Mereni();
    Merene &merene(const Pismo &p);
    double sirkaSlova(Merene &m, const QString &slovo);

    QImage m_zarizeni;
    QVector<std::shared_ptr<Merene>> m_pisma;  // a report uses a handful of fonts
    // The last text broken into lines: a band is measured and then placed with the same text.
    QString m_posledniText;
    Pismo m_posledniPismo;
    double m_posledniSirka = -1;
    QStringList m_posledniRadky;
    QVector<double> m_posledniSirky;
    // The last fitted text: a band is measured and then placed with the same texts.
    struct Posledni
    {
        QString text;
        Pismo pismo;
        Vejit pravidlo;
        double sirka, vyska, nejmensi;
        int maxRadku;
        Vysazeni vysledek;
    };
    QVector<Posledni> m_vysazene;  // a small ring
    int m_dalsiVysazeny = 0;
};

class Sestava
{
public:
    // Binds the template to the table (may be null: no rows) and the parameters.
    // Throws ChybaSestavy when the template names a field the table does not have.
    Sestava(Predloha predloha, const Tabulka *tabulka, const QHash<QString, QString> &parametry, int volba = 0,
            const QString &titulek = QString());
    ~Sestava();

    // The first pass; throws ChybaSestavy. Called by the constructor's users before anything else.
    void rozvrhni();

    int pocetStran() const { return int(m_zacatkyStran.size()); }
    // Page `index` (from 0), laid out anew.
    Stranka stranka(int index) const;

    const Predloha &predloha() const { return m_predloha; }

private:
    struct Stav;
    struct Udalost
    {
        const Pas *pas;
        int radek;      // the row the band reads, -1 none
        bool pricist;   // the first band of a row: add the row to the sums
        int novaSkupina;  // >= 0: groups from this level on start here (their sums restart)
    };
    struct ZacatekStrany;
    class KontextStavu;

    void pripravUdalosti();
    void zacniStav(Stav &st) const;
    void aplikuj(const Udalost &u, Stav &st) const;
    struct Rozvrh;
    // Fits the band's texts and works out how far each height of the band moves down.
    void rozvrhniPas(const Pas &pas, const Kontext &k, bool vse, Rozvrh &r) const;
    double vyskaPasu(const Pas &pas, const Stav &st, int uroven) const;
    double umisti(const Pas &pas, const Stav &st, int uroven, double y, Stranka *out) const;
    // The height of the bands from event `od` to the end, in order, from state `st`.
    double vyskaKonce(int od, const Stav &st) const;
    // Lays out one page from its start; returns where the next page starts.
    void probehniStranku(const ZacatekStrany &zacatek, Stranka *out, ZacatekStrany *dalsi, bool *konec) const;

    Predloha m_predloha;
    const Tabulka *m_tabulka;
    QVector<QVariant> m_parametry;  // by slot
    QVector<int> m_sloupce;         // by field slot
    int m_volba;
    QString m_titulek;
    QVector<Udalost> m_udalosti;
    QVector<std::shared_ptr<ZacatekStrany>> m_zacatkyStran;
    // bands by kind, in file order
    QVector<const Pas *> m_hlavickaStranky, m_titul, m_hlavickaSloupcu, m_prevodZ, m_prevodNa,
        m_patickaStranky;
    double m_rezervaPrevodu = 0;
    double m_vyskaPaticky = 0;
    double m_vyskaDat = 0;
    double m_maxVyskaPasu = 0;  // a band grows at most to what an empty page holds
    int m_zacatekKonce = -1;    // the first event of the last row: from it on, the end stays together
    int m_radku = 0;
};

} // namespace tiskmod
