#include "ledger/SpojeniServeru.h"


#include <libpq-fe.h>

#include <vector>

namespace kasibo {

QString volbySpojeni()
{
    return QStringLiteral("connect_timeout=%1;application_name=Kasibo").arg(CekaniNaServer);
}

QString duvodOdmitnuti(const QString &textServeru)
{
    const QString t = textServeru.toLower();
    struct Vzor
    {
        const char *text;
        const char *duvod;
    };
    // The client library's messages in its own language; the first that matches wins.
    static const Vzor vzory[] = {
        {"password authentication failed", "Server odmítl přihlášení: chybné heslo nebo neznámý uživatel."},
        {"no password supplied", "Server požaduje heslo."},
        {"role \"", "Server nezná zadaného uživatele."},
        {"database \"", "Zadaná databáze na serveru neexistuje."},
        {"no pg_hba.conf entry", "Server nepovoluje přihlášení z tohoto počítače nebo tohoto uživatele."},
        {"could not translate host name", "Adresu serveru se nepodařilo najít."},
        {"connection refused", "Server na zadané adrese a portu nepřijímá spojení."},
        {"no such file or directory", "Server na zadané adrese a portu nepřijímá spojení."},
        {"timeout expired", "Server v časovém limitu neodpověděl."},
        {"timed out", "Server v časovém limitu neodpověděl."},
        {"too many connections", "Server už nepřijímá další spojení."},
        {"the database system is starting up", "Server se právě spouští, zkuste to za chvíli."},
        {"the database system is shutting down", "Server se právě vypíná."},
        {"server closed the connection", "Server spojení neočekávaně ukončil."},
    };
    for (const Vzor &v : vzory)
        if (t.contains(QLatin1String(v.text)))
            return QString::fromUtf8(v.duvod);
    return QStringLiteral("Server spojení odmítl.");
}

VysledekSpojeni zkusSpojeni(const NastaveniServeru &server, const QString &heslo)
{
    const QByteArray adresa = server.Adresa.trimmed().toUtf8();
    const QByteArray port = QByteArray::number(server.Port);
    const QByteArray databaze = server.Databaze.toUtf8();
    const QByteArray uzivatel = server.Uzivatel.toUtf8();
    const QByteArray hesloU = heslo.toUtf8();
    const QByteArray cekani = QByteArray::number(CekaniNaServer);

    std::vector<const char *> klice;
    std::vector<const char *> hodnoty;
    auto pridej = [&](const char *klic, const QByteArray &hodnota) {
        if (hodnota.isEmpty())
            return;
        klice.push_back(klic);
        hodnoty.push_back(hodnota.constData());
    };
    pridej("host", adresa);
    pridej("port", port);
    pridej("dbname", databaze);
    pridej("user", uzivatel);
    pridej("password", hesloU);
    pridej("connect_timeout", cekani);
    klice.push_back(nullptr);
    hodnoty.push_back(nullptr);

    VysledekSpojeni v;
    PGconn *spojeni = PQconnectdbParams(klice.data(), hodnoty.data(), 0);
    if (!spojeni) {
        v.duvod = QStringLiteral("Nedostatek paměti pro spojení se serverem.");
        return v;
    }
    if (PQstatus(spojeni) == CONNECTION_OK) {
        v.ok = true;
    } else {
        v.textServeru = QString::fromUtf8(PQerrorMessage(spojeni)).trimmed();
        v.chybiHeslo = PQconnectionNeedsPassword(spojeni) != 0;
        v.spatneHeslo = PQconnectionUsedPassword(spojeni) != 0 &&
                        v.textServeru.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive);
        // A password typed here wins over one from the environment or the password file.
        if (v.spatneHeslo)
            v.duvodHesla = !heslo.isEmpty() ? QStringLiteral("Server zadané heslo nepřijal.")
                           : qEnvironmentVariableIsSet("PGPASSWORD")
                               ? QStringLiteral("Server nepřijal heslo z proměnné prostředí PGPASSWORD.")
                               : QStringLiteral("Server nepřijal heslo uložené v souboru hesel (.pgpass).");
        v.duvod = duvodOdmitnuti(v.textServeru);
    }
    PQfinish(spojeni);
    return v;
}

QString zpravaNedostupnehoServeru(const NastaveniServeru &server, const VysledekSpojeni &v)
{
    QString text = QStringLiteral("Nepodařilo se připojit k databázovému serveru „%1“.\r\n%2")
                       .arg(server.popis(), v.duvod);
    if (!v.textServeru.isEmpty())
        text += QStringLiteral("\r\n(%1)").arg(v.textServeru);
    return text + QStringLiteral("\r\nAplikace bude ukončena.");
}

} // namespace kasibo
