/*
 * Turns the bytes of an export file into checked records. nactiExport picks the format from the
 * first bytes and gives that format's reader a Zpracovani, which fills the shared ObsahExportu.
 * hlavicka must run before radek, because it maps each role to its column in m_index and radek
 * looks its cells up there. A faulty header throws and refuses the whole file, while a faulty row
 * is only listed with its reasons and reading goes on.
 */
#include "formaty/Cteni.h"

#include "data/Cp1250.h"
#include "formaty/Csv.h"
#include "formaty/Radky.h"
#include "formaty/Xls.h"
#include "formaty/Xml.h"
#include "ledger/Format.h"
#include "ledger/Kniha.h"
#include "ledger/Schema.h"
#include "ledger/TextPole.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kasibo {

QString textNeniExport()
{
    return QStringLiteral("Soubor není export tohoto programu (tabulka XLS, dokument XML ani "
                          "soubor CSV z příkazů „Export databázové tabulky“ a „Export pokladní knihy“).");
}

void hlasPrubeh(const PrubehImportu &prubeh, qint64 hotovo, qint64 celkem)
{
    // An empty function means nobody listens, so the work cannot be cancelled. A false answer
    // becomes an exception, which unwinds out of whichever reader made the call.
    if (prubeh && !prubeh(hotovo, celkem))
        throw PraceZrusena();
}

// ---- dates ------------------------------------------------------------------------------

PoradiDatumu::PoradiDatumu()
{
    // The places of the three letters in the format give the order of the numbers. "M/d/yyyy" has
    // M at 0, d at 2 and y at 4, so poradi becomes {1, 0, 2}: month, day, year. A format lacking
    // one of the letters leaves poradi at its initial value.
    const QString f = kratkyFormatDatumu();
    const qsizetype d = f.indexOf(u'd'), m = f.indexOf(u'M'), y = f.indexOf(u'y');
    if (d < 0 || m < 0 || y < 0)
        return;
    std::pair<qsizetype, int> p[3] = {{d, 0}, {m, 1}, {y, 2}};
    std::sort(std::begin(p), std::end(p));
    for (int i = 0; i < 3; ++i)
        poradi[i] = p[i].second;
}

namespace {

bool jeCislice(QChar c)
{
    // ASCII digits only, since the callers compute a digit's value by subtracting u'0', which
    // would be wrong for the digits of other scripts.
    return c >= u'0' && c <= u'9';
}

// A locale whose short format names the month ("1 Jan 2015"): the locale's own parser, with
// the text of the last date kept (an export in ledger order repeats its dates).
bool ctiDatumLokalne(QStringView text, QDate &den, QString &ulozeny)
{
    thread_local QString posledniText;
    thread_local QDateTime posledni;
    const QString t = text.trimmed().toString();
    // An invalid result is not reused: a text that failed is parsed again, and so is the very
    // first one, even when it is empty.
    if (t != posledniText || !posledni.isValid()) {
        const QLocale loc;
        const QString datum = kratkyFormatDatumu();
        QDateTime dt(loc.toDate(t, datum), QTime(0, 0));
        // The date alone is tried first; a text with a time of day fails there and is parsed again
        // with the time format added.
        if (!dt.date().isValid())
            dt = loc.toDateTime(t, datum + u' ' + dlouhyFormatCasu());
        posledniText = t;
        posledni = dt;
    }
    if (!posledni.isValid())
        return false;
    den = posledni.date();
    ulozeny = den.toString(Qt::ISODate);
    // Midnight counts as no time, so "00:00:00" in the file is stored the same as a bare date.
    if (posledni.time() != QTime(0, 0))
        ulozeny += u' ' + posledni.time().toString(QStringLiteral("HH:mm:ss"));
    return true;
}

bool ctiDatumCisly(QStringView text, const PoradiDatumu &poradiLokalni, QDate &den, QString &ulozeny);

} // namespace

bool ctiDatumExportu(QStringView text, QDate &den, QString &ulozeny)
{
    // The numeric parser goes first and the locale's parser gets only what it refuses. On false,
    // den may already have been overwritten, so callers must not use it.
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
            // The text must begin with a digit; separators are accepted only before the second and
            // third number.
            if (k == 0)
                return false;
            ++i;
        }
        while (i < n && jeCislice(t[i])) {
            // Four digits at most also keep the sum far from overflow. A run such as "20240305" is
            // refused at its fifth digit.
            if (++cifer[k] > 4)
                return false;
            cisla[k] = cisla[k] * 10 + (t[i].unicode() - u'0');
            ++i;
        }
        if (cifer[k] == 0)
            return false;
    }
    int hodnoty[3] = {0, 0, 0};   // day, month, year
    // Four digits in front mean year, month, day whatever the locale: "2024-03-05" gives day 5,
    // month 3, year 2024.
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
    // Anything left must be a full time with hours, minutes and seconds. "14:05" fails here for
    // want of seconds, and a trailing dot fails because no digit is read.
    if (i < n) {
        int c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            if (k > 0) {
                if (i >= n || t[i] != u':')
                    return false;
                ++i;
            }
            int pocet = 0;
            // The loop stops after two digits; a third one then fails the test for the colon or
            // the test for the end of the text.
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

struct Sloupec
{
    QLatin1String jmeno;
    RoleSloupce role;
    // A header without this column refuses the file.
    bool povinny;
};

// In this layout the column Pole::Pohyb holds the numeric code of the kind, and one column holds
// the amount of either kind.
const Sloupec SloupceTabulky[] = {
    {Pole::Id, R_Id, false},       {Pole::Datum, R_Datum, true}, {Pole::CisloDokladu, R_Cislo, true},
    {Pole::Popis, R_Popis, true},  {Pole::Pohyb, R_Kod, true},   {Pole::Castka, R_Castka, true},
};
// Here Pole::Pohyb has another role, the kind as text, and the code has its own column. The amount
// is split into one column for income and one for expense.
const Sloupec SloupceKnihy[] = {
    {Pole::Id, R_Id, false},
    {Pole::Datum, R_Datum, true},
    {SloupecKnihy::Mesic, R_Mesic, false},
    {SloupecKnihy::Rok, R_Rok, false},
    {Pole::CisloDokladu, R_Cislo, true},
    {Pole::Popis, R_Popis, true},
    {SloupecKnihy::KodPohybu, R_Kod, true},
    {Pole::Pohyb, R_Pohyb, false},
    {SloupecKnihy::Prijem, R_Prijem, true},
    {SloupecKnihy::Vydaj, R_Vydaj, true},
};

// Reads whole numbers of a cell: a numeric cell, or decimal text with an optional minus.
enum class Cislo { Ok, Prazdne, NeniCislo, MimoRozsah };

// Writes vysledek only when it returns Ok, so the caller's initial value survives every other
// outcome.
Cislo ctiCislo(const Hodnota &h, qint64 &vysledek)
{
    if (h.jeCislo) {
        // Infinity equals its own floor, so the finiteness test is needed beside the test for a
        // fraction.
        if (!std::isfinite(h.cislo) || h.cislo != std::floor(h.cislo))
            return Cislo::NeniCislo;
        // The range is tested while the value is still a double, because converting one that
        // qint64 cannot hold is undefined.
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
        // Once the value passes 2^40 it stops growing, which rules out overflow, but the scan goes
        // on: a long number with a letter at its end is still NeniCislo and not MimoRozsah.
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
    // Seventeen significant digits tell any two doubles apart, and a whole number such as 1230001
    // still prints without a decimal point.
    if (h.jeCislo)
        return QString::number(h.cislo, 'g', 17);
    return h.text;
}

} // namespace

bool znamySloupec(const QString &jmeno)
{
    // The cash-book columns include every name of the table layout but Pole::Castka, which is
    // therefore tested separately.
    for (const Sloupec &s : SloupceKnihy)
        if (jmeno.trimmed().compare(s.jmeno, Qt::CaseInsensitive) == 0)
            return true;
    return jmeno.trimmed().compare(Pole::Castka, Qt::CaseInsensitive) == 0;
}

Zpracovani::Zpracovani(ObsahExportu &obsah) : m_obsah(obsah)
{
    // -1 marks a role whose column the header does not have.
    std::fill(std::begin(m_index), std::end(m_index), -1);
}

void Zpracovani::hlavicka(const QStringList &jmena)
{
    if (jmena.isEmpty() || (jmena.size() == 1 && jmena[0].trimmed().isEmpty()))
        throw ChybaImportu(textNeniExport());
    // A single name that only the cash-book view has decides the layout. The header is then held
    // to that layout alone, so Pole::Castka beside SloupecKnihy::Prijem is refused as a foreign
    // column.
    bool kniha = false;
    for (const QString &j : jmena)
        for (const QLatin1String k : {SloupecKnihy::KodPohybu, SloupecKnihy::Prijem, SloupecKnihy::Vydaj,
                                      SloupecKnihy::Mesic, SloupecKnihy::Rok})
            if (j.trimmed().compare(k, Qt::CaseInsensitive) == 0)
                kniha = true;
    m_obsah.rozlozeni = kniha ? RozlozeniExportu::PokladniKniha : RozlozeniExportu::Tabulka;
    const Sloupec *sloupce = kniha ? SloupceKnihy : SloupceTabulky;
    const int pocet = kniha ? int(std::size(SloupceKnihy)) : int(std::size(SloupceTabulky));

    // With neither of these two columns the file is taken for something other than an export and
    // gets the general message; otherwise the messages below name the column at fault.
    if (!jmena.contains(Pole::Datum, Qt::CaseInsensitive) && !jmena.contains(Pole::CisloDokladu, Qt::CaseInsensitive))
        throw ChybaImportu(textNeniExport());

    // Columns may come in any order. If the description is first and the date second,
    // m_index[R_Popis] is 0 and m_index[R_Datum] is 1.
    for (int j = 0; j < jmena.size(); ++j) {
        const QString jmeno = jmena[j].trimmed();
        int nalezeny = -1;
        for (int k = 0; k < pocet; ++k)
            if (jmeno.compare(sloupce[k].jmeno, Qt::CaseInsensitive) == 0)
                nalezeny = k;
        if (nalezeny < 0)
            throw ChybaImportu(QStringLiteral("Sloupec „%1“ do %2 nepatří; soubor nelze načíst.")
                                   .arg(jmeno, kniha ? QStringLiteral("exportu pokladní knihy")
                                                     : QStringLiteral("exportu databázové tabulky")));
        const RoleSloupce r = sloupce[nalezeny].role;
        // A second column of the same role would silently replace the first, so it refuses the
        // file.
        if (m_index[r] >= 0)
            throw ChybaImportu(QStringLiteral("Sloupec „%1“ je v záhlaví dvakrát; soubor nelze načíst.").arg(jmeno));
        m_index[r] = j;
    }
    // All missing columns are gathered first, so that one message names them together.
    QStringList chybi;
    for (int k = 0; k < pocet; ++k)
        if (sloupce[k].povinny && m_index[sloupce[k].role] < 0)
            chybi << QStringLiteral("„%1“").arg(sloupce[k].jmeno);
    if (!chybi.isEmpty())
        throw ChybaImportu((chybi.size() == 1 ? QStringLiteral("V záhlaví souboru chybí sloupec %1; soubor nelze načíst.")
                                              : QStringLiteral("V záhlaví souboru chybí sloupce %1; soubor nelze načíst."))
                               .arg(chybi.join(QStringLiteral(", "))));
    m_pocetSloupcu = int(jmena.size());
}

// `h` must hold a value for every column of the header, as the indexes from hlavicka are used
// without a check. The reasons are collected through the whole row, so a refused record lists all
// that were found and not just the first.
void Zpracovani::radek(const Hodnota *h)
{
    // Refused records are counted too, so the number stays the record's place in the file.
    const int radek = ++m_obsah.nalezeno;
    QStringList duvody;
    ZaznamImportu z;
    z.radek = radek;

    const Hodnota &datum = h[m_index[R_Datum]];
    // A numeric cell is refused outright, even if it could be a spreadsheet's day number. m_poradi
    // spares working out the locale's order for every row, as ctiDatumExportu would.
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
        // The table layout has no text of the kind, so there an empty code is refused straight
        // away. The text must match exactly, including case.
        if (m_index[R_Pohyb] >= 0) {
            const QString t = h[m_index[R_Pohyb]].text.trimmed();
            if (t == textPrijmu())
                kod = 1;
            else if (t == textVydaje())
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

    // In the cash-book view the kind picks the column: code 0 with 500 under expense reads 500 and
    // never looks at the income cell.
    const int sloupecCastky = m_obsah.rozlozeni == RozlozeniExportu::Tabulka ? m_index[R_Castka]
                              : kod == 0                                     ? m_index[R_Vydaj]
                                                                             : m_index[R_Prijem];
    // With an unknown kind the cash-book view cannot tell which column counts, so the amount is
    // skipped; the table's single column is checked regardless.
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
        // The first three characters may be anything and the last four must be digits: "P150042"
        // passes with "0042", "P15042" is too short.
        bool tvar = cislo.size() == 7;
        for (int i = 3; tvar && i < 7; ++i)
            tvar = jeCislice(cislo[i]);
        if (!tvar)
            duvody << QStringLiteral("číslo dokladu „%1“ nemá tvar tří znaků a čtyř číslic").arg(cislo);
    }

    const Hodnota &hp = h[m_index[R_Popis]];
    // An empty cell leaves popis null, which means no description. The text is not trimmed, unlike
    // the voucher number.
    if (!hp.text.isEmpty() || hp.jeCislo) {
        z.popis = jenZnakyCp1250(textHodnoty(hp));
        if (z.popis.size() > NejdelsiPopis)
            duvody << QStringLiteral("popis je delší než %1 znaků").arg(NejdelsiPopis);
    }

    if (!duvody.isEmpty()) {
        m_obsah.odmitnute.append({radek, cislo, duvody.join(QStringLiteral("; "))});
        return;
    }
    // Only 0 or 1 can get here, since every other outcome has added a reason above.
    z.pohyb = int(kod);
    // The rule of saving: the number's first letter follows the kind.
    const QChar pismeno = z.pohyb == 1 ? u'P' : u'V';
    // The form check above guarantees seven characters, so there is a first one to replace:
    // "X150042" with kind 1 is stored as "P150042".
    if (z.cislo.front() != pismeno)
        z.cislo[0] = pismeno;
    m_obsah.zaznamy.push_back(std::move(z));
}

// ---- the file -----------------------------------------------------------------------------

FormatSouboru rozpoznejFormat(const QByteArray &zacatek)
{
    // The first test that accepts the content decides, so the order of the tests matters.
    if (jeXls(zacatek))
        return FormatSouboru::XLS;
    if (jeXml(zacatek))
        return FormatSouboru::XML;
    if (jeCsv(zacatek))
        return FormatSouboru::CSV;
    throw ChybaImportu(textNeniExport());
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
            // A ChybaImportu from the quick reader is dropped on purpose, because the general
            // reader then goes through the same data and raises its own.
            precteno = ctiXMLRychle(data, zpr, prubeh);
        } catch (const ChybaImportu &) {
        }
        if (precteno)
            break;
        // The quick reader may have stored records and a header before it gave up. Without a fresh
        // result and a fresh Zpracovani, records would appear twice and the header's columns would
        // be refused as duplicates.
        obsah = ObsahExportu();
        obsah.format = FormatSouboru::XML;
        Zpracovani znovu(obsah);
        ctiXML(data, znovu, prubeh);
        break;
    }
    case FormatSouboru::CSV: ctiCSV(data, zpr, prubeh); break;
    }
    // The last report says all is done, yet a false answer here still cancels and the result is
    // dropped.
    hlasPrubeh(prubeh, data.size(), data.size());
    return obsah;
}

ObsahExportu nactiExport(const QString &soubor, const PrubehImportu &prubeh)
{
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        throw ChybaSouboru(QStringLiteral("Soubor „%1“ nelze otevřít: %2").arg(QDir::toNativeSeparators(soubor), f.errorString()));
    const QByteArray data = f.readAll();
    // readAll returns whatever it got before a failure, so only the device's error state shows
    // that the data is incomplete.
    if (f.error() != QFileDevice::NoError)
        throw ChybaSouboru(QStringLiteral("Soubor „%1“ nelze přečíst: %2").arg(QDir::toNativeSeparators(soubor), f.errorString()));
    return nactiExport(data, prubeh);
}

} // namespace kasibo
