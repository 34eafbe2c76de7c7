#include "data/Stroj.h"

#include "data/ChybyDatabaze.h"
#include "data/Hromadne.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

namespace kasibo {

namespace {

class StrojSouboru final : public Stroj
{
public:
    const SqlDialekt &dialekt() const override { return SqlDialekt::pro(DruhStroje::SQLite); }
    bool sdilenaKniha() const override { return false; }
    bool umiZalohuSouboru() const override { return true; }
    void zalohuj(const QSqlDatabase &db, const QString &cil) const override { zalohujSoubor(db, cil); }
    qint64 vlozRadky(const QSqlDatabase &db, const QString &t, const QStringList &s, const DalsiRadek &d,
                     const PrubehHromadne &p) const override
    {
        return vlozRadkySoubor(db, t, s, d, p);
    }
    qint64 znamkaZmen(const QSqlDatabase &db) const override { return znamkaZmenSoubor(db); }
};

class StrojServeru final : public Stroj
{
public:
    const SqlDialekt &dialekt() const override { return SqlDialekt::pro(DruhStroje::PostgreSQL); }
    bool sdilenaKniha() const override { return true; }
    bool umiZalohuSouboru() const override { return false; }
    void zalohuj(const QSqlDatabase &db, const QString &cil) const override { zalohujServer(db, cil); }
    qint64 vlozRadky(const QSqlDatabase &db, const QString &t, const QStringList &s, const DalsiRadek &d,
                     const PrubehHromadne &p) const override
    {
        return vlozRadkyServer(db, t, s, d, p);
    }
    qint64 znamkaZmen(const QSqlDatabase &db) const override { return znamkaZmenServer(db); }
};

} // namespace

const Stroj &Stroj::souboru()
{
    static const StrojSouboru s;
    return s;
}

const Stroj &Stroj::serveru()
{
    static const StrojServeru s;
    return s;
}

const Stroj &Stroj::pro(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? serveru() : souboru();
}

Stroj::DocasnySoubor::DocasnySoubor(const QString &soubor, bool pouzeCteni)
{
    static QAtomicInt citac;
    m_jmeno = QStringLiteral("kasibo-docasny-%1").arg(citac.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_jmeno);
    m_db.setDatabaseName(soubor);
    m_db.setConnectOptions(pouzeCteni ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        const DatabaseError chyba = chybaDatabaze(m_db.lastError());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_jmeno);
        throw chyba;
    }
}

Stroj::DocasnySoubor::~DocasnySoubor()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_jmeno);
}

} // namespace kasibo
