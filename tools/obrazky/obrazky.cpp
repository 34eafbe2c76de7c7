// The pictures of the manual, taken of the real windows over a sample cash book, and the
// program's icon in the raster sizes of the desktop menu.
//
// The build runs it with KASIBO_SNIMKY (and KASIBO_IKONY) naming the folders to write into,
// so the manual always shows the program as it is:
//
//     KASIBO_SNIMKY=build/bin/napoveda/obrazky build/tools/kasibo_obrazky snimky
//     KASIBO_IKONY=build/packaging/ikony build/tools/kasibo_obrazky ikony
//
// Without them it writes into a temporary folder: the test suite runs it so, which shows that
// every window of the manual still opens and can be photographed.
//
// With KASIBO_STRANKY set, it also photographs every page of the manual in the help window
// (for a look over the manual, not installed).

#include "app/Hlavni_f.h"
#include "dialogy/OProgramu.h"
#include "data/Clock.h"
#include "dialogy/OknoNapovedy.h"
#include "ledger/Kniha.h"
#include "settings/Tini.h"

#include "TestPresenter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace kasibo;

namespace {

QString prostredi(const char *jmeno)
{
    return QString::fromLocal8Bit(qgetenv(jmeno));
}

bool kopirujSlozku(const QString &z, const QString &kam)
{
    QDir().mkpath(kam);
    const QDir d(z);
    for (const QFileInfo &f : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString cil = QDir(kam).filePath(f.fileName());
        if (f.isDir() ? !kopirujSlozku(f.filePath(), cil) : (!QFile::exists(cil) && !QFile::copy(f.filePath(), cil)))
            return false;
    }
    return true;
}

// Types a text with accents (QTest::keyClicks takes ASCII only).
void napis(QWidget *w, const QString &text)
{
    QVERIFY(w);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_A, QString(c), Qt::NoModifier);
}

// Runs `prikaz`; the first modal window that opens in a loop of its own (the print module's
// preview) is photographed and closed.
QPixmap snimekModalnihoOkna(const std::function<void()> &prikaz, const QSize &velikost)
{
    QPixmap snimek;
    QTimer hlidka;
    hlidka.setInterval(100);
    int ticho = 0;
    QObject::connect(&hlidka, &QTimer::timeout, [&] {
        QWidget *okno = QApplication::activeModalWidget();
        if (!okno || !okno->isVisible())
            return;
        // Give the preview a moment to lay out its pages.
        if (++ticho < 5)
            return;
        okno->resize(velikost);
        QCoreApplication::processEvents();
        snimek = okno->grab();
        okno->close();
        hlidka.stop();
    });
    hlidka.start();
    prikaz();
    hlidka.stop();
    return snimek;
}

} // namespace

class TestObrazky : public QObject
{
    Q_OBJECT

    QTemporaryDir m_docasna;
    QString m_slozka;   // where the pictures go

    bool uloz(const QPixmap &p, const QString &jmeno)
    {
        if (p.isNull() || p.width() < 100 || p.height() < 50)
            return false;
        // A dialog that leaves its background to the window system grabs transparent.
        QImage obrazek(p.size(), QImage::Format_RGB32);
        obrazek.setDevicePixelRatio(p.devicePixelRatio());
        obrazek.fill(QApplication::palette().color(QPalette::Window));
        QPainter malir(&obrazek);
        malir.drawPixmap(0, 0, p);
        malir.end();
        return obrazek.save(QDir(m_slozka).filePath(jmeno));
    }

    // A program folder with the print module and the templates, a sample owner and a sample book.
    static void pripravProgram(const QString &slozka)
    {
        const QString bin = prostredi("KASIBO_BIN_DIR");
        QFile::copy(QDir(bin).filePath(QStringLiteral("libTiskmod.so")), QDir(slozka).filePath(QStringLiteral("libTiskmod.so")));
        kopirujSlozku(QDir(bin).filePath(QStringLiteral("Ses")), QDir(slozka).filePath(QStringLiteral("Ses")));
        TINI ini;
        ini.NazevSubjektu = QStringLiteral("Spolek Pod Lípou, z. s.");
        ini.JmenoPokladnika = QStringLiteral("Jana Malá");
        ini.Ulice = QStringLiteral("Školní 12");
        ini.PSC = QStringLiteral("586 01");
        ini.Mesto = QStringLiteral("Jihlava");
        ini.IC = QStringLiteral("12345678");
        ini.Tel = QStringLiteral("567 123 456");
        ini.Email = QStringLiteral("pokladna@podlipou.example");
        ini.FormatDatumu = QStringLiteral("dd.mm.yyyy");
        ulozNastaveni(QDir(slozka).filePath(QString::fromLatin1(SouborNastaveni)), ini);
    }

    static void vlozUkazkoveZaznamy(THlavni &w)
    {
        struct Radek
        {
            const char *datum;
            const char *cislo;
            const char *popis;
            int pohyb;
            int castka;
        };
        const Radek radky[] = {
            {"2024-01-02", "PPD0001", "Počáteční stav pokladny", 1, 12450},
            {"2024-01-15", "PPD0002", "Členské příspěvky – leden", 1, 4800},
            {"2024-01-22", "VPD0003", "Poštovné – pozvánky na valnou hromadu", 0, 286},
            {"2024-02-05", "VPD0004", "Nájem klubovny – únor", 0, 3500},
            {"2024-02-12", "PPD0005", "Dar od obce na dětský den", 1, 10000},
            {"2024-02-20", "VPD0006", "Nákup kancelářského papíru a tonerů", 0, 1349},
            {"2024-03-04", "VPD0007", "Nájem klubovny – březen", 0, 3500},
            {"2024-03-08", "PPD0008", "Vstupné – jarní koncert", 1, 6720},
            {"2024-03-08", "VPD0009", "Honorář kapely – jarní koncert", 0, 5000},
            {"2024-03-14", "VPD0010", "Občerstvení na brigádu", 0, 812},
            {"2024-03-21", "PPD0011", "Členské příspěvky – březen", 1, 2400},
            {"2024-03-27", "VPD0012", "Odvod hotovosti na bankovní účet", 0, 15000},
        };
        QSqlQuery q(w.kniha().databaze());
        for (const Radek &r : radky) {
            q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
            q.addBindValue(QString::fromLatin1(r.datum));
            q.addBindValue(QString::fromLatin1(r.cislo));
            q.addBindValue(QString::fromUtf8(r.popis));
            q.addBindValue(r.pohyb);
            q.addBindValue(r.castka);
            QVERIFY(q.exec());
        }
        w.kniha().otevriKnihu();
        w.nastavFormatDatumu();
        w.ZobrazSoucty();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Clock::setToday(QDate(2024, 3, 28));
        QVERIFY(m_docasna.isValid());
    }

    void snimky()
    {
        m_slozka = prostredi("KASIBO_SNIMKY");
        if (m_slozka.isEmpty())
            m_slozka = m_docasna.filePath(QStringLiteral("snimky"));
        QVERIFY(QDir().mkpath(m_slozka));

        QTemporaryDir program;
        pripravProgram(program.path());
        TestPresenter tp;
        THlavni w(program.path());
        QVERIFY(w.FormCreate());
        vlozUkazkoveZaznamy(w);
        w.resize(900, 560);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.DBGrid1()->selectRow(7);
        QCoreApplication::processEvents();
        QVERIFY(uloz(w.grab(), QStringLiteral("hlavni-okno.png")));

        // A new record half written.
        bool ok = false;
        tp.nextDialog = [&](QDialog *d) {
            napis(d->findChild<QLineEdit *>(QStringLiteral("DB_Popis")), QStringLiteral("Nákup známek"));
            napis(d->findChild<QLineEdit *>(QStringLiteral("DB_Castka")), QStringLiteral("380"));
            ok = uloz(d->grab(), QStringLiteral("editace.png"));
            return int(QDialog::Rejected);
        };
        w.akce(Akce::Novy)->trigger();
        QVERIFY(ok);

        ok = false;
        tp.nextDialog = [&](QDialog *d) {
            auto *karty = d->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
            ok = karty && uloz(d->grab(), QStringLiteral("nastaveni.png"));
            if (karty) {
                karty->setCurrentIndex(1);
                ok = ok && uloz(d->grab(), QStringLiteral("nastaveni-ostatni.png"));
                karty->setCurrentWidget(d->findChild<QWidget *>(QStringLiteral("TabSheet4")));
                ok = ok && uloz(d->grab(), QStringLiteral("nastaveni-ucetnictvi.png"));
            }
            return int(QDialog::Rejected);
        };
        w.akce(Akce::Nastaveni)->trigger();
        QVERIFY(ok);

        // The month report: the picker, then the module's preview.
        ok = false;
        tp.nextDialog = [&](QDialog *d) {
            ok = uloz(d->grab(), QStringLiteral("vyber-mesice.png"));
            return int(QDialog::Accepted);
        };
        const QPixmap kniha = snimekModalnihoOkna(
            [&] { w.akce(Akce::Tisk_MesicniObdobi)->trigger(); }, QSize(900, 680));
        QVERIFY(ok);
        QVERIFY2(uloz(kniha, QStringLiteral("nahled-knihy.png")), "no preview of the month report");

        // The voucher of the current record (an expense).
        ok = false;
        tp.nextDialog = [&](QDialog *d) {
            napis(d->findChild<QLineEdit *>(QStringLiteral("Ed_Jmeno")), QStringLiteral("Pavel Novotný"));
            napis(d->findChild<QLineEdit *>(QStringLiteral("Ed_Adresa")), QStringLiteral("Lesní 5, 586 01 Jihlava"));
            ok = uloz(d->grab(), QStringLiteral("udaje-na-doklad.png"));
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Tl_Ok")), Qt::LeftButton);
            return d->result();
        };
        w.DBGrid1()->selectRow(8);
        const QPixmap doklad =
            snimekModalnihoOkna([&] { w.akce(Akce::Tisk_Doklad)->trigger(); }, QSize(900, 680));
        QVERIFY(ok);
        QVERIFY2(uloz(doklad, QStringLiteral("nahled-dokladu.png")), "no preview of the voucher");

        ok = false;
        tp.nextDialog = [&](QDialog *d) {
            ok = uloz(d->grab(), QStringLiteral("o-programu.png"));
            return int(QDialog::Rejected);
        };
        w.akce(Akce::OProgramu)->trigger();
        QVERIFY(ok);

        // The help window over the manual with the pictures taken so far.
        const QString napoveda = QDir(program.path()).filePath(QString::fromLatin1(SlozkaNapovedy));
        QVERIFY(kopirujSlozku(QDir(prostredi("KASIBO_SOURCE_DIR")).filePath(QStringLiteral("napoveda")), napoveda));
        QVERIFY(kopirujSlozku(m_slozka, QDir(napoveda).filePath(QStringLiteral("obrazky"))));
        THlavni w2(program.path());   // sees the manual now
        ZobrazNapovedu(&w2);
        OknoNapovedy *okno = OknoNapovedy::aktualni();
        QVERIFY(okno);
        okno->resize(960, 680);
        QCoreApplication::processEvents();
        QVERIFY(uloz(okno->grab(), QStringLiteral("okno-napovedy.png")));

        // Every page, for a look over the manual.
        const QString stranky = prostredi("KASIBO_STRANKY");
        if (!stranky.isEmpty()) {
            QDir().mkpath(stranky);
            for (int i = 0; i < okno->obsah()->count(); ++i) {
                const QString soubor = okno->obsah()->item(i)->data(Qt::UserRole).toString();
                okno->otevri(soubor);
                QCoreApplication::processEvents();
                okno->grab().save(QDir(stranky).filePath(QFileInfo(soubor).completeBaseName() + QStringLiteral(".png")));
            }
            okno->hledej(QStringLiteral("zaloha"));
            QCoreApplication::processEvents();
            okno->grab().save(QDir(stranky).filePath(QStringLiteral("hledani.png")));
        }
        okno->close();
        w.close();
    }

    void ikony()
    {
        QString slozka = prostredi("KASIBO_IKONY");
        if (slozka.isEmpty())
            slozka = m_docasna.filePath(QStringLiteral("ikony"));
        QVERIFY(QDir().mkpath(slozka));
        for (int velikost : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QPixmap p = logoProgramu(velikost);
            QCOMPARE(p.size(), QSize(velikost, velikost));
            QVERIFY(p.save(QDir(slozka).filePath(QStringLiteral("%1.png").arg(velikost))));
        }
    }
};

QTEST_MAIN(TestObrazky)
#include "obrazky.moc"
