/*
 * Turns a value into printed text in two stages: the constructor sorts the pattern once, and
 * text() follows the stored outcome. Named forms are tried first, then a number pattern, and
 * whatever remains is handed to QLocale as a date pattern. With a number or date pattern, a value
 * that does not fit it falls back to vychoziText, without the literal text around the digits.
 */
#include "Format.h"

#include "Hodnota.h"

#include "tiskmod/Mesice.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tiskmod {

Format::Format(const QString &vzor) : m_vzor(vzor)
{
    // Trimming serves only the named forms. The number branch below works on vzor itself, so
    // spaces around the digits survive in the prefix and suffix. Case matters for the month forms
    // because it picks the case of the output; for velka and mala it is ignored.
    const QString presne = vzor.trimmed();
    if (presne == QLatin1String("mesic") || presne == QStringLiteral("měsíc")) {
        m_jmenny = Jmenny::Mesic;
        return;
    }
    if (presne == QLatin1String("Mesic") || presne == QStringLiteral("Měsíc")) {
        m_jmenny = Jmenny::MesicVelky;
        return;
    }
    const QString jmeno = presne.toLower();
    if (jmeno == QLatin1String("velka") || jmeno == QStringLiteral("velká")) {
        m_jmenny = Jmenny::Velka;
        return;
    }
    if (jmeno == QLatin1String("mala") || jmeno == QStringLiteral("malá")) {
        m_jmenny = Jmenny::Mala;
        return;
    }
    // A number pattern: the first run of # 0 , . is the number, the rest is literal text.
    const auto cislice = [](QChar c) { return c == QChar('#') || c == QChar('0'); };
    qsizetype zacatek = -1;
    for (qsizetype i = 0; i < vzor.size(); ++i)
        if (cislice(vzor[i])) {
            zacatek = i;
            break;
        }
    if (zacatek < 0)
        return;  // a date pattern, used when the value is a date
    qsizetype konec = zacatek;
    while (konec < vzor.size() &&
           (cislice(vzor[konec]) || vzor[konec] == QChar(',') || vzor[konec] == QChar('.')))
        ++konec;
    // A trailing separator belongs to the text ("0." would be odd anyway).
    while (konec > zacatek && !cislice(vzor[konec - 1]))
        --konec;
    // For "#,##0.00 Kč" the number part is "#,##0.00": two decimals, grouping on, at least one
    // whole digit, and " Kč" becomes the suffix.
    const QString cast = vzor.mid(zacatek, konec - zacatek);
    m_cislo = true;
    m_predpona = vzor.left(zacatek);
    m_pripona = vzor.mid(konec);
    const qsizetype tecka = cast.indexOf(QChar('.'));
    const QString cela = tecka < 0 ? cast : cast.left(tecka);
    // Beyond these the digits mean nothing and only cost memory.
    m_desetinna = std::min(tecka < 0 ? 0 : int(cast.size() - tecka - 1), 15);
    m_skupiny = cela.contains(QChar(','));
    m_minCelych = std::min(int(cela.count(QChar('0'))), 30);
}

QString Format::text(const QVariant &hodnota) const
{
    if (hodnota.isNull() || !hodnota.isValid())
        return {};
    switch (m_jmenny) {
    case Jmenny::Mesic:
    case Jmenny::MesicVelky: {
        const QDate d = hodnotaNaDatum(hodnota);
        // A month number is read only when it is one: a cast of any other number is undefined.
        const double cislo = naCislo(hodnota);
        // A valid date wins over the number reading. The fraction is cut off, so 3.7 gives month
        // 3, while 0 and 12.5 give 0.
        const int mesic = d.isValid() ? d.month() : (cislo >= 1 && cislo <= 12 ? int(cislo) : 0);
        const QString nazev = nazevMesice(mesic);
        return m_jmenny == Jmenny::Mesic ? nazev.toLower() : nazev;
    }
    case Jmenny::Velka:
        return vychoziText(hodnota).toUpper();
    case Jmenny::Mala:
        return vychoziText(hodnota).toLower();
    case Jmenny::Zadny:
        break;
    }
    if (m_vzor.isEmpty())
        return vychoziText(hodnota);

    const QLocale cesky(QLocale::Czech, QLocale::CzechRepublic);
    if (m_cislo) {
        double x = 0;
        if (jeCiselny(hodnota))
            x = hodnota.toDouble();
        else if (!textNaCislo(hodnota.toString(), x))
            return vychoziText(hodnota);  // not a number: printed as it is
        // The sign is kept only if a digit survives rounding: -0.004 with two decimals prints as
        // 0,00, not -0,00.
        const bool zaporne = x < 0 && std::round(std::fabs(x) * std::pow(10.0, m_desetinna)) != 0;
        QString cislo = QString::number(std::fabs(x), 'f', m_desetinna);
        QString cela = cislo, desetinna;
        const qsizetype tecka = cislo.indexOf(QChar('.'));
        if (tecka >= 0) {
            cela = cislo.left(tecka);
            desetinna = cislo.mid(tecka + 1);
        }
        // A pattern such as "#.00" prints 0.5 as ",50". Without decimals the zero stays, or
        // nothing would be printed.
        if (m_minCelych == 0 && cela == QLatin1String("0") && !desetinna.isEmpty())
            cela.clear();
        // Padding comes before grouping so that added zeros are grouped too: 12 under "0,000"
        // becomes 0012, then 0 012.
        while (cela.size() < m_minCelych)
            cela.prepend(QChar('0'));
        if (m_skupiny) {
            const QString oddelovac = cesky.groupSeparator();
            // Working from the right keeps the positions still to come valid: 1234567 gets its
            // separators at 4, then at 1.
            for (qsizetype i = cela.size() - 3; i > 0; i -= 3)
                cela.insert(i, oddelovac);
        }
        QString vysledek = cela;
        if (!desetinna.isEmpty())
            vysledek += cesky.decimalPoint() + desetinna;
        if (zaporne)
            vysledek.prepend(QChar('-'));
        return m_predpona + vysledek + m_pripona;
    }
    const QDate d = hodnotaNaDatum(hodnota);
    // A QDateTime is formatted whole, since the date in d has lost the time that the pattern may
    // ask for.
    if (hodnota.typeId() == QMetaType::QDateTime)
        return cesky.toString(hodnota.toDateTime(), m_vzor);
    if (d.isValid())
        return cesky.toString(d, m_vzor);
    return vychoziText(hodnota);
}

} // namespace tiskmod
