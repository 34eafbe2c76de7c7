// Restores done by a process that is killed at a random moment: the ledger is always one whole
// file, the one before the restore or the restored backup, and the next restore clears away
// what the killed ones left beside the ledger and among the backups.

#include "Kopie.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Some ten years of a small shop's cash book.
constexpr int PocetZaznamu = 6000;
constexpr int Zabiti = 50;

}   // namespace

class TestSoubehObnova : public QObject
{
    Q_OBJECT
private slots:
    void zabitiBehemObnovy();
};

void TestSoubehObnova::zabitiBehemObnovy()
{
    QTemporaryDir slozka;
    const QString kniha = slozka.filePath(QStringLiteral("Kasibo.mdb"));
    const QString zalohy = slozka.filePath(QStringLiteral("Zalohy"));
    // Two backups kept apart from the automatic ones, of different records and sizes.
    QVERIFY(QDir().mkpath(slozka.filePath(QStringLiteral("zdroj"))));
    const QString a = slozka.filePath(QStringLiteral("zdroj/a.mdb"));
    const QString b = slozka.filePath(QStringLiteral("zdroj/b.mdb"));
    vytvorKnihu(a, PocetZaznamu);
    vytvorKnihu(b, PocetZaznamu + 700, 11);
    const QByteArray otiskA = otisk(a);
    const QByteArray otiskB = otisk(b);
    QVERIFY(otiskA != otiskB);
    QVERIFY(QFile::copy(b, kniha));

    // How long one restore takes on this machine (a sanitized build is several times slower):
    // the kills fall within the first few restores of each process.
    qint64 cyklus = 0;
    {
        Kopie k({QStringLiteral("obnov"), slozka.path(), a, b, QStringLiteral("3")});
        QVERIFY2(k.cekejNa(QStringLiteral("START")), qPrintable(k.vystup()));
        QElapsedTimer t;
        t.start();
        QCOMPARE(k.konec(60000), 0);
        cyklus = t.elapsed() / 3;
    }
    QCOMPARE(otisk(kniha), otiskA);

    QRandomGenerator nahoda(20261217);
    int sPozustatky = 0;
    int zmeny = 0;
    QByteArray predtim = otiskA;
    for (int kolo = 0; kolo < Zabiti; ++kolo) {
        Kopie k({QStringLiteral("obnov"), slozka.path(), a, b});
        QVERIFY2(k.cekejNa(QStringLiteral("START")), qPrintable(k.vystup()));
        QTest::qWait(int(nahoda.bounded(3 * cyklus + 1)));
        k.zabij();
        QVERIFY2(!k.vystup().contains(QStringLiteral("CHYBA")), qPrintable(k.vystup()));

        // Byte for byte one of the two backups: never a mix of them, never a part of one.
        const QByteArray ted = otisk(kniha);
        QVERIFY(ted == otiskA || ted == otiskB);
        if (ted != predtim)
            ++zmeny;
        predtim = ted;
        {
            Soubor db(kniha);
            QCOMPARE(db.hodnota(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            QCOMPARE(db.hodnota(QStringLiteral("SELECT count(*) FROM Data")).toInt(),
                     ted == otiskA ? PocetZaznamu : PocetZaznamu + 700);
        }
        const QStringList pozustatky = ciziSoubory(slozka.path(), {QStringLiteral("Kasibo.mdb")}) + ciziSoubory(zalohy);
        if (!pozustatky.isEmpty())
            ++sPozustatky;
        // The next process clears what this one left before it writes its own.
        QVERIFY2(pozustatky.size() <= 3, qPrintable(pozustatky.join(u' ')));
        QCOMPARE(otisk(a), otiskA);
        QCOMPARE(otisk(b), otiskB);
    }
    QVERIFY2(zmeny > 0, "no restore finished before a kill");
    QVERIFY2(sPozustatky > 0, "no kill fell within a restore");

    Kopie posledni({QStringLiteral("obnov"), slozka.path(), a, b, QStringLiteral("1")});
    QCOMPARE(posledni.konec(60000), 0);
    QCOMPARE(otisk(kniha), otiskA);
    QCOMPARE(ciziSoubory(slozka.path(), {QStringLiteral("Kasibo.mdb")}), QStringList());
    QCOMPARE(ciziSoubory(zalohy), QStringList());
}

QTEST_GUILESS_MAIN(TestSoubehObnova)
#include "tst_soubeh_obnova.moc"
