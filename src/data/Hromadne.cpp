/*
 * Replaces all rows of the open book's Data table with those of a SQLite ledger file, whichever
 * engine holds the book. The file is read through a callback that vlozRadky calls for one row at a
 * time, so the rows are not gathered here first. Deletion, insertion and the identity step share
 * one transaction, and an exception in any of them rolls back to the old rows.
 */
#include "data/Hromadne.h"

#include "data/ChybyDatabaze.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace kasibo {

// Values are matched to columns by position alone, so the SELECT from the file and the insert into
// the book both take their order from this list.
QStringList Stroj::sloupceKnihy()
{
    return {QStringLiteral("Id"),    QStringLiteral("Datum"), QStringLiteral("CisloDokladu"),
            QStringLiteral("Popis"), QStringLiteral("Pohyb"), QStringLiteral("Castka")};
}

qint64 Stroj::nahradRadky(const QSqlDatabase &kniha, const QString &soubor) const
{
    // The file is opened and its query prepared before the transaction begins: a file that lacks
    // one of the columns fails while the book is still untouched.
    SouborKnihy zdroj(soubor, true);
    sqlite3_stmt *st = nullptr;
    const QByteArray dotaz =
        QStringLiteral("SELECT %1 FROM Data ORDER BY Id").arg(sloupceKnihy().join(QStringLiteral(", "))).toUtf8();
    if (sqlite3_prepare_v2(zdroj.h(), dotaz.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw chybaDatabaze(zdroj.h());
    // Declared after zdroj and so destroyed before it: SQLite does not close a connection that
    // still has an unfinalized statement.
    struct Konec
    {
        sqlite3_stmt *st;
        ~Konec() { sqlite3_finalize(st); }
    } konec{st};
    const int sloupcu = sqlite3_column_count(st);
    const DalsiRadek dalsi = [&](QVariantList &radek) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            return false;
        // Thrown from inside vlozRadky, so a file that fails halfway also ends in the rollback
        // below.
        if (rc != SQLITE_ROW)
            throw chybaDatabaze(zdroj.h());
        radek.resize(sloupcu);
        for (int i = 0; i < sloupcu; ++i) {
            // SQLite keeps a type with each value, not with the column, so it is asked for every
            // cell.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                radek[i] = qint64(sqlite3_column_int64(st, i));
                break;
            case SQLITE_FLOAT:
                radek[i] = sqlite3_column_double(st, i);
                break;
            case SQLITE_NULL:
                radek[i] = QVariant();
                break;
            case SQLITE_BLOB:
                radek[i] = QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)),
                                      sqlite3_column_bytes(st, i));
                break;
            default:
                radek[i] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                             sqlite3_column_bytes(st, i));
            }
        }
        return true;
    };

    QSqlDatabase db = kniha;
    const SqlDialekt &d = dialekt();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString zacatek = d.zacatekZapisu();
    if (zacatek.isEmpty() ? !db.transaction() : !q.exec(zacatek))
        throw chybaDatabaze(zacatek.isEmpty() ? db.lastError() : q.lastError());
    qint64 pocet = 0;
    try {
        // Other desks read on; their saves wait for the commit and then see the new rows.
        for (const QString &sql : d.zamekTabulky())
            if (!q.exec(sql))
                throw chybaDatabaze(q.lastError());
        if (!q.exec(QStringLiteral("DELETE FROM Data")))
            throw chybaDatabaze(q.lastError());
        pocet = vlozRadky(db, QStringLiteral("Data"), sloupceKnihy(), dalsi);
        if (!q.exec(d.pokracovaniIdentity()))
            throw chybaDatabaze(q.lastError());
        // Dropping the query releases its statement, so that none is still active on the
        // connection when the transaction ends.
        q = QSqlQuery();
        if (!db.commit())
            throw chybaDatabaze(db.lastError());
    } catch (...) {
        q = QSqlQuery();
        db.rollback();
        throw;
    }
    return pocet;
}

}   // namespace kasibo
