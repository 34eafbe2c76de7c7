#include "export/Kodovani1250.h"

#include <QStringDecoder>

#include <array>

namespace kasibo {

namespace {

// Unicode (basic plane) to code page 1250; 0 = not in the code page. Built once from the
// code page's own decoding table, so both directions agree.
struct Tabulka
{
    std::array<quint8, 0x10000> bajt{};

    Tabulka()
    {
        for (int b = 0; b < 0x80; ++b)
            bajt[size_t(b)] = quint8(b);
        QStringDecoder dec("windows-1250", QStringConverter::Flag::Stateless);
        for (int b = 0x80; b < 0x100; ++b) {
            const char c = char(b);
            const QString s = dec.decode(QByteArrayView(&c, 1));
            if (s.size() != 1)
                continue;
            const char16_t u = s[0].unicode();
            if (u == 0xFFFD || u == 0x1A || u < 0x80)
                continue;
            bajt[u] = quint8(b);
        }
    }
};

const Tabulka &tabulka()
{
    static const Tabulka t;
    return t;
}

} // namespace

void pripojCp1250(QByteArray &out, QStringView text)
{
    const Tabulka &t = tabulka();
    const qsizetype zacatek = out.size();
    out.resize(zacatek + text.size());
    char *p = out.data() + zacatek;
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            *p++ = char(u);
            continue;
        }
        const quint8 b = t.bajt[u];
        *p++ = b ? char(b) : '?';
        // A pair of surrogates is one character: one '?'.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
            ++i;
    }
    out.resize(p - out.constData());
}

} // namespace kasibo
