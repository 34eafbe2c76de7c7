#pragma once
// A TrueType font cut down to the glyphs a document uses, for embedding into a PDF.
//
// The glyphs keep their numbers, so that a text written with the full font's glyph numbers
// shows the same with the subset: unused glyphs stay in the tables with no outline, and the
// tables end after the highest glyph used. A composite glyph brings the glyphs it is made of.

#include <QByteArray>
#include <QRawFont>

#include <vector>

namespace tiskmod {

class PodmnozinaPisma
{
public:
    // Reads the font's tables; `platne()` is false when the font is not TrueType outlines.
    explicit PodmnozinaPisma(const QRawFont &pismo);

    bool platne() const { return m_platne; }
    int jednotekNaEm() const { return m_naEm; }
    int pocetGlyfu() const { return m_glyfu; }
    // The advance of a glyph in font units.
    int posun(quint32 glyf) const;
    // head's bounding box, hhea's ascender and descender, post's italic angle (degrees) and
    // underline, all in font units.
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int stoupani = 0, klesani = 0;
    double sklon = 0;
    int podtrzeniPoloha = 0, podtrzeniTloustka = 0;

    // The font file that holds `pouzite` (glyph numbers; others are ignored) and what they need.
    QByteArray podmnozina(const std::vector<quint32> &pouzite) const;

private:
    bool m_platne = false;
    int m_naEm = 1000;
    int m_glyfu = 0;
    int m_metrik = 0;
    bool m_dlouhaLoca = false;
    QByteArray m_head, m_hhea, m_maxp, m_loca, m_glyf, m_hmtx, m_cvt, m_fpgm, m_prep;

    // Where the outline of a glyph starts and ends in glyf.
    bool rozsah(quint32 glyf, quint32 *od, quint32 *do_) const;
};

} // namespace tiskmod
