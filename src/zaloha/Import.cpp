/*
 * Compares the records of an export with the open book and writes them in one transaction.
 * pripravImport makes the summary of clashing numbers; zapisImport takes that summary together
 * with the choice to skip or renumber, compares again inside the transaction and refuses if the
 * set of clashes has changed. Both use cislaKnihy for the book's numbers and porovnej for the
 * verdict on each record. The rows are then handed one by one to the database engine's insert. An
 * exception on the way rolls the whole import back and goes on to the caller.
 */
#include "zaloha/Import.h"

#include "data/Cp1250.h"
#include "ledger/TextPole.h"
#include "ledger/Format.h"
#include "data/ChybyDatabaze.h"
#include "data/Stroj.h"
#include "ledger/Kniha.h"
#include "ledger/Schema.h"
#include "ledger/Zustatek.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace kasibo {

// ---- against the book ---------------------------------------------------------------------

namespace {

// Records dated before the ledger's end that the guard's triggers take one by one, each reading
// its month again; more of them in one import, and the monthly sums are counted once from the
// whole ledger, which costs about as much as 300 such records (both grow with the ledger).
constexpr qsizetype ZpetnychNaTriggery = 300;

// "PPD0012" gives 12. A tail that is no number gives 0, which cannot raise a maximum that starts
// at 0.
int beziciCislo(const QString &cislo)
{
    bool ok = false;
    const int n = cislo.right(4).toInt(&ok);
    return ok ? n : 0;
}

// An invalid date in the totals means that no record has been counted yet, so the first one sets
// both ends of the range.
void pricti(CislaSouhrnu &c, const ZaznamImportu &z)
{
    ++c.pocet;
    if (!c.od.isValid() || z.den < c.od)
        c.od = z.den;
    if (!c.doDne.isValid() || z.den > c.doDne)
        c.doDne = z.den;
    (z.pohyb == 1 ? c.prijmy : c.vydaje) += z.castka;
}

// The running numbers the book uses, and the greatest of them.
struct CislaKnihy
{
    QSet<QString> ctyrciferna;
    int nejvyssi = 0;
};

CislaKnihy cislaKnihy(const QSqlDatabase &db)
{
    if (!db.isOpen())
        throw ChybaDatabaze(QStringLiteral("Kniha není otevřená."));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM Data")
                    .arg(SqlDialekt::pro(db).posledniCtyri(QStringLiteral("CisloDokladu")))))
        throw chybaDatabaze(q.lastError());
    CislaKnihy c;
    while (q.next()) {
        const QString tail = q.value(0).toString();
        c.ctyrciferna.insert(tail);
        c.nejvyssi = std::max(c.nejvyssi, beziciCislo(tail));
    }
    // next() is false at the end and also on an error; without this test a broken read would pass
    // for a shorter list and hide clashes.
    if (q.lastError().isValid())
        throw chybaDatabaze(q.lastError());
    return c;
}

// `obsazeno` runs parallel to obsah.zaznamy, index by index, and zapisImport relies on that. A
// record clashes with the book by its last four characters, with earlier records of the file by
// its whole number.
SouhrnImportu porovnej(const CislaKnihy &kniha, const ObsahExportu &obsah)
{
    int nejvyssi = kniha.nejvyssi;
    SouhrnImportu s;
    s.nalezeno = obsah.nalezeno;
    s.odmitnute = obsah.odmitnute;
    s.obsazeno.assign(obsah.zaznamy.size(), false);
    QSet<QString> zeSouboru;
    zeSouboru.reserve(qsizetype(obsah.zaznamy.size()));
    for (size_t i = 0; i < obsah.zaznamy.size(); ++i) {
        const ZaznamImportu &z = obsah.zaznamy[i];
        QString duvod;
        if (kniha.ctyrciferna.contains(z.cislo.right(4)))
            duvod = QStringLiteral("číslo dokladu %1 už kniha používá").arg(z.cislo.right(4));
        else if (zeSouboru.contains(z.cislo))
            duvod = QStringLiteral("číslo dokladu %1 se v souboru opakuje").arg(z.cislo);
        if (!duvod.isEmpty()) {
            s.obsazeno[i] = true;
            s.obsazene.append({z.radek, z.cislo, duvod});
        } else {
            // Only records that keep their number get here, so of two equal numbers the first is
            // kept and the second marked. They raise the maximum too: with 12 the highest in the
            // book and a free 0015 in the file, renumbering starts at 16.
            zeSouboru.insert(z.cislo);
            nejvyssi = std::max(nejvyssi, beziciCislo(z.cislo));
            pricti(s.sPreskocenim, z);
        }
        pricti(s.sPrecislovanim, z);
    }
    s.posledniCislo = nejvyssi;
    return s;
}

}   // namespace

SouhrnImportu pripravImport(const QSqlDatabase &db, const ObsahExportu &obsah)
{
    return porovnej(cislaKnihy(db), obsah);
}

// `ukazany` must come from the same `obsah`. Returns how many rows were inserted, skipped ones not
// counted.
int zapisImport(const QSqlDatabase &db, const ObsahExportu &obsah, const SouhrnImportu &ukazany, ObsazenaCisla volba,
                const PrubehImportu &prubeh)
{
    // With the limit of 9999 that the message names, a last number of 9990 leaves room for nine
    // renumbered records; ten are refused.
    auto odmitniPrecislovani = [](const SouhrnImportu &s, ObsazenaCisla v) {
        const int precislovat = v == ObsazenaCisla::Precislovat ? int(s.obsazene.size()) : 0;
        if (s.posledniCislo + precislovat > NejvyssiCisloDokladu)
            throw ChybaImportu(QStringLiteral("Záznamům s obsazeným číslem (%1) nelze dát nová čísla: číselná řada by "
                                              "přesáhla 9999. Zvolte jejich přeskočení, nebo nejdříve vytvořte novou "
                                              "číselnou řadu dokladů.")
                                   .arg(s.obsazene.size()));
    };
    odmitniPrecislovani(ukazany, volba);
    // One description that is too long refuses the whole import before the transaction starts,
    // even if its record would be skipped.
    for (const ZaznamImportu &z : obsah.zaznamy)
        if (z.popis.size() > NejdelsiPopis)
            throw ChybaImportu(QStringLiteral("Záznam č. %1 (%2): popis je delší než %3 znaků.")
                                   .arg(z.radek)
                                   .arg(z.cislo)
                                   .arg(NejdelsiPopis));

    // A QSqlDatabase copy shares the connection; the copy is needed because transaction() and
    // commit() are not const.
    QSqlDatabase kniha = db;
    if (!kniha.isOpen())
        throw ChybaDatabaze(QStringLiteral("Kniha není otevřená."));
    const Stroj &stroj = Stroj::pro(kniha);
    const SqlDialekt &d = stroj.dialekt();
    QSqlQuery q(kniha);
    q.setForwardOnly(true);
    const QString zacatek = d.zacatekZapisu();
    // A dialect with its own opening statement runs it through the query, otherwise the driver
    // starts the transaction; the error is read from whichever was used.
    if (zacatek.isEmpty() ? !kniha.transaction() : !q.exec(zacatek))
        throw chybaDatabaze(zacatek.isEmpty() ? kniha.lastError() : q.lastError());
    qint64 pridano = 0;
    try {
        // The numbers are compared again under the numbering lock: another desk may have
        // saved since the summary was ukazany. Its records must not change what the user chose.
        const QString zamek = d.zamekCislovani();
        if (!zamek.isEmpty() && !q.exec(zamek))
            throw chybaDatabaze(q.lastError());
        const SouhrnImportu souhrn = porovnej(cislaKnihy(kniha), obsah);
        if (souhrn.obsazeno != ukazany.obsazeno)
            throw ChybaImportu(
                QStringLiteral("Kniha se mezitím změnila: jiné pracoviště uložilo doklady s čísly, která "
                               "jsou v souboru. Spusťte načítání znovu, souhrn pak ukáže nový stav."));
        // Another desk may have saved a higher number that is not in the file: the clashes are
        // then the same, but the room left in the series is smaller.
        odmitniPrecislovani(souhrn, volba);

        // A record dated before the ledger's end makes the guard's trigger read its month again.
        // Beyond a few hundred of them, the monthly sums are counted once from the whole ledger
        // after the rows are in, in this same transaction.
        if (!q.exec(QStringLiteral("SELECT max(Datum) FROM Data")) || !q.next())
            throw chybaDatabaze(q.lastError());
        // In an empty book max() is NULL and the text empty, so no record counts as earlier.
        const QString konecKnihy = q.value(0).toString();
        q.finish();
        // Counts the records that will be written with a day before the book's last; ten
        // characters leave out a time, and the same day does not count.
        qsizetype zpetnych = 0;
        for (size_t j = 0; j < obsah.zaznamy.size(); ++j)
            if (!(souhrn.obsazeno[j] && volba == ObsazenaCisla::Preskocit) &&
                QStringView(obsah.zaznamy[j].datum).left(10) < QStringView(konecKnihy).left(10))
                ++zpetnych;
        // 300 such records stay with the triggers, 301 take the sums away first. If the removal
        // reports false, the rebuild below is left out as well.
        const bool souhrnyPotom = zpetnych > ZpetnychNaTriggery && OdeberSouhrnyZustatku(kniha);

        int dalsi = souhrn.posledniCislo;
        size_t i = 0;
        const qint64 celkem = qint64(obsah.zaznamy.size());
        // Each call fills one row and returns true; false ends the insert. `i` and `dalsi` live
        // outside the lambda so that the next call goes on where the last one stopped.
        const DalsiRadek radky = [&](QVariantList &radek) {
            for (; i < obsah.zaznamy.size(); ++i) {
                if (souhrn.obsazeno[i] && volba == ObsazenaCisla::Preskocit)
                    continue;
                const ZaznamImportu &z = obsah.zaznamy[i];
                const Pohyb pohyb = Pohyb(z.pohyb);
                QString cislo = z.cislo;
                if (souhrn.obsazeno[i])
                    cislo = predponaDokladu(pohyb) + cisliceDokladu(++dalsi);
                else if (cislo.isEmpty() || cislo.front() != pismenoDokladu(pohyb))
                    cislo = sPismenemDruhu(cislo, pohyb);
                // A null description is stored as NULL, an empty one as empty text.
                radek = {z.datum, cislo, z.popis.isNull() ? QVariant() : QVariant(z.popis), z.pohyb, z.castka};
                ++i;
                return true;
            }
            return false;
        };
        pridano = stroj.vlozRadky(kniha, QStringLiteral("Data"),
                                  {QStringLiteral("Datum"), QStringLiteral("CisloDokladu"), QStringLiteral("Popis"),
                                   QStringLiteral("Pohyb"), QStringLiteral("Castka")},
                                  radky, [&](qint64) {
                                      // `i` also moves past skipped records, so progress is
                                      // measured against the whole file, not the rows written.
                                      hlasPrubeh(prubeh, qint64(i), celkem);
                                      return true;
                                  });
        // Still before the commit, so a failed count takes the inserted rows back too.
        if (souhrnyPotom && !ZajistiSouhrnyZustatku(kniha))
            throw ChybaDatabaze(
                QStringLiteral("Součty měsíců pro kontrolu zůstatku pokladny se nepodařilo spočítat."));
        // Releases the statement first, because one still open on the connection can make a commit
        // or rollback fail.
        q = QSqlQuery();
        if (!kniha.commit())
            throw chybaDatabaze(kniha.lastError());
    } catch (...) {
        q = QSqlQuery();
        kniha.rollback();
        throw;
    }
    return int(pridano);
}

} // namespace kasibo
