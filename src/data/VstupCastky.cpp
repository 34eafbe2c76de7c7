/*
 * Turns the text of an amount field into a whole number, or into the reason why it is not one.
 * upravitVstupCastky() filters characters, rozebratCastku() judges what is left, and
 * rozebratZapsanouCastku() chains the two for text that has not been filtered yet.
 * TextChybyCastky() words the result for the user.
 */
#include "data/VstupCastky.h"

#include <QLocale>

#include <limits>

namespace kasibo {

namespace {

bool oddelovacTisicu(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2007) || c == QChar(0x2009);
}

bool povoleny(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u',' || c == u'.';
}

// An empty range is false, which is what makes "-", "," and ",5" Neplatna.
bool cislice(const QString &t, qsizetype od, qsizetype do_)
{
    if (od >= do_)
        return false;
    for (qsizetype i = od; i < do_; ++i)
        if (t[i] < u'0' || t[i] > u'9')
            return false;
    return true;
}

} // namespace

// Each character dropped before the original cursor moves it one to the left: "1 234x" with the
// cursor at 6 becomes "1234" with the cursor at 4, and the x sets odmitnuto.
UpravenyVstup upravitVstupCastky(const QString &text, int kurzor)
{
    UpravenyVstup v;
    v.text.reserve(text.size());
    v.kurzor = kurzor;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (povoleny(c)) {
            v.text += c;
            continue;
        }
        if (!oddelovacTisicu(c))
            v.odmitnuto = true;
        if (i < kurzor)
            --v.kurzor;
    }
    return v;
}

StavCastky rozebratCastku(const QString &vstup, int *castka)
{
    const QString t = vstup.trimmed();
    if (t.isEmpty())
        return StavCastky::Prazdna;
    const qsizetype zacatek = (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
    qsizetype konec = t.size();
    const qsizetype carka = [&] {
        for (qsizetype i = zacatek; i < t.size(); ++i)
            if (t[i] == u',' || t[i] == u'.')
                return i;
        return qsizetype(-1);
    }();
    if (carka >= 0) {
        if (!cislice(t, zacatek, carka))
            return StavCastky::Neplatna;
        // A second comma or point fails the digit test below, so "1,2,3" is Neplatna and not
        // Desetinna.
        if (carka + 1 == t.size())
            konec = carka;   // "500," is 500
        else
            return cislice(t, carka + 1, t.size()) ? StavCastky::Desetinna : StavCastky::Neplatna;
    }
    if (!cislice(t, zacatek, konec))
        return StavCastky::Neplatna;
    bool ok = false;
    // Only digits after an optional sign get this far, so a failure can only mean overflow, as
    // with 2147483648.
    const int hodnota = t.left(konec).toInt(&ok, 10);
    if (!ok)
        return StavCastky::MimoRozsah;
    if (castka)
        *castka = hodnota;
    return StavCastky::Platna;
}

StavCastky rozebratZapsanouCastku(const QString &text, int *castka)
{
    const UpravenyVstup v = upravitVstupCastky(text, 0);
    return v.odmitnuto ? StavCastky::Neplatna : rozebratCastku(v.text, castka);
}

QString TextChybyCastky(const QString &vstup)
{
    // Trimmed first, so that a tab or line end around the amount is not taken for a refused
    // character.
    const QString text = vstup.trimmed();
    switch (rozebratZapsanouCastku(text)) {
    case StavCastky::Prazdna:
    case StavCastky::Platna:
        break;
    case StavCastky::Desetinna:
        return QString::fromUtf8(TextCelychKorun);
    case StavCastky::MimoRozsah: {
        const QLocale loc;
        return QStringLiteral("Částka %1 je mimo povolený rozsah. Zadejte celé číslo od %2 do %3.")
            .arg(text, loc.toString(std::numeric_limits<int>::min()), loc.toString(std::numeric_limits<int>::max()));
    }
    case StavCastky::Neplatna:
        return QStringLiteral("Částka „%1“ není celé číslo. Zadejte částku v celých korunách, "
                              "jen číslicemi, případně se znaménkem.")
            .arg(text);
    }
    return QString();
}

} // namespace kasibo
