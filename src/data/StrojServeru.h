#pragma once
// The book on a PostgreSQL server shared by several desks: their changes are announced, the
// connection is watched and opened again when it breaks, a save whose end was cut off is
// looked up.

#include "data/Stroj.h"

namespace kasibo {

class StrojServeru final : public Stroj
{
public:
    // Qt's driver of the engine.
    static constexpr const char *Ovladac = "QPSQL";

    const SqlDialekt &dialekt() const override { return SqlDialekt::pro(DruhStroje::PostgreSQL); }
    bool sdilenaKniha() const override { return true; }
    bool umiZalohuSouboru() const override { return false; }
    bool ciziHodnoty() const override { return false; }
    bool doplnujeSchema() const override { return false; }

    QSqlDatabase noveSpojeni(const QString &jmeno) const override;
    void otevri(QSqlDatabase &db, const CilSpojeni &cil) const override;
    PokusOSpojeni zkusSpojeni(const CilSpojeni &cil) const override;

    bool znaNovyKlic(bool) const override { return false; }
    std::unique_ptr<TransakceZapisu> zacniZapis(const QSqlDatabase &db, const QString &prvniPrikaz) const override;
    std::optional<bool> osudTransakce(const QSqlDatabase &db, qint64 cislo) const override;

    bool spojeniPreruseno(const QSqlDatabase &db) const override;
    bool mimoTransakci(const QSqlDatabase &db) const override;
    void obnovSpojeni(const QSqlDatabase &db) const override;
    bool zacniObnovu(const QSqlDatabase &db) const override;
    KrokObnovy krokObnovy(const QSqlDatabase &db) const override;

    bool poslouchejZmeny(const QSqlDatabase &db, QObject *kontext, std::function<void()> priZmene) const override;

    QList<SloupecTabulky> sloupce(const QSqlDatabase &db, const QString &tabulka) const override;

    // Backups and bulk work (HromadneSoubor.cpp / HromadneServer.cpp).
    void zalohuj(const QSqlDatabase &db, const QString &cil) const override;
    qint64 vlozRadky(const QSqlDatabase &db, const QString &tabulka, const QStringList &sloupce,
                     const DalsiRadek &dalsi, const PrubehHromadne &prubeh) const override;
    qint64 znamkaZmen(const QSqlDatabase &db) const override;

protected:
    void nactiPrimo(const QSqlDatabase &db, const QString &sql, const QVariantList &parametry,
                    Cteni &cteni) const override;
    std::unique_ptr<PrikazZapisu> prikazPrimo(const QSqlDatabase &db, const QString &sql) const override;

private:
    // A connection opened again: its session as on the first opening, and its listening.
    void poObnoveni(const QSqlDatabase &db) const;
};

}   // namespace kasibo
