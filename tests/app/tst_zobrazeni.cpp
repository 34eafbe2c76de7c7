// The main window's views: the period view with its panel, the running balance and the readable
// display (each on and off), the window and grid kept in the state file, and the picture of the
// cash box. With KASIBO_SNIMKY set to a folder, the windows are also saved there as pictures.

#include "app/Hlavni_f.h"
#include "app/ModelKnihy.h"
#include "data/Clock.h"
#include "dialogy/MesicRokEdit.h"
#include "ledger/Format.h"
#include "ledger/PrehledPokladny.h"
#include "ledger/Schema.h"
#include "prikazy/PrehledPokladny.h"
#include "print/Sestavy.h"

#include "TestPresenter.h"
#include "TestUkladaciDialog.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace kasibo;

namespace {

const QString DlouhyPopis = QStringLiteral("Nákup kancelářských potřeb, tonerů do tiskárny a papíru pro celou "
                                           "kancelář v Ústí nad Labem");

// A program folder with a book over 2024: a record every few days, some income, some expense.
struct Okno
{
    QTemporaryDir slozka;
    std::unique_ptr<THlavni> w;

    explicit Okno(bool otevrit = true)
    {
        const QString soubor = slozka.filePath("Kasibo.mdb");
        Kniha::VytvorDatabazi(soubor);
        Kniha l;
        l.pripoj(soubor);
        l.VytvorTabulku();
        QSqlDatabase db = l.databaze();
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)");
        int cislo = 0;
        auto vloz = [&](const QDate &d, int pohyb, int castka, const QString &popis) {
            ++cislo;
            q.addBindValue(d.toString(Qt::ISODate));
            q.addBindValue(QStringLiteral("%1%2").arg(pohyb ? "PPD" : "VPD").arg(cislo, 4, 10, QLatin1Char('0')));
            q.addBindValue(popis);
            q.addBindValue(pohyb);
            q.addBindValue(castka);
            q.exec();
        };
        vloz(QDate(2023, 12, 20), 1, 50000, QStringLiteral("Počáteční vklad"));
        for (int i = 0; i < 120; ++i) {
            const QDate d = QDate(2024, 1, 2).addDays(i * 3);
            vloz(d, i % 3 == 0 ? 1 : 0, i % 3 == 0 ? 12450 + i * 10 : 1500 + (i * 37) % 4000,
                 i % 5 == 0 ? DlouhyPopis : QStringLiteral("Záznam %1").arg(i));
        }
        db.commit();
        if (otevrit)
            start();
    }
    void start()
    {
        w = std::make_unique<THlavni>(slozka.path());
        if (!w->FormCreate())
            qFatal("start-up failed");
    }
    QString stavSoubor() const { return slozka.filePath("Kasibo.stav"); }
    Dataset &ds() { return w->ADODataSet1(); }
    QAction *akce(Akce a) { return w->akce(a); }
    QString label(const char *n) { return w->findChild<QLabel *>(n)->text(); }
    QString bunka(int row, int col) { return w->model()->index(row, col).data().toString(); }
    QString titul(int col) { return w->model()->headerData(col, Qt::Horizontal).toString(); }
    // "Zobrazit období…" answered with this month.
    void zobrazMesic(TestPresenter &tp, int rok, int mesic)
    {
        tp.nextDialog = [rok, mesic](QDialog *d) {
            d->findChild<MesicRokEdit *>("DateTimePicker1")->setDate(QDate(rok, mesic, 1));
            d->findChild<QPushButton *>("Tl_Ok")->click();
            return d->result();
        };
        akce(Akce::ZobrazitObdobi)->trigger();
    }
};

QString snimky()
{
    return qEnvironmentVariable("KASIBO_SNIMKY");
}

} // namespace

class TestZobrazeni : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Clock::setToday(QDate(2024, 5, 20));
    }

    // Off and on, alone and together: the columns and what the cells say.
    void volby_data()
    {
        QTest::addColumn<bool>("zustatek");
        QTest::addColumn<bool>("prehledne");
        QTest::addColumn<QString>("pohyb");    // the first record's kind
        QTest::addColumn<QString>("castka");   // its amount
        QTest::addColumn<QString>("sesty");    // the sixth column's title and the second record's balance
        QTest::newRow("both off") << false << false << "1" << "50000" << "";
        QTest::newRow("running balance") << true << false << "1" << "50000" << "Zůstatek 62450";
        QTest::newRow("readable") << false << true << "Příjem" << "50\u00A0000" << "";
        QTest::newRow("both on") << true << true << "Příjem" << "50\u00A0000" << "Zůstatek 62\u00A0450";
    }
    void volby()
    {
        QFETCH(bool, zustatek);
        QFETCH(bool, prehledne);
        QFETCH(QString, pohyb);
        QFETCH(QString, castka);
        QFETCH(QString, sesty);
        Okno o;
        // Off by default: the five columns as always.
        QCOMPARE(o.w->model()->columnCount(), 5);
        QVERIFY(!o.akce(Akce::PrubeznyZustatek)->isChecked());
        QVERIFY(!o.akce(Akce::PrehledneZobrazeni)->isChecked());
        const int sirkaPopisu = o.w->DBGrid1()->horizontalHeader()->sectionSize(ModelKnihy::SlPopis);
        if (zustatek)
            o.akce(Akce::PrubeznyZustatek)->trigger();
        if (prehledne)
            o.akce(Akce::PrehledneZobrazeni)->trigger();
        QCOMPARE(o.w->model()->columnCount(), zustatek ? 6 : 5);
        QCOMPARE(o.bunka(0, ModelKnihy::SlPohyb), pohyb);
        QCOMPARE(o.bunka(0, ModelKnihy::SlCastka), castka);
        QCOMPARE(o.bunka(2, ModelKnihy::SlPohyb), prehledne ? QStringLiteral("Výdaj") : QStringLiteral("0"));
        if (zustatek)
            QCOMPARE(o.titul(5) + ' ' + o.bunka(1, 5), sesty);
        // The other columns keep their widths.
        QCOMPARE(o.w->DBGrid1()->horizontalHeader()->sectionSize(ModelKnihy::SlPopis), sirkaPopisu);
        // And off again: back to the grid as it always is.
        if (zustatek)
            o.akce(Akce::PrubeznyZustatek)->trigger();
        if (prehledne)
            o.akce(Akce::PrehledneZobrazeni)->trigger();
        QCOMPARE(o.w->model()->columnCount(), 5);
        QCOMPARE(o.bunka(0, ModelKnihy::SlPohyb), QStringLiteral("1"));
        QCOMPARE(o.bunka(0, ModelKnihy::SlCastka), QStringLiteral("50000"));
    }

    // The running balance follows a new record, a correction and a deletion.
    void zustatekPoZmenach()
    {
        Okno o;
        o.akce(Akce::PrubeznyZustatek)->trigger();
        Dataset &ds = o.ds();
        const int posledni = ds.recordCount() - 1;
        const qint64 predtim = o.bunka(posledni, 5).toLongLong();
        ds.setRecNo(1);
        ds.edit();
        ds.setValue(Pole::Castka, 49000);
        QVERIFY(ds.post());
        QCOMPARE(o.bunka(posledni, 5).toLongLong(), predtim - 1000);
        ds.append();
        ds.setValue(Pole::Datum, QDate(2023, 12, 1).startOfDay());
        ds.setValue(Pole::Popis, QStringLiteral("Dříve"));
        ds.setValue(Pole::Pohyb, 1);
        ds.setValue(Pole::Castka, 7);
        QVERIFY(ds.post());
        // The new record stands last in the grid and first in the ledger.
        QCOMPARE(o.bunka(ds.recordCount() - 1, 5), QStringLiteral("7"));
        QCOMPARE(o.bunka(posledni, 5).toLongLong(), predtim - 1000 + 7);
        ds.setRecNo(1);
        ds.remove();
        QCOMPARE(o.bunka(posledni - 1, 5).toLongLong(), predtim - 1000 + 7 - 49000);
    }

    // "Přehledné zobrazení": the whole description as a tip where the column cuts it.
    void tipPopisu()
    {
        Okno o;
        QTableView *g = o.w->DBGrid1();
        g->resize(900, 400);
        g->show();
        auto *delegat = qobject_cast<DelegatKnihy *>(g->itemDelegate());
        QVERIFY(delegat);
        const QModelIndex dlouhy = o.w->model()->index(1, ModelKnihy::SlPopis);
        const QModelIndex kratky = o.w->model()->index(2, ModelKnihy::SlPopis);
        QCOMPARE(dlouhy.data().toString(), DlouhyPopis);
        QVERIFY(dlouhy.data(Qt::ToolTipRole).isNull());   // off: no tip at all
        o.akce(Akce::PrehledneZobrazeni)->trigger();
        QCOMPARE(dlouhy.data(Qt::ToolTipRole).toString(), DlouhyPopis);
        g->horizontalHeader()->resizeSection(ModelKnihy::SlPopis, 150);
        QStyleOptionViewItem volba;
        volba.initFrom(g);
        volba.rect = g->visualRect(dlouhy);
        QVERIFY(delegat->jeZkraceny(volba, dlouhy));
        volba.rect = g->visualRect(kratky);
        QVERIFY(!delegat->jeZkraceny(volba, kratky));
        g->horizontalHeader()->resizeSection(ModelKnihy::SlPopis, 1000);
        volba.rect = g->visualRect(dlouhy);
        QVERIFY(!delegat->jeZkraceny(volba, dlouhy));
    }

    // A month shown alone: the label names it, the panel gives its four figures as the month
    // report counts them, the running balance starts from its opening balance, and a record
    // saved outside it stays until the view changes.
    void obdobi()
    {
        Okno o;
        TestPresenter tp;
        QVERIFY(!o.akce(Akce::ZobrazitCelouKnihu)->isEnabled());
        QVERIFY(!o.w->zobrazeneObdobi());
        o.zobrazMesic(tp, 2024, 3);
        QCOMPARE(tp.dialogs, QStringList{"Zobrazit období"});
        QVERIFY(o.w->zobrazeneObdobi());
        QCOMPARE(o.w->zobrazeneObdobi()->od, QDate(2024, 3, 1));
        QCOMPARE(o.w->zobrazeneObdobi()->do_, QDate(2024, 3, 31));
        QCOMPARE(o.label("La_Rezim"), QStringLiteral("[Prohlížení] březen 2024"));
        QVERIFY(o.akce(Akce::ZobrazitCelouKnihu)->isEnabled());
        Kniha &k = o.w->kniha();
        const qint64 pocatek = PrijemPredDatem(k, 3, 2024) - VydajPredDatem(k, 3, 2024);
        qint64 prijmy = 0, vydaje = 0;
        Dataset &ds = o.ds();
        for (int r = 0; r < ds.recordCount(); ++r) {
            QVERIFY(datumHodnoty(ds.rowValue(r, ds.fieldByName(Pole::Datum))).month() == 3);
            (ds.rowValue(r, ds.fieldByName(Pole::Pohyb)).toInt() ? prijmy : vydaje) +=
                ds.rowValue(r, ds.fieldByName(Pole::Castka)).toLongLong();
        }
        QCOMPARE(ds.recordCount(), 10);
        QCOMPARE(o.label("La_Pocitadlo"), QStringLiteral("1 z 10"));
        QCOMPARE(o.label("La_PocatekPopiska"), QStringLiteral("Počáteční zůstatek:"));
        QCOMPARE(o.label("La_ZustatekPopiska"), QStringLiteral("Konečný zůstatek:"));
        QCOMPARE(o.label("La_Pocatek"), FormatPenez(pocatek));
        QCOMPARE(o.label("La_Prijem"), FormatPenez(prijmy));
        QCOMPARE(o.label("La_Vydaj"), FormatPenez(vydaje));
        QCOMPARE(o.label("La_Zustatek"), FormatPenez(pocatek + prijmy - vydaje));

        // On the screen at its smallest, the new column still fits: the description gives way.
        o.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.w.get()));
        o.akce(Akce::PrubeznyZustatek)->trigger();
        o.akce(Akce::PrehledneZobrazeni)->trigger();
        QVERIFY(o.w->DBGrid1()->horizontalHeader()->length() <= o.w->DBGrid1()->viewport()->width());
        QCOMPARE(o.bunka(9, 5), QLocale().toString(pocatek + prijmy - vydaje));
        if (!snimky().isEmpty())
            o.w->grab().save(snimky() + "/obdobi.png");
        o.akce(Akce::PrubeznyZustatek)->trigger();

        // A new record in May: shown, counted in the book but not in March.
        ds.append();
        ds.setValue(Pole::Datum, QDate(2024, 5, 2).startOfDay());
        ds.setValue(Pole::Popis, QStringLiteral("Mimo březen"));
        ds.setValue(Pole::Pohyb, 1);
        ds.setValue(Pole::Castka, 99);
        QVERIFY(ds.post());
        QCOMPARE(ds.recordCount(), 11);
        QCOMPARE(o.label("La_Prijem"), FormatPenez(prijmy));
        // Reports of other months still run from the period view.
        QVERIFY(o.akce(Akce::Tisk_MesicniObdobi)->isEnabled());

        // A month without records keeps what works on the whole book.
        QVERIFY(o.akce(Akce::ZobrazitObdobi)->isEnabled());
        o.zobrazMesic(tp, 2022, 6);
        QCOMPARE(tp.dialogs.size(), 2);
        QCOMPARE(ds.recordCount(), 0);
        QCOMPARE(o.label("La_Rezim"), QStringLiteral("[Prohlížení] červen 2022"));
        QVERIFY(o.akce(Akce::Tisk_RocniObdobi)->isEnabled());
        QVERIFY(o.akce(Akce::Export)->isEnabled());
        QVERIFY(o.akce(Akce::PrehledPokladny)->isEnabled());
        QVERIFY(!o.akce(Akce::Tisk_Doklad)->isEnabled());
        QVERIFY(!o.akce(Akce::Hledat)->isEnabled());

        o.akce(Akce::ZobrazitCelouKnihu)->trigger();
        QVERIFY(!o.w->zobrazeneObdobi());
        QCOMPARE(ds.recordCount(), 122);
        QCOMPARE(o.label("La_Rezim"), QStringLiteral("[Prohlížení]"));
        QCOMPARE(o.label("La_ZustatekPopiska"), QStringLiteral("Zůstatek:"));
        QVERIFY(o.w->findChild<QLabel *>("La_Pocatek")->isHidden());
        QVERIFY(!o.akce(Akce::ZobrazitCelouKnihu)->isEnabled());
    }

    // Storno in the picker changes nothing.
    void obdobiStorno()
    {
        Okno o;
        TestPresenter tp;
        o.akce(Akce::ZobrazitObdobi)->trigger();
        QCOMPARE(tp.dialogs.size(), 1);
        QVERIFY(!o.w->zobrazeneObdobi());
        QCOMPARE(o.ds().recordCount(), 121);
    }

    // The state file: missing, broken, and the window's widths and options restored.
    void stavOkna_data()
    {
        QTest::addColumn<QByteArray>("obsah");   // empty: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("broken") << QByteArray("{\"Okno/geometrie\": \"base64:AAAA");
        QTest::newRow("values of the wrong kind")
            << QByteArray("{\"Okno/geometrie\": 12, \"Okno/sirkySloupcu\": {\"Popis\": \"široký\", \"Datum\": -5},"
                          " \"Zobrazeni/prubeznyZustatek\": \"ano\"}");
    }
    void stavOkna()
    {
        QFETCH(QByteArray, obsah);
        Okno o(false);
        if (!obsah.isEmpty()) {
            QFile f(o.stavSoubor());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(obsah);
        }
        TestPresenter tp;
        o.start();
        QVERIFY(tp.messages.isEmpty());
        QVERIFY(!o.w->oknoObnoveno());
        QVERIFY(!o.akce(Akce::PrubeznyZustatek)->isChecked());
        QHeaderView *h = o.w->DBGrid1()->horizontalHeader();
        QCOMPARE(h->sectionSize(ModelKnihy::SlDatum), 100);

        // Changed and closed: the next start comes back to it.
        o.w->resize(950, 640);
        o.akce(Akce::PrubeznyZustatek)->trigger();
        o.akce(Akce::PrehledneZobrazeni)->trigger();
        h->resizeSection(ModelKnihy::SlPopis, 333);
        h->resizeSection(ModelKnihy::SlZustatek, 123);
        o.w->close();
        o.w.reset();
        QVERIFY(QFile::exists(o.stavSoubor()));
        o.start();
        QVERIFY(tp.messages.isEmpty());
        QVERIFY(o.w->oknoObnoveno());
        QCOMPARE(o.w->size(), QSize(950, 640));
        QVERIFY(o.akce(Akce::PrubeznyZustatek)->isChecked());
        QVERIFY(o.akce(Akce::PrehledneZobrazeni)->isChecked());
        h = o.w->DBGrid1()->horizontalHeader();
        QCOMPARE(h->sectionSize(ModelKnihy::SlPopis), 333);
        QCOMPARE(h->sectionSize(ModelKnihy::SlZustatek), 123);
        // The balance column off and on again keeps its width.
        o.akce(Akce::PrubeznyZustatek)->trigger();
        o.w->close();
        o.w.reset();
        o.start();
        QVERIFY(!o.akce(Akce::PrubeznyZustatek)->isChecked());
        o.akce(Akce::PrubeznyZustatek)->trigger();
        QCOMPARE(o.w->DBGrid1()->horizontalHeader()->sectionSize(ModelKnihy::SlZustatek), 123);
    }

    // The picture of the cash box: its sums are the year report's; saved as PNG and PDF, printed.
    void prehledPokladny()
    {
        Okno o;
        TestPresenter tp;
        Kniha &k = o.w->kniha();
        // The year picker first (2024 chosen), then the window.
        QString soucty;
        tp.nextDialog = [](QDialog *d) {
            auto *rok = d->findChild<QComboBox *>("CBox_Rok");
            rok->setCurrentIndex(rok->findText("2024"));
            d->findChild<QPushButton *>("Tl_Ok")->click();
            return d->result();
        };
        tp.nextDialog = [&](QDialog *d) {
            auto *okno = qobject_cast<TPrehledPokladny *>(d);
            if (!okno)
                return int(QDialog::Rejected);
            soucty = okno->findChild<QLabel *>("La_Soucty")->text();
            if (!snimky().isEmpty()) {
                if (!QTest::qWaitForWindowExposed(okno))
                    qWarning("the picture was not shown");
                okno->grab().save(snimky() + "/prehled.png");
            }
            return int(QDialog::Rejected);
        };
        o.akce(Akce::PrehledPokladny)->trigger();
        QCOMPARE(tp.dialogs, (QStringList{"Přehled pokladny", "Přehled pokladny za rok 2024"}));

        // The same sums as the year report.
        const qint64 pocatek = PrijemPredDatem(k, 1, 2024) - VydajPredDatem(k, 1, 2024);
        qint64 prijmy = 0, vydaje = 0;
        Dataset &ds = k.sestavy();
        pripravSestavu(ds, DotazRoku(k.dialekt(), 2024));
        ds.open();
        for (int r = 0; r < ds.recordCount(); ++r) {
            prijmy += ds.rowValue(r, ds.fieldByName("Prijem")).toLongLong();
            vydaje += ds.rowValue(r, ds.fieldByName("Vydaj")).toLongLong();
        }
        ds.close();
        const PrehledRoku p = spoctiPrehledRoku(k, 2024);
        QCOMPARE(p.pocatek, pocatek);
        QCOMPARE(p.prijmy, prijmy);
        QCOMPARE(p.vydaje, vydaje);
        for (const qint64 castka : {pocatek, prijmy, vydaje, pocatek + prijmy - vydaje})
            QVERIFY2(soucty.contains(FormatPenez(castka).toHtmlEscaped()), qPrintable(soucty));

        // Saved as PNG and as PDF, the extension by the chosen format; printed to a PDF printer.
        TPrehledPokladny okno(p, Clock::today());
        okno.resize(900, 680);
        TestUkladaciDialog ud;
        const QString slozka = o.slozka.filePath("výstup s mezerou");
        QDir().mkpath(slozka);
        ud.odpovez(slozka + "/přehled", 1);
        ud.odpovez(slozka + "/přehled.png", 2);
        okno.Tl_UlozitClick();
        okno.Tl_UlozitClick();
        QCOMPARE(ud.pozadavky[0].jmeno, QStringLiteral("Přehled pokladny 2024"));
        QImage obrazek(slozka + "/přehled.png");
        QVERIFY(!obrazek.isNull());
        QCOMPARE(obrazek.size(), okno.obrazek().size());
        QFile pdf(slozka + "/přehled.pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // Replacing a file is asked first; No leaves it.
        const QDateTime zapsano = QFileInfo(pdf).lastModified();
        ud.odpovez(slozka + "/přehled.pdf", 2);
        okno.Tl_UlozitClick();
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Varování"));
        QCOMPARE(QFileInfo(pdf).lastModified(), zapsano);

        QPrinter tiskarna;
        tiskarna.setOutputFormat(QPrinter::PdfFormat);
        tiskarna.setOutputFileName(slozka + "/tisk.pdf");
        okno.vykresli(tiskarna);
        QVERIFY(QFileInfo(slozka + "/tisk.pdf").size() > 1000);
        // The print dialog's Storno prints nothing.
        okno.Tl_TiskClick();
        QCOMPARE(tp.dialogs.last(), QStringLiteral("Tisk"));
    }
};

QTEST_MAIN(TestZobrazeni)
#include "tst_zobrazeni.moc"
