#include "dialogy/ValidatorCp1250.h"

#include "data/Cp1250.h"

namespace kasibo {

QValidator::State ValidatorCp1250::validate(QString &vstup, int &kurzor) const
{
    const QString upraveny = jenZnakyCp1250(vstup);
    if (upraveny != vstup) {
        // The cursor stays behind what was typed: a pair of surrogates is one "?".
        kurzor = int(jenZnakyCp1250(vstup.left(kurzor)).size());
        vstup = upraveny;
    }
    return Acceptable;
}

} // namespace kasibo
