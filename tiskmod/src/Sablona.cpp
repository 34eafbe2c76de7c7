/*
 * Parses a template text once, in the constructor, into an ordered list of literal pieces and
 * compiled expressions. text() then walks that list for a given Kontext and joins the pieces, so
 * the source is not scanned again for each row.
 */
#include "Sablona.h"

namespace tiskmod {

Sablona::Sablona(const QString &text, Slovnik &slovnik) : m_zdroj(text)
{
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QChar('[')) {
            literal += c;
            ++i;
            continue;
        }
        // "a[[b]" yields the literal "a[b]": a "]" outside a placeholder is ordinary text.
        if (i + 1 < text.size() && text[i + 1] == QChar('[')) {
            literal += QChar('[');
            i += 2;
            continue;
        }
        // The placeholder runs to the first ']' outside apostrophes; its format follows the
        // last '|' outside apostrophes.
        qsizetype j = i + 1;
        // A doubled apostrophe flips this twice, so the scan stays inside the quoted string.
        bool vApostrofech = false;
        qsizetype svislitko = -1;
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            if (d == QChar('\''))
                vApostrofech = !vApostrofech;
            else if (!vApostrofech && d == QChar('|'))
                svislitko = j;
            else if (!vApostrofech && d == QChar(']'))
                break;
        }
        // An unclosed apostrophe also ends here, since it hides every later "]".
        if (j >= text.size())
            throw ChybaVyrazu(QStringLiteral("v textu „%1“ chybí „]“").arg(text));
        // For "[F:Datum|d.M.yyyy]", i = 0, svislitko = 8 and j = 17, giving "F:Datum" and
        // "d.M.yyyy".
        const QString vyraz = svislitko < 0 ? text.mid(i + 1, j - i - 1) : text.mid(i + 1, svislitko - i - 1);
        const QString format = svislitko < 0 ? QString() : text.mid(svislitko + 1, j - svislitko - 1);
        // Pending literal text must go in before the expression to keep the source order.
        if (!literal.isEmpty()) {
            m_kusy.append(Kus{literal, nullptr, Format()});
            literal.clear();
        }
        m_kusy.append(Kus{QString(), Vyraz::preloz(vyraz, slovnik), format.isEmpty() ? Format() : Format(format)});
        i = j + 1;
    }
    if (!literal.isEmpty())
        m_kusy.append(Kus{literal, nullptr, Format()});
}

QString Sablona::text(const Kontext &k) const
{
    QString vysledek;
    for (const Kus &kus : m_kusy) {
        if (kus.vyraz)
            vysledek += kus.format.text(kus.vyraz->hodnota(k));
        else
            vysledek += kus.literal;
    }
    return vysledek;
}

// An empty template has no pieces and counts as constant.
bool Sablona::jeStala() const
{
    for (const Kus &kus : m_kusy)
        if (kus.vyraz)
            return false;
    return true;
}

} // namespace tiskmod
