#pragma once
// Small rules that need no window: the dialogs and the main window show their results.

#include <QChar>
#include <QString>

namespace kasibo {

// Pocet copies of Znak; empty for Pocet <= 0.
QString OpakujZnak(QChar Znak, int Pocet);

// The year of Clock::today().
quint16 AktualniRok();

// The longest owner's name shown in the caption (longer ones end with an ellipsis).
inline constexpr int NejdelsiNazevVTitulku = 120;
// The main window's caption: "Pokladní kniha - " and the name, or the title alone. A book other
// than the default one adds its file's name (" - Pokladna 2025.mdb"), so that two windows on two
// books tell themselves apart.
QString TitulekHlavnihoOkna(const QString &nazevSubjektu, const QString &jmenoSouboruKnihy = {});

} // namespace kasibo
