/*
 * Tests a settings store that is kept in a file, and the accounting values saved per book through
 * it. The tests set values on one store object and read them back through a new one on the same
 * path, so the file has to carry them; only the recent-books test stays on a single object. Each
 * run works in its own temporary folder, so no state passes between tests or data rows.
 */
#include "settings/StavProgramu.h"
#include "settings/Ucetnictvi.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kasibo::StavProgramu;

class TestStav : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its namesake ending in _data and runs it once per row, so the two
    // names must change together.
    void chybejiciAPoskozenySoubor_data();
    void chybejiciAPoskozenySoubor();
    void naposledyOtevrene();
    void hodnotyKnihy();
    void dveKopieZapisuji();
    void ucetniNastaveni_data();
    void ucetniNastaveni();
};

void TestStav::chybejiciAPoskozenySoubor_data()
{
    QTest::addColumn<QByteArray>("obsah");
    QTest::newRow("missing") << QByteArray();
    // The explicit length keeps the bytes after the embedded NULs, where a plain C string would
    // end.
    QTest::newRow("garbage") << QByteArray("\x01\xff[[[=\n\0\0zzz", 12);
    QTest::newRow("wrong types") << QByteArray(R"({"Knihy/naposledy": 5, "Zobrazeni/prubeznyZustatek": {"a": 1}})");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
}

void TestStav::chybejiciAPoskozenySoubor()
{
    QFETCH(QByteArray, obsah);
    QTemporaryDir slozka;
    const QString soubor = slozka.filePath(QString::fromLatin1(kasibo::SouborStavu));
    // Empty content means that no file is created at all, which is the "missing" row.
    if (!obsah.isEmpty()) {
        // Leaving this block closes the file, so the bytes are on disk before the store opens it.
        QFile f(soubor);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(obsah);
    }
    StavProgramu s(soubor);
    QVERIFY(s.naposledy().isEmpty());
    QCOMPARE(s.hodnota(QStringLiteral("Zobrazeni/prubeznyZustatek"), false).toBool(), false);
    // What is set afterwards is kept.
    s.nastav(QStringLiteral("Mrizka/sirky"), QVariantList{10, 20});
    // The array starts with a NUL, so it shows that binary values survive the round trip uncut.
    const QByteArray bajty("\0\x01\xfe geometrie", 13);
    s.nastav(QStringLiteral("Okno/geometrie"), bajty);
    QVERIFY(s.uloz());
    StavProgramu znovu(soubor);
    QCOMPARE(znovu.hodnota(QStringLiteral("Mrizka/sirky")).toList(), (QVariantList{10, 20}));
    QCOMPARE(znovu.hodnota(QStringLiteral("Okno/geometrie")).toByteArray(), bajty);
    QFile f(soubor);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // %5B is the percent-encoded "[", which the garbage row contains.
    QVERIFY2(!f.readAll().contains("%5B"), "the broken lines are not carried over");
}

void TestStav::naposledyOtevrene()
{
    QTemporaryDir slozka;
    StavProgramu s(slozka.filePath(QStringLiteral("s.stav")));
    QStringList knihy;
    // Books 0 to 6 are added, so with five kept, 0 and 1 drop out.
    for (int i = 0; i < 7; ++i) {
        knihy << slozka.filePath(QStringLiteral("Kniha č. %1 – účty.mdb").arg(i));
        QFile f(knihy.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
        s.pridejNaposledy(knihy.last());
    }
    // The newest first, five kept; opening one again moves it first without a second entry.
    QCOMPARE(s.naposledy(), (QStringList{knihy[6], knihy[5], knihy[4], knihy[3], knihy[2]}));
    // The same file spelled with "/./" must match the entry already listed.
    s.pridejNaposledy(slozka.path() + QStringLiteral("/./") + QFileInfo(knihy[4]).fileName());
    QCOMPARE(s.naposledy(), (QStringList{knihy[4], knihy[6], knihy[5], knihy[3], knihy[2]}));
    s.odeberNaposledy(knihy[5]);
    // Five less one: the books dropped earlier do not return to fill the gap.
    QCOMPARE(s.naposledy().size(), 4);
    QVERIFY(!s.naposledy().contains(knihy[5]));
}

void TestStav::hodnotyKnihy()
{
    QTemporaryDir slozka;
    const QString a = slozka.filePath(QStringLiteral("a.mdb"));
    // Stored under this spelling and read back below as plain b.mdb. Neither the book nor folder b
    // is created, so the match cannot depend on them existing.
    const QString b = slozka.filePath(QStringLiteral("b/../b.mdb"));
    StavProgramu s(slozka.filePath(QStringLiteral("s.stav")));
    s.nastavKnihy(a, QStringLiteral("PokladnaUcetnictvi"), QStringLiteral("P1"));
    s.nastavKnihy(b, QStringLiteral("PokladnaUcetnictvi"), QStringLiteral("P2"));
    // A server book has no path; its identity string serves as the key in the same calls.
    const QString server = StavProgramu::identitaServeru(QStringLiteral("Sklad"), 5432, QStringLiteral("kasa"),
                                                        QStringLiteral("Data"));
    s.nastavKnihy(server, QStringLiteral("PokladnaUcetnictvi"), QStringLiteral("P3"));
    QVERIFY(s.uloz());
    StavProgramu znovu(s.soubor());
    QCOMPARE(znovu.hodnotaKnihy(a, QStringLiteral("PokladnaUcetnictvi")).toString(), QStringLiteral("P1"));
    QCOMPARE(znovu.hodnotaKnihy(slozka.filePath(QStringLiteral("b.mdb")), QStringLiteral("PokladnaUcetnictvi")).toString(),
             QStringLiteral("P2"));
    QCOMPARE(znovu.hodnotaKnihy(server, QStringLiteral("PokladnaUcetnictvi")).toString(), QStringLiteral("P3"));
    // Nothing was stored for c.mdb, so the caller's default comes back.
    QCOMPARE(znovu.hodnotaKnihy(slozka.filePath(QStringLiteral("c.mdb")), QStringLiteral("PokladnaUcetnictvi"),
                                QStringLiteral("HP"))
                 .toString(),
             QStringLiteral("HP"));
}

void TestStav::dveKopieZapisuji()
{
    // Two copies of the program, each changing its own keys: neither loses the other's.
    QTemporaryDir slozka;
    const QString soubor = slozka.filePath(QStringLiteral("s.stav"));
    StavProgramu prvni(soubor);
    // Both objects must exist before the first save. The second then starts without Okno/a, and
    // its own save must still leave that key in the file.
    StavProgramu druhy(soubor);
    prvni.nastav(QStringLiteral("Okno/a"), 1);
    QVERIFY(prvni.uloz());
    druhy.nastav(QStringLiteral("Okno/b"), 2);
    QVERIFY(druhy.uloz());
    StavProgramu treti(soubor);
    QCOMPARE(treti.hodnota(QStringLiteral("Okno/a")).toInt(), 1);
    QCOMPARE(treti.hodnota(QStringLiteral("Okno/b")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestStav)
// The accountant's values of a book: the default cash account for a book without them (or with
// an empty one), and what the accountant's program could not take, named as the dialog names it.
void TestStav::ucetniNastaveni_data()
{
    QTest::addColumn<QString>("pokladna");   // stored; null: nothing stored
    QTest::addColumn<QString>("rada");
    QTest::addColumn<QString>("nactenaPokladna");
    QTest::addColumn<QString>("vada");
    // A null first column skips the write; "" is empty but not null, so the next row does store
    // it.
    QTest::newRow("nothing stored") << QString() << QString() << "HP" << QString();
    QTest::newRow("empty cash account") << "" << "" << "HP" << QString();
    // The longest value accepted. Ř takes two bytes in UTF-8, so the limit counts characters, not
    // bytes.
    QTest::newRow("19 characters") << QString(19, u'Ř') << QString(19, u'x') << QString(19, u'Ř') << QString();
    // One character over the limit still loads unchanged; only the check reports it.
    QTest::newRow("20 characters") << QString(20, u'P') << QString() << QString(20, u'P')
                                   << "„Pokladna v účetnictví“ je delší než 19 znaků";
    QTest::newRow("outside the code page") << "HP" << QStringLiteral("P😀") << "HP"
                                           << "„Řada v účetnictví“ obsahuje znaky, které soubor neumí zapsat";
    QTest::newRow("a line break") << "HP" << "P\n1" << "HP" << "„Řada v účetnictví“ obsahuje řídicí znak";
}

void TestStav::ucetniNastaveni()
{
    QFETCH(QString, pokladna);
    QFETCH(QString, rada);
    QFETCH(QString, nactenaPokladna);
    QFETCH(QString, vada);
    QTemporaryDir dir;
    const QString soubor = dir.filePath(QStringLiteral("Kasibo.stav"));
    const QString kniha = dir.filePath(QStringLiteral("Kasibo.mdb"));
    {
        // This scope ends the writer before the reader opens the file. Nothing here calls uloz(),
        // so the values must be on disk by the end of the block.
        StavProgramu stav(soubor);
        if (!pokladna.isNull()) {
            kasibo::UcetniNastaveni u;
            u.pokladna = pokladna;
            u.rada = rada;
            kasibo::nastavUcetnictvi(stav, kniha, u);
        }
    }
    const StavProgramu stav(soubor);
    const kasibo::UcetniNastaveni u = kasibo::nactiUcetnictvi(stav, kniha);
    QCOMPARE(u.pokladna, nactenaPokladna);
    // Another book in the same store still gets the defaults, whatever was saved for this one.
    QCOMPARE(kasibo::nactiUcetnictvi(stav, dir.filePath(QStringLiteral("Jina.mdb"))), kasibo::UcetniNastaveni());
    const QString nalezena = kasibo::vadaUcetnichNastaveni(u);
    // The expected fault is only the start of the message, so the wording after it may vary.
    QVERIFY2(vada.isEmpty() ? nalezena.isEmpty() : nalezena.startsWith(vada), qPrintable(nalezena));
}

#include "tst_stav.moc"
