/*
 * Pure functions derive the command switches and label texts from the position, record count and
 * state passed in, keeping nothing between calls.
 */
#include "ledger/Pohled.h"

namespace kasibo {

PovoleniPrikazu pravidlaPrikazu(int pozice, int pocet, DatasetState stav, bool otevreno)
{
    PovoleniPrikazu p;
    p.naZacatek = pozice > 1;
    // An insertion's negative position passes too: at -1 with 3 records naKonec is true while
    // naZacatek is false.
    p.naKonec = pozice < pocet && pocet > 0;
    p.uprava = pocet > 0 && stav == DatasetState::Browse;
    p.neprazdna = otevreno && pocet > 0;
    return p;
}

QString textPocitadla(int pozice, int pocet)
{
    return QString::number(pozice < 0 ? 0 : pozice) + QStringLiteral(" z ") + QString::number(pocet);
}

QString textRezimu(DatasetState stav)
{
    switch (stav) {
    case DatasetState::Browse:
        return QStringLiteral("[Prohlížení]");
    case DatasetState::Edit:
        return QStringLiteral("[Editace]");
    case DatasetState::Insert:
        return QStringLiteral("[Vkládání]");
    default:
        return {};
    }
}

} // namespace kasibo
