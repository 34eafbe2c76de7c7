/*
 * Converts between UTF-16 text and code page 1250 through two lookup tables that are built once,
 * at the first use, and then only read. Encoding goes through pridejCp1250(), which the other
 * encoding function wraps, and decoding through zCp1250(). ASCII is handled before the encoding
 * table is consulted, because there 0 means "missing" and would also be the right answer for NUL.
 */
#include "data/Cp1250.h"

#include "tiskmod/Kodovani.h"

#include <array>

namespace kasibo {

namespace {

// The code page's table is the print module's (its interface speaks the same code page); here
// it is turned into two direct lookups, because the exports encode every cell they write.
struct Tabulky
{
    std::array<char16_t, 256> dekodovani{};
    std::array<unsigned char, 65536> kodovani{};   // 0 = not in the code page

    Tabulky()
    {
        for (int b = 0; b < 0x80; ++b) {
            dekodovani[size_t(b)] = char16_t(b);
            kodovani[size_t(b)] = static_cast<unsigned char>(b);
        }
        for (int b = 0x80; b < 0x100; ++b) {
            // The source table covers the upper half only: byte 0x8A is its entry 10. An entry of
            // 0 is an unassigned byte, which decodes to U+FFFD and gets no way back.
            const char16_t u = tiskmod::detail::kCp1250Horni[b - 0x80];
            dekodovani[size_t(b)] = u ? u : u'\uFFFD';
            if (u)
                kodovani[size_t(u)] = static_cast<unsigned char>(b);
        }
    }
};

const Tabulky &tabulky()
{
    // A local static is initialised once even when several threads come first together, and it
    // keeps the 64 KB encoding table off the stack.
    static const Tabulky t;
    return t;
}

} // namespace

void pridejCp1250(QByteArray &out, const QString &text)
{
    const Tabulky &t = tabulky();
    const qsizetype zacatek = out.size();
    // One UTF-16 unit gives at most one byte, so this room is enough. The last resize cuts off
    // what surrogate pairs left over: "a", an emoji and "b" are four units but three bytes.
    out.resize(zacatek + text.size());
    char *p = out.data() + zacatek;
    const QChar *s = text.constData();
    const qsizetype n = text.size();
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x80) {
            p[k++] = char(u);
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode()))
            ++i;   // one character outside the code page
        // A surrogate has no entry, so a whole pair gives one "?", and so does a lone half.
        const unsigned char b = t.kodovani[u];
        p[k++] = b ? char(b) : '?';
    }
    out.resize(zacatek + k);
}

unsigned char bajtCp1250(char16_t znak)
{
    return tabulky().kodovani[znak];
}

QByteArray doCp1250(const QString &text)
{
    QByteArray out;
    pridejCp1250(out, text);
    return out;
}

QString zCp1250(const QByteArray &data)
{
    const Tabulky &t = tabulky();
    QString s(data.size(), Qt::Uninitialized);
    QChar *p = s.data();
    for (qsizetype i = 0; i < data.size(); ++i)
        p[i] = QChar(t.dekodovani[static_cast<unsigned char>(data[i])]);
    return s;
}

QString jenZnakyCp1250(const QString &text)
{
    const Tabulky &t = tabulky();
    // Text that fits is returned as it is, without the cost of encoding and decoding it.
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && !t.kodovani[c.unicode()])
            return zCp1250(doCp1250(text));
    return text;
}

QString znakyMimoCp1250(const QString &text)
{
    const Tabulky &t = tabulky();
    QString mimo;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 || t.kodovani[u])
            continue;
        const qsizetype delka = QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView znak = QStringView(text).mid(i, delka);
        // Comparing whole pairs keeps two emoji that share their first half apart.
        if (!mimo.contains(znak))
            mimo += znak;
        i += delka - 1;
    }
    return mimo;
}

} // namespace kasibo
