// Files whose schema is not the program's own: the restore refuses them and start-up neither
// opens nor writes them; the program's own objects, of this version and of older ones, pass both.

#include "Soubory.h"
#include "TestKniha.h"

#include "data/Clock.h"
#include "ledger/KontrolaSchematu.h"
#include "ledger/Kniha.h"
#include "ledger/Start.h"
#include "ledger/Zustatek.h"
#include "print/Partneri.h"
#include "zaloha/Obnova.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace kasibo;

// Start is the type of a column in the data table of soubory, and addColumn and QFETCH pass their
// values through QVariant, which needs the type to be a known metatype. The macro specialises a
// template of Qt, so it stands in the global namespace and spells out kasibo::.
Q_DECLARE_METATYPE(kasibo::Start)

namespace {

// After each insert this leaves the new row alone in Data: a ledger of three records would hold
// one after the next entry. It is put in after the records of kniha, so a file that carries it
// still has all three.
const char *const smazatOstatni =
    "CREATE TRIGGER Vycisti AFTER INSERT ON Data BEGIN DELETE FROM Data WHERE Id <> NEW.Id; END";

// A ledger as the program makes it: the template, the table, three records; then `uprava`.
void kniha(const QString &soubor, const QStringList &uprava, bool souhrny = false)
{
    // The file and then the table are made through the program's own calls and not by SQL written
    // here, so the genuine cases follow the program when its template or table changes.
    QVERIFY(Kniha::VytvorDatabazi(soubor));
    {
        // The connection has a block of its own and is closed with odpoj before sqlNaSoubor works
        // on the same file.
        Kniha l;
        l.pripoj(soubor);
        QVERIFY(l.VytvorTabulku());
        // Without souhrny the names ZustatkyMesicu and Data_Zustatek_... are still free, and a
        // case can create its own objects under them. With it they are taken, so a case that wants
        // another trigger under such a name has to drop the first one before.
        if (souhrny) {
            // What a run of the program adds: the balance check's sums, a remembered party.
            QVERIFY(ZajistiSouhrnyZustatku(l.databaze()));
            Partneri(l.databaze()).zapamatuj({QStringLiteral("Novák"), QStringLiteral("Brno"), {}, {}});
        }
        l.odpoj();
    }
    // Pohyb 1 adds Castka and 0 takes it away, so these give 1500 - 300 = 1200 for 2024-01 and -45
    // for 2024-02, 1155 together. The third has a NULL Popis, which the table allows.
    sqlNaSoubor(
        soubor,
        {"INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES ('2024-01-02', 'PPD0001', 'Vklad', 1, "
         "1500)",
         "INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES ('2024-01-05', 'VPD0002', 'Nákup', 0, "
         "300)",
         "INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES ('2024-02-01', 'VPD0003', NULL, 0, 45)"});
    // The changes come last: a trigger such as Vycisti or Zahod, had it been there sooner, would
    // have deleted or dropped the records above.
    sqlNaSoubor(soubor, uprava);
}

}   // namespace

// Three groups of tests: soubory gives one file both to the restore and to start-up and compares
// what each says of it; odstraneniCizich follows a ledger through the removal of foreign objects
// and on to new records; normalizace tests the comparison of SQL statements by itself. Each file
// lives in a temporary folder, so no test sees what another left.
class TestKontrolaSchematu : public QObject
{
    Q_OBJECT

private slots:
    // A fixed day keeps the tests apart from the calendar; odstraneniCizich appends records
    // without giving a date.
    void initTestCase() { Clock::setToday(QDate(2024, 5, 20)); }

    void soubory_data()
    {
        // druh picks the branch of soubory that builds the file. duvod and cizi are looked for
        // inside a longer text, so a part of the message is enough.
        QTest::addColumn<QString>("druh");
        QTest::addColumn<QString>("duvod");   // the restore's reason; empty: restored
        QTest::addColumn<Start>("stav");      // start-up
        QTest::addColumn<QString>("cizi");    // start-up: one of the foreign objects
        QTest::newRow("trigger that deletes") << "maze"
                                              << "spoušť \"Vycisti\", kterou program nevytváří" << Start::CiziObjekty
                                              << "spoušť \"Vycisti\", kterou program nevytváří";
        QTest::newRow("RAISE(IGNORE)") << "ignoruje"
                                       << "spoušť \"Zahod\", kterou program nevytváří" << Start::CiziObjekty
                                       << "spoušť \"Zahod\", kterou program nevytváří";
        // Objects are known by their definition and not by name alone. The restore is asked about
        // one trigger and start-up about another, so the list at start-up has to go beyond the
        // first difference.
        QTest::newRow("program's names, other bodies")
            << "jmena"
            << "spoušť \"Data_Zustatek_Vlozeni\" s jinou definicí" << Start::CiziObjekty
            << "spoušť \"Data_Zustatek_Odstraneni\" s jinou definicí";
        QTest::newRow("foreign view and index") << "pohled"
                                                << "pohled \"Prehled\", který program nevytváří" << Start::CiziObjekty
                                                << "index \"Podle_Popisu\", který program nevytváří";
        // The column names are right and the types are not. In a TEXT column amounts compare as
        // text, where '45' is greater than '1500'.
        QTest::newRow("all columns TEXT")
            << "text"
            << "Sloupec \"Castka\" tabulky \"Data\" má typ TEXT místo INT" << Start::NelzeOtevrit << QString();
        // Names and types of the columns agree with the program's table; the difference is in the
        // UNIQUE clause. With ON CONFLICT REPLACE a second record with the same CisloDokladu
        // deletes the first one instead of failing.
        QTest::newRow("conflict clause replaces rows")
            << "nahrazuje"
            << "Tabulka \"Data\" má jinou definici" << Start::NelzeOtevrit << QString();
        // A SELECT from Data works here too, so it is the kind of the object that counts. SQLite
        // keeps tables and views in one set of names, so no table Data can be created beside the
        // view.
        QTest::newRow("view named Data") << "data-pohled"
                                         << "neobsahuje tabulku „Data“" << Start::NelzeZalozitTabulku << QString();
        QTest::newRow("other application_id")
            << "druh"
            << "Jiný druh souboru (application_id 1129465164" << Start::NelzeOtevrit << QString();
        QTest::newRow("genuine, with the current objects") << "vlastni" << QString() << Start::Otevreno << QString();
        QTest::newRow("genuine, of an older version") << "starsi" << QString() << Start::Otevreno << QString();
        // ZustatkyMesicu of this file has no column Minimum, and its triggers keep Pohyb alone.
        // Such older definitions still count as the program's own, so the list of foreign objects
        // stays empty.
        QTest::newRow("genuine, sums without minima") << "starsi-souhrny" << QString() << Start::Otevreno << QString();
        QTest::newRow("genuine, minima kept by the day's whole read")
            << "starsi-minima" << QString() << Start::Otevreno << QString();
    }

    // Builds the file that druh names, keeps its bytes, tries to restore it into another ledger,
    // then starts the program on a copy of it.
    void soubory()
    {
        QFETCH(QString, druh);
        QFETCH(QString, duvod);
        QFETCH(Start, stav);
        QFETCH(QString, cizi);

        QTemporaryDir d;
        const QString soubor = d.filePath(QStringLiteral("zaloha.mdb"));
        // Same six columns as the program's table, but each one TEXT and with no primary key.
        const QString tabulkaText =
            "CREATE TABLE Data (Id TEXT, Datum TEXT, CisloDokladu TEXT, Popis TEXT, Pohyb TEXT, Castka TEXT)";
        // The last else takes whatever no branch names, which now is "starsi". A new row in
        // soubory_data needs its own branch here, or it would quietly test that older file
        // instead. "starsi-minima" begins from the current sums and swaps one trigger, so it drops
        // that first; "starsi-souhrny" and "jmena" begin without sums and create the older table
        // themselves.
        if (druh == "maze")
            kniha(soubor, {smazatOstatni});
        else if (druh == "ignoruje")
            kniha(soubor, {"CREATE TRIGGER Zahod BEFORE INSERT ON Data BEGIN SELECT RAISE(IGNORE); END"});
        else if (druh == "jmena")
            kniha(soubor,
                  {"CREATE TABLE ZustatkyMesicu ( Mesic TEXT PRIMARY KEY, Pohyb INTEGER NOT NULL ) WITHOUT ROWID",
                   "CREATE TRIGGER Data_Zustatek_Vlozeni AFTER INSERT ON Data BEGIN DELETE FROM Data WHERE Id <> "
                   "NEW.Id; END",
                   "CREATE TRIGGER Data_Zustatek_Zmena AFTER UPDATE ON Data BEGIN SELECT 1; END",
                   "CREATE TRIGGER Data_Zustatek_Odstraneni AFTER DELETE ON Data BEGIN SELECT 1; END"});
        else if (druh == "pohled")
            kniha(soubor, {"CREATE VIEW Prehled AS SELECT * FROM Data", "CREATE INDEX Podle_Popisu ON Data (Popis)"});
        else if (druh == "text")
            sqlNaSoubor(soubor,
                        {tabulkaText, "INSERT INTO Data VALUES ('1', '2024-01-02', 'PPD0001', 'Vklad', '1', '1500')"});
        else if (druh == "nahrazuje")
            sqlNaSoubor(
                soubor,
                {"CREATE TABLE Data ( Id INTEGER PRIMARY KEY AUTOINCREMENT, Datum DATETIME NOT NULL, CisloDokladu "
                 "VARCHAR(7) NOT NULL UNIQUE ON CONFLICT REPLACE, Popis VARCHAR(100), Pohyb INT NOT NULL DEFAULT 0, "
                 "Castka INT NOT NULL )"});
        else if (druh == "data-pohled")
            sqlNaSoubor(soubor,
                        {"CREATE TABLE Zaznamy (Id INTEGER PRIMARY KEY, Datum DATETIME, CisloDokladu VARCHAR(7), Popis "
                         "VARCHAR(100), Pohyb INT, Castka INT)",
                         "CREATE VIEW Data AS SELECT * FROM Zaznamy"});
        else if (druh == "druh")
            kniha(soubor, {"PRAGMA application_id = 1129465164"});
        else if (druh == "vlastni")
            kniha(soubor, {}, true);
        else if (druh == "starsi-minima")   // the minima's insert trigger as the previous version wrote it
            kniha(soubor,
                  {"DROP TRIGGER Data_Zustatek_Vlozeni",
                   "CREATE TRIGGER Data_Zustatek_Vlozeni AFTER INSERT ON Data BEGIN INSERT INTO ZustatkyMesicu (Mesic, "
                   "Pohyb, Minimum) VALUES (substr(NEW.Datum, 1, 7), CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN "
                   "-NEW.Castka ELSE 0 END, CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END) ON "
                   "CONFLICT (Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb, Minimum = CASE WHEN Minimum IS NULL OR "
                   "EXISTS (SELECT 1 FROM Data d WHERE (d.Datum, d.Id) > (NEW.Datum, NEW.Id) AND d.Datum < "
                   "substr(NEW.Datum, 1, 7) || '~') THEN (SELECT MIN(s) FROM (SELECT SUM(CASE d.Pohyb WHEN 1 THEN d.Castka "
                   "WHEN 0 THEN -d.Castka ELSE 0 END) OVER (ORDER BY d.Datum, d.Id ROWS UNBOUNDED PRECEDING) AS s FROM Data "
                   "d WHERE d.Datum >= substr(NEW.Datum, 1, 7) AND d.Datum < substr(NEW.Datum, 1, 7) || '~')) ELSE "
                   "min(Minimum, Pohyb + excluded.Pohyb) END; END"},
                  true);
        else if (druh == "starsi-souhrny")   // the balance check's sums as an older version made them
            kniha(soubor,
                  {"CREATE INDEX Data_Zustatek ON Data (Datum, Id, Pohyb, Castka)",
                   "CREATE TABLE ZustatkyMesicu ( Mesic TEXT PRIMARY KEY, Pohyb INTEGER NOT NULL ) WITHOUT ROWID",
                   "CREATE TRIGGER Data_Zustatek_Vlozeni AFTER INSERT ON Data BEGIN INSERT INTO ZustatkyMesicu (Mesic, "
                   "Pohyb) VALUES (substr(NEW.Datum, 1, 7), CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN "
                   "-NEW.Castka ELSE 0 END) ON CONFLICT (Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb; END",
                   "CREATE TRIGGER Data_Zustatek_Zmena AFTER UPDATE OF Datum, Pohyb, Castka ON Data BEGIN UPDATE "
                   "ZustatkyMesicu SET Pohyb = Pohyb - (CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka "
                   "ELSE 0 END) WHERE Mesic = substr(OLD.Datum, 1, 7); INSERT INTO ZustatkyMesicu (Mesic, Pohyb) VALUES "
                   "(substr(NEW.Datum, 1, 7), CASE NEW.Pohyb WHEN 1 THEN NEW.Castka WHEN 0 THEN -NEW.Castka ELSE 0 END) "
                   "ON CONFLICT (Mesic) DO UPDATE SET Pohyb = Pohyb + excluded.Pohyb; END",
                   "CREATE TRIGGER Data_Zustatek_Odstraneni AFTER DELETE ON Data BEGIN UPDATE ZustatkyMesicu SET Pohyb "
                   "= Pohyb - (CASE OLD.Pohyb WHEN 1 THEN OLD.Castka WHEN 0 THEN -OLD.Castka ELSE 0 END) WHERE Mesic = "
                   "substr(OLD.Datum, 1, 7); END"});
        else   // the table and indexes as an earlier version wrote them, in a file without the template's mark
            sqlNaSoubor(
                soubor,
                {"CREATE TABLE Data ( Id INTEGER PRIMARY KEY AUTOINCREMENT, Datum DATETIME NOT NULL, "
                 "CisloDokladu VARCHAR(7) NOT NULL UNIQUE, Popis VARCHAR(100), Pohyb INT NOT NULL DEFAULT 0, "
                 "Castka INT NOT NULL )",
                 "CREATE INDEX Data_Datum ON Data (Datum)",
                 "CREATE INDEX Data_Cislo ON Data (substr(CisloDokladu, -4))",
                 "CREATE INDEX Data_Zustatek ON Data (Datum, Id, Pohyb, Castka)",
                 "INSERT INTO Data (Datum, CisloDokladu, Pohyb, Castka) VALUES ('2024-01-02', 'PPD0001', 1, 1500)"});
        // Read before the restore and start-up touch anything, as the measure for the last
        // comparison.
        const QByteArray pred = nactiSoubor(soubor);

        // The restore.
        {
            // The ledger to be restored into has one record of its own. Its Popis "Původní" is in
            // none of the built files, so finding it afterwards shows that the ledger was not
            // replaced.
            TestKniha t;
            t.vloz(QDate(2023, 12, 1), QStringLiteral("PPD0001"), QStringLiteral("Původní"), 1, 99);
            const QString slozka = t.slozka.filePath(QStringLiteral("Zalohy"));
            const KontrolaZalohy k = zkontrolujZalohu(soubor);
            // The check alone must already give the verdict and the reason; the restore below is
            // then held to the same answer.
            QCOMPARE(k.ok, duvod.isEmpty());
            QVERIFY2(k.duvod.contains(duvod), qPrintable(k.duvod));
            if (duvod.isEmpty()) {
                obnovZeZalohy(t.kniha, t.soubor, soubor, slozka);
                // The check counted the records in the backup, and the ledger open after the
                // restore must show as many. The next line rules out that both are zero.
                QCOMPARE(t.kniha.data().recordCount(), int(k.pocet));
                QVERIFY(t.kniha.data().recordCount() > 0);
            } else {
                // A refusal has to come before any effect: the old record is still there and the
                // folder handed over for the restore was not even created.
                QVERIFY_THROWS_EXCEPTION(Chyba, obnovZeZalohy(t.kniha, t.soubor, soubor, slozka));
                QCOMPARE(t.sql(QStringLiteral("SELECT Popis FROM Data")).toString(), QStringLiteral("Původní"));
                QVERIFY(!QDir(slozka).exists());
            }
        }

        // Start-up with the same file as the ledger: nothing is written before the user decides.
        const QString kniha = d.filePath(QStringLiteral("Kasibo.mdb"));
        // From here to the end of the method kniha is the path of the copy and hides the function
        // of that name.
        QVERIFY(QFile::copy(soubor, kniha));
        {
            Kniha l;
            TINI ini;
            l.setNastaveni(&ini);
            const VysledekStartu v = otevriPriStartu(l, kniha);
            QCOMPARE(v.stav, stav);
            // The ledger is open in the one state Otevreno; with foreign objects it stays closed
            // until the user has decided.
            QCOMPARE(l.data().isOpen(), stav == Start::Otevreno);
            // For a file that cannot be opened, start-up gives the same reason as the restore. The
            // view named Data ends in another state, and its text is not compared.
            if (stav == Start::NelzeOtevrit)
                QVERIFY2(v.chyba.contains(duvod), qPrintable(v.chyba));
            // Foreign objects are reported just with CiziObjekty; a refused file and a genuine one
            // both come with an empty list.
            if (!cizi.isEmpty())
                QVERIFY2(v.ciziObjekty.join('\n').contains(cizi), qPrintable(v.ciziObjekty.join('\n')));
            else
                QCOMPARE(v.ciziObjekty, QStringList());
            l.odpoj();
        }
        // Compared byte for byte, after the connection is closed. This holds for the opened
        // ledgers as well: start-up adds neither sums nor a mark to an older file, since any
        // committed write would also change the counter in the SQLite header.
        QCOMPARE(nactiSoubor(kniha), pred);
    }

    // The foreign objects go and the program's own stay; the sums that a foreign trigger kept
    // are built again from the ledger, and new records then stay in the file.
    void odstraneniCizich()
    {
        QTemporaryDir d;
        const QString soubor = d.filePath(QStringLiteral("Kasibo.mdb"));
        // Begins with the sums and the remembered party in place, then gets two foreign objects:
        // Vycisti, and a trigger that has the program's name but sets Pohyb of all months to 0.
        kniha(soubor, {}, true);
        sqlNaSoubor(soubor, {smazatOstatni, "DROP TRIGGER Data_Zustatek_Vlozeni",
                             "CREATE TRIGGER Data_Zustatek_Vlozeni AFTER INSERT ON Data BEGIN UPDATE ZustatkyMesicu "
                             "SET Pohyb = 0; END"});
        Kniha l;
        TINI ini;
        l.setNastaveni(&ini);
        // odstranCiziAOtevri is given no path, so this call on the same l has to come first and
        // tell it which file is meant.
        QCOMPARE(otevriPriStartu(l, soubor).stav, Start::CiziObjekty);
        const QString kopie = d.filePath(QStringLiteral("kopie.mdb"));
        // The caller makes the backup and returns its path, which comes back in v.zaloha. The two
        // foreign objects found in the copy below show that it was taken before the removal.
        const VysledekStartu v = odstranCiziAOtevri(l, [&] {
            QFile::copy(soubor, kopie);
            return kopie;
        });
        QCOMPARE(v.stav, Start::Otevreno);
        QCOMPARE(v.zaloha, kopie);
        QCOMPARE(l.data().recordCount(), 3);
        QVERIFY(zkontrolujSchemaSouboru(kopie).cizi.size() == 2);   // the copy is the file as it was
        // The schema is read again through the open connection: nothing foreign and nothing
        // unusable may be left.
        const KontrolaSchematu k = zkontrolujSchema(l.databaze());
        QVERIFY2(k.ok(), qPrintable(k.popisyCizich().join('\n') + k.nepouzitelne.join('\n')));
        QSqlQuery q(l.databaze());
        QVERIFY(
            q.exec("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type IN ('trigger', 'table') "
                   "ORDER BY name)") &&
            q.next());
        // One of the three sum triggers was foreign, yet ZustatkyMesicu and the other two are gone
        // as well, because sums kept by a foreign trigger cannot be relied on. Partneri stays.
        // SQLite itself makes sqlite_sequence for the AUTOINCREMENT key of Data.
        QCOMPARE(q.value(0).toString(), QStringLiteral("Data,Partneri,sqlite_sequence"));

        // Two records are needed: with Vycisti still at work the second would delete the first
        // along with the older three, and the count below would be 1 instead of 3 + 2 = 5.
        for (int i = 0; i < 2; ++i) {
            Dataset &ds = l.data();
            ds.append();
            ds.setValue(QStringLiteral("Pohyb"), 1);
            ds.setValue(QStringLiteral("Castka"), 10 + i);
            QVERIFY(ds.post());
        }
        QVERIFY(q.exec("SELECT count(*) FROM Data") && q.next());
        QCOMPARE(q.value(0).toInt(), 5);
        // The balance check builds its sums again, from every record.
        QVERIFY(ZajistiSouhrnyZustatku(l.databaze()));
        // Pohyb in this table is the signed total of a month, not the direction as in Data.
        // Summing over all months gives 1155 + 10 + 11 = 1176 whatever month the new records fall
        // in. The table did not exist when they were posted, so they are counted only if the sums
        // are built from Data.
        QVERIFY(q.exec("SELECT sum(Pohyb) FROM ZustatkyMesicu") && q.next());
        QCOMPARE(q.value(0).toInt(), 1500 - 300 - 45 + 10 + 11);
    }

    // Statements that create the same object agree; a different statement does not.
    void normalizace_data()
    {
        // a and b are statements or pieces of them. They are compared as text and never run, so
        // they need not be complete.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("stejne");
        // SQL ignores the case of keywords and unquoted names, and a comment from -- to the end of
        // the line counts as white space.
        QTest::newRow("spaces and case") << "CREATE INDEX Data_Datum ON Data (Datum)"
                                         << "create   index data_datum\n on DATA(datum) -- poznámka" << true;
        QTest::newRow("comment") << "CREATE INDEX i ON Data (Datum)"
                                 << "CREATE /* x */ INDEX i ON Data (Datum)" << true;
        // Inside quotes the case is data: 'A' and 'a' are different values, so lowering the whole
        // statement would be wrong.
        QTest::newRow("literal keeps its case") << "SELECT 'A'"
                                                << "SELECT 'a'" << false;
        // Without quotes END is a keyword, with them it is a name; dropping the quotes would make
        // two different statements equal.
        QTest::newRow("quoted name is no keyword") << "SELECT END"
                                                   << "SELECT \"END\"" << false;
        QTest::newRow("other body") << "BEGIN SELECT 1; END"
                                    << "BEGIN SELECT 2; END" << false;
        // Two quotes inside a literal stand for one, so the literal goes on to the quote after s.
        // The space before the comma lies outside it and does not count.
        QTest::newRow("quote inside a literal") << "SELECT 'it''s' , 1"
                                                << "SELECT 'it''s', 1" << true;
    }
    void normalizace()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, stejne);
        // One comparison serves both kinds of rows: the equality of the normalised texts has to
        // match stejne, whether true or false.
        QCOMPARE(normalizujSql(a) == normalizujSql(b), stejne);
    }
};

// Runs under QCoreApplication, so no display is needed. The class with Q_OBJECT is defined in this
// source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestKontrolaSchematu)
#include "tst_kontrola_schematu.moc"
