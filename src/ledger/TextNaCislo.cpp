/*
 * Strips a text to its digits and signs and reads the rest as an integer: "PPD0012" gives 12,
 * "1-2" gives 0.
 */
#include "ledger/TextNaCislo.h"

namespace kasibo {

int TextNaCislo(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("0"))
        return 0;
    QString zbytek;
    zbytek.reserve(text.size());
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-')
            zbytek += c;
    if (zbytek.isEmpty())
        return 0;
    bool ok = false;
    const int cislo = zbytek.toInt(&ok, 10);
    return ok ? cislo : 0;
}

} // namespace kasibo
