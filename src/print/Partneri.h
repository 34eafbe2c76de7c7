#pragma once
// The parties vouchers were printed for (payers and recipients of cash), kept in a table of their
// own in the ledger's database file so that the voucher dialog can offer them again.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace kasibo {

struct Partner
{
    QString jmeno;
    QString adresa;
    QString ic;
    QString dic;

    bool operator==(const Partner &) const = default;
};

class Partneri
{
public:
    explicit Partneri(QSqlDatabase db) : m_db(std::move(db)) {}

    // Every remembered party, by name (case-insensitive). Creates the table when it is missing;
    // throws ChybaDatabaze.
    QList<Partner> vsichni();
    // Remembers a party under its name; a known name takes the new details. A party without a
    // name is not kept (nothing could offer it). Throws ChybaDatabaze.
    void zapamatuj(const Partner &p);

private:
    void zajistiTabulku();

    QSqlDatabase m_db;
};

} // namespace kasibo
