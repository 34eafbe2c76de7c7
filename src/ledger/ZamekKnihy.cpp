#include "ledger/ZamekKnihy.h"

#include "settings/Umisteni.h"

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
#include <QThread>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace kasibo {

namespace {

const QByteArray PozadavekZobrazit = "zobraz\n";
// Who holds the ledger: the holder answers with its note and hangs up.
const QByteArray PozadavekKdo = "kdo\n";

QHash<QString, QString> rozeberUdaje(const QByteArray &obsah)
{
    QHash<QString, QString> udaje;
    const QStringList radky = QString::fromUtf8(obsah).split(u'\n');
    for (const QString &r : radky) {
        const int rovno = r.indexOf(u'=');
        if (rovno > 0)
            udaje.insert(r.left(rovno), r.mid(rovno + 1));
    }
    return udaje;
}

QString jmenoUzivatele()
{
    for (const char *promenna : {"USER", "USERNAME", "LOGNAME"}) {
        const QString jmeno = qEnvironmentVariable(promenna);
        if (!jmeno.isEmpty())
            return jmeno;
    }
#if defined(Q_OS_UNIX)
    // Started without a login's environment (a service, a launcher): the account itself.
    if (const passwd *ucet = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(ucet->pw_name);
#endif
    return {};
}

#if defined(Q_OS_UNIX)
// The ledger file's own lock: one byte far past anything the database library locks, taken on the
// open file itself (not the process), so that the library's own locking and closing of the same
// file never touch it, and it goes with the process however the process ends.
constexpr off_t BajtZamku = off_t(0x4B415349) << 8;

bool zamkniBajt(int fd, short druh)
{
#if defined(F_OFD_SETLK)
    struct flock z = {};
    z.l_type = druh;
    z.l_whence = SEEK_SET;
    z.l_start = BajtZamku;
    z.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &z) == 0 || (errno != EAGAIN && errno != EACCES);
#else
    Q_UNUSED(fd);
    Q_UNUSED(druh);
    return true;
#endif
}

// Whether a lock of any process on this computer covers the file with this device and inode,
// from the kernel's table of locks (for a file this process may not open).
bool vTabulceZamku(dev_t zarizeni, ino_t inode)
{
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;   // cannot tell: held
    const QByteArray hledane = QByteArray::number(major(zarizeni), 16).rightJustified(2, '0') + ':' +
                               QByteArray::number(minor(zarizeni), 16).rightJustified(2, '0') + ':' +
                               QByteArray::number(quint64(inode));
    for (const QByteArray &radek : f.readAll().split('\n'))
        for (const QByteArray &cast : radek.simplified().split(' '))
            if (cast == hledane)
                return true;
    return false;
}
#endif

} // namespace

QString ZamekKnihy::totoznaCesta(const QString &cestaKnihy)
{
    return totoznaCestaSouboru(cestaKnihy);
}

ZamekKnihy::ZamekKnihy(const QString &cestaKnihy, QObject *parent)
    : QObject(parent), m_cestaKnihy(totoznaCesta(cestaKnihy))
{
    m_zamek = std::make_unique<QLockFile>(souborZamku());
    // Only a lock whose process is gone counts as stale, never a merely old one: the ledger
    // may stay open for days.
    m_zamek->setStaleLockTime(0);
}

ZamekKnihy::~ZamekKnihy()
{
    zastavKanal();
    pustZamky();
}

void ZamekKnihy::zastavKanal()
{
    if (m_kanal) {
        m_kanal->close();
        delete m_kanal;
        m_kanal = nullptr;
    }
}

void ZamekKnihy::pustZamky()
{
    if (m_drzi) {
        QFile::remove(souborUdaju());
        m_zamek->unlock();
        m_drzi = false;
    }
#if defined(Q_OS_UNIX)
    if (m_souborKnihy >= 0) {
        ::close(m_souborKnihy);
        m_souborKnihy = -1;
    }
#endif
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
    QString cesta = totoznaCesta(cestaKnihy);
#if defined(Q_OS_WIN)
    cesta = cesta.toLower();
#elif defined(Q_OS_UNIX)
    // Every name of one file: its device and inode.
    struct stat st = {};
    if (::stat(QFile::encodeName(cesta).constData(), &st) == 0)
        cesta = QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
#endif
    const QByteArray otisk = QCryptographicHash::hash(cesta.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return QStringLiteral("kasibo-") + QString::fromLatin1(otisk);
}

ZamekKnihy::Vysledek ZamekKnihy::zamkni()
{
    if (m_drzi)
        return Vysledek::Zamceno;
    m_obsazenoJinymJmenem = false;
    bool zamceno = m_zamek->tryLock(0);
    // A lock file that no process holds is seen for a moment while another copy takes the book
    // (it creates the file, then locks it) or gives it back (it unlocks, then removes the file).
    // Only one that stays unheld is left over from a run that died.
    for (int pokus = 0; !zamceno && m_zamek->error() == QLockFile::LockFailedError && pokus < 4 && !zamekDrzen();
         ++pokus) {
        QThread::msleep(25 << pokus);
        zamceno = m_zamek->tryLock(0);
    }
    if (!zamceno && m_zamek->error() == QLockFile::LockFailedError) {
        // A lock file that names no holder (written half, emptied, unreadable) and that no
        // process holds is what a run that died at the wrong moment leaves: it is stale.
        qint64 pid = 0;
        QString pocitac;
        QString aplikace;
        if (!m_zamek->getLockInfo(&pid, &pocitac, &aplikace) && odstranOpustenyZamek())
            zamceno = m_zamek->tryLock(0);
    }
    const QLockFile::LockError chyba = zamceno ? QLockFile::NoError : m_zamek->error();
    if (zamceno)
        m_drzi = true;
    if (!zamkniTotoznost()) {
        // Another name of the same file is held; when the lock file here is held too, that one
        // tells who.
        m_obsazenoJinymJmenem = zamceno;
        pustZamky();
        return Vysledek::Obsazeno;
    }
    if (zamceno) {
        zapisUdaje();
        spustKanal();
        return Vysledek::Zamceno;
    }
    if (chyba == QLockFile::LockFailedError)
        return Vysledek::Obsazeno;
    return Vysledek::BezZamku;
}

ZamekKnihy::Vysledek ZamekKnihy::prevezmi()
{
    if (!m_drzi && !drzitel().procesBezi)
        odstranOpustenyZamek();
    return zamkni();
}

void ZamekKnihy::zamkniSoubor()
{
    if (!m_drzi || m_souborKnihy >= 0)
        return;
    zamkniTotoznost();
    // The channel follows the file's identity, which exists only now.
    if (m_nazevKanalu != nazevKanalu(m_cestaKnihy)) {
        zastavKanal();
        spustKanal();
    }
}

bool ZamekKnihy::zamkniTotoznost()
{
#if defined(Q_OS_UNIX)
    if (m_souborKnihy >= 0)
        return true;
    const QByteArray cesta = QFile::encodeName(m_cestaKnihy);
    short druh = F_WRLCK;
    int fd = ::open(cesta.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A ledger that can only be read: a shared lock, which any reader may hold beside others
        // and which keeps a writing copy away.
        druh = F_RDLCK;
        fd = ::open(cesta.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return true;   // no file yet: the lock beside it decides
    if (!zamkniBajt(fd, druh)) {
        ::close(fd);
        return false;
    }
    m_souborKnihy = fd;
#endif
    return true;
}

bool ZamekKnihy::odstranOpustenyZamek()
{
#if defined(Q_OS_UNIX)
    const QByteArray cesta = QFile::encodeName(souborZamku());
    struct stat st = {};
    if (::stat(cesta.constData(), &st) != 0)
        return true;   // gone already
    const int fd = ::open(cesta.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Unreadable: only the kernel's table of locks can tell whether somebody holds it.
        return !vTabulceZamku(st.st_dev, st.st_ino) && ::unlink(cesta.constData()) == 0;
    }
    // Holding the file's lock while removing it, and removing it only while its name still leads
    // to the file examined, keeps a lock that another copy took meanwhile in place.
    bool odstranen = false;
    struct stat otevreny = {};
    struct flock z = {};
    z.l_type = F_WRLCK;
    z.l_whence = SEEK_SET;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_GETLK, &z) == 0 && z.l_type == F_UNLCK &&
        ::fstat(fd, &otevreny) == 0 && ::stat(cesta.constData(), &st) == 0 && otevreny.st_dev == st.st_dev &&
        otevreny.st_ino == st.st_ino)
        odstranen = ::unlink(cesta.constData()) == 0;
    ::close(fd);
    return odstranen;
#else
    return m_zamek->removeStaleLockFile();
#endif
}

bool ZamekKnihy::zamekDrzen() const
{
#if defined(Q_OS_UNIX)
    const QByteArray cesta = QFile::encodeName(souborZamku());
    struct stat st = {};
    if (::stat(cesta.constData(), &st) != 0)
        return false;
    const int fd = ::open(cesta.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return vTabulceZamku(st.st_dev, st.st_ino);
    // The holder keeps both kinds of lock on its lock file for as long as it runs.
    bool drzen = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    if (!drzen)
        ::flock(fd, LOCK_UN);
    struct flock z = {};
    z.l_type = F_WRLCK;
    z.l_whence = SEEK_SET;
    if (!drzen && ::fcntl(fd, F_GETLK, &z) == 0 && z.l_type != F_UNLCK)
        drzen = true;
    ::close(fd);
    return drzen;
#else
    return true;
#endif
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
    if (m_obsazenoJinymJmenem) {
        // Held under another name of the same file: its lock file is elsewhere, so the holder
        // itself is asked who it is.
        d.pocitac = QSysInfo::machineHostName();
        d.tentoPocitac = true;
        QLocalSocket s;
        s.connectToServer(nazevKanalu(m_cestaKnihy));
        if (s.waitForConnected(2000) && s.write(PozadavekKdo) > 0 && s.waitForBytesWritten(2000)) {
            QByteArray odpoved;
            while (s.waitForReadyRead(2000))
                odpoved += s.readAll();
            odpoved += s.readAll();
            const QHash<QString, QString> udaje = rozeberUdaje(odpoved);
            d.uzivatel = udaje.value(QStringLiteral("uzivatel"));
            d.od = QDateTime::fromString(udaje.value(QStringLiteral("od")), Qt::ISODate);
        }
        return d;
    }
    qint64 pid = 0;
    QString appname;
    if (!m_zamek->getLockInfo(&pid, &d.pocitac, &appname))
        d.pocitac.clear();
    d.tentoPocitac = d.pocitac.isEmpty() || d.pocitac == QSysInfo::machineHostName();
    // A process on another computer keeps its locks where this one cannot see them.
    d.procesBezi = !d.tentoPocitac || zamekDrzen();

    // The note belongs to the holder only when it names the same process; a note left by an
    // earlier run is not shown as if it were the current one.
    QFile f(souborUdaju());
    if (f.open(QIODevice::ReadOnly)) {
        const QHash<QString, QString> udaje = rozeberUdaje(f.readAll());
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
    m_nazevKanalu = nazev;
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
                if (!s->canReadLine())
                    return;
                const QByteArray pozadavek = s->readLine();
                if (pozadavek == PozadavekZobrazit) {
                    s->write("ok\n");
                    s->flush();
                    emit zadostOZobrazeni();
                } else if (pozadavek == PozadavekKdo) {
                    QFile f(souborUdaju());
                    if (f.open(QIODevice::ReadOnly))
                        s->write(f.readAll());
                    s->disconnectFromServer();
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

QString TextOpustenehoZamku(const QString &cestaKnihy, const DrzitelZamku &drzitel)
{
    QString text =
        QStringLiteral("Pokladní kniha \"%1\" je označená jako otevřená").arg(QDir::toNativeSeparators(cestaKnihy));
    if (!drzitel.uzivatel.isEmpty())
        text += QStringLiteral(" uživatelem %1").arg(drzitel.uzivatel);
    if (drzitel.od.isValid())
        text += QStringLiteral(" od %1").arg(drzitel.od.toLocalTime().toString(QStringLiteral("d.M.yyyy H:mm")));
    text += QStringLiteral(", ale program, který ji otevřel, na tomto počítači už neběží (skončil, aniž knihu "
                           "uvolnil).\r\n\r\nPokud knihu nemáte otevřenou jinde, můžete ji převzít. Chcete knihu "
                           "převzít a otevřít?");
    return text;
}

} // namespace kasibo
