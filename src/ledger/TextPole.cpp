/*
 * Turns field values into text by their declared field type and the locale. A TextyPoli keeps the
 * locale, the time format and the last date it formatted, so one instance used for many values
 * saves repeated work. The free function TextPole builds a fresh one for a single value.
 */
#include "ledger/TextPole.h"

#include "ledger/Format.h"

#include <QDateTime>
#include <QTime>

namespace kasibo {

QString dlouhyFormatCasu()
{
    // Drop the time-zone letters ("t") outside quotes, and the spaces they leave.
    const QString f = QLocale().timeFormat(QLocale::LongFormat);
    QString out;
    bool vUvozovkach = false;
    for (const QChar c : f) {
        // A doubled quote flips the flag twice and so leaves it as it was. "H:mm:ss t" ends as
        // "H:mm:ss".
        if (c == u'\'')
            vUvozovkach = !vUvozovkach;
        if (!vUvozovkach && c == u't')
            continue;
        out += c;
    }
    return out.trimmed();
}

QString TextPole(FieldType typ, const QVariant &hodnota)
{
    TextyPoli t;
    return t.text(typ, hodnota);
}

TextyPoli::TextyPoli() : m_formatCasu(dlouhyFormatCasu())
{
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
}

QString TextyPoli::textData(const QDate &datum)
{
    // The null test covers the first call, when an invalid date would equal the initial m_datum
    // although nothing has been formatted yet.
    if (datum != m_datum || m_textData.isNull()) {
        m_datum = datum;
        m_textData = kratkeDatum(datum);
        // An empty text that is not null marks the date as done; a null one would be formatted
        // again on every call.
        if (m_textData.isNull())
            m_textData = QLatin1String("");
    }
    return m_textData;
}

QString TextyPoli::text(FieldType typ, const QVariant &hodnota)
{
    if (hodnota.isNull())
        return {};
    switch (typ) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo:
        // The type is checked first because the cast reads the variant's storage directly; the
        // returned QString shares its data instead of being converted.
        if (hodnota.typeId() == QMetaType::QString)
            return *static_cast<const QString *>(hodnota.constData());
        return hodnota.toString();
    case FieldType::AutoInc:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
        // A whole-number column may hold what another program put there: shown as it is.
        switch (hodnota.typeId()) {
        // toLongLong would lose the fraction of a value such as 12.7. Fifteen significant digits
        // also hide binary noise: 0.30000000000000004 is shown as 0.3.
        case QMetaType::Double:
            return m_locale.toString(hodnota.toDouble(), 'g', 15);
        case QMetaType::QString:
            return hodnota.toString();
        default:
            return QString::number(hodnota.toLongLong());
        }
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::Currency:
        return m_locale.toString(hodnota.toDouble(), 'g', 15);
    case FieldType::Boolean:
        return hodnota.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        if (hodnota.typeId() == QMetaType::QString)
            return hodnota.toString();   // text that was not a date in the file
        return textData(hodnota.toDate());
    case FieldType::Time:
        return m_locale.toString(hodnota.toTime(), m_formatCasu);
    case FieldType::DateTime: {
        if (hodnota.typeId() != QMetaType::QDateTime)
            return hodnota.toString();   // text that was not a date in the file
        const QDateTime dt = hodnota.toDateTime();
        const QTime cas = dt.time();
        // Midnight stands for a value without a time of day, so a time of exactly 0:00 is not
        // shown either.
        if (cas == QTime(0, 0))
            return textData(dt.date());
        return textData(dt.date()) + u' ' + m_locale.toString(cas, m_formatCasu);
    }
    case FieldType::Blob:
        return {};
    }
    return hodnota.toString();
}

} // namespace kasibo
