#pragma once
// Moving a book to the server: the ledger of a database file copied into the server's empty
// table Data in one transaction, checked by the counts and the sums before it is committed.

#include <QString>

namespace kasibo {

class Kniha;

struct VysledekPrenosu
{
    bool ok = false;
    int zaznamu = 0;
    QString zprava;   // Czech: what was done, or why nothing was
};

// `ledger` is connected to the server; `soubor` is the database file, read and never changed.
// Refuses, with nothing changed, when the server's table already holds records, when the
// file cannot be read, or when the copy does not match the file in count or sums.
VysledekPrenosu PrenesKnihuNaServer(Kniha &kniha, const QString &soubor);

} // namespace kasibo
