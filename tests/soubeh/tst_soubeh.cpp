// Copies of the program as separate processes on one folder, and processes killed while they
// write.

#include "Kopie.h"

#include "ledger/Kniha.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Obsazena = QStringLiteral("je už otevřená v jiné kopii programu");
const QString Ucet = QStringLiteral("nobody");   // an account without any rights of root

// A ledger with three records, written by this process.
void zalozKnihu(const QString &kniha)
{
    QVERIFY(kasibo::Kniha::VytvorDatabazi(kniha));
    kasibo::Kniha l;
    l.pripoj(kniha);
    QVERIFY(l.VytvorTabulku());
    QSqlQuery q(l.databaze());
    for (const char *sql : {"INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) "
                            "VALUES ('2024-05-01', 'PPD0001', 'Vklad', 1, 1000)",
                            "INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) "
                            "VALUES ('2024-05-02', 'VPD0002', 'Papír', 0, 120)",
                            "INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) "
                            "VALUES ('2024-05-03', 'VPD0003', 'Známky', 0, 80)"})
        QVERIFY2(q.exec(QString::fromUtf8(sql)), sql);
}

// Every file under the folder with its bytes' digest: what a run must leave as it was.
QStringList obsahSlozky(const QString &slozka)
{
    QStringList vysledek;
    QDirIterator it(slozka, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString cesta = it.next();
        vysledek << QDir(slozka).relativeFilePath(cesta) + u' ' + QString::fromLatin1(otisk(cesta).toHex());
    }
    vysledek.sort();
    return vysledek;
}

// The account's HOME-like folders: a place it may write, readable along the whole path.
QProcessEnvironment prostrediUctu(const QString &domov)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), domov);
    env.insert(QStringLiteral("XDG_DATA_HOME"), domov + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), domov + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), domov + QStringLiteral("/cache"));
    return env;
}

bool predatUctu(const QString &cesta)
{
    return QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), Ucet, cesta}) == 0;
}

} // namespace

class TestSoubeh : public QObject
{
    Q_OBJECT
private slots:
    void druhaKopieOdmitnutaZabitaPrevzata();
    void dveKopieNaPrazdneSlozce();
    void dvaProcesyCisluji();
    void zabitiBehemZapisuAPreciselovani();
    void slozkaJenProCteni_data();
    void slozkaJenProCteni();
    void jinyNazevTeZeKnihy_data();
    void jinyNazevTeZeKnihy();
    void opustenyZamek_data();
    void opustenyZamek();
    void necitelnyZamekBeziciKopie();
    void dveKnihyVeDvouKopiich();
    void knihaJenProCteni();
};

void TestSoubeh::dvaProcesyCisluji()
{
    // Two programs saving new records into one file at the same time (a shared folder opened
    // by another program, or a copy started without the lock): every record keeps its own
    // four digits.
    QTemporaryDir slozka;
    const QString kniha = slozka.filePath(QStringLiteral("Kasibo.mdb"));
    {
        QVERIFY(kasibo::Kniha::VytvorDatabazi(kniha));
        kasibo::Kniha l;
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
        QVERIFY(kasibo::Kniha::VytvorDatabazi(kniha));
        kasibo::Kniha l;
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

void TestSoubeh::slozkaJenProCteni_data()
{
    QTest::addColumn<bool>("kniha");
    QTest::addColumn<bool>("nastaveni");
    QTest::newRow("book") << true << false;
    QTest::newRow("book and settings") << true << true;
    QTest::newRow("settings only") << false << true;
    QTest::newRow("neither: installed") << false << false;
}

// A program folder the account may not write, run by that account for real (root would write
// anywhere).
void TestSoubeh::slozkaJenProCteni()
{
    QFETCH(bool, kniha);
    QFETCH(bool, nastaveni);
    QTemporaryDir zaklad;
    QVERIFY(QFile::setPermissions(zaklad.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadOther | QFile::ExeOther));
    const QString program = zaklad.filePath(QStringLiteral("Pokladna na CD"));
    const QString domov = zaklad.filePath(QStringLiteral("domov"));
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(domov));
    QVERIFY(predatUctu(domov));
    if (kniha)
        zalozKnihu(program + QStringLiteral("/Kasibo.mdb"));
    if (nastaveni) {
        QFile ini(program + QStringLiteral("/Kasibo.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Nastaveni]\r\nNazevSubjektu=Kiosek\r\n");
    }
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                               QFile::ExeOther));
    const QStringList predtim = obsahSlozky(program);

    Kopie k({QStringLiteral("cti"), program}, Ucet, prostrediUctu(domov));
    const int konec = k.konec();
    const QString text = k.vystup();
    QCOMPARE(obsahSlozky(program), predtim);   // not a byte written, not a file added

    const QString slozka = QStringLiteral("„") + program + QStringLiteral("“");
    const QString dataUctu = domov + QStringLiteral("/data/kasibo_kopie/Kasibo.mdb");
    if (kniha) {
        QCOMPARE(konec, 0);
        QVERIFY2(text.contains(QStringLiteral("ZPRAVA Do složky programu ") + slozka +
                               QStringLiteral(" nelze zapisovat. Pokladní kniha se proto otevře jen pro čtení")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("zkopírujte celou složku programu")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nPOCITADLO 1 z 3\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nREZIM [Jen pro čtení]\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nJENCTENI 1\n")), qPrintable(text));
        const QString povoleno = text.section(QStringLiteral("POVOLENO "), 1).section(u'\n', 0, 0);
        const QStringList akce = povoleno.split(u' ');
        for (const char *cteni : {"Akce_Tisk_PokladniKniha", "Akce_Tisk_Doklad", "Akce_Export", "Akce_Export2",
                                  "Akce_Hledat", "Akce_Zalohovat", "Akce_NaKonec"})
            QVERIFY2(akce.contains(QString::fromLatin1(cteni)), qPrintable(povoleno));
        for (const char *zapis : {"Akce_Novy", "Akce_Edit", "Akce_Smazat", "Akce_NovaRadaDokladu",
                                  "Akce_ObnovaSetrideni", "Akce_Obnovit", "Akce_NacistExport"})
            QVERIFY2(!akce.contains(QString::fromLatin1(zapis)), qPrintable(povoleno));
        QVERIFY2(text.contains(QStringLiteral("ZPRAVA Nastavení nelze uložit: do složky programu ") + slozka),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nZAZNAMU 3\n")), qPrintable(text));
        QVERIFY(!QFile::exists(dataUctu));
    } else if (nastaveni) {
        QCOMPARE(konec, 2);
        QVERIFY2(text.contains(QStringLiteral("ZPRAVA Do složky programu ") + slozka +
                               QStringLiteral(" nelze zapisovat a pokladní kniha „Kasibo.mdb“ v ní není")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Aplikace bude ukončena.")), qPrintable(text));
        QVERIFY(!QFile::exists(dataUctu));
    } else {
        // An installed program: the ledger is the account's own, made in its data folder.
        QCOMPARE(konec, 0);
        QVERIFY2(!text.contains(QStringLiteral("ZPRAVA")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nJENCTENI 0\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(" Akce_Novy ")), qPrintable(text));
        QVERIFY(QFile::exists(dataUctu));
    }
}

void TestSoubeh::jinyNazevTeZeKnihy_data()
{
    QTest::addColumn<bool>("tvrdy");
    QTest::newRow("hard link") << true;
    QTest::newRow("symbolic link") << false;
}

// The same ledger reached through another name in another folder is still the ledger that the
// first copy holds.
void TestSoubeh::jinyNazevTeZeKnihy()
{
    QFETCH(bool, tvrdy);
    QTemporaryDir slozka;
    QTemporaryDir jina;
    const QString kniha = slozka.filePath(QStringLiteral("Kasibo.mdb"));
    zalozKnihu(kniha);
    const QString odkaz = jina.filePath(QStringLiteral("Kasibo.mdb"));
    if (tvrdy)
        QCOMPARE(::link(QFile::encodeName(kniha).constData(), QFile::encodeName(odkaz).constData()), 0);
    else
        QVERIFY(QFile::link(kniha, odkaz));

    Kopie prvni({QStringLiteral("okno"), slozka.path(), QStringLiteral("drz")});
    QVERIFY2(prvni.cekejNa(QStringLiteral("DRZIM")), qPrintable(prvni.vystup()));
    const QByteArray predtim = otisk(kniha);

    // Refused with who holds it; asked to, the holder shows its window.
    Kopie druha({QStringLiteral("okno"), jina.path(), QStringLiteral("ano")});
    QCOMPARE(druha.konec(), 2);
    const QString text = druha.vystup();
    QVERIFY2(text.contains(Obsazena), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("neznámý")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("nepodařilo zobrazit")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("ZAPSANO")));
    QCOMPARE(otisk(kniha), predtim);

    // Either name started first: the copy on the other name is refused the same way.
    prvni.zabij();
    Kopie treti({QStringLiteral("okno"), jina.path(), QStringLiteral("drz")});
    QVERIFY2(treti.cekejNa(QStringLiteral("DRZIM")), qPrintable(treti.vystup()));
    Kopie ctvrta({QStringLiteral("okno"), slozka.path()});
    QCOMPARE(ctvrta.konec(), 2);
    QVERIFY2(ctvrta.vystup().contains(Obsazena), qPrintable(ctvrta.vystup()));
}

void TestSoubeh::opustenyZamek_data()
{
    QTest::addColumn<QByteArray>("obsah");
    QTest::addColumn<bool>("necitelny");
    QTest::addColumn<bool>("otazka");
    QTest::newRow("empty") << QByteArray() << false << false;
    QTest::newRow("garbage") << QByteArray("\x01\xff nesmysl bez konce") << false << false;
    // The account may remove it from its folder but not read it.
    QTest::newRow("unreadable") << QByteArray("12\nkasibo_kopie\n") << true << false;
    // Names this computer and a process that runs under the program's name, but nobody holds
    // the lock: the user is asked.
    QTest::newRow("holder gone, its number taken") << QByteArray("%PID%\ntest_soubeh\n%HOST%\n") << false << true;
}

// A lock that no running copy holds never keeps the user out.
void TestSoubeh::opustenyZamek()
{
    QFETCH(QByteArray, obsah);
    QFETCH(bool, necitelny);
    QFETCH(bool, otazka);
    QTemporaryDir slozka;
    const QString kniha = slozka.filePath(QStringLiteral("Kasibo.mdb"));
    zalozKnihu(kniha);
    obsah.replace("%PID%", QByteArray::number(QCoreApplication::applicationPid()));
    obsah.replace("%HOST%", QSysInfo::machineHostName().toUtf8());
    {
        QFile zamek(kniha + QStringLiteral(".lock"));
        QVERIFY(zamek.open(QIODevice::WriteOnly));
        zamek.write(obsah);
    }
    QString ucet;
    QProcessEnvironment env;
    if (necitelny) {
        QVERIFY(QFile::setPermissions(slozka.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther));
        QVERIFY(predatUctu(slozka.path()));
        QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("root"), kniha + QStringLiteral(".lock")}),
                 0);
        QVERIFY(QFile::setPermissions(kniha + QStringLiteral(".lock"), QFile::Permissions()));
        ucet = Ucet;
        env = prostrediUctu(slozka.path());
    }

    Kopie k({QStringLiteral("okno"), slozka.path(), QStringLiteral("ano")}, ucet, env);
    QCOMPARE(k.konec(), 0);
    const QString text = k.vystup();
    QVERIFY2(text.contains(QStringLiteral("ZAPSANO PPD0004")), qPrintable(text));
    QVERIFY2(!text.contains(Obsazena), qPrintable(text));
    QCOMPARE(text.contains(QStringLiteral("už neběží")), otazka);
    QVERIFY(!QFile::exists(kniha + QStringLiteral(".lock")));   // given back at the end
}

// A lock file that the account may not read, held by a copy that runs: still refused.
void TestSoubeh::necitelnyZamekBeziciKopie()
{
    QTemporaryDir slozka;
    QVERIFY(QFile::setPermissions(slozka.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadOther | QFile::ExeOther));
    QVERIFY(predatUctu(slozka.path()));
    const QString kniha = slozka.filePath(QStringLiteral("Kasibo.mdb"));
    const mode_t maska = ::umask(077);   // the holder's files: its own only
    Kopie drzitel({QStringLiteral("okno"), slozka.path(), QStringLiteral("drz")});
    ::umask(maska);
    QVERIFY2(drzitel.cekejNa(QStringLiteral("DRZIM")), qPrintable(drzitel.vystup()));
    QVERIFY(!(QFileInfo(kniha + QStringLiteral(".lock")).permissions() & QFile::ReadOther));

    Kopie druha({QStringLiteral("okno"), slozka.path()}, Ucet, prostrediUctu(slozka.path()));
    QCOMPARE(druha.konec(), 2);
    QVERIFY2(druha.vystup().contains(Obsazena), qPrintable(druha.vystup()));
    QVERIFY(QFile::exists(kniha + QStringLiteral(".lock")));
}

QTEST_GUILESS_MAIN(TestSoubeh)
#include "tst_soubeh.moc"

void TestSoubeh::dveKnihyVeDvouKopiich()
{
    // One program folder, two books, each held by its own copy at once; a third copy asking for
    // either book, at start or by switching, is refused and changes nothing.
    QTemporaryDir slozka;
    const QString vychozi = slozka.filePath(QStringLiteral("Kasibo.mdb"));
    const QString druha = slozka.filePath(QStringLiteral("Pobočka Brno.mdb"));
    zalozKnihu(vychozi);
    zalozKnihu(druha);
    Kopie a({QStringLiteral("okno"), slozka.path(), QStringLiteral("drz")});
    QVERIFY2(a.cekejNa(QStringLiteral("DRZIM")), qPrintable(a.vystup()));
    Kopie b({QStringLiteral("okno"), slozka.path(), QStringLiteral("drz"), QStringLiteral("kniha=") + druha});
    QVERIFY2(b.cekejNa(QStringLiteral("DRZIM")), qPrintable(b.vystup()));
    QVERIFY2(a.vystup().contains(QStringLiteral("ZAPSANO PPD0004")), qPrintable(a.vystup()));
    QVERIFY2(b.vystup().contains(QStringLiteral("ZAPSANO PPD0004")), qPrintable(b.vystup()));

    Kopie c({QStringLiteral("okno"), slozka.path(), QStringLiteral("kniha=") + druha});
    QCOMPARE(c.konec(), 2);
    QVERIFY2(c.vystup().contains(Obsazena), qPrintable(c.vystup()));
    {
        // Switching from a free book to a held one: refused, the free book stays open.
        QTemporaryDir jina;
        Kopie d({QStringLiteral("prepni"), jina.path(), druha});
        QCOMPARE(d.konec(), 0);
        const QString text = d.vystup();
        QVERIFY2(text.contains(Obsazena), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nPREPNUTO 0\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nKNIHA ") + jina.filePath(QStringLiteral("Kasibo.mdb")) + u'\n'),
                 qPrintable(text));
    }
    a.zabij();
    b.zabij();
    Soubor prvni(vychozi);
    Soubor dalsi(druha);
    QCOMPARE(prvni.hodnota(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 4);
    QCOMPARE(dalsi.hodnota(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 4);
}

void TestSoubeh::knihaJenProCteni()
{
    // A book the account may not write, opened by that account at start and by switching: read
    // only, with a message naming it, and not a byte of it changed.
    QTemporaryDir zaklad;
    QVERIFY(QFile::setPermissions(zaklad.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadOther | QFile::ExeOther));
    const QString program = zaklad.filePath(QStringLiteral("program"));
    const QString domov = zaklad.filePath(QStringLiteral("domov"));
    const QString archiv = zaklad.filePath(QStringLiteral("Archiv účtů"));
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(domov));
    QVERIFY(QDir().mkpath(archiv));
    QVERIFY(predatUctu(domov));
    QVERIFY(predatUctu(program));
    const QString kniha = archiv + QStringLiteral("/Pokladna 2023.mdb");
    zalozKnihu(kniha);
    QVERIFY(QFile::setPermissions(archiv, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                              QFile::ExeOther));
    const QStringList predtim = obsahSlozky(archiv);
    for (const bool prepnuti : {false, true}) {
        Kopie k(prepnuti ? QStringList{QStringLiteral("prepni"), program, kniha}
                         : QStringList{QStringLiteral("cti"), program, QStringLiteral("kniha=") + kniha},
                Ucet, prostrediUctu(domov));
        QCOMPARE(k.konec(), 0);
        const QString text = k.vystup();
        QVERIFY2(text.contains(QStringLiteral("ZPRAVA Do knihy „") + kniha + QStringLiteral("“ nelze zapisovat")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nJENCTENI 1\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nZAZNAMU 3\n")), qPrintable(text));
        QCOMPARE(obsahSlozky(archiv), predtim);
    }
}
