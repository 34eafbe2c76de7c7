/*
 * Writes a dataset as separated text lines in code page 1250 and reads such lines back. Writing
 * builds one line at a time, converts it and gathers the bytes into blocks for the device. Reading
 * gives the first line to zpr as the header, which settles the number of columns; each later line
 * must have exactly that many fields before zpr receives it. Values are written without quoting,
 * so the field count is what reveals a separator inside a value.
 */
#include "formaty/Csv.h"

#include "data/Cp1250.h"
#include "formaty/Radky.h"
#include "ledger/Schema.h"
#include "ledger/TextPole.h"

#include <vector>

namespace kasibo {

// Judges by the first line alone: it must not be empty, may hold no control characters but tab and
// CR, and needs the separator and at least one of two known column names. The control character
// test turns away binary data.
bool jeCsv(const QByteArray &zacatek)
{
    const qsizetype konec = zacatek.indexOf('\n');
    const QByteArray prvni = zacatek.left(konec < 0 ? zacatek.size() : konec);
    bool text = !prvni.isEmpty();
    for (const char c : prvni)
        if (uchar(c) < 0x20 && c != '\r' && c != '\t')
            text = false;
    return text && prvni.contains(char(OddelovacCSV)) &&
           (prvni.contains(Pole::Datum.latin1()) || prvni.contains(Pole::CisloDokladu.latin1()));
}

// ---- writing --------------------------------------------------------------------------------

void ExportDoCSV(Dataset &ds, bool sHlavickou, bool oddelovacNaKonci, QChar oddelovac, QIODevice &cil,
                 const std::function<void()> &poZaznamu)
{
    PruchodDatasetem pruchod(ds);
    const int pocetPoli = ds.fieldCount();
    std::vector<FieldType> typy;
    for (int j = 0; j < pocetPoli; ++j)
        typy.push_back(ds.field(j).type);

    QString radek;
    QByteArray blok;
    blok.reserve(VelikostBloku + 4096);
    // Header and records both end here, so a closing separator appears on all lines or on none and
    // their field counts agree. The line is emptied for the next one to start clean.
    const auto pripojRadek = [&] {
        if (oddelovacNaKonci)
            radek += oddelovac;
        pridejCp1250(blok, radek);
        blok += "\r\n";
        radek.resize(0);
    };

    if (sHlavickou) {
        for (int j = 0; j < pocetPoli; ++j) {
            if (j > 0)
                radek += oddelovac;
            radek += ds.field(j).name;
        }
        pripojRadek();
    }

    TextyPoli texty;
    ds.first();
    while (!ds.eof()) {
        for (int j = 0; j < pocetPoli; ++j) {
            if (j > 0)
                radek += oddelovac;
            radek += texty.text(typy[size_t(j)], ds.value(j));
        }
        pripojRadek();
        if (blok.size() >= VelikostBloku)
            zapisBlok(cil, blok);
        ds.next();
        // Called after the move, so the dataset already stands on the next record or at its end.
        if (poZaznamu)
            poZaznamu();
    }
    // Sends what stayed below the block size; for an empty dataset that is at most the header.
    zapisBlok(cil, blok);
}

// ---- reading --------------------------------------------------------------------------------

void ctiCSV(const QByteArray &data, Zpracovani &zpr, const PrubehImportu &prubeh)
{
    const qsizetype n = data.size();
    qsizetype pos = 0;
    int cisloRadku = 0;
    std::vector<Hodnota> hodnoty;
    QString radek;
    bool hlavicka = true;
    while (pos < n) {
        qsizetype konec = data.indexOf('\n', pos);
        // A last line without a line feed ends at n, which also ends the loop.
        qsizetype dalsi = konec < 0 ? n : konec + 1;
        if (konec < 0)
            konec = n;
        qsizetype delka = konec - pos;
        if (delka > 0 && data[pos + delka - 1] == '\r')
            --delka;
        ++cisloRadku;
        radek = zCp1250(QByteArray::fromRawData(data.constData() + pos, delka));
        pos = dalsi;
        if (hlavicka) {
            zpr.hlavicka(radek.split(OddelovacCSV));
            // Sized only after zpr has seen the header, since the column count comes from there.
            hodnoty.resize(size_t(zpr.pocetSloupcu()));
            hlavicka = false;
            continue;
        }
        // Only an empty line at the very end is passed over. An earlier one counts as a single
        // empty field and is refused when the header has more columns.
        if (radek.isEmpty() && pos >= n)
            break;   // the last line's CR LF
        int pocet = 0;
        qsizetype zacatek = 0;
        const int ocekavano = zpr.pocetSloupcu();
        for (;;) {
            const qsizetype bar = radek.indexOf(OddelovacCSV, zacatek);
            const qsizetype k = bar < 0 ? radek.size() : bar;
            // Surplus fields are counted but not stored, which keeps the write inside hodnoty and
            // lets the error give the real number. "a|b|" gives three fields, the last one empty.
            if (pocet < ocekavano)
                hodnoty[size_t(pocet)].text = radek.mid(zacatek, k - zacatek);
            ++pocet;
            if (bar < 0)
                break;
            zacatek = bar + 1;
        }
        if (pocet > ocekavano)
            throw ChybaImportu(QStringLiteral("Řádek %1 souboru CSV má %2 polí, záhlaví jen %3: některá hodnota "
                                              "(nejspíš popis) obsahuje oddělovač „|“, a pole proto nelze "
                                              "spolehlivě rozdělit. Soubor nelze načíst; použijte export do XML "
                                              "nebo XLS.")
                                   .arg(cisloRadku)
                                   .arg(pocet)
                                   .arg(ocekavano));
        if (pocet < ocekavano)
            throw ChybaImportu(QStringLiteral("Řádek %1 souboru CSV má jen %2 polí, záhlaví %3: chybí v něm "
                                              "sloupce. Soubor nelze načíst.")
                                   .arg(cisloRadku)
                                   .arg(pocet)
                                   .arg(ocekavano));
        // The same hodnoty serves every line. The checks above guarantee that each text was
        // overwritten, so nothing from the previous line remains.
        zpr.radek(hodnoty.data());
        if (cisloRadku % KrokPrubehu == 0)
            hlasPrubeh(prubeh, pos, n);
    }
    // Still set only when the data is empty, as any first line, even a blank one, is taken as the
    // header.
    if (hlavicka)
        throw ChybaImportu(textNeniExport());
}

} // namespace kasibo
