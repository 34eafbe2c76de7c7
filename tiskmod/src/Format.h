#pragma once
// The formats of the placeholders: how a value becomes text.

#include <QString>
#include <QVariant>

namespace tiskmod {

// How a value becomes text: a number pattern ("#,##0.00 Kč"), a date pattern ("d.M.yyyy"),
// or a named form ("mesic" leden, "Mesic" Leden, "velka", "mala").
class Format
{
public:
    Format() = default;
    // A pattern with # or 0 is a number pattern; anything else is a date pattern (QLocale).
    explicit Format(const QString &vzor);
    QString text(const QVariant &hodnota) const;
    bool prazdny() const { return m_vzor.isEmpty(); }

private:
    enum class Jmenny { Zadny, Mesic, MesicVelky, Velka, Mala };
    QString m_vzor;
    Jmenny m_jmenny = Jmenny::Zadny;
    // number pattern
    bool m_cislo = false;
    QString m_predpona, m_pripona;
    int m_desetinna = 0;
    int m_minCelych = 1;
    bool m_skupiny = false;
};

} // namespace tiskmod
