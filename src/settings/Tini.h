#pragma once
// The owner's details and the two preferences, kept in "Kasibo.ini" beside the program.

#include <QString>

namespace kasibo {

struct TINI
{
    QString NazevSubjektu;
    QString JmenoPokladnika;
    int VychoziDatum = 0;      // 0 today, 1 the date of the record saved last, else none
    QString FormatDatumu;      // empty: the locale's short date format
    QString Ulice;
    QString PSC;
    QString Mesto;
    QString IC;
    QString DIC;
    QString Tel;
    QString Email;
    QString SlozkaZaloh;       // folder of automatic backups; empty: "Zalohy" beside the ledger
    // A single record above it asks whether it was paid in cash; 0: no limit (empty in the file).
    int LimitHotovosti = 270000;

    bool operator==(const TINI &) const = default;
};

inline constexpr const char *SekceNastaveni = "Nastaveni";
inline constexpr const char *SouborNastaveni = "Kasibo.ini";

// A missing file or key gives the default; a VychoziDatum that is not a whole number gives 0.
// LimitHotovosti: an empty value is no limit (0), spaces between thousands are allowed, a value
// that is not a whole number of crowns (0 or more) gives the default.
TINI nactiNastaveni(const QString &cesta);
// The record with every line break in its texts turned into a space (what a settings field holds).
TINI bezZalomeni(const TINI &ini);
// Writes the eleven keys, SlozkaZaloh (when set or already in the file) and LimitHotovosti (empty
// for no limit) as one block in this order, keeping every other line of the file.
// Throws ChybaSouboru naming the file; the old file then stays as it was. A text holding a line
// break is refused the same way (pass the record through bezZalomeni first).
void ulozNastaveni(const QString &cesta, const TINI &ini);

} // namespace kasibo
