#pragma once
// Code page 1250 at the module's edge: the texts of the C entries. Characters the code page
// cannot hold become '?'. Header-only, so that both sides of the interface use the same table:
// the module through these functions, the program (data/Cp1250) through kCp1250Horni, without
// linking anything of the other side.

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

namespace tiskmod {

namespace detail {
// Unicode of the bytes 0x80..0xFF; 0 where the code page leaves the byte undefined.
inline constexpr char16_t kCp1250Horni[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, // 80
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};
} // namespace detail

// Bytes of code page 1250 to text. An undefined byte becomes U+FFFD.
inline QString zCp1250(QByteArrayView bajty)
{
    QString vysledek;
    vysledek.reserve(bajty.size());
    for (const char c : bajty) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            vysledek.append(QChar(char16_t(b)));
        } else {
            const char16_t u = detail::kCp1250Horni[b - 0x80];
            vysledek.append(QChar(u ? u : char16_t(0xFFFD)));
        }
    }
    return vysledek;
}

// A NUL-terminated text of code page 1250; a null pointer gives an empty text.
inline QString zCp1250(const char *text)
{
    return text ? zCp1250(QByteArrayView(text, qstrlen(text))) : QString();
}

// Text to code page 1250; every character outside it (a surrogate pair counts as one) becomes '?'.
inline QByteArray doCp1250(QStringView text)
{
    QByteArray vysledek;
    vysledek.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            vysledek.append(char(u));
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        char bajt = '?';
        for (int k = 0; k < 128; ++k) {
            if (detail::kCp1250Horni[k] == u) {
                bajt = char(0x80 + k);
                break;
            }
        }
        vysledek.append(bajt);
    }
    return vysledek;
}

} // namespace tiskmod
