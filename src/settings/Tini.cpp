#include "settings/Tini.h"

#include "settings/IniSoubor.h"

namespace kasibo {

TINI nactiNastaveni(const QString &cesta)
{
    IniSoubor f;
    f.nacti(cesta);
    const QString s = QString::fromLatin1(SekceNastaveni);
    TINI ini;
    ini.NazevSubjektu = f.cti(s, QStringLiteral("NazevSubjektu"));
    ini.JmenoPokladnika = f.cti(s, QStringLiteral("JmenoPokladnika"));
    ini.VychoziDatum = f.ctiCislo(s, QStringLiteral("VychoziDatum"), 0);
    ini.FormatDatumu = f.cti(s, QStringLiteral("FormatDatumu"));
    ini.Ulice = f.cti(s, QStringLiteral("Ulice"));
    ini.PSC = f.cti(s, QStringLiteral("PSC"));
    ini.Mesto = f.cti(s, QStringLiteral("Mesto"));
    ini.IC = f.cti(s, QStringLiteral("IC"));
    ini.DIC = f.cti(s, QStringLiteral("DIC"));
    ini.Tel = f.cti(s, QStringLiteral("Tel"));
    ini.Email = f.cti(s, QStringLiteral("Email"));
    ini.SlozkaZaloh = f.cti(s, QStringLiteral("SlozkaZaloh"));
    ini.LimitHotovosti = f.ctiCislo(s, QStringLiteral("LimitHotovosti"), ini.LimitHotovosti);
    return ini;
}

TINI bezZalomeni(const TINI &ini)
{
    TINI t = ini;
    for (QString *pole : {&t.NazevSubjektu, &t.JmenoPokladnika, &t.FormatDatumu, &t.Ulice, &t.PSC, &t.Mesto, &t.IC,
                          &t.DIC, &t.Tel, &t.Email, &t.SlozkaZaloh})
        *pole = bezZalomeni(*pole);
    return t;
}

void ulozNastaveni(const QString &cesta, const TINI &ini)
{
    IniSoubor f;
    f.nacti(cesta);
    const QString s = QString::fromLatin1(SekceNastaveni);
    f.zapis(s, QStringLiteral("NazevSubjektu"), ini.NazevSubjektu);
    f.zapis(s, QStringLiteral("JmenoPokladnika"), ini.JmenoPokladnika);
    f.zapis(s, QStringLiteral("VychoziDatum"), QString::number(ini.VychoziDatum));
    f.zapis(s, QStringLiteral("FormatDatumu"), ini.FormatDatumu);
    f.zapis(s, QStringLiteral("Ulice"), ini.Ulice);
    f.zapis(s, QStringLiteral("PSC"), ini.PSC);
    f.zapis(s, QStringLiteral("Mesto"), ini.Mesto);
    f.zapis(s, QStringLiteral("IC"), ini.IC);
    f.zapis(s, QStringLiteral("DIC"), ini.DIC);
    f.zapis(s, QStringLiteral("Tel"), ini.Tel);
    f.zapis(s, QStringLiteral("Email"), ini.Email);
    // The backup folder is a later key: a file that never had it keeps its eleven lines
    // until a folder is set.
    const QString chybi(QChar(1));
    if (!ini.SlozkaZaloh.isEmpty() || f.cti(s, QStringLiteral("SlozkaZaloh"), chybi) != chybi)
        f.zapis(s, QStringLiteral("SlozkaZaloh"), ini.SlozkaZaloh);
    f.zapis(s, QStringLiteral("LimitHotovosti"), QString::number(ini.LimitHotovosti));
    f.uloz(cesta);
}

} // namespace kasibo
