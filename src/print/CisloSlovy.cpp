/*
 * Spells an amount in Czech from the highest digit down: CisloSlovy() splits off one place after
 * another and appends its word. Tens from twenty up come from a table, the other places from
 * SlovoCislice(), where 5 to 19 share one list of stems and 1 to 4 are written out for each place.
 * Two small helpers give the month name and the year.
 */
#include "print/CisloSlovy.h"

#include "tiskmod/Mesice.h"

namespace kasibo {

namespace {

// Index 5 to 19; nothing below.
const char16_t *const Jednotky[20] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, u"pět", u"šest", u"sedm", u"osm", u"devět",
    u"deset", u"jedenáct", u"dvanáct", u"třináct", u"čtrnáct", u"patnáct", u"šestnáct", u"sedmnáct", u"osmnáct",
    u"devatenáct",
};

// Index 2 to 9; nothing for ten as a tens word.
const char16_t *const Desitky[10] = {
    nullptr, nullptr, u"dvacet", u"třicet", u"čtyřicet", u"padesát", u"šedesát", u"sedmdesát", u"osmdesát",
    u"devadesát",
};

// A null table entry gives an empty string, so it adds nothing to the result.
QString slovo(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QString();
}

} // namespace

// Builds stem plus place word, then replaces the whole for 1 to 4: 5 hundreds give "pět" + "set",
// while 2 hundreds give "dvěstě".
QString SlovoCislice(int misto, int cislice)
{
    QString vysledek;
    if (cislice >= 5 && cislice <= 19)
        vysledek = slovo(Jednotky[cislice]);
    if (misto == 1000) {
        vysledek += QStringLiteral("tisíc");
        switch (cislice) {
        case 1: vysledek = QStringLiteral("jedentisíc"); break;
        case 2: vysledek = QStringLiteral("dvatisíce"); break;
        case 3: vysledek = QStringLiteral("třitisíce"); break;
        case 4: vysledek = QStringLiteral("čtyřitisíce"); break;
        default: break;
        }
    }
    if (misto == 100) {
        vysledek += QStringLiteral("set");
        switch (cislice) {
        case 1: vysledek = QStringLiteral("jednosto"); break;
        case 2: vysledek = QStringLiteral("dvěstě"); break;
        case 3: vysledek = QStringLiteral("třista"); break;
        case 4: vysledek = QStringLiteral("čtyřista"); break;
        default: break;
        }
    }
    if (misto == 1) {
        switch (cislice) {
        case 1: vysledek = QStringLiteral("jedna"); break;
        case 2: vysledek = QStringLiteral("dvě"); break;
        case 3: vysledek = QStringLiteral("tři"); break;
        case 4: vysledek = QStringLiteral("čtyři"); break;
        default: break;
        }
    }
    return vysledek;
}

// 45312 gives "čtyřicet", "pěttisíc", "třista" and "dvanáct", joined into one word.
QString CisloSlovy(qint32 castka)
{
    QString vysledek;
    if (castka > 99999)
        return vysledek;
    // Division and remainder truncate toward zero, as C++ does; a negative amount passes every
    // step without a word.
    const qint32 d = castka / 10000;
    // A single ten thousand is not split off: 13000 goes on as 13 thousands and gives
    // "třinácttisíc".
    if (d > 1) {
        vysledek += slovo(Desitky[d]);
        castka %= 10000;
    }
    const qint32 t = castka / 1000;
    if (t > 0) {
        castka %= 1000;
        vysledek += SlovoCislice(1000, t);
    } else if (d > 0) {
        // Round tens of thousands still need the word: 20500 gives "dvacet", "tisíc", "pětset".
        vysledek += QStringLiteral("tisíc");
    }
    const qint32 h = castka / 100;
    if (h > 0) {
        castka %= 100;
        vysledek += SlovoCislice(100, h);
    }
    const qint32 e = castka / 10;
    // 10 to 19 stay whole, because SlovoCislice() has one word for each of them.
    if (e > 1) {
        castka %= 10;
        vysledek += slovo(Desitky[e]);
    }
    if (castka > 0)
        vysledek += SlovoCislice(1, castka);
    return vysledek;
}

QString NazevMesice(quint8 mesic)
{
    return tiskmod::nazevMesice(mesic);
}

// An invalid date gives 0.
quint16 RokData(const QDateTime &datum)
{
    return quint16(datum.date().year());
}

} // namespace kasibo
