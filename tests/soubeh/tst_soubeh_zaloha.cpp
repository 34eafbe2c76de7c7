// Backups taken by a process that is killed at a random moment: the ledger stays as it was,
// every file that carries a backup's name is a complete copy of it, and the next backup
// clears away what the killed ones left behind.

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

class TestSoubehZaloha : public QObject
{
    Q_OBJECT
private slots:
    void zabitiBehemZalohy();
};

void TestSoubehZaloha::zabitiBehemZalohy()
{
    QTemporaryDir slozka;
    const QString kniha = slozka.filePath(QStringLiteral("Kasibo.mdb"));
    const QString zalohy = slozka.filePath(QStringLiteral("Zalohy"));
    vytvorKnihu(kniha, PocetZaznamu);
    const QByteArray puvodni = otisk(kniha);
    QString obsah;
    {
        Soubor db(kniha);
        obsah = obsahKnihy(db);
    }

    // How long one backup takes on this machine (a sanitized build is several times slower):
    // the kills fall within the first few backups of each process.
    qint64 cyklus = 0;
    {
        Kopie k({QStringLiteral("zalohuj"), slozka.path(), QStringLiteral("3")});
        QVERIFY2(k.cekejNa(QStringLiteral("START")), qPrintable(k.vystup()));
        QElapsedTimer t;
        t.start();
        QCOMPARE(k.konec(60000), 0);
        cyklus = t.elapsed() / 3;
    }

    QRandomGenerator nahoda(20261216);
    QStringList overene;
    int sPozustatky = 0;
    for (int kolo = 0; kolo < Zabiti; ++kolo) {
        Kopie k({QStringLiteral("zalohuj"), slozka.path()});
        QVERIFY2(k.cekejNa(QStringLiteral("START")), qPrintable(k.vystup()));
        QTest::qWait(int(nahoda.bounded(3 * cyklus + 1)));
        k.zabij();
        QVERIFY2(!k.vystup().contains(QStringLiteral("CHYBA")), qPrintable(k.vystup()));

        QCOMPARE(otisk(kniha), puvodni);
        const QStringList jmena = QDir(zalohy).entryList({QStringLiteral("Kasibo-*.mdb")}, QDir::Files);
        for (const QString &j : jmena) {
            if (overene.contains(j))
                continue;
            Soubor db(QDir(zalohy).filePath(j));
            QCOMPARE(db.hodnota(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            QVERIFY2(obsahKnihy(db) == obsah, qPrintable(j));
            overene << j;
        }
        if (!ciziSoubory(zalohy).isEmpty())
            ++sPozustatky;
        // The next process clears what this one left before it writes its own.
        QVERIFY2(ciziSoubory(zalohy).size() <= 2, qPrintable(ciziSoubory(zalohy).join(u' ')));
    }
    QVERIFY2(sPozustatky > 0, "no kill fell within a backup");

    Kopie posledni({QStringLiteral("zalohuj"), slozka.path(), QStringLiteral("1")});
    QCOMPARE(posledni.konec(60000), 0);
    QCOMPARE(ciziSoubory(zalohy), QStringList());
    QCOMPARE(ciziSoubory(slozka.path(), {QStringLiteral("Kasibo.mdb")}), QStringList());
    QCOMPARE(otisk(kniha), puvodni);
}

QTEST_GUILESS_MAIN(TestSoubehZaloha)
#include "tst_soubeh_zaloha.moc"
