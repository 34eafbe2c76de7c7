#pragma once
// The accountant's file: the cash vouchers of the book as the accounting program POHODA imports
// them, its XML data pack of version 2. One dat:dataPack; in it one dat:dataPackItem per record,
// its id the voucher number, holding a vch:voucher: the header (receipt or expense, the cash
// account, the requested number, the date, the booking code when set, the description) and the
// amount as a sum without VAT breakdown (vch:voucherSummary/vch:homeCurrency/typ:priceNone).
// Encoding Windows-1250, lines ending CR LF, every element in the order the schema's sequences
// ask for.
//
// Nothing goes into the file that the accountant's program would refuse: one walk over the
// records (pripravPohodu) prepares the file's body and names every record of the period that the
// schema cannot carry and why, and the file (zapisPohodu) holds exactly the body the user was
// shown the list for. One voucher a line.

#include "data/Dataset.h"
#include "settings/Ucetnictvi.h"

#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace kasibo {

// What the schema allows (type.xsd): the requested number (string32NotEmpty), the voucher's
// text (string240).
inline constexpr int NejdelsiCisloPohody = 32;
inline constexpr int NejdelsiTextPohody = 240;

// The save dialog's one entry.
inline constexpr char FiltrPohody[] = "POHODA XML (*.xml)|*.xml";
inline constexpr char PriponaPohody[] = ".xml";

// The records to export by their date, both days included. An invalid day leaves that side
// open; both invalid is the whole book, which also takes records whose date is no date (they
// are then named as faults).
struct ObdobiExportu
{
    QDate od;
    QDate doDne;

    bool celaKniha() const { return !od.isValid() && !doDne.isValid(); }
    bool obsahuje(const QDate &den) const
    {
        return den.isValid() && (!od.isValid() || den >= od) && (!doDne.isValid() || den <= doDne);
    }
};

// A record of the period that the file cannot carry.
struct VadaZaznamu
{
    int radek = -1;    // its row in the dataset
    QString cislo;     // the voucher number as stored
    QString datum;     // the date ("11. 3. 2024"), or what is stored when it is no date
    QString duvod;     // why, in Czech; several reasons joined by "; "
};

struct KontrolaPohody
{
    int pocet = 0;              // records of the period that go into the file
    QList<VadaZaznamu> vady;    // records of the period that cannot
    QDate prvni;                // the first and the last date of those that go
    QDate posledni;
};

// The checked records of the period, ready for the file.
struct PripravenaPohoda
{
    KontrolaPohody kontrola;
    std::vector<std::string> bloky;   // the items of the records that go, in code page 1250
};

// Walks the stored records of the ledger dataset (the cursor stays where it is). The values of
// `u` must be ones the file can carry (vadaUcetnichNastaveni).
PripravenaPohoda pripravPohodu(const Dataset &ds, const UcetniNastaveni &u, const ObdobiExportu &obdobi);
// Only the check of pripravPohodu.
KontrolaPohody zkontrolujProPohodu(const Dataset &ds, const UcetniNastaveni &u, const ObdobiExportu &obdobi);

// The data pack's attributes besides its version and application.
struct HlavickaPohody
{
    QString id;          // unique for each export (idExportuPohody)
    QString ico;         // the settings' IČ, written only when it is eight digits
    QString poznamka;    // names the period (poznamkaPohody)
};

// The whole file: the data pack with the prepared body, which it hands to the device block by
// block and gives up on the way. The header's texts must fit the code page (the command builds
// them so). Throws ChybaSouboru when a write fails.
void zapisPohodu(QIODevice &cil, const HlavickaPohody &h, PripravenaPohoda &telo);
// Both steps at once; returns how many records were written.
int ExportDoPohody(const Dataset &ds, QIODevice &cil, const HlavickaPohody &h, const UcetniNastaveni &u,
                   const ObdobiExportu &obdobi);

// "Kasibo-" and a fresh UUID: the accountant's program tells imports apart by it.
QString idExportuPohody();
// The IČ as the data pack takes it: eight digits (spaces around are dropped), else empty.
QString icoProPohodu(const QString &ic);
// The first and the last day that name an export: the period's own days, a side left open
// taking the first or last record's date.
std::pair<QDate, QDate> dnyExportu(const ObdobiExportu &obdobi, const KontrolaPohody &k);
// "Pokladní kniha, období 1. 1. 2024 – 31. 12. 2024" (the whole book: "celá kniha, ...").
QString poznamkaPohody(const ObdobiExportu &obdobi, const KontrolaPohody &k);
// "Pokladna_2024-01-01_2024-12-31.xml".
QString jmenoSouboruPohody(const ObdobiExportu &obdobi, const KontrolaPohody &k);

} // namespace kasibo
