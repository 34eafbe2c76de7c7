#include "ledger/NovaRada.h"

#include "data/ChybyDatabaze.h"
#include "data/Dataset.h"
#include "ledger/Format.h"
#include "ledger/Ledger.h"
#include "ledger/Schema.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace kasibo {

namespace {

const QString poleId = Pole::Id;
const QString poleCislo = Pole::CisloDokladu;
const QString polePohyb = Pole::Pohyb;

// The Id of the current record, null when there is none.
QVariant aktualniId(Dataset &ds)
{
    if (!ds.isOpen() || ds.currentRow() < 0 || ds.state() == DatasetState::Insert)
        return {};
    return ds.value(poleId);
}

// Makes the record with this Id current; stays where it is when the record is gone.
void prejdiNaId(Dataset &ds, const QVariant &id)
{
    if (id.isNull() || !ds.isOpen() || ds.state() != DatasetState::Browse)
        return;
    const int pole = ds.fieldIndex(poleId);
    if (pole < 0)
        return;
    for (int radek = 0; radek < ds.recordCount(); ++radek) {
        if (ds.rowValue(radek, pole) == id) {
            ds.setRecNo(radek + 1);
            return;
        }
    }
}

// One pass: every record, in ledger order, gets prefix + its running number, saved through
// the record rules. False when a rule refused a record.
template<typename Predpona>
bool pruchod(Dataset &ds, Predpona predpona)
{
    const int cislo = ds.fieldByName(poleCislo);
    int n = 1;
    ds.first();
    while (!ds.eof()) {
        ds.edit();
        ds.setValue(cislo, predpona(ds) + cisliceDokladu(n));
        if (!ds.post())
            return false;
        ++n;
        ds.next();
    }
    return true;
}

} // namespace

QString OdmitnutiNoveRady(int pocetZaznamu)
{
    if (pocetZaznamu <= NejvetsiPocetDokladu)
        return {};
    const QLocale loc;
    return QStringLiteral("Novou číselnou řadu dokladů nelze vytvořit: kniha obsahuje %1 záznamů, "
                          "čísla dokladů však mají jen čtyři číslice (nejvýše %2 dokladů).\r\n"
                          "Žádné číslo dokladu nebylo změněno.")
        .arg(loc.toString(pocetZaznamu), loc.toString(NejvetsiPocetDokladu));
}

bool NovaRadaDokladu(Ledger &ledger)
{
    Dataset &ds = ledger.data();
    const QVariant puvodniId = aktualniId(ds);
    // Thousands of saves of numbers alone: the cash box's questions have nothing to ask here.
    const Ledger::BezDotazu bezDotazu(ledger);

    // Guards, released in reverse order on every path: first the return to the remembered
    // record, then the linked controls come back with one refresh.
    ds.disableControls();
    struct Ovladace
    {
        Dataset &ds;
        ~Ovladace() { ds.enableControls(); }
    } ovladace{ds};
    struct Navrat
    {
        Dataset &ds;
        const QVariant &id;
        ~Navrat()
        {
            try {
                prejdiNaId(ds, id);
            } catch (...) {
                // Only a move within rows already read; nothing to report if it fails.
            }
        }
    } navrat{ds, puvodniId};

    QSqlDatabase db = ledger.databaze();
    // Other desks may save meanwhile on a server: the table is locked before it is read, so that
    // the series covers every record and no save slips in until the commit (theirs wait).
    const QStringList zamek = ledger.dialekt().zamekTabulky();
    const bool uzamceno = !zamek.isEmpty();
    if (uzamceno) {
        if (!db.transaction())
            throw chybaDatabaze(db.lastError());
        QSqlQuery q(db);
        for (const QString &sql : zamek) {
            if (!q.exec(sql)) {
                const QString chyba = chybaDatabaze(q.lastError()).message();
                q = QSqlQuery();
                db.rollback();
                throw DatabaseError(QStringLiteral("Knihu právě upravuje jiné pracoviště; nová číselná řada "
                                                   "nebyla vytvořena, zkuste to prosím znovu.\r\n(%1)")
                                        .arg(chyba));
            }
        }
    }
    try {
        ledger.otevriKnihu();
    } catch (...) {
        if (uzamceno)
            db.rollback();
        throw;
    }

    const QString odmitnuti = OdmitnutiNoveRady(ds.recordCount());
    if (!odmitnuti.isEmpty()) {
        if (uzamceno)
            db.rollback();
        if (ledger.zprava)
            ledger.zprava(odmitnuti);
        return false;
    }

    // The totals do not change when only the numbers do: they are refreshed once at the end
    // instead of after each of the 2 N saves.
    struct PoUlozeni
    {
        Dataset &ds;
        std::function<void(Dataset &)> puvodni;
        ~PoUlozeni() { ds.afterPost = std::move(puvodni); }
    } poUlozeni{ds, std::exchange(ds.afterPost, nullptr)};

    const QDate posledniDatum = ledger.PosledniDatum;
    if (!uzamceno && !db.transaction())
        throw chybaDatabaze(db.lastError());

    // Everything back as it was: the file by the rollback, the ledger read again from it.
    auto vratZpet = [&] {
        db.rollback();
        ledger.PosledniDatum = posledniDatum;
        try {
            ledger.otevriKnihu();
        } catch (...) {
            // The error that ended the passes is the one to report.
        }
    };

    bool hotovo = false;
    try {
        const int pohyb = ds.fieldByName(polePohyb);
        hotovo = pruchod(ds, [](Dataset &) { return QStringLiteral("XXX"); })
            && pruchod(ds, [pohyb](Dataset &d) {
                   return predponaDokladu(Pohyb(d.value(pohyb).toInt()));
               });
        if (hotovo && !db.commit())
            throw chybaDatabaze(db.lastError());
    } catch (...) {
        vratZpet();
        throw;
    }
    if (!hotovo) {
        vratZpet();
        return false;
    }

    if (poUlozeni.puvodni)
        poUlozeni.puvodni(ds);
    return true;
}

void ObnovaSetrideni(Ledger &ledger)
{
    // On a server the reading holds the table for its transaction: no desk's save lands
    // half-way through it.
    const QStringList zamek = ledger.dialekt().zamekTabulky();
    if (zamek.isEmpty()) {
        ledger.otevriKnihu();
        return;
    }
    QSqlDatabase db = ledger.databaze();
    if (!db.transaction())
        throw chybaDatabaze(db.lastError());
    try {
        QSqlQuery q(db);
        for (const QString &sql : zamek)
            if (!q.exec(sql))
                throw chybaDatabaze(q.lastError());
        ledger.otevriKnihu();
    } catch (...) {
        db.rollback();
        throw;
    }
    db.commit();
}

} // namespace kasibo
