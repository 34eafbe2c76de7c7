#pragma once
// A report laid out into pages of positioned items.
//
// The first pass (rozvrhni) walks all rows once and remembers only where each page starts and
// the running sums at that point; a page's items are laid out again when the page is asked for
// (stranka). So a report of any length holds a few numbers per page, never all its pages.

#include "Mereni.h"
#include "Predloha.h"

#include "tiskmod/Tabulka.h"

#include <QHash>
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
    // The name the report is offered under when saved (without an extension): the template's
    // `soubor` over the parameters, else the title.
    QString nazevSouboru() const;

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
    // Puts the band's items, fitted by rozvrhniPas, on the page at `y`.
    void poloz(const Pas &pas, const Rozvrh &r, double y, Stranka *out) const;
    // The height of the bands from event `od` to the end, in order, from state `st`. With
    // `jenPrvni`, only as far as the first band after the last row (what must stand with
    // it: its subtotals or the totals).
    double vyskaKonce(int od, const Stav &st, bool jenPrvni = false) const;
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
