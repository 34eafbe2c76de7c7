#pragma once
// The plain text value of a field: the data layer's own text form, which the CSV, XML and XLS
// exports write (not the grid's display format). Text unchanged; integers in decimal without
// separators; other numbers with the locale's decimal separator; dates in the locale's short
// format with a four-digit year, a time of day other than midnight after one space in the
// locale's long time format; null as an empty text.

#include "data/Dataset.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace kasibo {

QString TextPole(FieldType typ, const QVariant &hodnota);

// The locale's long time format without the time zone ("H:mm:ss").
QString dlouhyFormatCasu();

// The same text for a walk over many records: the locale's formats are looked up once, and
// the text of the last date is kept (a ledger in date order repeats its dates).
class TextyPoli
{
public:
    TextyPoli();
    QString text(FieldType typ, const QVariant &hodnota);

private:
    QString textData(const QDate &datum);

    QLocale m_locale;
    QString m_formatCasu;
    QDate m_datum;
    QString m_textData;
};

} // namespace kasibo
