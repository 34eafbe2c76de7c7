/*
 * Reads the tables of a TrueType font once and assembles from them a new font file with only the
 * outlines asked for. The constructor takes the tables and measures and decides whether they hold
 * together; the other methods rely on that verdict and on the counts it stored. Building a subset
 * first follows composite glyphs to their parts, then rewrites glyf, loca and hmtx, patches head,
 * hhea and maxp to match, and last writes the table directory and the checksums.
 */
#include "PodmnozinaPisma.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tiskmod {

namespace {

// Big-endian read that gives 0 past the end, so a truncated table yields zeros.
quint32 u16(const QByteArray &b, qsizetype i)
{
    if (i < 0 || i + 2 > b.size())
        return 0;
    return (quint32(quint8(b[i])) << 8) | quint8(b[i + 1]);
}

int s16(const QByteArray &b, qsizetype i)
{
    // The cast to 16 bits makes the top bit the sign: 0xFFFE gives -2.
    return qint16(quint16(u16(b, i)));
}

quint32 u32(const QByteArray &b, qsizetype i)
{
    return (u16(b, i) << 16) | u16(b, i + 2);
}

// Does not check the range; the minimum sizes tested in the constructor keep the patched positions
// inside their tables.
void zapis16(QByteArray &b, qsizetype i, quint32 v)
{
    b[i] = char((v >> 8) & 0xff);
    b[i + 1] = char(v & 0xff);
}

void pridej16(QByteArray &b, quint32 v)
{
    b.append(char((v >> 8) & 0xff));
    b.append(char(v & 0xff));
}

void pridej32(QByteArray &b, quint32 v)
{
    pridej16(b, v >> 16);
    pridej16(b, v & 0xffff);
}

// Sums big-endian 32-bit words, wrapping on overflow. A short tail counts as padded with zeros:
// the bytes 01 02 add 0x01020000.
quint32 soucet(const QByteArray &b)
{
    quint32 s = 0;
    for (qsizetype i = 0; i < b.size(); i += 4) {
        quint32 slovo = 0;
        for (int j = 0; j < 4; ++j)
            slovo = (slovo << 8) | (i + j < b.size() ? quint8(b[i + j]) : 0);
        s += slovo;
    }
    return s;
}

} // namespace

PodmnozinaPisma::PodmnozinaPisma(const QRawFont &pismo)
{
    if (!pismo.isValid())
        return;
    m_head = pismo.fontTable("head");
    m_hhea = pismo.fontTable("hhea");
    m_maxp = pismo.fontTable("maxp");
    m_loca = pismo.fontTable("loca");
    m_glyf = pismo.fontTable("glyf");
    m_hmtx = pismo.fontTable("hmtx");
    m_cvt = pismo.fontTable("cvt ");
    m_fpgm = pismo.fontTable("fpgm");
    m_prep = pismo.fontTable("prep");
    if (m_head.size() < 54 || m_hhea.size() < 36 || m_maxp.size() < 6 || m_loca.isEmpty() || m_glyf.isEmpty() ||
        m_hmtx.isEmpty())
        return;
    m_naEm = int(u16(m_head, 18));
    xMin = s16(m_head, 36);
    yMin = s16(m_head, 38);
    xMax = s16(m_head, 40);
    yMax = s16(m_head, 42);
    m_dlouhaLoca = s16(m_head, 50) != 0;
    stoupani = s16(m_hhea, 4);
    klesani = s16(m_hhea, 6);
    m_metrik = int(u16(m_hhea, 34));
    m_glyfu = int(u16(m_maxp, 4));
    const QByteArray post = pismo.fontTable("post");
    if (post.size() >= 12) {
        // Fixed point 16.16: 0xFFF40000 is -12.0.
        sklon = double(qint32(u32(post, 4))) / 65536.0;
        podtrzeniPoloha = s16(post, 8);
        podtrzeniTloustka = s16(post, 10);
    }
    // Also covers a missing post table: with 1000 units per em the underline is 50 thick at -100.
    if (podtrzeniTloustka <= 0) {
        podtrzeniTloustka = std::max(1, m_naEm / 20);
        podtrzeniPoloha = -m_naEm / 10;
    }
    // loca holds one offset more than there are glyphs, because a glyph ends where the next one
    // starts.
    const qsizetype loca = qsizetype(m_glyfu + 1) * (m_dlouhaLoca ? 4 : 2);
    m_platne = m_naEm > 0 && m_glyfu > 0 && m_metrik > 0 && m_loca.size() >= loca &&
               m_hmtx.size() >= qsizetype(m_metrik) * 4;
}

int PodmnozinaPisma::posun(quint32 glyf) const
{
    if (!m_platne)
        return 0;
    // Glyphs past the last full record share its advance: with m_metrik 3, glyph 7 reads record 2.
    return int(u16(m_hmtx, qsizetype(std::min<quint32>(glyf, quint32(m_metrik - 1))) * 4));
}

bool PodmnozinaPisma::rozsah(quint32 glyf, quint32 *od, quint32 *do_) const
{
    if (glyf >= quint32(m_glyfu))
        return false;
    if (m_dlouhaLoca) {
        *od = u32(m_loca, qsizetype(glyf) * 4);
        *do_ = u32(m_loca, qsizetype(glyf) * 4 + 4);
    } else {
        *od = u16(m_loca, qsizetype(glyf) * 2) * 2;
        *do_ = u16(m_loca, qsizetype(glyf) * 2 + 2) * 2;
    }
    // Equal offsets are valid and mean a glyph without an outline, such as a space.
    return *od <= *do_ && *do_ <= quint32(m_glyf.size());
}

QByteArray PodmnozinaPisma::podmnozina(const std::vector<quint32> &pouzite) const
{
    if (!m_platne)
        return {};
    // Glyph 0 (the missing glyph) always stays; composites bring their parts.
    std::vector<bool> vzit(size_t(m_glyfu), false);
    std::vector<quint32> fronta{0};
    for (quint32 g : pouzite)
        if (g < quint32(m_glyfu))
            fronta.push_back(g);
    quint32 nejvyssi = 0;
    while (!fronta.empty()) {
        const quint32 g = fronta.back();
        fronta.pop_back();
        // A glyph may be queued more than once; this also ends a cycle of composites that refer to
        // each other.
        if (vzit[g])
            continue;
        vzit[g] = true;
        nejvyssi = std::max(nejvyssi, g);
        quint32 od = 0, do_ = 0;
        // A negative contour count marks a composite; its part records follow the 10-byte header.
        if (!rozsah(g, &od, &do_) || do_ - od < 10 || s16(m_glyf, od) >= 0)
            continue;
        qsizetype i = qsizetype(od) + 10;
        for (;;) {
            if (i + 4 > qsizetype(do_))
                break;
            const quint32 priznaky = u16(m_glyf, i);
            const quint32 cast = u16(m_glyf, i + 2);
            if (cast < quint32(m_glyfu) && !vzit[cast])
                fronta.push_back(cast);
            // The flags give the record's length: 4 bytes of flags and glyph number, 2 or 4 of
            // arguments, then an optional scale. Flags 0x0021 mean 8 bytes and another record
            // after it.
            i += 4 + ((priznaky & 0x0001) ? 4 : 2);
            if (priznaky & 0x0008)
                i += 2;
            else if (priznaky & 0x0040)
                i += 4;
            else if (priznaky & 0x0080)
                i += 8;
            if (!(priznaky & 0x0020))
                break;
        }
    }
    // Glyphs 0 and 5 alone still make a font of 6 glyphs, with 7 offsets in loca.
    const quint32 glyfu = nejvyssi + 1;

    QByteArray glyf, loca;
    loca.reserve(qsizetype(glyfu + 1) * 4);
    for (quint32 g = 0; g < glyfu; ++g) {
        pridej32(loca, quint32(glyf.size()));
        quint32 od = 0, do_ = 0;
        // A skipped glyph adds no bytes, so its offset equals the next one and it reads as empty.
        if (vzit[g] && rozsah(g, &od, &do_) && do_ > od) {
            glyf.append(m_glyf.constData() + od, qsizetype(do_ - od));
            while (glyf.size() % 4)
                glyf.append('\0');
        }
    }
    pridej32(loca, quint32(glyf.size()));

    QByteArray hmtx;
    const quint32 metrik = std::min(glyfu, quint32(m_metrik));
    hmtx.append(m_hmtx.constData(), qsizetype(metrik) * 4);
    // Past the full 4-byte records only a 2-byte side bearing is stored per glyph: with m_metrik
    // 3, glyph 4 is at 12 + 2 = 14.
    for (quint32 g = metrik; g < glyfu; ++g) {
        const qsizetype i = qsizetype(m_metrik) * 4 + qsizetype(g - quint32(m_metrik)) * 2;
        pridej16(hmtx, u16(m_hmtx, i));
    }

    QByteArray head = m_head, hhea = m_hhea, maxp = m_maxp;
    zapis16(head, 8, 0);  // checkSumAdjustment, filled in below
    zapis16(head, 10, 0);
    zapis16(head, 50, 1);  // long loca offsets
    zapis16(hhea, 34, metrik);
    zapis16(maxp, 4, glyfu);

    // Tables in the order of their tags, as the directory lists them.
    std::vector<std::pair<const char *, const QByteArray *>> tabulky{
        {"cvt ", &m_cvt}, {"fpgm", &m_fpgm}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp},   {"prep", &m_prep}};
    std::erase_if(tabulky, [](const auto &t) { return t.second->isEmpty(); });
    const quint32 pocet = quint32(tabulky.size());
    // Largest power of two not above the count, for the directory's search fields: 9 tables give 8
    // and 3, so 128, 3 and 16 are written.
    quint32 mocnina = 1, log = 0;
    while (mocnina * 2 <= pocet) {
        mocnina *= 2;
        ++log;
    }
    QByteArray vysledek;
    pridej32(vysledek, 0x00010000);
    pridej16(vysledek, pocet);
    pridej16(vysledek, mocnina * 16);
    pridej16(vysledek, log);
    pridej16(vysledek, pocet * 16 - mocnina * 16);
    quint32 poloha = 12 + pocet * 16;
    qsizetype polohaHead = 0;
    for (const auto &[znacka, data] : tabulky) {
        vysledek.append(znacka, 4);
        pridej32(vysledek, soucet(*data));
        pridej32(vysledek, poloha);
        pridej32(vysledek, quint32(data->size()));
        if (qstrncmp(znacka, "head", 4) == 0)
            polohaHead = poloha;
        // The directory keeps the true length, but the next table starts on a multiple of four: 54
        // bytes take up 56.
        poloha += (quint32(data->size()) + 3) & ~3u;
    }
    for (const auto &t : tabulky) {
        vysledek.append(*t.second);
        while (vysledek.size() % 4)
            vysledek.append('\0');
    }
    // Must come last: it sums the finished file while the adjustment field is still zero, and the
    // difference brings the total to the constant.
    const quint32 uprava = 0xB1B0AFBAu - soucet(vysledek);
    zapis16(vysledek, polohaHead + 8, uprava >> 16);
    zapis16(vysledek, polohaHead + 10, uprava & 0xffff);
    return vysledek;
}

} // namespace tiskmod
