/*
 * Checks whether a database has the schema of a ledger by comparing the objects in it with the
 * statements listed here. zkontrolujSchema sorts what it finds into reasons that make the file
 * unusable, foreign objects that can be dropped, and a missing table Data; odstranCiziObjekty
 * later takes that same result and drops the foreign objects in one transaction. Statements are
 * compared as normalized tokens, so spacing, comments and the letter case of names and keywords
 * make no difference. The table Data itself is never put among the objects to drop.
 */
#include "ledger/KontrolaSchematu.h"

#include "data/ChybyDatabaze.h"
#include "data/Errors.h"
#include "data/Stroj.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace kasibo {

namespace {

// Every object that a version of the program has created in a ledger file, with the statement
// that created it, as the file keeps it. A changed statement is added here, never replaced:
// files of the older versions must keep opening.
struct VlastniObjekt
{
    // Compared exactly with the kind that the database reports, so it has to stay in lower case.
    const char *druh;
    // A name may have several rows, one for each definition it has had; jeVlastni accepts a match
    // with any of them.
    const char *jmeno;
    // Spacing and letter case outside quotes may differ from the file's, because both sides pass
    // through normalizujSql; the tokens and their order may not.
    const char *sql;
};

// In the triggers an amount counts as plus for Pohyb 1, minus for 0 and nothing otherwise, and its
// month is the first seven characters of Datum. The bound month || '~' closes the month, as '~'
// sorts after digits and dashes: '2025-03-15' lies between '2025-03' and '2025-03~'. A record
// added at the end of a month needs no new summing: with Pohyb 300 and Minimum 300, an expense of
// 400 gives Pohyb -100 and Minimum min(300, -100) = -100. One added before others shifts the
// balances after it, so the month is summed again.
const VlastniObjekt vlastniObjekty[] = {
    // The ledger table and the indexes made with it.
    {"table", "Data",
     "CREATE TABLE Data ( Id INTEGER PRIMARY KEY AUTOINCREMENT, Datum DATETIME NOT NULL, CisloDokladu VARCHAR(7) NOT "
     "NULL UNIQUE, Popis VARCHAR(100), Pohyb INT NOT NULL DEFAULT 0, Castka INT NOT NULL )"},
    {"index", "Data_Datum", "CREATE INDEX Data_Datum ON Data (Datum)"},
    {"index", "Data_Cislo", "CREATE INDEX Data_Cislo ON Data (substr(CisloDokladu, -4))"},
    // The balance check's index, first made with the table, later on its first use.
    {"index", "Data_Zustatek", "CREATE INDEX Data_Zustatek ON Data (Datum, Id, Pohyb, Castka)"},
    // The balance check's monthly sums and the triggers that keep them.
    {"table", "ZustatkyMesicu",
     "CREATE TABLE ZustatkyMesicu ( Mesic TEXT PRIMARY KEY, Pohyb INTEGER NOT NULL ) WITHOUT ROWID"},
    {"trigger", "Data_Zustatek_Vlozeni",
     "CREATE TRIGGER Data_Zustatek_Vlozeni AFTER INSERT ON Data BEGIN INSERT INTO ZustatkyMesicu (Mesic, Pohyb) VALUES "
     "(substr(NEW.Datum, 1, 7), CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END) ON CONFLICT "
     "(Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb; END"},
    {"trigger", "Data_Zustatek_Zmena",
     "CREATE TRIGGER Data_Zustatek_Zmena AFTER UPDATE OF Datum, Pohyb, Castka ON Data BEGIN UPDATE ZustatkyMesicu SET "
     "Pohyb = Pohyb - (CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka ELSE 0 END) WHERE Mesic = "
     "substr(OLD.Datum, 1, 7); INSERT INTO ZustatkyMesicu (Mesic, Pohyb) VALUES (substr(NEW.Datum, 1, 7), CASE "
     "NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END) ON CONFLICT (Mesic) DO UPDATE SET Pohyb = "
     "Pohyb + excluded.Pohyb; END"},
    {"trigger", "Data_Zustatek_Odstraneni",
     "CREATE TRIGGER Data_Zustatek_Odstraneni AFTER DELETE ON Data BEGIN UPDATE ZustatkyMesicu SET Pohyb = Pohyb - "
     "(CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka ELSE 0 END) WHERE Mesic = substr(OLD.Datum, 1, "
     "7); "
     "END"},
    // The monthly sums with each month's lowest running balance, and the triggers that keep both.
    {"table", "ZustatkyMesicu",
     "CREATE TABLE ZustatkyMesicu ( Mesic TEXT PRIMARY KEY, Pohyb INTEGER NOT NULL, Minimum INTEGER ) WITHOUT "
     "ROWID"},
    {"trigger", "Data_Zustatek_Vlozeni",
     "CREATE TRIGGER Data_Zustatek_Vlozeni AFTER INSERT ON Data BEGIN INSERT INTO ZustatkyMesicu (Mesic, "
     "Pohyb, Minimum) VALUES (substr(NEW.Datum, 1, 7), CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN "
     "-NEW.Castka ELSE 0 END, CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END) ON "
     "CONFLICT (Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb, Minimum = CASE WHEN Minimum IS NULL OR "
     "EXISTS (SELECT 1 FROM Data d WHERE (d.Datum, d.Id) > (NEW.Datum, NEW.Id) AND d.Datum < "
     "substr(NEW.Datum, 1, 7) || '~') THEN (SELECT MIN(s) FROM (SELECT SUM(CASE d.Pohyb WHEN 1 THEN d.Castka "
     "WHEN 0 THEN -d.Castka ELSE 0 END) OVER (ORDER BY d.Datum, d.Id ROWS UNBOUNDED PRECEDING) AS s FROM Data "
     "d WHERE d.Datum >= substr(NEW.Datum, 1, 7) AND d.Datum < substr(NEW.Datum, 1, 7) || '~')) ELSE "
     "min(Minimum, Pohyb + excluded.Pohyb) END; END"},
    // The same, asking whether a record follows the new one on its day and in the rest of its
    // month apart.
    {"trigger", "Data_Zustatek_Vlozeni",
     "CREATE TRIGGER Data_Zustatek_Vlozeni AFTER INSERT ON Data BEGIN INSERT INTO ZustatkyMesicu (Mesic, "
     "Pohyb, Minimum) VALUES (substr(NEW.Datum, 1, 7), CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN "
     "-NEW.Castka ELSE 0 END, CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END) ON "
     "CONFLICT (Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb, Minimum = CASE WHEN Minimum IS NULL OR "
     "EXISTS (SELECT 1 FROM Data d WHERE d.Datum = NEW.Datum AND d.Id > NEW.Id) OR EXISTS (SELECT 1 FROM Data "
     "d WHERE d.Datum > NEW.Datum AND d.Datum < substr(NEW.Datum, 1, 7) || '~') THEN (SELECT MIN(s) FROM "
     "(SELECT SUM(CASE d.Pohyb WHEN 1 THEN d.Castka WHEN 0 THEN -d.Castka ELSE 0 END) OVER (ORDER BY d.Datum, "
     "d.Id ROWS UNBOUNDED PRECEDING) AS s FROM Data d WHERE d.Datum >= substr(NEW.Datum, 1, 7) AND d.Datum < "
     "substr(NEW.Datum, 1, 7) || '~')) ELSE min(Minimum, Pohyb + excluded.Pohyb) END; END"},
    {"trigger", "Data_Zustatek_Zmena",
     "CREATE TRIGGER Data_Zustatek_Zmena AFTER UPDATE OF Datum, Pohyb, Castka ON Data BEGIN UPDATE "
     "ZustatkyMesicu SET Pohyb = Pohyb - (CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka ELSE "
     "0 END), Minimum = (SELECT MIN(s) FROM (SELECT SUM(CASE d.Pohyb WHEN 1 THEN d.Castka WHEN 0 THEN "
     "-d.Castka ELSE 0 END) OVER (ORDER BY d.Datum, d.Id ROWS UNBOUNDED PRECEDING) AS s FROM Data d WHERE "
     "d.Datum >= substr(OLD.Datum, 1, 7) AND d.Datum < substr(OLD.Datum, 1, 7) || '~')) WHERE Mesic = "
     "substr(OLD.Datum, 1, 7); INSERT INTO ZustatkyMesicu (Mesic, Pohyb, Minimum) VALUES (substr(NEW.Datum, "
     "1, 7), CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END, (SELECT MIN(s) FROM "
     "(SELECT SUM(CASE d.Pohyb WHEN 1 THEN d.Castka WHEN 0 THEN -d.Castka ELSE 0 END) OVER (ORDER BY d.Datum, "
     "d.Id ROWS UNBOUNDED PRECEDING) AS s FROM Data d WHERE d.Datum >= substr(NEW.Datum, 1, 7) AND d.Datum < "
     "substr(NEW.Datum, 1, 7) || '~'))) ON CONFLICT (Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb, "
     "Minimum = excluded.Minimum; END"},
    {"trigger", "Data_Zustatek_Odstraneni",
     "CREATE TRIGGER Data_Zustatek_Odstraneni AFTER DELETE ON Data BEGIN UPDATE ZustatkyMesicu SET Pohyb = "
     "Pohyb - (CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka ELSE 0 END), Minimum = (SELECT "
     "MIN(s) FROM (SELECT SUM(CASE d.Pohyb WHEN 1 THEN d.Castka WHEN 0 THEN -d.Castka ELSE 0 END) OVER (ORDER "
     "BY d.Datum, d.Id ROWS UNBOUNDED PRECEDING) AS s FROM Data d WHERE d.Datum >= substr(OLD.Datum, 1, 7) "
     "AND d.Datum < substr(OLD.Datum, 1, 7) || '~')) WHERE Mesic = substr(OLD.Datum, 1, 7); END"},
    // The monthly sums with each month's end balance, and the triggers that keep them.
    {"table", "ZustatkyMesicu",
     "CREATE TABLE ZustatkyMesicu ( Mesic TEXT PRIMARY KEY, Pohyb INTEGER NOT NULL, Minimum INTEGER, Konec "
     "INTEGER NOT NULL ) WITHOUT ROWID"},
    {"trigger", "Data_Zustatek_Vlozeni",
     "CREATE TRIGGER Data_Zustatek_Vlozeni AFTER INSERT ON Data BEGIN INSERT INTO ZustatkyMesicu (Mesic, "
     "Pohyb, Minimum, Konec) VALUES (substr(NEW.Datum, 1, 7), CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 "
     "THEN -NEW.Castka ELSE 0 END, CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 "
     "END, COALESCE((SELECT Konec FROM ZustatkyMesicu WHERE Mesic < substr(NEW.Datum, 1, 7) ORDER BY Mesic "
     "DESC LIMIT 1), 0) + CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END) ON "
     "CONFLICT (Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb, Konec = Konec + excluded.Pohyb, "
     "Minimum = CASE WHEN Minimum IS NULL OR EXISTS (SELECT 1 FROM Data d WHERE d.Datum = NEW.Datum AND "
     "d.Id > NEW.Id) OR EXISTS (SELECT 1 FROM Data d WHERE d.Datum > NEW.Datum AND d.Datum < "
     "substr(NEW.Datum, 1, 7) || '~') THEN (SELECT MIN(s) FROM (SELECT SUM(CASE d.Pohyb WHEN 1 THEN "
     "d.Castka WHEN 0 THEN -d.Castka ELSE 0 END) OVER (ORDER BY d.Datum, d.Id ROWS UNBOUNDED PRECEDING) AS "
     "s FROM Data d WHERE d.Datum >= substr(NEW.Datum, 1, 7) AND d.Datum < substr(NEW.Datum, 1, 7) || "
     "'~')) ELSE min(Minimum, Pohyb + excluded.Pohyb) END; UPDATE ZustatkyMesicu SET Konec = Konec + (CASE "
     "NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END) WHERE Mesic > substr(NEW.Datum, "
     "1, 7); END"},
    {"trigger", "Data_Zustatek_Zmena",
     "CREATE TRIGGER Data_Zustatek_Zmena AFTER UPDATE OF Datum, Pohyb, Castka ON Data BEGIN UPDATE "
     "ZustatkyMesicu SET Pohyb = Pohyb - (CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka "
     "ELSE 0 END), Minimum = (SELECT MIN(s) FROM (SELECT SUM(CASE d.Pohyb WHEN 1 THEN d.Castka WHEN 0 THEN "
     "-d.Castka ELSE 0 END) OVER (ORDER BY d.Datum, d.Id ROWS UNBOUNDED PRECEDING) AS s FROM Data d WHERE "
     "d.Datum >= substr(OLD.Datum, 1, 7) AND d.Datum < substr(OLD.Datum, 1, 7) || '~')), Konec = Konec - "
     "(CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka ELSE 0 END) WHERE Mesic = "
     "substr(OLD.Datum, 1, 7); UPDATE ZustatkyMesicu SET Konec = Konec + (-(CASE OLD.Pohyb WHEN 1 THEN "
     "OLD.Castka WHEN 0 THEN -OLD.Castka ELSE 0 END)) WHERE Mesic > substr(OLD.Datum, 1, 7); INSERT INTO "
     "ZustatkyMesicu (Mesic, Pohyb, Minimum, Konec) VALUES (substr(NEW.Datum, 1, 7), CASE NEW.Pohyb WHEN 1 "
     "THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END, (SELECT MIN(s) FROM (SELECT SUM(CASE d.Pohyb "
     "WHEN 1 THEN d.Castka WHEN 0 THEN -d.Castka ELSE 0 END) OVER (ORDER BY d.Datum, d.Id ROWS UNBOUNDED "
     "PRECEDING) AS s FROM Data d WHERE d.Datum >= substr(NEW.Datum, 1, 7) AND d.Datum < substr(NEW.Datum, "
     "1, 7) || '~')), COALESCE((SELECT Konec FROM ZustatkyMesicu WHERE Mesic < substr(NEW.Datum, 1, 7) "
     "ORDER BY Mesic DESC LIMIT 1), 0) + CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka "
     "ELSE 0 END) ON CONFLICT (Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb, Minimum = "
     "excluded.Minimum, Konec = Konec + excluded.Pohyb; UPDATE ZustatkyMesicu SET Konec = Konec + (CASE "
     "NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END) WHERE Mesic > substr(NEW.Datum, "
     "1, 7); END"},
    {"trigger", "Data_Zustatek_Odstraneni",
     "CREATE TRIGGER Data_Zustatek_Odstraneni AFTER DELETE ON Data BEGIN UPDATE ZustatkyMesicu SET Pohyb = "
     "Pohyb - (CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka ELSE 0 END), Minimum = "
     "(SELECT MIN(s) FROM (SELECT SUM(CASE d.Pohyb WHEN 1 THEN d.Castka WHEN 0 THEN -d.Castka ELSE 0 END) "
     "OVER (ORDER BY d.Datum, d.Id ROWS UNBOUNDED PRECEDING) AS s FROM Data d WHERE d.Datum >= "
     "substr(OLD.Datum, 1, 7) AND d.Datum < substr(OLD.Datum, 1, 7) || '~')), Konec = Konec - (CASE "
     "OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka ELSE 0 END) WHERE Mesic = substr(OLD.Datum, "
     "1, 7); UPDATE ZustatkyMesicu SET Konec = Konec + (-(CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 "
     "THEN -OLD.Castka ELSE 0 END)) WHERE Mesic > substr(OLD.Datum, 1, 7); END"},
    // The voucher's remembered parties.
    {"table", "Partneri",
     "CREATE TABLE Partneri ( Id INTEGER PRIMARY KEY AUTOINCREMENT, Jmeno VARCHAR(255) NOT NULL UNIQUE, Adresa "
     "VARCHAR(255), IC VARCHAR(20), DIC VARCHAR(20) )"},
};

// The monthly sums belong together: one of them foreign, and all four are built again.
const char *const souhrny[] = {"ZustatkyMesicu", "Data_Zustatek_Vlozeni", "Data_Zustatek_Zmena",
                               "Data_Zustatek_Odstraneni"};

// The columns of Data as the program declares them, and the kind of value each holds.
enum class Afinita { Integer, Text, Numeric, Real, Blob };
struct Sloupec
{
    const char *jmeno;
    // Used only in the message to the user. The check compares `afinita`, so a BIGINT in place of
    // INT gets past it and is caught by the comparison of the whole statement.
    const char *typ;
    Afinita afinita;
};
// Datum is Numeric because DATETIME contains none of the words that afinita() looks for. The names
// here are matched without regard to letter case.
const Sloupec sloupceData[] = {
    {"Id", "INTEGER", Afinita::Integer},
    {"Datum", "DATETIME", Afinita::Numeric},
    {"CisloDokladu", "VARCHAR(7)", Afinita::Text},
    {"Popis", "VARCHAR(100)", Afinita::Text},
    {"Pohyb", "INT", Afinita::Integer},
    {"Castka", "INT", Afinita::Integer},
};

// What kind of value SQLite keeps in a column of the declared type (its own rules, in order).
Afinita afinita(const QString &typ)
{
    // The order of the tests decides when more than one word fits: "FLOATING POINT" comes out as
    // Integer, because POINT contains INT and that test runs first. Moving a test would make the
    // result differ from what SQLite does with the column.
    const QString t = typ.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Afinita::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return Afinita::Text;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return Afinita::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return Afinita::Real;
    return Afinita::Numeric;
}

// The characters that make up one unquoted token. Digits belong here, so 100 is a single token,
// and so does everything above 127, which SQLite also allows in names. normalizujSql tests for
// white space first, so a space outside ASCII still separates tokens.
bool jeSlovo(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127;
}

// For messages only: a quote inside the name is left single, whereas the DROP statements in
// odstranCiziObjekty double it themselves.
QString uvozovky(const QString &jmeno)
{
    return QLatin1Char('"') + jmeno + QLatin1Char('"');
}

// Tells whether a name is one of the program's, whatever the kind of object that bears it. The row
// returned is merely the first with that name and need not fit in kind or statement, so callers
// here only test it for null; jeVlastni does the full comparison.
const VlastniObjekt *vlastniJmenem(const QString &jmeno)
{
    for (const VlastniObjekt &o : vlastniObjekty)
        if (jmeno.compare(QLatin1String(o.jmeno), Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

// Kind, name and statement must all fit in the same row. An object with an empty statement never
// matches, since every listed statement has tokens. The listed statement is normalized only after
// its kind and name have fitted, which spares the long triggers most of the work.
bool jeVlastni(const QString &druh, const QString &jmeno, const QString &sql)
{
    const QString normalizovany = normalizujSql(sql);
    for (const VlastniObjekt &o : vlastniObjekty)
        if (druh == QLatin1String(o.druh) && jmeno.compare(QLatin1String(o.jmeno), Qt::CaseInsensitive) == 0 &&
            normalizovany == normalizujSql(QString::fromLatin1(o.sql)))
            return true;
    return false;
}

// Builds the phrase shown for a foreign object. A name of the program's own is told as having
// another definition, any other name as something the program does not create. The Czech relative
// pronoun follows the gender of the noun: "spoušť" and "tabulka" take "kterou", "pohled" and
// "index" take "který". A kind that is none of the three tested is described as a table.
QString popisCiziho(const QString &druh, const QString &jmeno)
{
    const bool vlastniJmeno = vlastniJmenem(jmeno) != nullptr;
    QString nazev;
    bool zenskyRod = false;
    if (druh == QLatin1String("trigger")) {
        nazev = QStringLiteral("spoušť");
        zenskyRod = true;
    } else if (druh == QLatin1String("view")) {
        nazev = QStringLiteral("pohled");
    } else if (druh == QLatin1String("index")) {
        nazev = QStringLiteral("index");
    } else {
        nazev = QStringLiteral("tabulka");
        zenskyRod = true;
    }
    if (vlastniJmeno)
        return QStringLiteral("%1 %2 s jinou definicí, než jakou program vytváří").arg(nazev, uvozovky(jmeno));
    return QStringLiteral("%1 %2, %3 program nevytváří")
        .arg(nazev, uvozovky(jmeno), zenskyRod ? QStringLiteral("kterou") : QStringLiteral("který"));
}

// Checks the table Data in three steps: the columns by name, the kind of value each one holds,
// then the whole statement. A later step speaks only if the earlier ones found nothing, so the
// user reads the most exact reason and not the same trouble twice. All findings go to
// `nepouzitelne`, because the table holds the records and cannot be dropped and made again like a
// trigger.
void zkontrolujTabulku(const QSqlDatabase &db, const QString &sql, KontrolaSchematu &k)
{
    QHash<QString, QPair<QString, bool>> sloupce;   // lower-case name: declared type, primary key
    for (const SloupecTabulky &s : Stroj::pro(db).sloupce(db, QStringLiteral("Data")))
        sloupce.insert(s.jmeno.toLower(), {s.typ, s.primarniKlic});
    for (const Sloupec &s : sloupceData) {
        if (!sloupce.contains(QString::fromLatin1(s.jmeno).toLower())) {
            // The first one is enough to tell: this is not the program's table.
            k.nepouzitelne
                << QStringLiteral("Tabulka \"Data\" v databázi nemá sloupec \"%1\".").arg(QLatin1String(s.jmeno));
            return;
        }
    }
    // Unlike a missing column, wrong types are all reported. The flag then holds back the general
    // message about the definition, which would add nothing to them.
    bool typy = true;
    for (const Sloupec &s : sloupceData) {
        const auto &[typ, klic] = sloupce.value(QString::fromLatin1(s.jmeno).toLower());
        // Only the kind of value is compared here: VARCHAR(20) for CisloDokladu is still Text and
        // passes, then fails against the full statement, which says VARCHAR(7).
        if (afinita(typ) != s.afinita) {
            k.nepouzitelne << QStringLiteral("Sloupec \"%1\" tabulky \"Data\" má typ %2 místo %3.")
                                  .arg(QLatin1String(s.jmeno),
                                       typ.isEmpty() ? QStringLiteral("(bez typu)") : typ.toUpper(),
                                       QLatin1String(s.typ));
            typy = false;
        }
    }
    // Conflict clauses, checks, other columns or keys: the same column names do not make the
    // program's table.
    if (typy && !jeVlastni(QStringLiteral("table"), QStringLiteral("Data"), sql))
        k.nepouzitelne << QStringLiteral("Tabulka \"Data\" má jinou definici, než jakou program vytváří.");
}

} // namespace

QStringList KontrolaSchematu::popisyCizich() const
{
    QStringList out;
    for (const CiziObjekt &o : cizi)
        out << o.popis;
    return out;
}

// Reduces a statement to its tokens, joined by single spaces, so that two spellings of one
// definition compare equal. "CREATE  TABLE Data(Id INT) -- x" becomes "create table data ( id int
// )". Each pass of the loop consumes at least one character, so it ends on unfinished input as
// well.
QString normalizujSql(const QString &sql)
{
    QStringList tokeny;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The line end itself is left to the white space branch; a comment on the last line
            // simply runs to the end of the text.
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype konec = sql.indexOf(QLatin1String("*/"), i + 2);
            i = konec < 0 ? n : konec + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            // A literal stays as it is; a quoted name keeps its quotes, so that it never
            // matches a keyword of the same letters.
            const QChar zavira = c == u'[' ? QChar(u']') : c;
            // The three ways of quoting a name all come out in double quotes, so [Data] and `Data`
            // give the same token. The bare word Data gives a different one.
            QString token(c == u'\'' ? c : QChar(u'"'));
            ++i;
            while (i < n) {
                if (sql[i] == zavira) {
                    // A doubled closing mark is one character of the content and does not end it;
                    // it is kept once, so 'a''b' is read as a single token. Square brackets have
                    // no such doubling, and the first ] ends the name.
                    if (zavira != u']' && i + 1 < n && sql[i + 1] == zavira) {
                        token += zavira;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // Letter case matters in a text literal but not in a name, so only names are
                // lowered.
                token += c == u'\'' ? sql[i] : sql[i].toLower();
                ++i;
            }
            token += c == u'\'' ? c : QChar(u'"');
            tokeny << token;
        } else if (jeSlovo(c)) {
            const qsizetype od = i;
            while (i < n && jeSlovo(sql[i]))
                ++i;
            tokeny << sql.mid(od, i - od).toLower();
        } else {
            // Each remaining character is a token of its own: ">=" becomes "> =" and "||" becomes
            // "| |". Both sides of a comparison are split the same way, so they still match.
            tokeny << QString(c);
            ++i;
        }
    }
    return tokeny.join(u' ');
}

// Reads the schema without changing it and gathers all its findings instead of stopping at the
// first. An object that is merely foreign goes to `cizi` and can be removed; a file that is not a
// usable ledger gets a reason in `nepouzitelne`; a database with no Data at all is only marked
// with `chybiTabulka`.
KontrolaSchematu zkontrolujSchema(const QSqlDatabase &db)
{
    KontrolaSchematu k;
    const Stroj &stroj = Stroj::pro(db);
    {
        const qint32 druh = stroj.idAplikace(db);
        // Zero is what SQLite reports for a file whose application_id was never set, so a ledger
        // without the mark passes. Any other number but the ledger's own belongs to another kind
        // of file.
        if (druh != 0 && druh != DruhSouboruKnihy)
            k.nepouzitelne << QStringLiteral("Jiný druh souboru (application_id %1, kniha má %2).")
                                  .arg(druh)
                                  .arg(DruhSouboruKnihy);
    }
    QString tabulkaData;
    bool data = false;
    for (const ObjektSchematu &o : stroj.objektySchematu(db)) {
        const QString &druh = o.druh;
        const QString &jmeno = o.jmeno;
        const QString &sql = o.sql;
        const bool jmenoData = jmeno.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0;
        // The table is set aside for zkontrolujTabulku and skips the comparison below. If it went
        // through there, a changed definition would land in `cizi`, and odstranCiziObjekty would
        // drop it with all the records.
        if (druh == QLatin1String("table") && jmenoData) {
            data = true;
            tabulkaData = sql;
            continue;
        }
        // Not put in `cizi` either: dropping the view would leave a file without a ledger. The
        // flag also keeps `chybiTabulka` from being set after the loop, so the name does not look
        // free for a new table.
        if (druh == QLatin1String("view") && jmenoData) {
            k.dataJePohled = true;
            k.nepouzitelne << QStringLiteral("\"Data\" je v databázi pohled, ne tabulka.");
            continue;
        }
        // Other tables only hold data of their own; nothing in them acts on the ledger.
        if (druh == QLatin1String("table") && !vlastniJmenem(jmeno))
            continue;
        // What gets this far is every index, trigger and remaining view, and the tables that bear
        // one of the program's names. A definition from any listed row counts as the program's
        // own, so older triggers are left in place.
        if (!jeVlastni(druh, jmeno, sql))
            k.cizi.append({druh, jmeno, popisCiziho(druh, jmeno)});
    }
    // The columns are checked only after the whole list has been read, when it is known whether
    // Data is a table, a view or absent.
    if (data)
        zkontrolujTabulku(db, tabulkaData, k);
    else if (!k.dataJePohled)
        k.chybiTabulka = true;
    return k;
}

KontrolaSchematu zkontrolujSchemaSouboru(const QString &soubor)
{
    // The connection has to live as long as the check. The result is complete before `kniha` goes
    // out of scope, and what the check fills in is texts and flags, nothing tied to the
    // connection.
    Stroj::DocasnySoubor kniha(soubor, true);
    return zkontrolujSchema(kniha.db());
}

// Drops the objects that zkontrolujSchema put in `cizi` for this same database. All statements are
// prepared first and run in one transaction, so either every object goes or the file stays as it
// was. A failure is thrown as ChybaDatabaze after the rollback.
void odstranCiziObjekty(const QSqlDatabase &db, const KontrolaSchematu &k)
{
    QStringList prikazy;
    bool souhrnyPryc = false;
    // Triggers go first and tables last, because SQLite removes a table's own indexes and triggers
    // along with it. In this order each object is still there when its own statement comes.
    for (const QString &druh :
         {QStringLiteral("trigger"), QStringLiteral("view"), QStringLiteral("index"), QStringLiteral("table")}) {
        for (const KontrolaSchematu::CiziObjekt &o : k.cizi) {
            if (o.druh != druh)
                continue;
            // A quote inside the name is doubled, so a"b is written "a""b" and stays one name.
            // Kind and name are filled in by a single arg call; with two calls, a "%2" within the
            // first value would be replaced by the second.
            prikazy << QStringLiteral("DROP %1 IF EXISTS \"%2\"")
                           .arg(druh.toUpper(), QString(o.jmeno).replace(QLatin1Char('"'), QLatin1String("\"\"")));
            // One fitting name is enough. If only Data_Zustatek_Zmena is foreign, dropping it
            // alone would leave the sums table with nothing to follow changed records, so the
            // other three parts must go too.
            for (const char *s : souhrny)
                souhrnyPryc = souhrnyPryc || o.jmeno.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
        }
    }
    // Sums kept by another trigger are not to be trusted: the ledger sums the months again.
    if (souhrnyPryc) {
        // The triggers are attached to Data, not to ZustatkyMesicu, so dropping the sums table
        // does not remove them and each needs its own statement. IF EXISTS lets through the parts
        // already dropped above and those the file never had.
        for (const char *s : souhrny)
            prikazy << QStringLiteral("DROP %1 IF EXISTS %2")
                           .arg(qstrcmp(s, "ZustatkyMesicu") == 0 ? QStringLiteral("TABLE") : QStringLiteral("TRIGGER"),
                                QLatin1String(s));
    }
    // A QSqlDatabase is a handle, so the copy works on the same connection. It is needed because a
    // transaction cannot be started through the const reference.
    QSqlDatabase spojeni = db;
    // Nothing has been changed at this point, so the error is thrown without a rollback.
    if (!spojeni.transaction())
        throw chybaDatabaze(spojeni.lastError());
    QSqlQuery q(spojeni);
    for (const QString &sql : prikazy) {
        if (!q.exec(sql)) {
            // The error is taken before the query is replaced and the transaction rolled back,
            // since after those steps it could no longer be read from them. Replacing the query
            // also releases its statement, which could otherwise stand in the way of the rollback.
            const ChybaDatabaze chyba = chybaDatabaze(q.lastError());
            q = QSqlQuery();
            spojeni.rollback();
            throw chyba;
        }
    }
    // The last statement is released before the commit for the same reason.
    q = QSqlQuery();
    if (!spojeni.commit()) {
        // A failed commit can leave the transaction open, for instance when another connection
        // holds the file, so it is rolled back here. The error is read first, because the rollback
        // may overwrite it.
        const ChybaDatabaze chyba = chybaDatabaze(spojeni.lastError());
        spojeni.rollback();
        throw chyba;
    }
}

} // namespace kasibo
