#pragma once
// A table held in memory for the print module's tests, and a ledger of cash movements to fill it.

#include "tiskmod/Tabulka.h"

#include <QDate>
#include <QStringList>
#include <QVector>

class PametovaTabulka : public tiskmod::Tabulka
{
public:
    QStringList nazvy;
    QVector<tiskmod::TypPole> typy;
    QVector<QVector<QVariant>> radky;
    int aktualni = -1;
    QVector<int> presuny;  // every row the search moved to

    int pocetPoli() const override { return int(nazvy.size()); }
    QString nazevPole(int sloupec) const override { return nazvy.value(sloupec); }
    tiskmod::TypPole typPole(int sloupec) const override { return typy.value(sloupec, tiskmod::TypPole::Text); }
    int pocetRadku() const override { return int(radky.size()); }
    QVariant hodnota(int radek, int sloupec) const override { return radky.value(radek).value(sloupec); }
    int aktualniRadek() const override { return aktualni; }
    void nastavAktualniRadek(int radek) override
    {
        aktualni = radek;
        presuny << radek;
    }
};

// The columns of the cash-book report: Id, Datum, Mesic, Rok, CisloDokladu, Popis, Pohyb,
// Prijem (null for an expense), Vydaj (null for an income).
struct Pohyb
{
    QDate datum;
    QString doklad;
    QString popis;
    qint64 castka;  // > 0 income, < 0 expense
};

inline PametovaTabulka knihaZ(const QVector<Pohyb> &pohyby, bool sMesicem = true)
{
    using tiskmod::TypPole;
    PametovaTabulka t;
    t.nazvy = {QStringLiteral("Id"), QStringLiteral("Datum")};
    t.typy = {TypPole::Cislo, TypPole::Datum};
    if (sMesicem) {
        t.nazvy << QStringLiteral("Mesic");
        t.typy << TypPole::Cislo;
    }
    t.nazvy << QStringLiteral("Rok") << QStringLiteral("CisloDokladu") << QStringLiteral("Popis")
            << QStringLiteral("Pohyb") << QStringLiteral("Prijem") << QStringLiteral("Vydaj");
    t.typy << TypPole::Cislo << TypPole::Text << TypPole::Text << TypPole::Cislo << TypPole::Cislo << TypPole::Cislo;
    int id = 0;
    for (const Pohyb &p : pohyby) {
        QVector<QVariant> r{++id, p.datum};
        if (sMesicem)
            r << p.datum.month();
        r << p.datum.year() << p.doklad << p.popis << (p.castka > 0 ? 1 : 0)
          << (p.castka > 0 ? QVariant(p.castka) : QVariant())
          << (p.castka < 0 ? QVariant(-p.castka) : QVariant());
        t.radky << r;
    }
    return t;
}

// n movements from a day on, one a day, alternating income and expense with varied amounts.
inline QVector<Pohyb> nahodnePohyby(int n, QDate od = QDate(2024, 1, 2))
{
    QVector<Pohyb> v;
    int prijmy = 0, vydaje = 0;
    for (int i = 0; i < n; ++i) {
        const bool prijem = i % 3 != 2;
        const qint64 castka = 100 + (i * 7919) % 4900;
        const int cislo = prijem ? ++prijmy : ++vydaje;
        v << Pohyb{od.addDays(i / 2), QStringLiteral("%1%2").arg(prijem ? "PPD" : "VPD").arg(cislo, 4, 10, QChar('0')),
                   prijem ? QStringLiteral("Tržba za zboží %1").arg(i + 1) : QStringLiteral("Nákup materiálu %1").arg(i + 1),
                   prijem ? castka : -castka};
    }
    return v;
}
