// What the ledger checks in a table that another program may have changed: its columns, and the
// records holding values the record rules never store.
#include "ledger/Kniha.h"

#include "data/Errors.h"
#include "ledger/Schema.h"

#include <QHash>
#include <QSqlQuery>

namespace kasibo {

void Kniha::zkontrolujSloupce()
{
    // Typed columns hold nothing else; a failed statement there would also spoil a transaction
    // that the reading runs in (renumbering).
    if (!stroj().ciziHodnoty())
        return;
    // A table changed by another program: a Czech message naming the column, not the
    // database's own words about a column it cannot find.
    struct Sloupec
    {
        QLatin1String jmeno;
        const char *druh;   // what the declared type must contain
        const char *popis;
    };
    static const Sloupec sloupce[] = {
        {Pole::Id, "INT", "celé číslo"},       {Pole::Datum, "DATE", "datum"},
        {Pole::CisloDokladu, "CHAR", "text"},  {Pole::Popis, "CHAR", "text"},
        {Pole::Pohyb, "INT", "celé číslo"},    {Pole::Castka, "INT", "celé číslo"},
    };
    QHash<QString, QString> typy;
    try {
        for (const SloupecTabulky &s : stroj().sloupce(m_db, QStringLiteral("Data")))
            typy.insert(s.jmeno.toLower(), s.typ.toUpper());
    } catch (const ChybaDatabaze &) {
        return;   // the engine's own checks speak
    }
    for (const Sloupec &s : sloupce) {
        const auto it = typy.constFind(QString(s.jmeno).toLower());
        if (it == typy.constEnd())
            throw ChybaDatabaze(QStringLiteral("Tabulka \"Data\" v databázi nemá sloupec \"%1\". Databázi zřejmě "
                                               "změnil jiný program; knihu nelze otevřít.")
                                    .arg(s.jmeno));
        const QString &typ = *it;
        const bool text = QLatin1String(s.druh) == QLatin1String("CHAR");
        const bool shoda = typ.contains(QLatin1String(s.druh)) || (text && (typ.contains(QLatin1String("TEXT")) ||
                                                                            typ.contains(QLatin1String("CLOB")))) ||
                           (QLatin1String(s.druh) == QLatin1String("DATE") && typ.contains(QLatin1String("TIME")));
        if (!shoda)
            throw ChybaDatabaze(QStringLiteral("Sloupec \"%1\" tabulky \"Data\" má v databázi typ \"%2\", program "
                                               "v něm očekává %3. Databázi zřejmě změnil jiný program; knihu nelze "
                                               "otevřít.")
                                    .arg(s.jmeno, typ, QString::fromUtf8(s.popis)));
    }
}

Kniha::CiziHodnoty Kniha::najdiCiziHodnoty()
{
    // Everything the rules store: a valid day as "YYYY-MM-DD", a number of three letters
    // matching the kind (the prefixes differ only in their first letter) and four digits, a
    // description of at most NejdelsiPopis characters, the kind 0 or 1, a whole amount within
    // 32 bits.
    const QString sql = QStringLiteral(
                            "SELECT CisloDokladu FROM Data WHERE NOT ("
                            " typeof(Datum) = 'text' AND Datum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'"
                            " AND date(Datum) IS Datum"
                            " AND typeof(CisloDokladu) = 'text' AND CisloDokladu GLOB '[%1%2]%3[0-9][0-9][0-9][0-9]'"
                            " AND (Popis IS NULL OR (typeof(Popis) = 'text' AND length(Popis) <= %4))"
                            " AND typeof(Pohyb) = 'integer' AND Pohyb IN (0, 1)"
                            " AND substr(CisloDokladu, 1, 1) = CASE Pohyb WHEN 0 THEN '%1' ELSE '%2' END"
                            " AND typeof(Castka) = 'integer' AND Castka BETWEEN -2147483648 AND 2147483647"
                            ") ORDER BY Datum, Id")
                            .arg(pismenoDokladu(Pohyb::Vydaj))
                            .arg(pismenoDokladu(Pohyb::Prijem))
                            .arg(predponaDokladu(Pohyb::Vydaj).mid(1))
                            .arg(NejdelsiPopis);
    CiziHodnoty c;
    if (!stroj().ciziHodnoty())   // typed columns hold no foreign values
        return c;
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        return c;
    while (q.next()) {
        if (++c.pocet <= 10)
            c.cisla << q.value(0).toString();
    }
    return c;
}

QString Kniha::ZpravaOCizichHodnotach(const CiziHodnoty &cizi)
{
    if (cizi.pocet == 0)
        return {};
    const QString zaznamu = cizi.pocet == 1   ? QStringLiteral("1 záznam")
                            : cizi.pocet <= 4 ? QStringLiteral("%1 záznamy").arg(cizi.pocet)
                                              : QStringLiteral("%1 záznamů").arg(cizi.pocet);
    QString cisla = cizi.cisla.join(QStringLiteral(", "));
    if (cizi.pocet > cizi.cisla.size())
        cisla += QStringLiteral(" a další");
    return QStringLiteral("Kniha obsahuje %1 s hodnotami, které program sám nikdy neukládá (zapsal je zřejmě jiný "
                          "program): %2.\r\n\r\nTyto záznamy se zobrazují tak, jak jsou uloženy, a součty, "
                          "sestavy i exporty s nimi počítají, jak jsou uloženy. Program je nezmění, dokud je "
                          "neopravíte; při opravě platí obvyklá pravidla.")
        .arg(zaznamu, cisla);
}

} // namespace kasibo
