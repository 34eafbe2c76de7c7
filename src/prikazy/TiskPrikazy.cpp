/*
 * Prints the ledger's reports and the voucher of its current record through the print module, and
 * starts the module's search. The reports over a period or the whole book share one path: each
 * builds a query, title and parameters, and tiskniSestavu runs the query in the book's report
 * dataset and hands the open rows to the module. The voucher needs no rows, as its values all
 * travel in the parameters. The module is loaded anew for each call, and its errors pass to the
 * caller.
 */
#include "prikazy/TiskPrikazy.h"

#include "data/Clock.h"
#include "data/Dataset.h"
#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/Presenter.h"
#include "ledger/TextPole.h"
#include "ledger/Format.h"
#include "ledger/Kniha.h"
#include "ledger/Schema.h"
#include "print/CisloSlovy.h"
#include "print/Sestavy.h"
#include "print/Partneri.h"
#include "dialogy/UdajeNaDoklad_f.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace kasibo {

namespace {

const QString ZadnyZaznam = QStringLiteral("Sestavu nelze vytvořit, v databázi není založen žádný záznam.");

// Closes the report dataset when the report is over, whatever happened.
struct ZavriSestavu
{
    Dataset &ds;
    ~ZavriSestavu() { ds.close(); }
};

} // namespace

// m_modul keeps its folder by reference, so the string from slozkaModulu() must outlive this
// object.
TiskPrikazy::TiskPrikazy(Kniha &kniha, const Umisteni &umisteni, QWidget *okno)
    : m_kniha(kniha), m_umisteni(umisteni), m_okno(okno), m_modul(umisteni.slozkaModulu(), okno)
{
}

QString TiskPrikazy::sablona(const char *relativni) const
{
    return m_umisteni.sablona(QString::fromLatin1(relativni));
}

void TiskPrikazy::tiskniSestavu(const DotazSestavy &dotaz, const QString &sablona, const QString &titulek,
                                const QString &parametry, bool rozsirena)
{
    Dataset &ds = m_kniha.sestavy();
    // Placed before the query is prepared, so the dataset is closed on every way out: no rows, a
    // finished print or an exception. It must stay open until the module returns, because the
    // module reads the rows from it.
    ZavriSestavu zavri{ds};
    // An optional, so that the wait cursor can end early for the message; otherwise it lasts
    // through the module's call.
    std::optional<KurzorCekani> cekani(std::in_place);
    pripravSestavu(ds, dotaz);
    ds.open();
    if (ds.isEmpty()) {
        cekani.reset();  // the message with the normal cursor
        Zprava(ZadnyZaznam);
        return;
    }
    if (rozsirena)
        m_modul.TiskRozsireny(sablona, titulek, parametry, VolbaMesicniSoucty, ds);
    else
        m_modul.TiskStandard(sablona, titulek, parametry, ds);
}

void TiskPrikazy::Akce_Tisk_PokladniKnihaExecute()
{
    tiskniSestavu(DotazCeleKnihy(m_kniha.dialekt()), sablona(SablonaPokladniKnihy), QStringLiteral("Pokladní kniha"),
                  ParametryCeleKnihy(m_kniha.nastaveni()), true);
}

void TiskPrikazy::Akce_Tisk_MesicniObdobiExecute()
{
    const QDate dnes = Clock::today();
    quint16 rok = quint16(dnes.year());
    quint16 mesic = quint16(dnes.month());
    // Today's month and year are only the offer; the picker puts the user's choice into the same
    // variables.
    if (!VyberMesicRok(rok, mesic, QStringLiteral("Nastavte měsíc a rok")))
        return;
    const qint64 prijem = PrijemPredDatem(m_kniha, mesic, rok);
    const qint64 vydaj = VydajPredDatem(m_kniha, mesic, rok);
    tiskniSestavu(DotazMesice(m_kniha.dialekt(), mesic, rok), sablona(SablonaMesice), TitulekMesice(mesic, rok),
                  ParametryMesice(m_kniha.nastaveni(), mesic, rok, prijem, vydaj), false);
}

void TiskPrikazy::Akce_Tisk_RocniObdobiExecute()
{
    quint16 rok = RokData(Clock::today().startOfDay());
    if (!VyberRok(rok, quint16(OdRokuVyberu(m_kniha)), QString()))
        return;
    // Month 1 gives the year's report the same two sums that the monthly report of that January
    // receives.
    const qint64 prijem = PrijemPredDatem(m_kniha, 1, rok);
    const qint64 vydaj = VydajPredDatem(m_kniha, 1, rok);
    tiskniSestavu(DotazRoku(m_kniha.dialekt(), rok), sablona(SablonaRoku), TitulekRoku(rok),
                  ParametryRoku(m_kniha.nastaveni(), rok, prijem, vydaj), false);
}

void TiskPrikazy::Akce_Tisk_DokladExecute()
{
    const QString cesta = sablona(SablonaDokladu);
    // Checked before the dialog, so nobody fills in a party for a voucher that has no template.
    if (!QFileInfo::exists(cesta)) {
        Zprava(QStringLiteral("Nebyl nalezen soubor předlohy \"%1\".").arg(QDir::toNativeSeparators(cesta)));
        return;
    }
    Dataset &ds = m_kniha.data();
    const int pohyb = ds.asInteger(Pole::Pohyb);
    QString udaje;
    {
        // The block destroys the dialog and the list of parties before printing starts.
        Partneri partneri(m_kniha.databaze());
        TUdajeNaDoklad dialog(m_okno);
        dialog.setWindowTitle(QStringLiteral("Doplnění údajů %1 hotovosti")
                                  .arg(pohyb == int(Pohyb::Prijem) ? QStringLiteral("plátce") : QStringLiteral("příjemce")));
        // The remembered parties are a comfort: a file that cannot hold them still prints.
        try {
            dialog.nabidnoutPartnery(partneri.vsichni());
        } catch (const ChybaDatabaze &) {
        }
        const int vysledek = spustDialog(dialog);
        udaje = dialog.Udaje;
        // Cancelling ends the command here, with nothing remembered and nothing printed.
        if (vysledek != QDialog::Accepted)
            return;
        // The next voucher offers this party again.
        try {
            // Remembered before printing, so the party is offered next time even if the print
            // fails. Only database errors are passed over; any other exception ends the command.
            partneri.zapamatuj(dialog.partner());
        } catch (const ChybaDatabaze &) {
        }
    }
    const TINI &ini = m_kniha.nastaveni();
    const int datum = ds.fieldByName(Pole::Datum);
    const int castka = ds.fieldByName(Pole::Castka);
    UdajeDokladu doklad;
    doklad.cisloDokladu = ds.asString(Pole::CisloDokladu);
    // Without a format in the settings the date is written as its field type dictates; otherwise
    // the settings' format decides.
    doklad.datum = ini.FormatDatumu.isEmpty() ? TextPole(ds.field(datum).type, ds.value(datum))
                                              : formatujDatum(ds.value(datum).toDate(), ini.FormatDatumu);
    doklad.pohyb = pohyb;
    doklad.jmeno = udaje;
    doklad.castka = CastkaDokladu(TextPole(ds.field(castka).type, ds.value(castka)));
    doklad.popis = ds.asString(Pole::Popis);
    m_modul.TiskNeDB(cesta, TitulekDokladu(pohyb), ParametryDokladu(ini, doklad));
}

void TiskPrikazy::Akce_HledatExecute(const std::function<QRect()> &mistoRadku)
{
    // The search works on the ledger's own dataset, not the report one, so that the record it
    // finds becomes current there.
    m_modul.Hledat(m_kniha.data(), mistoRadku);
}

} // namespace kasibo
