#pragma once
// Several books in one program: which book opens at start (a file named on the command line,
// else the one open last, else the default ledger), and how a book is named to the user.
// Decided without a window; the main window opens what it is given and shows the messages.

#include <QString>
#include <QStringList>

namespace kasibo {

struct KnihaPriStartu
{
    QString soubor;            // the book to open: an absolute path
    QString chybejici;         // a book asked for (on the command line, or open last) that is not there;
                               // the default book opens instead and the user is told (TextChybejiciKnihy)
    bool zArgumentu = false;   // `soubor` came from the command line
};

// The command line's file as an absolute, clean path: a relative one counts from the folder
// the program was started in (`pracovniSlozka`). Empty for an empty argument.
QString cestaZArgumentu(const QString &argument, const QString &pracovniSlozka);

// The program's arguments without the program itself: the book's file, or empty when none is
// given. Arguments after the first are not the program's and are left alone.
QString souborZArgumentu(const QStringList &argumenty);

// Which book to open at start. `naposledy` is the recent list (the most recent first),
// `vychozi` the default ledger. A book that is named but missing gives way to the default one.
// With no argument and an empty recent list this is always the default ledger, as it was
// before several books.
KnihaPriStartu knihaPriStartu(const QString &argument, const QString &pracovniSlozka, const QStringList &naposledy,
                              const QString &vychozi);

// Two paths name the same book (links resolved, the folder too while the file is missing).
bool stejnaKniha(const QString &a, const QString &b);

// What the user is told when a book that was asked for is missing.
QString TextChybejiciKnihy(const QString &chybejici, const QString &vychozi, bool zArgumentu);

// A file asked for while the book is on a server: the server's book stays the one book.
QString TextKnihyNaServeru(const QString &server, const QString &soubor = {});

// The recent list as the menu offers it: the open book first, then the others in their order,
// at most `nejvice` of them.
QStringList nabidkaNaposledy(const QString &otevrena, const QStringList &naposledy, int nejvice);

// The name of the next year's book suggested beside `souborKnihy`: its base name with the year
// ("Pokladna 2025.mdb"; a base name that ends with the closed year has it replaced).
QString jmenoKnihyNaRok(const QString &souborKnihy, int rok);

}   // namespace kasibo
