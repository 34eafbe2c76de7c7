/*
 * Loads, saves and describes the server connection kept in the settings file. Both directions go
 * through IniSoubor under the same four key names, so a key renamed in one must be renamed in the
 * other.
 */
#include "settings/Server.h"

#include "settings/IniSoubor.h"

namespace kasibo {

QString NastaveniServeru::popis() const
{
    // Host "db1" with port 5432 and database "kniha" gives "db1:5432/kniha"; the folder "/run/pg"
    // gives "/run/pg/kniha".
    QString text = Adresa.trimmed();
    // A socket folder already names the place; a host gets its port.
    if (!text.startsWith(u'/'))
        text += QStringLiteral(":%1").arg(Port);
    if (!Databaze.isEmpty())
        text += QStringLiteral("/") + Databaze;
    return text;
}

NastaveniServeru nactiServer(const QString &cesta)
{
    IniSoubor f;
    f.nacti(cesta);
    const QString s = QString::fromLatin1(SekceServer);
    NastaveniServeru server;
    server.Adresa = f.cti(s, QStringLiteral("Adresa"));
    server.Port = f.ctiCislo(s, QStringLiteral("Port"), VychoziPortServeru);
    // ctiCislo falls back only for text that is no int; a number such as 70000 passes it and is
    // caught here.
    if (server.Port < 1 || server.Port > 65535)
        server.Port = VychoziPortServeru;
    server.Databaze = f.cti(s, QStringLiteral("Databaze"));
    server.Uzivatel = f.cti(s, QStringLiteral("Uzivatel"));
    return server;
}

void ulozServer(const QString &cesta, const NastaveniServeru &server)
{
    IniSoubor f;
    // The file is read first because uloz writes out the whole list of lines, other sections
    // included.
    f.nacti(cesta);
    const QString s = QString::fromLatin1(SekceServer);
    f.zapis(s, QStringLiteral("Adresa"), server.Adresa.trimmed());
    f.zapis(s, QStringLiteral("Port"), QString::number(server.Port));
    f.zapis(s, QStringLiteral("Databaze"), server.Databaze);
    f.zapis(s, QStringLiteral("Uzivatel"), server.Uzivatel);
    f.uloz(cesta);
}

} // namespace kasibo
