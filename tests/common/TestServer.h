#pragma once
// TestServer: a real PostgreSQL server of the test's own, in a temporary folder.
//
//     TestServer &s = TestServer::sdileny();      // started on first use, stopped at exit
//     kasibo::NastaveniServeru n = s.novaDatabaze();   // a fresh empty database on it
//     ledger.pripojServer(n);
//
// The cluster is made with initdb in a temporary folder and started with pg_ctl on a Unix
// socket in that folder and a free port (no TCP). The server refuses to run as root: under
// root (CI) initdb, pg_ctl and the server run as the account "postgres" that the Debian package
// creates, and the folder is opened to it. The server is stopped and the folder removed when
// the TestServer goes away; a watchdog process does the same when the test process dies
// without getting there (a crash, qFatal), so no server outlives its test.
//
// stop() and start() stop and start the same server (with its data) in the middle of a test.

#include "settings/Server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

class TestServer
{
public:
    TestServer()
    {
        m_bin = najdiProgramy();
        if (m_bin.isEmpty())
            qFatal("TestServer: PostgreSQL's initdb was not found (install the package postgresql: scripts/setup.sh)");
        m_slozka.setAutoRemove(true);
        if (!m_slozka.isValid())
            qFatal("TestServer: no temporary folder");
        m_root = QDir(m_slozka.path()).absolutePath();
        m_pg = m_root + QStringLiteral("/pg");
        m_data = m_pg + QStringLiteral("/data");
        m_socket = m_pg + QStringLiteral("/sock");
        QDir().mkpath(m_socket);

        if (::geteuid() == 0) {
            const passwd *pw = ::getpwnam("postgres");
            if (!pw)
                qFatal("TestServer: running as root and there is no account \"postgres\" to run the server");
            m_uzivatelServeru = QStringLiteral("postgres");
            // The server's account must reach its folders; nobody else may.
            ::chmod(QFile::encodeName(m_root).constData(), 0711);
            for (const QString &f : {m_pg, m_socket})
                if (::chown(QFile::encodeName(f).constData(), pw->pw_uid, pw->pw_gid) != 0)
                    qFatal("TestServer: cannot give %s to the account postgres", qPrintable(f));
        }

        spustHlidace();

        m_port = volnyPort();
        QString vystup;
        if (!spust(QStringLiteral("initdb"),
                   {QStringLiteral("-D"), m_data, QStringLiteral("-U"), QStringLiteral("kasibo"),
                    QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                    QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                   &vystup))
            qFatal("TestServer: initdb failed: %s", qPrintable(vystup));
        start();
    }

    ~TestServer()
    {
        stop();
        if (m_hlidac > 0)
            ::kill(pid_t(m_hlidac), SIGTERM);
    }

    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // One server for the whole test program, stopped when the application object goes.
    static TestServer &sdileny()
    {
        static TestServer *server = nullptr;
        if (!server) {
            server = new TestServer;
            static TestServer **adresa = &server;
            qAddPostRoutine([] {
                delete *adresa;
                *adresa = nullptr;
            });
        }
        return *server;
    }

    void start()
    {
        if (m_bezi)
            return;
        QString vystup;
        const QString volby = QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off "
                                             "-c max_connections=60 -c shared_buffers=32MB")
                                  .arg(m_socket)
                                  .arg(m_port);
        if (!spust(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), m_data, QStringLiteral("-l"), m_pg + QStringLiteral("/server.log"),
                    QStringLiteral("-o"), volby, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                    QStringLiteral("start")},
                   &vystup))
            qFatal("TestServer: pg_ctl start failed: %s\n%s", qPrintable(vystup), qPrintable(log()));
        m_bezi = true;
    }

    // Stops the server at once (connections are cut, nothing is lost that was committed).
    void stop()
    {
        if (!m_bezi)
            return;
        spust(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("fast"),
                                         QStringLiteral("-w"), QStringLiteral("stop")});
        m_bezi = false;
    }

    bool bezi() const { return m_bezi; }
    QString socket() const { return m_socket; }
    int port() const { return m_port; }
    QString log() const
    {
        QFile f(m_pg + QStringLiteral("/server.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(4000)) : QString();
    }

    // The settings that reach database `databaze` as the cluster's owner (no password).
    kasibo::NastaveniServeru nastaveni(const QString &databaze) const
    {
        kasibo::NastaveniServeru n;
        n.Adresa = m_socket;
        n.Port = m_port;
        n.Databaze = databaze;
        n.Uzivatel = QStringLiteral("kasibo");
        return n;
    }

    // A new empty database, its name unique within the test program.
    kasibo::NastaveniServeru novaDatabaze()
    {
        const QString jmeno = QStringLiteral("kniha_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_pocet);
        prikaz(QStringLiteral("CREATE DATABASE %1").arg(jmeno));
        return nastaveni(jmeno);
    }

    // Puts a line of client authentication before the cluster's own "trust for everyone", so
    // that it decides for the connections it matches; the server reads it at once.
    void pridejOvereni(const QString &radek)
    {
        QFile f(m_data + QStringLiteral("/pg_hba.conf"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("TestServer: pg_hba.conf cannot be read");
        const QByteArray puvodni = f.readAll();
        f.close();
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(radek.toUtf8() + '\n' + puvodni) < 0)
            qFatal("TestServer: pg_hba.conf cannot be written");
        f.close();
        prikaz(QStringLiteral("SELECT pg_reload_conf()"));
    }

    // Runs one statement in the maintenance database; fails the test program when refused.
    void prikaz(const QString &sql, const QString &databaze = QStringLiteral("postgres"))
    {
        const QString spojeni = QStringLiteral("testserver-%1").arg(++m_pocet);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), spojeni);
            const kasibo::NastaveniServeru n = nastaveni(databaze);
            db.setHostName(n.Adresa);
            db.setPort(n.Port);
            db.setDatabaseName(n.Databaze);
            db.setUserName(n.Uzivatel);
            if (!db.open())
                qFatal("TestServer: cannot connect: %s", qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            if (!q.exec(sql))
                qFatal("TestServer: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(spojeni);
    }

private:
    static QString najdiProgramy()
    {
        QDir d(QStringLiteral("/usr/lib/postgresql"));
        QStringList verze = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(verze.begin(), verze.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
        for (const QString &v : verze) {
            const QString bin = d.filePath(v + QStringLiteral("/bin"));
            if (QFileInfo::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
        return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
    }

    static int volnyPort()
    {
        // A port no one listens on now; the server itself only uses it to name its socket.
        int port = 0;
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s >= 0) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t delka = sizeof a;
            if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
                && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &delka) == 0)
                port = ntohs(a.sin_port);
            ::close(s);
        }
        return port > 0 ? port : 20000 + int(QRandomGenerator::global()->bounded(20000));
    }

    // Runs a server program, as the server's account under root.
    bool spust(const QString &program, const QStringList &argumenty, QString *vystup = nullptr) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(m_root);
        const QString cesta = m_bin + QLatin1Char('/') + program;
        if (m_uzivatelServeru.isEmpty())
            p.start(cesta, argumenty);
        else
            p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), m_uzivatelServeru, QStringLiteral("--"), cesta}
                                                     + argumenty);
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (vystup)
            *vystup = QString::fromLocal8Bit(p.readAll());
        return ok;
    }

    // Stops the server and removes the folder when this process ends without doing it.
    void spustHlidace()
    {
        const QString pgctl = m_bin + QStringLiteral("/pg_ctl");
        const QString jako = m_uzivatelServeru.isEmpty() ? QString() : QStringLiteral("runuser -u %1 -- ").arg(m_uzivatelServeru);
        const QString skript =
            QStringLiteral("trap 'exit 0' TERM; while kill -0 %1 2>/dev/null; do sleep 1; done; "
                           "if [ -f '%2/postmaster.pid' ]; then %3'%4' -D '%2' -m immediate -w stop >/dev/null 2>&1; fi; "
                           "rm -rf '%5'")
                .arg(QCoreApplication::applicationPid())
                .arg(m_data, jako, pgctl, m_root);
        qint64 pid = 0;
        if (QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), skript}, QString(), &pid))
            m_hlidac = pid;
    }

    QTemporaryDir m_slozka{QDir::tempPath() + QStringLiteral("/kasibo-pg-XXXXXX")};
    QString m_bin;
    QString m_root;
    QString m_pg;
    QString m_data;
    QString m_socket;
    QString m_uzivatelServeru;
    int m_port = 0;
    int m_pocet = 0;
    bool m_bezi = false;
    qint64 m_hlidac = 0;
};
