#pragma once
// What the accountant's program needs to know of one book: its cash account there, the series
// its voucher numbers go under and the booking codes of income and expense. Each cash box has
// its own in the accountant's program, so the values belong to the book, not to the program:
// they live in the state file under the book's identity (StavProgramu::hodnotaKnihy).

#include <QString>

namespace kasibo {

class StavProgramu;

// The longest value of each: the accountant's program takes an identifier of at most 19
// characters.
inline constexpr int NejdelsiUdajUcetnictvi = 19;
// The cash account when the book names none.
inline constexpr char VychoziPokladnaUcetnictvi[] = "HP";

struct UcetniNastaveni
{
    QString pokladna = QString::fromLatin1(VychoziPokladnaUcetnictvi);   // "Pokladna v účetnictví"
    QString rada;                // "Řada v účetnictví": goes before the voucher number, may be empty
    QString predkontacePrijmu;   // "Předkontace příjmů", empty = none
    QString predkontaceVydaju;   // "Předkontace výdajů", empty = none

    bool operator==(const UcetniNastaveni &) const = default;
};

// The book's values; a missing or empty cash account gives VychoziPokladnaUcetnictvi.
UcetniNastaveni nactiUcetnictvi(const StavProgramu &stav, const QString &identitaKnihy);
// Sets the book's values in `stav`; writing the file is the caller's (StavProgramu::uloz).
void nastavUcetnictvi(StavProgramu &stav, const QString &identitaKnihy, const UcetniNastaveni &u);

// Why the accountant's program could not take the values (one too long, a character the file's
// code page or XML cannot carry), naming the setting as the dialog does; empty when they are fine.
QString vadaUcetnichNastaveni(const UcetniNastaveni &u);

} // namespace kasibo
