/*
 * Writes a dataset as an XML document and reads such a document back into rows. ExportDoXML checks
 * the names, then gathers escaped UTF-8 in one string that goes to the device in blocks. Two
 * readers feed Zpracovani: ctiXMLRychle scans the bytes and returns false at the first departure
 * from its narrow layout, while ctiXML goes through QXmlStreamReader and throws a described error.
 * Both take the header from the first record, hand it on before the first row, and demand the same
 * elements in later records. The writer's escaping and the fast reader's limits depend on each
 * other and must change together.
 */
#include "formaty/Xml.h"

#include "formaty/Radky.h"
#include "ledger/TextPole.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kasibo {

namespace {

const std::string Deklarace = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
const std::string ZacatekKorene = std::string("<") + KorenXML;   // attributes or '>' follow
// The root tags built here serve the fast reader only. ExportDoXML takes its root name from
// `koren`, so a file exported under another name is refused by both readers.
const std::string KonecKorene = std::string("</") + KorenXML + ">";
const std::string ZacatekZaznamu = std::string("<") + ZaznamXML + ">";
const std::string KonecZaznamu = std::string("</") + ZaznamXML + ">";

} // namespace

// Looks only at the first byte after the mark and white space, so HTML passes as well; the readers
// judge the rest. Empty or blank input gives false.
bool jeXml(const QByteArray &zacatek)
{
    qsizetype i = zacatek.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < zacatek.size() && (zacatek[i] == ' ' || zacatek[i] == '\t' || zacatek[i] == '\r' || zacatek[i] == '\n'))
        ++i;
    return i < zacatek.size() && zacatek[i] == '<';
}

// ---- writing --------------------------------------------------------------------------------

bool poleDoXML(FieldType typ)
{
    switch (typ) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    case FieldType::Boolean:
        return true;
    default:
        return false;
    }
}

namespace {

// Narrower than XML itself: a colon is refused, and so is a letter outside the 16-bit range,
// because its surrogate halves are tested one by one. "a-1" passes, "1a" fails on its first
// character.
bool platneJmenoXML(const QString &jmeno)
{
    if (jmeno.isEmpty())
        return false;
    const QChar c0 = jmeno[0];
    if (!c0.isLetter() && c0 != u'_')
        return false;
    for (const QChar c : jmeno)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'.')
            return false;
    return true;
}

// Text content or an attribute value, appended in UTF-8. Line breaks are written as character
// references, so that every element stays on its line and the value reads back unchanged;
// characters that XML 1.0 cannot carry at all become '?'.
void pripojEscapovane(std::string &out, QStringView text, bool atribut)
{
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u >= 0x80) {
            char32_t kod = u;
            // A complete surrogate pair becomes one code point, and the extra ++i steps over its
            // low half. A lone half has no UTF-8 form and is replaced like the two noncharacters.
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
                kod = QChar::surrogateToUcs4(u, s[++i]);
            else if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF)
                kod = u'?';
            // Only the replacement '?' gets here, since the branch is entered for units from 0x80
            // up.
            if (kod < 0x80) {
                out.push_back(char(kod));
            } else if (kod < 0x800) {
                // Two bytes, for example U+010D: 0x10D >> 6 is 4, giving C4, and the low six bits
                // are 0x0D, giving 8D.
                out.push_back(char(0xC0 | (kod >> 6)));
                out.push_back(char(0x80 | (kod & 0x3F)));
            } else if (kod < 0x10000) {
                out.push_back(char(0xE0 | (kod >> 12)));
                out.push_back(char(0x80 | ((kod >> 6) & 0x3F)));
                out.push_back(char(0x80 | (kod & 0x3F)));
            } else {
                out.push_back(char(0xF0 | (kod >> 18)));
                out.push_back(char(0x80 | ((kod >> 12) & 0x3F)));
                out.push_back(char(0x80 | ((kod >> 6) & 0x3F)));
                out.push_back(char(0x80 | (kod & 0x3F)));
            }
            continue;
        }
        // '>' is escaped although XML mostly allows it bare: "]]>" is forbidden in text, and
        // ctiText gives up on a raw '>'. A tab needs a reference only in attributes, where an XML
        // parser would otherwise turn it into a space.
        switch (u) {
        case u'&': out += "&amp;"; break;
        case u'<': out += "&lt;"; break;
        case u'>': out += "&gt;"; break;
        case u'\r': out += "&#13;"; break;
        case u'\n': out += "&#10;"; break;
        case u'"': out += atribut ? "&quot;" : "\""; break;
        case u'\t': out += atribut ? "&#9;" : "\t"; break;
        default: out.push_back(u < 0x20 ? '?' : char(u));
        }
    }
}

} // namespace

// All names are checked before the first write, so a refused name leaves `cil` untouched. Fields
// that poleDoXML leaves out are not checked and cannot stop the export.
void ExportDoXML(Dataset &ds, QIODevice &cil, const QString &koren, const QStringList &atributy)
{
    if (!platneJmenoXML(koren))
        throw Chyba(QStringLiteral("„%1“ není platné jméno prvku XML.").arg(koren));

    // Root attributes: names and values alternately; a repeated name keeps its place and
    // takes the later value.
    QList<std::pair<QString, QString>> atr;
    for (qsizetype i = 0; i + 1 < atributy.size(); i += 2) {
        const QString &jmeno = atributy[i];
        if (!platneJmenoXML(jmeno))
            throw Chyba(QStringLiteral("„%1“ není platné jméno atributu XML.").arg(jmeno));
        auto it = std::find_if(atr.begin(), atr.end(), [&](const auto &a) { return a.first == jmeno; });
        if (it != atr.end())
            it->second = atributy[i + 1];
        else
            atr.append({jmeno, atributy[i + 1]});
    }

    // The included fields with their start and end tags, prepared once.
    struct Pole
    {
        // Position in the dataset, not in `pole`; the two drift apart once a field has been
        // skipped.
        int index;
        FieldType typ;
        std::string zacatek;
        std::string konec;
    };
    std::vector<Pole> pole;
    for (int j = 0; j < ds.fieldCount(); ++j) {
        const FieldDef &f = ds.field(j);
        if (!poleDoXML(f.type))
            continue;
        if (!platneJmenoXML(f.name))
            throw Chyba(QStringLiteral("Jméno pole „%1“ není platné jméno prvku XML.").arg(f.name));
        const std::string jmeno = f.name.toStdString();
        // The indentation stands before the start tag and the line break after the end tag.
        // Between the tags they would become part of the value.
        pole.push_back({j, f.type, "    <" + jmeno + '>', "</" + jmeno + ">\r\n"});
    }

    std::string blok;
    // The size is tested only after a whole record, so the string can run past VelikostBloku. The
    // 4096 bytes are room for that; a longer record just makes it grow.
    blok.reserve(VelikostBloku + 4096);
    blok += Deklarace;
    blok += "\r\n<";
    blok += koren.toStdString();
    for (const auto &[jmeno, hodnota] : std::as_const(atr)) {
        blok += ' ';
        blok += jmeno.toStdString();
        blok += "=\"";
        pripojEscapovane(blok, hodnota, true);
        blok += '"';
    }
    blok += ">\r\n";

    const std::string zacatekZaznamu = "  " + ZacatekZaznamu + "\r\n";
    const std::string konecZaznamu = "  " + KonecZaznamu + "\r\n";
    {
        // The inner block destroys `pruchod` before the closing tag is written, and also when a
        // write in the loop throws.
        PruchodDatasetem pruchod(ds);
        TextyPoli texty;
        ds.first();
        while (!ds.eof()) {
            blok += zacatekZaznamu;
            for (const Pole &p : pole) {
                blok += p.zacatek;
                const QVariant v = ds.value(p.index);
                // A null still gets its pair of tags, because both readers refuse a record that
                // lacks an element of the header. In the file it looks the same as an empty text.
                if (!v.isNull()) {
                    if ((p.typ == FieldType::Integer || p.typ == FieldType::AutoInc) &&
                        (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)) {
                        // Digits and a minus sign need no escaping, so they are appended directly.
                        // A 64-bit number takes at most 20 characters, so to_chars cannot run out
                        // of room here.
                        char cislo[24];
                        const auto r = std::to_chars(cislo, cislo + sizeof cislo, v.toLongLong());
                        blok.append(cislo, r.ptr);
                    } else {
                        pripojEscapovane(blok, texty.text(p.typ, v), false);
                    }
                }
                blok += p.konec;
            }
            blok += konecZaznamu;
            // Filling goes on in the same string after this call, so zapisBlok has to leave it
            // empty, or records would be written twice.
            if (qsizetype(blok.size()) >= VelikostBloku)
                zapisBlok(cil, blok);
            ds.next();
        }
    }
    // A dataset without records still gives a well-formed document, but one that both readers
    // refuse for having no record.
    blok += "</";
    blok += koren.toStdString();
    blok += ">\r\n";
    zapisBlok(cil, blok);
}

// ---- reading --------------------------------------------------------------------------------

namespace {

// The layout the program writes, read straight from the bytes: declaration, <data> with
// optional attributes, <zaznam> records of one text element per field, white space between.
// Anything else (comments, CDATA, attributes on fields, an unknown element, a fault of any
// kind) makes it give up, and the general reader (ctiXML) reads the file from its start and
// names the fault. False when it gave up.
class RychleXML
{
public:
    RychleXML(const QByteArray &data) : m_p(data.constData()), m_konec(data.constData() + data.size()), m_data(data) {}

    // Moves m_p forward only and never returns to a fault. The header and rows go to `zpr` as they
    // are read, so a false result can come after some were already handed over.
    bool cti(Zpracovani &zpr, const PrubehImportu &prubeh)
    {
        // One check of the whole buffer up front, so that the later fromUtf8 calls cannot quietly
        // put replacement characters into values.
        if (!QUtf8StringView(m_data).isValidUtf8())
            return false;
        if (m_konec - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        mezery();
        if (zacina("<?xml")) {
            const char *k = hledej("?>");
            if (!k)
                return false;
            // A declaration without an encoding passes, as UTF-8 is the XML default. One that says
            // windows-1250 is left to ctiXML. Lower case makes "UTF-8" match too.
            const QByteArray deklarace = QByteArray(m_p, k - m_p).toLower();
            if (deklarace.contains("encoding") && !deklarace.contains("utf-8"))
                return false;
            m_p = k + 2;
        }
        mezery();
        // At least one byte must follow the name, since the next test reads it. That test rules
        // out longer names: <database> also starts with "<data".
        if (!zacina(ZacatekKorene) || m_p + qsizetype(ZacatekKorene.size()) >= m_konec)
            return false;
        m_p += ZacatekKorene.size();
        if (*m_p != '>' && !jeMezera(*m_p))
            return false;
        // Root attributes: name="value" pairs, no markup inside the values.
        for (;;) {
            mezery();
            if (m_p >= m_konec)
                return false;
            if (*m_p == '>') {
                ++m_p;
                break;
            }
            const char *z = m_p;
            while (m_p < m_konec && (std::isalnum(uchar(*m_p)) || *m_p == '_' || *m_p == '-' || *m_p == '.'))
                ++m_p;
            // The bound is tested before m_p[1] is read. White space around '=' also ends the fast
            // reading here, though XML allows it.
            if (m_p == z || m_p + 1 >= m_konec || *m_p != '=' || (m_p[1] != '"' && m_p[1] != '\''))
                return false;
            const char uvozovka = m_p[1];
            m_p += 2;
            while (m_p < m_konec && *m_p != uvozovka) {
                // The values are skipped, not decoded, as no attribute is used.
                if (*m_p == '<')
                    return false;
                ++m_p;
            }
            if (m_p >= m_konec)
                return false;
            ++m_p;
        }

        std::vector<QByteArray> jmena;   // the header: the elements of the first record
        // Indexed by header column and reused for all records, so texts of the previous record
        // remain until overwritten. `vyplneno` tells which columns the current record has set.
        std::vector<Hodnota> hodnoty;
        std::vector<bool> vyplneno;
        std::vector<QByteArray> prvniJmena;
        std::vector<QString> prvniTexty;
        int zaznamu = 0;
        for (;;) {
            mezery();
            if (zacina(KonecKorene)) {
                m_p += KonecKorene.size();
                break;
            }
            if (!zacina(ZacatekZaznamu))
                return false;
            m_p += ZacatekZaznamu.size();
            ++zaznamu;
            if (zaznamu > 1)
                std::fill(vyplneno.begin(), vyplneno.end(), false);
            for (;;) {
                mezery();
                if (zacina(KonecZaznamu)) {
                    m_p += KonecZaznamu.size();
                    break;
                }
                if (m_p >= m_konec || *m_p != '<')
                    return false;
                ++m_p;
                const char *z = m_p;
                // Only letters and digits are taken. A name such as "a_b", which the writer
                // accepts, stops at '_' and ends in the `else` below, so files with such fields go
                // to the general reader.
                while (m_p < m_konec && std::isalnum(uchar(*m_p)))
                    ++m_p;
                if (m_p == z || m_p >= m_konec)
                    return false;
                const QByteArrayView jmeno(z, m_p - z);
                QString text;
                if (*m_p == '/') {
                    if (m_p + 1 >= m_konec || m_p[1] != '>')
                        return false;
                    m_p += 2;
                } else if (*m_p == '>') {
                    ++m_p;
                    if (!ctiText(text))
                        return false;
                    // </jmeno>
                    if (m_konec - m_p < jmeno.size() + 3 || m_p[0] != '<' || m_p[1] != '/'
                        || std::memcmp(m_p + 2, jmeno.data(), size_t(jmeno.size())) != 0 || m_p[2 + jmeno.size()] != '>')
                        return false;
                    m_p += jmeno.size() + 3;
                } else {
                    return false;
                }
                // The columns are unknown until the first record closes, so its names and texts
                // are only collected here.
                if (zaznamu == 1) {
                    prvniJmena.emplace_back(jmeno.toByteArray());
                    prvniTexty.push_back(std::move(text));
                    continue;
                }
                int k = -1;
                // Bytes are compared exactly. ctiXML ignores case, so a record that spells a name
                // differently from the header is refused here but can still be read there.
                for (size_t i = 0; i < jmena.size(); ++i)
                    if (jmena[i] == jmeno) {
                        k = int(i);
                        break;
                    }
                if (k < 0 || vyplneno[size_t(k)])
                    return false;
                vyplneno[size_t(k)] = true;
                hodnoty[size_t(k)].text = std::move(text);
            }
            if (zaznamu == 1) {
                QStringList hlavicka;
                for (const QByteArray &j : prvniJmena) {
                    hlavicka << QString::fromLatin1(j);
                    if (!znamySloupec(hlavicka.last()))
                        return false;
                    for (const QByteArray &d : jmena)
                        if (d == j)
                            return false;
                    jmena.push_back(j);
                }
                zpr.hlavicka(hlavicka);
                hodnoty.resize(jmena.size());
                // All true, because the first record defines the columns and its texts are moved
                // in just below, in the same order.
                vyplneno.assign(jmena.size(), true);
                for (size_t i = 0; i < prvniTexty.size(); ++i)
                    hodnoty[i].text = std::move(prvniTexty[i]);
            }
            // Without this check a missing element would hand on the text left in `hodnoty` by the
            // previous record.
            for (const bool v : vyplneno)
                if (!v)
                    return false;
            zpr.radek(hodnoty.data());
            if (zaznamu % KrokPrubehu == 0)
                hlasPrubeh(prubeh, m_p - m_data.constData(), m_data.size());
        }
        // Only white space after the root.
        mezery();
        // Reaching the end matters as much as having a record: a comment or a second element after
        // the root makes the result false.
        return zaznamu > 0 && m_p == m_konec;
    }

private:
    static bool jeMezera(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
    void mezery()
    {
        while (m_p < m_konec && jeMezera(*m_p))
            ++m_p;
    }
    // Tests the bytes at m_p without moving it; callers advance it themselves after a match.
    bool zacina(std::string_view t) const
    {
        return size_t(m_konec - m_p) >= t.size() && std::memcmp(m_p, t.data(), t.size()) == 0;
    }
    const char *hledej(const char *t) const
    {
        const QByteArrayView zbytek(m_p, m_konec - m_p);
        const qsizetype i = zbytek.indexOf(QByteArrayView(t));
        return i < 0 ? nullptr : m_p + i;
    }

    // Text up to the next '<', the five entities and character references decoded.
    bool ctiText(QString &text)
    {
        const char *z = m_p;
        bool entity = false;
        while (m_p < m_konec && *m_p != '<') {
            const uchar c = uchar(*m_p);
            if (c == '&')
                entity = true;
            else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == '>')
                return false;   // '>' is legal, but "]]>" is not: the general reader decides
            ++m_p;
        }
        if (m_p >= m_konec)
            return false;
        if (!entity) {
            text = QString::fromUtf8(z, m_p - z);
            return true;
        }
        QByteArray b;
        // Enough for the result, as a reference is longer than the UTF-8 bytes it stands for.
        b.reserve(m_p - z);
        for (const char *q = z; q < m_p;) {
            if (*q != '&') {
                b += *q++;
                continue;
            }
            // The search ends at m_p, so an '&' without a semicolon cannot borrow one from beyond
            // the text.
            const char *st = static_cast<const char *>(std::memchr(q, ';', size_t(m_p - q)));
            if (!st)
                return false;
            const QByteArrayView e(q + 1, st - q - 1);
            if (e == "amp")
                b += '&';
            else if (e == "lt")
                b += '<';
            else if (e == "gt")
                b += '>';
            else if (e == "quot")
                b += '"';
            else if (e == "apos")
                b += '\'';
            else if (e.size() > 1 && e[0] == '#') {
                bool ok = false;
                // "#x10D" drops two characters and reads 10D as hexadecimal, 269; "#13" drops one
                // and gives the carriage return that the writer put out. A bare "#x" leaves
                // nothing to convert, so `ok` stays false.
                const uint kod = e[1] == 'x' ? e.sliced(2).toByteArray().toUInt(&ok, 16) : e.sliced(1).toByteArray().toUInt(&ok, 10);
                // Numbers that are no XML character are refused: zero, controls other than tab and
                // line breaks, surrogates, and values above the Unicode range.
                if (!ok || kod == 0 || kod > 0x10FFFF || (kod < 0x20 && kod != 9 && kod != 10 && kod != 13)
                    || (kod >= 0xD800 && kod <= 0xDFFF))
                    return false;
                const char32_t znak = kod;
                b += QString::fromUcs4(&znak, 1).toUtf8();
            } else {
                return false;
            }
            // Decoding resumes after the semicolon and never looks at its own output, so
            // "&amp;lt;" gives the text "&lt;" and not '<'.
            q = st + 1;
        }
        text = QString::fromUtf8(b);
        return true;
    }

    const char *m_p;
    const char *m_konec;
    // A reference, not a copy: the array must outlive the object, as both pointers run through its
    // bytes.
    const QByteArray &m_data;
};

} // namespace

bool ctiXMLRychle(const QByteArray &data, Zpracovani &zpr, const PrubehImportu &prubeh)
{
    return RychleXML(data).cti(zpr, prubeh);
}

void ctiXML(const QByteArray &data, Zpracovani &zpr, const PrubehImportu &prubeh)
{
    QXmlStreamReader r(data);
    // The line is where the reader stands when the error is built. For unknown, repeated or
    // missing elements that is the end of the record, since they are checked after it has been
    // read.
    const auto chyba = [&r](const QString &text) {
        return ChybaImportu(QStringLiteral("%1 (řádek %2). Soubor XML nelze načíst.").arg(text).arg(r.lineNumber()));
    };
    const auto neznamy = [&](const QString &jmeno, const QString &kde) {
        return chyba(QStringLiteral("Neznámý prvek <%1> %2").arg(jmeno, kde));
    };

    // The root element.
    while (!r.atEnd() && r.readNext() != QXmlStreamReader::StartElement) {
    }
    if (r.hasError())
        throw chyba(QStringLiteral("Soubor není platný dokument XML: %1").arg(r.errorString()));
    if (r.tokenType() != QXmlStreamReader::StartElement)
        throw ChybaImportu(textNeniExport());
    if (r.name() != QLatin1String(KorenXML))
        throw ChybaImportu(QStringLiteral("Kořenový prvek <%1> nepatří do exportu tohoto programu (má být <data>).")
                               .arg(r.name().toString()));

    // Keeps the names as spelled, for messages; `indexy` holds them trimmed and in lower case, for
    // lookup.
    QStringList poradi;                 // the elements of the first record: the header
    QHash<QString, int> indexy;
    std::vector<Hodnota> hodnoty;
    std::vector<bool> vyplneno;
    int zaznamu = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        // The inner loop consumes each </zaznam>, so an end tag seen here can only be that of the
        // root.
        if (t == QXmlStreamReader::EndElement)
            break;   // </data>
        if (t == QXmlStreamReader::Characters) {
            if (!r.isWhitespace())
                throw chyba(QStringLiteral("Text mimo záznam"));
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        if (r.name() != QLatin1String(ZaznamXML))
            throw neznamy(r.name().toString(), QStringLiteral("v prvku <data>"));
        ++zaznamu;

        // One record: one element per field, text only.
        QStringList jmena;
        QStringList texty;
        while (!r.atEnd()) {
            const auto u = r.readNext();
            if (u == QXmlStreamReader::EndElement)
                break;   // </zaznam>
            if (u == QXmlStreamReader::Characters) {
                if (!r.isWhitespace())
                    throw chyba(QStringLiteral("Text mimo prvek pole"));
                continue;
            }
            if (u != QXmlStreamReader::StartElement)
                continue;
            const QString jmeno = r.name().toString();
            // Reads through the field's end tag, which leaves </zaznam> as the only end tag the
            // inner loop can meet. A nested element becomes a reader error.
            const QString text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (r.hasError())
                break;
            jmena << jmeno;
            texty << text;
        }
        // Keeps a half-read record from being handed on; the error is thrown after the loop.
        if (r.hasError())
            break;

        if (zaznamu == 1) {
            for (const QString &j : std::as_const(jmena))
                if (!znamySloupec(j))
                    throw neznamy(j, QStringLiteral("v záznamu č. 1"));
            zpr.hlavicka(jmena);
            poradi = jmena;
            // A repeated name overwrites the earlier index. With "A" and "a" both map to 1, so the
            // second finds its column filled below and the record is refused as having it twice.
            for (int i = 0; i < poradi.size(); ++i)
                indexy.insert(poradi[i].trimmed().toLower(), i);
            hodnoty.resize(size_t(poradi.size()));
            vyplneno.resize(size_t(poradi.size()));
        }
        std::fill(vyplneno.begin(), vyplneno.end(), false);
        for (int i = 0; i < jmena.size(); ++i) {
            // Order within a record is free. With the header A, B, a record giving B then A still
            // fills column 0 from A and column 1 from B.
            const int k = indexy.value(jmena[i].trimmed().toLower(), -1);
            if (k < 0)
                throw neznamy(jmena[i], QStringLiteral("v záznamu č. %1").arg(zaznamu));
            if (vyplneno[size_t(k)])
                throw chyba(QStringLiteral("Prvek <%1> je v záznamu č. %2 dvakrát").arg(jmena[i]).arg(zaznamu));
            vyplneno[size_t(k)] = true;
            hodnoty[size_t(k)].text = texty[i];
        }
        for (size_t k = 0; k < vyplneno.size(); ++k)
            if (!vyplneno[k])
                throw chyba(QStringLiteral("V záznamu č. %1 chybí prvek <%2>").arg(zaznamu).arg(poradi[int(k)]));
        zpr.radek(hodnoty.data());
        if (zaznamu % KrokPrubehu == 0)
            hlasPrubeh(prubeh, r.characterOffset(), data.size());
    }
    if (!r.hasError()) {
        // Nothing but comments and white space may follow the root.
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t == QXmlStreamReader::StartElement)
                throw chyba(QStringLiteral("Za kořenovým prvkem následuje další prvek"));
        }
    }
    // Also reports errors that ended the record loops above.
    if (r.hasError())
        throw chyba(QStringLiteral("Soubor není platný dokument XML: %1").arg(r.errorString()));
    if (zaznamu == 0)
        throw ChybaImportu(QStringLiteral("Soubor XML neobsahuje žádný záznam."));
}

} // namespace kasibo
