// Connecting the ledger: the template of an empty file, a file or the server, the table Data and
// its change announcement.
#include "ledger/Kniha.h"

#include "ledger/SpojeniServeru.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

static void nactiZdroje()
{
    Q_INIT_RESOURCE(core);
}

namespace kasibo {

QByteArray Kniha::sablonaDatabaze()
{
    nactiZdroje();
    QFile f(QStringLiteral(":/DATABAZE"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool Kniha::VytvorDatabazi(const QString &cesta)
{
    const QByteArray sablona = sablonaDatabaze();
    if (sablona.isEmpty())
        return false;
    // The template is written whole under a name of its own and then given the ledger's name
    // only if no file holds that name yet: a ledger that another copy created meanwhile is
    // never replaced, and no copy ever opens half a template.
    // The file is made with the rights of any other file the user creates (the process's
    // umask), so that whoever may read the folder may read the ledger as they always could.
    QFile f;
    for (int pokus = 0; !f.isOpen(); ++pokus) {
        if (pokus == 100)
            return false;
        f.setFileName(cesta + QStringLiteral(".novy-%1-%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !f.exists())
            return false;
    }
    const bool zapsano = f.write(sablona) == sablona.size() && f.flush();
    f.close();
    if (zapsano && f.rename(cesta))
        return true;
    f.remove();
    return QFileInfo::exists(cesta);
}

void Kniha::pripoj(const QString &cesta, bool pouzeCteni)
{
    odpoj();
    const Stroj &soubor = Stroj::souboru();
    if (!m_db.isValid() || &stroj() != &soubor) {
        const QString jmeno = m_spojeni;
        nastavSpojeni(QSqlDatabase());
        QSqlDatabase::removeDatabase(jmeno);
        nastavSpojeni(soubor.noveSpojeni(jmeno));
    }
    m_souhrnyZustatku.reset();
    m_konecKnihy = QSqlQuery();
    m_pouzeCteni = pouzeCteni;
    CilSpojeni cil;
    cil.soubor = cesta;
    cil.pouzeCteni = pouzeCteni;
    // A database that another connection is writing is waited for a few seconds before a
    // statement gives up.
    cil.cekaniMs = CekaniNaDatabaziMs;
    soubor.otevri(m_db, cil);
}

void Kniha::nastavSpojeni(QSqlDatabase db)
{
    m_konecKnihy = QSqlQuery();
    m_db = std::move(db);
    m_data->setDatabase(m_db);
    // Several desks on a server: one saving transaction at a time looks for a free number;
    // the lock ends with the transaction. (The file's writing transaction excludes the
    // others anyway.)
    m_data->prikazPredVlozenim = SqlDialekt::pro(m_db).zamekCislovani();
    m_funkce->setDatabase(m_db);
    m_sestavy->setDatabase(m_db);
}

void Kniha::pripojServer(const NastaveniServeru &server, const QString &heslo)
{
    odpoj();
    m_pouzeCteni = false;
    // The same connection name on the other engine: the datasets follow it.
    const Stroj &sdilena = Stroj::serveru();
    const QString jmeno = m_spojeni;
    nastavSpojeni(QSqlDatabase());
    QSqlDatabase::removeDatabase(jmeno);
    nastavSpojeni(sdilena.noveSpojeni(jmeno));
    sdilena.otevri(m_db, cilNaServeru(server, heslo));
    m_hlidacSpojeni.start(IntervalHlidani);
}

bool Kniha::pripojeno() const
{
    return m_db.isOpen();
}

void Kniha::odpoj()
{
    m_hlidacSpojeni.stop();
    m_obnovaBezi = false;
    m_preruseno = false;
    zavri();
    m_konecKnihy = QSqlQuery();
    // A period belongs to the book it was chosen in.
    m_obdobi.reset();
    m_navic.clear();
    if (m_sestavy)
        m_sestavy->close();
    if (m_db.isOpen())
        m_db.close();
}

bool Kniha::ExistujeTabulka(const QString &jmeno)
{
    const QStringList tabulky = m_db.tables(QSql::Tables);   // user tables only
    for (const QString &t : tabulky)
        if (t.compare(jmeno, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Kniha::VytvorTabulku()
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

bool Kniha::pripravOznamovani()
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
            // Another connection may have created it in the meantime.
            return ExistujeTabulka(QStringLiteral("Data"));
        }
    }
    if (m_db.commit())
        return true;
    return ExistujeTabulka(QStringLiteral("Data"));
}

} // namespace kasibo
