/*
 * Prepares what a printed report or voucher needs: the query, the dataset's fields, the totals
 * before a period, the titles and the parameter text. A DotazSestavy carries the SQL, its bound
 * values and the sMesicem flag to pripravSestavu(), which declares fields to match the selected
 * columns. Parameters travel as one string of alternating names and values. Periods include their
 * first day and exclude the first day after them.
 */
#include "print/Sestavy.h"

#include "data/Dataset.h"
#include "data/Errors.h"
#include "ledger/Kniha.h"
#include "data/SqlDialekt.h"
#include "ledger/Schema.h"
#include "print/CisloSlovy.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace kasibo {

namespace {

// Splits the single amount column in two by the direction of the payment. CASE has no ELSE, so the
// other column is NULL: a record with Pohyb 1 and Castka 500 has Prijem 500 and no Vydaj. The
// dialect supplies the month and year expressions.
QString sloupce(const SqlDialekt &d, bool sMesicem)
{
    const QString datum = QStringLiteral("Datum");
    return QStringLiteral("SELECT Id, Datum, ") +
           (sMesicem ? d.mesic(datum) + QStringLiteral(" AS Mesic, ") : QString()) + d.rok(datum) +
           QStringLiteral(" AS Rok, CisloDokladu, Popis, Pohyb, "
                          "CASE WHEN Pohyb = 1 THEN Castka END AS Prijem, "
                          "CASE WHEN Pohyb = 0 THEN Castka END AS Vydaj FROM Data");
}

// Dates are stored as ISO text, so the first day of a month compares correctly with every
// stored date and time: "2024-02-29 23:59:59" < "2024-03-01" <= "2024-03-01 00:00:00".
QString den(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The end date is the first day no longer included. Id settles the order of records with the same
// date, so repeated prints list them alike.
DotazSestavy obdobi(const SqlDialekt &d, const QDate &od, const QDate &do_, bool sMesicem)
{
    return DotazSestavy{sloupce(d, sMesicem) + QStringLiteral(" WHERE (Datum >= ?) AND (Datum < ?) ORDER BY Datum, Id"),
                        {den(od), den(do_)},
                        sMesicem};
}

// Sums one direction over everything before the first day of the month. The column name is pasted
// into the SQL as text, so it has to be a fixed identifier; the date and the direction are bound.
// SUM over no records is NULL, which becomes 0.
qint64 soucetPred(Kniha &kniha, int mesic, int rok, Pohyb pohyb, const QString &nazev)
{
    const QVariant v = kniha.jednaHodnota(
        QStringLiteral("SELECT SUM(Castka) AS %1 FROM Data WHERE (Datum < ?) AND (Pohyb = ?)").arg(nazev),
        {den(QDate(rok, mesic, 1)), int(pohyb)});
    return v.isNull() ? 0 : v.toLongLong();
}

// Gives "Rok|2024|Mena|Kč". An empty value still takes its place between two bars, which keeps the
// later names and values in step.
QString spoj(const QStringList &casti)
{
    return casti.join(QChar('|'));
}

// Names and values alternate; an entry added without its partner would shift all that follow.
QStringList adresa(const TINI &ini)
{
    return {QStringLiteral("Ulice"), ini.Ulice, QStringLiteral("PSC"),   ini.PSC,   QStringLiteral("Mesto"),
            ini.Mesto,               QStringLiteral("IC"),    ini.IC,    QStringLiteral("DIC"), ini.DIC,
            QStringLiteral("Tel"),   ini.Tel,                 QStringLiteral("Email"), ini.Email};
}

const QString Mena = QStringLiteral("Kč");

} // namespace

DotazSestavy DotazCeleKnihy(const SqlDialekt &d)
{
    return DotazSestavy{sloupce(d, true) + QStringLiteral(" ORDER BY Datum, Id"), {}, true};
}

// Adding a month also crosses the year: December 2024 runs from 2024-12-01 to before 2025-01-01.
DotazSestavy DotazMesice(const SqlDialekt &d, int mesic, int rok)
{
    const QDate od(rok, mesic, 1);
    return obdobi(d, od, od.addMonths(1), true);
}

// The year query leaves out the Mesic column, and the flag tells pripravSestavu() not to declare
// it.
DotazSestavy DotazRoku(const SqlDialekt &d, int rok)
{
    return obdobi(d, QDate(rok, 1, 1), QDate(rok + 1, 1, 1), false);
}

// Only prepares the dataset and does not open it. The field names have to match the aliases in
// sloupce().
void pripravSestavu(Dataset &ds, const DotazSestavy &dotaz)
{
    ds.close();
    // The same dataset may have served another report: a Mesic field left from a month would have
    // no column in a year's query.
    ds.clearDeclaredFields();
    deklarujPoleKnihy(ds);
    ds.declareField(Pole::Id, FieldType::Integer);   // a view's column: the key is a plain number here
    if (dotaz.sMesicem)
        ds.declareField(QStringLiteral("Mesic"), FieldType::Integer);
    ds.declareField(QStringLiteral("Rok"), FieldType::Integer);
    ds.declareField(QStringLiteral("Prijem"), FieldType::Integer);
    ds.declareField(QStringLiteral("Vydaj"), FieldType::Integer);
    ds.setCommandText(dotaz.sql, dotaz.parametry);
}

qint64 PrijemPredDatem(Kniha &kniha, int mesic, int rok)
{
    return soucetPred(kniha, mesic, rok, Pohyb::Prijem, QStringLiteral("CelkemPrijem"));
}

qint64 VydajPredDatem(Kniha &kniha, int mesic, int rok)
{
    return soucetPred(kniha, mesic, rok, Pohyb::Vydaj, QStringLiteral("CelkemVydaj"));
}

// The result is at most PrvniRokVyberu: older records move it back, newer ones never move it
// forward. A closed dataset, an empty ledger or records without a valid date leave the default.
int OdRokuVyberu(Kniha &kniha)
{
    // The ledger holds every record already (in whatever order the user sorted it): its
    // earliest year needs no query, so that a cancelled picker leaves the database untouched.
    // A period view holds only its period: the book's first date is asked for then.
    Dataset &ds = kniha.data();
    int rok = PrvniRokVyberu;
    if (!ds.isOpen())
        return rok;
    if (kniha.zobrazeneObdobi()) {
        const QDate d = datumHodnoty(kniha.jednaHodnota(QStringLiteral("SELECT MIN(Datum) FROM Data")));
        return d.isValid() ? std::min(rok, d.year()) : rok;
    }
    const int pole = ds.fieldByName(QStringLiteral("Datum"));
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QDate d = datumHodnoty(ds.rowValue(r, pole));
        if (d.isValid())
            rok = std::min(rok, d.year());
    }
    return rok;
}

// Has no opening totals, because the whole book starts with its first record.
QString ParametryCeleKnihy(const TINI &ini)
{
    return spoj(QStringList{QStringLiteral("NazevSubjektu"), ini.NazevSubjektu, QStringLiteral("JmenoPokladnika"),
                            ini.JmenoPokladnika}
                + adresa(ini) + QStringList{QStringLiteral("Mena"), Mena});
}

// The month is passed both as a name and as a number. It has to be 1 to 12: the cast keeps only
// eight bits, so 257 would be named as month 1.
QString ParametryMesice(const TINI &ini, int mesic, int rok, qint64 pocPrijem, qint64 pocVydaj)
{
    return spoj(QStringList{QStringLiteral("NazevSubjektu"), ini.NazevSubjektu, QStringLiteral("JmenoPokladnika"),
                            ini.JmenoPokladnika, QStringLiteral("NazevObdobi"), NazevMesice(quint8(mesic)),
                            QStringLiteral("Mesic"), QString::number(mesic), QStringLiteral("Rok"), QString::number(rok),
                            QStringLiteral("PocPrijem"), QString::number(pocPrijem), QStringLiteral("PocVydaj"),
                            QString::number(pocVydaj)}
                + adresa(ini) + QStringList{QStringLiteral("Mena"), Mena});
}

QString ParametryRoku(const TINI &ini, int rok, qint64 pocPrijem, qint64 pocVydaj)
{
    return spoj(QStringList{QStringLiteral("NazevSubjektu"), ini.NazevSubjektu, QStringLiteral("JmenoPokladnika"),
                            ini.JmenoPokladnika, QStringLiteral("Rok"), QString::number(rok),
                            QStringLiteral("PocPrijem"), QString::number(pocPrijem), QStringLiteral("PocVydaj"),
                            QString::number(pocVydaj)}
                + adresa(ini) + QStringList{QStringLiteral("Mena"), Mena});
}

// The month name starts with a capital and is lowered for use inside the sentence: month 1 of 2024
// gives "Pokladní kniha za leden 2024".
QString TitulekMesice(int mesic, int rok)
{
    return QStringLiteral("Pokladní kniha za ") + QLocale().toLower(NazevMesice(quint8(mesic))) + QChar(' ') +
           QString::number(rok);
}

QString TitulekRoku(int rok)
{
    return QStringLiteral("Pokladní kniha za rok ") + QString::number(rok);
}

// Empty parts are left out along with their labels: "Obec", "Hlavní 1", "123" and no DIČ give
// "Obec, Hlavní 1, IČ: 123". An address without a name stands first, with no comma before it.
QString SpojUdaje(const QString &jmeno, const QString &adresa, const QString &ic, const QString &dic)
{
    QString udaje = jmeno;
    if (!adresa.isEmpty())
        udaje = udaje.isEmpty() ? adresa : udaje + QStringLiteral(", ") + adresa;
    if (!ic.isEmpty())
        udaje += QStringLiteral(", IČ: ") + ic;
    if (!dic.isEmpty())
        udaje += QStringLiteral(", DIČ: ") + dic;
    return udaje;
}

// Reads whole crowns from a formatted amount by keeping the digits before the first comma and
// dropping everything else: "1 250,50 Kč" gives 1250.
qint64 CastkaDokladu(const QString &text)
{
    QString cislice;
    for (const QChar c : text) {
        if (c == QChar(','))
            break;
        if (c >= QChar('0') && c <= QChar('9'))
            cislice += c;
    }
    // The conversion fails when no digit was found and when the number does not fit into 64 bits;
    // both end in the exception.
    bool ok = false;
    const qint64 castka = cislice.toLongLong(&ok);
    if (!ok)
        throw Chyba(QStringLiteral("„%1“ není platné celé číslo.").arg(cislice));
    return castka;
}

QString ParametryDokladu(const TINI &ini, const UdajeDokladu &d)
{
    // CisloSlovy() takes 32 bits. A plain cast could wrap a large amount into a wrong but
    // believable one: 4294967396 would become 100 and read "jednosto". Capped at the maximum it is
    // above 99999 and gets no words, while Castka below keeps the exact number.
    const qint32 proSlova = qint32(std::min<qint64>(d.castka, std::numeric_limits<qint32>::max()));
    // The voucher has its own names for two settings, Nazev and Pokladnik, where the book reports
    // use NazevSubjektu and JmenoPokladnika.
    return spoj({QStringLiteral("Nazev"),        ini.NazevSubjektu,
                 QStringLiteral("Ulice"),        ini.Ulice,
                 QStringLiteral("PSC"),          ini.PSC,
                 QStringLiteral("Mesto"),        ini.Mesto,
                 QStringLiteral("IC"),           ini.IC,
                 QStringLiteral("DIC"),          ini.DIC,
                 QStringLiteral("Tel"),          ini.Tel,
                 QStringLiteral("Email"),        ini.Email,
                 QStringLiteral("CisloDokladu"), d.cisloDokladu,
                 QStringLiteral("Datum"),        d.datum,
                 QStringLiteral("Mena"),         Mena,
                 QStringLiteral("Pohyb"),        QString::number(d.pohyb),
                 QStringLiteral("Jmeno"),        d.jmeno,
                 QStringLiteral("Castka"),       QString::number(d.castka),
                 QStringLiteral("CastkaSlovy"),  CisloSlovy(proSlova),
                 QStringLiteral("UcelPlatby"),   d.popis,
                 QStringLiteral("Pokladnik"),    ini.JmenoPokladnika});
}

// Any value other than Pohyb::Prijem gets the title of an expense voucher.
QString TitulekDokladu(int pohyb)
{
    return pohyb == int(Pohyb::Prijem) ? QStringLiteral("Příjmový pokladní doklad") : QStringLiteral("Výdajový pokladní doklad");
}

} // namespace kasibo
