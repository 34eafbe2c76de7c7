#pragma once
// What the three readers share: one value of a cell, and the turning of the header and the
// rows of a file into records (Zpracovani), whichever format they came from.

#include "formaty/Cteni.h"

#include <QString>
#include <QStringList>

namespace kasibo {

struct Hodnota
{
    QString text;
    double cislo = 0;
    bool jeCislo = false;   // a numeric cell of the spreadsheet
};

// "Soubor není export tohoto programu (…)": the file is none of the exports.
QString textNeniExport();

// The name belongs to a column of one of the two layouts.
bool znamySloupec(const QString &jmeno);

// The order of day, month and year in the locale's short format: for each of the three
// numbers of a date, 0 day, 1 month, 2 year.
struct PoradiDatumu
{
    int poradi[3] = {0, 1, 2};
    PoradiDatumu();
};

// What a column means to a record.
enum RoleSloupce { R_Id, R_Datum, R_Mesic, R_Rok, R_Cislo, R_Popis, R_Kod, R_Pohyb, R_Prijem, R_Vydaj, R_Castka, R_Pocet };

class Zpracovani
{
public:
    explicit Zpracovani(ObsahExportu &obsah);

    // The header row: every name must belong to one of the two exports, and each of that
    // export's columns must be there.
    void hlavicka(const QStringList &jmena);

    int pocetSloupcu() const { return m_pocetSloupcu; }

    // One data row of exactly pocetSloupcu() values.
    void radek(const Hodnota *h);

private:
    ObsahExportu &m_obsah;
    const PoradiDatumu m_poradi;   // the locale's, looked up once per file
    int m_index[R_Pocet];
    int m_pocetSloupcu = 0;
};

} // namespace kasibo
