/*
 * Gives a QVariant one reading as number, truth, date or text, whatever type it holds. Each
 * function checks the stored type first and parses text only when it has to. Input that cannot be
 * read yields a neutral result (0, false, an invalid date) instead of an error, so a caller that
 * must notice a failure needs textNaCislo or the validity of the date.
 */
#include "Hodnota.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace tiskmod {

namespace {

// A date held as text: ISO (2024-03-05, optionally with a time) or Czech (5.3.2024).
QDate textNaDatum(const QString &text)
{
    const QString t = text.trimmed();
    // The length test guards the two index accesses. Only the first ten characters are parsed, so
    // a time after the date is ignored.
    if (t.size() >= 10 && t[4] == QChar('-') && t[7] == QChar('-')) {
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    const QStringList casti = t.split(QChar('.'));
    if (casti.size() == 3) {
        bool a = false, b = false, c = false;
        const int den = casti[0].trimmed().toInt(&a);
        const int mesic = casti[1].trimmed().toInt(&b);
        // Cutting to four characters drops a time, as in "5.3.2024 14:30". Years below 1000 are
        // refused, so 5.3.24 is not read as a date.
        const int rok = casti[2].trimmed().left(4).toInt(&c);
        if (a && b && c && rok > 999)
            return QDate(rok, mesic, den);
    }
    return {};
}

QString cisloNaText(double x)
{
    // Below this bound a double holds whole numbers exactly and the cast to qint64 cannot
    // overflow; testing for finite values first keeps NaN and infinity away from it. Other values
    // get 15 significant digits, which hides binary noise: 0.1 + 0.2 prints as 0,3.
    if (std::isfinite(x) && std::fabs(x) < 9.0e15 && x == std::floor(x))
        return QString::number(qint64(x));
    return QLocale(QLocale::Czech, QLocale::CzechRepublic).toString(x, 'g', 15);
}

} // namespace

bool jeCiselny(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool textNaCislo(const QString &text, double &vysledek)
{
    QString t = text.trimmed();
    t.remove(QChar(' '));
    t.remove(QChar(0x00A0));
    // "1 234,50" reads as 1234.5, but "1.234,50" ends up with two dots and is refused. Use
    // vysledek only when the result is true.
    t.replace(QChar(','), QChar('.'));
    if (t.isEmpty())
        return false;
    bool ok = false;
    vysledek = t.toDouble(&ok);
    return ok;
}

QDate hodnotaNaDatum(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString)
        return textNaDatum(v.toString());
    return {};
}

double naCislo(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    if (jeCiselny(v))
        return v.toDouble();
    double x = 0;
    if (v.typeId() == QMetaType::QString && textNaCislo(v.toString(), x))
        return x;
    return 0;
}

bool jePravda(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (jeCiselny(v))
        return v.toDouble() != 0;
    // Text is not converted to a number here, so "0" is false while "0,0" is true.
    const QString t = v.toString().trimmed();
    return !t.isEmpty() && t != QLatin1String("0");
}

QString vychoziText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("d.M.yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("d.M.yyyy H:mm"));
    case QMetaType::Double:
    case QMetaType::Float:
        return cisloNaText(v.toDouble());
    // Booleans count as numbers in jeCiselny, yet without a format they print as words.
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("ano") : QStringLiteral("ne");
    default:
        return v.toString();
    }
}

} // namespace tiskmod
