// Which book opens at start, the recent list as the menu offers it, and how a book is named.

#include "ledger/Aplikace.h"
#include "ledger/Knihy.h"
#include "ledger/Pomocne.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kasibo;

namespace {

// Checks how the program picks the book to open at start, reads a book from its arguments, orders
// the recent list, names the next year's book and builds the window title. Only the start-up slot
// touches the disk: it creates empty files in a temporary folder, so that the choice depends on
// which of them exist. The other slots compare returned text for names and paths that need not
// exist.
void zaloz(const QString &cesta)
{
    // QFile does not create missing folders, so a path such as b/Pokladna.mdb needs b made first.
    QDir().mkpath(QFileInfo(cesta).absolutePath());
    QFile f(cesta);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

}   // namespace

// Several slots bear the name of the function they test, so their bodies call it with kasibo:: in
// front; without it the name would find the slot itself.
class TestKnihy : public QObject
{
    Q_OBJECT
private slots:
    // Every title expected in titulek() begins with this text, so it must be set before the slots
    // run.
    void initTestCase() { Aplikace::setTitulek(QStringLiteral("Pokladní kniha")); }

    // Paths are relative to the temporary folder; "-" in `naposledy` is an empty list.
    void knihaPriStartu_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("naposledy");
        QTest::addColumn<QStringList>("existuji");
        QTest::addColumn<QString>("ocekavana");
        QTest::addColumn<QString>("chybejici");
        QTest::addColumn<bool>("zArgumentu");
        const QString v = QStringLiteral("prog/Kasibo.mdb");
        QTest::newRow("folder used as before")
            << QString() << QStringList() << QStringList{v} << v << QString() << false;
        // A missing default is not reported in chybejici, unlike a missing last or named book.
        QTest::newRow("default missing is still the default")
            << QString() << QStringList() << QStringList() << v << QString() << false;
        QTest::newRow("last book opens") << QString() << QStringList{"b/Pokladna.mdb", v}
                                         << QStringList{v, "b/Pokladna.mdb"} << "b/Pokladna.mdb" << QString() << false;
        // The head of the list does not exist, so the default opens and the missing path is handed
        // back for the message.
        QTest::newRow("last book missing")
            << QString() << QStringList{"b/Pryč.mdb", v} << QStringList{v} << v << "b/Pryč.mdb" << false;
        QTest::newRow("last book is the default") << QString() << QStringList{v, "b/Pokladna.mdb"}
                                                  << QStringList{v, "b/Pokladna.mdb"} << v << QString() << false;
        // A relative argument is resolved against the folder prace, and it wins over the last book
        // although that one exists too.
        QTest::newRow("argument, relative")
            << "kniha.mdb" << QStringList{"b/Pokladna.mdb"} << QStringList{"prace/kniha.mdb", "b/Pokladna.mdb"}
            << "prace/kniha.mdb" << QString() << true;
        // The .. is resolved as well: prace/../b/Pokladna.mdb must come back as b/Pokladna.mdb.
        QTest::newRow("argument, relative upwards")
            << "../b/Pokladna.mdb" << QStringList() << QStringList{"b/Pokladna.mdb"} << "b/Pokladna.mdb" << QString()
            << true;
        QTest::newRow("argument with spaces and accents")
            << "Účetnictví 2025/Pokladní kniha č. 2.mdb" << QStringList()
            << QStringList{"prace/Účetnictví 2025/Pokladní kniha č. 2.mdb"}
            << "prace/Účetnictví 2025/Pokladní kniha č. 2.mdb" << QString() << true;
        // A missing argument leads to the default, not to the last book, even though the last book
        // exists.
        QTest::newRow("argument missing") << "preklep.mdb" << QStringList{"b/Pokladna.mdb"}
                                          << QStringList{"b/Pokladna.mdb"} << v << "prace/preklep.mdb" << true;
        // The argument resolves to the default path, so nothing is reported missing although no
        // such file was created.
        QTest::newRow("argument is the default") << "../prog/Kasibo.mdb" << QStringList{"b/Pokladna.mdb"}
                                                 << QStringList{"b/Pokladna.mdb"} << v << QString() << true;
    }
    void knihaPriStartu()
    {
        QFETCH(QString, argument);
        QFETCH(QStringList, naposledy);
        QFETCH(QStringList, existuji);
        QFETCH(QString, ocekavana);
        QFETCH(QString, chybejici);
        QFETCH(bool, zArgumentu);
        // A new folder for each row keeps the files of one row from deciding the next.
        QTemporaryDir d;
        const QDir koren(d.path());
        QDir().mkpath(koren.filePath(QStringLiteral("prace")));
        for (const QString &e : existuji)
            zaloz(koren.filePath(e));
        QStringList seznam;
        for (const QString &n : naposledy)
            seznam << koren.filePath(n);
        const KnihaPriStartu k = kasibo::knihaPriStartu(argument, koren.filePath(QStringLiteral("prace")), seznam,
                                                        koren.filePath(QStringLiteral("prog/Kasibo.mdb")));
        QCOMPARE(k.soubor, koren.filePath(ocekavana));
        // Joining an empty name to the folder would give the folder itself, so an empty
        // expectation is compared as it is.
        QCOMPARE(k.chybejici, chybejici.isEmpty() ? QString() : koren.filePath(chybejici));
        QCOMPARE(k.zArgumentu, zArgumentu);
        if (!k.chybejici.isEmpty())
            QVERIFY(TextChybejiciKnihy(k.chybejici, k.soubor, k.zArgumentu)
                        .contains(QDir::toNativeSeparators(k.chybejici)));
    }

    void argumentyProgramu_data()
    {
        QTest::addColumn<QStringList>("argumenty");
        QTest::addColumn<QString>("soubor");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("a book") << QStringList{"Pokladní kniha.mdb"} << "Pokladní kniha.mdb";
        // Arguments that begin with a dash are passed over and the first other one is taken; b.mdb
        // is ignored.
        QTest::newRow("an option before it") << QStringList{"-reverse", "a.mdb", "b.mdb"} << "a.mdb";
    }
    void argumentyProgramu()
    {
        QFETCH(QStringList, argumenty);
        QFETCH(QString, soubor);
        QCOMPARE(souborZArgumentu(argumenty), soubor);
    }

    void nabidkaNaposledy()
    {
        const QStringList seznam{"/k/a.mdb", "/k/b.mdb", "/k/c.mdb", "/k/d.mdb", "/k/e.mdb"};
        // The open book first, once; the list trimmed to five.
        QCOMPARE(kasibo::nabidkaNaposledy("/k/c.mdb", seznam, 5),
                 (QStringList{"/k/c.mdb", "/k/a.mdb", "/k/b.mdb", "/k/d.mdb", "/k/e.mdb"}));
        // A book not yet in the list makes six entries, so the last one, e.mdb, drops off.
        QCOMPARE(kasibo::nabidkaNaposledy("/k/f.mdb", seznam, 5),
                 (QStringList{"/k/f.mdb", "/k/a.mdb", "/k/b.mdb", "/k/c.mdb", "/k/d.mdb"}));
        // Both spellings lead to the same file, so one entry remains, spelled as the open book is.
        QCOMPARE(kasibo::nabidkaNaposledy("/k/./a.mdb", {"/k/a.mdb"}, 5), QStringList{"/k/./a.mdb"});
    }

    void jmenoKnihyNaRok_data()
    {
        QTest::addColumn<QString>("kniha");
        QTest::addColumn<QString>("nova");
        QTest::newRow("default") << "/k/Kasibo.mdb"
                                 << "/k/Kasibo 2025.mdb";
        // The test asks for 2025, so a closing 2024, the year before, gives way to it.
        QTest::newRow("the closed year replaced") << "/k/Pokladna 2024.mdb"
                                                  << "/k/Pokladna 2025.mdb";
        QTest::newRow("joined by a dash") << "/k/Pokladna-2024.mdb"
                                          << "/k/Pokladna 2025.mdb";
        // 1999 is not the year before 2025, so it counts as part of the name and the new year is
        // added after it.
        QTest::newRow("another year kept") << "/k/Pobočka 1999.mdb"
                                           << "/k/Pobočka 1999 2025.mdb";
        QTest::newRow("accents and spaces") << "/k/Účty a pokladna/Hlavní pokladna.mdb"
                                            << "/k/Účty a pokladna/Hlavní pokladna 2025.mdb";
    }
    void jmenoKnihyNaRok()
    {
        QFETCH(QString, kniha);
        QFETCH(QString, nova);
        QCOMPARE(kasibo::jmenoKnihyNaRok(kniha, 2025), nova);
    }

    void titulek_data()
    {
        QTest::addColumn<QString>("nazev");
        QTest::addColumn<QString>("soubor");
        QTest::addColumn<QString>("titulek");
        QTest::newRow("default book") << "Firma s.r.o." << QString() << "Pokladní kniha - Firma s.r.o.";
        QTest::newRow("second book") << "Firma s.r.o."
                                     << "Pobočka Brno.mdb"
                                     << "Pokladní kniha - Firma s.r.o. - Pobočka Brno.mdb";
        // An empty name takes its separator with it, so no doubled dash is left.
        QTest::newRow("no name") << QString() << "Pobočka Brno.mdb"
                                 << "Pokladní kniha - Pobočka Brno.mdb";
    }
    void titulek()
    {
        QFETCH(QString, nazev);
        QFETCH(QString, soubor);
        QFETCH(QString, titulek);
        QCOMPARE(TitulekHlavnihoOkna(nazev, soubor), titulek);
    }
};

QTEST_GUILESS_MAIN(TestKnihy)
#include "tst_knihy.moc"
