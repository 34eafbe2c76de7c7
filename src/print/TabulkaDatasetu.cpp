/*
 * Presents a dataset's rows to the print module: each call goes straight to the dataset, so no
 * copy of the rows is held. Cell reads check their indexes first, and every text they return
 * passes through jenCp1250.
 */
#include "print/TabulkaDatasetu.h"

#include "data/Cp1250.h"

namespace kasibo {

QString jenCp1250(const QString &text)
{
    // One character at or above 0x80 sends the whole text through the code page and back; ASCII
    // reads the same in both.
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return zCp1250(doCp1250(text));
    return text;  // plain ASCII: nothing to replace
}

tiskmod::TypPole TabulkaDatasetu::typPole(int sloupec) const
{
    using tiskmod::TypPole;
    const FieldType t = m_ds.field(sloupec).type;
    if (isIntegerType(t))
        return TypPole::Cislo;
    if (isNumericType(t))
        return TypPole::Desetinne;
    if (isTextType(t))
        return TypPole::Text;
    if (isDateType(t))
        return TypPole::Datum;
    if (t == FieldType::Boolean)
        return TypPole::Logicka;
    return TypPole::Jine;
}

QVariant TabulkaDatasetu::hodnota(int radek, int sloupec) const
{
    if (radek < 0 || radek >= m_ds.recordCount() || sloupec < 0 || sloupec >= m_ds.fieldCount())
        return {};
    const QVariant v = m_ds.rowValue(radek, sloupec);
    // Numbers, dates and other values keep their own type.
    if (v.typeId() == QMetaType::QString)
        return jenCp1250(v.toString());
    return v;
}

QString TabulkaDatasetu::text(int radek, int sloupec) const
{
    if (radek < 0 || radek >= m_ds.recordCount() || sloupec < 0 || sloupec >= m_ds.fieldCount())
        return {};
    return jenCp1250(m_texty.text(m_ds.field(sloupec).type, m_ds.rowValue(radek, sloupec)));
}

void TabulkaDatasetu::nastavAktualniRadek(int radek)
{
    // Rows count from 0 here but records from 1, so row 0 becomes record 1; a row outside the
    // dataset leaves the cursor where it is.
    if (radek >= 0 && radek < m_ds.recordCount())
        m_ds.setRecNo(radek + 1);
}

} // namespace kasibo
