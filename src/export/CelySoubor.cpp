#include "export/CelySoubor.h"

#include "formaty/ChybaZapisu.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kasibo {

namespace {

const QString Znacka = QStringLiteral(".kasibo-");
const QString Pripona = QStringLiteral(".tmp");
constexpr int DelkaNahody = 6;   // the XXXXXX of the template

std::filesystem::path cestaFs(const QString &cesta)
{
#if defined(Q_OS_WIN)
    return std::filesystem::path(cesta.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(cesta).toStdString());
#endif
}

// Flushes the file and waits until it is on the disk; the reason when that fails.
QString naDisk(QFile &f)
{
    // A disk that fills up takes part of the buffer without a reason; the rest is offered
    // again, which then fails with the reason.
    if (!f.flush() && !f.flush())
        return duvodChybyZapisu(f);
#if defined(Q_OS_WIN)
    if (_commit(f.handle()) != 0)
        return duvodChybyZapisu(errno);
#else
    if (::fsync(f.handle()) != 0)
        return duvodChybyZapisu(errno);
#endif
    return {};
}

} // namespace

CelySoubor::CelySoubor(const QString &cil) : m_cil(QFileInfo(cil).absoluteFilePath()) {}

CelySoubor::~CelySoubor()
{
    zrus();
}

QStringList CelySoubor::pozustatky(const QString &cil)
{
    const QFileInfo info(cil);
    const QString zacatek = info.fileName() + Znacka;
    QStringList vysledek;
    const QDir slozka = info.absoluteDir();
    const QStringList jmena = slozka.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &jmeno : jmena)
        if (jmeno.size() == zacatek.size() + DelkaNahody + Pripona.size() && jmeno.startsWith(zacatek) &&
            jmeno.endsWith(Pripona))
            vysledek << slozka.filePath(jmeno);
    return vysledek;
}

bool CelySoubor::otevri()
{
    zrus();
    for (const QString &stary : pozustatky(m_cil))
        QFile::remove(stary);
    m_docasny = std::make_unique<QTemporaryFile>(m_cil + Znacka + QStringLiteral("XXXXXX") + Pripona);
    if (!m_docasny->open()) {
        m_chyba = m_docasny->errorString();
        m_docasny.reset();
        return false;
    }
    // The finished file gets the target's permissions, or those of any newly created file.
    const QFileInfo cil(m_cil);
    m_docasny->setPermissions(cil.exists() ? cil.permissions()
                                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                 QFileDevice::WriteUser | QFileDevice::ReadGroup |
                                                 QFileDevice::ReadOther);
    return true;
}

QIODevice &CelySoubor::zarizeni()
{
    return *m_docasny;
}

bool CelySoubor::potvrd()
{
    if (!m_docasny)
        return false;
    m_chyba = naDisk(*m_docasny);
    if (!m_chyba.isEmpty()) {
        zrus();
        return false;
    }
    const QString docasny = m_docasny->fileName();
    m_docasny->close();
    // Replaces the target in one step: a reader sees the old file or the new one, never a mix.
    std::error_code chyba;
    std::filesystem::rename(cestaFs(docasny), cestaFs(m_cil), chyba);
    if (chyba) {
        m_chyba = QString::fromLocal8Bit(chyba.message().c_str());
        zrus();
        return false;
    }
    m_docasny->setAutoRemove(false);
    m_docasny.reset();
    return true;
}

void CelySoubor::zrus()
{
    m_docasny.reset();   // QTemporaryFile removes its file
}

} // namespace kasibo
