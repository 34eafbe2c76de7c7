#pragma once
// The About box: the program's and the print module's versions and the maker's rows, built
// control by control on a fixed grid that depends on the logo.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>

namespace kasibo {

// The program's colour: the square of its mark and the captions of the About box.
inline constexpr QColor BarvaProgramu(120, 145, 177);

// The program's mark: a "K" on a square of BarvaProgramu with rounded corners, at any size.
QPixmap logoProgramu(int velikost);
// The mark at the sizes a window icon is shown at.
QIcon ikonaProgramu();

// What the maker's rows say. An empty home page shows "neuvedena" without a link.
struct UdajeVyrobce
{
    QString autor;
    QString hotLine;
    QString domovskaStranka;   // an address without its scheme ("http://" goes before it)
    QString drzitelPrav;       // the holder named in the copyright line
    int prvniRok = 2014;       // its first year

    // This program's own rows.
    static UdajeVyrobce programu();
};

// The program's version "major.minor" from the build, or an empty text.
QString VerzeSouboru();

// The release date shown beside the version.
inline constexpr const char *DatumVydani = "2014-07-07";

// Shows the About box modally and destroys it when it closes (Ok, Esc or the close button).
// Logo: none when null; PripojitTitulek: the caption "O programu" gets the application title;
// BarvaPopisku: the colour of the row captions; TextTiskmod: the print module's row, left out
// when empty.
void ZobrazOProgramu(const QPixmap &Logo, bool PripojitTitulek, const QColor &BarvaPopisku, const QString &Verze,
                     const QString &Datum, const QString &TextTiskmod,
                     const UdajeVyrobce &Vyrobce = UdajeVyrobce::programu());

// The command "O programu". `verzeTiskovehoModulu` asks the print module for its version text; when
// the module cannot be asked it shows its own message and returns an empty text, and the row then
// reads "Tiskmod  " alone.
void Akce_OProgramuExecute(const QPixmap &logo, const std::function<QString()> &verzeTiskovehoModulu);

} // namespace kasibo
