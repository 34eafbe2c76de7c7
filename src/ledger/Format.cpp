/*
 * Turns dates and amounts into display text and does small amount arithmetic and padding. Most
 * functions build a default QLocale on each call, so nastavitCeskouLokalizaci has to run before
 * them if Czech output is wanted. zobrazDatum picks between the locale's short date and a caller's
 * pattern, which formatujDatum interprets itself.
 */
#include "ledger/Format.h"

#include <QLocale>

namespace kasibo {

namespace {

QChar oddelovacDatumu(const QLocale &loc)
{
    const QString f = loc.dateFormat(QLocale::ShortFormat);
    // Takes the first character that is neither letter nor quote: '.' from "d.M.yyyy".
    for (const QChar c : f)
        if (!c.isLetter() && c != u'\'')
            return c;
    return u'.';
}

} // namespace

void nastavitCeskouLokalizaci()
{
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
}

QString formatujDatum(const QDate &datum, const QString &vzor)
{
    if (!datum.isValid())
        return {};
    const QLocale loc;
    QString out;
    out.reserve(vzor.size() + 8);
    const int n = vzor.size();
    int i = 0;
    while (i < n) {
        const QChar c = vzor[i];
        // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
        // pattern.
        if (c == u'"' || c == u'\'') {
            int j = i + 1;
            while (j < n && vzor[j] != c)
                out += vzor[j++];
            i = j + 1;
            continue;
        }
        // Case is ignored, so 'm' and 'M' both mean the month.
        const QChar lc = c.toLower();
        if (lc != u'd' && lc != u'm' && lc != u'y') {
            out += (c == u'/') ? oddelovacDatumu(loc) : c;
            ++i;
            continue;
        }
        int k = i;
        while (k < n && vzor[k].toLower() == lc)
            ++k;
        const int pocet = k - i;
        i = k;
        if (lc == u'd') {
            switch (pocet) {
            case 1: out += QString::number(datum.day()); break;
            case 2: out += QStringLiteral("%1").arg(datum.day(), 2, 10, QLatin1Char('0')); break;
            case 3: out += loc.dayName(datum.dayOfWeek(), QLocale::ShortFormat); break;
            default: out += loc.dayName(datum.dayOfWeek(), QLocale::LongFormat); break;
            }
        } else if (lc == u'm') {
            switch (pocet) {
            case 1: out += QString::number(datum.month()); break;
            case 2: out += QStringLiteral("%1").arg(datum.month(), 2, 10, QLatin1Char('0')); break;
            case 3: out += loc.monthName(datum.month(), QLocale::ShortFormat); break;
            default: out += loc.monthName(datum.month(), QLocale::LongFormat); break;
            }
        } else {
            // One or two letters give two digits, 2005 becoming "05"; three or more give the full
            // year.
            if (pocet <= 2)
                out += QStringLiteral("%1").arg(datum.year() % 100, 2, 10, QLatin1Char('0'));
            else
                out += QStringLiteral("%1").arg(datum.year(), 4, 10, QLatin1Char('0'));
        }
    }
    return out;
}

QString kratkyFormatDatumu()
{
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // The test comes first, because replacing "yy" inside "yyyy" would double it to eight letters.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QString kratkeDatum(const QDate &datum)
{
    if (!datum.isValid())
        return {};
    return QLocale().toString(datum, kratkyFormatDatumu());
}

QString zobrazDatum(const QDate &datum, const QString &formatDatumu)
{
    return formatDatumu.isEmpty() ? kratkeDatum(datum) : formatujDatum(datum, formatDatumu);
}

QString FormatPenez(qint64 castka)
{
    if (castka == 0)
        return QStringLiteral("0,00 Kč");
    const QLocale loc;
    // The amount is in whole crowns, so the decimals are fixed text: 15 gives "15,00 Kč" in the
    // Czech locale.
    return loc.toString(castka) + loc.decimalPoint() + QStringLiteral("00 Kč");
}

QString FormatPenezPresne(const QVariant &castka)
{
    if (castka.typeId() != QMetaType::Double)
        return FormatPenez(castka.toLongLong());
    const double d = castka.toDouble();
    if (d == 0)
        return QStringLiteral("0,00 Kč");
    return QLocale().toString(d, 'f', 2) + QStringLiteral(" Kč");
}

QVariant RozdilCastek(const QVariant &a, const QVariant &b)
{
    // One double makes the whole difference a double; otherwise it stays in exact 64-bit integers.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() - b.toDouble();
    return a.toLongLong() - b.toLongLong();
}

QString ZarovnejNulami(const QString &text, int delka, int zarovnani)
{
    // Cutting applies whatever `zarovnani` is; only 2 pads, "7" at length 3 giving "007".
    if (text.size() > delka)
        return text.left(delka);
    if (zarovnani == 2)
        return QString(delka - text.size(), u'0') + text;
    return text;
}

} // namespace kasibo
