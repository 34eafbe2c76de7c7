#include "formaty/ChybaZapisu.h"

#include "data/Errors.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

namespace kasibo {

namespace {

bool jePlnyDisk(int cislo)
{
#ifdef EDQUOT
    if (cislo == EDQUOT)
        return true;
#endif
    return cislo == ENOSPC;
}

// The system's text for a full disk, as a file device reports it in its error string.
bool jeTextPlnehoDisku(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (text == QString::fromLocal8Bit(std::strerror(ENOSPC)))
        return true;
#ifdef EDQUOT
    if (text == QString::fromLocal8Bit(std::strerror(EDQUOT)))
        return true;
#endif
    return false;
}

} // namespace

QString textPlnehoDisku()
{
    return QStringLiteral("Na disku není dost místa.");
}

QString duvodChybyZapisu(const QIODevice &zarizeni)
{
    // A file reports a full disk as a resource error; a quota as a plain write error, which
    // only its text tells apart.
    const auto *soubor = qobject_cast<const QFileDevice *>(&zarizeni);
    const QString text = zarizeni.errorString();
    if ((soubor && soubor->error() == QFileDevice::ResourceError) || jeTextPlnehoDisku(text))
        return textPlnehoDisku();
    if (text.isEmpty() || text == QLatin1String("Unknown error"))
        return QStringLiteral("zápis se nezdařil");
    return text;
}

QString duvodChybyZapisu(int cisloChyby)
{
    if (jePlnyDisk(cisloChyby))
        return textPlnehoDisku();
    const QString text = QString::fromLocal8Bit(std::strerror(cisloChyby));
    return text.isEmpty() ? QStringLiteral("zápis se nezdařil") : text;
}

void zapisCele(QIODevice &cil, const char *data, qint64 delka)
{
    while (delka > 0) {
        const qint64 zapsano = cil.write(data, delka);
        if (zapsano <= 0)
            throw ChybaSouboru(duvodChybyZapisu(cil));
        data += zapsano;
        delka -= zapsano;
    }
}

} // namespace kasibo
