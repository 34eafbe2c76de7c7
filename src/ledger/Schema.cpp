/*
 * Declares the column types of the ledger's table on a dataset and builds the parts of voucher
 * numbers from a kind and a number.
 */
#include "ledger/Schema.h"

#include "data/Dataset.h"
#include "data/SqlDialekt.h"
#include "ledger/Format.h"

namespace kasibo {

void deklarujPoleKnihy(Dataset &ds)
{
    ds.declareField(Pole::Id, FieldType::AutoInc);
    ds.declareField(Pole::Datum, FieldType::DateTime);
    ds.declareField(Pole::CisloDokladu, FieldType::String, DelkaCislaDokladu);
    ds.declareField(Pole::Popis, FieldType::String, NejdelsiPopis);
    ds.declareField(Pole::Pohyb, FieldType::Integer);
    ds.declareField(Pole::Castka, FieldType::Integer);
}

QString predponaDokladu(Pohyb pohyb)
{
    return pohyb == Pohyb::Prijem ? QStringLiteral("PPD") : QStringLiteral("VPD");
}

QChar pismenoDokladu(Pohyb pohyb)
{
    return pohyb == Pohyb::Prijem ? u'P' : u'V';
}

QString cisliceDokladu(qint64 cislo)
{
    return ZarovnejNulami(QString::number(cislo), DelkaCislic, 2);
}

QString sPismenemDruhu(const QString &cislo, Pohyb pohyb)
{
    // Takes at most six characters after the first, so the result never exceeds seven: "PPD00012"
    // as an expense becomes "VPD0001". An empty number gives the letter alone.
    return pismenoDokladu(pohyb) + cislo.mid(1, DelkaCislaDokladu - 1);
}

} // namespace kasibo
