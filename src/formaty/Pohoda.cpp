#include "formaty/Pohoda.h"

#include "data/Cp1250.h"
#include "formaty/Formaty.h"
#include "ledger/Schema.h"

#include <QStringList>
#include <QUuid>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace kasibo {

namespace {

const char NsDat[] = "http://www.stormware.cz/schema/version_2/data.xsd";
const char NsVch[] = "http://www.stormware.cz/schema/version_2/voucher.xsd";
const char NsTyp[] = "http://www.stormware.cz/schema/version_2/type.xsd";

// A double holds every whole number up to 2^53 exactly; the file carries no amount beyond.
constexpr double NejvetsiPresnaCastka = 9007199254740992.0;

// The ledger's fields by their index in the dataset.
struct PoleKnihy
{
    int datum, cislo, popis, pohyb, castka;

    explicit PoleKnihy(const Dataset &ds)
        : datum(ds.fieldByName(Pole::Datum)), cislo(ds.fieldByName(Pole::CisloDokladu)),
          popis(ds.fieldByName(Pole::Popis)), pohyb(ds.fieldByName(Pole::Pohyb)),
          castka(ds.fieldByName(Pole::Castka))
    {
    }
};

// One record as the file takes it.
struct Doklad
{
    QDate den;
    bool prijem = false;
    QString cislo;
    QString popis;
    bool celaCastka = true;
    qint64 cele = 0;
    double desetinna = 0;
};

QDate denHodnoty(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().date();
    case QMetaType::QDate: return v.toDate();
    default: return {};
    }
}

bool jeCeleCislo(const QVariant &v)
{
    return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
}

// The stored value as the list of faults shows it.
QString textHodnoty(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(binární data)");
    return v.toString();
}

// Why a text cannot go into the file; empty when it can. XML 1.0 has no control characters but
// tab and the line breaks; the code page has no characters outside it.
QString vadaTextu(const QString &text, const QString &co)
{
    if (const QString mimo = znakyMimoCp1250(text); !mimo.isEmpty())
        return QStringLiteral("%1 obsahuje znaky, které kódování Windows-1250 nemá: „%2“").arg(co, mimo);
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return QStringLiteral("%1 obsahuje řídicí znak (kód %2), který soubor XML nepřenese").arg(co).arg(c.unicode());
    return {};
}

// Reads row `r` into `d` and checks what is not text: the date, the kind, the number's length,
// the amount, and that number and description are there. Every reason the file cannot carry the
// record goes to `duvody`, with the texts' characters too; without it the first fault ends the
// reading, and the texts' characters are the writer's to check. True when nothing was found.
bool rozeber(const Dataset &ds, const PoleKnihy &p, int r, const UcetniNastaveni &u, Doklad &d,
             QStringList *duvody)
{
    bool ok = true;
    const auto vada = [&](const QString &duvod) {
        ok = false;
        if (duvody)
            *duvody << duvod;
        return duvody != nullptr;   // whether to go on looking
    };

    const QVariant datum = ds.rowValue(r, p.datum);
    d.den = denHodnoty(datum);
    if (!d.den.isValid() && !vada(datum.isNull() ? QStringLiteral("chybí datum")
                                                 : QStringLiteral("„%1“ není platné datum").arg(textHodnoty(datum))))
        return false;

    const QVariant pohyb = ds.rowValue(r, p.pohyb);
    const qint64 kod = jeCeleCislo(pohyb) ? pohyb.toLongLong() : -1;
    d.prijem = kod == int(Pohyb::Prijem);
    if (kod != int(Pohyb::Prijem) && kod != int(Pohyb::Vydaj)
        && !vada(pohyb.isNull() ? QStringLiteral("chybí pohyb")
                                : QStringLiteral("pohyb „%1“ není příjem (1) ani výdaj (0)").arg(textHodnoty(pohyb))))
        return false;

    const QVariant cislo = ds.rowValue(r, p.cislo);
    d.cislo = cislo.typeId() == QMetaType::QByteArray ? QString() : cislo.toString();
    if (cislo.typeId() == QMetaType::QByteArray) {
        if (!vada(QStringLiteral("číslo dokladu není text")))
            return false;
    } else if (d.cislo.trimmed().isEmpty()) {
        if (!vada(QStringLiteral("chybí číslo dokladu")))
            return false;
    } else if (const qsizetype delka = u.rada.size() + d.cislo.size(); delka > NejdelsiCisloPohody) {
        const QString s = u.rada.isEmpty() ? QString() : QStringLiteral(" i s řadou „%1“").arg(u.rada);
        if (!vada(QStringLiteral("číslo dokladu má%1 %2 znaků, účetní program jich přijme nejvýš %3")
                      .arg(s)
                      .arg(delka)
                      .arg(NejdelsiCisloPohody)))
            return false;
    } else if (duvody) {
        if (const QString v = vadaTextu(d.cislo, QStringLiteral("číslo dokladu")); !v.isEmpty())
            vada(v);
    }

    const QVariant popis = ds.rowValue(r, p.popis);
    d.popis = popis.typeId() == QMetaType::QByteArray ? QString() : popis.toString();
    if (popis.typeId() == QMetaType::QByteArray) {
        if (!vada(QStringLiteral("popis není text")))
            return false;
    } else if (d.popis.trimmed().isEmpty()) {
        if (!vada(QStringLiteral("chybí popis (účetní program text dokladu vyžaduje)")))
            return false;
    } else if (d.popis.size() > NejdelsiTextPohody) {
        if (!vada(QStringLiteral("popis má %1 znaků, účetní program jich přijme nejvýš %2")
                      .arg(d.popis.size())
                      .arg(NejdelsiTextPohody)))
            return false;
    } else if (duvody) {
        if (const QString v = vadaTextu(d.popis, QStringLiteral("popis")); !v.isEmpty())
            vada(v);
    }

    const QVariant castka = ds.rowValue(r, p.castka);
    if (jeCeleCislo(castka)) {
        d.celaCastka = true;
        d.cele = castka.toLongLong();
        if (std::abs(double(d.cele)) > NejvetsiPresnaCastka
            && !vada(QStringLiteral("částka %1 je větší, než kolik soubor přenese přesně").arg(d.cele)))
            return false;
    } else if (castka.typeId() == QMetaType::Double) {
        d.celaCastka = false;
        d.desetinna = castka.toDouble();
        if ((!std::isfinite(d.desetinna) || std::abs(d.desetinna) > NejvetsiPresnaCastka)
            && !vada(QStringLiteral("částka „%1“ není číslo, které soubor přenese").arg(textHodnoty(castka))))
            return false;
    } else if (!vada(castka.isNull() ? QStringLiteral("chybí částka")
                                     : QStringLiteral("částka „%1“ není číslo").arg(textHodnoty(castka)))) {
        return false;
    }
    return ok;
}

// ---- writing --------------------------------------------------------------------------------

// Appends the text in code page 1250 with the markup characters, and the white space that a
// reader would otherwise fold (line breaks, tabs), written as references. False at the first
// character that the code page lacks or that XML 1.0 cannot carry (a control character): the
// caller drops what was appended of the record.
bool pripojText(std::string &out, const QString &text)
{
    // Into a buffer of the worst case (every character a six-byte reference) first: the record's
    // texts are short, and one append is cheaper than one per character.
    const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    char naZasobniku[2048];
    std::string naHalde;
    char *b = naZasobniku;
    if (n * 6 > qsizetype(sizeof naZasobniku)) {
        naHalde.resize(size_t(n) * 6);
        b = naHalde.data();
    }
    char *p = b;
    const auto odkaz = [&p](const char *t, size_t delka) {
        std::memcpy(p, t, delka);
        p += delka;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= 0x80) {
            const unsigned char bajt = bajtCp1250(c);
            if (!bajt)
                return false;
            *p++ = char(bajt);
            continue;
        }
        switch (c) {
        case u'&': odkaz("&amp;", 5); break;
        case u'<': odkaz("&lt;", 4); break;
        case u'>': odkaz("&gt;", 4); break;
        case u'"': odkaz("&quot;", 6); break;
        case u'\'': odkaz("&apos;", 6); break;
        case u'\r': odkaz("&#13;", 5); break;
        case u'\n': odkaz("&#10;", 5); break;
        case u'\t': odkaz("&#9;", 4); break;
        default:
            if (c < 0x20)
                return false;
            *p++ = char(c);
        }
    }
    out.append(b, size_t(p - b));
    return true;
}

// A text the caller has checked (the settings, the header).
std::string kodovany(const QString &text)
{
    std::string s;
    pripojText(s, text);
    return s;
}

void pripojCislo(std::string &out, qint64 n)
{
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, n);
    out.append(b, r.ptr);
}

void pripojCastku(std::string &out, const Doklad &d)
{
    if (d.celaCastka) {
        pripojCislo(out, d.cele);
        return;
    }
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, d.desetinna);   // the shortest text that reads back exactly
    out.append(b, r.ptr);
}

void pripojDen(std::string &out, const QDate &den)
{
    int y = 0, m = 0, dd = 0;
    den.getDate(&y, &m, &dd);   // one conversion from the day number, not three
    const char b[10] = {char('0' + y / 1000 % 10), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                        char('0' + y % 10),        '-',
                        char('0' + m / 10),        char('0' + m % 10),
                        '-',                       char('0' + dd / 10),
                        char('0' + dd % 10)};
    out.append(b, sizeof b);
}

QString textDne(const QDate &d)
{
    return QStringLiteral("%1. %2. %3").arg(d.day()).arg(d.month()).arg(d.year());
}

// The items are collected in blocks of about this size: no block is copied as the body grows.
constexpr size_t VelikostBlokuTela = 1024 * 1024;

} // namespace

PripravenaPohoda pripravPohodu(const Dataset &ds, const UcetniNastaveni &u, const ObdobiExportu &obdobi)
{
    PripravenaPohoda v;
    KontrolaPohody &k = v.kontrola;

    // What every voucher of a kind repeats, prepared once: from the item's id to the requested
    // number, from the date to the text, and from the text to the amount and after it. One
    // voucher a line.
    const std::string zacatekPolozky = "<dat:dataPackItem version=\"2.0\" id=\"";
    const auto hlavicka = [&](const char *druh) {
        return std::string("\"><vch:voucher version=\"2.0\"><vch:voucherHeader><vch:voucherType>") + druh +
               "</vch:voucherType><vch:cashAccount><typ:ids>" + kodovany(u.pokladna) +
               "</typ:ids></vch:cashAccount><vch:number><typ:numberRequested>" + kodovany(u.rada);
    };
    const auto poDni = [&](const QString &predkontace) {
        std::string s = "</vch:date>";
        if (!predkontace.isEmpty())
            s += "<vch:accounting><typ:ids>" + kodovany(predkontace) + "</typ:ids></vch:accounting>";
        return s + "<vch:text>";
    };
    const std::string hlavickaPrijmu = hlavicka("receipt");
    const std::string hlavickaVydaje = hlavicka("expense");
    const std::string poCisle = "</typ:numberRequested></vch:number><vch:date>";
    const std::string poDniPrijmu = poDni(u.predkontacePrijmu);
    const std::string poDniVydaje = poDni(u.predkontaceVydaju);
    const std::string doCastky =
        "</vch:text></vch:voucherHeader><vch:voucherSummary><vch:homeCurrency><typ:priceNone>";
    const std::string konecPolozky = "</typ:priceNone></vch:homeCurrency></vch:voucherSummary></vch:voucher>"
                                     "</dat:dataPackItem>\r\n";

    const PoleKnihy p(ds);
    const bool celaKniha = obdobi.celaKniha();
    Doklad d;
    QStringList duvody;
    std::string *blok = nullptr;
    for (int r = 0; r < ds.recordCount(); ++r) {
        // Outside the period: left alone, whatever it holds. A date that is no date has no
        // period; only the whole book takes (and names) it.
        const QVariant datum = ds.rowValue(r, p.datum);
        if (!celaKniha && !obdobi.obsahuje(denHodnoty(datum)))
            continue;
        if (!blok || blok->size() >= VelikostBlokuTela) {
            v.bloky.emplace_back();
            blok = &v.bloky.back();
            blok->reserve(VelikostBlokuTela + 4096);
        }
        const size_t zacatek = blok->size();
        if (rozeber(ds, p, r, u, d, nullptr)) {
            *blok += zacatekPolozky;
            bool ok = pripojText(*blok, d.cislo);
            *blok += d.prijem ? hlavickaPrijmu : hlavickaVydaje;
            ok = ok && pripojText(*blok, d.cislo);
            *blok += poCisle;
            pripojDen(*blok, d.den);
            *blok += d.prijem ? poDniPrijmu : poDniVydaje;
            ok = ok && pripojText(*blok, d.popis);
            if (ok) {
                *blok += doCastky;
                pripojCastku(*blok, d);
                *blok += konecPolozky;
                ++k.pocet;
                if (!k.prvni.isValid() || d.den < k.prvni)
                    k.prvni = d.den;
                if (!k.posledni.isValid() || d.den > k.posledni)
                    k.posledni = d.den;
                continue;
            }
            blok->resize(zacatek);
        }
        duvody.clear();
        rozeber(ds, p, r, u, d, &duvody);
        k.vady.append({r, textHodnoty(ds.rowValue(r, p.cislo)), d.den.isValid() ? textDne(d.den) : textHodnoty(datum),
                       duvody.join(QStringLiteral("; "))});
    }
    return v;
}

void zapisPohodu(QIODevice &cil, const HlavickaPohody &h, PripravenaPohoda &telo)
{
    std::string zacatek = "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n<dat:dataPack xmlns:dat=\"";
    zacatek += NsDat;
    zacatek += "\" xmlns:vch=\"";
    zacatek += NsVch;
    zacatek += "\" xmlns:typ=\"";
    zacatek += NsTyp;
    zacatek += "\" version=\"2.0\" id=\"" + kodovany(h.id) + '"';
    if (const QString ico = icoProPohodu(h.ico); !ico.isEmpty())
        zacatek += " ico=\"" + kodovany(ico) + '"';
    zacatek += " application=\"Kasibo\" note=\"" + kodovany(h.poznamka) + "\">\r\n";
    zapisBlok(cil, zacatek);
    for (std::string &blok : telo.bloky) {
        zapisBlok(cil, blok);
        blok.shrink_to_fit();
    }
    std::string konec = "</dat:dataPack>\r\n";
    zapisBlok(cil, konec);
}

KontrolaPohody zkontrolujProPohodu(const Dataset &ds, const UcetniNastaveni &u, const ObdobiExportu &obdobi)
{
    return pripravPohodu(ds, u, obdobi).kontrola;
}

int ExportDoPohody(const Dataset &ds, QIODevice &cil, const HlavickaPohody &h, const UcetniNastaveni &u,
                   const ObdobiExportu &obdobi)
{
    PripravenaPohoda telo = pripravPohodu(ds, u, obdobi);
    zapisPohodu(cil, h, telo);
    return telo.kontrola.pocet;
}

QString idExportuPohody()
{
    return QStringLiteral("Kasibo-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString icoProPohodu(const QString &ic)
{
    const QString s = ic.trimmed();
    if (s.size() != 8)
        return {};
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return {};
    return s;
}

std::pair<QDate, QDate> dnyExportu(const ObdobiExportu &obdobi, const KontrolaPohody &k)
{
    return {obdobi.od.isValid() ? obdobi.od : k.prvni, obdobi.doDne.isValid() ? obdobi.doDne : k.posledni};
}

QString poznamkaPohody(const ObdobiExportu &obdobi, const KontrolaPohody &k)
{
    const auto [od, po] = dnyExportu(obdobi, k);
    return QStringLiteral("Pokladní kniha, %1 %2 – %3")
        .arg(obdobi.celaKniha() ? QStringLiteral("celá kniha:") : QStringLiteral("období"), textDne(od), textDne(po));
}

QString jmenoSouboruPohody(const ObdobiExportu &obdobi, const KontrolaPohody &k)
{
    const auto [od, po] = dnyExportu(obdobi, k);
    return QStringLiteral("Pokladna_%1_%2").arg(od.toString(Qt::ISODate), po.toString(Qt::ISODate)) +
           QLatin1String(PriponaPohody);
}

} // namespace kasibo
