#pragma once
// Texts with placeholders of the report templates (see FORMAT.md):
//
//   [P:NazevSubjektu]            a parameter
//   [F:Datum|d.M.yyyy]           a field of the current row, with a format
//   [S:prijem - S:vydaj]         running sums of the report's variables
//   [Strana] / [Stran]           page number / page count

#include "Format.h"
#include "Vyraz.h"

#include <QString>
#include <QVector>

#include <memory>

namespace tiskmod {

// A text with placeholders, split into literal pieces and expressions.
class Sablona
{
public:
    Sablona() = default;
    // Throws ChybaVyrazu.
    Sablona(const QString &text, Slovnik &slovnik);
    QString text(const Kontext &k) const;
    bool jeStala() const;  // no placeholders: the text is the same on every row
    const QString &zdroj() const { return m_zdroj; }

private:
    struct Kus
    {
        QString literal;
        std::shared_ptr<const Vyraz> vyraz;
        Format format;
    };
    QVector<Kus> m_kusy;
    QString m_zdroj;
};

} // namespace tiskmod
