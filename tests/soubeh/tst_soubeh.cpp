// Copies of the program as separate processes on one folder, and processes killed while they
// write.

#include "Kopie.h"

#include "ledger/Ledger.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Obsazena = QStringLiteral("je už otevřená v jiné kopii programu");

} // namespace

class TestSoubeh : public QObject
{
    Q_OBJECT
private slots:
    void druhaKopieOdmitnutaZabitaPrevzata();
    void dveKopieNaPrazdneSlozce();
    void dvaProcesyCisluji();
    void zabitiBehemZapisuAPreciselovani();
};

void TestSoubeh::dvaProcesyCisluji()
{
    // Two programs saving new records into one file at the same time (a shared folder opened
    // by another program, or a copy started without the lock): every record keeps its own
    // four digits.
    QTemporaryDir slozka;
    const QString kniha = slozka.filePath(QStringLiteral("Kasibo.mdb"));
    {
        QVERIFY(kasibo::Ledger::VytvorDatabazi(kniha));
        kasibo::Ledger l;
        l.pripoj(kniha);
        QVERIFY(l.VytvorTabulku());
    }
    Kopie a({QStringLiteral("zapisuj"), slozka.path(), QStringLiteral("200")});
    Kopie b({QStringLiteral("zapisuj"), slozka.path(), QStringLiteral("200")});
    QCOMPARE(a.konec(60000), 0);
    QCOMPARE(b.konec(60000), 0);
    Soubor db(kniha);
    QCOMPARE(db.hodnota(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 400);
    QCOMPARE(db.hodnota(QStringLiteral("SELECT count(DISTINCT substr(CisloDokladu, -4)) FROM Data")).toInt(), 400);
}

void TestSoubeh::druhaKopieOdmitnutaZabitaPrevzata()
{
    QTemporaryDir slozka;
    const QString kniha = slozka.filePath(QStringLiteral("Kasibo.mdb"));
    Kopie prvni({QStringLiteral("okno"), slozka.path(), QStringLiteral("drz")});
    QVERIFY2(prvni.cekejNa(QStringLiteral("DRZIM")), qPrintable(prvni.vystup()));
    const QByteArray predtim = otisk(kniha);

    // Refused, with who holds it; the ledger is not touched.
    Kopie druha({QStringLiteral("okno"), slozka.path()});
    QCOMPARE(druha.konec(), 2);
    const QString text = druha.vystup();
    QVERIFY2(text.contains(Obsazena), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Počítač: ") + QSysInfo::machineHostName() + QStringLiteral(" (tento počítač)")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Otevřeno od: ")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("ZAPSANO")));

    // On the same computer it offers the open window, and the holder takes the request.
    Kopie treti({QStringLiteral("okno"), slozka.path(), QStringLiteral("ano")});
    QCOMPARE(treti.konec(), 2);
    QVERIFY2(treti.vystup().contains(QStringLiteral("Chcete přepnout do okna")), qPrintable(treti.vystup()));
    QVERIFY2(!treti.vystup().contains(QStringLiteral("nepodařilo zobrazit")), qPrintable(treti.vystup()));
    QCOMPARE(otisk(kniha), predtim);

    // A killed holder leaves its lock file behind; the next copy takes it over.
    prvni.zabij();
    QVERIFY(QFile::exists(kniha + QStringLiteral(".lock")));
    Kopie ctvrta({QStringLiteral("okno"), slozka.path()});
    QCOMPARE(ctvrta.konec(), 0);
    QVERIFY2(ctvrta.vystup().contains(QStringLiteral("ZAPSANO PPD0002")), qPrintable(ctvrta.vystup()));
    QVERIFY(!QFile::exists(kniha + QStringLiteral(".lock")));
    Soubor db(kniha);
    QCOMPARE(db.hodnota(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 2);
}

void TestSoubeh::dveKopieNaPrazdneSlozce()
{
    // Started together on a folder without a ledger: whoever writes a record keeps it, and the
    // other one either writes after it or is told the ledger is open. Never a lost record, never
    // a message about a missing table.
    for (int kolo = 0; kolo < 12; ++kolo) {
        QTemporaryDir slozka;
        Kopie a({QStringLiteral("okno"), slozka.path()});
        Kopie b({QStringLiteral("okno"), slozka.path()});
        const int konecA = a.konec();
        const int konecB = b.konec();
        int zapsano = 0;
        for (Kopie *k : {&a, &b}) {
            const QString text = k->vystup();
            QVERIFY2(!text.contains(QStringLiteral("Kontaktujte")) && !text.contains(QStringLiteral("CHYBA")),
                     qPrintable(text));
            if (text.contains(QStringLiteral("ZAPSANO")))
                ++zapsano;
            else
                QVERIFY2(text.contains(Obsazena), qPrintable(text));
        }
        QVERIFY(konecA == 0 || konecB == 0);
        Soubor db(slozka.filePath(QStringLiteral("Kasibo.mdb")));
        QCOMPARE(db.hodnota(QStringLiteral("SELECT count(*) FROM Data")).toInt(), zapsano);
    }
}

void TestSoubeh::zabitiBehemZapisuAPreciselovani()
{
    // A process killed at a random moment while it saves records or renumbers the whole ledger:
    // afterwards the file is sound, holds no temporary number, and holds every record whose
    // save was reported (and at most the one being saved).
    QTemporaryDir slozka;
    const QString kniha = slozka.filePath(QStringLiteral("Kasibo.mdb"));
    {
        QVERIFY(kasibo::Ledger::VytvorDatabazi(kniha));
        kasibo::Ledger l;
        l.pripoj(kniha);
        QVERIFY(l.VytvorTabulku());
    }
    int pocet = 0;
    {
        Kopie plneni({QStringLiteral("zapisuj"), slozka.path()});
        QVERIFY(plneni.cekejNa(QStringLiteral("N 300")));
        plneni.zabij();
        Soubor db(kniha);
        pocet = db.hodnota(QStringLiteral("SELECT count(*) FROM Data")).toInt();
    }
    QRandomGenerator nahoda(20261215);
    for (int kolo = 0; kolo < 50; ++kolo) {
        const bool precislovani = kolo % 2 == 1;
        Kopie k({precislovani ? QStringLiteral("precisluj") : QStringLiteral("zapisuj"), slozka.path()});
        QTest::qWait(int(nahoda.bounded(30, 250)));
        k.zabij();

        Soubor db(kniha);
        QCOMPARE(db.hodnota(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(db.hodnota(QStringLiteral("SELECT count(*) FROM Data WHERE substr(CisloDokladu, 1, 3) "
                                           "NOT IN ('VPD', 'PPD')"))
                     .toInt(),
                 0);
        QCOMPARE(db.hodnota(QStringLiteral("SELECT count(*) - count(DISTINCT substr(CisloDokladu, -4)) FROM Data"))
                     .toInt(),
                 0);
        const int ted = db.hodnota(QStringLiteral("SELECT count(*) FROM Data")).toInt();
        if (precislovani) {
            QCOMPARE(ted, pocet);
        } else {
            int hlaseno = pocet;
            const QStringList radky = k.vystup().split(u'\n');
            for (const QString &r : radky)
                if (r.startsWith(QLatin1String("N ")))
                    hlaseno = r.mid(2).toInt();
            QVERIFY2(ted == hlaseno || ted == hlaseno + 1,
                     qPrintable(QStringLiteral("%1 records, %2 reported").arg(ted).arg(hlaseno)));
            pocet = ted;
        }
    }
}

QTEST_GUILESS_MAIN(TestSoubeh)
#include "tst_soubeh.moc"
