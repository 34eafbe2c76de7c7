// The record rules: voucher numbers, the totals, and what runs when a record is begun, posted
// and written.
#include "ledger/Kniha.h"

#include "data/Clock.h"
#include "ledger/Schema.h"

#include <QLocale>

namespace kasibo {

QString Kniha::NoveCisloDokladu()
{
    const QVariant v = jednaHodnota(dialekt().nejvyssiCislo());
    qint64 nejvetsi = 0;
    if (!v.isNull()) {
        const QString text = v.toString();
        bool ok = false;
        nejvetsi = text.toLongLong(&ok);
        if (!ok || nejvetsi < 0) {
            oznam(QStringLiteral("Nejvyšší číslo dokladu v databázi (\"%1\") nekončí čtyřmi číslicemi, "
                                 "další číslo dokladu nelze určit.\r\n"
                                 "Opravte číslo dokladu nebo vytvořte novou číselnou řadu dokladů.")
                      .arg(text));
            throw Abort();
        }
    }
    if (nejvetsi >= NejvyssiCisloDokladu) {
        // A new series numbers the records 1 to N, so it frees a number only while the table
        // holds fewer than 9999 of them.
        const qint64 pocet = pocetZaznamu();
        QString text = QStringLiteral("Číselná řada dokladů je vyčerpána: další číslo dokladu by přesáhlo 9999.");
        if (pocet < NejvyssiCisloDokladu)
            text += QStringLiteral("\r\nVytvořte novou číselnou řadu dokladů (menu Nástroje).");
        else
            text += QStringLiteral("\r\nKniha už obsahuje %1 dokladů, víc čísel čtyřmístná řada nemá; "
                                   "ani nová číselná řada dokladů žádné číslo neuvolní.")
                        .arg(QLocale().toString(pocet));
        oznam(text);
        throw Abort();
    }
    return cisliceDokladu(nejvetsi + 1);
}

bool Kniha::PocetSCislem(const QString &cislice)
{
    if (cislice.size() != DelkaCislic)
        return true;
    const QVariant v = jednaHodnota(dialekt().pocetSCislem(), {cislice});
    return v.toLongLong() > 0;
}

qint64 Kniha::SoucetPrijmu()
{
    return jednaHodnota(QStringLiteral("SELECT SUM(Castka) AS CelkemPrijem FROM Data WHERE Pohyb = 1")).toLongLong();
}

qint64 Kniha::SoucetVydaju()
{
    return jednaHodnota(QStringLiteral("SELECT SUM(Castka) AS CelkemVydaj FROM Data WHERE Pohyb = 0")).toLongLong();
}

QVariant Kniha::SoucetPresne(int pohyb)
{
    const QVariant v =
        jednaHodnota(QStringLiteral("SELECT SUM(Castka) FROM Data WHERE Pohyb = ?"), {pohyb});
    return v.isNull() ? QVariant(qint64(0)) : v;
}

Kniha::SouctyKnihy Kniha::SouctyPresne()
{
    const QVariantList v = jedenRadek(QStringLiteral("SELECT SUM(CASE WHEN Pohyb = 1 THEN Castka END), "
                                                     "SUM(CASE WHEN Pohyb = 0 THEN Castka END) FROM Data"));
    auto soucet = [&v](int i) { return v.size() <= i || v[i].isNull() ? QVariant(qint64(0)) : v[i]; };
    return {soucet(0), soucet(1)};
}

void Kniha::PriZapisu(Dataset &ds)
{
    if (ds.state() != DatasetState::Insert)
        return;
    // The numbering lock (prikazPredVlozenim) is held: the number found free stays free.
    const QString cislo = ds.asString(Pole::CisloDokladu);
    if (!PocetSCislem(cislo.mid(3, 4)))
        return;
    const QString nove = cislo.left(3) + NoveCisloDokladu();
    ds.setValue(Pole::CisloDokladu, nove);
    m_noveCislo = nove;
    m_zmenaCisla = QStringLiteral("Číslo dokladu %1 mezitím dostal jiný záznam (v jiné kopii programu nebo jiným "
                                  "programem). Záznam byl uložen pod číslem %2.")
                       .arg(cislo, nove);
}

void Kniha::ADODataSet1AfterInsert(Dataset &ds)
{
    const QString cislo = NoveCisloDokladu();
    switch (VychoziDatum(nastaveni().VychoziDatum)) {
    case VychoziDatum::Dnes:
        ds.setValue(Pole::Datum, Clock::today());
        break;
    case VychoziDatum::PosledniUlozene:
        ds.setValue(Pole::Datum, PosledniDatum);
        break;
    default:   // any other number in the settings file: the record begins without a date
        break;
    }
    ds.setValue(Pole::CisloDokladu, QString(PredponaNovehoDokladu) + cislo);
}

void Kniha::zkratPopis(Dataset &ds)
{
    // A description stored by other means may be longer than the column; it stays whole while
    // only other fields change. A new or changed one is cut only after the user agreed.
    const int pole = ds.fieldIndex(QStringLiteral("Popis"));
    if (pole < 0)
        return;
    const QString popis = ds.value(pole).toString();
    const int nejvic = ds.field(pole).size > 0 ? ds.field(pole).size : NejdelsiPopis;
    if (popis.size() <= nejvic)
        return;
    if (ds.state() == DatasetState::Edit && ds.currentRow() >= 0 &&
        ds.rowValue(ds.currentRow(), pole).toString() == popis)
        return;
    const QString otazka =
        QStringLiteral("Popis položky má %1 znaků, uložit lze nejvýše %2. Zbytek od znaku %3 se ztratí:\r\n\r\n\"%4\"\r\n\r\n"
                       "Chcete popis zkrátit na %2 znaků a záznam uložit?")
            .arg(popis.size())
            .arg(nejvic)
            .arg(nejvic + 1)
            .arg(popis.mid(nejvic, 200));
    // Without a way to ask (bulk work, tests) the text is cut as the field demands.
    if (dotaz && dotaz(QStringLiteral("Pozor!"), otazka, 2) != OdpovedAno)
        throw Abort();
    ds.setValue(pole, popis.left(nejvic));
}

void Kniha::ADODataSet1BeforePost(Dataset &ds)
{
    obnovSpojeni();
    if (ds.isNull(Pole::Datum)) {
        oznam(QStringLiteral("Kolonka Datum musí být vyplněná!"));
        throw Abort();
    }
    if (ds.isNull(Pole::Pohyb)) {
        oznam(QStringLiteral("Musí být zvoledný pohyb!"));
        throw Abort();
    }
    if (ds.isNull(Pole::Castka)) {
        oznam(QStringLiteral("Musí být vyplněná kolonka Částka!"));
        throw Abort();
    }
    // A record that another program filled with values the rules never store is corrected
    // under the same rules as any other before it is saved.
    const QVariant pohybPole = ds.value(Pole::Pohyb);
    if (pohybPole.typeId() != QMetaType::Int ||
        (pohybPole.toInt() != int(Pohyb::Vydaj) && pohybPole.toInt() != int(Pohyb::Prijem))) {
        oznam(QStringLiteral("Záznam %1 má uložený pohyb \"%2\", který program nezná. Zvolte prosím pohyb "
                             "(příjem nebo výdaj).")
                  .arg(ds.asString(Pole::CisloDokladu), pohybPole.toString()));
        throw Abort();
    }
    if (ds.value(Pole::Castka).typeId() != QMetaType::Int) {
        oznam(QStringLiteral("Záznam %1 má uloženou částku \"%2\", která není celé číslo v rozsahu, jaký lze uložit "
                             "(nejvýše 2 147 483 647 Kč). Opravte prosím kolonku Částka.")
                  .arg(ds.asString(Pole::CisloDokladu), ds.value(Pole::Castka).toString()));
        throw Abort();
    }
    zkratPopis(ds);
    if (ptatSe())
        zkontrolujPokladnu(ds);
    const int pohyb = ds.asInteger(Pole::Pohyb);
    const QString cislo = ds.asString(Pole::CisloDokladu);
    if (pohyb == int(Pohyb::Vydaj) || pohyb == int(Pohyb::Prijem)) {
        // Only the first letter: a temporary number of the renumbering keeps its "XX".
        if (cislo.isEmpty() || cislo.front() != pismenoDokladu(Pohyb(pohyb)))
            ds.setValue(Pole::CisloDokladu, sPismenemDruhu(cislo, Pohyb(pohyb)));
    }
    PosledniDatum = ds.asDateTime(Pole::Datum).date();
}

} // namespace kasibo
