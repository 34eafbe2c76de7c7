#include "ledger/Start.h"

#include "data/Errors.h"
#include "ledger/Ledger.h"
#include "ledger/Schema.h"

#include <QFileInfo>

namespace kasibo {

VysledekStartu otevriPriStartu(Ledger &ledger, const QString &souborDatabaze)
{
    VysledekStartu v;
    if (!QFileInfo::exists(souborDatabaze)) {
        Ledger::VytvorDatabazi(souborDatabaze);
        // Whether the file is there now, not what the call said: that is what connecting needs.
        if (!QFileInfo::exists(souborDatabaze)) {
            v.stav = Start::NelzeZalozitDatabazi;
            return v;
        }
        v.zalozenaDatabaze = true;
    }

    try {
        ledger.pripoj(souborDatabaze);
    } catch (const KasiboError &) {
        v.stav = Start::NelzePripojit;
        return v;
    }

    if (!ledger.ExistujeTabulka(Pole::Tabulka)) {
        if (!ledger.VytvorTabulku()) {
            v.stav = Start::NelzeZalozitTabulku;
            return v;
        }
        v.zalozenaTabulka = true;
    }

    try {
        ledger.otevriKnihu();
    } catch (const KasiboError &e) {
        v.stav = Start::NelzeOtevrit;
        v.chyba = e.message();
    }
    return v;
}

} // namespace kasibo
