#include "export/Export1.h"

#include "export/CelySoubor.h"
#include "export/ChybaZapisu.h"

#include "data/Cp1250.h"
#include "export/NativeXLSExport.h"
#include "ledger/Schema.h"
#include "ledger/TextPole.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>
#include <string>

namespace kasibo {

namespace {

// Text collected before it goes to the device in one block.
constexpr qsizetype VelikostBloku = 32 * 1024;

void zapisBlok(QIODevice &cil, QByteArray &blok)
{
    zapisCele(cil, blok.constData(), blok.size());
    blok.resize(0);
}

void zapisBlok(QIODevice &cil, std::string &blok)
{
    zapisCele(cil, blok.data(), qint64(blok.size()));
    blok.clear();
}

} // namespace

// ---- formats --------------------------------------------------------------------------------

const std::array<TTyp, 3> &TypyExportu()
{
    static const std::array<TTyp, 3> typy{{
        {QStringLiteral("Tabulka MS Excel"), QStringLiteral(".xls")},
        {QStringLiteral("Dokument XML"), QStringLiteral(".xml")},
        {QStringLiteral("Database CSV"), QStringLiteral(".csv")},
    }};
    return typy;
}

QString FiltrExportu()
{
    QStringList casti;
    for (const TTyp &t : TypyExportu())
        casti << t.popis + QStringLiteral(" (*") + t.pripona + QStringLiteral(")|*") + t.pripona;
    return casti.join(u'|');
}

QString upravPriponu(const QString &jmeno, const QString &pripona)
{
    const qsizetype lomitko = qMax(jmeno.lastIndexOf(u'/'), jmeno.lastIndexOf(u'\\'));
    const qsizetype tecka = jmeno.lastIndexOf(u'.');
    if (tecka <= lomitko)
        return jmeno + pripona;
    if (jmeno.mid(tecka).toLower() == pripona.toLower())
        return jmeno;
    return jmeno.left(tecka) + pripona;
}

// ---- the cash-book view ---------------------------------------------------------------------

QString DotazPokladniKnihy(const SqlDialekt &d)
{
    // Inside the expressions Pohyb is the table's column (Data.Pohyb), not the alias.
    const QString datum = QStringLiteral("Datum");
    return QStringLiteral("SELECT Id, Datum, ") + d.mesic(datum) + QStringLiteral(" AS Mesic, ") + d.rok(datum) +
           QStringLiteral(" AS Rok, "
        "CisloDokladu, Popis, Data.Pohyb AS KodPohybu, "
        "CASE Data.Pohyb WHEN 1 THEN 'Příjem' WHEN 0 THEN 'Výdaj' END AS Pohyb, "
        "CASE WHEN Data.Pohyb = 1 THEN Castka END AS Prijem, "
        "CASE WHEN Data.Pohyb = 0 THEN Castka END AS Vydaj "
        "FROM Data ORDER BY Datum, Id");
}

void pripravPokladniKnihu(Dataset &ds)
{
    ds.close();
    ds.clearDeclaredFields();
    deklarujPoleKnihy(ds);
    ds.declareField(Pole::Id, FieldType::Integer);   // a view's column: the key is a plain number here
    ds.declareField(QStringLiteral("Mesic"), FieldType::Integer);
    ds.declareField(QStringLiteral("Rok"), FieldType::Integer);
    ds.declareField(QStringLiteral("KodPohybu"), FieldType::Integer);
    ds.declareField(Pole::Pohyb, FieldType::String, 6);   // computed: "Příjem" or "Výdaj"
    ds.declareField(QStringLiteral("Prijem"), FieldType::Integer);
    ds.declareField(QStringLiteral("Vydaj"), FieldType::Integer);
    ds.setCommandText(DotazPokladniKnihy(SqlDialekt::pro(ds.database())));
}

// ---- the walk -------------------------------------------------------------------------------

PruchodDatasetem::PruchodDatasetem(Dataset &ds) : m_ds(ds), m_zalozka(ds.bookmark()), m_zaznam(ds.recNo())
{
    m_ds.disableControls();
}

PruchodDatasetem::~PruchodDatasetem()
{
    try {
        if (m_ds.isOpen()) {
            if (m_ds.bookmarkValid(m_zalozka))
                m_ds.gotoBookmark(m_zalozka);
            else if (m_zaznam > 0)
                m_ds.setRecNo(m_zaznam);
        }
    } catch (...) {
        // The record is gone or cannot be reached; the dataset stays where the walk ended.
    }
    m_ds.enableControls();
}

// ---- XLS ------------------------------------------------------------------------------------

void ExportDoXLS(Dataset &ds, QIODevice &cil)
{
    TXLSWriter w(cil);
    if (ds.fieldCount() > w.ColumnLimit)
        w.ColumnLimit = quint16(qMin(ds.fieldCount() + 1, 65535));
    PruchodDatasetem pruchod(ds);

    const int pocetPoli = qMin(ds.fieldCount(), 65535);
    w.PutBof();
    w.PutCodePage();
    w.PutDimensions();
    for (int j = 0; j < pocetPoli; ++j)
        w.PutLabelCell(0, quint16(j), doCp1250(ds.field(j).name));

    std::vector<FieldType> typy;
    for (int j = 0; j < pocetPoli; ++j)
        typy.push_back(ds.field(j).type);

    ds.first();
    int radek = 1;
    while (!ds.eof() && radek <= w.RowLimit) {
        for (int j = 0; j < pocetPoli; ++j)
            w.PutFieldCell(quint16(radek), quint16(j), typy[size_t(j)], ds.value(j));
        ++radek;
        ds.next();
    }
    w.PutEof();
    w.flush();
}

void ExportDoXLS(Dataset &ds, const QString &soubor)
{
    ulozSoubor(soubor, [&ds](QIODevice &cil) { ExportDoXLS(ds, cil); });
}

// ---- XML ------------------------------------------------------------------------------------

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
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]))
                kod = QChar::surrogateToUcs4(u, s[++i]);
            else if (QChar::isSurrogate(u) || u == 0xFFFE || u == 0xFFFF)
                kod = u'?';
            if (kod < 0x80) {
                out.push_back(char(kod));
            } else if (kod < 0x800) {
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

void ExportDoXML(Dataset &ds, QIODevice &cil, const QString &koren, const QStringList &atributy)
{
    if (!platneJmenoXML(koren))
        throw KasiboError(QStringLiteral("„%1“ není platné jméno prvku XML.").arg(koren));

    // Root attributes: names and values alternately; a repeated name keeps its place and
    // takes the later value.
    QList<std::pair<QString, QString>> atr;
    for (qsizetype i = 0; i + 1 < atributy.size(); i += 2) {
        const QString &jmeno = atributy[i];
        if (!platneJmenoXML(jmeno))
            throw KasiboError(QStringLiteral("„%1“ není platné jméno atributu XML.").arg(jmeno));
        auto it = std::find_if(atr.begin(), atr.end(), [&](const auto &a) { return a.first == jmeno; });
        if (it != atr.end())
            it->second = atributy[i + 1];
        else
            atr.append({jmeno, atributy[i + 1]});
    }

    // The included fields with their start and end tags, prepared once.
    struct Pole
    {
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
            throw KasiboError(QStringLiteral("Jméno pole „%1“ není platné jméno prvku XML.").arg(f.name));
        const std::string jmeno = f.name.toStdString();
        pole.push_back({j, f.type, "    <" + jmeno + '>', "</" + jmeno + ">\r\n"});
    }

    std::string blok;
    blok.reserve(VelikostBloku + 4096);
    blok += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<";
    blok += koren.toStdString();
    for (const auto &[jmeno, hodnota] : std::as_const(atr)) {
        blok += ' ';
        blok += jmeno.toStdString();
        blok += "=\"";
        pripojEscapovane(blok, hodnota, true);
        blok += '"';
    }
    blok += ">\r\n";

    {
        PruchodDatasetem pruchod(ds);
        TextyPoli texty;
        ds.first();
        while (!ds.eof()) {
            blok += "  <zaznam>\r\n";
            for (const Pole &p : pole) {
                blok += p.zacatek;
                const QVariant v = ds.value(p.index);
                if (!v.isNull()) {
                    if ((p.typ == FieldType::Integer || p.typ == FieldType::AutoInc) &&
                        (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)) {
                        char cislo[24];
                        const auto r = std::to_chars(cislo, cislo + sizeof cislo, v.toLongLong());
                        blok.append(cislo, r.ptr);
                    } else {
                        pripojEscapovane(blok, texty.text(p.typ, v), false);
                    }
                }
                blok += p.konec;
            }
            blok += "  </zaznam>\r\n";
            if (qsizetype(blok.size()) >= VelikostBloku)
                zapisBlok(cil, blok);
            ds.next();
        }
    }
    blok += "</";
    blok += koren.toStdString();
    blok += ">\r\n";
    zapisBlok(cil, blok);
}

// ---- CSV ------------------------------------------------------------------------------------

void ExportDoCSV(Dataset &ds, bool sHlavickou, bool oddelovacNaKonci, QChar oddelovac, QIODevice &cil,
                 const std::function<void()> &poZaznamu)
{
    PruchodDatasetem pruchod(ds);
    const int pocetPoli = ds.fieldCount();
    std::vector<FieldType> typy;
    for (int j = 0; j < pocetPoli; ++j)
        typy.push_back(ds.field(j).type);

    QString radek;
    QByteArray blok;
    blok.reserve(VelikostBloku + 4096);
    const auto pripojRadek = [&] {
        if (oddelovacNaKonci)
            radek += oddelovac;
        pridejCp1250(blok, radek);
        blok += "\r\n";
        radek.resize(0);
    };

    if (sHlavickou) {
        for (int j = 0; j < pocetPoli; ++j) {
            if (j > 0)
                radek += oddelovac;
            radek += ds.field(j).name;
        }
        pripojRadek();
    }

    TextyPoli texty;
    ds.first();
    while (!ds.eof()) {
        for (int j = 0; j < pocetPoli; ++j) {
            if (j > 0)
                radek += oddelovac;
            radek += texty.text(typy[size_t(j)], ds.value(j));
        }
        pripojRadek();
        if (blok.size() >= VelikostBloku)
            zapisBlok(cil, blok);
        ds.next();
        if (poZaznamu)
            poZaznamu();
    }
    zapisBlok(cil, blok);
}

// ---- files ----------------------------------------------------------------------------------

namespace {

// Why a file cannot be created, in the user's words where the reason is plain.
QString procNelzeVytvorit(const QString &soubor, const CelySoubor &f)
{
    const QFileInfo info(soubor);
    const QFileInfo slozka(info.absolutePath());
    if (!slozka.isDir())
        return QStringLiteral("složka „%1“ neexistuje.").arg(QDir::toNativeSeparators(slozka.absoluteFilePath()));
    if (!slozka.isWritable())
        return QStringLiteral("do složky „%1“ nelze zapisovat.").arg(QDir::toNativeSeparators(slozka.absoluteFilePath()));
    if (info.exists() && !info.isWritable())
        return QStringLiteral("soubor je určen jen pro čtení.");
    return f.chyba();
}

} // namespace

void ulozSoubor(const QString &soubor, const std::function<void(QIODevice &)> &zapis)
{
    const QString jmeno = QDir::toNativeSeparators(soubor);
    CelySoubor f(soubor);
    if (!f.otevri())
        throw FileError(QStringLiteral("Soubor „%1“ nelze vytvořit: %2").arg(jmeno, procNelzeVytvorit(soubor, f)));
    try {
        zapis(f.zarizeni());
    } catch (const FileError &e) {
        f.zrus();
        throw FileError(QStringLiteral("Do souboru „%1“ se nepodařilo zapsat: %2").arg(jmeno, e.message()));
    }
    if (!f.potvrd())
        throw FileError(QStringLiteral("Do souboru „%1“ se nepodařilo zapsat: %2").arg(jmeno, f.chyba()));
}

} // namespace kasibo
