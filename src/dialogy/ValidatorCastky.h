#pragma once
// The filter of every field that takes an amount in whole crowns: digits, a sign and the
// decimal separators stay; thousands separators (spaces) are dropped silently, anything else
// with a beep. Typed keys, pasted text and text set through the accessibility interface all
// pass here. What stays is read with rozebratCastku (data/VstupCastky.h) when it is used.

#include "dialogy/Presenter.h"
#include "data/VstupCastky.h"

#include <QValidator>

namespace kasibo {

class ValidatorCastky : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &vstup, int &kurzor) const override
    {
        const UpravenyVstup v = upravitVstupCastky(vstup, kurzor);
        if (v.odmitnuto)
            presenter().pipnout();
        vstup = v.text;
        kurzor = v.kurzor;
        return Acceptable;
    }
};

} // namespace kasibo
