#pragma once
// A report template read from its XML file (format: FORMAT.md).

#include "Sablona.h"

#include <QColor>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <exception>
#include <memory>

namespace tiskmod {

// The template cannot be used; the message is Czech and names the file and the line.
struct ChybaPredlohy : std::exception
{
    explicit ChybaPredlohy(QString z) : zprava(std::move(z)) {}
    const char *what() const noexcept override { return "ChybaPredlohy"; }
    QString zprava;
};

struct Pismo
{
    QString rodina = QStringLiteral("DejaVu Sans");
    double velikost = 9;  // points
    bool tucne = false;
    bool kurziva = false;
    bool podtrzene = false;

    bool operator==(const Pismo &o) const = default;
};

// Sides of a frame.
enum Strana : int { RamecekNic = 0, RamecekVlevo = 1, RamecekNahore = 2, RamecekVpravo = 4, RamecekDole = 8,
                    RamecekVse = 15 };

// How a text keeps inside its box.
enum class Vejit {
    Zalomit,  // break into lines at word boundaries; the band grows to hold them
    Zmensit,  // one line: a smaller font, down to a floor, then "…"
    Zkratit,  // one line at its own size, cut with "…"
};

struct Polozka
{
    enum class Druh { Text, Cara, Obdelnik };
    Druh druh = Druh::Text;
    int radek = 0;           // line in the template file
    QRectF obdelnik;         // mm, relative to the band's top left corner (text, rectangle)
    QLineF cara;             // mm, relative to the band (line)
    Sablona text;
    Pismo pismo;
    Qt::Alignment zarovnani = Qt::AlignLeft | Qt::AlignVCenter;
    int ramecek = RamecekNic;
    double tloustka = 0.2;   // mm, frame and line width
    bool carkovane = false;  // dashed line or frame
    bool teckovane = false;  // dotted line (a place to fill in by hand)
    QColor barva = Qt::black;
    QColor pozadi;           // invalid = none
    Vejit vejit = Vejit::Zmensit;
    double nejmensi = 6;     // points, the floor of Vejit::Zmensit
    double odsazeni = 0.8;   // mm, between the frame and the text
    std::shared_ptr<const Vyraz> kdyz;
};

enum class DruhPasu {
    HlavickaStranky,  // top of every page
    Titul,            // once, at the top of the first page below the page header
    HlavickaSloupcu,  // every page, below the page header (and the title)
    ZacatekDat,       // once, before the first row
    PrevodZ,          // top of every continued page, below the column header
    HlavickaSkupiny,  // before the first row of a group
    Data,             // once per row
    PatickaSkupiny,   // after the last row of a group
    PrevodNa,         // bottom of every page that is continued
    Souhrn,           // once, after everything else
    PatickaStranky,   // bottom of every page
};

struct Pas
{
    DruhPasu druh = DruhPasu::Data;
    int radek = 0;
    double vyska = 0;  // mm
    bool naPrvniStrane = true;  // page header and footer only
    std::shared_ptr<const Vyraz> kdyz;
    std::shared_ptr<const Vyraz> skupina;  // group bands: the key that starts a new group
    int uroven = -1;                       // group bands: index of the group (0 = outermost)
    QVector<Polozka> polozky;
};

struct Promenna
{
    QString nazev;
    std::shared_ptr<const Vyraz> pocatek;  // null = 0
    std::shared_ptr<const Vyraz> pricti;   // added for each row
};

class Predloha
{
public:
    // Reads a template file; throws ChybaPredlohy.
    static Predloha nacti(const QString &soubor);
    // Reads a template held in memory; `soubor` only names it in messages.
    static Predloha zTextu(const QByteArray &xml, const QString &soubor);

    QString soubor;
    QSizeF velikost{210, 297};  // mm, already turned for landscape
    bool naSirku = false;
    QMarginsF okraje{15, 12, 15, 12};  // mm: left, top, right, bottom
    Pismo pismo;                       // the default font of the items
    Sablona jmenoSouboru;              // the name a saved report is offered under (maJmenoSouboru)
    bool maJmenoSouboru = false;
    QVector<Promenna> promenne;
    QVector<Pas> pasy;
    QVector<QString> skupiny;          // group keys by level (the source of each expression)
    QVector<std::shared_ptr<const Vyraz>> klicSkupiny;  // the same, parsed
    Slovnik slovnik;

    // The bands of one kind in the order of the file (several bands of a kind print one after
    // another); for group bands only those of the given level.
    QVector<const Pas *> pasyDruhu(DruhPasu druh, int uroven = -1) const;
};

} // namespace tiskmod
