#pragma once
// Settings with every owner's detail filled in, as a user who set the program up has them: for
// tests and benchmarks that print or show those details.

#include "settings/Tini.h"

#include <QString>

inline kasibo::TINI vyplneneNastaveni()
{
    kasibo::TINI ini;
    ini.NazevSubjektu = QStringLiteral("Truhlářství Dvořák s.r.o.");
    ini.JmenoPokladnika = QStringLiteral("Jana Nováková");
    ini.Ulice = QStringLiteral("Na Příkopě 12");
    ini.PSC = QStringLiteral("110 00");
    ini.Mesto = QStringLiteral("Praha 1");
    ini.IC = QStringLiteral("12345678");
    ini.DIC = QStringLiteral("CZ12345678");
    ini.Tel = QStringLiteral("222 333 444");
    ini.Email = QStringLiteral("pokladna@dvorak.cz");
    return ini;
}
