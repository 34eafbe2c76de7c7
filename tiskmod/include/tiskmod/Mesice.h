#pragma once
// Czech month names, for the report formats and for the program's own texts. Header-only and
// Qt Core alone, so that the GUI-free part of the program can use it without linking the module.

#include <QString>

namespace tiskmod {

// "Leden" .. "Prosinec"; empty outside 1..12.
inline QString nazevMesice(int mesic)
{
    static const char16_t *const nazvy[12] = {u"Leden", u"Únor", u"Březen", u"Duben", u"Květen", u"Červen",
                                              u"Červenec", u"Srpen", u"Září", u"Říjen", u"Listopad", u"Prosinec"};
    if (mesic < 1 || mesic > 12)
        return {};
    return QString::fromUtf16(nazvy[mesic - 1]);
}

} // namespace tiskmod
