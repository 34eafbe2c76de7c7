#pragma once
// KnihaPokladny: a TestKniha whose record rules tell and ask through the message boxes, as the
// main window wires them (a TestPresenter answers), filled with records written behind the
// ledger's back, and the edit dialog opened on it with record commands of its own.
//
//     KnihaPokladny k({{QDate(2024, 3, 1), "PPD0001", 1, 1000}});
//     auto d = k.dialog(QStringLiteral("Opravit záznam"));
//     QCOMPARE(k.obsah(), QStringList{"2024-03-01 PPD0001 1 1000"});

#include "TestKniha.h"

#include "dialogy/Dialogy.h"
#include "edit/Editace_f.h"

#include <QAction>
#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QStringList>

#include <memory>

struct Zaznam
{
    QDate datum;
    QString cislo;
    int pohyb;
    int castka;
};
using Zaznamy = QList<Zaznam>;

struct KnihaPokladny : TestKniha
{
    QAction novy, vzad, vpred;

    explicit KnihaPokladny(const Zaznamy &zaznamy) : TestKniha(false)
    {
        kniha.zprava = [](const QString &text) { kasibo::Zprava(text); };
        kniha.dotaz = [](const QString &nadpis, const QString &text, int druh) {
            return kasibo::ZpravaDotaz(nadpis, text, quint8(druh));
        };
        for (const Zaznam &z : zaznamy)
            vloz(z.datum, z.cislo, QStringLiteral(""), z.pohyb, z.castka);
        kniha.otevriKnihu();
    }

    kasibo::Dataset &ds() { return kniha.data(); }

    // The whole book, one "date number kind amount" per record in ledger order.
    QStringList obsah()
    {
        QStringList v;
        QSqlQuery q(QStringLiteral("SELECT Datum, CisloDokladu, Pohyb, Castka FROM Data ORDER BY Datum, Id"),
                    kniha.databaze());
        while (q.next())
            v << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toDate().toString(Qt::ISODate), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString());
        return v;
    }

    std::unique_ptr<kasibo::TEditace> dialog(const QString &titulek)
    {
        auto d = std::make_unique<kasibo::TEditace>(nullptr, kniha, &novy, &vzad, &vpred);
        d->setWindowTitle(titulek);
        return d;
    }
};
