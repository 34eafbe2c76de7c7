#include "ledger/ZamekKnihy.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSaveFile>
#include <QSysInfo>

namespace kasibo {

namespace {

const QByteArray PozadavekZobrazit = "zobraz\n";

QString jmenoUzivatele()
{
    for (const char *promenna : {"USER", "USERNAME", "LOGNAME"}) {
        const QString jmeno = qEnvironmentVariable(promenna);
        if (!jmeno.isEmpty())
            return jmeno;
    }
    return {};
}

} // namespace

ZamekKnihy::ZamekKnihy(const QString &cestaKnihy, QObject *parent)
    : QObject(parent), m_cestaKnihy(QFileInfo(cestaKnihy).absoluteFilePath())
{
    m_zamek = std::make_unique<QLockFile>(souborZamku());
    // Only a lock whose process is gone counts as stale, never a merely old one: the ledger
    // may stay open for days.
    m_zamek->setStaleLockTime(0);
}

ZamekKnihy::~ZamekKnihy()
{
    if (m_kanal) {
        m_kanal->close();
        delete m_kanal;
    }
    if (m_drzi) {
        QFile::remove(souborUdaju());
        m_zamek->unlock();
    }
}

QString ZamekKnihy::souborZamku() const
{
    return m_cestaKnihy + QStringLiteral(".lock");
}

QString ZamekKnihy::souborUdaju() const
{
    return m_cestaKnihy + QStringLiteral(".lock-info");
}

QString ZamekKnihy::nazevKanalu(const QString &cestaKnihy)
{
    QString cesta = QFileInfo(cestaKnihy).absoluteFilePath();
#if defined(Q_OS_WIN)
    cesta = cesta.toLower();
#endif
    const QByteArray otisk = QCryptographicHash::hash(cesta.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return QStringLiteral("kasibo-") + QString::fromLatin1(otisk);
}

ZamekKnihy::Vysledek ZamekKnihy::zamkni()
{
    if (m_drzi)
        return Vysledek::Zamceno;
    if (m_zamek->tryLock(0)) {
        m_drzi = true;
        zapisUdaje();
        spustKanal();
        return Vysledek::Zamceno;
    }
    if (m_zamek->error() == QLockFile::LockFailedError)
        return Vysledek::Obsazeno;
    return Vysledek::BezZamku;
}

void ZamekKnihy::zapisUdaje()
{
    QSaveFile f(souborUdaju());
    if (!f.open(QIODevice::WriteOnly))
        return;
    const QString text = QStringLiteral("pid=%1\nuzivatel=%2\npocitac=%3\nod=%4\n")
                             .arg(QCoreApplication::applicationPid())
                             .arg(jmenoUzivatele(), QSysInfo::machineHostName(),
                                  QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    f.write(text.toUtf8());
    f.commit();
}

DrzitelZamku ZamekKnihy::drzitel() const
{
    DrzitelZamku d;
    qint64 pid = 0;
    QString appname;
    if (!m_zamek->getLockInfo(&pid, &d.pocitac, &appname))
        d.pocitac.clear();
    d.tentoPocitac = d.pocitac.isEmpty() || d.pocitac == QSysInfo::machineHostName();

    // The note belongs to the holder only when it names the same process; a note left by an
    // earlier run is not shown as if it were the current one.
    QFile f(souborUdaju());
    if (f.open(QIODevice::ReadOnly)) {
        QHash<QString, QString> udaje;
        const QStringList radky = QString::fromUtf8(f.readAll()).split(u'\n');
        for (const QString &r : radky) {
            const int rovno = r.indexOf(u'=');
            if (rovno > 0)
                udaje.insert(r.left(rovno), r.mid(rovno + 1));
        }
        if (udaje.value(QStringLiteral("pid")) == QString::number(pid) &&
            udaje.value(QStringLiteral("pocitac")) == d.pocitac) {
            d.uzivatel = udaje.value(QStringLiteral("uzivatel"));
            d.od = QDateTime::fromString(udaje.value(QStringLiteral("od")), Qt::ISODate);
        }
    }
    const QFileInfo zamek(souborZamku());
    if (d.uzivatel.isEmpty())
        d.uzivatel = zamek.owner();
    if (!d.od.isValid())
        d.od = zamek.lastModified();
    return d;
}

void ZamekKnihy::spustKanal()
{
    const QString nazev = nazevKanalu(m_cestaKnihy);
    m_kanal = new QLocalServer;
    m_kanal->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a channel of that name can only be left over from a run that died.
    QLocalServer::removeServer(nazev);
    if (!m_kanal->listen(nazev)) {
        delete m_kanal;
        m_kanal = nullptr;
        return;
    }
    connect(m_kanal, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_kanal->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->canReadLine() && s->readLine() == PozadavekZobrazit) {
                    s->write("ok\n");
                    s->flush();
                    emit zadostOZobrazeni();
                }
            });
        }
    });
}

bool ZamekKnihy::zadejZobrazeni() const
{
    QLocalSocket s;
    s.connectToServer(nazevKanalu(m_cestaKnihy));
    if (!s.waitForConnected(2000))
        return false;
    s.write(PozadavekZobrazit);
    if (!s.waitForBytesWritten(2000))
        return false;
    const bool ok = s.waitForReadyRead(3000) && s.readLine().startsWith("ok");
    s.disconnectFromServer();
    return ok;
}

QString TextObsazeneKnihy(const QString &cestaKnihy, const DrzitelZamku &drzitel)
{
    const QString neznamo = QStringLiteral("neznámý");
    QString text = QStringLiteral("Pokladní kniha \"%1\" je už otevřená v jiné kopii programu.\r\n\r\n")
                       .arg(QDir::toNativeSeparators(cestaKnihy));
    text += QStringLiteral("Uživatel: ") + (drzitel.uzivatel.isEmpty() ? neznamo : drzitel.uzivatel) +
            QStringLiteral("\r\n");
    text += QStringLiteral("Počítač: ") + (drzitel.pocitac.isEmpty() ? neznamo : drzitel.pocitac);
    if (drzitel.tentoPocitac)
        text += QStringLiteral(" (tento počítač)");
    text += QStringLiteral("\r\n");
    text += QStringLiteral("Otevřeno od: ") +
            (drzitel.od.isValid() ? drzitel.od.toLocalTime().toString(QStringLiteral("d.M.yyyy H:mm")) : neznamo) +
            QStringLiteral("\r\n\r\n");
    text += QStringLiteral("Dvě kopie programu nad jednou knihou by si navzájem přepisovaly záznamy. "
                           "Tato kopie se ukončí a v knize nic nezmění.");
    return text;
}

} // namespace kasibo
