#include "zaloha/Import.h"

#include "data/Cp1250.h"
#include "ledger/TextPole.h"
#include "ledger/Format.h"
#include "data/ChybyDatabaze.h"
#include "data/Stroj.h"
#include "ledger/Ledger.h"
#include "ledger/Schema.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace kasibo {

QString nazevFormatu(FormatSouboru f)
{
    switch (f) {
    case FormatSouboru::XLS: return QStringLiteral("XLS");
    case FormatSouboru::XML: return QStringLiteral("XML");
    case FormatSouboru::CSV: return QStringLiteral("CSV");
    }
    return {};
}

namespace {

constexpr int DelkaPopisu = 100;
constexpr int KrokPrubehu = 2048;

const QString NeniExport = QStringLiteral("Soubor není export tohoto programu (tabulka XLS, dokument XML ani "
                                          "soubor CSV z příkazů „Export databázové tabulky“ a „Export pokladní knihy“).");

// ---- dates ------------------------------------------------------------------------------

// The order of day, month and year in the locale's short format: for each of the three
// numbers of a date, 0 day, 1 month, 2 year.
struct PoradiDatumu
{
    int poradi[3] = {0, 1, 2};
    PoradiDatumu()
    {
        const QString f = kratkyFormatDatumu();
        const qsizetype d = f.indexOf(u'd'), m = f.indexOf(u'M'), y = f.indexOf(u'y');
        if (d < 0 || m < 0 || y < 0)
            return;
        std::pair<qsizetype, int> p[3] = {{d, 0}, {m, 1}, {y, 2}};
        std::sort(std::begin(p), std::end(p));
        for (int i = 0; i < 3; ++i)
            poradi[i] = p[i].second;
    }
};

bool jeCislice(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

namespace {

// A locale whose short format names the month ("1 Jan 2015"): the locale's own parser, with
// the text of the last date kept (an export in ledger order repeats its dates).
bool ctiDatumLokalne(QStringView text, QDate &den, QString &ulozeny)
{
    thread_local QString posledniText;
    thread_local QDateTime posledni;
    const QString t = text.trimmed().toString();
    if (t != posledniText || !posledni.isValid()) {
        const QLocale loc;
        const QString datum = kratkyFormatDatumu();
        QDateTime dt(loc.toDate(t, datum), QTime(0, 0));
        if (!dt.date().isValid())
            dt = loc.toDateTime(t, datum + u' ' + dlouhyFormatCasu());
        posledniText = t;
        posledni = dt;
    }
    if (!posledni.isValid())
        return false;
    den = posledni.date();
    ulozeny = den.toString(Qt::ISODate);
    if (posledni.time() != QTime(0, 0))
        ulozeny += u' ' + posledni.time().toString(QStringLiteral("HH:mm:ss"));
    return true;
}

bool ctiDatumCisly(QStringView text, const PoradiDatumu &poradiLokalni, QDate &den, QString &ulozeny);

} // namespace

bool ctiDatumExportu(QStringView text, QDate &den, QString &ulozeny)
{
    return ctiDatumCisly(text, PoradiDatumu(), den, ulozeny) || ctiDatumLokalne(text, den, ulozeny);
}

namespace {

// Day, month and year as numbers in the order of the locale's short format, or as ISO text.
bool ctiDatumCisly(QStringView text, const PoradiDatumu &poradiLokalni, QDate &den, QString &ulozeny)
{
    const QStringView t = text.trimmed();
    int cisla[3] = {0, 0, 0};
    int cifer[3] = {0, 0, 0};
    qsizetype i = 0;
    const qsizetype n = t.size();
    for (int k = 0; k < 3; ++k) {
        while (i < n && !jeCislice(t[i])) {
            // Separators between the numbers: dots, dashes, slashes and spaces only.
            if (t[i] != u'.' && t[i] != u'-' && t[i] != u'/' && t[i] != u' ')
                return false;
            if (k == 0)
                return false;
            ++i;
        }
        while (i < n && jeCislice(t[i])) {
            if (++cifer[k] > 4)
                return false;
            cisla[k] = cisla[k] * 10 + (t[i].unicode() - u'0');
            ++i;
        }
        if (cifer[k] == 0)
            return false;
    }
    int hodnoty[3] = {0, 0, 0};   // day, month, year
    if (cifer[0] == 4) {
        hodnoty[2] = cisla[0];
        hodnoty[1] = cisla[1];
        hodnoty[0] = cisla[2];
    } else {
        for (int k = 0; k < 3; ++k)
            hodnoty[poradiLokalni.poradi[k]] = cisla[k];
        if (cifer[2] != 4 && poradiLokalni.poradi[2] == 2)
            return false;   // the exports always write four digits of the year
    }
    den = QDate(hodnoty[2], hodnoty[1], hodnoty[0]);
    if (!den.isValid())
        return false;
    // A trailing dot after the year ("5. 3. 2024.") is no date of ours; a time may follow.
    while (i < n && t[i] == u' ')
        ++i;
    QTime cas(0, 0);
    if (i < n) {
        int c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            if (k > 0) {
                if (i >= n || t[i] != u':')
                    return false;
                ++i;
            }
            int pocet = 0;
            while (i < n && jeCislice(t[i]) && pocet < 2) {
                c[k] = c[k] * 10 + (t[i].unicode() - u'0');
                ++i;
                ++pocet;
            }
            if (pocet == 0)
                return false;
        }
        if (i != n)
            return false;
        cas = QTime(c[0], c[1], c[2]);
        if (!cas.isValid())
            return false;
    }
    ulozeny = den.toString(Qt::ISODate);
    if (cas != QTime(0, 0))
        ulozeny += u' ' + cas.toString(QStringLiteral("HH:mm:ss"));
    return true;
}

// ---- one value of a cell ------------------------------------------------------------------

struct Hodnota
{
    QString text;
    double cislo = 0;
    bool jeCislo = false;   // a numeric cell of the spreadsheet
};

enum Role { R_Id, R_Datum, R_Mesic, R_Rok, R_Cislo, R_Popis, R_Kod, R_Pohyb, R_Prijem, R_Vydaj, R_Castka, R_Pocet };

struct Sloupec
{
    const char *jmeno;
    Role role;
    bool povinny;
};

const Sloupec SloupceTabulky[] = {
    {"Id", R_Id, false},         {"Datum", R_Datum, true}, {"CisloDokladu", R_Cislo, true},
    {"Popis", R_Popis, true},    {"Pohyb", R_Kod, true},   {"Castka", R_Castka, true},
};
const Sloupec SloupceKnihy[] = {
    {"Id", R_Id, false},         {"Datum", R_Datum, true},    {"Mesic", R_Mesic, false},
    {"Rok", R_Rok, false},       {"CisloDokladu", R_Cislo, true}, {"Popis", R_Popis, true},
    {"KodPohybu", R_Kod, true},  {"Pohyb", R_Pohyb, false},   {"Prijem", R_Prijem, true},
    {"Vydaj", R_Vydaj, true},
};

bool znamySloupec(const QString &jmeno)
{
    for (const Sloupec &s : SloupceKnihy)
        if (jmeno.trimmed().compare(QLatin1String(s.jmeno), Qt::CaseInsensitive) == 0)
            return true;
    return jmeno.trimmed().compare(QLatin1String("Castka"), Qt::CaseInsensitive) == 0;
}

// Reads whole numbers of a cell: a numeric cell, or decimal text with an optional minus.
enum class Cislo { Ok, Prazdne, NeniCislo, MimoRozsah };

Cislo ctiCislo(const Hodnota &h, qint64 &vysledek)
{
    if (h.jeCislo) {
        if (!std::isfinite(h.cislo) || h.cislo != std::floor(h.cislo))
            return Cislo::NeniCislo;
        if (h.cislo < double(std::numeric_limits<qint32>::min()) || h.cislo > double(std::numeric_limits<qint32>::max()))
            return Cislo::MimoRozsah;
        vysledek = qint64(h.cislo);
        return Cislo::Ok;
    }
    const QStringView t = QStringView(h.text).trimmed();
    if (t.isEmpty())
        return Cislo::Prazdne;
    qsizetype i = 0;
    const bool zaporne = t[0] == u'-';
    if (zaporne)
        i = 1;
    if (i >= t.size())
        return Cislo::NeniCislo;
    qint64 v = 0;
    bool velke = false;
    for (; i < t.size(); ++i) {
        if (!jeCislice(t[i]))
            return Cislo::NeniCislo;
        if (!velke) {
            v = v * 10 + (t[i].unicode() - u'0');
            if (v > qint64(1) << 40)
                velke = true;
        }
    }
    if (zaporne)
        v = -v;
    if (velke || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return Cislo::MimoRozsah;
    vysledek = v;
    return Cislo::Ok;
}

QString textHodnoty(const Hodnota &h)
{
    if (h.jeCislo)
        return QString::number(h.cislo, 'g', 17);
    return h.text;
}

// ---- rows to records ----------------------------------------------------------------------

class Zpracovani
{
public:
    explicit Zpracovani(ObsahExportu &obsah) : m_obsah(obsah) { std::fill(std::begin(m_index), std::end(m_index), -1); }

    // The header row: every name must belong to one of the two exports, and each of that
    // export's columns must be there.
    void hlavicka(const QStringList &jmena)
    {
        if (jmena.isEmpty() || (jmena.size() == 1 && jmena[0].trimmed().isEmpty()))
            throw ChybaImportu(NeniExport);
        bool kniha = false;
        for (const QString &j : jmena)
            for (const char *k : {"KodPohybu", "Prijem", "Vydaj", "Mesic", "Rok"})
                if (j.trimmed().compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                    kniha = true;
        m_obsah.rozlozeni = kniha ? RozlozeniExportu::PokladniKniha : RozlozeniExportu::Tabulka;
        const Sloupec *sloupce = kniha ? SloupceKnihy : SloupceTabulky;
        const int pocet = kniha ? int(std::size(SloupceKnihy)) : int(std::size(SloupceTabulky));

        if (!jmena.contains(QStringLiteral("Datum"), Qt::CaseInsensitive)
            && !jmena.contains(QStringLiteral("CisloDokladu"), Qt::CaseInsensitive))
            throw ChybaImportu(NeniExport);

        for (int j = 0; j < jmena.size(); ++j) {
            const QString jmeno = jmena[j].trimmed();
            int nalezeny = -1;
            for (int k = 0; k < pocet; ++k)
                if (jmeno.compare(QLatin1String(sloupce[k].jmeno), Qt::CaseInsensitive) == 0)
                    nalezeny = k;
            if (nalezeny < 0)
                throw ChybaImportu(QStringLiteral("Sloupec „%1“ do %2 nepatří; soubor nelze načíst.")
                                       .arg(jmeno, kniha ? QStringLiteral("exportu pokladní knihy")
                                                         : QStringLiteral("exportu databázové tabulky")));
            const Role r = sloupce[nalezeny].role;
            if (m_index[r] >= 0)
                throw ChybaImportu(QStringLiteral("Sloupec „%1“ je v záhlaví dvakrát; soubor nelze načíst.").arg(jmeno));
            m_index[r] = j;
        }
        QStringList chybi;
        for (int k = 0; k < pocet; ++k)
            if (sloupce[k].povinny && m_index[sloupce[k].role] < 0)
                chybi << QStringLiteral("„%1“").arg(QLatin1String(sloupce[k].jmeno));
        if (!chybi.isEmpty())
            throw ChybaImportu((chybi.size() == 1 ? QStringLiteral("V záhlaví souboru chybí sloupec %1; soubor nelze načíst.")
                                                  : QStringLiteral("V záhlaví souboru chybí sloupce %1; soubor nelze načíst."))
                                   .arg(chybi.join(QStringLiteral(", "))));
        m_pocetSloupcu = int(jmena.size());
    }

    int pocetSloupcu() const { return m_pocetSloupcu; }

    // One data row of exactly pocetSloupcu() values.
    void radek(const Hodnota *h)
    {
        const int radek = ++m_obsah.nalezeno;
        QStringList duvody;
        ZaznamImportu z;
        z.radek = radek;

        const Hodnota &datum = h[m_index[R_Datum]];
        if (datum.jeCislo
            || (!ctiDatumCisly(datum.text, m_poradi, z.den, z.datum) && !ctiDatumLokalne(datum.text, z.den, z.datum))) {
            const QString t = textHodnoty(datum).trimmed();
            duvody << (t.isEmpty() ? QStringLiteral("chybí datum") : QStringLiteral("„%1“ není datum").arg(t));
        }

        // The kind: the code, or in the cash-book view its text when the code is empty.
        qint64 kod = -1;
        const Hodnota &hk = h[m_index[R_Kod]];
        switch (ctiCislo(hk, kod)) {
        case Cislo::Ok:
            if (kod != 0 && kod != 1) {
                duvody << QStringLiteral("neznámý druh pohybu „%1“").arg(textHodnoty(hk).trimmed());
                kod = -1;
            }
            break;
        case Cislo::Prazdne:
            kod = -1;
            if (m_index[R_Pohyb] >= 0) {
                const QString t = h[m_index[R_Pohyb]].text.trimmed();
                if (t == QStringLiteral("Příjem"))
                    kod = 1;
                else if (t == QStringLiteral("Výdaj"))
                    kod = 0;
            }
            if (kod < 0)
                duvody << QStringLiteral("chybí druh pohybu");
            break;
        default:
            kod = -1;
            duvody << QStringLiteral("neznámý druh pohybu „%1“").arg(textHodnoty(hk).trimmed());
            break;
        }

        const int sloupecCastky = m_obsah.rozlozeni == RozlozeniExportu::Tabulka ? m_index[R_Castka]
                                  : kod == 0                                     ? m_index[R_Vydaj]
                                                                                 : m_index[R_Prijem];
        if (kod >= 0 || m_obsah.rozlozeni == RozlozeniExportu::Tabulka) {
            const Hodnota &hc = h[sloupecCastky];
            qint64 castka = 0;
            switch (ctiCislo(hc, castka)) {
            case Cislo::Ok: z.castka = castka; break;
            case Cislo::Prazdne: duvody << QStringLiteral("chybí částka"); break;
            case Cislo::NeniCislo:
                duvody << QStringLiteral("částka „%1“ není celé číslo").arg(textHodnoty(hc).trimmed());
                break;
            case Cislo::MimoRozsah:
                duvody << QStringLiteral("částka „%1“ je mimo povolený rozsah").arg(textHodnoty(hc).trimmed());
                break;
            }
        }

        const Hodnota &hn = h[m_index[R_Cislo]];
        // Texts as if typed: what the code page cannot hold becomes "?" (the XML file is UTF-8).
        const QString cislo = jenZnakyCp1250(textHodnoty(hn).trimmed());
        z.cislo = cislo;
        if (cislo.isEmpty()) {
            duvody << QStringLiteral("chybí číslo dokladu");
        } else {
            bool tvar = cislo.size() == 7;
            for (int i = 3; tvar && i < 7; ++i)
                tvar = jeCislice(cislo[i]);
            if (!tvar)
                duvody << QStringLiteral("číslo dokladu „%1“ nemá tvar tří znaků a čtyř číslic").arg(cislo);
        }

        const Hodnota &hp = h[m_index[R_Popis]];
        if (!hp.text.isEmpty() || hp.jeCislo) {
            z.popis = jenZnakyCp1250(textHodnoty(hp));
            if (z.popis.size() > DelkaPopisu)
                duvody << QStringLiteral("popis je delší než %1 znaků").arg(DelkaPopisu);
        }

        if (!duvody.isEmpty()) {
            m_obsah.odmitnute.append({radek, cislo, duvody.join(QStringLiteral("; "))});
            return;
        }
        z.pohyb = int(kod);
        // The rule of saving: the number's first letter follows the kind.
        const QChar pismeno = z.pohyb == 1 ? u'P' : u'V';
        if (z.cislo.front() != pismeno)
            z.cislo[0] = pismeno;
        m_obsah.zaznamy.push_back(std::move(z));
    }

private:
    ObsahExportu &m_obsah;
    const PoradiDatumu m_poradi;   // the locale's, looked up once per file
    int m_index[R_Pocet];
    int m_pocetSloupcu = 0;
};

void hlasPrubeh(const PrubehImportu &prubeh, qint64 hotovo, qint64 celkem)
{
    if (prubeh && !prubeh(hotovo, celkem))
        throw ImportZrusen();
}

// ---- CSV ----------------------------------------------------------------------------------

void ctiCSV(const QByteArray &data, Zpracovani &zpr, const PrubehImportu &prubeh)
{
    const qsizetype n = data.size();
    qsizetype pos = 0;
    int cisloRadku = 0;
    std::vector<Hodnota> hodnoty;
    QString radek;
    bool hlavicka = true;
    while (pos < n) {
        qsizetype konec = data.indexOf('\n', pos);
        qsizetype dalsi = konec < 0 ? n : konec + 1;
        if (konec < 0)
            konec = n;
        qsizetype delka = konec - pos;
        if (delka > 0 && data[pos + delka - 1] == '\r')
            --delka;
        ++cisloRadku;
        radek = zCp1250(QByteArray::fromRawData(data.constData() + pos, delka));
        pos = dalsi;
        if (hlavicka) {
            zpr.hlavicka(radek.split(u'|'));
            hodnoty.resize(size_t(zpr.pocetSloupcu()));
            hlavicka = false;
            continue;
        }
        if (radek.isEmpty() && pos >= n)
            break;   // the last line's CR LF
        int pocet = 0;
        qsizetype zacatek = 0;
        const int ocekavano = zpr.pocetSloupcu();
        for (;;) {
            const qsizetype bar = radek.indexOf(u'|', zacatek);
            const qsizetype k = bar < 0 ? radek.size() : bar;
            if (pocet < ocekavano)
                hodnoty[size_t(pocet)].text = radek.mid(zacatek, k - zacatek);
            ++pocet;
            if (bar < 0)
                break;
            zacatek = bar + 1;
        }
        if (pocet > ocekavano)
            throw ChybaImportu(QStringLiteral("Řádek %1 souboru CSV má %2 polí, záhlaví jen %3: některá hodnota "
                                              "(nejspíš popis) obsahuje oddělovač „|“, a pole proto nelze "
                                              "spolehlivě rozdělit. Soubor nelze načíst; použijte export do XML "
                                              "nebo XLS.")
                                   .arg(cisloRadku)
                                   .arg(pocet)
                                   .arg(ocekavano));
        if (pocet < ocekavano)
            throw ChybaImportu(QStringLiteral("Řádek %1 souboru CSV má jen %2 polí, záhlaví %3: chybí v něm "
                                              "sloupce. Soubor nelze načíst.")
                                   .arg(cisloRadku)
                                   .arg(pocet)
                                   .arg(ocekavano));
        zpr.radek(hodnoty.data());
        if (cisloRadku % KrokPrubehu == 0)
            hlasPrubeh(prubeh, pos, n);
    }
    if (hlavicka)
        throw ChybaImportu(NeniExport);
}

// ---- XML ----------------------------------------------------------------------------------


// The layout the program writes, read straight from the bytes: declaration, <data> with
// optional attributes, <zaznam> records of one text element per field, white space between.
// Anything else (comments, CDATA, attributes on fields, an unknown element, a fault of any
// kind) makes it give up, and the general reader above reads the file from its start and
// names the fault. False when it gave up.
class RychleXML
{
public:
    RychleXML(const QByteArray &data) : m_p(data.constData()), m_konec(data.constData() + data.size()), m_data(data) {}

    bool cti(Zpracovani &zpr, const PrubehImportu &prubeh)
    {
        if (!QUtf8StringView(m_data).isValidUtf8())
            return false;
        if (m_konec - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        mezery();
        if (zacina("<?xml")) {
            const char *k = hledej("?>");
            if (!k)
                return false;
            const QByteArray deklarace = QByteArray(m_p, k - m_p).toLower();
            if (deklarace.contains("encoding") && !deklarace.contains("utf-8"))
                return false;
            m_p = k + 2;
        }
        mezery();
        if (!zacina("<data") || m_p + 5 >= m_konec)
            return false;
        m_p += 5;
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
            if (m_p == z || m_p + 1 >= m_konec || *m_p != '=' || (m_p[1] != '"' && m_p[1] != '\''))
                return false;
            const char uvozovka = m_p[1];
            m_p += 2;
            while (m_p < m_konec && *m_p != uvozovka) {
                if (*m_p == '<')
                    return false;
                ++m_p;
            }
            if (m_p >= m_konec)
                return false;
            ++m_p;
        }

        std::vector<QByteArray> jmena;   // the header: the elements of the first record
        std::vector<Hodnota> hodnoty;
        std::vector<bool> vyplneno;
        std::vector<QByteArray> prvniJmena;
        std::vector<QString> prvniTexty;
        int zaznamu = 0;
        for (;;) {
            mezery();
            if (zacina("</data>")) {
                m_p += 7;
                break;
            }
            if (!zacina("<zaznam>"))
                return false;
            m_p += 8;
            ++zaznamu;
            if (zaznamu > 1)
                std::fill(vyplneno.begin(), vyplneno.end(), false);
            for (;;) {
                mezery();
                if (zacina("</zaznam>")) {
                    m_p += 9;
                    break;
                }
                if (m_p >= m_konec || *m_p != '<')
                    return false;
                ++m_p;
                const char *z = m_p;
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
                if (zaznamu == 1) {
                    prvniJmena.emplace_back(jmeno.toByteArray());
                    prvniTexty.push_back(std::move(text));
                    continue;
                }
                int k = -1;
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
                vyplneno.assign(jmena.size(), true);
                for (size_t i = 0; i < prvniTexty.size(); ++i)
                    hodnoty[i].text = std::move(prvniTexty[i]);
            }
            for (const bool v : vyplneno)
                if (!v)
                    return false;
            zpr.radek(hodnoty.data());
            if (zaznamu % KrokPrubehu == 0)
                hlasPrubeh(prubeh, m_p - m_data.constData(), m_data.size());
        }
        // Only white space after the root.
        mezery();
        return zaznamu > 0 && m_p == m_konec;
    }

private:
    static bool jeMezera(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
    void mezery()
    {
        while (m_p < m_konec && jeMezera(*m_p))
            ++m_p;
    }
    bool zacina(const char *t) const
    {
        const size_t n = std::strlen(t);
        return size_t(m_konec - m_p) >= n && std::memcmp(m_p, t, n) == 0;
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
        b.reserve(m_p - z);
        for (const char *q = z; q < m_p;) {
            if (*q != '&') {
                b += *q++;
                continue;
            }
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
                const uint kod = e[1] == 'x' ? e.sliced(2).toByteArray().toUInt(&ok, 16) : e.sliced(1).toByteArray().toUInt(&ok, 10);
                if (!ok || kod == 0 || kod > 0x10FFFF || (kod < 0x20 && kod != 9 && kod != 10 && kod != 13)
                    || (kod >= 0xD800 && kod <= 0xDFFF))
                    return false;
                const char32_t znak = kod;
                b += QString::fromUcs4(&znak, 1).toUtf8();
            } else {
                return false;
            }
            q = st + 1;
        }
        text = QString::fromUtf8(b);
        return true;
    }

    const char *m_p;
    const char *m_konec;
    const QByteArray &m_data;
};

void ctiXML(const QByteArray &data, Zpracovani &zpr, const PrubehImportu &prubeh)
{
    QXmlStreamReader r(data);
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
        throw ChybaImportu(NeniExport);
    if (r.name() != QLatin1String("data"))
        throw ChybaImportu(QStringLiteral("Kořenový prvek <%1> nepatří do exportu tohoto programu (má být <data>).")
                               .arg(r.name().toString()));

    QStringList poradi;                 // the elements of the first record: the header
    QHash<QString, int> indexy;
    std::vector<Hodnota> hodnoty;
    std::vector<bool> vyplneno;
    int zaznamu = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::EndElement)
            break;   // </data>
        if (t == QXmlStreamReader::Characters) {
            if (!r.isWhitespace())
                throw chyba(QStringLiteral("Text mimo záznam"));
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        if (r.name() != QLatin1String("zaznam"))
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
            const QString text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (r.hasError())
                break;
            jmena << jmeno;
            texty << text;
        }
        if (r.hasError())
            break;

        if (zaznamu == 1) {
            for (const QString &j : std::as_const(jmena))
                if (!znamySloupec(j))
                    throw neznamy(j, QStringLiteral("v záznamu č. 1"));
            zpr.hlavicka(jmena);
            poradi = jmena;
            for (int i = 0; i < poradi.size(); ++i)
                indexy.insert(poradi[i].trimmed().toLower(), i);
            hodnoty.resize(size_t(poradi.size()));
            vyplneno.resize(size_t(poradi.size()));
        }
        std::fill(vyplneno.begin(), vyplneno.end(), false);
        for (int i = 0; i < jmena.size(); ++i) {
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
    if (r.hasError())
        throw chyba(QStringLiteral("Soubor není platný dokument XML: %1").arg(r.errorString()));
    if (zaznamu == 0)
        throw ChybaImportu(QStringLiteral("Soubor XML neobsahuje žádný záznam."));
}

// ---- XLS ----------------------------------------------------------------------------------

quint16 slovo(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}

void ctiXLS(const QByteArray &data, Zpracovani &zpr, const PrubehImportu &prubeh)
{
    const auto *b = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    const auto chyba = [](qsizetype pozice, const QString &text) {
        return ChybaImportu(QStringLiteral("Soubor XLS je poškozený: %1 (bajt %2). Soubor nelze načíst.").arg(text).arg(pozice));
    };

    if (n < 10 || slovo(b) != 0x0809 || slovo(b + 2) != 6)
        throw ChybaImportu(NeniExport);

    int radek = -1;                 // the row being collected
    std::vector<Hodnota> hodnoty;
    std::vector<bool> vyplneno;
    QStringList jmena;
    bool konec = false;
    bool kodovaStrana = false;
    qsizetype pos = 0;

    const auto uzavriRadek = [&](qsizetype pozice) {
        if (radek < 0)
            return;
        if (radek == 0) {
            zpr.hlavicka(jmena);
            hodnoty.resize(size_t(zpr.pocetSloupcu()));
            vyplneno.assign(size_t(zpr.pocetSloupcu()), false);
            return;
        }
        for (size_t k = 0; k < vyplneno.size(); ++k)
            if (!vyplneno[k])
                throw chyba(pozice, QStringLiteral("v řádku %1 chybí buňka sloupce „%2“").arg(radek).arg(jmena[int(k)]));
        zpr.radek(hodnoty.data());
        std::fill(vyplneno.begin(), vyplneno.end(), false);
        if (radek % KrokPrubehu == 0)
            hlasPrubeh(prubeh, pozice, n);
    };

    while (!konec) {
        if (pos + 4 > n)
            throw chyba(pos, QStringLiteral("soubor končí uprostřed záznamu (chybí závěrečný záznam EOF)"));
        const quint16 id = slovo(b + pos);
        const quint16 delka = slovo(b + pos + 2);
        if (pos + 4 + delka > n)
            throw chyba(pos, QStringLiteral("záznam 0x%1 má délku %2 bajtů, soubor však končí dřív")
                                 .arg(id, 4, 16, QLatin1Char('0'))
                                 .arg(delka));
        const uchar *d = b + pos + 4;
        const auto pevna = [&](quint16 ocekavana) {
            if (delka != ocekavana)
                throw chyba(pos, QStringLiteral("záznam 0x%1 má chybnou délku %2 bajtů (má mít %3)")
                                     .arg(id, 4, 16, QLatin1Char('0'))
                                     .arg(delka)
                                     .arg(ocekavana));
        };
        switch (id) {
        case 0x0809:
            pevna(6);
            if (pos != 0)
                throw chyba(pos, QStringLiteral("druhý záznam BOF"));
            break;
        case 0x0042:
            pevna(2);
            if (slovo(d) != 1250)
                throw chyba(pos, QStringLiteral("kódová stránka %1 (program píše jen 1250)").arg(slovo(d)));
            kodovaStrana = true;
            break;
        case 0x0000:
            pevna(8);
            break;
        case 0x000A:
            pevna(0);
            konec = true;
            break;
        case 0x0002:
        case 0x0003:
        case 0x0004: {
            if (delka < 7)
                throw chyba(pos, QStringLiteral("záznam buňky 0x%1 má chybnou délku %2 bajtů").arg(id, 4, 16, QLatin1Char('0')).arg(delka));
            if (id == 0x0002)
                pevna(9);
            else if (id == 0x0003)
                pevna(15);
            else if (delka < 8 || d[7] != delka - 8)
                throw chyba(pos, QStringLiteral("záznam textu má chybnou délku %1 bajtů (text má %2 bajtů)")
                                     .arg(delka)
                                     .arg(delka >= 8 ? int(d[7]) : -1));
            const int r = slovo(d);
            const int s = slovo(d + 2);
            if (r < radek)
                throw chyba(pos, QStringLiteral("buňky nejsou seřazené po řádcích"));
            if (r != radek) {
                uzavriRadek(pos);
                if (r != radek + 1)
                    throw chyba(pos, QStringLiteral("chybí řádek %1").arg(radek + 1));
                radek = r;
            }
            Hodnota h;
            if (id == 0x0002) {
                h.jeCislo = true;
                h.cislo = slovo(d + 7);
            } else if (id == 0x0003) {
                quint64 bity = 0;
                for (int i = 7; i >= 0; --i)
                    bity = (bity << 8) | d[7 + i];
                std::memcpy(&h.cislo, &bity, sizeof bity);
                h.jeCislo = true;
            } else {
                h.text = zCp1250(QByteArray::fromRawData(reinterpret_cast<const char *>(d + 8), d[7]));
            }
            if (radek == 0) {
                if (!h.text.isNull() && s == jmena.size())
                    jmena << h.text;
                else
                    throw chyba(pos, QStringLiteral("záhlaví nemá tvar řádku jmen sloupců"));
            } else {
                if (s >= int(hodnoty.size()))
                    throw chyba(pos, QStringLiteral("buňka ve sloupci %1, který záhlaví nemá").arg(s + 1));
                if (vyplneno[size_t(s)])
                    throw chyba(pos, QStringLiteral("buňka řádku %1 a sloupce %2 je v souboru dvakrát").arg(r).arg(s + 1));
                vyplneno[size_t(s)] = true;
                hodnoty[size_t(s)] = std::move(h);
            }
            break;
        }
        default:
            throw chyba(pos, QStringLiteral("neznámý záznam 0x%1, který program nepíše").arg(id, 4, 16, QLatin1Char('0')));
        }
        pos += 4 + delka;
    }
    uzavriRadek(pos);
    if (!kodovaStrana)
        throw chyba(0, QStringLiteral("chybí záznam kódové stránky"));
    if (radek < 0)
        throw ChybaImportu(QStringLiteral("Soubor XLS neobsahuje žádný řádek."));
}

} // namespace

// ---- the file -----------------------------------------------------------------------------

FormatSouboru rozpoznejFormat(const QByteArray &zacatek)
{
    if (zacatek.size() >= 4 && uchar(zacatek[0]) == 0x09 && uchar(zacatek[1]) == 0x08 && uchar(zacatek[2]) == 0x06
        && uchar(zacatek[3]) == 0x00)
        return FormatSouboru::XLS;
    qsizetype i = zacatek.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < zacatek.size() && (zacatek[i] == ' ' || zacatek[i] == '\t' || zacatek[i] == '\r' || zacatek[i] == '\n'))
        ++i;
    if (i < zacatek.size() && zacatek[i] == '<')
        return FormatSouboru::XML;
    // CSV: a first line of names joined by "|", text only.
    const qsizetype konec = zacatek.indexOf('\n');
    const QByteArray prvni = zacatek.left(konec < 0 ? zacatek.size() : konec);
    bool text = !prvni.isEmpty();
    for (const char c : prvni)
        if (uchar(c) < 0x20 && c != '\r' && c != '\t')
            text = false;
    if (text && prvni.contains('|') && (prvni.contains("Datum") || prvni.contains("CisloDokladu")))
        return FormatSouboru::CSV;
    throw ChybaImportu(NeniExport);
}

ObsahExportu nactiExport(const QByteArray &data, const PrubehImportu &prubeh)
{
    ObsahExportu obsah;
    if (data.isEmpty())
        throw ChybaImportu(QStringLiteral("Soubor je prázdný."));
    obsah.format = rozpoznejFormat(data.left(4096));
    Zpracovani zpr(obsah);
    switch (obsah.format) {
    case FormatSouboru::XLS: ctiXLS(data, zpr, prubeh); break;
    case FormatSouboru::XML: {
        // The program's own layout first; the general reader for anything else, and to say
        // what is wrong.
        bool precteno = false;
        try {
            precteno = RychleXML(data).cti(zpr, prubeh);
        } catch (const ChybaImportu &) {
        }
        if (precteno)
            break;
        obsah = ObsahExportu();
        obsah.format = FormatSouboru::XML;
        Zpracovani znovu(obsah);
        ctiXML(data, znovu, prubeh);
        break;
    }
    case FormatSouboru::CSV: ctiCSV(data, zpr, prubeh); break;
    }
    hlasPrubeh(prubeh, data.size(), data.size());
    return obsah;
}

ObsahExportu nactiExport(const QString &soubor, const PrubehImportu &prubeh)
{
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Soubor „%1“ nelze otevřít: %2").arg(QDir::toNativeSeparators(soubor), f.errorString()));
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Soubor „%1“ nelze přečíst: %2").arg(QDir::toNativeSeparators(soubor), f.errorString()));
    return nactiExport(data, prubeh);
}

// ---- against the book ---------------------------------------------------------------------

namespace {

int beziciCislo(const QString &cislo)
{
    bool ok = false;
    const int n = cislo.right(4).toInt(&ok);
    return ok ? n : 0;
}

void pricti(CislaSouhrnu &c, const ZaznamImportu &z)
{
    ++c.pocet;
    if (!c.od.isValid() || z.den < c.od)
        c.od = z.den;
    if (!c.doDne.isValid() || z.den > c.doDne)
        c.doDne = z.den;
    (z.pohyb == 1 ? c.prijmy : c.vydaje) += z.castka;
}

// The running numbers the book uses, and the greatest of them.
struct CislaKnihy
{
    QSet<QString> ctyrciferna;
    int nejvyssi = 0;
};

CislaKnihy cislaKnihy(const QSqlDatabase &db)
{
    if (!db.isOpen())
        throw DatabaseError(QStringLiteral("Kniha není otevřená."));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM Data")
                    .arg(SqlDialekt::pro(db).posledniCtyri(QStringLiteral("CisloDokladu")))))
        throw chybaDatabaze(q.lastError());
    CislaKnihy c;
    while (q.next()) {
        const QString tail = q.value(0).toString();
        c.ctyrciferna.insert(tail);
        c.nejvyssi = std::max(c.nejvyssi, beziciCislo(tail));
    }
    if (q.lastError().isValid())
        throw chybaDatabaze(q.lastError());
    return c;
}

SouhrnImportu porovnej(const CislaKnihy &kniha, const ObsahExportu &obsah)
{
    int nejvyssi = kniha.nejvyssi;
    SouhrnImportu s;
    s.nalezeno = obsah.nalezeno;
    s.odmitnute = obsah.odmitnute;
    s.obsazeno.assign(obsah.zaznamy.size(), false);
    QSet<QString> zeSouboru;
    zeSouboru.reserve(qsizetype(obsah.zaznamy.size()));
    for (size_t i = 0; i < obsah.zaznamy.size(); ++i) {
        const ZaznamImportu &z = obsah.zaznamy[i];
        QString duvod;
        if (kniha.ctyrciferna.contains(z.cislo.right(4)))
            duvod = QStringLiteral("číslo dokladu %1 už kniha používá").arg(z.cislo.right(4));
        else if (zeSouboru.contains(z.cislo))
            duvod = QStringLiteral("číslo dokladu %1 se v souboru opakuje").arg(z.cislo);
        if (!duvod.isEmpty()) {
            s.obsazeno[i] = true;
            s.obsazene.append({z.radek, z.cislo, duvod});
        } else {
            zeSouboru.insert(z.cislo);
            nejvyssi = std::max(nejvyssi, beziciCislo(z.cislo));
            pricti(s.sPreskocenim, z);
        }
        pricti(s.sPrecislovanim, z);
    }
    s.posledniCislo = nejvyssi;
    return s;
}

}   // namespace

SouhrnImportu pripravImport(const QSqlDatabase &db, const ObsahExportu &obsah)
{
    return porovnej(cislaKnihy(db), obsah);
}

int zapisImport(const QSqlDatabase &db, const ObsahExportu &obsah, const SouhrnImportu &ukazany, ObsazenaCisla volba,
                const PrubehImportu &prubeh)
{
    auto odmitniPrecislovani = [](const SouhrnImportu &s, ObsazenaCisla v) {
        const int precislovat = v == ObsazenaCisla::Precislovat ? int(s.obsazene.size()) : 0;
        if (s.posledniCislo + precislovat > NejvyssiCisloDokladu)
            throw ChybaImportu(QStringLiteral("Záznamům s obsazeným číslem (%1) nelze dát nová čísla: číselná řada by "
                                              "přesáhla 9999. Zvolte jejich přeskočení, nebo nejdříve vytvořte novou "
                                              "číselnou řadu dokladů.")
                                   .arg(s.obsazene.size()));
    };
    odmitniPrecislovani(ukazany, volba);
    for (const ZaznamImportu &z : obsah.zaznamy)
        if (z.popis.size() > NejdelsiPopis)
            throw ChybaImportu(QStringLiteral("Záznam č. %1 (%2): popis je delší než %3 znaků.")
                                   .arg(z.radek)
                                   .arg(z.cislo)
                                   .arg(NejdelsiPopis));

    QSqlDatabase kniha = db;
    if (!kniha.isOpen())
        throw DatabaseError(QStringLiteral("Kniha není otevřená."));
    const Stroj &stroj = Stroj::pro(kniha);
    const SqlDialekt &d = stroj.dialekt();
    QSqlQuery q(kniha);
    q.setForwardOnly(true);
    const QString zacatek = d.zacatekZapisu();
    if (zacatek.isEmpty() ? !kniha.transaction() : !q.exec(zacatek))
        throw chybaDatabaze(zacatek.isEmpty() ? kniha.lastError() : q.lastError());
    qint64 pridano = 0;
    try {
        // The numbers are compared again under the numbering lock: another desk may have
        // saved since the summary was ukazany. Its records must not change what the user chose.
        const QString zamek = d.zamekCislovani();
        if (!zamek.isEmpty() && !q.exec(zamek))
            throw chybaDatabaze(q.lastError());
        const SouhrnImportu souhrn = porovnej(cislaKnihy(kniha), obsah);
        if (souhrn.obsazeno != ukazany.obsazeno)
            throw ChybaImportu(
                QStringLiteral("Kniha se mezitím změnila: jiné pracoviště uložilo doklady s čísly, která "
                               "jsou v souboru. Spusťte načítání znovu, souhrn pak ukáže nový stav."));
        odmitniPrecislovani(souhrn, volba);

        int dalsi = souhrn.posledniCislo;
        size_t i = 0;
        const qint64 celkem = qint64(obsah.zaznamy.size());
        const DalsiRadek radky = [&](QVariantList &radek) {
            for (; i < obsah.zaznamy.size(); ++i) {
                if (souhrn.obsazeno[i] && volba == ObsazenaCisla::Preskocit)
                    continue;
                const ZaznamImportu &z = obsah.zaznamy[i];
                const Pohyb pohyb = Pohyb(z.pohyb);
                QString cislo = z.cislo;
                if (souhrn.obsazeno[i])
                    cislo = predponaDokladu(pohyb) + cisliceDokladu(++dalsi);
                else if (cislo.isEmpty() || cislo.front() != pismenoDokladu(pohyb))
                    cislo = sPismenemDruhu(cislo, pohyb);
                radek = {z.datum, cislo, z.popis.isNull() ? QVariant() : QVariant(z.popis), z.pohyb, z.castka};
                ++i;
                return true;
            }
            return false;
        };
        pridano = stroj.vlozRadky(kniha, QStringLiteral("Data"),
                                  {QStringLiteral("Datum"), QStringLiteral("CisloDokladu"), QStringLiteral("Popis"),
                                   QStringLiteral("Pohyb"), QStringLiteral("Castka")},
                                  radky, [&](qint64) {
                                      hlasPrubeh(prubeh, qint64(i), celkem);
                                      return true;
                                  });
        q = QSqlQuery();
        if (!kniha.commit())
            throw chybaDatabaze(kniha.lastError());
    } catch (...) {
        q = QSqlQuery();
        kniha.rollback();
        throw;
    }
    return int(pridano);
}

} // namespace kasibo
