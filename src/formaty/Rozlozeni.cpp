/*
 * Builds the cash-book view of the ledger as one SQL query and declares the column types that go
 * with it on the dataset. The query and the declarations name the same columns, so a column added
 * or renamed must change in both.
 */
#include "formaty/Rozlozeni.h"

#include "data/Dataset.h"
#include "ledger/Schema.h"

namespace kasibo {

QString textPrijmu()
{
    return QStringLiteral("Příjem");
}

QString textVydaje()
{
    return QStringLiteral("Výdaj");
}

QString DotazPokladniKnihy(const SqlDialekt &d)
{
    // Inside the expressions Pohyb is the table's column (Data.Pohyb), not the alias.
    const QString datum = QStringLiteral("Datum");
    // A record with Pohyb 1 and Castka 500 gives Příjem, 500 in Prijem and null in Vydaj, because
    // a CASE with no matching branch yields null. Id settles the order within one day.
    return QStringLiteral("SELECT Id, Datum, ") + d.mesic(datum) + QStringLiteral(" AS ") + SloupecKnihy::Mesic +
           QStringLiteral(", ") + d.rok(datum) + QStringLiteral(" AS ") + SloupecKnihy::Rok +
           QStringLiteral(", CisloDokladu, Popis, Data.Pohyb AS ") + SloupecKnihy::KodPohybu +
           QStringLiteral(", CASE Data.Pohyb WHEN 1 THEN '") + textPrijmu() + QStringLiteral("' WHEN 0 THEN '") +
           textVydaje() + QStringLiteral("' END AS Pohyb, CASE WHEN Data.Pohyb = 1 THEN Castka END AS ") +
           SloupecKnihy::Prijem + QStringLiteral(", CASE WHEN Data.Pohyb = 0 THEN Castka END AS ") +
           SloupecKnihy::Vydaj + QStringLiteral(" FROM Data ORDER BY Datum, Id");
}

void pripravPokladniKnihu(Dataset &ds)
{
    ds.close();
    ds.clearDeclaredFields();
    deklarujPoleKnihy(ds);
    ds.declareField(Pole::Id, FieldType::Integer);   // a view's column: the key is a plain number here
    ds.declareField(SloupecKnihy::Mesic, FieldType::Integer);
    ds.declareField(SloupecKnihy::Rok, FieldType::Integer);
    ds.declareField(SloupecKnihy::KodPohybu, FieldType::Integer);
    ds.declareField(Pole::Pohyb, FieldType::String, 6);   // computed: "Příjem" or "Výdaj"
    ds.declareField(SloupecKnihy::Prijem, FieldType::Integer);
    ds.declareField(SloupecKnihy::Vydaj, FieldType::Integer);
    // The month and year expressions come from the dialect of the dataset's own database, so that
    // must be set before this call.
    ds.setCommandText(DotazPokladniKnihy(SqlDialekt::pro(ds.database())));
}

} // namespace kasibo
