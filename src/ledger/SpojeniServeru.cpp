/*
 * Tries a connection to the PostgreSQL server and turns a refusal into Czech text and flags that
 * the caller can act on. zkusSpojeni builds the target with cilNaServeru, tries it and sorts the
 * answer, taking the reason from duvodOdmitnuti. zpravaNedostupnehoServeru then joins that reason
 * with the raw message.
 */
#include "ledger/SpojeniServeru.h"

namespace kasibo {

CilSpojeni cilNaServeru(const NastaveniServeru &server, const QString &heslo)
{
    CilSpojeni cil;
    // Only the address loses its surrounding blanks; in the names and the password a blank can be
    // significant, so they pass unchanged.
    cil.adresa = server.Adresa.trimmed();
    cil.port = server.Port;
    cil.databaze = server.Databaze;
    cil.uzivatel = server.Uzivatel;
    cil.heslo = heslo;
    return cil;
}

QString duvodOdmitnuti(const QString &textServeru)
{
    // The message is lowered before the search, so each pattern in the table must be written in
    // lower case or it can never match.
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
        {"out of memory", "Nedostatek paměti pro spojení se serverem."},
    };
    for (const Vzor &v : vzory)
        if (t.contains(QLatin1String(v.text)))
            return QString::fromUtf8(v.duvod);
    // Reached when no pattern fits, for instance with a message in another language.
    // zpravaNedostupnehoServeru still shows the raw words beside this general sentence.
    return QStringLiteral("Server spojení odmítl.");
}

VysledekSpojeni zkusSpojeni(const NastaveniServeru &server, const QString &heslo)
{
    const PokusOSpojeni pokus = Stroj::serveru().zkusSpojeni(cilNaServeru(server, heslo));
    VysledekSpojeni v;
    if (pokus.ok) {
        v.ok = true;
        return v;
    }
    v.textServeru = pokus.text;
    v.chybiHeslo = pokus.chybiHeslo;
    // This flag keeps the password loop in otevriNaServeru going, so it needs both a password that
    // was really used and the server's refusal of it. A refused port or an unknown host leaves it
    // false, as asking again would not help.
    v.spatneHeslo = pokus.pouziloHeslo &&
                    v.textServeru.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive);
    // A password typed here wins over one from the environment or the password file.
    if (v.spatneHeslo)
        v.duvodHesla = !heslo.isEmpty() ? QStringLiteral("Server zadané heslo nepřijal.")
                       : qEnvironmentVariableIsSet("PGPASSWORD")
                           ? QStringLiteral("Server nepřijal heslo z proměnné prostředí PGPASSWORD.")
                           : QStringLiteral("Server nepřijal heslo uložené v souboru hesel (.pgpass).");
    v.duvod = duvodOdmitnuti(v.textServeru);
    return v;
}

QString zpravaNedostupnehoServeru(const NastaveniServeru &server, const VysledekSpojeni &v)
{
    QString text = QStringLiteral("Nepodařilo se připojit k databázovému serveru „%1“.\r\n%2")
                       .arg(server.popis(), v.duvod);
    // Without a raw message the line is left out, which avoids an empty pair of brackets.
    if (!v.textServeru.isEmpty())
        text += QStringLiteral("\r\n(%1)").arg(v.textServeru);
    return text + QStringLiteral("\r\nAplikace bude ukončena.");
}

} // namespace kasibo
