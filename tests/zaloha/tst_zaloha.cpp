// Backups: the online copy of an open ledger, the rotation over two years of daily closing,
// and the restore that checks the file first and keeps a copy of the ledger it replaces.

#include "Soubory.h"
#include "TestKniha.h"

#include "data/ChybyDatabaze.h"
#include "data/Clock.h"
#include "zaloha/Import.h"
#include "zaloha/Obnova.h"
#include "zaloha/Zaloha.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

using namespace kasibo;

namespace {

// Count, totals and a fingerprint of a ledger file, read through a connection of its own.
QString otisk(const QString &soubor)
{
    const QString jmeno = QStringLiteral("otisk-%1").arg(quintptr(&soubor));
    QString vysledek;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), jmeno);
        db.setDatabaseName(soubor);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT group_concat(Datum || '/' || CisloDokladu || '/' || coalesce(Popis, '') || '/' "
                                      "|| Pohyb || '/' || Castka, ';') FROM (SELECT * FROM Data ORDER BY Datum, Id)"))
                && q.next())
                vysledek = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(jmeno);
    return vysledek;
}

// The same of the book itself, read through its own connection (the file or the server).
QString otisk(TestKniha &t)
{
    QSqlQuery q(t.kniha.databaze());
    if (!q.exec(QStringLiteral("SELECT Datum, CisloDokladu, Popis, Pohyb, Castka FROM Data ORDER BY Datum, Id")))
        return q.lastError().text();
    QStringList radky;
    while (q.next())
        radky << QStringList{q.value(0).toString().left(10), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString()}
                     .join(QLatin1Char('/'));
    return radky.join(QLatin1Char(';'));
}

} // namespace

class TestZaloha : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::setToday(QDate()); }

    void jmenoZalohy()
    {
        const QDateTime c(QDate(2024, 3, 5), QTime(7, 4, 9));
        QCOMPARE(kasibo::jmenoZalohy(c), QStringLiteral("Kasibo-2024-03-05-070409.mdb"));
        QCOMPARE(casZeJmenaZalohy(QStringLiteral("Kasibo-2024-03-05-070409.mdb")), c);
        QVERIFY(!casZeJmenaZalohy(QStringLiteral("Kasibo-2024-03-05.mdb")).isValid());
        QVERIFY(!casZeJmenaZalohy(QStringLiteral("Kasibo.mdb")).isValid());
        QCOMPARE(slozkaZaloh(QStringLiteral("/a/b/Kasibo.mdb"), QString()), QStringLiteral("/a/b/Zalohy"));
        QCOMPARE(slozkaZaloh(QStringLiteral("/a/b/Kasibo.mdb"), QStringLiteral("/mnt/disk2/zal/")),
                 QStringLiteral("/mnt/disk2/zal"));
    }

    // The copy is taken while the ledger is open, with a record begun but not saved and a
    // write transaction of another kind finished just before: it holds what was written.
    void zalohaOtevreneKnihy()
    {
        TestKniha t;
        t.vloz(QDate(2024, 1, 2), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        t.kniha.otevriKnihu();
        Dataset &ds = t.kniha.data();
        ds.append();   // begun, not saved: not part of any copy
        const QString cil = t.slozka.filePath(QStringLiteral("kopie.mdb"));
        zalohujDatabazi(t.kniha.databaze(), cil);
        ds.cancel();
        QCOMPARE(otisk(cil), otisk(t));
        QVERIFY(otisk(cil).contains(QStringLiteral("PPD0001")));
        QVERIFY(zkontrolujZalohu(cil).ok);
        // Nothing but the copy is left in the folder (no temporary file).
        QCOMPARE(QDir(t.slozka.path()).entryList({QStringLiteral(".Kasibo-zaloha-*")}, QDir::Files | QDir::Hidden), QStringList());
        // The ledger is still usable afterwards.
        ds.append();
        ds.setValue(QStringLiteral("Pohyb"), 0);
        ds.setValue(QStringLiteral("Castka"), 10);
        QVERIFY(ds.post());
    }

    void zalohaDoChybejiciSlozky()
    {
        TestKniha t;
        const QString cil = t.slozka.filePath(QStringLiteral("neni/kopie.mdb"));
        try {
            zalohujDatabazi(t.kniha.databaze(), cil);
            QFAIL("no error");
        } catch (const ChybaSouboru &e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(t.slozka.filePath(QStringLiteral("neni")))),
                     qPrintable(e.message()));
        }
    }

    // Two years of closing the program every day, twice on the 1st of each month: at the end
    // the newest 20 stay, and the newest of each of the last 24 months; other files stay.
    void rotaceDvaRoky()
    {
        TestKniha t;
        t.vloz(QDate(2023, 1, 1), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 100);
        const QString slozka = t.slozka.filePath(QStringLiteral("Zalohy"));
        QVERIFY(QDir().mkpath(slozka));
        zapisSoubor(slozka + QStringLiteral("/poznamka.txt"), "moje");
        zapisSoubor(slozka + QStringLiteral("/Kasibo-rucni.mdb"), "x");

        QList<QDateTime> vsechny;
        int nejvic = 0;
        for (QDate d(2023, 1, 1); d <= QDate(2024, 12, 31); d = d.addDays(1)) {
            Clock::setToday(d);
            const int kolikrat = d.day() == 1 ? 2 : 1;
            for (int k = 0; k < kolikrat; ++k) {
                const QDateTime cas(Clock::today(), QTime(8 + k * 9, 30));
                const QString soubor = zalohujDoSlozky(t.kniha.databaze(), slozka, cas);
                QCOMPARE(QFileInfo(soubor).fileName(), kasibo::jmenoZalohy(cas));
                vsechny << cas;
            }
            nejvic = std::max(nejvic, int(QDir(slozka).entryList({QStringLiteral("Kasibo-*-*.mdb")}, QDir::Files).size()));
        }
        QVERIFY2(nejvic <= ZalohNejnovejsich + ZalohMesicu, qPrintable(QString::number(nejvic)));

        QStringList ocekavane;
        for (qsizetype i = vsechny.size() - ZalohNejnovejsich; i < vsechny.size(); ++i)
            ocekavane << kasibo::jmenoZalohy(vsechny[i]);
        for (int m = 0; m < 24; ++m) {
            const QDate mesic = QDate(2023, 1, 1).addMonths(m);
            QDateTime posledni;
            for (const QDateTime &c : vsechny)
                if (c.date().year() == mesic.year() && c.date().month() == mesic.month())
                    posledni = c;
            ocekavane << kasibo::jmenoZalohy(posledni);
        }
        ocekavane.removeDuplicates();
        ocekavane << QStringLiteral("Kasibo-rucni.mdb") << QStringLiteral("poznamka.txt");
        ocekavane.sort();
        QStringList skutecne = QDir(slozka).entryList(QDir::Files);
        skutecne.sort();
        QCOMPARE(skutecne, ocekavane);

        // A month later the oldest month falls out of the 24.
        const QStringList pryc = zalohyKOdstraneni(skutecne, QDate(2025, 1, 15));
        QCOMPARE(pryc, QStringList{QStringLiteral("Kasibo-2023-01-31-083000.mdb")});
    }

    void kontrolaOdmita_data()
    {
        QTest::addColumn<QByteArray>("obsah");
        QTest::addColumn<QString>("duvod");
        QTest::newRow("text file") << QByteArray("Datum|Castka\r\n") << "není databáze";
        QTest::newRow("empty") << QByteArray() << "není databáze";
        QTest::newRow("other table") << QByteArray("jina") << "tabulku „Data“";
        QTest::newRow("columns missing") << QByteArray("sloupce") << "chybí sloupce: Pohyb, Castka";
        QTest::newRow("damaged") << QByteArray("poskozena") << "poškozená";
    }

    // A restore refuses what is not a sound ledger, says why, and leaves the ledger alone.
    void kontrolaOdmita()
    {
        QFETCH(QByteArray, obsah);
        QFETCH(QString, duvod);
        // The file first: on a server one ledger fixture lives at a time.
        QTemporaryDir jinde;
        const QString soubor = jinde.filePath(QStringLiteral("zaloha.mdb"));
        if (obsah == "jina" || obsah == "sloupce") {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("jina"));
            db.setDatabaseName(soubor);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(obsah == "jina" ? QStringLiteral("CREATE TABLE Zakaznici (Id INTEGER)")
                                           : QStringLiteral("CREATE TABLE Data (Id INTEGER, Datum TEXT, CisloDokladu TEXT, Popis TEXT)")));
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("jina"));
        } else if (obsah == "poskozena") {
            // A sound backup of many pages whose inner page is overwritten.
            TestKniha velka;
            velka.vlozMnoho(3000, QDate(2010, 1, 1));
            zalohujDatabazi(velka.kniha.databaze(), soubor);
            QFile f(soubor);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 8 * 4096);
            f.seek(5 * 4096);
            f.write(QByteArray(4096, '\x5A'));
            f.close();
        } else {
            zapisSoubor(soubor, obsah);
        }
        TestKniha t;
        t.vloz(QDate(2024, 1, 2), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        t.kniha.otevriKnihu();
        const QString predObnovou = otisk(t);
        const KontrolaZalohy k = zkontrolujZalohu(soubor);
        QVERIFY(!k.ok);
        QVERIFY2(k.duvod.contains(duvod), qPrintable(k.duvod));

        const QString slozka = t.slozka.filePath(QStringLiteral("Zalohy"));
        try {
            obnovZeZalohy(t.kniha, t.soubor, soubor, slozka);
            QFAIL("restored");
        } catch (const Chyba &e) {
            QVERIFY2(e.message().contains(duvod), qPrintable(e.message()));
        }
        QCOMPARE(otisk(t), predObnovou);
        QVERIFY(!QDir(slozka).exists());   // not even a backup was made
    }

    // The figures of a sound backup; the restore keeps a copy of the replaced ledger, and
    // the view shows the restored book.
    void obnovaSeZalohouNahrazene()
    {
        TestKniha t;
        t.vloz(QDate(2024, 1, 2), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        t.vloz(QDate(2024, 2, 9), QStringLiteral("VPD0002"), QStringLiteral("Nákup"), 0, 300);
        t.vloz(QDate(2024, 3, 1), QStringLiteral("VPD0003"), QString(), 0, 45);
        const QString zaloha = t.slozka.filePath(QStringLiteral("zaloha.mdb"));
        zalohujDatabazi(t.kniha.databaze(), zaloha);
        const QString obsahZalohy = otisk(zaloha);

        const KontrolaZalohy k = zkontrolujZalohu(zaloha);
        QVERIFY2(k.ok, qPrintable(k.duvod));
        QCOMPARE(k.pocet, 3);
        QCOMPARE(k.prvni, QDate(2024, 1, 2));
        QCOMPARE(k.posledni, QDate(2024, 3, 1));
        QCOMPARE(k.prijmy, 1500);
        QCOMPARE(k.vydaje, 345);

        // The ledger changes after the backup, then the backup comes back.
        t.vloz(QDate(2024, 4, 1), QStringLiteral("PPD0004"), QStringLiteral("Později"), 1, 999);
        t.kniha.otevriKnihu();
        const QString nahrazena = otisk(t);
        Clock::setToday(QDate(2024, 4, 2));
        const QString slozka = t.slozka.filePath(QStringLiteral("Zalohy"));
        // The ledger shared with a group keeps that through the restore.
        const QFileDevice::Permissions prava = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup |
                                               QFileDevice::WriteGroup;
        if (!testujeServer())
            QVERIFY(QFile::setPermissions(t.soubor, prava));
        const QString kopie = obnovZeZalohy(t.kniha, t.soubor, zaloha, slozka);

        QVERIFY(QFileInfo(kopie).fileName().startsWith(QStringLiteral("Kasibo-2024-04-02-")));
        QCOMPARE(otisk(kopie), nahrazena);
        QCOMPARE(otisk(t), obsahZalohy);
        QCOMPARE(t.kniha.data().recordCount(), 3);
        QCOMPARE(t.kniha.SoucetPrijmu(), 1500);
        QCOMPARE(otisk(zaloha), obsahZalohy);   // the backup itself is untouched
        if (!testujeServer())
            QCOMPARE(QFile::permissions(t.soubor), prava);
    }

    // The chosen backup is the oldest of a full folder: the backup of the replaced ledger
    // that comes first would rotate it away. The restore brings back its records and keeps it;
    // the rotation still removes what it should.
    void obnovaNejstarsiZalohy()
    {
        TestKniha t;
        t.vloz(QDate(2024, 4, 2), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        const QString slozka = t.slozka.filePath(QStringLiteral("Zalohy"));
        QVERIFY(QDir().mkpath(slozka));
        const QString nejstarsi = QDir(slozka).filePath(QStringLiteral("Kasibo-2024-05-01-080000.mdb"));
        zalohujDatabazi(t.kniha.databaze(), nejstarsi);
        const QString obsahNejstarsi = otisk(nejstarsi);

        // Later backups of a ledger with one record more: the newest of May, and 20 in June.
        t.vloz(QDate(2024, 5, 20), QStringLiteral("VPD0002"), QStringLiteral("Nákup"), 0, 300);
        const QString kveten = QDir(slozka).filePath(QStringLiteral("Kasibo-2024-05-31-080000.mdb"));
        zalohujDatabazi(t.kniha.databaze(), kveten);
        QStringList cerven;
        for (int i = 0; i < ZalohNejnovejsich; ++i) {
            const QDateTime cas(QDate(2024, 6, 1 + i / 2), QTime(8 + 9 * (i % 2), 0));
            cerven << QDir(slozka).filePath(kasibo::jmenoZalohy(cas));
            QVERIFY(QFile::copy(kveten, cerven.last()));
        }
        t.kniha.otevriKnihu();

        Clock::setToday(QDate(2024, 6, 20));
        const QString kopie = obnovZeZalohy(t.kniha, t.soubor, nejstarsi, slozka);

        QCOMPARE(otisk(t), obsahNejstarsi);
        QCOMPARE(t.kniha.data().recordCount(), 1);
        QVERIFY(QFile::exists(nejstarsi));
        QCOMPARE(otisk(nejstarsi), obsahNejstarsi);
        QVERIFY(otisk(kopie).contains(QStringLiteral("VPD0002")));
        QVERIFY(QFile::exists(kveten));            // the newest of its month
        QVERIFY(!QFile::exists(cerven.first()));   // the 21st newest
    }

    // A backup keeps the records' Ids, gaps included, and a restore brings them back; a record
    // saved afterwards continues after the greatest of them.
    void obnovaZachovaId()
    {
        TestKniha t;
        t.vloz(QDate(2024, 1, 2), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        t.vloz(QDate(2024, 1, 3), QStringLiteral("VPD0002"), QStringLiteral("Smazaný"), 0, 10);
        t.vloz(QDate(2024, 1, 4), QStringLiteral("VPD0003"), QString(), 0, 300);
        t.proved(QStringLiteral("DELETE FROM Data WHERE CisloDokladu = 'VPD0002'"));
        const QString radky = QStringLiteral("SELECT Id, CisloDokladu, Popis FROM Data ORDER BY Id");
        const QString puvodni = t.radky(radky);
        const QString zaloha = t.slozka.filePath(QStringLiteral("zaloha.mdb"));
        zalohujDatabazi(t.kniha.databaze(), zaloha);
        {
            // The backup is a ledger like any other: the program opens it as its book.
            TINI ini;
            Kniha kopie;
            kopie.setNastaveni(&ini);
            kopie.pripoj(zaloha, true);
            QSqlQuery q(kopie.databaze());
            QStringList vZaloze;
            QVERIFY(q.exec(radky));
            while (q.next())
                vZaloze << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join(
                    QLatin1Char(':'));
            QCOMPARE(vZaloze.join(QLatin1Char(',')), puvodni);
        }

        t.proved(QStringLiteral("DELETE FROM Data"));
        t.vlozMnoho(6, QDate(2024, 2, 1));
        t.kniha.otevriKnihu();
        obnovZeZalohy(t.kniha, t.soubor, zaloha, t.slozka.filePath(QStringLiteral("Zalohy")));
        QCOMPARE(t.radky(radky), puvodni);
        QCOMPARE(t.kniha.data().recordCount(), 2);

        Dataset &ds = t.kniha.data();
        ds.append();
        ds.setValue(QStringLiteral("Pohyb"), 1);
        ds.setValue(QStringLiteral("Castka"), 5);
        QVERIFY(ds.post());
        QVERIFY2(t.sql(QStringLiteral("SELECT max(Id) FROM Data")).toInt() > 3, qPrintable(t.radky(radky)));
        QCOMPARE(t.sql(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 3);
    }

    // A user whom the server lets read the book but not change it: the backup of the book is
    // taken, then the server refuses the restore and the import, the user reads why in Czech,
    // and the book stays as it was.
    void obnovaBezOpravneni()
    {
        if (!testujeServer())
            QSKIP("roles are the server's; a file's rights are the read-only ledger's tests");
        TestKniha t;
        t.vloz(QDate(2024, 1, 2), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        const QString zaloha = t.slozka.filePath(QStringLiteral("zaloha.mdb"));
        zalohujDatabazi(t.kniha.databaze(), zaloha);
        t.vloz(QDate(2024, 1, 3), QStringLiteral("VPD0002"), QStringLiteral("Nákup"), 0, 300);
        const QString pred = otisk(t);

        NastaveniServeru n = testovaciDatabaze();
        TestServer::sdileny().prikaz(QStringLiteral("CREATE ROLE jen_cteni LOGIN"));
        TestServer::sdileny().prikaz(QStringLiteral("GRANT SELECT ON Data TO jen_cteni"), n.Databaze);
        n.Uzivatel = QStringLiteral("jen_cteni");
        TINI ini;
        Kniha ctenar;
        ctenar.setNastaveni(&ini);
        ctenar.pripojServer(n);
        ctenar.otevriKnihu();

        const QString odmitnuti = textOdmitnuti(DruhOdmitnuti::ChybiOpravneni);
        const QString slozka = t.slozka.filePath(QStringLiteral("Zalohy"));
        try {
            obnovZeZalohy(ctenar, QString(), zaloha, slozka);
            QFAIL("restored");
        } catch (const ChybaDatabaze &e) {
            QVERIFY2(e.message().startsWith(odmitnuti), qPrintable(e.message()));
        }
        QCOMPARE(otisk(t), pred);
        QCOMPARE(ctenar.data().recordCount(), 2);
        // What the reader could do is done: the book as it was is in the backup folder.
        const QStringList zalohy = QDir(slozka).entryList({QStringLiteral("Kasibo-*.mdb")}, QDir::Files);
        QCOMPARE(zalohy.size(), 1);
        QCOMPARE(zkontrolujZalohu(QDir(slozka).filePath(zalohy[0])).pocet, 2);

        const ObsahExportu obsah = nactiExport(
            QByteArray("Id|Datum|CisloDokladu|Popis|Pohyb|Castka\r\n1|2024-02-01|PPD0005|Vklad|1|100\r\n"));
        QCOMPARE(obsah.zaznamy.size(), size_t(1));
        try {
            zapisImport(ctenar.databaze(), obsah, pripravImport(ctenar.databaze(), obsah), ObsazenaCisla::Preskocit);
            QFAIL("imported");
        } catch (const ChybaDatabaze &e) {
            QVERIFY2(e.message().startsWith(odmitnuti), qPrintable(e.message()));
        }
        QCOMPARE(otisk(t), pred);
    }

    void pozustatky_data()
    {
        QTest::addColumn<bool>("obnova");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }

    // Temporary files of a backup or a restore that was killed: those written before this
    // process started go at the next backup (in its folder) or restore (beside the ledger);
    // a newer one may belong to a copy of the program at work, and stays, as do other files.
    void pozustatky()
    {
        QFETCH(bool, obnova);
        if (obnova && testujeServer())
            QSKIP("a book on a server has no file to write a restore beside");
        TestKniha t;
        t.vloz(QDate(2024, 1, 2), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        const QString zalohy = t.slozka.filePath(QStringLiteral("Zalohy"));
        QVERIFY(QDir().mkpath(zalohy));
        const QString zaloha = t.slozka.filePath(QStringLiteral("zaloha.mdb"));
        zalohujDatabazi(t.kniha.databaze(), zaloha);
        const QDir slozka(obnova ? t.slozka.path() : zalohy);

        const QStringList stare{QStringLiteral(".Kasibo-zaloha-AbCdEf"),
                                QStringLiteral(".Kasibo-zaloha-AbCdEf-journal"),
                                QStringLiteral(".Kasibo-obnova-XyZwVu")};
        const QStringList zustanou{QStringLiteral(".Kasibo-zaloha-zItRa1"), QStringLiteral(".Kasibo-obnova-NovY22"),
                                   QStringLiteral(".Kasibo-zaloha-moje.txt"), QStringLiteral("Kasibo.mdb.zaloha"),
                                   QStringLiteral("poznamka.txt")};
        for (const QString &j : stare + zustanou)
            zapisSoubor(slozka.filePath(j), "x");
        const QDateTime davno = zacatekProcesu().addSecs(-600);
        for (const QString &j : stare + zustanou.mid(2)) {
            QFile f(slozka.filePath(j));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(davno, QFileDevice::FileModificationTime));
        }

        if (obnova)
            obnovZeZalohy(t.kniha, t.soubor, zaloha, zalohy);
        else
            zalohujDoSlozky(t.kniha.databaze(), zalohy, okamzikZalohy());

        const QStringList ted = slozka.entryList(QDir::Files | QDir::Hidden);
        for (const QString &j : stare)
            QVERIFY2(!ted.contains(j), qPrintable(j));
        for (const QString &j : zustanou)
            QVERIFY2(ted.contains(j), qPrintable(j));
    }
};

QTEST_GUILESS_MAIN(TestZaloha)
#include "tst_zaloha.moc"
