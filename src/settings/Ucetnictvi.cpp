/*
 * Loads, stores and checks the four accounting values that belong to one book. nactiUcetnictvi and
 * nastavUcetnictvi go through the same four keys under the book's identity, so what one stores the
 * other finds again only with the same identity. Storing does not check: a caller that wants the
 * values checked runs vadaUcetnichNastaveni first and looks for an empty result.
 */
#include "settings/Ucetnictvi.h"

#include "data/Cp1250.h"
#include "settings/StavProgramu.h"

#include <QStringList>

#include <algorithm>

namespace kasibo {

namespace {

// The keys under which values are stored; a renamed key would no longer find what was saved under
// the old one.
const QString KlicPokladny = QStringLiteral("Ucetnictvi/pokladna");
const QString KlicRady = QStringLiteral("Ucetnictvi/rada");
const QString KlicPrijmu = QStringLiteral("Ucetnictvi/predkontacePrijmu");
const QString KlicVydaju = QStringLiteral("Ucetnictvi/predkontaceVydaju");

} // namespace

UcetniNastaveni nactiUcetnictvi(const StavProgramu &stav, const QString &identitaKnihy)
{
    UcetniNastaveni u;
    const QString pokladna = stav.hodnotaKnihy(identitaKnihy, KlicPokladny).toString();
    // The default from the struct stays when nothing is stored, so a cash account saved empty
    // reads back as "HP". The other three may be empty.
    if (!pokladna.isEmpty())
        u.pokladna = pokladna;
    u.rada = stav.hodnotaKnihy(identitaKnihy, KlicRady).toString();
    u.predkontacePrijmu = stav.hodnotaKnihy(identitaKnihy, KlicPrijmu).toString();
    u.predkontaceVydaju = stav.hodnotaKnihy(identitaKnihy, KlicVydaju).toString();
    return u;
}

void nastavUcetnictvi(StavProgramu &stav, const QString &identitaKnihy, const UcetniNastaveni &u)
{
    stav.nastavKnihy(identitaKnihy, KlicPokladny, u.pokladna);
    stav.nastavKnihy(identitaKnihy, KlicRady, u.rada);
    stav.nastavKnihy(identitaKnihy, KlicPrijmu, u.predkontacePrijmu);
    stav.nastavKnihy(identitaKnihy, KlicVydaju, u.predkontaceVydaju);
}

QString vadaUcetnichNastaveni(const UcetniNastaveni &u)
{
    const std::pair<const char *, const QString *> udaje[] = {{"Pokladna v účetnictví", &u.pokladna},
                                                              {"Řada v účetnictví", &u.rada},
                                                              {"Předkontace příjmů", &u.predkontacePrijmu},
                                                              {"Předkontace výdajů", &u.predkontaceVydaju}};
    QStringList vady;
    // The else-if chain gives each value at most one message, the length first: 19 characters
    // pass, 20 are reported as too long whatever else they contain.
    for (const auto &[nazev, hodnota] : udaje) {
        const QString jmeno = QString::fromUtf8(nazev);
        if (hodnota->size() > NejdelsiUdajUcetnictvi)
            vady << QStringLiteral("„%1“ je delší než %2 znaků").arg(jmeno).arg(NejdelsiUdajUcetnictvi);
        else if (const QString mimo = znakyMimoCp1250(*hodnota); !mimo.isEmpty())
            vady << QStringLiteral("„%1“ obsahuje znaky, které soubor neumí zapsat: „%2“").arg(jmeno, mimo);
        else if (std::any_of(hodnota->cbegin(), hodnota->cend(), [](QChar c) { return c.unicode() < 0x20; }))
            vady << QStringLiteral("„%1“ obsahuje řídicí znak (například zalomení řádku)").arg(jmeno);
    }
    return vady.join(QStringLiteral("; "));
}

} // namespace kasibo
