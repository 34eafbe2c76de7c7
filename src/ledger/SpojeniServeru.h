#pragma once
// Reaching the PostgreSQL server before the ledger is opened on it: whether it answers,
// whether it wants a password, and what it said when it refused, told in Czech.

#include "data/Stroj.h"
#include "settings/Server.h"

#include <QString>

#include <functional>

namespace kasibo {

struct VysledekSpojeni
{
    bool ok = false;
    // The server asks for a password and none was known (neither given, nor in ~/.pgpass,
    // nor in PGPASSWORD): ask the user and try again.
    bool chybiHeslo = false;
    // The server refused a password: the one given, or one the client library found itself
    // (PGPASSWORD, ~/.pgpass). Another password may still get in.
    bool spatneHeslo = false;
    // What the password dialog says after such a refusal; empty otherwise.
    QString duvodHesla;
    QString duvod;          // Czech reason, empty on success
    QString textServeru;    // the server's (or the client library's) own words
};

// Tries one connection and closes it again. Never throws; never waits longer than
// CekaniNaServer seconds for a server that does not answer.
VysledekSpojeni zkusSpojeni(const NastaveniServeru &server, const QString &heslo = {});

inline constexpr int CekaniNaServer = Stroj::CekaniNaServer;

// The Czech reason for a refused connection, from the client library's message.
QString duvodOdmitnuti(const QString &textServeru);

// Where a connection to the server leads.
CilSpojeni cilNaServeru(const NastaveniServeru &server, const QString &heslo = {});

class Kniha;

// Asks the user for the server's password: `duvod` says why (a refused password); true with
// `heslo` filled, false when the user gave up.
using DotazNaHeslo = std::function<bool(QString &heslo, const QString &duvod)>;

// The message that ends the program when the server cannot be reached or refuses.
QString zpravaNedostupnehoServeru(const NastaveniServeru &server, const VysledekSpojeni &v);

} // namespace kasibo
