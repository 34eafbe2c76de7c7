#pragma once
// The longest details a user can give the reports and the voucher: a real company's name,
// address and contacts, a titled cashier with a double surname, a 100-character description
// and amounts at the limits of the ledger's 32-bit amounts and of their 64-bit totals.

#include "PametovaTabulka.h"

#include <QString>

namespace dlouhe {

inline const QString kNazev = QStringLiteral("Stavební a obchodní společnost Horní Dolní Kotvrdovice a partneři, v.o.s.");
inline const QString kPokladnik = QStringLiteral("doc. Ing. Marie Nováková-Procházková, CSc.");
inline const QString kUlice = QStringLiteral("Třída Kapitána Jaroše 1234/56, areál bývalé Zbrojovky, budova C");
inline const QString kPsc = QStringLiteral("123 45");
inline const QString kMesto = QStringLiteral("Horní Dolní Kotvrdovice u Brna-venkova");
inline const QString kIc = QStringLiteral("12345678");
inline const QString kDic = QStringLiteral("CZ1234567890");
inline const QString kTel = QStringLiteral("Tel/Fax: +420 545 123 456, mobil: +420 777 123 456, +420 608 987 654");
inline const QString kEmail =
    QStringLiteral("ucetni.oddeleni.pokladna@stavebni-obchodni-kotvrdovice.cz, www.kotvrdovice-stavby.cz");
// Exactly 100 characters, the length of the ledger's description.
inline const QString kPopis = QStringLiteral("Úhrada faktury č. 2024/0815 za dodávku stavebního materiálu "
                                             "(cement, písek, ocel) pro Ing. Dvořákovu");
inline const QString kStrana = QStringLiteral("Ing. Petr Svoboda-Novotný, Stavební dozor a inženýrská činnost s.r.o., "
                                              "Dlouhá 1234/56, 602 00 Brno-Královo Pole, IČ: 87654321, DIČ: CZ8765432109");

inline QString adresa()
{
    return QStringLiteral("Ulice|%1|PSC|%2|Mesto|%3|IC|%4|DIC|%5|Tel|%6|Email|%7|Mena|Kč")
        .arg(kUlice, kPsc, kMesto, kIc, kDic, kTel, kEmail);
}

// Opening totals far beyond any year of a real business: the balance starts at
// −999 999 999 999 999 crowns.
inline QString mesic()
{
    return QStringLiteral("NazevSubjektu|%1|JmenoPokladnika|%2|NazevObdobi|Listopad|Mesic|11|Rok|2024|"
                          "PocPrijem|0|PocVydaj|999999999999999|")
               .arg(kNazev, kPokladnik)
           + adresa();
}
inline QString rok()
{
    return QStringLiteral("NazevSubjektu|%1|JmenoPokladnika|%2|Rok|2024|PocPrijem|0|PocVydaj|999999999999999|")
               .arg(kNazev, kPokladnik)
           + adresa();
}
inline QString kniha()
{
    return QStringLiteral("NazevSubjektu|%1|JmenoPokladnika|%2|").arg(kNazev, kPokladnik) + adresa();
}
inline QString doklad(const QString &castka, const QString &slovy)
{
    return QStringLiteral("Nazev|%1|Ulice|%2|PSC|%3|Mesto|%4|IC|%5|DIC|%6|Tel|%7|Email|%8|CisloDokladu|VPD9999|"
                          "Datum|31.12.2024|Mena|Kč|Pohyb|0|Jmeno|%9|")
               .arg(kNazev, kUlice, kPsc, kMesto, kIc, kDic, kTel, kEmail, kStrana)
           + QStringLiteral("Castka|%1|CastkaSlovy|%2|UcelPlatby|%3|Pokladnik|%4").arg(castka, slovy, kPopis, kPokladnik);
}

// Rows of November 2024 with the longest description and the largest amounts, income and
// expense in turn.
inline PametovaTabulka radky(int n, bool sMesicem = true)
{
    QVector<Pohyb> v;
    for (int i = 0; i < n; ++i)
        v << Pohyb{QDate(2024, 11, 1 + i % 30), QStringLiteral("%1%2").arg(i % 2 ? "VPD" : "PPD").arg(i + 1, 4, 10, QChar('0')),
                   kPopis, i % 2 ? -2147483648LL : 2147483647LL};
    return knihaZ(v, sMesicem);
}

} // namespace dlouhe
