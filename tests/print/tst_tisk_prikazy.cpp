// The print commands on a real ledger file, with a stand-in module in the program folder that
// writes down what it was handed: the order of the checks, the messages, what reaches the
// module, and that the module is released and the report dataset closed on every path.

#include "PdfText.h"
#include "TestKniha.h"
#include "TestPresenter.h"

#include "data/Clock.h"
#include "data/Dataset.h"
#include "dialogy/Prikaz.h"
#include "prikazy/ModulTisku.h"
#include "print/Sestavy.h"
#include "prikazy/TiskPrikazy.h"
#include "dialogy/UdajeNaDoklad_f.h"

#include "tiskmod/Rozhrani.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCompleter>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

using namespace kasibo;

namespace {

const QString ZadnyZaznam = QStringLiteral("Sestavu nelze vytvořit, v databázi není založen žádný záznam.");

// A program folder with a ledger, optionally the templates and a module.
struct Program
{
    TestKniha t;
    // Ends with a slash, so file names are appended to it directly. modul() and dejSablony follow
    // it, also when a test changes it later.
    QString cesta;
    Umisteni umisteni;
    QWidget okno;
    // Takes the ledger, the locations and the window, so it has to be declared after them: members
    // are built in this order and destroyed in reverse. umisteni gets its value only afterwards,
    // in the constructor body.
    TiskPrikazy prikazy{t.kniha, umisteni, &okno};

    Program()
    {
        cesta = t.slozka.path() + QChar('/');
        umisteni = Umisteni::urci(cesta, QString());   // a portable folder: everything in it
        // The module is loaded into this same process and reads the variable on each call. A new
        // Program points it to its own file, so two of them cannot record side by side.
        qputenv("KASIBO_TEST_ZAZNAM", QFile::encodeName(zaznam()));
        // Three settings are filled and the others stay empty. The expected parameter texts below
        // therefore have pairs such as "Ulice||" beside "Mesto|Brno".
        t.ini.NazevSubjektu = QStringLiteral("Firma");
        t.ini.JmenoPokladnika = QStringLiteral("Jana");
        t.ini.Mesto = QStringLiteral("Brno");
    }

    // Kept in the ledger's temporary folder and not under cesta, so it stays put when a test moves
    // the program folder.
    QString zaznam() const { return t.slozka.filePath(QStringLiteral("volani.jsonl")); }
    QString modul() const { return cesta + NazevModuluTisku(); }
    // A module that cannot be loaded is named on the message's second line.
    QString sCestou(const QString &text) const
    {
        // Just this one message gets the path, after a CR LF and with the platform's separators.
        // Other texts come back unchanged, so callers can pass whichever message they expect.
        return text == QStringLiteral("Nelze načíst DLL!") ? text + QStringLiteral("\r\n") + QDir::toNativeSeparators(modul())
                                                          : text;
    }

    void dejModul(const QString &zdroj)
    {
        // copy() does not overwrite, so an earlier module has to go first. There may be none,
        // which is why the result of remove() is not checked.
        QFile::remove(modul());
        QVERIFY(QFile::copy(zdroj, modul()));
    }
    void dejRozbityModul()
    {
        // The file is there under the right name but is no library. That tells a module that fails
        // to load from one that is not found.
        QFile f(modul());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("toto není knihovna");
    }
    void dejSablony()
    {
        QDir(cesta).mkpath(QStringLiteral("Ses"));
        for (const char *s : {"PokladniKniha.fr3", "PrehledMesicni.fr3", "PrehledRocni.fr3", "Doklad.fr3"}) {
            QFile f(cesta + QStringLiteral("Ses/") + QLatin1String(s));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<sestava/>");
        }
    }

    QList<QJsonObject> volani() const
    {
        // Reads the whole file each time, so the list covers the calls of the Program since it
        // began, not just the last command. No file means that the module was not called, and the
        // list is empty. Each line ends with a line feed, so the split leaves an empty last piece,
        // which is skipped.
        QList<QJsonObject> v;
        QFile f(zaznam());
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &radek : f.readAll().split('\n'))
                if (!radek.isEmpty())
                    v << QJsonDocument::fromJson(radek).object();
        return v;
    }

    // Runs a command the way the main window does.
    bool spust(void (TiskPrikazy::*prikaz)())
    {
        // The command is a pointer to a member of TiskPrikazy, called on this Program's object
        // inside the handler that catches errors. A report refused because there are no records
        // still returns true, while a search whose module cannot load returns false.
        return spustPrikaz([this, prikaz] { (prikazy.*prikaz)(); });
    }
};

// Whether a library file is mapped into this process.
bool jeNacteno(const QString &soubor)
{
#if defined(Q_OS_LINUX)
    // A file that does not exist has an empty canonical path, and contains() finds an empty text
    // in anything. Without this test such a file would count as loaded.
    if (!QFileInfo::exists(soubor))
        return false;
    // Linux lists here the files mapped into the process with their resolved paths, so the name
    // searched for has to be the canonical one.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(QFile::encodeName(QFileInfo(soubor).canonicalFilePath()));
#else
    // Other systems have no such list and the answer is always false, so there the checks that the
    // module is gone prove nothing.
    Q_UNUSED(soubor);
    return false;
#endif
}

QStringList jakoText(const QJsonArray &a)
{
    // A null cell is shown as ∅, which keeps it apart from an empty text in the comparisons.
    QStringList v;
    for (const QJsonValue &x : a)
        v << (x.isNull() ? QStringLiteral("∅") : x.toString());
    return v;
}

// The real module loaded from `cesta` the way the program loads it, and its interface.
struct SkutecnyModul
{
    QLibrary knihovna;
    // Stays null when the library does not load, lacks the entry or does not offer this version of
    // the interface, so it has to be tested before use.
    tiskmod::RozhraniTisku *rozhrani = nullptr;

    explicit SkutecnyModul(const QString &cesta) : knihovna(cesta)
    {
        if (!knihovna.load())
            return;
        if (auto vstup = reinterpret_cast<tiskmod::TRozhraniTiskovehoModulu>(knihovna.resolve(tiskmod::kVstupRozhrani)))
            rozhrani = vstup(tiskmod::kVerzeRozhrani);
    }
    // The interface lives inside the library, so rozhrani must not be used once this has run. The
    // tests keep the object in a block of its own and read the finished PDF after that block.
    ~SkutecnyModul()
    {
        if (knihovna.isLoaded())
            knihovna.unload();
    }
};

// Accepts a dialog without touching it, so the command goes on with the values the dialog opened
// with.
int prijmi(QDialog *)
{
    return QDialog::Accepted;
}

} // namespace

// Tests share the process and little else: the locale, the fixed day and the environment variable
// that the latest Program has set. A TestPresenter has to exist before the command runs, because
// it answers the dialogs and collects the messages.
class TestTiskPrikazy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        // The period pickers open on today's month and year. Fixing the day makes their presets
        // March 2024 and 2024, which the expected titles and rows depend on.
        Clock::setToday(QDate(2024, 3, 15));
    }
    void cleanupTestCase() { Clock::setToday(QDate()); }

    // A month without records says so before anything about the module or the template.
    void emptyPeriodComesFirst()
    {
        Program p;  // neither module nor templates
        // The book has a record, but in January, so it is the chosen month that is empty and not
        // the ledger.
        p.t.vloz(QDate(2024, 1, 10), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 100);
        TestPresenter tp;
        tp.nextDialog = prijmi;  // March 2024, the preset
        // Being refused with a message is a normal end of the command, hence true. With neither
        // module nor templates in the folder, this message shows that the records are looked at
        // first.
        QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_MesicniObdobiExecute));
        QCOMPARE(tp.dialogs, QStringList{QStringLiteral("Nastavte měsíc a rok")});
        QCOMPARE(tp.texts(), QStringList{ZadnyZaznam});
        QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Pokladní kniha"));
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Information);
        QVERIFY(!p.t.kniha.sestavy().isOpen());
        QVERIFY(!QApplication::overrideCursor());
    }

    void emptyBookComesFirst()
    {
        Program p;
        TestPresenter tp;
        // The whole book asks for no period, so no dialog handler is set.
        QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_PokladniKnihaExecute));
        QCOMPARE(tp.texts(), QStringList{ZadnyZaznam});
        QVERIFY(!p.t.kniha.sestavy().isOpen());
        QVERIFY(!QApplication::overrideCursor());
    }

    void cancelledPickerDoesNothing_data()
    {
        QTest::addColumn<bool>("mesic");
        QTest::newRow("month") << true;
        QTest::newRow("year") << false;
    }
    void cancelledPickerDoesNothing()
    {
        QFETCH(bool, mesic);
        Program p;
        p.dejSablony();
        p.dejModul(QStringLiteral(FALESNY_MODUL));
        // Templates, module and a record in the preset period are all in place, so nothing but the
        // cancelled picker can stop the command.
        p.t.vloz(QDate(2024, 3, 10), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 100);
        TestPresenter tp;  // no handler: the picker answers Storno
        QVERIFY(p.spust(mesic ? &TiskPrikazy::Akce_Tisk_MesicniObdobiExecute : &TiskPrikazy::Akce_Tisk_RocniObdobiExecute));
        QCOMPARE(tp.dialogs.size(), 1);
        QVERIFY(tp.messages.isEmpty());
        // A command text that is still empty shows that neither dataset was given a query:
        // cancelling ends the command before the database is asked.
        QVERIFY(p.t.kniha.sestavy().commandText().isEmpty());
        QVERIFY(p.t.kniha.funkce().commandText().isEmpty());
        QVERIFY(p.volani().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
    }

    // What stops a report, in the order of the checks.
    void refusals_data()
    {
        QTest::addColumn<QString>("modul");   // "", "falesny", "rozbity", "neuplny"
        QTest::addColumn<bool>("sablony");
        QTest::addColumn<bool>("kniha");       // the whole book, else the month
        // %1 in the text stands for the program folder, which is not known until the Program
        // exists; refusals() fills it in.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("nadpis");
        QTest::addColumn<int>("ikona");
        QTest::newRow("month: no module") << "" << true << false << "Nebyl nalezen modul tisku." << "Upozornění"
                                          << int(QMessageBox::Warning);
        // Both files are absent and the module is the one reported: for the month it is checked
        // before the template.
        QTest::newRow("month: no module, no template") << "" << false << false << "Nebyl nalezen modul tisku."
                                                       << "Upozornění" << int(QMessageBox::Warning);
        QTest::newRow("month: no template") << "falesny" << false << false
                                            << "Sestavu nelze spustit, nebyl nalezen soubor předlohy \"%1Ses/PrehledMesicni.fr3\"."
                                            << "Upozornění" << int(QMessageBox::Information);
        // A module file that exists passes the first check, so the failure comes later, when it is
        // loaded, and as an error instead of a warning.
        QTest::newRow("month: module cannot load") << "rozbity" << true << false << "Nelze načíst DLL!"
                                                   << "Pokladní kniha" << int(QMessageBox::Critical);
        // The library loads, but its interface entry cannot be found in it.
        QTest::newRow("month: entry missing") << "neuplny" << true << false
                                              << "Knihovna neobsahuje požadovanou proceduru!" << "Pokladní kniha"
                                              << int(QMessageBox::Information);
        QTest::newRow("book: no template") << "falesny" << false << true
                                           << "Sestavu nelze spustit, nebyl nalezen soubor předlohy \"%1Ses/PokladniKniha.fr3\"."
                                           << "Upozornění" << int(QMessageBox::Information);
        // The whole book does not look for the module's file: loading it fails.
        QTest::newRow("book: no module") << "" << true << true << "Nelze načíst DLL!" << "Pokladní kniha"
                                         << int(QMessageBox::Critical);
        QTest::newRow("book: entry missing") << "neuplny" << true << true
                                             << "Knihovna neobsahuje požadovanou proceduru!" << "Pokladní kniha"
                                             << int(QMessageBox::Information);
    }
    void refusals()
    {
        QFETCH(QString, modul);
        QFETCH(bool, sablony);
        QFETCH(bool, kniha);
        QFETCH(QString, text);
        QFETCH(QString, nadpis);
        QFETCH(int, ikona);
        Program p;
        if (sablony)
            p.dejSablony();
        if (modul == QLatin1String("falesny"))
            p.dejModul(QStringLiteral(FALESNY_MODUL));
        else if (modul == QLatin1String("neuplny"))
            p.dejModul(QStringLiteral(NEUPLNY_MODUL));
        else if (modul == QLatin1String("rozbity"))
            p.dejRozbityModul();
        // A record inside the preset month, so that the checks get past the empty period.
        p.t.vloz(QDate(2024, 3, 10), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 100);
        p.t.kniha.otevriKnihu();
        TestPresenter tp;
        if (!kniha)
            tp.nextDialog = prijmi;
        // The result is left aside here; the message, its caption and its icon tell the cases
        // apart.
        p.spust(kniha ? &TiskPrikazy::Akce_Tisk_PokladniKnihaExecute : &TiskPrikazy::Akce_Tisk_MesicniObdobiExecute);
        // Texts with %1 get the folder, the rest go through sCestou. arg() on a text without a
        // marker would log a warning.
        QCOMPARE(tp.texts(), QStringList{text.contains(QStringLiteral("%1")) ? text.arg(p.cesta) : p.sCestou(text)});
        QCOMPARE(tp.messages[0].nadpis, nadpis);
        QCOMPARE(int(tp.messages[0].ikona), ikona);
        QVERIFY(p.volani().isEmpty());
        QVERIFY(!p.t.kniha.sestavy().isOpen());
        QVERIFY(!QApplication::overrideCursor());
        // This matters most for the library without the entry: it was loaded before the refusal
        // and has to be released on that path too.
        QVERIFY(!jeNacteno(p.modul()));
        QCOMPARE(p.t.kniha.data().currentRow(), 0);
    }

    // The month report: the rows of March, the opening totals of what came before, the title,
    // the template in the program folder, the hourglass during the call.
    void monthReachesModule()
    {
        Program p;
        p.dejSablony();
        p.dejModul(QStringLiteral(FALESNY_MODUL));
        // February holds an income of 5000 and an expense of 1200, which appear as the opening
        // totals and not as rows. The records of 1 and 31 March stand on the edges of the period,
        // and the one of 1 April lies just outside.
        p.t.vloz(QDate(2024, 2, 29), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 5000);
        p.t.vloz(QDate(2024, 2, 10), QStringLiteral("VPD0002"), QStringLiteral("Nájem"), 0, 1200);
        p.t.vloz(QDate(2024, 3, 1), QStringLiteral("VPD0003"), QStringLiteral("Papír ☺"), 0, 350);
        p.t.vloz(QDate(2024, 3, 31), QStringLiteral("PPD0004"), QStringLiteral("Tržba"), 1, 1250);
        p.t.vloz(QDate(2024, 4, 1), QStringLiteral("PPD0005"), QStringLiteral("Duben"), 1, 1);
        p.t.kniha.otevriKnihu();
        // recNo counts from 1. The ledger stands on its second record and must still stand there
        // afterwards, because the report reads through a dataset of its own.
        p.t.kniha.data().setRecNo(2);
        TestPresenter tp;
        tp.nextDialog = prijmi;
        QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_MesicniObdobiExecute));
        QVERIFY(tp.messages.isEmpty());
        const auto v = p.volani();
        QCOMPARE(v.size(), 1);
        const QJsonObject o = v[0];
        QCOMPARE(o[QStringLiteral("vstup")].toString(), QStringLiteral("SestavaStandard"));
        QCOMPARE(o[QStringLiteral("sablona")].toString(), p.cesta + QStringLiteral("Ses/PrehledMesicni.fr3"));
        QCOMPARE(o[QStringLiteral("titulek")].toString(), QStringLiteral("Pokladní kniha za březen 2024"));
        QCOMPARE(o[QStringLiteral("parametry")].toString(),
                 QStringLiteral("NazevSubjektu|Firma|JmenoPokladnika|Jana|NazevObdobi|Březen|Mesic|3|Rok|2024|"
                                "PocPrijem|5000|PocVydaj|1200|Ulice||PSC||Mesto|Brno|IC||DIC||Tel||Email||Mena|Kč"));
        QCOMPARE(o[QStringLiteral("rezim")].toInt(), 1);
        // The module has to receive the window the commands were built with, so the recorded
        // address is compared with that of okno.
        QCOMPARE(o[QStringLiteral("aplikace")].toInteger(), qint64(reinterpret_cast<quintptr>(&p.okno)));
        // Noted by the module during the call; by the time the command returns the cursor is back
        // to normal.
        QVERIFY(o[QStringLiteral("kurzorCekani")].toBool());
        const QJsonObject data = o[QStringLiteral("data")].toObject();
        QCOMPARE(jakoText(data[QStringLiteral("pole")].toArray()),
                 (QStringList{"Id", "Datum", "Mesic", "Rok", "CisloDokladu", "Popis", "Pohyb", "Prijem", "Vydaj"}));
        const QJsonArray radky = data[QStringLiteral("radky")].toArray();
        QCOMPARE(radky.size(), 2);
        // mid(1) leaves out Id, which the database assigns. The expense has ∅ in Prijem, and the
        // character outside the code page has become a question mark.
        QCOMPARE(jakoText(radky[0].toArray()).mid(1),
                 (QStringList{"01.03.2024", "3", "2024", "VPD0003", "Papír ?", "0", "∅", "350"}));
        // Five cells from index 4: CisloDokladu, Popis, Pohyb, Prijem and Vydaj. For this income
        // it is Vydaj that is null.
        QCOMPARE(jakoText(radky[1].toArray()).mid(4, 5), (QStringList{"PPD0004", "Tržba", "1", "1250", "∅"}));
        // Afterwards: the report dataset closed, the cursor normal, the ledger where it was,
        // the module released.
        QVERIFY(!p.t.kniha.sestavy().isOpen());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(p.t.kniha.data().recNo(), 2);
        QVERIFY(!jeNacteno(p.modul()));
    }

    void bookAndYearReachModule()
    {
        Program p;
        p.dejSablony();
        p.dejModul(QStringLiteral(FALESNY_MODUL));
        // The day before the year begins: one of two rows in the whole book, but only an opening
        // total of 5000 in the report for 2024.
        p.t.vloz(QDate(2023, 12, 31), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 5000);
        p.t.vloz(QDate(2024, 1, 1), QStringLiteral("VPD0002"), QStringLiteral("Nájem"), 0, 1200);
        TestPresenter tp;
        // No handler is set yet, because the whole book opens no dialog. The one set below is for
        // the year picker, whose caption is then the only one recorded.
        QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_PokladniKnihaExecute));
        tp.nextDialog = prijmi;  // the year preset: 2024
        QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_RocniObdobiExecute));
        QCOMPARE(tp.dialogs, QStringList{QStringLiteral("Pokladní kniha")});  // the year picker's caption
        QVERIFY(tp.messages.isEmpty());
        const auto v = p.volani();
        // Both commands write to the same file: v[0] is the book and v[1] the year.
        QCOMPARE(v.size(), 2);
        // The whole book goes through the extended entry, which has the additional volba; the
        // month and the year use the standard one.
        QCOMPARE(v[0][QStringLiteral("vstup")].toString(), QStringLiteral("SestavaRozsirena"));
        QCOMPARE(v[0][QStringLiteral("titulek")].toString(), QStringLiteral("Pokladní kniha"));
        QCOMPARE(v[0][QStringLiteral("sablona")].toString(), p.cesta + QStringLiteral("Ses/PokladniKniha.fr3"));
        QCOMPARE(v[0][QStringLiteral("volba")].toInt(), 1);
        QCOMPARE(v[0][QStringLiteral("rezim")].toInt(), 1);
        // The whole book starts from nothing, so its parameters have neither a period nor opening
        // totals.
        QCOMPARE(v[0][QStringLiteral("parametry")].toString(),
                 QStringLiteral("NazevSubjektu|Firma|JmenoPokladnika|Jana|Ulice||PSC||Mesto|Brno|IC||DIC||Tel||Email||Mena|Kč"));
        QCOMPARE(v[0][QStringLiteral("data")][QStringLiteral("radky")].toArray().size(), 2);
        QCOMPARE(v[1][QStringLiteral("vstup")].toString(), QStringLiteral("SestavaStandard"));
        QCOMPARE(v[1][QStringLiteral("titulek")].toString(), QStringLiteral("Pokladní kniha za rok 2024"));
        QCOMPARE(v[1][QStringLiteral("sablona")].toString(), p.cesta + QStringLiteral("Ses/PrehledRocni.fr3"));
        QCOMPARE(v[1][QStringLiteral("parametry")].toString(),
                 QStringLiteral("NazevSubjektu|Firma|JmenoPokladnika|Jana|Rok|2024|PocPrijem|5000|PocVydaj|0|"
                                "Ulice||PSC||Mesto|Brno|IC||DIC||Tel||Email||Mena|Kč"));
        const QJsonArray rok = v[1][QStringLiteral("data")][QStringLiteral("radky")].toArray();
        QCOMPARE(rok.size(), 1);
        QCOMPARE(v[1][QStringLiteral("data")][QStringLiteral("pole")].toArray().size(), 8);  // no Mesic
    }

    // The year picker reaches back to the ledger's first year when that is older than 2010.
    void yearPickerRange_data()
    {
        QTest::addColumn<QDate>("prvni");
        QTest::addColumn<int>("odRoku");
        QTest::newRow("book from 2008") << QDate(2008, 11, 3) << 2008;
        QTest::newRow("book from 2015") << QDate(2015, 6, 1) << 2010;
    }
    void yearPickerRange()
    {
        QFETCH(QDate, prvni);
        QFETCH(int, odRoku);
        Program p;
        p.dejSablony();
        p.dejModul(QStringLiteral(FALESNY_MODUL));
        // The older record is inserted second, so the first year has to come from the dates and
        // not from the order of insertion.
        p.t.vloz(QDate(2024, 1, 5), QStringLiteral("PPD0002"), QStringLiteral("Tržba"), 1, 300);
        p.t.vloz(prvni, QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 100);
        p.t.kniha.data().close();  // the ledger reads the rows inserted behind its back
        p.t.kniha.data().open();
        // The range starts at 2010 or at the year of the oldest record, whichever is earlier: 2008
        // for a book from 2008, 2010 for one from 2015.
        QCOMPARE(OdRokuVyberu(p.t.kniha), odRoku);
        TestPresenter tp;
        QStringList roky;
        // Runs while the picker is open: it copies the years on offer, then chooses that of the
        // oldest record. roky is captured by reference and has to outlive the command.
        tp.nextDialog = [&roky, prvni](QDialog *d) {
            auto *seznam = d->findChild<QComboBox *>(QStringLiteral("CBox_Rok"));
            for (int i = 0; i < seznam->count(); ++i)
                roky << seznam->itemText(i);
            seznam->setCurrentIndex(seznam->findText(QString::number(prvni.year())));
            return QDialog::Accepted;
        };
        QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_RocniObdobiExecute));
        QCOMPARE(roky.first(), QStringLiteral("2024"));
        QCOMPARE(roky.last(), QString::number(odRoku));
        // The list runs down from 2024 without gaps: 17 years back to 2008, 15 back to 2010.
        QCOMPARE(roky.size(), 2024 - odRoku + 1);
        // The oldest year prints like any other.
        const auto v = p.volani();
        QCOMPARE(v.size(), 1);
        QCOMPARE(v[0][QStringLiteral("titulek")].toString(), QStringLiteral("Pokladní kniha za rok %1").arg(prvni.year()));
    }

    // ---- the voucher -----------------------------------------------------------------------

    void voucher_data()
    {
        QTest::addColumn<int>("pohyb");
        QTest::addColumn<QString>("formatDatumu");
        QTest::addColumn<QString>("nadpis");
        QTest::addColumn<QString>("titulek");
        QTest::addColumn<QString>("datum");
        // An empty pattern falls back to day, month and year in figures. The second row's own
        // pattern writes the month as a word, in the genitive that a Czech date needs: března, not
        // březen.
        QTest::newRow("income, default date") << 1 << "" << "Doplnění údajů plátce hotovosti"
                                              << "Příjmový pokladní doklad" << "05.03.2024";
        QTest::newRow("expense, own date pattern") << 0 << "d. mmmm yyyy" << "Doplnění údajů příjemce hotovosti"
                                                   << "Výdajový pokladní doklad" << "5. března 2024";
    }
    void voucher()
    {
        QFETCH(int, pohyb);
        QFETCH(QString, formatDatumu);
        QFETCH(QString, nadpis);
        QFETCH(QString, titulek);
        QFETCH(QString, datum);
        Program p;
        p.dejSablony();
        p.dejModul(QStringLiteral(FALESNY_MODUL));
        p.t.ini.FormatDatumu = formatDatumu;
        // The company's own number differs from the party's 87654321 below, so a mix-up of the two
        // would show in the parameters and on the page.
        p.t.ini.IC = QStringLiteral("12345678");
        p.t.vloz(QDate(2024, 3, 5), QStringLiteral("PPD0007"), QStringLiteral("Úhrada faktury"), pohyb, 1250);
        p.t.kniha.otevriKnihu();
        TestPresenter tp;
        tp.nextDialog = [](QDialog *d) {
            // Should another dialog open, it is rejected, and the checks after the command fail
            // instead of a null pointer being used.
            auto *u = qobject_cast<TUdajeNaDoklad *>(d);
            if (!u)
                return int(QDialog::Rejected);
            QTest::keyClicks(u->Ed_Jmeno(), QStringLiteral("Petr Svoboda"));
            u->Ed_Adresa()->setText(QStringLiteral("Dlouhá 5, Brno"));
            QTest::keyClicks(u->Ed_IC(), QStringLiteral("87654321"));
            // The dialog is closed by its own button, and its result is passed on as the answer,
            // so whatever the button does first is part of the test.
            QTest::mouseClick(u->Tl_Ok(), Qt::LeftButton);
            return d->result();
        };
        QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_DokladExecute));
        QCOMPARE(tp.dialogs, QStringList{nadpis});
        QVERIFY(tp.messages.isEmpty());
        const auto v = p.volani();
        QCOMPARE(v.size(), 1);
        // The voucher has no table: everything it prints travels in the parameter text.
        QCOMPARE(v[0][QStringLiteral("vstup")].toString(), QStringLiteral("SestavaNeDB"));
        QCOMPARE(v[0][QStringLiteral("titulek")].toString(), titulek);
        QCOMPARE(v[0][QStringLiteral("sablona")].toString(), p.cesta + QStringLiteral("Ses/Doklad.fr3"));
        const QString parametry = v[0][QStringLiteral("parametry")].toString();
        // The party's details are joined into one value, with no DIČ because that box stayed
        // empty. %1 is the formatted date and %2 the direction of the payment.
        QCOMPARE(parametry, QStringLiteral("Nazev|Firma|Ulice||PSC||Mesto|Brno|IC|12345678|DIC||Tel||Email||"
                                           "CisloDokladu|PPD0007|Datum|%1|Mena|Kč|Pohyb|%2|"
                                           "Jmeno|Petr Svoboda, Dlouhá 5, Brno, IČ: 87654321|Castka|1250|"
                                           "CastkaSlovy|jedentisícdvěstěpadesát|UcelPlatby|Úhrada faktury|Pokladnik|Jana")
                                .arg(datum)
                                .arg(pohyb));

        // The same parameters, handed to the real module with the real template, reach the page.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            return;
        // Reached only where pdftotext is installed; elsewhere the test has already ended here as
        // passed.
        const QString pdf = p.t.slozka.filePath(QStringLiteral("doklad.pdf"));
        // The template comes from the source folder, because the one in the program folder is a
        // placeholder.
        const QString sablona = QDir(qEnvironmentVariable("KASIBO_SOURCE_DIR")).filePath(QStringLiteral("Ses/Doklad.fr3"));
        {
            // The block unloads the real module before the PDF is read. The table pointer is null
            // since the voucher has no rows, and no error text is asked for.
            SkutecnyModul skutecny(QStringLiteral(SKUTECNY_MODUL));
            QVERIFY2(skutecny.rozhrani, qPrintable(skutecny.knihovna.errorString()));
            QCOMPARE(skutecny.rozhrani->SestavaDoPdf(sablona, titulek, parametry, 0, nullptr, pdf, nullptr),
                     int(tiskmod::PdfHotovo));
        }
        // Runs of white space, line ends and no-break spaces become single plain spaces, so the
        // texts below can be found however the page breaks them up.
        const QString strana = pdfText(pdf, false).simplified();
        // What the template itself adds shows here: the title in capitals, the amount with two
        // decimals and the currency, the words framed by = signs, and a label for the party that
        // depends on the direction of the payment.
        for (const QString &s : {titulek.toUpper(), QStringLiteral("PPD0007"), datum, QStringLiteral("Firma"),
                                 QStringLiteral("Brno"), QStringLiteral("IČ: 12345678"),
                                 QStringLiteral("Petr Svoboda, Dlouhá 5, Brno, IČ: 87654321"),
                                 QStringLiteral("1 250,00 Kč"), QStringLiteral("=jedentisícdvěstěpadesát="),
                                 QStringLiteral("Úhrada faktury"), QStringLiteral("Jana"),
                                 pohyb == 1 ? QStringLiteral("Přijato od") : QStringLiteral("Vyplaceno komu")})
            QVERIFY2(strana.contains(s), qPrintable(s + QStringLiteral(" | ") + strana));
    }

    // A party printed for is offered on the next voucher: typing part of the name lists it, and
    // picking it fills the other three boxes. Cancelled vouchers and nameless parties are not kept.
    void voucherRemembersParty()
    {
        Program p;
        p.dejSablony();
        p.dejModul(QStringLiteral(FALESNY_MODUL));
        p.t.vloz(QDate(2024, 3, 5), QStringLiteral("PPD0007"), QStringLiteral("Úhrada faktury"), 1, 1250);
        p.t.kniha.otevriKnihu();
        TestPresenter tp;
        // Builds a handler that fills the four boxes and presses OK or Storno. The inner lambda
        // copies its arguments, because it runs only when the dialog opens, after this call has
        // returned.
        auto vyplnit = [](const QString &jmeno, const QString &adresa, bool ok) {
            return [=](QDialog *d) {
                auto *u = qobject_cast<TUdajeNaDoklad *>(d);
                u->Ed_Jmeno()->insert(jmeno);
                u->Ed_Adresa()->insert(adresa);
                u->Ed_IC()->insert(QStringLiteral("87654321"));
                u->Ed_DIC()->insert(QStringLiteral("CZ87654321"));
                QTest::mouseClick(ok ? u->Tl_Ok() : u->Tl_Storno(), Qt::LeftButton);
                return d->result();
            };
        };
        // Each assignment queues one more handler, and the four runs below use them up in turn.
        // The first and the last are accepted with a name and should be kept; the two between are
        // the cancelled voucher and the nameless party.
        tp.nextDialog = vyplnit(QStringLiteral("Petr Svoboda"), QStringLiteral("Dlouhá 5, Brno"), true);
        tp.nextDialog = vyplnit(QStringLiteral("Jan Storno"), QStringLiteral("Krátká 1"), false);
        tp.nextDialog = vyplnit(QString(), QStringLiteral("Bez jména 2"), true);
        tp.nextDialog = vyplnit(QStringLiteral("Anna Černá"), QString(), true);
        for (int i = 0; i < 4; ++i)
            QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_DokladExecute));

        QStringList nabidnuto;
        tp.nextDialog = [&](QDialog *d) {
            auto *u = qobject_cast<TUdajeNaDoklad *>(d);
            // The test macros leave the function with a plain return, which a handler that returns
            // a result does not allow, so the checks sit in a lambda of their own. If one fails,
            // the click on OK below still runs and the dialog does not stay open.
            [&] {
                QVERIFY(u->Ed_Jmeno()->text().isEmpty());   // the dialog still opens empty
                // Matches from the middle of "Petr Svoboda" and in lower case, so the list must
                // search inside the names and ignore case.
                QTest::keyClicks(u->Ed_Jmeno(), QStringLiteral("svob"));
                QCompleter *c = u->naseptavac();
                QVERIFY(c && c->popup()->isVisible());
                // The completer hands out one match at a time, so each is made current in turn
                // before it is read.
                for (int i = 0; i < c->completionCount(); ++i) {
                    c->setCurrentRow(i);
                    nabidnuto << c->currentCompletion();
                }
                const QString kam = qEnvironmentVariable("KASIBO_SCREENSHOTS");
                // Pictures are saved only when the variable names a folder. The list is a separate
                // window and is not part of the dialog's own rendering, so it is drawn in
                // afterwards, right below the name box.
                if (!kam.isEmpty()) {
                    QPixmap obraz(d->width(), d->height() + c->popup()->height());
                    obraz.fill(Qt::white);
                    d->render(&obraz);
                    c->popup()->render(&obraz, u->Ed_Jmeno()->mapTo(d, QPoint(0, u->Ed_Jmeno()->height())));
                    obraz.save(kam + "/doklad-partner.png");
                }
                // Picked with the keyboard, as the user would.
                QTest::keyClick(c->popup(), Qt::Key_Down);
                QTest::keyClick(c->popup(), Qt::Key_Return);
                // Just the name was searched for; the other three boxes come from what was saved
                // with the first voucher.
                QCOMPARE(u->Ed_Jmeno()->text(), QStringLiteral("Petr Svoboda"));
                QCOMPARE(u->Ed_Adresa()->text(), QStringLiteral("Dlouhá 5, Brno"));
                QCOMPARE(u->Ed_IC()->text(), QStringLiteral("87654321"));
                QCOMPARE(u->Ed_DIC()->text(), QStringLiteral("CZ87654321"));
            }();
            QTest::mouseClick(u->Tl_Ok(), Qt::LeftButton);
            return d->result();
        };
        QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_DokladExecute));
        // The second stored party, Anna Černá, does not contain "svob" and must not be offered.
        QCOMPARE(nabidnuto, QStringList{QStringLiteral("Petr Svoboda")});
        const auto v = p.volani();
        // The earlier accepted vouchers are in the record too, so the last line is the one to look
        // at.
        QVERIFY(v.last()[QStringLiteral("parametry")].toString().contains(
            QStringLiteral("|Jmeno|Petr Svoboda, Dlouhá 5, Brno, IČ: 87654321, DIČ: CZ87654321|")));

        // Kept in the ledger's own file, one row a name.
        QSqlQuery q(QStringLiteral("SELECT Jmeno, Adresa FROM Partneri ORDER BY Jmeno"), p.t.kniha.databaze());
        QStringList ulozeno;
        while (q.next())
            ulozeno << q.value(0).toString() + u'|' + q.value(1).toString();
        // Petr Svoboda was used on two vouchers and still has one row. Anna Černá was given no
        // address, so nothing follows the bar.
        QCOMPARE(ulozeno, (QStringList{"Anna Černá|", "Petr Svoboda|Dlouhá 5, Brno"}));
    }

    void voucherCancelled()
    {
        Program p;
        p.dejSablony();
        p.dejModul(QStringLiteral(FALESNY_MODUL));
        // Module and template are present, so it is the cancelled dialog alone that keeps the
        // module from being called.
        p.t.vloz(QDate(2024, 3, 5), QStringLiteral("PPD0007"), QStringLiteral("x"), 1, 10);
        p.t.kniha.otevriKnihu();
        TestPresenter tp;  // Storno
        QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_DokladExecute));
        QCOMPARE(tp.dialogs.size(), 1);
        QVERIFY(tp.messages.isEmpty());
        QVERIFY(p.volani().isEmpty());
    }

    // No template: the message, and no dialog. No module: the dialog, then the module's check.
    void voucherRefusals()
    {
        Program p;
        p.t.vloz(QDate(2024, 3, 5), QStringLiteral("PPD0007"), QStringLiteral("x"), 1, 10);
        p.t.kniha.otevriKnihu();
        {
            // A presenter for each half, so that its lists hold only what that run showed.
            TestPresenter tp;
            QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_DokladExecute));
            QVERIFY(tp.dialogs.isEmpty());
            // The voucher has its own wording for an absent template, shorter than the one the
            // reports use.
            QCOMPARE(tp.texts(), QStringList{QStringLiteral("Nebyl nalezen soubor předlohy \"%1Ses/Doklad.fr3\".").arg(p.cesta)});
            QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Pokladní kniha"));
        }
        p.dejSablony();
        {
            TestPresenter tp;
            tp.nextDialog = prijmi;
            QVERIFY(p.spust(&TiskPrikazy::Akce_Tisk_DokladExecute));
            QCOMPARE(tp.dialogs.size(), 1);
            // Only the template is looked for before the dialog. The absent module is noticed
            // after the details were filled in and accepted.
            QCOMPARE(tp.texts(), QStringList{QStringLiteral("Nebyl nalezen modul tisku.")});
        }
    }

    // ---- search and version ----------------------------------------------------------------

    void searchMovesLedger()
    {
        Program p;
        p.dejModul(QStringLiteral(FALESNY_MODUL));
        p.t.vlozMnoho(5);
        p.t.kniha.otevriKnihu();
        p.t.kniha.data().first();
        TestPresenter tp;
        QVERIFY(p.spust(&TiskPrikazy::Akce_HledatExecute));
        const auto v = p.volani();
        // The search writes two lines: the first before the move, the second with the place of the
        // found row.
        QCOMPARE(v.size(), 2);
        QCOMPARE(v[1][QStringLiteral("misto")].toString(), QStringLiteral("0,0 0x0"));   // no grid told
        QCOMPARE(v[0][QStringLiteral("radku")].toInt(), 5);
        QCOMPARE(v[0][QStringLiteral("aktualni")].toInt(), 0);
        // The module moved to row 4, counted from 0, and recNo counts from 1: the ledger now
        // stands on the last of five records.
        QCOMPARE(p.t.kniha.data().recNo(), 5);
        QVERIFY(!jeNacteno(p.modul()));

        // The grid's row reaches the module for the record it found, so that its window keeps off it.
        p.t.kniha.data().first();
        int ptano = 0;
        // The command also takes a function that gives the rectangle of the current row. The
        // module asks for the place after it has moved, so the function must be called at that
        // moment, and ptano shows that it is called once.
        p.prikazy.Akce_HledatExecute([&ptano] {
            ++ptano;
            return QRect(10, 300, 800, 18);
        });
        QCOMPARE(p.volani().last()[QStringLiteral("misto")].toString(), QStringLiteral("10,300 800x18"));
        QCOMPARE(ptano, 1);
#if defined(Q_OS_LINUX)
        // The check itself sees a module that stays loaded.
        QLibrary drzi(p.modul());
        QVERIFY(drzi.load());
        QVERIFY(jeNacteno(p.modul()));
        drzi.unload();
        QVERIFY(!jeNacteno(p.modul()));
#endif
    }

    // A program folder whose name code page 1250 cannot write: the template's full path
    // reaches the module as it is, and the module prints from it. What the report prints
    // keeps to the code page.
    void printingFromFolderOutsideCodePage()
    {
        Program p;
        // The folder is changed after the Program was built, so umisteni still points to the old
        // one. That is why the test creates ModulTisku itself with the new path instead of going
        // through a command.
        p.cesta = p.t.slozka.filePath(QStringLiteral("účty_ñ中")) + QChar('/');
        QVERIFY(QDir().mkpath(p.cesta));
        p.dejSablony();
        p.dejModul(QStringLiteral(FALESNY_MODUL));
        const QString sablona = p.cesta + QStringLiteral("Ses/Doklad.fr3");
        ModulTisku(p.cesta, &p.okno).TiskNeDB(sablona, QStringLiteral("Doklad ☺"), QStringLiteral("Nazev|Firma 中"));
        const auto v = p.volani();
        QCOMPARE(v.size(), 1);
        // Title and parameters lose the characters outside the code page, but the path must arrive
        // untouched: with question marks in it the template could not be opened.
        QCOMPARE(v[0][QStringLiteral("sablona")].toString(), sablona);
        QCOMPARE(v[0][QStringLiteral("titulek")].toString(), QStringLiteral("Doklad ?"));
        QCOMPARE(v[0][QStringLiteral("parametry")].toString(), QStringLiteral("Nazev|Firma ?"));

        // The placeholder has to make way for a real template, and copy() does not replace an
        // existing file.
        QFile::remove(sablona);
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("KASIBO_BIN_DIR")).filePath(QStringLiteral("Ses/Doklad.fr3")),
                            sablona));
        p.dejModul(QStringLiteral(SKUTECNY_MODUL));
        const QString pdf = p.cesta + QStringLiteral("doklad.pdf");
        // Starts with a text, so that finding it empty afterwards shows the module wrote to it on
        // success.
        QString chyba = QStringLiteral("x");
        {
            SkutecnyModul skutecny(p.modul());
            QVERIFY2(skutecny.rozhrani, qPrintable(skutecny.knihovna.errorString()));
            QCOMPARE(
                skutecny.rozhrani->SestavaDoPdf(sablona, QStringLiteral("Doklad"), QString(), 0, nullptr, pdf, &chyba),
                int(tiskmod::PdfHotovo));
        }
        QCOMPARE(chyba, QString());
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void searchWithoutModule()
    {
        Program p;
        p.t.vlozMnoho(2);
        p.t.kniha.otevriKnihu();
        TestPresenter tp;
        // The search looks neither for a template nor for the module's file beforehand. The
        // failure to load is an error, so the command returns false, unlike the refusals that end
        // with true.
        QVERIFY(!p.spust(&TiskPrikazy::Akce_HledatExecute));
        QCOMPARE(tp.texts(), QStringList{p.sCestou(QStringLiteral("Nelze načíst DLL!"))});
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Critical);
    }

    void version_data()
    {
        QTest::addColumn<QString>("modul");
        QTest::addColumn<QString>("verze");
        QTest::addColumn<QStringList>("zpravy");
        QTest::newRow("module") << "falesny" << "Zkušební modul 0.1" << QStringList();
        // The version command makes no separate check for the file, so an absent module and a
        // broken one give the same message.
        QTest::newRow("no module") << "" << "" << QStringList{"Nelze načíst DLL!"};
        QTest::newRow("not a library") << "rozbity" << "" << QStringList{"Nelze načíst DLL!"};
        QTest::newRow("entry missing") << "neuplny" << "" << QStringList{"Knihovna neobsahuje požadovanou proceduru!"};
    }
    void version()
    {
        QFETCH(QString, modul);
        QFETCH(QString, verze);
        QFETCH(QStringList, zpravy);
        Program p;
        if (modul == QLatin1String("falesny"))
            p.dejModul(QStringLiteral(FALESNY_MODUL));
        else if (modul == QLatin1String("neuplny"))
            p.dejModul(QStringLiteral(NEUPLNY_MODUL));
        else if (modul == QLatin1String("rozbity"))
            p.dejRozbityModul();
        TestPresenter tp;
        // Called directly, because it returns a text and spust takes commands that return nothing.
        // On failure it shows the message itself and returns an empty text.
        QCOMPARE(p.prikazy.VerzeTiskovehoModulu(), verze);
        // By reference, so the expected texts are changed in place: the one about loading gets the
        // module's path, which is known only now.
        for (QString &z : zpravy)
            z = p.sCestou(z);
        QCOMPARE(tp.texts(), zpravy);
        QVERIFY(!jeNacteno(p.modul()));
    }
};

// Supplies main() with an application that can show widgets, which the dialogs need. The include
// below brings in the moc code of the class declared in this .cpp file.
QTEST_MAIN(TestTiskPrikazy)
#include "tst_tisk_prikazy.moc"
