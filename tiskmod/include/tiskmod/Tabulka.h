#pragma once
// The table through which a report reads its rows: both the program (which fills it from a
// dataset) and the print module (which reads it) build against this one declaration.

#include <QDate>
#include <QDateTime>
#include <QRect>
#include <QString>
#include <QVariant>

namespace tiskmod {

// The kind of a column, as far as a report needs to know it.
enum class TypPole {
    Cislo,      // whole number
    Desetinne,  // number with a fraction (float, currency, BCD)
    Text,
    Datum,      // date, or date and time
    Logicka,
    Jine,       // anything else (blob, ...): printed as text
};

// A read-only table of rows with random access. Rows and columns count from 0.
// The row the user stands on (aktualniRadek) matters only to the search: moving it must move
// the program's own cursor, so that its grid follows.
class Tabulka
{
public:
    virtual ~Tabulka() = default;

    virtual int pocetPoli() const = 0;
    virtual QString nazevPole(int sloupec) const = 0;
    virtual TypPole typPole(int sloupec) const = 0;

    virtual int pocetRadku() const = 0;
    // A null QVariant for an empty value. Dates as QDate (or QDateTime), numbers as integers or
    // doubles, everything else as QString.
    virtual QVariant hodnota(int radek, int sloupec) const = 0;
    // The value as the user knows it (what the search compares against). The default formats
    // dates as d.M.yyyy and leaves the rest to QVariant.
    virtual QString text(int radek, int sloupec) const
    {
        const QVariant v = hodnota(radek, sloupec);
        if (v.isNull())
            return {};
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("d.M.yyyy"));
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("d.M.yyyy H:mm"));
        return v.toString();
    }

    // The current row, -1 when there is none.
    virtual int aktualniRadek() const { return -1; }
    // Moves the current row; the default ignores it (a table that only feeds a report).
    virtual void nastavAktualniRadek(int radek) { Q_UNUSED(radek); }
    // Where the program shows the row on the screen (global coordinates) once it is the
    // current one, so that the search's window can keep off it; empty when it is not shown.
    virtual QRect mistoRadku(int radek) const
    {
        Q_UNUSED(radek);
        return {};
    }
};

} // namespace tiskmod
