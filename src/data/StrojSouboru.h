#pragma once
// The book in an SQLite file beside the program: one desk, the file's own locking.

#include "data/Stroj.h"

struct sqlite3_stmt;

namespace kasibo {

// Binds one value to a statement of the file: NULL, a whole number, a real, bytes, a date as
// ISO text, anything else as text. With `naMiste` a text is read where it lies, so the value
// must live until the statement has run. False when SQLite refuses.
bool navazHodnotu(sqlite3_stmt *st, int index, const QVariant &v, bool naMiste = false);

class StrojSouboru final : public Stroj
{
public:
    // Qt's driver of the engine.
    static constexpr const char *Ovladac = "QSQLITE";

    const SqlDialekt &dialekt() const override { return SqlDialekt::pro(DruhStroje::SQLite); }
    bool sdilenaKniha() const override { return false; }
    bool umiZalohuSouboru() const override { return true; }
    bool ciziHodnoty() const override { return true; }
    bool doplnujeSchema() const override { return true; }

    QSqlDatabase noveSpojeni(const QString &jmeno) const override;
    void otevri(QSqlDatabase &db, const CilSpojeni &cil) const override;
    PokusOSpojeni zkusSpojeni(const CilSpojeni &cil) const override;

    bool znaNovyKlic(bool primo) const override { return primo; }
    std::unique_ptr<TransakceZapisu> zacniZapis(const QSqlDatabase &db, const QString &prvniPrikaz) const override;

    QList<ObjektSchematu> objektySchematu(const QSqlDatabase &db) const override;
    QList<SloupecTabulky> sloupce(const QSqlDatabase &db, const QString &tabulka) const override;
    qint32 idAplikace(const QSqlDatabase &db) const override;
    QStringList vadyCelistvosti(const QSqlDatabase &db, int nejvyse) const override;

    // Backups and bulk work (HromadneSoubor.cpp / HromadneServer.cpp).
    void zalohuj(const QSqlDatabase &db, const QString &cil) const override;
    qint64 vlozRadky(const QSqlDatabase &db, const QString &tabulka, const QStringList &sloupce,
                     const DalsiRadek &dalsi, const PrubehHromadne &prubeh) const override;
    qint64 znamkaZmen(const QSqlDatabase &db) const override;

protected:
    void nactiPrimo(const QSqlDatabase &db, const QString &sql, const QVariantList &parametry,
                    Cteni &cteni) const override;
    std::unique_ptr<PrikazZapisu> prikazPrimo(const QSqlDatabase &db, const QString &sql) const override;
};

}   // namespace kasibo
