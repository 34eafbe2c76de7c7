/*
 * Runs the book's SQL on an SQLite file. Opening and questions about the schema go through Qt's
 * classes, while rows and writes go straight to the SQLite library over the handle sqliteSpojeni()
 * gives for the same connection, or back through Qt when it gives none. A read steps one statement
 * row by row in SqliteZdroj, a write keeps a prepared statement in SqlitePrikaz for repeated runs,
 * and TransakceSouboru rolls back a transaction it began itself unless potvrd() ended it. A failed
 * read or write is thrown as ChybaDatabaze, whereas zkusSpojeni() and vadyCelistvosti() turn a
 * failure into their answer.
 */
#include "data/StrojSouboru.h"

#include "data/ChybyDatabaze.h"
#include "data/RadkyStroje.h"
#include "data/Spojeni.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace kasibo {

// SqliteZdroj::druh() hands out SQLite's own type codes untranslated, so the build stops here if
// the shared cell kinds ever differ from them.
static_assert(DruhBunky::Cele == SQLITE_INTEGER && DruhBunky::Desetinne == SQLITE_FLOAT &&
              DruhBunky::Text == SQLITE_TEXT && DruhBunky::Bajty == SQLITE_BLOB && DruhBunky::Prazdna == SQLITE_NULL);

// `index` counts from 1, as SQLite numbers its parameters; both callers here add one to their loop
// counter.
bool navazHodnotu(sqlite3_stmt *st, int index, const QVariant &v, bool naMiste)
{
    switch (druhHodnoty(v)) {
    case DruhHodnoty::Prazdna:
        return sqlite3_bind_null(st, index) == SQLITE_OK;
    case DruhHodnoty::Cele:
        return sqlite3_bind_int64(st, index, v.toLongLong()) == SQLITE_OK;
    case DruhHodnoty::Desetinne:
        return sqlite3_bind_double(st, index, v.toDouble()) == SQLITE_OK;
    case DruhHodnoty::Bajty: {
        // The byte array dies when this function returns, so SQLITE_TRANSIENT makes SQLite take
        // its own copy; the same goes for the date and the UTF-8 text below.
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case DruhHodnoty::Datum: {
        const QByteArray t = v.toDate().toString(Qt::ISODate).toLatin1();
        return sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case DruhHodnoty::Text:
        if (naMiste) {
            // The QString inside the variant is used without a copy, which is why the caller has
            // to keep `v` alive and unchanged. The length is in bytes: three UTF-16 units are
            // passed as 6.
            const QString &t = *static_cast<const QString *>(v.constData());
            return sqlite3_bind_text16(st, index, t.utf16(), int(t.size() * sizeof(char16_t)), SQLITE_STATIC) ==
                   SQLITE_OK;
        }
        break;
    case DruhHodnoty::Jina:
        break;
    }
    // Both a text that may not be read in place and a value of another kind end here, bound as a
    // UTF-8 copy.
    const QByteArray t = v.toString().toUtf8();
    return sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

namespace {

// ==== Reading ======================================================================

// Straight through the SQLite library: the ledger is read once per opening and this is where
// the time of opening goes, so nothing here builds a QVariant.
class SqliteZdroj
{
public:
    SqliteZdroj(sqlite3 *h, const QString &sql, const QVariantList &parametry) : m_h(h)
    {
        // Only the first statement in the text is prepared, because no pointer to the rest is
        // asked for. The parameters pass through proDatabazi() here, while SqlitePrikaz binds its
        // values as they come.
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(h, u.constData(), int(u.size()), &m_st, nullptr) != SQLITE_OK)
            throw chybaDatabaze(m_h);
        for (int i = 0; i < parametry.size(); ++i)
            if (!navazHodnotu(m_st, i + 1, proDatabazi(parametry[i])))
                throw chybaDatabaze(m_h);
    }
    ~SqliteZdroj() { sqlite3_finalize(m_st); }
    SqliteZdroj(const SqliteZdroj &) = delete;
    SqliteZdroj &operator=(const SqliteZdroj &) = delete;

    int pocetSloupcu() const { return sqlite3_column_count(m_st); }
    QString jmeno(int i) const { return QString::fromUtf8(sqlite3_column_name(m_st, i)); }
    // By the declared column type; a computed column by the value in the first row.
    FieldType typ(int i) const
    {
        // The tests run in order and the first match wins: BIGINT is LargeInt, DATETIME is
        // DateTime, NUMERIC(10,2) is Float, and a declaration none of them knows, such as
        // VARCHAR(40), is WideString.
        if (const char *decl = sqlite3_column_decltype(m_st, i)) {
            const QByteArray d = QByteArray(decl).toUpper();
            if (d.contains("INT"))
                return FieldType::LargeInt;
            if (d.contains("DATE") || d.contains("TIME"))
                return FieldType::DateTime;
            if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.startsWith("NUMERIC"))
                return FieldType::Float;
            if (d.contains("BLOB"))
                return FieldType::Blob;
            if (d.contains("BOOL"))
                return FieldType::Boolean;
            return FieldType::WideString;
        }
        // A computed column has no declared type, so dalsi() must have fetched a row before this
        // is asked; before the first step, or with no rows at all, the column is WideString.
        switch (m_rc == SQLITE_ROW ? sqlite3_column_type(m_st, i) : SQLITE_NULL) {
        case SQLITE_INTEGER:
            return FieldType::LargeInt;
        case SQLITE_FLOAT:
            return FieldType::Float;
        case SQLITE_BLOB:
            return FieldType::Blob;
        default:
            return FieldType::WideString;
        }
    }

    bool dalsi()
    {
        m_rc = sqlite3_step(m_st);
        // The step makes the value pointers of the previous row invalid, so the remembered cell is
        // forgotten even when the step fails.
        m_cislo = -1;
        if (m_rc != SQLITE_ROW && m_rc != SQLITE_DONE)
            throw chybaDatabaze(m_h);
        return m_rc == SQLITE_ROW;
    }

    // What the cell holds: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int druh(int i) const { return sqlite3_value_type(bunka(i)); }
    int toInt(int i) const { return sqlite3_value_int(bunka(i)); }
    qint64 toInt64(int i) const { return qint64(sqlite3_value_int64(bunka(i))); }
    double toDouble(int i) const { return sqlite3_value_double(bunka(i)); }
    bool toBool(int i) const { return sqlite3_value_int(bunka(i)) != 0; }
    QByteArrayView text(int i) const
    {
        sqlite3_value *v = bunka(i);
        // The text is asked for before its length: sqlite3_value_text() may convert a number to
        // text first, and only then does sqlite3_value_bytes() count the bytes of that text. The
        // view points into SQLite's memory and is valid only until the next dalsi().
        const char *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return QByteArrayView(t, sqlite3_value_bytes(v));
    }
    // The cell's text, nothing for an empty cell. A zero-length blob also gives no text: only
    // then is its kind asked.
    std::optional<QByteArrayView> textNeboNic(int i) const
    {
        sqlite3_value *v = bunka(i);
        const char *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
        if (!t && sqlite3_value_type(v) == SQLITE_NULL)
            return std::nullopt;
        // A null pointer that did not come from a NULL cell becomes an empty view, so the caller
        // can still tell an empty value from a missing one.
        return QByteArrayView(t, t ? sqlite3_value_bytes(v) : 0);
    }
    QByteArrayView blob(int i) const
    {
        sqlite3_value *v = bunka(i);
        // As with text, the pointer is fetched before the length, and the view lives only until
        // the next step.
        const char *b = static_cast<const char *>(sqlite3_value_blob(v));
        return QByteArrayView(b, sqlite3_value_bytes(v));
    }
    bool datum(int i, QDate *d, QTime *t) const
    {
        // The date is parsed from the cell's own bytes, with no QString made on the way.
        const QByteArrayView v = text(i);
        return parseIso(v.data(), v.size(), d, t);
    }
    bool cas(int i, QTime *t) const
    {
        const QByteArrayView v = text(i);
        return parseIsoTime(v.data(), v.size(), t);
    }

private:
    // The cell as the statement holds it until the next step, asked of the statement once: each
    // question to the statement itself takes the connection's mutex and checks for a failed
    // allocation, a question to the value does neither. The library calls such a value
    // unprotected, which only means that it is not to be read from another thread than the
    // connection's, and this reading runs on the connection's own.
    sqlite3_value *bunka(int i) const
    {
        if (i != m_cislo) {
            m_hodnota = sqlite3_column_value(m_st, i);
            m_cislo = i;
        }
        return m_hodnota;
    }

    sqlite3 *m_h;
    sqlite3_stmt *m_st = nullptr;
    int m_rc = SQLITE_DONE;
    // The column whose value m_hodnota holds, -1 for none. Both are mutable because the const
    // getters fill them.
    mutable int m_cislo = -1;
    mutable sqlite3_value *m_hodnota = nullptr;
};

// ==== Writing ======================================================================

class SqlitePrikaz final : public PrikazZapisu
{
public:
    SqlitePrikaz(sqlite3 *h, const QString &sql) : m_h(h)
    {
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(h, u.constData(), int(u.size()), &m_st, nullptr) != SQLITE_OK) {
            // The error is read from the connection before sqlite3_finalize(), since a later
            // library call may overwrite it.
            const ChybaDatabaze chyba = chybaDatabaze(h);
            sqlite3_finalize(m_st);
            throw ChybaDatabaze(chyba);
        }
    }
    ~SqlitePrikaz() override { sqlite3_finalize(m_st); }

    Zapsano spust(const QVariantList &hodnoty) override
    {
        // A run leaves its bindings behind, so they are cleared: a parameter missing from a
        // shorter list is then NULL and not the value of the previous run. The reset comes first
        // because SQLite refuses to bind to a statement that is still running.
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        for (int i = 0; i < hodnoty.size(); ++i)
            if (!navazHodnotu(m_st, i + 1, hodnoty[i]))
                throw chybaDatabaze(m_h);
        if (sqlite3_step(m_st) != SQLITE_DONE) {
            const ChybaDatabaze chyba = chybaDatabaze(m_h);
            sqlite3_reset(m_st);
            throw ChybaDatabaze(chyba);
        }
        Zapsano z;
        // Both numbers belong to the connection, not to the statement, and so are read at once,
        // before another write on it can change them.
        z.zmeneno = sqlite3_changes(m_h);
        z.posledniId = qint64(sqlite3_last_insert_rowid(m_h));
        sqlite3_reset(m_st);   // a kept statement holds no lock
        return z;
    }

private:
    sqlite3 *m_h;
    sqlite3_stmt *m_st = nullptr;
};

// A write transaction that nests: if one is already open on the connection, this object joins it
// and leaves the commit or rollback to the one that began it.
class TransakceSouboru final : public TransakceZapisu
{
public:
    TransakceSouboru(sqlite3 *h, const QString &prvniPrikaz) : m_h(h)
    {
        if (!m_h)
            return;
        // Autocommit is off exactly while a transaction is open, so a nonzero answer means that
        // this object has to begin its own.
        const bool vlastni = sqlite3_get_autocommit(m_h) != 0;
        // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here
        // and not halfway through the save.
        if (vlastni && sqlite3_exec(m_h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw chybaDatabaze(m_h);
        if (!prvniPrikaz.isEmpty() &&
            sqlite3_exec(m_h, prvniPrikaz.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The destructor does not run for a constructor that throws, so the rollback is done
            // by hand, and only for a transaction begun here. The error is kept first because
            // ROLLBACK would replace it.
            const ChybaDatabaze chyba = chybaDatabaze(m_h);
            if (vlastni)
                sqlite3_exec(m_h, "ROLLBACK", nullptr, nullptr, nullptr);
            throw chyba;
        }
        // Set last, so that the destructor rolls back only what was fully begun.
        m_vlastni = vlastni;
    }
    ~TransakceSouboru() override
    {
        if (m_vlastni)
            sqlite3_exec(m_h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    TransakceSouboru(const TransakceSouboru &) = delete;
    TransakceSouboru &operator=(const TransakceSouboru &) = delete;

    bool potvrd() override
    {
        // In a joined transaction nothing is written out yet; true only means that this part has
        // no objection.
        if (!m_vlastni)
            return true;
        if (sqlite3_exec(m_h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw chybaDatabaze(m_h);   // the destructor rolls back
        // Cleared only after COMMIT succeeded, which keeps the destructor from rolling back.
        m_vlastni = false;
        return true;
    }

private:
    sqlite3 *m_h;
    bool m_vlastni = false;
};

QSqlQuery dotaz(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // Has to be set before exec(); rows are then read once from first to last and Qt need not keep
    // those already passed.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw chybaDatabaze(q.lastError());
    return q;
}

}   // namespace

// ==== Connecting ===================================================================

QSqlDatabase StrojSouboru::noveSpojeni(const QString &jmeno) const
{
    // Only registers the connection under its name; the file and its options are set in otevri().
    return QSqlDatabase::addDatabase(QLatin1String(Ovladac), jmeno);
}

void StrojSouboru::otevri(QSqlDatabase &db, const CilSpojeni &cil) const
{
    db.setDatabaseName(cil.soubor);
    // A database that another connection is writing is waited for a while before a statement
    // gives up.
    QString volby = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(cil.cekaniMs);
    if (cil.pouzeCteni)
        volby += QStringLiteral(";QSQLITE_OPEN_READONLY");
    // Options take effect only when set before open(). With a wait of 5000 ms and reading only,
    // the string is "QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY".
    db.setConnectOptions(volby);
    if (!db.open())
        throw chybaDatabaze(db.lastError());
    // The driver opens any file lazily: only a first statement tells a database from
    // anything else. Reading the schema writes nothing.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
        const ChybaDatabaze chyba = chybaDatabaze(q.lastError());
        // The query lets go of its statement before the connection closes, and its error was
        // copied above because this assignment discards it.
        q = QSqlQuery();
        db.close();
        throw chyba;
    }
    for (const QString &prikaz : dialekt().nastaveniSpojeni())
        q.exec(prikaz);
}

PokusOSpojeni StrojSouboru::zkusSpojeni(const CilSpojeni &cil) const
{
    PokusOSpojeni v;
    try {
        // Opening and the first query are both inside the try, so a file that opens but is not a
        // database also ends as a text for the user.
        DocasnySoubor soubor(cil.soubor, true);
        dotaz(soubor.db(), QStringLiteral("SELECT count(*) FROM sqlite_master"));
        v.ok = true;
    } catch (const ChybaDatabaze &e) {
        // The engine's own wording is preferred, the general message stands in when there is none.
        v.text = e.textDatabaze().isEmpty() ? e.message() : e.textDatabaze();
    }
    return v;
}

// ==== Rows =========================================================================

void StrojSouboru::nactiPrimo(const QSqlDatabase &db, const QString &sql, const QVariantList &parametry,
                              Cteni &cteni) const
{
    sqlite3 *h = sqliteSpojeni(db);
    if (!h)
        return nactiPresQt(db, sql, parametry, cteni);
    // The statement is finalized when `z` goes out of scope, also when reading the rows throws.
    SqliteZdroj z(h, sql, parametry);
    nactiRadky(z, cteni);
}

std::unique_ptr<PrikazZapisu> StrojSouboru::prikazPrimo(const QSqlDatabase &db, const QString &sql) const
{
    sqlite3 *h = sqliteSpojeni(db);
    if (!h)
        return prikazPresQt(db, sql);
    return std::make_unique<SqlitePrikaz>(h, sql);
}

std::unique_ptr<TransakceZapisu> StrojSouboru::zacniZapis(const QSqlDatabase &db, const QString &prvniPrikaz) const
{
    return std::make_unique<TransakceSouboru>(sqliteSpojeni(db), prvniPrikaz);
}

// ==== The schema ===================================================================

QList<ObjektSchematu> StrojSouboru::objektySchematu(const QSqlDatabase &db) const
{
    QList<ObjektSchematu> objekty;
    QSqlQuery q = dotaz(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
    while (q.next()) {
        const QString druh = q.value(0).toString();
        const QString jmeno = q.value(1).toString();
        // The engine's own are left out: the counters of AUTOINCREMENT, statistics, the
        // indexes of UNIQUE and PRIMARY KEY constraints (they have no statement of their own).
        if (druh == QLatin1String("table") && jmeno.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        // For example sqlite_autoindex_x_1, which SQLite makes by itself for a UNIQUE column of
        // table x.
        if (druh == QLatin1String("index") && q.value(3).isNull())
            continue;
        objekty.append({druh, jmeno, q.value(2).toString(), q.value(3).toString()});
    }
    return objekty;
}

QList<SloupecTabulky> StrojSouboru::sloupce(const QSqlDatabase &db, const QString &tabulka) const
{
    QList<SloupecTabulky> sloupce;
    QSqlQuery q = dotaz(
        db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(tabulka).replace(u'"', QStringLiteral("\"\""))));
    while (q.next())
        sloupce.append({q.value(1).toString(), q.value(2).toString(), q.value(5).toInt() > 0});
    return sloupce;
}

qint32 StrojSouboru::idAplikace(const QSqlDatabase &db) const
{
    QSqlQuery q = dotaz(db, QStringLiteral("PRAGMA application_id"));
    // A file in which no application id was ever set answers 0 as well.
    return q.next() ? q.value(0).toInt() : 0;
}

QStringList StrojSouboru::vadyCelistvosti(const QSqlDatabase &db, int nejvyse) const
{
    QSqlQuery q(db);
    // A check that cannot run is reported as a defect, so an empty list always means that SQLite
    // answered "ok". `nejvyse` limits how many defects it lists.
    if (!q.exec(QStringLiteral("PRAGMA integrity_check(%1)").arg(nejvyse)))
        return {q.lastError().databaseText().isEmpty() ? QStringLiteral("bez odpovědi") : q.lastError().databaseText()};
    QStringList vady;
    while (q.next())
        vady << q.value(0).toString();
    // A sound database answers with the single row "ok"; no row at all counts as a defect too.
    if (vady == QStringList{QStringLiteral("ok")})
        return {};
    return vady.isEmpty() ? QStringList{QStringLiteral("bez odpovědi")} : vady;
}

}   // namespace kasibo
