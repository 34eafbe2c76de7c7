// Another book than the open one: the check of a file to open, a new empty book, and the year's
// closing that starts the next year's book (the open book on either engine, the new one a file).

#include "Soubory.h"
#include "TestKniha.h"

#include "data/Errors.h"
#include "print/Sestavy.h"
#include "zaloha/DalsiKniha.h"
#include "zaloha/Zaloha.h"

#include <QTemporaryDir>

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

using namespace kasibo;

namespace {

// The records of a book as one text: equal texts, equal books.
QString obsah(Kniha &k)
{
    QSqlQuery q(k.databaze());
    q.exec(QStringLiteral("SELECT Datum, CisloDokladu, Popis, Pohyb, Castka FROM Data ORDER BY Id"));
    QStringList r;
    while (q.next())
        r << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(q.value(0).toString().left(10), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toString());
    return r.join(u';');
}

// The final balance of the year report: its opening totals and its rows.
qint64 konecRocniSestavy(Kniha &k, int rok)
{
    qint64 z = PrijemPredDatem(k, 1, rok) - VydajPredDatem(k, 1, rok);
    Dataset &ds = k.sestavy();
    pripravSestavu(ds, DotazRoku(k.dialekt(), rok));
    ds.open();
    for (ds.first(); !ds.eof(); ds.next())
        z += ds.value(QStringLiteral("Prijem")).toLongLong() - ds.value(QStringLiteral("Vydaj")).toLongLong();
    ds.close();
    return z;
}

}   // namespace

class TestDalsiKniha : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    void proverka_data()
    {
        QTest::addColumn<QString>("druh");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("duvod");
        QTest::newRow("a ledger") << "kniha" << true << QString();
        QTest::newRow("objects of another program: asked about at opening") << "cizi" << true << QString();
        QTest::newRow("missing") << "chybi" << false << "neexistuje";
        QTest::newRow("not a ledger") << "text" << false << "není databáze";
        QTest::newRow("damaged") << "poskozena" << false << "poškozená";
    }
    void proverka()
    {
        QFETCH(QString, druh);
        QFETCH(bool, ok);
        QFETCH(QString, duvod);
        QTemporaryDir d;
        const QString soubor = d.filePath(QStringLiteral("Pokladní kniha č. 2.mdb"));
        if (druh == QLatin1String("text")) {
            zapisSoubor(soubor, "Datum;Castka\r\n");
        } else if (druh != QLatin1String("chybi")) {
            zalozKnihu(soubor);
            Kniha k;
            k.pripoj(soubor);
            QSqlQuery q(k.databaze());
            if (druh == QLatin1String("cizi"))
                QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER Smaz AFTER INSERT ON Data BEGIN DELETE FROM Data; END")));
            if (druh == QLatin1String("poskozena")) {
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE Vypln (t TEXT)")));
                for (int i = 0; i < 200; ++i)
                    QVERIFY(q.exec(QStringLiteral("INSERT INTO Vypln VALUES ('%1')").arg(QString(400, u'x'))));
            }
            q = QSqlQuery();
            k.odpoj();
            if (druh == QLatin1String("poskozena")) {
                QFile f(soubor);
                QVERIFY(f.open(QIODevice::ReadWrite));
                f.seek(5 * 4096);
                f.write(QByteArray(4096, '\x5A'));
            }
        }
        const QByteArray pred = nactiSoubor(soubor);
        const ProverkaKnihy p = proverKnihu(soubor);
        QCOMPARE(p.ok, ok);
        QVERIFY2(p.duvod.contains(duvod), qPrintable(p.duvod));
        QVERIFY(!p.pouzeCteni);                // root writes anything; a read-only book is tested as another user
        QCOMPARE(nactiSoubor(soubor), pred);   // only read
        if (!ok)
            QVERIFY(TextNeotevreneKnihy(soubor, p.duvod).contains(QDir::toNativeSeparators(soubor)));
    }

    void novaKnihaNikdyPresExistujici()
    {
        QTemporaryDir d;
        const QString soubor = d.filePath(QStringLiteral("Nová kniha.mdb"));
        zalozKnihu(soubor);
        QVERIFY(proverKnihu(soubor).ok);
        zapisSoubor(soubor, "moje data");
        try {
            zalozKnihu(soubor);
            QFAIL("written over an existing file");
        } catch (const ChybaSouboru &e) {
            QVERIFY2(e.message().contains(QStringLiteral("už existuje")), qPrintable(e.message()));
        }
        QCOMPARE(nactiSoubor(soubor), QByteArray("moje data"));
    }

    // Two books backed up into one folder: each by its own name, and the rotation of one never
    // takes the other's.
    void zalohyKnihVeSpolecneSlozce()
    {
        const QDateTime c(QDate(2024, 3, 5), QTime(7, 4, 9));
        QCOMPARE(predponaZalohy(QStringLiteral("/k/Kasibo.mdb")), QStringLiteral("Kasibo"));
        QCOMPARE(jmenoZalohy(c, predponaZalohy(QStringLiteral("/k/Pobočka [2].mdb"))),
                 QStringLiteral("Pobočka [2]-2024-03-05-070409.mdb"));
        QCOMPARE(casZeJmenaZalohy(QStringLiteral("Pobočka [2]-2024-03-05-070409.mdb"), QStringLiteral("Pobočka [2]")),
                 c);
        QVERIFY(!casZeJmenaZalohy(QStringLiteral("Pobočka [2]-2024-03-05-070409.mdb")).isValid());
        QVERIFY(!casZeJmenaZalohy(jmenoZalohy(c), QStringLiteral("Pobočka [2]")).isValid());
        QStringList jmena;
        for (int i = 0; i < 30; ++i) {
            jmena << jmenoZalohy(c.addDays(i)) << jmenoZalohy(c.addDays(i), QStringLiteral("Kasibo-2"));
        }
        const QStringList pryc = zalohyKOdstraneni(jmena, QDate(2024, 4, 10));
        QCOMPARE(pryc.size(), 30 - ZalohNejnovejsich);   // each month's newest is among the newest 20
        for (const QString &j : pryc)
            QVERIFY2(casZeJmenaZalohy(j).isValid(), qPrintable(j));
    }

    // Two books of one file name in different folders, backed up into one folder from the
    // settings: the first keeps the plain name, the second gets a mark of its own, and each
    // keeps it; in the folder beside a book the plain name is always the book's.
    void stejneJmenoVeSpolecneSlozce()
    {
        QTemporaryDir koren;
        const QString a = koren.filePath(QStringLiteral("Firma A/Pokladna.mdb"));
        const QString b = koren.filePath(QStringLiteral("Firma B/Pokladna.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(a).path()) && QDir().mkpath(QFileInfo(b).path()));
        const QString spolecna = koren.filePath(QStringLiteral("Zálohy všech"));   // not there yet
        QCOMPARE(predponaZalohy(a, spolecna), QStringLiteral("Pokladna"));
        const QString predponaB = predponaZalohy(b, spolecna);
        QVERIFY2(predponaB.startsWith(QStringLiteral("Pokladna_")) && predponaB.size() == 15, qPrintable(predponaB));
        QCOMPARE(predponaZalohy(a, spolecna), QStringLiteral("Pokladna"));
        QCOMPARE(predponaZalohy(b, spolecna), predponaB);
        // Neither book's backups are the other's.
        const QDateTime c(QDate(2024, 3, 5), QTime(7, 4, 9));
        QVERIFY(!casZeJmenaZalohy(jmenoZalohy(c, predponaB), QStringLiteral("Pokladna")).isValid());
        QVERIFY(!casZeJmenaZalohy(jmenoZalohy(c, QStringLiteral("Pokladna")), predponaB).isValid());
        // The folder beside each book is its own.
        QCOMPARE(predponaZalohy(b, slozkaZaloh(b, QString())), QStringLiteral("Pokladna"));
    }

    // The closing balance of a year, the next year's first record, and the open book as it was.
    void uzaverkaRoku_data()
    {
        QTest::addColumn<int>("rok");
        QTest::addColumn<qint64>("zustatek");
        QTest::newRow("2024: all before it counts, nothing after")
            << 2024 << qint64(1000 - 120 + 5000 - 80 + 30 - 2000);
        QTest::newRow("2023: the first year") << 2023 << qint64(1000 - 120);
        QTest::newRow("2020: before the first record, an opening of nothing") << 2020 << qint64(0);
    }
    void uzaverkaRoku()
    {
        QFETCH(int, rok);
        QFETCH(qint64, zustatek);
        TestKniha t;
        t.vloz(QDate(2023, 3, 1), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1000);
        t.vloz(QDate(2023, 12, 31), QStringLiteral("VPD0002"), QStringLiteral("Papír"), 0, 120);
        t.vloz(QDate(2024, 1, 1), QStringLiteral("PPD0003"), QStringLiteral("Tržba"), 1, 5000);
        t.vloz(QDate(2024, 6, 30), QStringLiteral("VPD0004"), QStringLiteral("Známky"), 0, 80);
        t.vloz(QDate(2024, 12, 31), QStringLiteral("PPD0005"), QStringLiteral("Tržba za prosinec"), 1, 30);
        t.vloz(QDate(2024, 12, 31), QStringLiteral("VPD0006"), QStringLiteral("Odvod do banky"), 0, 2000);
        t.vloz(QDate(2025, 1, 2), QStringLiteral("VPD0007"), QStringLiteral("Nový rok"), 0, 700);
        t.kniha.otevriKnihu();
        const QString pred = obsah(t.kniha);

        QCOMPARE(ZustatekKonceRoku(t.kniha, rok), zustatek);
        QCOMPARE(ZustatekKonceRoku(t.kniha, rok), konecRocniSestavy(t.kniha, rok));

        QTemporaryDir d;
        const QString nova = d.filePath(QStringLiteral("Pokladna %1.mdb").arg(rok + 1));
        zalozKnihuNaRok(nova, rok, zustatek);
        QCOMPARE(obsah(t.kniha), pred);
        QVERIFY(proverKnihu(nova).ok);
        Kniha k;
        k.pripoj(nova);
        QCOMPARE(obsah(k), QStringLiteral("%1-01-01|PPD0001|Počáteční stav pokladny|1|%2").arg(rok + 1).arg(zustatek));
        // The new book's own year report starts from it.
        QCOMPARE(konecRocniSestavy(k, rok + 1), zustatek);
    }

    void uzaverkaOdmitnuta_data()
    {
        QTest::addColumn<qint64>("zustatek");
        QTest::addColumn<bool>("existuje");
        QTest::addColumn<QString>("duvod");
        QTest::newRow("negative balance") << qint64(-1) << false << "záporný (-1,00 Kč)";
        QTest::newRow("more than a record holds")
            << qint64(1) + std::numeric_limits<qint32>::max() << false << "pojme jeden záznam";
        QTest::newRow("the file exists") << qint64(500) << true << "už existuje";
    }
    void uzaverkaOdmitnuta()
    {
        QFETCH(qint64, zustatek);
        QFETCH(bool, existuje);
        QFETCH(QString, duvod);
        QTemporaryDir d;
        const QString nova = d.filePath(QStringLiteral("Pokladna 2025.mdb"));
        if (existuje)
            zapisSoubor(nova, "jiná kniha");
        try {
            zalozKnihuNaRok(nova, 2024, zustatek);
            QFAIL("written");
        } catch (const Chyba &e) {
            QVERIFY2(e.message().contains(duvod), qPrintable(e.message()));
        }
        QCOMPARE(nactiSoubor(nova), existuje ? QByteArray("jiná kniha") : QByteArray());
        QCOMPARE(QFileInfo::exists(nova), existuje);
    }
};

QTEST_GUILESS_MAIN(TestDalsiKniha)
#include "tst_dalsi_kniha.moc"
