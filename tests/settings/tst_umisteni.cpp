// Where the program keeps its files: a portable folder keeps everything beside the executable,
// an installation keeps the ledger and the settings in the user's data folder and reads the
// templates and the help from its share folder, with the user's template copy winning.

#include "settings/Umisteni.h"

#include "ReadOnlyDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kasibo;

namespace {

void soubor(const QString &cesta)
{
    QDir().mkpath(QFileInfo(cesta).path());
    QFile f(cesta);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QString s(const QString &slozka)
{
    return QDir::cleanPath(slozka) + QLatin1Char('/');
}

} // namespace

class TestUmisteni : public QObject
{
    Q_OBJECT

private slots:
    void portableFolderKeepsEverythingBeside()
    {
        QTemporaryDir d;
        soubor(d.filePath("Ses/Doklad.fr3"));
        const Umisteni u = Umisteni::urci(d.path(), d.filePath("data"));
        QVERIFY(u.prenosne());
        for (const QString &slozka : {u.slozkaProgramu(), u.slozkaDat(), u.slozkaSdilena(), u.slozkaModulu()})
            QCOMPARE(slozka, s(d.path()));
        QCOMPARE(u.databaze(), d.filePath("Kasibo.mdb"));
        QCOMPARE(u.nastaveni(), d.filePath("Kasibo.ini"));
        QCOMPARE(u.sablona("Ses/Doklad.fr3"), d.filePath("Ses/Doklad.fr3"));
        QCOMPARE(u.napovedaChm(), d.filePath("Kasibo.chm"));
        QVERIFY(!QDir(d.filePath("data")).exists());
    }

    // The bin/ folder of an installation, writable or not (root, a prefix in the user's home).
    void installedLayout()
    {
        QTemporaryDir d;
        const QString prefix = d.filePath("usr");
        QDir().mkpath(prefix + "/bin");
        soubor(prefix + "/share/kasibo/Ses/Doklad.fr3");
        soubor(prefix + "/lib/kasibo/libTiskmod.so");
        const QString data = d.filePath("domov/.local/share/Kasibo");

        const Umisteni u = Umisteni::urci(prefix + "/bin", data);
        QCOMPARE(u.druh(), Umisteni::Druh::Instalovane);
        QCOMPARE(u.slozkaProgramu(), s(prefix + "/bin"));
        QCOMPARE(u.slozkaDat(), s(data));
        QCOMPARE(u.slozkaSdilena(), s(prefix + "/share/kasibo"));
        QCOMPARE(u.slozkaModulu(), s(prefix + "/lib/kasibo"));
        QCOMPARE(u.databaze(), data + "/Kasibo.mdb");
        QCOMPARE(u.nastaveni(), data + "/Kasibo.ini");
        QCOMPARE(u.slozkaNapovedyHtml(), s(prefix + "/share/kasibo/napoveda"));

        // The installed template, until the user puts a copy of their own into the data folder.
        QCOMPARE(u.sablona("Ses/Doklad.fr3"), prefix + "/share/kasibo/Ses/Doklad.fr3");
        QCOMPARE(u.sablona("Ses/PrehledRocni.fr3"), prefix + "/share/kasibo/Ses/PrehledRocni.fr3");
        soubor(data + "/Ses/Doklad.fr3");
        QCOMPARE(u.sablona("Ses/Doklad.fr3"), data + "/Ses/Doklad.fr3");
        QCOMPARE(u.sablona("Ses/PrehledRocni.fr3"), prefix + "/share/kasibo/Ses/PrehledRocni.fr3");

        QVERIFY(u.pripravSlozkuDat());
        QVERIFY(QDir(data).exists());
    }

    void whereTheLedgerIs_data()
    {
        QTest::addColumn<bool>("zapisovatelna");
        QTest::addColumn<QString>("jmeno");
        QTest::addColumn<bool>("prenosne");
        QTest::addColumn<bool>("pouzeCteni");
        QTest::newRow("writable, book") << true << "Kasibo.mdb" << true << false;
        QTest::newRow("writable, settings") << true << "Kasibo.ini" << true << false;
        QTest::newRow("writable, neither") << true << QString() << true << false;
        // The user's book on a medium that cannot be written is still the one shown.
        QTest::newRow("read-only, book") << false << "Kasibo.mdb" << true << true;
        QTest::newRow("read-only, settings") << false << "Kasibo.ini" << true << true;
        QTest::newRow("read-only, neither: installed") << false << QString() << false << false;
    }
    // Templates and the module stay those beside the executable in every case.
    void whereTheLedgerIs()
    {
        QFETCH(bool, zapisovatelna);
        QFETCH(QString, jmeno);
        QFETCH(bool, prenosne);
        QFETCH(bool, pouzeCteni);
        QTemporaryDir d;
        const QString program = d.filePath("program");
        soubor(program + "/Ses/Doklad.fr3");
        if (!jmeno.isEmpty())
            soubor(program + "/" + jmeno);
        std::unique_ptr<ReadOnlyDir> ro;
        if (!zapisovatelna) {
            ro = std::make_unique<ReadOnlyDir>(program);
            QVERIFY2(ro->ok(), "the folder could not be made read-only");
        }
        const Umisteni u = Umisteni::urci(program, d.filePath("data"));
        QCOMPARE(u.prenosne(), prenosne);
        QCOMPARE(u.pouzeCteni(), pouzeCteni);
        QCOMPARE(u.slozkaDat(), s(prenosne ? program : d.filePath("data")));
        QCOMPARE(u.slozkaSdilena(), s(program));
        QCOMPARE(u.slozkaModulu(), s(program));
        QCOMPARE(u.sablona("Ses/Doklad.fr3"), program + "/Ses/Doklad.fr3");
    }

    void whichHelp_data()
    {
        QTest::addColumn<bool>("chm");
        QTest::addColumn<bool>("html");
        QTest::addColumn<int>("napoveda");
        QTest::newRow("none") << false << false << int(Umisteni::Napoveda::Zadna);
        QTest::newRow("manual") << false << true << int(Umisteni::Napoveda::Html);
        QTest::newRow("help file beside the program wins") << true << true << int(Umisteni::Napoveda::Chm);
        QTest::newRow("help file only") << true << false << int(Umisteni::Napoveda::Chm);
    }
    void whichHelp()
    {
        QFETCH(bool, chm);
        QFETCH(bool, html);
        QFETCH(int, napoveda);
        QTemporaryDir d;
        if (chm)
            soubor(d.filePath("Kasibo.chm"));
        if (html)
            soubor(d.filePath("napoveda/index.html"));
        QCOMPARE(int(Umisteni::urci(d.path(), QString()).napoveda()), napoveda);
    }
};

QTEST_GUILESS_MAIN(TestUmisteni)
#include "tst_umisteni.moc"
