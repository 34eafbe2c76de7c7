#pragma once
// Measuring and wrapping text: fonts at a fixed resolution, so that the layout is the same
// whatever device the pages go to, and the rules that fit a text into its box.

#include "Predloha.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>

namespace tiskmod {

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
        // The advances of the characters that a text of numbers, dates and codes is made of,
        // px, NaN until asked for; `prosteZnaky` is false when the font shapes them otherwise
        // in a text than alone.
        std::array<double, 161> znaky;
        bool prosteZnaky = true;
        int overenoTextu = 0;
        double radkovani = 0;          // mm
        double doBaseline = 0;         // mm
    };
    QString zkrat(Merene &m, const QString &text, double sirkaPx);
    Mereni();
    Merene &merene(const Pismo &p);
    double sirkaSlova(Merene &m, const QString &slovo);
    bool sirkaZeZnaku(Merene &m, const QString &text, double *sirka);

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

} // namespace tiskmod
