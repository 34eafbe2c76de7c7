#include "ledger/NovaRada.h"
#include "ledger/Obdobi.h"

#include "data/ChybyDatabaze.h"
#include "data/Dataset.h"
#include "ledger/Kniha.h"
#include "ledger/Schema.h"
#include "data/SqlDialekt.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace kasibo {

namespace {

const QString poleId = Pole::Id;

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

// The first record in ledger order that the record rules before saving would refuse, found by
// one query: the rules' checks in their order, each as the code of the message it gives.
QString dotazChybnehoZaznamu(const SqlDialekt &dialekt)
{
    const QString spatnyPohyb =
        QStringLiteral("(%1 OR Pohyb NOT IN (0, 1))").arg(dialekt.neniCeleCislo(QStringLiteral("Pohyb")));
    const QString spatnaCastka = QStringLiteral("(%1 OR Castka NOT BETWEEN -2147483648 AND 2147483647)")
                                     .arg(dialekt.neniCeleCislo(QStringLiteral("Castka")));
    return QStringLiteral(
               "SELECT CisloDokladu, Pohyb, Castka, CASE WHEN Datum IS NULL THEN 1 WHEN Pohyb IS NULL THEN 2 "
               "WHEN Castka IS NULL THEN 3 WHEN %1 THEN 4 ELSE 5 END FROM Data "
               "WHERE Datum IS NULL OR Pohyb IS NULL OR Castka IS NULL OR %1 OR %2 ORDER BY Datum, Id LIMIT 1")
        .arg(spatnyPohyb, spatnaCastka);
}

// What the record rules say about a record they refuse (the code of dotazChybnehoZaznamu).
QString textChybnehoZaznamu(const QSqlQuery &q)
{
    const QString cislo = q.value(0).toString();
    switch (q.value(3).toInt()) {
    case 1:
        return QStringLiteral("Kolonka Datum musí být vyplněná!\r\n(záznam %1)").arg(cislo);
    case 2:
        return QStringLiteral("Musí být zvoledný pohyb!\r\n(záznam %1)").arg(cislo);
    case 3:
        return QStringLiteral("Musí být vyplněná kolonka Částka!\r\n(záznam %1)").arg(cislo);
    case 4:
        return QStringLiteral("Záznam %1 má uložený pohyb \"%2\", který program nezná. Zvolte prosím pohyb "
                              "(příjem nebo výdaj).")
            .arg(cislo, q.value(1).toString());
    default:
        return QStringLiteral("Záznam %1 má uloženou částku \"%2\", která není celé číslo v rozsahu, jaký lze uložit "
                              "(nejvýše 2 147 483 647 Kč). Opravte prosím kolonku Částka.")
            .arg(cislo, q.value(2).toString());
    }
}

// Every record gets its running number in ledger order behind the prefix of its kind.
QString dotazCislovani(const SqlDialekt &dialekt, QString (*predpona)(Pohyb))
{
    return QStringLiteral("UPDATE Data SET CisloDokladu = (CASE Pohyb WHEN 1 THEN '%1' ELSE '%2' END) || %3 "
                          "FROM (SELECT Id, row_number() OVER (ORDER BY Datum, Id) AS n FROM Data) AS r "
                          "WHERE Data.Id = r.Id")
        .arg(predpona(Pohyb::Prijem), predpona(Pohyb::Vydaj), dialekt.posledniCtyri(QStringLiteral("('0000' || r.n)")));
}

// A prefix that no final number has: the letter of the kind and "XX".
QString docasnaPredpona(Pohyb pohyb)
{
    return pismenoDokladu(pohyb) + QStringLiteral("XX");
}

// Locks the table for the running transaction where the engine needs it (a server; the file's
// writing transaction holds it already); throws the database's error when that fails.
void zamkniTabulku(QSqlQuery &q, const SqlDialekt &dialekt)
{
    for (const QString &sql : dialekt.zamekTabulky())
        if (!q.exec(sql))
            throw chybaDatabaze(q.lastError());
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

bool NovaRadaDokladu(Kniha &kniha)
{
    Dataset &ds = kniha.data();
    const QVariant puvodniId = aktualniId(ds);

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

    QSqlDatabase db = kniha.databaze();
    const SqlDialekt &dialekt = kniha.dialekt();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString zacatek = dialekt.zacatekZapisu();
    if (zacatek.isEmpty() ? !db.transaction() : !q.exec(zacatek))
        throw chybaDatabaze(zacatek.isEmpty() ? db.lastError() : q.lastError());
    // Other desks may save meanwhile on a server: the table is locked before it is read, so that
    // the series covers every record and no save slips in until the commit (theirs wait).
    try {
        zamkniTabulku(q, dialekt);
    } catch (const ChybaDatabaze &e) {
        const QString chyba = e.message();
        q = QSqlQuery();
        db.rollback();
        throw ChybaDatabaze(QStringLiteral("Knihu právě upravuje jiné pracoviště; nová číselná řada "
                                           "nebyla vytvořena, zkuste to prosím znovu.\r\n(%1)")
                                .arg(chyba));
    }

    // Everything back as it was: the file by the rollback, the ledger read again from it.
    auto vratZpet = [&] {
        q = QSqlQuery();
        db.rollback();
        try {
            kniha.otevriKnihu();
        } catch (...) {
            // The error that ended the renumbering is the one to report.
        }
    };
    // A refusal before anything was written: the ledger stays as it is read.
    auto odmitni = [&](const QString &text) {
        q = QSqlQuery();
        db.rollback();
        if (kniha.zprava)
            kniha.zprava(text);
        return false;
    };

    try {
        // The whole table as it stands under the lock: its size, then the rules every record
        // must pass before it is saved, checked for all records before the first is written.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM Data")) || !q.next())
            throw chybaDatabaze(q.lastError());
        const QString odmitnuti = OdmitnutiNoveRady(q.value(0).toInt());
        if (!odmitnuti.isEmpty())
            return odmitni(odmitnuti);
        if (!q.exec(dotazChybnehoZaznamu(dialekt)))
            throw chybaDatabaze(q.lastError());
        if (q.next())
            return odmitni(textChybnehoZaznamu(q));

        // Two statements, so that no number is ever held twice (the column is unique): first
        // every record gets a temporary number ("VXX" or "PXX" and its running number, which no
        // final number has), then its final one.
        for (const QString &sql :
             {dotazCislovani(dialekt, docasnaPredpona), dotazCislovani(dialekt, predponaDokladu)}) {
            if (!q.exec(sql))
                throw chybaDatabaze(q.lastError());
        }
        q = QSqlQuery();
        if (!db.commit())
            throw chybaDatabaze(db.lastError());
    } catch (...) {
        vratZpet();
        throw;
    }

    // The new numbers and the ledger order, as the file has them now.
    kniha.otevriKnihu();
    if (ds.recordCount() > 0) {
        // The date of the last record in ledger order, as if each had been saved in turn; a
        // period on view shows only part of the book, so the book itself is asked.
        const QVariant datum = kniha.zobrazeneObdobi()
                                   ? kniha.jednaHodnota(QStringLiteral("SELECT Datum FROM Data ORDER BY Datum DESC, Id DESC"))
                                   : ds.rowValue(ds.recordCount() - 1, ds.fieldIndex(Pole::Datum));
        if (const QDate den = datumHodnoty(datum); den.isValid())
            kniha.PosledniDatum = den;
    }
    // Only the numbers changed: the totals are refreshed once, as after a save.
    if (ds.afterPost)
        ds.afterPost(ds);
    return true;
}

void ObnovaSetrideni(Kniha &kniha)
{
    // On a server the reading holds the table for its transaction: no desk's save lands
    // half-way through it.
    if (kniha.dialekt().zamekTabulky().isEmpty()) {
        kniha.otevriKnihu();
        return;
    }
    QSqlDatabase db = kniha.databaze();
    if (!db.transaction())
        throw chybaDatabaze(db.lastError());
    try {
        QSqlQuery q(db);
        zamkniTabulku(q, kniha.dialekt());
        kniha.otevriKnihu();
    } catch (...) {
        db.rollback();
        throw;
    }
    db.commit();
}

} // namespace kasibo
