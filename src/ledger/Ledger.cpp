#include "ledger/Ledger.h"

#include "data/Clock.h"
#include "ledger/Format.h"
#include "ledger/SpojeniServeru.h"
#include "ledger/Schema.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

static void nactiZdroje()
{
    Q_INIT_RESOURCE(core);
}

namespace kasibo {

namespace {

QString textChyby(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

const TINI &vychoziNastaveni()
{
    static const TINI ini;
    return ini;
}

} // namespace

Ledger::Ledger(QObject *parent) : QObject(parent)
{
    static QAtomicInt pocitadlo;
    m_spojeni = QStringLiteral("kasibo-%1").arg(pocitadlo.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_spojeni);
    m_data = std::make_unique<Dataset>(m_db);
    m_funkce = std::make_unique<Dataset>(m_db);
    m_sestavy = std::make_unique<Dataset>(m_db);

    m_data->setUpdateTable(Pole::Tabulka, Pole::Id);
    deklarujPoleKnihy(*m_data);
    m_data->afterInsert = [this](Dataset &ds) { ADODataSet1AfterInsert(ds); };
    m_data->beforePost = [this](Dataset &ds) { ADODataSet1BeforePost(ds); };
    PosledniDatum = Clock::today();
}

Ledger::~Ledger()
{
    m_data.reset();
    m_funkce.reset();
    m_sestavy.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_spojeni);
}

const TINI &Ledger::nastaveni() const
{
    return m_ini ? *m_ini : vychoziNastaveni();
}

void Ledger::oznam(const QString &text)
{
    if (zprava)
        zprava(text);
}

// --- the database file -----------------------------------------------------------

QByteArray Ledger::sablonaDatabaze()
{
    nactiZdroje();
    QFile f(QStringLiteral(":/DATABAZE"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool Ledger::VytvorDatabazi(const QString &cesta)
{
    const QByteArray sablona = sablonaDatabaze();
    if (sablona.isEmpty())
        return false;
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write(sablona) == sablona.size() && f.flush();
    f.close();
    if (!ok)
        f.remove();   // never leave half a database behind
    return ok;
}

void Ledger::pripoj(const QString &cesta)
{
    odpoj();
    if (m_db.driverName() != QLatin1String("QSQLITE")) {
        const QString jmeno = m_spojeni;
        nastavSpojeni(QSqlDatabase());
        QSqlDatabase::removeDatabase(jmeno);
        nastavSpojeni(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), jmeno));
    }
    m_db.setDatabaseName(cesta);
    if (!m_db.open())
        throw DatabaseError(textChyby(m_db.lastError()));
    // The driver opens any file lazily: only a first statement tells a database from
    // anything else. Reading the schema writes nothing.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
        const QString chyba = textChyby(q.lastError());
        q = QSqlQuery();
        m_db.close();
        throw DatabaseError(chyba);
    }
    for (const QString &prikaz : dialekt().nastaveniSpojeni())
        q.exec(prikaz);
}

void Ledger::nastavSpojeni(QSqlDatabase db)
{
    m_db = std::move(db);
    m_data->setDatabase(m_db);
    m_funkce->setDatabase(m_db);
    m_sestavy->setDatabase(m_db);
}

void Ledger::pripojServer(const NastaveniServeru &server, const QString &heslo)
{
    odpoj();
    // The same connection name on the other driver: the datasets follow it.
    const QString jmeno = m_spojeni;
    nastavSpojeni(QSqlDatabase());
    QSqlDatabase::removeDatabase(jmeno);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), jmeno);
    if (!db.isValid())
        throw DatabaseError(QStringLiteral("Ovladač databázového serveru PostgreSQL (QPSQL) není nainstalován."));
    nastavSpojeni(db);
    m_db.setHostName(server.Adresa.trimmed());
    m_db.setPort(server.Port);
    m_db.setDatabaseName(server.Databaze);
    m_db.setUserName(server.Uzivatel);
    m_db.setPassword(heslo);
    m_db.setConnectOptions(volbySpojeni());
    if (!m_db.open())
        throw DatabaseError(textChyby(m_db.lastError()));
    QSqlQuery q(m_db);
    for (const QString &prikaz : dialekt().nastaveniSpojeni())
        if (!q.exec(prikaz))
            throw DatabaseError(textChyby(q.lastError()));
}

bool Ledger::pripojeno() const
{
    return m_db.isOpen();
}

void Ledger::odpoj()
{
    zavri();
    if (m_sestavy)
        m_sestavy->close();
    if (m_db.isOpen())
        m_db.close();
}

bool Ledger::ExistujeTabulka(const QString &jmeno)
{
    const QStringList tabulky = m_db.tables(QSql::Tables);   // user tables only
    for (const QString &t : tabulky)
        if (t.compare(jmeno, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Ledger::VytvorTabulku()
{
    if (!m_db.transaction())
        return false;
    QSqlQuery q(m_db);
    for (const QString &sql : dialekt().vytvoreniTabulky() + dialekt().oznamovaniZmen()) {
        if (!q.exec(sql)) {
            q = QSqlQuery();
            m_db.rollback();
            return false;
        }
    }
    return m_db.commit();
}

bool Ledger::pripravOznamovani()
{
    const QStringList prikazy = dialekt().oznamovaniZmen();
    if (prikazy.isEmpty())
        return true;
    {
        QSqlQuery q(m_db);
        if (q.exec(dialekt().existujeOznamovani()) && q.next())
            return true;
    }
    if (!m_db.transaction())
        return false;
    QSqlQuery q(m_db);
    for (const QString &sql : prikazy) {
        if (!q.exec(sql)) {
            q = QSqlQuery();
            m_db.rollback();
            return false;
        }
    }
    return m_db.commit();
}

// --- datasets --------------------------------------------------------------------

void Ledger::otevriKnihu()
{
    m_data->close();
    m_data->setCommandText(QStringLiteral("SELECT * FROM Data ORDER BY Datum, Id"));
    m_data->open();
    const QString &format = nastaveni().FormatDatumu;
    if (!format.isEmpty())
        m_data->setDisplayFormat(Pole::Datum, format);
}

void Ledger::zavri()
{
    if (m_funkce && m_funkce->isOpen())
        m_funkce->close();
    if (m_data && m_data->isOpen())
        m_data->close();
}

QVariant Ledger::jednaHodnota(const QString &sql, const QVariantList &parametry)
{
    Dataset &f = *m_funkce;
    f.close();
    f.setCommandText(sql, parametry);
    struct Zavri
    {
        Dataset &ds;
        ~Zavri() { ds.close(); }
    } zavri{f};
    f.open();
    if (f.isEmpty())
        return {};
    return f.value(0);
}

// --- rules -----------------------------------------------------------------------

QString Ledger::NoveCisloDokladu()
{
    const QVariant v = jednaHodnota(dialekt().nejvyssiCislo());
    qint64 nejvetsi = 0;
    if (!v.isNull()) {
        const QString text = v.toString();
        bool ok = false;
        nejvetsi = text.toLongLong(&ok);
        if (!ok || nejvetsi < 0) {
            oznam(QStringLiteral("Nejvyšší číslo dokladu v databázi (\"%1\") nekončí čtyřmi číslicemi, "
                                 "další číslo dokladu nelze určit.\r\n"
                                 "Opravte číslo dokladu nebo vytvořte novou číselnou řadu dokladů.")
                      .arg(text));
            throw Abort();
        }
    }
    if (nejvetsi >= NejvyssiCisloDokladu) {
        oznam(QStringLiteral("Číselná řada dokladů je vyčerpána: další číslo dokladu by přesáhlo 9999.\r\n"
                             "Vytvořte novou číselnou řadu dokladů (menu Nástroje)."));
        throw Abort();
    }
    return cisliceDokladu(nejvetsi + 1);
}

bool Ledger::PocetSCislem(const QString &cislice)
{
    if (cislice.size() != DelkaCislic)
        return true;
    const QVariant v = jednaHodnota(dialekt().pocetSCislem(), {cislice});
    return v.toLongLong() > 0;
}

qint64 Ledger::SoucetPrijmu()
{
    return jednaHodnota(QStringLiteral("SELECT SUM(Castka) AS CelkemPrijem FROM Data WHERE Pohyb = 1")).toLongLong();
}

qint64 Ledger::SoucetVydaju()
{
    return jednaHodnota(QStringLiteral("SELECT SUM(Castka) AS CelkemVydaj FROM Data WHERE Pohyb = 0")).toLongLong();
}

void Ledger::ADODataSet1AfterInsert(Dataset &ds)
{
    const QString cislo = NoveCisloDokladu();
    switch (VychoziDatum(nastaveni().VychoziDatum)) {
    case VychoziDatum::Dnes:
        ds.setValue(Pole::Datum, Clock::today());
        break;
    case VychoziDatum::PosledniUlozene:
        ds.setValue(Pole::Datum, PosledniDatum);
        break;
    default:   // any other number in the settings file: the record begins without a date
        break;
    }
    ds.setValue(Pole::CisloDokladu, QString(PredponaNovehoDokladu) + cislo);
}

void Ledger::ADODataSet1BeforePost(Dataset &ds)
{
    if (ds.isNull(Pole::Datum)) {
        oznam(QStringLiteral("Kolonka Datum musí být vyplněná!"));
        throw Abort();
    }
    if (ds.isNull(Pole::Pohyb)) {
        oznam(QStringLiteral("Musí být zvoledný pohyb!"));
        throw Abort();
    }
    if (ds.isNull(Pole::Castka)) {
        oznam(QStringLiteral("Musí být vyplněná kolonka Částka!"));
        throw Abort();
    }
    const int pohyb = ds.asInteger(Pole::Pohyb);
    const QString cislo = ds.asString(Pole::CisloDokladu);
    if (pohyb == int(Pohyb::Vydaj) || pohyb == int(Pohyb::Prijem)) {
        // Only the first letter: a temporary number of the renumbering keeps its "XX".
        if (cislo.isEmpty() || cislo.front() != pismenoDokladu(Pohyb(pohyb)))
            ds.setValue(Pole::CisloDokladu, sPismenemDruhu(cislo, Pohyb(pohyb)));
    }
    PosledniDatum = ds.asDateTime(Pole::Datum).date();
}

// --- several desks on one server -----------------------------------------------------

bool Ledger::poslouchejZmeny()
{
    if (!naServeru() || !m_db.driver())
        return false;
    QSqlDriver *ovladac = m_db.driver();
    if (ovladac->subscribedToNotifications().contains(SqlDialekt::kanalZmen()))
        return true;
    if (!m_casovacObnovy.property("pripraven").toBool()) {
        // A burst of changes (a renumbering at another desk) is read once.
        m_casovacObnovy.setSingleShot(true);
        m_casovacObnovy.setInterval(150);
        m_casovacObnovy.setProperty("pripraven", true);
        connect(&m_casovacObnovy, &QTimer::timeout, this, &Ledger::obnovPoZmeneJinde);
        connect(m_data.get(), &Dataset::stateChanged, this, [this] {
            if (m_cekaObnova && m_data->state() == DatasetState::Browse)
                m_casovacObnovy.start();
        });
    }
    connect(ovladac, &QSqlDriver::notification, this,
            [this](const QString &kanal, QSqlDriver::NotificationSource zdroj, const QVariant &) {
                if (kanal != SqlDialekt::kanalZmen() || zdroj == QSqlDriver::SelfSource)
                    return;
                m_cekaObnova = true;
                if (!m_casovacObnovy.isActive())
                    m_casovacObnovy.start();
            },
            Qt::UniqueConnection);
    return ovladac->subscribeToNotification(SqlDialekt::kanalZmen());
}

void Ledger::obnovPoZmeneJinde()
{
    Dataset &ds = *m_data;
    if (!ds.isOpen())
        return;
    if (ds.state() != DatasetState::Browse) {
        m_cekaObnova = true;   // read when the record is saved or cancelled
        return;
    }
    m_cekaObnova = false;
    const int poleId = ds.fieldIndex(Pole::Id);
    const QVariant id = ds.currentRow() >= 0 && poleId >= 0 ? ds.value(poleId) : QVariant();
    try {
        otevriKnihu();
        if (!id.isNull()) {
            const int pole = ds.fieldIndex(Pole::Id);
            for (int radek = 0; radek < ds.recordCount(); ++radek)
                if (ds.rowValue(radek, pole) == id) {
                    ds.setRecNo(radek + 1);
                    break;
                }
        }
    } catch (const KasiboError &) {
        // The server is gone for the moment; the next change or the user's next step tells.
        return;
    }
    emit zmenaJinde();
}

} // namespace kasibo
