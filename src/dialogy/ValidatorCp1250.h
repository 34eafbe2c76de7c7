#pragma once
// A text box that keeps only what code page 1250 can hold, which is what the settings file,
// the print module and the exports write: any other character (an emoji, Chinese) becomes
// "?" as it is typed, pasted or filled in, so the user sees what the files will hold.
//
//     pole->setValidator(new ValidatorCp1250(pole));

#include <QValidator>

namespace kasibo {

class ValidatorCp1250 : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &vstup, int &kurzor) const override;
};

} // namespace kasibo
