#include "data/StrojServeru.h"

#include "data/ChybyDatabaze.h"
#include "data/RadkyStroje.h"
#include "data/Spojeni.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <libpq-fe.h>

#include <charconv>
#include <optional>
#include <utility>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kasibo {

namespace {

ChybaDatabaze odmitnuti(PGconn *spojeni, const PGresult *r)
{
    const char *sqlState = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return chybaDatabaze(-1, QString::fromLatin1(sqlState ? sqlState : ""),
                         QString::fromUtf8(PQerrorMessage(spojeni)).trimmed());
}

// The other desks' notifications that the client library read along with an answer to the
// engine's own statement wait in the library, where the driver's watch on the socket never
// looks (the socket has nothing more to read). They are handed on as the driver hands on its
// own: through its notification signal, once the statement is over, for the channels it
// listens to.
void predejOznameni(PGconn *spojeni, QSqlDriver *ovladac)
{
    if (!ovladac)
        return;
    QStringList kanaly;
    bool zjisteno = false;
    while (PGnotify *n = PQnotifies(spojeni)) {
        const QString kanal = QString::fromUtf8(n->relname);
        const QSqlDriver::NotificationSource zdroj = n->be_pid == PQbackendPID(spojeni) ? QSqlDriver::SelfSource
                                                                                        : QSqlDriver::OtherSource;
        const QVariant obsah = QString::fromUtf8(n->extra);
        PQfreemem(n);
        if (!std::exchange(zjisteno, true))
            kanaly = ovladac->subscribedToNotifications();
        if (!kanaly.contains(kanal))
            continue;
        QMetaObject::invokeMethod(
            ovladac,
            [o = QPointer<QSqlDriver>(ovladac), kanal, zdroj, obsah] {
                if (o)
                    emit o->notification(kanal, zdroj, obsah);
            },
            Qt::QueuedConnection);
    }
}

// "?" outside quotes becomes "$1", "$2"... as the driver numbers them.
QString sDolary(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 8);
    QChar uvozovka;
    int n = 0;
    for (const QChar c : sql) {
        if (!uvozovka.isNull()) {
            if (c == uvozovka)
                uvozovka = QChar();
        } else if (c == u'\'' || c == u'"') {
            uvozovka = c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}

// Values bound to a statement on the server, as libpq takes them: texts the server reads as
// the parameter's type, bytes as they are, NULL as no value.
class Parametry
{
public:
    explicit Parametry(const QVariantList &parametry)
        : m_texty(size_t(parametry.size())),
          m_hodnoty(size_t(parametry.size()), nullptr),
          m_delky(size_t(parametry.size()), 0),
          m_formaty(size_t(parametry.size()), 0)
    {
        for (int i = 0; i < parametry.size(); ++i) {
            const QVariant p = proDatabazi(parametry[i]);
            if (p.isNull())
                continue;
            QByteArray &t = m_texty[size_t(i)];
            switch (p.typeId()) {
            case QMetaType::Bool:
                t = p.toBool() ? "true" : "false";
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                t = QByteArray::number(p.toDouble(), 'g', QLocale::FloatingPointShortest);
                break;
            case QMetaType::QByteArray:
                t = p.toByteArray();
                m_formaty[size_t(i)] = 1;   // bytes as they are
                break;
            default:
                t = p.toString().toUtf8();
            }
            m_hodnoty[size_t(i)] = t.constData();
            m_delky[size_t(i)] = int(t.size());
        }
    }

    int pocet() const { return int(m_hodnoty.size()); }
    const char *const *hodnoty() const { return m_hodnoty.data(); }
    const int *delky() const { return m_delky.data(); }
    const int *formaty() const { return m_formaty.data(); }

private:
    std::vector<QByteArray> m_texty;
    std::vector<const char *> m_hodnoty;
    std::vector<int> m_delky;
    std::vector<int> m_formaty;
};

// Straight through libpq on a PostgreSQL server: the statement and its parameters in one round
// trip, the rows taken one by one as the server sends them, every cell read as the text the
// server sends. Qt's driver would prepare and deallocate a named statement around each reading
// (three round trips, and a server that stores the whole result before it sends it) and build
// a QVariant per cell; the ledger is read this way on every opening. Row by row, the rows are
// stored while the server is still sending the next ones, and the client library reuses one
// row's memory for the next instead of building the whole result first. The values come out
// as the driver would give them: the same field types by the column's type, the same kinds of
// cells.
class PgZdroj
{
public:
    PgZdroj(PGconn *spojeni, const QSqlDatabase &db, const QString &sql, const QVariantList &parametry)
        : m_spojeni(spojeni), m_ovladac(db.driver())
    {
        const QByteArray prikaz = (parametry.isEmpty() ? sql : sDolary(sql)).toUtf8();
        const Parametry p(parametry);
        if (PQsendQueryParams(spojeni, prikaz.constData(), p.pocet(), nullptr, p.hodnoty(), p.delky(), p.formaty(),
                              0)) {
            PQsetSingleRowMode(spojeni);
            m_vysledek = PQgetResult(spojeni);
        }
        const ExecStatusType stav = m_vysledek ? PQresultStatus(m_vysledek) : PGRES_FATAL_ERROR;
        if (stav != PGRES_SINGLE_TUPLE && stav != PGRES_TUPLES_OK && stav != PGRES_COMMAND_OK) {
            const ChybaDatabaze chyba = odmitnuti();
            dokonci();
            throw chyba;
        }
        m_radek = stav == PGRES_SINGLE_TUPLE;
        m_druhy.resize(size_t(PQnfields(m_vysledek)));
        for (size_t i = 0; i < m_druhy.size(); ++i)
            m_druhy[i] = druhTypu(PQftype(m_vysledek, int(i)));
    }
    ~PgZdroj() { dokonci(); }
    PgZdroj(const PgZdroj &) = delete;
    PgZdroj &operator=(const PgZdroj &) = delete;

    int pocetSloupcu() const { return int(m_druhy.size()); }
    QString jmeno(int i) const { return QString::fromUtf8(PQfname(m_vysledek, i)); }
    FieldType typ(int i) const { return m_druhy[size_t(i)].typ; }

    bool dalsi()
    {
        if (m_prvni) {   // the first row came with the columns
            m_prvni = false;
            return m_radek;
        }
        if (!m_radek)
            return false;
        PQclear(m_vysledek);
        m_vysledek = PQgetResult(m_spojeni);
        const ExecStatusType stav = m_vysledek ? PQresultStatus(m_vysledek) : PGRES_FATAL_ERROR;
        m_radek = stav == PGRES_SINGLE_TUPLE;
        if (m_radek || stav == PGRES_TUPLES_OK)
            return m_radek;
        throw odmitnuti();   // the destructor takes what is left of the answer
    }

    int druh(int i) const
    {
        return PQgetisnull(m_vysledek, 0, i) != 0 ? DruhBunky::Prazdna : m_druhy[size_t(i)].druh;
    }
    int toInt(int i) const { return int(toInt64(i)); }
    qint64 toInt64(int i) const
    {
        if (m_druhy[size_t(i)].pravdivost)
            return *hodnota(i) == 't' ? 1 : 0;
        const char *t = hodnota(i);
        qint64 n = 0;
        const auto [konec, chyba] = std::from_chars(t, t + delka(i), n);
        return chyba == std::errc() && konec == t + delka(i) ? n : surovy(i).toLongLong();
    }
    double toDouble(int i) const
    {
        const QByteArray t = surovy(i);
        // The server's words for the values that are no numbers.
        if (t == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (t == "Infinity")
            return std::numeric_limits<double>::infinity();
        if (t == "-Infinity")
            return -std::numeric_limits<double>::infinity();
        return m_druhy[size_t(i)].pravdivost ? double(toInt64(i)) : t.toDouble();
    }
    bool toBool(int i) const
    {
        switch (druh(i)) {
        case DruhBunky::Cele:
            return toInt64(i) != 0;
        case DruhBunky::Desetinne:
            return toDouble(i) != 0;
        default: {
            const QByteArray t = text(i);
            return !t.isEmpty() && t != "0" && t.compare("false", Qt::CaseInsensitive) != 0;
        }
        }
    }
    // The text the driver would make of the value: the server's own, but for the few types
    // whose QVariant speaks otherwise.
    QByteArray text(int i) const
    {
        const Druh &d = m_druhy[size_t(i)];
        if (d.pravdivost)
            return *hodnota(i) == 't' ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        if (d.druh == DruhBunky::Bajty)
            return blob(i);
        if (d.druh == DruhBunky::Desetinne)
            return QByteArray::number(toDouble(i), 'g', QLocale::FloatingPointShortest);
        return surovy(i);
    }
    QByteArray blob(int i) const
    {
        if (m_druhy[size_t(i)].druh != DruhBunky::Bajty)
            return surovy(i);
        size_t delka = 0;
        unsigned char *b = PQunescapeBytea(reinterpret_cast<const unsigned char *>(hodnota(i)), &delka);
        const QByteArray out(reinterpret_cast<const char *>(b), qsizetype(delka));
        PQfreemem(b);
        return out;
    }
    bool datum(int i, QDate *d, QTime *t) const { return parseIso(hodnota(i), delka(i), d, t); }
    bool cas(int i, QTime *t) const { return parseIsoTime(hodnota(i), delka(i), t); }

private:
    struct Druh
    {
        FieldType typ = FieldType::WideString;
        int druh = DruhBunky::Text;   // what a cell holds
        bool pravdivost = false;      // a boolean: "t" or "f"
    };

    // The field type and the kind of value by the column's type, as the driver maps them.
    static Druh druhTypu(Oid typ)
    {
        switch (typ) {
        case 16:   // bool
            return {FieldType::Boolean, DruhBunky::Cele, true};
        case 20:   // int8
        case 21:   // int2
        case 23:   // int4
        case 24:   // regproc
        case 26:   // oid
        case 28:   // xid
        case 29:   // cid
            return {FieldType::LargeInt, DruhBunky::Cele, false};
        case 700:    // float4
        case 701:    // float8
        case 1700:   // numeric
            return {FieldType::Float, DruhBunky::Desetinne, false};
        case 1082:   // date
            return {FieldType::Date, DruhBunky::Text, false};
        case 1083:   // time
        case 1266:   // timetz
            return {FieldType::Time, DruhBunky::Text, false};
        case 1114:   // timestamp
        case 1184:   // timestamptz
            return {FieldType::DateTime, DruhBunky::Text, false};
        case 17:   // bytea
            return {FieldType::Blob, DruhBunky::Bajty, false};
        default:
            return {};
        }
    }

    const char *hodnota(int i) const { return PQgetvalue(m_vysledek, 0, i); }
    int delka(int i) const { return PQgetlength(m_vysledek, 0, i); }
    // The cell's text as the server sent it, not copied: valid while the result lives.
    QByteArray surovy(int i) const { return QByteArray::fromRawData(hodnota(i), delka(i)); }

    ChybaDatabaze odmitnuti() const
    {
        const char *sqlState = m_vysledek ? PQresultErrorField(m_vysledek, PG_DIAG_SQLSTATE) : nullptr;
        return chybaDatabaze(-1, QString::fromLatin1(sqlState ? sqlState : ""),
                             QString::fromUtf8(PQerrorMessage(m_spojeni)).trimmed());
    }

    // The rest of the answer is read and dropped: the connection takes the next statement only
    // after the last result of this one.
    void dokonci()
    {
        PQclear(m_vysledek);
        m_vysledek = nullptr;
        while (PGresult *r = PQgetResult(m_spojeni))
            PQclear(r);
        predejOznameni(m_spojeni, m_ovladac);
    }

    PGconn *m_spojeni;
    QSqlDriver *m_ovladac;
    PGresult *m_vysledek = nullptr;   // the current row, or the end of the rows
    std::vector<Druh> m_druhy;
    bool m_prvni = true;
    bool m_radek = false;   // m_vysledek holds a row
};

// On a PostgreSQL server, straight through libpq: prepared once, each run one round trip with
// the values as parameters. Qt's driver runs a kept statement as an SQL EXECUTE with the values
// written into its text, which the server parses anew every time and whose RETURNING row it
// stores before sending; saving many records (renumbering, imports) pays for that per record.
class PgPrikaz final : public PrikazZapisu
{
public:
    PgPrikaz(PGconn *spojeni, QSqlDriver *ovladac, const QString &sql)
        : m_spojeni(spojeni), m_ovladac(ovladac), m_relace(PQbackendPID(spojeni))
    {
        static QAtomicInt pocitadlo;
        m_jmeno = "kasibo_zapis_" + QByteArray::number(pocitadlo.fetchAndAddRelaxed(1) + 1);
        PGresult *r = PQprepare(spojeni, m_jmeno.constData(), sDolary(sql).toUtf8().constData(), 0, nullptr);
        const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) {
            const ChybaDatabaze chyba = odmitnuti(r);
            PQclear(r);
            throw chyba;
        }
        PQclear(r);
    }
    ~PgPrikaz() override
    {
        // A connection that is gone, or was opened again since, took the statement with it; a
        // DEALLOCATE of an unknown name would also spoil a transaction in progress.
        if (platny())
            PQclear(PQexec(m_spojeni, ("DEALLOCATE " + m_jmeno).constData()));
    }

    bool platny() const override { return PQstatus(m_spojeni) == CONNECTION_OK && PQbackendPID(m_spojeni) == m_relace; }

    Zapsano spust(const QVariantList &hodnoty) override
    {
        const Parametry p(hodnoty);
        PGresult *r = PQexecPrepared(m_spojeni, m_jmeno.constData(), p.pocet(), p.hodnoty(), p.delky(), p.formaty(), 0);
        const ExecStatusType stav = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (stav != PGRES_COMMAND_OK && stav != PGRES_TUPLES_OK) {
            const ChybaDatabaze chyba = odmitnuti(r);
            PQclear(r);
            throw chyba;
        }
        Zapsano z;
        z.zmeneno = std::atoi(PQcmdTuples(r));
        // An INSERT ... RETURNING hands the new key back as its one row.
        if (stav == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0 && !PQgetisnull(r, 0, 0)) {
            const QByteArray klic(PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0));
            bool cislo = false;
            const qint64 n = klic.toLongLong(&cislo);
            z.posledniId = cislo ? QVariant(n) : QVariant(QString::fromUtf8(klic));
        }
        PQclear(r);
        predejOznameni(m_spojeni, m_ovladac);
        return z;
    }

private:
    ChybaDatabaze odmitnuti(const PGresult *r) const
    {
        const char *sqlState = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        return chybaDatabaze(-1, QString::fromLatin1(sqlState ? sqlState : ""),
                             QString::fromUtf8(PQerrorMessage(m_spojeni)).trimmed());
    }

    PGconn *m_spojeni;
    QPointer<QSqlDriver> m_ovladac;
    int m_relace;   // the server process of the session the statement was prepared in
    QByteArray m_jmeno;
};

// The writing transaction on the server. It learns its own number as it begins (in the same
// round trip), so that a COMMIT whose answer was lost with the connection can be looked up.
class TransakceServeru final : public TransakceZapisu
{
public:
    TransakceServeru(const QSqlDatabase &db, const QString &prvniPrikaz)
    {
        PGconn *spojeni = serverSpojeni(db);
        if (!spojeni)
            return;
        // Within a transaction that is already open only the first statement runs.
        if (PQtransactionStatus(spojeni) != PQTRANS_IDLE) {
            if (prvniPrikaz.isEmpty())
                return;
            PGresult *r = PQexec(spojeni, prvniPrikaz.toUtf8().constData());
            const ExecStatusType stav = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
            if (stav != PGRES_TUPLES_OK && stav != PGRES_COMMAND_OK) {
                const ChybaDatabaze chyba = odmitnuti(spojeni, r);
                PQclear(r);
                throw chyba;
            }
            PQclear(r);
            predejOznameni(spojeni, db.driver());
            return;
        }
        // The first statement goes with BEGIN, as one simple query: a save on a server waits
        // for one answer less. Every later statement of the transaction takes its snapshot
        // after it, so a lock taken here covers what they read.
        QByteArray zacatek = "BEGIN; ";
        if (!prvniPrikaz.isEmpty())
            zacatek += prvniPrikaz.toUtf8() + "; ";
        zacatek += "SELECT txid_current()";
        PGresult *r = PQexec(spojeni, zacatek.constData());
        if (!r || PQresultStatus(r) != PGRES_TUPLES_OK) {
            const ChybaDatabaze chyba = odmitnuti(spojeni, r);
            PQclear(r);
            if (PQtransactionStatus(spojeni) != PQTRANS_IDLE)
                PQclear(PQexec(spojeni, "ROLLBACK"));
            throw chyba;
        }
        m_cislo = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        PQclear(r);
        m_pg = spojeni;
        m_ovladac = db.driver();
    }
    ~TransakceServeru() override
    {
        if (m_pg && PQstatus(m_pg) == CONNECTION_OK)
            PQclear(PQexec(m_pg, "ROLLBACK"));
    }
    TransakceServeru(const TransakceServeru &) = delete;
    TransakceServeru &operator=(const TransakceServeru &) = delete;

    qint64 cislo() const override { return m_cislo; }

    bool potvrd() override
    {
        // Committed, refused or cut off: nothing is left to roll back.
        PGconn *pg = std::exchange(m_pg, nullptr);
        if (!pg)
            return true;
        using P = Dataset::PreruseniPotvrzeni;
        const P preruseni = std::exchange(Dataset::testPreruseniPotvrzeni, P::Ne);
        if (preruseni == P::PredOdeslanim)
            odpojSocket(pg);
        if (PQsendQuery(pg, "COMMIT") && preruseni == P::PoOdeslani) {
            PQflush(pg);
            odpojSocket(pg);
        }
        if (preruseni != P::Ne)
            if (const auto poPreruseni = std::exchange(Dataset::testPoPreruseniPotvrzeni, nullptr))
                poPreruseni();
        std::optional<ChybaDatabaze> chyba;
        while (PGresult *r = PQgetResult(pg)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && !chyba)
                chyba = odmitnuti(pg, r);
            PQclear(r);
        }
        if (PQstatus(pg) != CONNECTION_OK)
            return false;
        predejOznameni(pg, m_ovladac);
        if (chyba)
            throw *chyba;
        return true;
    }

private:
    // The test's fault point: the connection ends under the client library's feet. The
    // library's socket is swapped for one whose other end is closed, so that not even an answer
    // the server was quick enough to send reaches it; the server reads what was sent, then the end.
    static void odpojSocket(PGconn *pg)
    {
#ifdef Q_OS_WIN
        ::shutdown(SOCKET(PQsocket(pg)), SD_BOTH);
#else
        int par[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, par) == 0) {
            ::close(par[1]);
            ::dup2(par[0], PQsocket(pg));
            ::close(par[0]);
        } else {
            ::shutdown(PQsocket(pg), SHUT_RDWR);
        }
#endif
    }

    PGconn *m_pg = nullptr;   // set while the transaction is this object's to end
    QPointer<QSqlDriver> m_ovladac;
    qint64 m_cislo = 0;
};

}   // namespace

// ==== Connecting ===================================================================

QSqlDatabase StrojServeru::noveSpojeni(const QString &jmeno) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(Ovladac), jmeno);
    if (!db.isValid())
        throw ChybaDatabaze(QStringLiteral("Ovladač databázového serveru PostgreSQL (QPSQL) není nainstalován."));
    return db;
}

void StrojServeru::otevri(QSqlDatabase &db, const CilSpojeni &cil) const
{
    db.setHostName(cil.adresa);
    db.setPort(cil.port);
    db.setDatabaseName(cil.databaze);
    db.setUserName(cil.uzivatel);
    db.setPassword(cil.heslo);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=Kasibo").arg(CekaniNaServer));
    if (!db.open())
        throw chybaDatabaze(db.lastError());
    QSqlQuery q(db);
    for (const QString &prikaz : dialekt().nastaveniSpojeni())
        if (!q.exec(prikaz))
            throw chybaDatabaze(q.lastError());
}

PokusOSpojeni StrojServeru::zkusSpojeni(const CilSpojeni &cil) const
{
    const QByteArray adresa = cil.adresa.toUtf8();
    const QByteArray port = QByteArray::number(cil.port);
    const QByteArray databaze = cil.databaze.toUtf8();
    const QByteArray uzivatel = cil.uzivatel.toUtf8();
    const QByteArray heslo = cil.heslo.toUtf8();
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
    pridej("password", heslo);
    pridej("connect_timeout", cekani);
    klice.push_back(nullptr);
    hodnoty.push_back(nullptr);

    PokusOSpojeni v;
    PGconn *spojeni = PQconnectdbParams(klice.data(), hodnoty.data(), 0);
    if (!spojeni) {
        v.text = QStringLiteral("out of memory");
        return v;
    }
    if (PQstatus(spojeni) == CONNECTION_OK) {
        v.ok = true;
    } else {
        v.text = QString::fromUtf8(PQerrorMessage(spojeni)).trimmed();
        v.chybiHeslo = PQconnectionNeedsPassword(spojeni) != 0;
        v.pouziloHeslo = PQconnectionUsedPassword(spojeni) != 0;
    }
    PQfinish(spojeni);
    return v;
}

// ==== Rows =========================================================================

void StrojServeru::nactiPrimo(const QSqlDatabase &db, const QString &sql, const QVariantList &parametry,
                              Cteni &cteni) const
{
    PGconn *spojeni = serverSpojeni(db);
    if (!spojeni)
        return nactiPresQt(db, sql, parametry, cteni);
    PgZdroj z(spojeni, db, sql, parametry);
    nactiRadky(z, cteni);
}

std::unique_ptr<PrikazZapisu> StrojServeru::prikazPrimo(const QSqlDatabase &db, const QString &sql) const
{
    PGconn *spojeni = serverSpojeni(db);
    if (!spojeni)
        return prikazPresQt(db, sql);
    return std::make_unique<PgPrikaz>(spojeni, db.driver(), sql);
}

std::unique_ptr<TransakceZapisu> StrojServeru::zacniZapis(const QSqlDatabase &db, const QString &prvniPrikaz) const
{
    return std::make_unique<TransakceServeru>(db, prvniPrikaz);
}

std::optional<bool> StrojServeru::osudTransakce(const QSqlDatabase &db, qint64 cislo) const
{
    PGconn *spojeni = serverSpojeni(db);
    if (!spojeni || PQstatus(spojeni) != CONNECTION_OK)
        return std::nullopt;
    // The server knows the fate of every transaction: committed, rolled back, or still being
    // finished by the session that lost its client (it ends it soon after).
    const QByteArray text = QByteArray::number(cislo);
    const char *hodnoty[] = {text.constData()};
    QElapsedTimer cekani;
    cekani.start();
    QByteArray stav;
    for (;;) {
        PGresult *r = PQexecParams(spojeni, "SELECT txid_status($1::bigint)", 1, nullptr, hodnoty, nullptr, nullptr, 0);
        const bool ok = r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
        stav = ok && !PQgetisnull(r, 0, 0) ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
        PQclear(r);
        if (!ok)
            throw ChybaDatabaze(QString::fromUtf8(PQerrorMessage(spojeni)).trimmed());
        if (stav != "in progress" || cekani.hasExpired(10000))
            break;
        QThread::msleep(20);
    }
    if (stav == "aborted")
        return false;
    if (stav == "committed")
        return true;
    return std::nullopt;
}

// ==== A connection that broke ======================================================

bool StrojServeru::spojeniPreruseno(const QSqlDatabase &db) const
{
    // The driver counts a broken connection as closed, so only the handle tells the two apart.
    PGconn *spojeni = serverSpojeni(db);
    return spojeni && PQstatus(spojeni) != CONNECTION_OK;
}

bool StrojServeru::mimoTransakci(const QSqlDatabase &db) const
{
    PGconn *spojeni = serverSpojeni(db);
    if (!spojeni)
        return false;
    const PGTransactionStatusType t = PQtransactionStatus(spojeni);
    return t == PQTRANS_IDLE || t == PQTRANS_UNKNOWN;
}

void StrojServeru::obnovSpojeni(const QSqlDatabase &db) const
{
    PGconn *spojeni = serverSpojeni(db);
    if (!spojeni || PQstatus(spojeni) == CONNECTION_OK)
        return;
    PQreset(spojeni);
    if (PQstatus(spojeni) != CONNECTION_OK)
        throw chybaDatabaze(-1, QStringLiteral("08006"), QString::fromUtf8(PQerrorMessage(spojeni)).trimmed());
    poObnoveni(db);
}

bool StrojServeru::zacniObnovu(const QSqlDatabase &db) const
{
    PGconn *spojeni = serverSpojeni(db);
    return spojeni && PQresetStart(spojeni);
}

KrokObnovy StrojServeru::krokObnovy(const QSqlDatabase &db) const
{
    PGconn *spojeni = serverSpojeni(db);
    if (!spojeni)
        return KrokObnovy::Selhalo;
    switch (PQresetPoll(spojeni)) {
    case PGRES_POLLING_OK:
        poObnoveni(db);
        return KrokObnovy::Hotovo;
    case PGRES_POLLING_FAILED:
        return KrokObnovy::Selhalo;
    default:
        return KrokObnovy::Probiha;
    }
}

void StrojServeru::poObnoveni(const QSqlDatabase &db) const
{
    QSqlQuery q(db);
    for (const QString &prikaz : dialekt().nastaveniSpojeni())
        q.exec(prikaz);
    // A new connection has a new socket and listens to nothing yet.
    QSqlDriver *ovladac = db.driver();
    if (ovladac && ovladac->subscribedToNotifications().contains(SqlDialekt::kanalZmen())) {
        ovladac->unsubscribeFromNotification(SqlDialekt::kanalZmen());
        ovladac->subscribeToNotification(SqlDialekt::kanalZmen());
    }
}

// ==== The other desks ==============================================================

bool StrojServeru::poslouchejZmeny(const QSqlDatabase &db, QObject *kontext, std::function<void()> priZmene) const
{
    QSqlDriver *ovladac = db.driver();
    if (!ovladac)
        return false;
    if (ovladac->subscribedToNotifications().contains(SqlDialekt::kanalZmen()))
        return true;
    QObject::connect(
        ovladac, &QSqlDriver::notification, kontext,
        [priZmene = std::move(priZmene)](const QString &kanal, QSqlDriver::NotificationSource zdroj, const QVariant &) {
            if (kanal == SqlDialekt::kanalZmen() && zdroj != QSqlDriver::SelfSource)
                priZmene();
        });
    return ovladac->subscribeToNotification(SqlDialekt::kanalZmen());
}

// ==== The schema ===================================================================

QList<SloupecTabulky> StrojServeru::sloupce(const QSqlDatabase &db, const QString &tabulka) const
{
    // Unquoted names are folded to lower case on the server.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT c.column_name, c.data_type, EXISTS (SELECT 1 FROM "
                                  "information_schema.key_column_usage k JOIN information_schema.table_constraints t "
                                  "ON t.constraint_name = k.constraint_name AND t.table_schema = k.table_schema "
                                  "WHERE t.constraint_type = 'PRIMARY KEY' AND k.table_schema = c.table_schema "
                                  "AND k.table_name = c.table_name AND k.column_name = c.column_name) "
                                  "FROM information_schema.columns c WHERE c.table_schema = current_schema() "
                                  "AND c.table_name = lower(?) ORDER BY c.ordinal_position")))
        throw chybaDatabaze(q.lastError());
    q.addBindValue(tabulka);
    if (!q.exec())
        throw chybaDatabaze(q.lastError());
    QList<SloupecTabulky> sloupce;
    while (q.next())
        sloupce.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toBool()});
    return sloupce;
}

}   // namespace kasibo
