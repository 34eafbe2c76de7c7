#pragma once
// A copy of the program started as a separate process (kasibo_kopie), and a look into a ledger
// file through a connection of the test's own.

#include "ledger/Kniha.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

class Kopie
{
public:
    // `uzivatel`: the account the copy runs as (through runuser); empty: this process's.
    explicit Kopie(const QStringList &argumenty, const QString &uzivatel = {},
                   const QProcessEnvironment &navic = QProcessEnvironment())
    {
        if (uzivatel.isEmpty()) {
            m_p.setProgram(QStringLiteral(KASIBO_KOPIE));
            m_p.setArguments(argumenty);
        } else {
            m_p.setProgram(QStringLiteral("runuser"));
            m_p.setArguments(
                QStringList{QStringLiteral("-u"), uzivatel, QStringLiteral("--"), QStringLiteral(KASIBO_KOPIE)} +
                argumenty);
        }
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!uzivatel.isEmpty())
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));   // this account's, not the other's
        env.insert(navic);
        m_p.setProcessEnvironment(env);
        m_p.start();
    }
    ~Kopie()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(5000);
        }
    }
    // Waits until a line starting with `zacatek` came; false when the process ended first.
    bool cekejNa(const QString &zacatek, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (vystup().contains(u'\n' + zacatek) || vystup().startsWith(zacatek))
                return true;
            if (m_p.state() == QProcess::NotRunning)
                return false;
            m_p.waitForReadyRead(50);
        }
        return false;
    }
    int konec(int ms = 20000)
    {
        m_p.waitForFinished(ms);
        vystup();
        return m_p.exitStatus() == QProcess::NormalExit ? m_p.exitCode() : -1;
    }
    void zabij()
    {
        m_p.kill();   // SIGKILL: no clean-up of any kind
        m_p.waitForFinished(5000);
        vystup();
    }
    const QString &vystup()
    {
        m_text += QString::fromUtf8(m_p.readAll());
        return m_text;
    }
    QProcess &proces() { return m_p; }

private:
    QProcess m_p;
    QString m_text;
};

class Soubor
{
public:
    explicit Soubor(const QString &cesta)
    {
        static int n = 0;
        m_jmeno = QStringLiteral("kontrola-%1").arg(++n);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_jmeno);
        m_db.setDatabaseName(cesta);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        m_db.open();
    }
    ~Soubor()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_jmeno);
    }
    QVariant hodnota(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }

private:
    QString m_jmeno;
    QSqlDatabase m_db;
};

QByteArray otisk(const QString &cesta)
{
    QFile f(cesta);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// A ledger file of `pocet` records over the years before 2024, descriptions of varying length.
inline void vytvorKnihu(const QString &cesta, int pocet, int pridavek = 0)
{
    if (!kasibo::Kniha::VytvorDatabazi(cesta))
        qFatal("cannot create %s", qPrintable(cesta));
    kasibo::Kniha l;
    l.pripoj(cesta);
    if (!l.VytvorTabulku())
        qFatal("cannot create the table");
    QSqlDatabase db = l.databaze();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
    for (int i = 1; i <= pocet; ++i) {
        const int pohyb = i % 3 == 0 ? 1 : 0;
        q.addBindValue(QDate(2014, 1, 2).addDays(i * 3650 / pocet).toString(Qt::ISODate));
        q.addBindValue(QStringLiteral("%1%2").arg(pohyb ? "PPD" : "VPD").arg(i % 10000, 4, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Nákup č. %1 ").arg(i) + QString(i * 7 % 40, u'ž'));
        q.addBindValue(pohyb);
        q.addBindValue(100 + (i * 37 + pridavek) % 5000);
        if (!q.exec())
            qFatal("insert failed");
    }
    db.commit();
}

// The ledger's records as one text: equal texts, equal records.
inline QString obsahKnihy(Soubor &db)
{
    return db
        .hodnota(QStringLiteral("SELECT group_concat(Id || '/' || Datum || '/' || CisloDokladu || '/' || "
                                "coalesce(Popis, '') || '/' || Pohyb || '/' || Castka, ';') FROM "
                                "(SELECT * FROM Data ORDER BY Id)"))
        .toString();
}

// Files in `slozka` other than `ocekavane` and backups by their name: what a killed process left.
inline QStringList ciziSoubory(const QString &slozka, const QStringList &ocekavane = {})
{
    QStringList cizi;
    const QStringList jmena = QDir(slozka).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &j : jmena)
        if (!ocekavane.contains(j) &&
            !QDateTime::fromString(j, QStringLiteral("'Kasibo-'yyyy-MM-dd-HHmmss'.mdb'")).isValid())
            cizi << j;
    return cizi;
}

}   // namespace
