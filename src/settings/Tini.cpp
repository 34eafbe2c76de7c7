#include "settings/Tini.h"

#include "data/VstupCastky.h"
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
    // The limit reads as the settings field reads it; an empty value is no limit, and only a
    // missing key or a value that is no whole number of crowns falls back to the legal one.
    const QString chybi(QChar(1));
    const QString limit = f.cti(s, QStringLiteral("LimitHotovosti"), chybi);
    if (limit != chybi) {
        int n = 0;
        switch (rozebratZapsanouCastku(limit, &n)) {
        case StavCastky::Prazdna:
            ini.LimitHotovosti = 0;
            break;
        case StavCastky::Platna:
            if (n >= 0)
                ini.LimitHotovosti = n;
            break;
        default:
            break;
        }
    }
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
    QList<std::pair<QString, QString>> klice = {
        {QStringLiteral("NazevSubjektu"), ini.NazevSubjektu},
        {QStringLiteral("JmenoPokladnika"), ini.JmenoPokladnika},
        {QStringLiteral("VychoziDatum"), QString::number(ini.VychoziDatum)},
        {QStringLiteral("FormatDatumu"), ini.FormatDatumu},
        {QStringLiteral("Ulice"), ini.Ulice},
        {QStringLiteral("PSC"), ini.PSC},
        {QStringLiteral("Mesto"), ini.Mesto},
        {QStringLiteral("IC"), ini.IC},
        {QStringLiteral("DIC"), ini.DIC},
        {QStringLiteral("Tel"), ini.Tel},
        {QStringLiteral("Email"), ini.Email},
    };
    // The backup folder is a later key: a file that never had it keeps its eleven lines
    // until a folder is set.
    const QString chybi(QChar(1));
    if (!ini.SlozkaZaloh.isEmpty() || f.cti(s, QStringLiteral("SlozkaZaloh"), chybi) != chybi)
        klice.append({QStringLiteral("SlozkaZaloh"), ini.SlozkaZaloh});
    klice.append(
        {QStringLiteral("LimitHotovosti"), ini.LimitHotovosti > 0 ? QString::number(ini.LimitHotovosti) : QString()});
    // One block in the record's order, wherever the keys stood before and in whatever order
    // they were added to the file.
    f.zapisBlok(s, klice);
    f.uloz(cesta);
}

} // namespace kasibo
