#pragma once
// What the amount field takes: whole crowns, typed or pasted.
//
// Spaces (also the no-break ones) are thousands separators and are dropped, so "20 000" is
// 20000. Only digits, a sign and the decimal comma or point stay in the field; anything else is
// refused. A decimal comma or point followed by digits is refused when the record is saved
// ("Částka se zadává v celých korunách."), so "20 000,50" never becomes 2000050.

#include <QString>

namespace kasibo {

struct UpravenyVstup
{
    QString text;            // what the field holds afterwards
    int kurzor = 0;          // the cursor moved with the dropped characters
    bool odmitnuto = false;  // a character other than a space was dropped
};

// The text of the field after a key or a paste (kurzor: the cursor in `text`).
UpravenyVstup upravitVstupCastky(const QString &text, int kurzor);

enum class StavCastky {
    Prazdna,       // nothing typed
    Platna,        // a whole number within the field's 32-bit range
    Desetinna,     // a decimal comma or point with digits after it
    MimoRozsah,    // a whole number beyond the 32-bit range
    Neplatna,      // anything else ("1-2", "-")
};

// Reads the field's text; `castka` gets the amount when it is Platna. A trailing comma or
// point without digits ("500,") reads as the whole number before it.
StavCastky rozebratCastku(const QString &text, int *castka = nullptr);

// The same for a text as it was typed or stored, before the field's filter: the thousands
// separators (spaces) are dropped first; any other character the field refuses makes it Neplatna.
StavCastky rozebratZapsanouCastku(const QString &text, int *castka = nullptr);

inline const char *const TextCelychKorun = "Částka se zadává v celých korunách.";

// What the user is told about an amount that is not a whole number the field can hold; empty
// when it is one or nothing was typed.
QString TextChybyCastky(const QString &text);

} // namespace kasibo
