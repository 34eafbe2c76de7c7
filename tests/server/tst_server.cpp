// The ledger on a PostgreSQL server: start-up, the schema, several desks at once, a server that
// goes away. Every test runs against a real server of its own (TestServer.h).

#include "app/Hlavni_f.h"
#include "data/Clock.h"
#include "data/Cp1250.h"
#include "dialogy/StrankaDatabaze.h"
#include "ledger/Kniha.h"
#include "ledger/NovaRada.h"
#include "ledger/Prenos.h"
#include "ledger/SpojeniServeru.h"
#include "ledger/Start.h"
#include "prikazy/OtviraciDialog.h"
#include "settings/Server.h"
#include "zaloha/Obnova.h"

#include "Pracoviste.h"
#include "Soubory.h"
#include "TestOtviraciDialog.h"
#include "TestPresenter.h"
#include "TestServer.h"
#include "TestUkladaciDialog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace kasibo;

namespace {

void zapisIni(const QString &slozka, const NastaveniServeru &n)
{
    zapisSoubor(QDir(slozka).filePath(QStringLiteral("Kasibo.ini")),
                doCp1250(QStringLiteral("[Server]\r\nAdresa=%1\r\nPort=%2\r\nDatabaze=%3\r\nUzivatel=%4\r\n")
                             .arg(n.Adresa)
                             .arg(n.Port)
                             .arg(n.Databaze, n.Uzivatel)));
}

} // namespace

namespace {

// With KASIBO_SNIMKY set to a folder, a window is saved there as a PNG picture.
void snimek(QWidget *w, const char *jmeno)
{
    const QString slozka = qEnvironmentVariable("KASIBO_SNIMKY");
    if (slozka.isEmpty())
        return;
    QDir().mkpath(slozka);
    QCoreApplication::processEvents();
    w->grab().save(QDir(slozka).filePath(QLatin1String(jmeno)));
}

QMenu *menuSoubor(THlavni &w)
{
    for (QAction *m : w.menuBar()->actions())
        if (m->menu() && m->menu()->objectName() == QLatin1String("HMenu_Soubor"))
            return m->menu();
    return nullptr;
}

}   // namespace

class TestServerKniha : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Clock::setToday(QDate(2024, 5, 20));
        TestServer::sdileny();
    }

    // The table as the server holds it: the types the issue of several desks asks for.
    void schema()
    {
        Pracoviste p(TestServer::sdileny().novaDatabaze());
        QSqlQuery q(p.kniha.databaze());
        QVERIFY(q.exec(QStringLiteral("SELECT column_name, data_type, coalesce(character_maximum_length, 0), is_identity "
                                      "FROM information_schema.columns WHERE table_name = 'data' ORDER BY ordinal_position")));
        QStringList sloupce;
        while (q.next())
            sloupce << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                                                         q.value(2).toString(), q.value(3).toString());
        QCOMPARE(sloupce, (QStringList{"id integer 0 YES", "datum date 0 NO", "cislodokladu character varying 7 NO",
                                       "popis character varying 100 NO", "pohyb smallint 0 NO", "castka integer 0 NO"}));
        QVERIFY(q.exec(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE tablename = 'data' ORDER BY indexname")));
        QString indexy;
        while (q.next())
            indexy += q.value(0).toString() + u'\n';
        QVERIFY2(indexy.contains(QStringLiteral("right\"((cislodokladu)::text, 4)")), qPrintable(indexy));
        QVERIFY2(indexy.contains(QStringLiteral("(datum)")), qPrintable(indexy));
        QVERIFY2(indexy.contains(QStringLiteral("UNIQUE")), qPrintable(indexy));
        // Field names keep their spelling although the server folds them.
        QCOMPARE(p.kniha.data().field(2).name, QStringLiteral("CisloDokladu"));
    }

    // Start-up on the server touches no file; an unreachable server ends the program with a
    // message that names it.
    void startup_data()
    {
        QTest::addColumn<bool>("dostupny");
        QTest::newRow("server answers") << true;
        QTest::newRow("nobody listens") << false;
    }
    void startup()
    {
        QFETCH(bool, dostupny);
        QTemporaryDir slozka;
        QTemporaryDir prazdna;
        NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        if (!dostupny)
            n.Adresa = prazdna.path();   // a socket folder without a server
        zapisIni(slozka.path(), n);

        TestPresenter tp;
        THlavni w(slozka.path());
        QCOMPARE(w.FormCreate(), dostupny);
        QCOMPARE(QDir(slozka.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Kasibo.ini"});
        if (dostupny) {
            QVERIFY(tp.messages.isEmpty());
            QVERIFY(w.kniha().stroj().sdilenaKniha());
            QVERIFY(w.kniha().ExistujeTabulka(QStringLiteral("Data")));
            // A shared book takes a file's ledger, and is backed up, restored and read into as a file is.
            QVERIFY(w.akce(Akce::PrenosNaServer)->isEnabled());
            for (const Akce a : {Akce::Zalohovat, Akce::Obnovit, Akce::NacistExport})
                QVERIFY2(w.akce(a)->isEnabled(), qPrintable(w.akce(a)->text()));
        } else {
            QCOMPARE(tp.messages.size(), 1);
            const QString text = tp.messages[0].text;
            QCOMPARE(tp.messages[0].ikona, QMessageBox::Warning);
            QVERIFY2(text.startsWith(QStringLiteral("Nepodařilo se připojit k databázovému serveru „%1“.").arg(n.popis())),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("nepřijímá spojení")), qPrintable(text));
            QVERIFY(text.endsWith(QStringLiteral("Aplikace bude ukončena.")));
        }
    }

    // The book's commands of the "Soubor" menu on a server's book: a backup into a file, a
    // restore from it (the server's ledger is backed up first, the other desk reads the
    // restored book), and the backup at closing on the desk that changed the book.
    void zalohaAObnovaZMenu()
    {
        const NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        Pracoviste b(n);
        QVERIFY(b.kniha.poslouchejZmeny());
        QVERIFY(b.novy(1, 1000));
        QVERIFY(b.novy(0, 250));
        QTemporaryDir slozka;
        zapisIni(slozka.path(), n);
        const QString zalohy = QDir(slozka.path()).filePath(QStringLiteral("Zalohy"));
        auto seznamZaloh = [&] { return QDir(zalohy).entryList({QStringLiteral("Kasibo-*.mdb")}, QDir::Files); };
        {
            TestPresenter tp;
            THlavni w(slozka.path());
            QVERIFY(w.FormCreate());
            w.show();
            QMenu *soubor = menuSoubor(w);
            QVERIFY(soubor);
            soubor->popup(w.mapToGlobal(QPoint(0, 0)));
            snimek(soubor, "hromadne-menu-server.png");
            soubor->hide();

            const QString kopie = slozka.filePath(QStringLiteral("kopie.mdb"));
            TestUkladaciDialog ud;
            ud.odpovez(slozka.filePath(QStringLiteral("kopie")), 1);
            w.akce(Akce::Zalohovat)->trigger();
            QCOMPARE(tp.texts(), QStringList{QStringLiteral("Kniha je zálohovaná do souboru „%1“.").arg(kopie)});
            const KontrolaZalohy k = zkontrolujZalohu(kopie);
            QVERIFY2(k.ok, qPrintable(k.duvod));
            QCOMPARE(k.pocet, 2);
            QCOMPARE(k.prijmy, 1000);
            QCOMPARE(k.vydaje, 250);

            QVERIFY(b.novy(1, 77));
            tp.messages.clear();
            TestOtviraciDialog od;
            od.odpovedi << kopie;
            tp.nextDialog = [](QDialog *d) {
                d->adjustSize();
                snimek(d, "hromadne-obnova-server.png");
                [&] {
                    QCOMPARE(d->findChild<QLabel *>(QStringLiteral("La_Pocet"))->text(), QStringLiteral("2"));
                    // What the book holds now, the other desk's latest record included.
                    const QString varovani = d->findChild<QLabel *>(QStringLiteral("La_Varovani"))->text();
                    QVERIFY2(varovani.contains(QStringLiteral("(počet záznamů: 3)")), qPrintable(varovani));
                    QVERIFY(varovani.contains(QStringLiteral("Zalohy")));
                }();
                d->findChild<QPushButton *>(QStringLiteral("Tl_Obnovit"))->click();
                return d->result();
            };
            QSignalSpy zmeny(&b.kniha, &Kniha::zmenaJinde);
            w.akce(Akce::Obnovit)->trigger();
            QCOMPARE(tp.messages.size(), 1);
            QVERIFY2(tp.messages[0].text.startsWith(QStringLiteral("Kniha je obnovená ze zálohy (počet záznamů: 2).")),
                     qPrintable(tp.messages[0].text));
            QCOMPARE(w.kniha().data().recordCount(), 2);
            // The server's ledger as it was before: the three records, in the backup folder.
            QCOMPARE(seznamZaloh().size(), 1);
            QCOMPARE(zkontrolujZalohu(QDir(zalohy).filePath(seznamZaloh().first())).pocet, 3);
            // The other desk reads the restored book.
            QVERIFY(zmeny.wait(5000));
            QCOMPARE(b.kniha.data().recordCount(), 2);
            w.close();
        }
        // The book changed on this desk: closing backed it up.
        QCOMPARE(seznamZaloh().size(), 2);
    }

    // A user whom the server asks for a password: the password dialog until the server takes
    // it, PGPASSWORD without any dialog, and giving up ends the start with a message.
    // A server's book is the one book: no file opens instead of it, from the command line or
    // the menu; the year's closing writes the next year's book into a file and says where.
    void knihyNaServeru()
    {
        QTemporaryDir slozka;
        const NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        zapisIni(slozka.path(), n);
        const QString jina = slozka.filePath(QStringLiteral("Pobočka.mdb"));
        zapisSoubor(jina, Kniha::sablonaDatabaze());
        TestPresenter tp;
        TestOtviraciDialog od;
        TestUkladaciDialog ud;
        THlavni w(slozka.path());
        QVERIFY(w.FormCreate(jina));
        QCOMPARE(tp.messages.size(), 1);
        QVERIFY2(tp.messages[0].text.contains(QStringLiteral("Soubor „%1“ se neotevře").arg(jina)),
                 qPrintable(tp.messages[0].text));
        QVERIFY(w.kniha().stroj().sdilenaKniha());
        for (const Akce a : {Akce::OtevritKnihu, Akce::NovaKniha})
            w.akce(a)->trigger();
        QCOMPARE(tp.messages.size(), 3);
        for (int i = 1; i < 3; ++i)
            QVERIFY2(tp.messages[i].text.contains(QStringLiteral("je na databázovém serveru „%1“").arg(n.popis())),
                     qPrintable(tp.messages[i].text));
        QVERIFY(ud.pozadavky.isEmpty());
        QVERIFY(!w.otevriKnihu(jina));
        QVERIFY(w.kniha().stroj().sdilenaKniha());

        const int rok = Clock::today().year() - 1;
        QSqlQuery q(w.kniha().databaze());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES "
                                      "('%1-03-01', 'PPD0001', 'Vklad', 1, 900)")
                           .arg(rok)));
        w.kniha().otevriKnihu();
        tp.messages.clear();
        tp.nextDialog = [](QDialog *) { return int(QDialog::Accepted); };
        const QString nova = slozka.filePath(QStringLiteral("Rok %1.mdb").arg(rok + 1));
        ud.odpovez(nova, 1);
        w.akce(Akce::UzaverkaRoku)->trigger();
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].tlacitka, QMessageBox::Ok);   // told, not asked to open it
        QVERIFY2(tp.messages[0].text.contains(nova), qPrintable(tp.messages[0].text));
        QVERIFY(w.kniha().stroj().sdilenaKniha());
        Kniha k;
        k.pripoj(nova);
        QCOMPARE(k.jednaHodnota(QStringLiteral("SELECT Castka FROM Data WHERE CisloDokladu = 'PPD0001'")).toInt(), 900);
    }

    void heslo_data()
    {
        QTest::addColumn<QStringList>("odpovedi");    // the dialog's answers in turn; "-" gives up
        QTest::addColumn<QByteArray>("pgpassword");
        QTest::addColumn<QStringList>("duvody");      // what the dialog was told each time
        QTest::addColumn<bool>("otevreno");
        const QString heslo = QStringLiteral("Žluťoučký kůň 2024!");
        QTest::newRow("wrong, then right") << QStringList{"spatne", heslo} << QByteArray()
                                           << QStringList{"", "Server zadané heslo nepřijal."} << true;
        QTest::newRow("from PGPASSWORD") << QStringList() << heslo.toUtf8() << QStringList() << true;
        QTest::newRow("wrong PGPASSWORD, then right")
            << QStringList{heslo} << QByteArray("spatne")
            << QStringList{"Server nepřijal heslo z proměnné prostředí PGPASSWORD."} << true;
        QTest::newRow("gives up") << QStringList{"-"} << QByteArray() << QStringList{""} << false;
    }
    void heslo()
    {
        QFETCH(QStringList, odpovedi);
        QFETCH(QByteArray, pgpassword);
        QFETCH(QStringList, duvody);
        QFETCH(bool, otevreno);
        TestServer &server = TestServer::sdileny();
        NastaveniServeru n = server.novaDatabaze();
        static bool pripraveno = false;
        if (!pripraveno) {
            server.prikaz(QStringLiteral("CREATE ROLE pokladni LOGIN PASSWORD 'Žluťoučký kůň 2024!'"));
            server.pridejOvereni(QStringLiteral("local all pokladni scram-sha-256"));
            pripraveno = true;
        }
        server.prikaz(QStringLiteral("GRANT ALL ON SCHEMA public TO pokladni"), n.Databaze);
        n.Uzivatel = QStringLiteral("pokladni");

        if (!pgpassword.isEmpty())
            qputenv("PGPASSWORD", pgpassword);
        const auto bezHesla = qScopeGuard([] { qunsetenv("PGPASSWORD"); });
        QStringList reklo;
        Kniha kniha;
        TINI ini;
        kniha.setNastaveni(&ini);
        const VysledekStartu v = otevriNaServeru(kniha, n, [&](QString &h, const QString &duvod) {
            reklo << duvod;
            const QString odpoved = odpovedi.value(reklo.size() - 1, QStringLiteral("-"));
            if (odpoved == QLatin1String("-"))
                return false;
            h = odpoved;
            return true;
        });
        QCOMPARE(reklo, duvody);
        QCOMPARE(v.stav == Start::Otevreno, otevreno);
        if (otevreno)
            QVERIFY(kniha.data().isOpen());
        else
            QVERIFY2(v.chyba.startsWith(QStringLiteral("Bez hesla se k databázovému serveru „%1“ nelze připojit.")
                                            .arg(n.popis())),
                     qPrintable(v.chyba));
    }

    // What a real desk types: a folder with spaces and accents, the longest description, the
    // largest amount, and totals beyond what one amount can hold.
    void udajeUzivatele()
    {
        QTemporaryDir koren;
        const QString slozka = koren.filePath(QStringLiteral("Pokladna – účetní 2024"));
        QVERIFY(QDir().mkpath(slozka));
        const NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        zapisIni(slozka, n);
        TestPresenter tp;
        THlavni w(slozka);
        QVERIFY(w.FormCreate());
        QVERIFY(tp.messages.isEmpty());
        Kniha &l = w.kniha();
        const QString popis =
            QStringLiteral("Příjem hotovosti – žluťoučký kůň úpěl ďábelské ódy; ").repeated(2).left(NejdelsiPopis);
        Dataset &ds = l.data();
        for (int i = 0; i < 2; ++i) {
            tp.answers << QMessageBox::Yes;   // over the cash payment limit: the cashier goes on
            ds.append();
            ds.setValue(QStringLiteral("Popis"), popis);
            ds.setValue(QStringLiteral("Pohyb"), 1);
            ds.setValue(QStringLiteral("Castka"), 2147483647);
            QVERIFY(ds.post());
        }
        QCOMPARE(popis.size(), NejdelsiPopis);
        QCOMPARE(tp.messages.size(), 2);
        QVERIFY(tp.messages[0].text.contains(QStringLiteral("převyšuje limit plateb v hotovosti")));
        l.otevriKnihu();
        QCOMPARE(ds.recordCount(), 2);
        QCOMPARE(ds.asString(QStringLiteral("Popis")), popis);
        QCOMPARE(ds.asInteger(QStringLiteral("Castka")), 2147483647);
        QCOMPARE(l.SoucetPresne(1).toLongLong(), Q_INT64_C(4294967294));
        QCOMPARE(QDir(slozka).entryList(QDir::Files), QStringList{"Kasibo.ini"});
    }

    // "Vyzkoušet spojení" on the page "Databáze": success, and the server's refusal in Czech.
    void vyzkousetSpojeni_data()
    {
        QTest::addColumn<QString>("databaze");
        QTest::addColumn<QString>("ocekavano");
        QTest::newRow("success") << "" << "se podařilo navázat";
        QTest::newRow("no such database") << "neni_takova" << "Zadaná databáze na serveru neexistuje.";
    }
    void vyzkousetSpojeni()
    {
        QFETCH(QString, databaze);
        QFETCH(QString, ocekavano);
        NastaveniServeru n = TestServer::sdileny().nastaveni(QStringLiteral("postgres"));
        if (!databaze.isEmpty())
            n.Databaze = databaze;
        NastaveniServeru soubor = n;
        soubor.Adresa.clear();
        StrankaDatabaze s(soubor);
        QVERIFY(s.findChild<QRadioButton *>(QStringLiteral("RG_Databaze_0"))->isChecked());
        QVERIFY(!s.findChild<QLineEdit *>(QStringLiteral("Ed_Adresa"))->isEnabled());
        QVERIFY(!s.zmeneno());
        s.findChild<QRadioButton *>(QStringLiteral("RG_Databaze_1"))->click();
        QTest::keyClicks(s.findChild<QLineEdit *>(QStringLiteral("Ed_Adresa")), n.Adresa);
        QVERIFY(s.zmeneno());
        QCOMPARE(s.nastaveni(), n);

        TestPresenter tp;
        s.findChild<QPushButton *>(QStringLiteral("Tl_VyzkousetSpojeni"))->click();
        QCOMPARE(tp.messages.size(), 1);
        QVERIFY2(tp.messages[0].text.contains(ocekavano), qPrintable(tp.messages[0].text));
        QCOMPARE(tp.messages[0].ikona, databaze.isEmpty() ? QMessageBox::Information : QMessageBox::Warning);
    }

    // Another desk's record appears within a second; the current record stays current, and a
    // record being edited is left alone until it is saved.
    void zmenaJinehoPracoviste()
    {
        const NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        Pracoviste a(n);
        Pracoviste b(n);
        QVERIFY(a.kniha.poslouchejZmeny());
        QCOMPARE(a.sql(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'kasibo_zmena'")).toInt(), 1);
        QVERIFY(a.novy(1, 100));
        QVERIFY(a.novy(0, 30));
        a.kniha.data().first();
        QSignalSpy zmeny(&a.kniha, &Kniha::zmenaJinde);

        b.kniha.otevriKnihu();
        QVERIFY(b.novy(1, 500));
        QVERIFY(zmeny.wait(5000));   // a deadline for a slow machine; it comes after 150 ms
        QCOMPARE(a.kniha.data().recordCount(), 3);
        QCOMPARE(a.kniha.data().recNo(), 1);
        QCOMPARE(zmeny.size(), 1);   // its own saves did not count

        // A edits its first record while B saves another: once B's announcement has reached A,
        // the reading it asks for (run here at once instead of after its short delay) leaves
        // A's buffer as typed.
        Dataset &ds = a.kniha.data();
        ds.edit();
        ds.setValue(QStringLiteral("Castka"), 111);
        QSignalSpy oznameni(a.kniha.databaze().driver(), &QSqlDriver::notification);
        QVERIFY(b.novy(0, 7));
        QVERIFY(oznameni.wait(5000));   // a deadline for a slow machine
        a.kniha.obnovPoZmeneJinde();
        QCOMPARE(zmeny.size(), 1);
        QCOMPARE(ds.state(), DatasetState::Edit);
        QCOMPARE(ds.asInteger(QStringLiteral("Castka")), 111);
        QVERIFY(ds.post());
        QVERIFY(zmeny.wait(5000));   // a deadline for a slow machine; it comes after 150 ms
        QCOMPARE(ds.recordCount(), 4);
        QCOMPARE(ds.asInteger(QStringLiteral("Castka")), 111);
    }

    // Two desks begin a record at once and are offered the same number; the one that saves
    // second gets the next free number and is told so. Two desks correcting one record: the
    // second save finds it changed and keeps the user's values.
    void dvePracoviste()
    {
        const NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        Pracoviste a(n);
        Pracoviste b(n);
        Dataset &da = a.kniha.data();
        Dataset &db = b.kniha.data();
        da.append();
        db.append();
        QCOMPARE(da.asString(QStringLiteral("CisloDokladu")), QStringLiteral(" PD0001"));
        QCOMPARE(db.asString(QStringLiteral("CisloDokladu")), QStringLiteral(" PD0001"));
        for (Dataset *ds : {&da, &db}) {
            ds->setValue(QStringLiteral("Pohyb"), 1);
            ds->setValue(QStringLiteral("Castka"), 10);
        }
        QVERIFY(da.post());
        QVERIFY(db.post());
        QCOMPARE(da.asString(QStringLiteral("CisloDokladu")), QStringLiteral("PPD0001"));
        QCOMPARE(db.asString(QStringLiteral("CisloDokladu")), QStringLiteral("PPD0002"));
        QCOMPARE(b.zpravy.size(), 1);
        QVERIFY2(b.zpravy[0].contains(QStringLiteral("PPD0002")), qPrintable(b.zpravy[0]));

        a.kniha.otevriKnihu();
        b.kniha.otevriKnihu();
        da.first();
        db.first();
        da.edit();
        da.setValue(QStringLiteral("Castka"), 20);
        QVERIFY(da.post());
        db.edit();
        db.setValue(QStringLiteral("Popis"), QStringLiteral("Oprava"));
        QString zprava;
        try {
            db.post();
        } catch (const ZaznamZmenenJinde &e) {
            zprava = e.message();
        }
        // Told, shown what the server holds now, nothing overwritten; the user's own change stays
        // and the rest follows the server, so saving again keeps both.
        QVERIFY2(zprava.contains(QStringLiteral("V databázi je nyní:")) && zprava.contains(QStringLiteral("20")),
                 qPrintable(zprava));
        QCOMPARE(db.state(), DatasetState::Edit);
        QCOMPARE(db.asString(QStringLiteral("Popis")), QStringLiteral("Oprava"));
        QCOMPARE(db.asInteger(QStringLiteral("Castka")), 20);
        QCOMPARE(b.sql(QStringLiteral("SELECT Castka || ' ' || coalesce(Popis, '') FROM Data WHERE CisloDokladu = 'PPD0001'")).toString(),
                 QStringLiteral("20 "));
        QVERIFY(db.post());
        QCOMPARE(b.sql(QStringLiteral("SELECT Castka || ' ' || Popis FROM Data WHERE CisloDokladu = 'PPD0001'")).toString(),
                 QStringLiteral("20 Oprava"));
    }

    // Two programs save 200 new records each at the same moment: 400 records, 400 numbers.
    void dvaProcesy()
    {
        const NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        Pracoviste p(n);   // creates the table before the desks start
        QList<QProcess *> procesy;
        for (int i = 0; i < 2; ++i) {
            auto *proc = new QProcess(this);
            proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            proc->start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--uloz"), n.Adresa, QString::number(n.Port), n.Databaze, n.Uzivatel,
                         QStringLiteral("200")});
            procesy << proc;
        }
        for (QProcess *proc : procesy) {
            QVERIFY(proc->waitForFinished(240000));
            QCOMPARE(proc->exitStatus(), QProcess::NormalExit);
            QCOMPARE(proc->exitCode(), 0);
            delete proc;
        }
        QCOMPARE(p.sql(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 400);
        QCOMPARE(p.sql(QStringLiteral("SELECT count(DISTINCT right(CisloDokladu, 4)) FROM Data")).toInt(), 400);
        QCOMPARE(p.sql(QStringLiteral("SELECT max(right(CisloDokladu, 4)) FROM Data")).toString(), QStringLiteral("0400"));
    }

    // "Přenést knihu na server": the file's ledger into the server's empty table, checked; a
    // table that holds records is refused with nothing changed.
    void prenosKnihy()
    {
        QTemporaryDir slozka;
        const QString soubor = slozka.filePath(QStringLiteral("Kasibo.mdb"));
        {
            Kniha l;
            QVERIFY(Kniha::VytvorDatabazi(soubor));
            l.pripoj(soubor);
            QVERIFY(l.VytvorTabulku());
            QSqlQuery q(l.databaze());
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES "
                                          "('2024-03-01', 'PPD0001', 'Vklad', 1, 1500), "
                                          "('2024-03-02 10:15:00', 'VPD0002', NULL, 0, 300), "
                                          "('2024-03-05', 'PPD0007', 'Tržba', 1, 70)")));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM Data WHERE CisloDokladu = 'PPD0007'")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES "
                                          "('2024-03-06', 'PPD0008', 'Tržba', 1, 80)")));
        }
        const NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        Pracoviste p(n);
        const VysledekPrenosu v = PrenesKnihuNaServer(p.kniha, soubor);
        QVERIFY2(v.ok, qPrintable(v.zprava));
        QCOMPARE(v.zaznamu, 3);
        QCOMPARE(p.sql(QStringLiteral("SELECT string_agg(Id || ' ' || Datum || ' ' || CisloDokladu, ',' ORDER BY Id) FROM Data"))
                     .toString(),
                 QStringLiteral("1 2024-03-01 PPD0001,2 2024-03-02 VPD0002,4 2024-03-06 PPD0008"));
        // New records continue after the greatest Id and number.
        p.kniha.otevriKnihu();
        QVERIFY(p.novy(0, 5));
        QCOMPARE(p.sql(QStringLiteral("SELECT Id || ' ' || CisloDokladu FROM Data WHERE Castka = 5")).toString(),
                 QStringLiteral("5 VPD0009"));

        const VysledekPrenosu znovu = PrenesKnihuNaServer(p.kniha, soubor);
        QVERIFY(!znovu.ok);
        QVERIFY2(znovu.zprava.contains(QStringLiteral("už obsahuje záznamy (4)")), qPrintable(znovu.zprava));
        QCOMPARE(p.sql(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 4);
    }

    // A dataset reads the server straight through its client library; what it reads must be
    // what Qt's driver gives: the field types by the column types, every value, bound
    // parameters (a "?" inside a quoted text is no parameter), refusals as Czech errors with
    // the connection still usable afterwards, also when the refusal comes amid the rows.
    void cteniPrimoJakoOvladac()
    {
        Kniha l;
        l.pripojServer(TestServer::sdileny().novaDatabaze());
        QSqlQuery q(l.databaze());
        QVERIFY(q.exec("CREATE TABLE Typy (Id integer PRIMARY KEY, Kratke smallint, Velke bigint, Priznak boolean, "
                       "Realne double precision, Presne numeric(10, 2), Text varchar(20), Data bytea, Den date, "
                       "Cas time, Kdy timestamp, Prazdne integer)"));
        QVERIFY(q.exec("INSERT INTO Typy VALUES "
                       "(1, 7, 9000000000, true, 2.5, 12.34, 'Příjem ''?''', '\\x00ff', '2024-02-29', '08:15:00', "
                       "'2024-02-29 13:45:10', NULL), "
                       "(2, -1, -1, false, '-Infinity', 0, '', '\\x', '2024-03-01', '23:59:59', "
                       "'2024-03-01 00:00:00', NULL), "
                       "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 5)"));
        const QString dotaz = QStringLiteral("SELECT *, Id + 1 AS Soucet, 'a?' || Text AS Spojeni FROM Typy "
                                             "WHERE Id >= ? AND Text IS DISTINCT FROM '?' AND coalesce(Den, ?) >= ? "
                                             "ORDER BY Id");
        const QVariantList parametry{1, QDate(2024, 1, 1), QDate(2024, 1, 1)};

        Dataset primo(l.databaze());
        Dataset ovladac(l.databaze());
        ovladac.setDirectAccess(false);
        for (Dataset *ds : {&primo, &ovladac}) {
            ds->declareField(QStringLiteral("Soucet"), FieldType::Integer);
            ds->setCommandText(dotaz, parametry);
            ds->open();
        }
        QCOMPARE(primo.recordCount(), 3);
        QCOMPARE(primo.recordCount(), ovladac.recordCount());
        QCOMPARE(primo.fieldCount(), ovladac.fieldCount());
        for (int pole = 0; pole < primo.fieldCount(); ++pole) {
            QCOMPARE(primo.field(pole).name, ovladac.field(pole).name);
            QCOMPARE(primo.field(pole).type, ovladac.field(pole).type);
            for (int radek = 0; radek < primo.recordCount(); ++radek) {
                const QVariant a = primo.rowValue(radek, pole);
                const QVariant b = ovladac.rowValue(radek, pole);
                QVERIFY2(a.typeId() == b.typeId() && a == b,
                         qPrintable(QStringLiteral("%1, row %2: %3 against the driver's %4")
                                        .arg(primo.field(pole).name)
                                        .arg(radek)
                                        .arg(a.toString(), b.toString())));
            }
        }
        QCOMPARE(primo.rowValue(0, primo.fieldIndex("Text")), QVariant(QStringLiteral("Příjem '?'")));
        QCOMPARE(primo.rowValue(0, primo.fieldIndex("Data")), QVariant(QByteArray("\x00\xFF", 2)));
        QCOMPARE(primo.rowValue(0, primo.fieldIndex("Den")), QVariant(QDate(2024, 2, 29)));
        QCOMPARE(primo.rowValue(1, primo.fieldIndex("Realne")), QVariant(-qInf()));
        QCOMPARE(primo.rowValue(2, primo.fieldIndex("Soucet")), QVariant(4));

        for (Dataset *ds : {&primo, &ovladac}) {
            ds->close();
            // Refused at once, and refused after thousands of rows had come.
            for (const char *sql :
                 {"SELECT Neni FROM Typy", "SELECT 1 / (50000 - x) FROM generate_series(1, 100000) AS x"}) {
                ds->setCommandText(QString::fromLatin1(sql));
                try {
                    ds->open();
                    QFAIL("not refused");
                } catch (const ChybaDatabaze &e) {
                    QVERIFY2(e.message().contains(QStringLiteral("neni")) ||
                                 e.message().contains(QStringLiteral("zero")),
                             qPrintable(e.message()));
                }
                QVERIFY(!ds->isOpen());
                ds->setCommandText(QStringLiteral("SELECT count(*) FROM Typy"));
                ds->open();
                QCOMPARE(ds->value(0).toInt(), 3);
                ds->close();
            }
        }
    }

    // The server stops while a desk saves: a Czech message, nothing committed is lost, and the
    // same desk goes on once the server is back.
    void serverZmiziPriUkladani()
    {
        const NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        Pracoviste p(n);
        QVERIFY(p.kniha.poslouchejZmeny());
        QVERIFY(p.novy(1, 100));
        Dataset &ds = p.kniha.data();
        ds.append();
        ds.setValue(QStringLiteral("Popis"), QStringLiteral("Pokladna"));   // the same statement as the first save
        ds.setValue(QStringLiteral("Pohyb"), 0);
        ds.setValue(QStringLiteral("Castka"), 50);
        TestServer::sdileny().stop();
        QString zprava;
        try {
            ds.post();
        } catch (const ChybaDatabaze &e) {
            zprava = e.message();
        }
        QVERIFY2(zprava.startsWith(QStringLiteral("Spojení s databázovým serverem bylo přerušeno.")), qPrintable(zprava));
        // Still away: the next try says the same, and the record stays with the user.
        zprava.clear();
        try {
            ds.post();
        } catch (const ChybaDatabaze &e) {
            zprava = e.message();
        }
        QVERIFY2(zprava.startsWith(QStringLiteral("Spojení s databázovým serverem bylo přerušeno.")), qPrintable(zprava));
        TestServer::sdileny().start();
        QCOMPARE(ds.state(), DatasetState::Insert);   // the user's record is still there
        QVERIFY(ds.post());
        QCOMPARE(p.sql(QStringLiteral("SELECT string_agg(CisloDokladu || ' ' || Castka, ',' ORDER BY Id) FROM Data")).toString(),
                 QStringLiteral("PPD0001 100,VPD0002 50"));
        // Listening survived the new connection: another desk's record reaches this one.
        Pracoviste jine(n);
        QSignalSpy zmena(&p.kniha, &Kniha::zmenaJinde);
        QVERIFY(jine.novy(1, 7));
        QVERIFY(zmena.wait(5000));
        QCOMPARE(p.kniha.data().recordCount(), 3);
    }

    // The server restarts under three desks. Two windows that listen notice it by themselves: the
    // panel says so and the grid goes grey until they are back. A desk that did not notice finds
    // out with its first statement, connects again and runs it once more. Afterwards every desk
    // begins and saves a record and reads the totals, and all of them show the same book.
    void restartServeru()
    {
        TestServer &server = TestServer::sdileny();
        const NastaveniServeru n = server.novaDatabaze();
        QTemporaryDir slozkaA;
        QTemporaryDir slozkaB;
        zapisIni(slozkaA.path(), n);
        zapisIni(slozkaB.path(), n);
        TestPresenter tp;
        THlavni a(slozkaA.path());
        THlavni b(slozkaB.path());
        QVERIFY(a.FormCreate());
        QVERIFY(b.FormCreate());
        Pracoviste c(n);   // listens to nothing: only a statement tells it that the server was away
        QVERIFY(c.novy(1, 100));
        QTRY_COMPARE_WITH_TIMEOUT(a.kniha().data().recordCount(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(b.kniha().data().recordCount(), 1, 10000);
        const auto stitek = [](THlavni &w) { return w.findChild<QLabel *>(QStringLiteral("La_Spojeni")); };
        QVERIFY(stitek(a) && stitek(a)->isHidden());
        const QColor textMrizky = a.DBGrid1()->palette().color(QPalette::Text);

        server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!stitek(a)->isHidden() && !stitek(b)->isHidden(), 10000);
        QCOMPARE(stitek(a)->text(), QStringLiteral("Spojení se serverem je přerušeno"));
        QCOMPARE(a.DBGrid1()->palette().color(QPalette::Text), QColor(Qt::gray));
        QCOMPARE(a.findChild<QLabel *>(QStringLiteral("La_Rezim"))->text(), QStringLiteral("[Prohlížení]"));

        server.start();
        const auto novy = [](Kniha &l, int pohyb, int castka) {
            Dataset &ds = l.data();
            ds.append();
            ds.setValue(QStringLiteral("Pohyb"), pohyb);
            ds.setValue(QStringLiteral("Castka"), castka);
            return ds.post();
        };
        // Each desk acts before its own look at the connection could find the server back.
        QVERIFY(novy(c.kniha, 0, 30));
        QVERIFY(novy(a.kniha(), 1, 5));
        QCOMPARE(b.kniha().SoucetPrijmu(), qint64(105));
        QVERIFY(novy(b.kniha(), 0, 7));
        QVERIFY(stitek(a)->isHidden() && stitek(b)->isHidden());
        QCOMPARE(a.DBGrid1()->palette().color(QPalette::Text), textMrizky);
        QVERIFY2(tp.messages.isEmpty(), qPrintable(tp.messages.value(0).text));

        QCOMPARE(c.sql(QStringLiteral("SELECT string_agg(CisloDokladu || ' ' || Castka, ',' ORDER BY Id) FROM Data"))
                     .toString(),
                 QStringLiteral("PPD0001 100,VPD0002 30,PPD0003 5,VPD0004 7"));
        QTRY_COMPARE_WITH_TIMEOUT(a.kniha().data().recordCount(), 4, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(b.kniha().data().recordCount(), 4, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(a.findChild<QLabel *>(QStringLiteral("La_Zustatek"))->text(),
                                  QStringLiteral("68,00 Kč"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(b.findChild<QLabel *>(QStringLiteral("La_Zustatek"))->text(),
                                  QStringLiteral("68,00 Kč"), 10000);
        c.kniha.otevriKnihu();
        QCOMPARE(c.kniha.data().recordCount(), 4);
    }

    // The connection breaks while a save's COMMIT is on its way: once before the server got it,
    // once after, and once after with the server gone before the desk could ask. The desk asks
    // the server what became of the save (when it is back) and tells the user exactly that;
    // saving again never makes a second record.
    void preruseniPriPotvrzeni_data()
    {
        QTest::addColumn<Dataset::PreruseniPotvrzeni>("preruseni");
        QTest::addColumn<bool>("serverPryc");
        QTest::addColumn<bool>("ulozeno");
        QTest::newRow("COMMIT lost on the way") << Dataset::PreruseniPotvrzeni::PredOdeslanim << false << false;
        QTest::newRow("COMMIT reached the server") << Dataset::PreruseniPotvrzeni::PoOdeslani << false << true;
        QTest::newRow("COMMIT reached the server, which then stopped")
            << Dataset::PreruseniPotvrzeni::PoOdeslani << true << true;
    }
    void preruseniPriPotvrzeni()
    {
        QFETCH(Dataset::PreruseniPotvrzeni, preruseni);
        QFETCH(bool, serverPryc);
        QFETCH(bool, ulozeno);
        const NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        Pracoviste p(n);
        Pracoviste svedek(n);
        const int relace = p.sql(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        if (serverPryc)
            Dataset::testPoPreruseniPotvrzeni = [&] {
                // The session that got the COMMIT finishes it and ends; then the server stops.
                QTRY_COMPARE_WITH_TIMEOUT(
                    svedek.sql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(relace)).toInt(),
                    0, 10000);
                TestServer::sdileny().stop();
            };
        QVERIFY(p.novy(1, 100));
        Dataset &ds = p.kniha.data();
        ds.append();
        ds.setValue(QStringLiteral("Pohyb"), 0);
        ds.setValue(QStringLiteral("Castka"), 40);
        Dataset::testPreruseniPotvrzeni = preruseni;
        QString chyba;
        bool vysledek = false;
        try {
            vysledek = ds.post();
        } catch (const ChybaDatabaze &e) {
            chyba = e.message();
        }
        QCOMPARE(Dataset::testPreruseniPotvrzeni, Dataset::PreruseniPotvrzeni::Ne);
        if (serverPryc) {
            QVERIFY(!TestServer::sdileny().bezi());
            QVERIFY2(chyba.contains(QStringLiteral("zatím nelze zjistit")), qPrintable(chyba));
            QCOMPARE(ds.state(), DatasetState::Insert);
            TestServer::sdileny().start();
            chyba.clear();
            vysledek = ds.post();   // the user saves again once the server is back
        }
        const QString ulozene = QStringLiteral("SELECT count(*) FROM Data WHERE Castka = 40");
        QCOMPARE(p.sql(ulozene).toInt(), ulozeno ? 1 : 0);
        if (ulozeno) {
            QVERIFY2(vysledek && chyba.isEmpty(), qPrintable(chyba));
            QCOMPARE(p.zpravy.size(), 1);
            QVERIFY2(p.zpravy[0].contains(QStringLiteral("potvrdil, že záznam uložen byl")), qPrintable(p.zpravy[0]));
            QCOMPARE(ds.state(), DatasetState::Browse);
            QCOMPARE(ds.asString(QStringLiteral("CisloDokladu")), QStringLiteral("VPD0002"));
            QCOMPARE(ds.value(QStringLiteral("Id")).toInt(),
                     p.sql(QStringLiteral("SELECT Id FROM Data WHERE Castka = 40")).toInt());
        } else {
            QVERIFY2(chyba.contains(QStringLiteral("potvrdil, že záznam uložen nebyl")), qPrintable(chyba));
            QVERIFY(p.zpravy.isEmpty());
            QCOMPARE(ds.state(), DatasetState::Insert);
            QVERIFY(ds.post());   // the user saves again
        }
        QCOMPARE(p.sql(ulozene).toInt(), 1);
        QCOMPARE(ds.recordCount(), 2);
        p.kniha.otevriKnihu();
        QCOMPARE(ds.recordCount(), 2);
    }

    // Another desk holds the table (renumbering): a save waits a few seconds, then is refused
    // with a Czech message and nothing written; it goes through once the table is free.
    void tabulkaDrzenaJinde()
    {
        const NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        Pracoviste a(n);
        Pracoviste b(n);
        QSqlDatabase dba = a.kniha.databaze();
        QVERIFY(dba.transaction());
        QSqlQuery q(dba);
        for (const QString &sql : a.kniha.dialekt().zamekTabulky())
            QVERIFY(q.exec(sql));
        QString zprava;
        try {
            b.novy(1, 10);
        } catch (const ChybaDatabaze &e) {
            zprava = e.message();
        }
        QVERIFY2(zprava.startsWith(QStringLiteral("Knihu právě upravuje jiné pracoviště")), qPrintable(zprava));
        QVERIFY(dba.commit());
        QCOMPARE(b.sql(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 0);
        QVERIFY(b.kniha.data().post());
        QCOMPARE(b.sql(QStringLiteral("SELECT CisloDokladu FROM Data")).toString(), QStringLiteral("PPD0001"));
    }

    // Renumbering at one desk while another program keeps saving: every record saved, every
    // number once, and no temporary number left behind.
    void precislovaniPriUkladani()
    {
        const NastaveniServeru n = TestServer::sdileny().novaDatabaze();
        Pracoviste p(n);
        for (int i = 0; i < 100; ++i)
            QVERIFY(p.novy(i % 2, 10 + i));
        QProcess proc;
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--uloz"), n.Adresa, QString::number(n.Port), n.Databaze, n.Uzivatel,
                    QStringLiteral("150")});
        QVERIFY(proc.waitForStarted());
        int kol = 0;
        while (proc.state() != QProcess::NotRunning && kol < 50) {
            QVERIFY(NovaRadaDokladu(p.kniha));
            ++kol;
            proc.waitForFinished(20);
        }
        QVERIFY(proc.state() == QProcess::NotRunning || proc.waitForFinished(240000));
        QCOMPARE(proc.exitCode(), 0);
        QVERIFY(kol >= 1);
        QCOMPARE(p.sql(QStringLiteral("SELECT count(*) FROM Data")).toInt(), 250);
        QCOMPARE(p.sql(QStringLiteral("SELECT count(DISTINCT right(CisloDokladu, 4)) FROM Data")).toInt(), 250);
        QCOMPARE(p.sql(QStringLiteral("SELECT count(*) FROM Data WHERE CisloDokladu LIKE '_XX%' "
                                      "OR left(CisloDokladu, 1) <> CASE Pohyb WHEN 1 THEN 'P' ELSE 'V' END")).toInt(), 0);
        // One more series afterwards is exactly 0001..0250 in ledger order.
        QVERIFY(NovaRadaDokladu(p.kniha));
        QCOMPARE(p.sql(QStringLiteral("SELECT count(*) FROM (SELECT right(CisloDokladu, 4)::int AS c, "
                                      "row_number() OVER (ORDER BY Datum, Id) AS r FROM Data) t WHERE c <> r")).toInt(), 0);
    }
};

// A second desk in its own process: --uloz <address> <port> <database> <user> <count> saves
// that many new records one by one, as a user would; exit code 0 when every one was saved.
int ulozZaznamy(const QStringList &a)
{
    NastaveniServeru n;
    n.Adresa = a.value(2);
    n.Port = a.value(3).toInt();
    n.Databaze = a.value(4);
    n.Uzivatel = a.value(5);
    const int pocet = a.value(6).toInt();
    Pracoviste p(n);
    int ulozeno = 0;
    for (int i = 0; i < pocet; ++i) {
        try {
            bool ok = false;
            try {
                ok = p.novy(i % 2, 10 + i);
            } catch (const ChybaDatabaze &e) {
                // A table held longer than a save waits (renumbering elsewhere on a slow
                // machine): the message asks the user to save again, and so does this desk.
                if (!e.message().startsWith(QStringLiteral("Knihu právě upravuje jiné pracoviště")))
                    throw;
                for (int znovu = 0; !ok && znovu < 10; ++znovu) {
                    try {
                        ok = p.kniha.data().post();
                    } catch (const ChybaDatabaze &dalsi) {
                        if (!dalsi.message().startsWith(QStringLiteral("Knihu právě upravuje jiné pracoviště")))
                            throw;
                    }
                }
            }
            if (ok)
                ++ulozeno;
        } catch (const std::exception &e) {
            fprintf(stderr, "save %d failed: %s\n", i, e.what());
        }
    }
    return ulozeno == pocet ? 0 : 1;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList argumenty = app.arguments();
    if (argumenty.value(1) == QLatin1String("--uloz"))
        return ulozZaznamy(argumenty);
    TestServerKniha t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_server.moc"
