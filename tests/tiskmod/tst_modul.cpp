// The real print module, loaded from the program folder by its full path the way the program
// loads it, called through the interface its one entry hands over.

#include "DlouheUdaje.h"
#include "PametovaTabulka.h"
#include "PdfText.h"

#include "tiskmod/Kodovani.h"
#include "tiskmod/Rozhrani.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace tiskmod;

namespace {

// With KASIBO_BIN_DIR unset the result is a relative path, which initTestCase() rejects before
// anything is loaded.
QString cestaModulu()
{
#if defined(Q_OS_WIN)
    return QDir(qEnvironmentVariable("KASIBO_BIN_DIR")).filePath(QStringLiteral("Tiskmod.dll"));
#else
    return QDir(qEnvironmentVariable("KASIBO_BIN_DIR")).filePath(QStringLiteral("libTiskmod.so"));
#endif
}

// Templates come from the source tree, so the tests print with the same files that are edited
// there.
QString sablona(const QString &jmeno)
{
    return QDir(qEnvironmentVariable("KASIBO_SOURCE_DIR")).filePath(QStringLiteral("Ses/") + jmeno);
}

// Runs `akce` on the first modal window that opens, then closes it; gives up after 20 s.
class NaModalniOkno : public QObject
{
public:
    // Create this object before the call that opens the window. Such a call does not return until
    // the window closes, and the timer fires from the event loop running inside it.
    explicit NaModalniOkno(std::function<void(QWidget *)> akce) : m_akce(std::move(akce))
    {
        m_casovac.setInterval(20);
        connect(&m_casovac, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) {
                // At 20 ms a tick, 1000 ticks without a window make up the 20 seconds. After that
                // the title stays empty and the test's own comparison fails.
                if (++m_pokusu > 1000)
                    m_casovac.stop();
                return;
            }
            // The timer stops before the action runs, because an action may process events itself,
            // as the one in previewWindow() does. Another tick would then start the action again
            // on the same window.
            m_casovac.stop();
            titulek = w->windowTitle();
            m_akce(w);
            // Rejecting a dialog ends its exec() and lets the blocked call return to the test; a
            // window of another kind is closed instead.
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        });
        m_casovac.start();
    }
    // Copied while the window is open, so that it can be compared after the window is gone.
    QString titulek;

private:
    std::function<void(QWidget *)> m_akce;
    QTimer m_casovac;
    int m_pokusu = 0;
};

} // namespace

class TestModul : public QObject
{
    Q_OBJECT

private:
    QLibrary m_modul;
    TRozhraniTiskovehoModulu m_vstup = nullptr;
    // Obtained once and shared by all the tests. It belongs to the module, so it is not deleted
    // here and is of no use after cleanupTestCase() unloads the library.
    RozhraniTisku *m_rozhrani = nullptr;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        QVERIFY(m_dir.isValid());
        const QString cesta = cestaModulu();
        // An absolute path makes the loader take exactly this file instead of searching the
        // system's library folders for one of the same name.
        QVERIFY2(QFileInfo(cesta).isAbsolute() && QFile::exists(cesta), qPrintable(cesta));
        m_modul.setFileName(cesta);
        QVERIFY2(m_modul.load(), qPrintable(m_modul.errorString()));
        // The cast is not checked by anything: the function type has to agree with what the module
        // exports under this name. A missing name gives null, caught on the next line.
        m_vstup = reinterpret_cast<TRozhraniTiskovehoModulu>(m_modul.resolve(kVstupRozhrani));
        QVERIFY(m_vstup);
        // When a check in initTestCase() fails, Qt Test runs none of the test functions, so they
        // use the interface without testing it for null again.
        m_rozhrani = m_vstup(kVerzeRozhrani);
        QVERIFY(m_rozhrani);
    }

    void cleanupTestCase() { m_modul.unload(); }

    // The entry answers only the interface it implements; a program built against another one
    // gets nothing it could call wrongly.
    void entryAndVersion()
    {
        // Asking twice gives the same object, not a new one for each caller.
        QCOMPARE(m_vstup(kVerzeRozhrani), m_rozhrani);
        QCOMPARE(m_vstup(kVerzeRozhrani + 1), nullptr);
        QCOMPARE(m_vstup(0), nullptr);
        QCOMPARE(m_rozhrani->OznaceniVerzeDLL(), QStringLiteral(KASIBO_TEST_VERZE));
    }

    // The whole book of three pages, written to PDF by the module and read back by pdftotext.
    void reportToPdf()
    {
        // The missing tool is a failure and not a skip. Otherwise pdfText() would return an empty
        // text and the cause would be hard to see.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is not installed; scripts/setup.sh installs it");
        // Two movements fall on each day from 2 January, so 80 of them run to 10 February. January
        // is thus closed by its monthly subtotal, which the last check looks for.
        QVector<Pohyb> pohyby = nahodnePohyby(80);
        pohyby[0].popis = QStringLiteral("Dárek ☺ pro účetní");  // outside code page 1250
        const PametovaTabulka t = knihaZ(pohyby);
        const QString pdf = m_dir.filePath(QStringLiteral("Pokladní kniha.pdf"));
        // Names and values alternate, separated by bars. Two bars in a row give an empty value, as
        // for DIC, whose line must then be absent from the page.
        const QString parametry = QStringLiteral(
            "NazevSubjektu|Truhlářství Dvořák s.r.o.|JmenoPokladnika|Jana Nováková|Ulice|Na Příkopě 12|"
            "PSC|110 00|Mesto|Praha 1|IC|12345678|DIC||Tel||Email||Mena|Kč");
        // Starts non-empty so that the comparison below proves a successful call clears it.
        QString chyba = QStringLiteral("x");
        const int vysledek = m_rozhrani->SestavaDoPdf(sablona(QStringLiteral("PokladniKniha.fr3")),
                                                      QStringLiteral("Pokladní kniha"), parametry, 1, &t, pdf, &chyba);
        QCOMPARE(vysledek, int(PdfHotovo));
        QCOMPARE(chyba, QString());
        const QStringList stranky = pdfStranky(pdf);
        QVERIFY2(stranky.size() >= 3, qPrintable(QString::number(stranky.size())));
        // The layout mode of pdftotext pads columns with runs of spaces. Reducing each run to one
        // space lets whole phrases be compared.
        const QString prvni = stranky[0].simplified();
        QVERIFY(prvni.contains(QStringLiteral("POKLADNÍ KNIHA")));
        QVERIFY(prvni.contains(QStringLiteral("Truhlářství Dvořák s.r.o.")));
        QVERIFY(prvni.contains(QStringLiteral("Počáteční stav 0,00")));
        QVERIFY(!prvni.contains(QStringLiteral("DIČ:")));  // an empty setting leaves its line out
        QVERIFY(prvni.contains(QStringLiteral("Převod na další stranu")));
        QVERIFY(stranky[1].simplified().contains(QStringLiteral("Převod z předchozí strany")));
        QVERIFY(stranky.last().simplified().contains(QStringLiteral("Konečný zůstatek")));
        // Both places of %1 are filled by the one arg(), so a book of three pages has to end with
        // "Strana 3 z 3".
        QVERIFY(stranky.last().simplified().contains(QStringLiteral("Strana %1 z %1").arg(stranky.size())));
        // Option 1: the monthly subtotal.
        QVERIFY(pdfText(pdf).simplified().contains(QStringLiteral("Součet za leden 2024")));
    }

    // The voucher and the three reports with the longest details, written by the module:
    // every word of every long value is in the PDF.
    void longestDetailsToPdf_data()
    {
        QTest::addColumn<QString>("jmeno");
        QTest::addColumn<QString>("parametry");
        QTest::addColumn<int>("radku");
        QTest::addColumn<bool>("sMesicem");
        // Zero rows means a report without a table: the test then passes a null table, and the
        // voucher takes its contents from the parameters.
        QTest::newRow("voucher") << "Doklad.fr3" << dlouhe::doklad(QStringLiteral("99999"),
                                                                   QStringLiteral("devadesátdevěttisícdevětsetdevadesátdevět"))
                                 << 0 << true;
        QTest::newRow("month") << "PrehledMesicni.fr3" << dlouhe::mesic() << 45 << true;
        QTest::newRow("year") << "PrehledRocni.fr3" << dlouhe::rok() << 45 << false;
        QTest::newRow("book") << "PokladniKniha.fr3" << dlouhe::kniha() << 45 << true;
    }
    void longestDetailsToPdf()
    {
        QFETCH(QString, jmeno);
        QFETCH(QString, parametry);
        QFETCH(int, radku);
        QFETCH(bool, sMesicem);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is not installed; scripts/setup.sh installs it");
        const PametovaTabulka t = dlouhe::radky(radku, sMesicem);
        // The name of the data row goes into the file name, so the cases do not overwrite each
        // other's PDF.
        const QString pdf = m_dir.filePath(QStringLiteral("dlouhe-%1.pdf").arg(QTest::currentDataTag()));
        // The last argument is null here, so the module has to accept a caller that does not ask
        // for the error text.
        const int vysledek = m_rozhrani->SestavaDoPdf(sablona(jmeno), QStringLiteral("Sestava"), parametry, 1,
                                                      radku ? &t : nullptr, pdf, nullptr);
        QCOMPARE(vysledek, int(PdfHotovo));
        // With this variable set, the PDFs are also kept outside the temporary folder, which is
        // deleted at the end.
        const QString kam = qEnvironmentVariable("KASIBO_TISK_VYSTUP");
        if (!kam.isEmpty()) {
            QDir().mkpath(kam);
            // QFile::copy() refuses to overwrite, so a file left by an earlier run has to go
            // first.
            QFile::remove(QDir(kam).filePath(QFileInfo(pdf).fileName()));
            QFile::copy(pdf, QDir(kam).filePath(QFileInfo(pdf).fileName()));
        }
        // Without spaces and line breaks: a long word may be cut between two lines (and
        // pdftotext joins a word cut after a hyphen without it).
        static const QRegularExpression mezery(QStringLiteral("[\\s\\x{00A0}-]"));
        // Read without the layout mode, which would mix the lines of a wrapped value with the text
        // of the columns beside it.
        const QString text = pdfText(pdf, false).remove(mezery);
        QStringList hodnoty{dlouhe::kNazev, dlouhe::kUlice, dlouhe::kMesto, dlouhe::kTel, dlouhe::kEmail, dlouhe::kPokladnik};
        if (radku)
            hodnoty << dlouhe::kPopis;
        else
            hodnoty << dlouhe::kStrana << dlouhe::kPopis << QStringLiteral("=devadesátdevěttisícdevětsetdevadesátdevět=");
        // Taken by value because remove() changes the string in place. Both sides lose the same
        // characters, so "110 00" would be looked for as "11000".
        for (QString h : std::as_const(hodnoty))
            QVERIFY2(text.contains(h.remove(mezery)), qPrintable(h));
    }

    // What the module reports when it cannot make the PDF; the file names and the line in Czech.
    void pdfFailures_data()
    {
        QTest::addColumn<QString>("sablona");
        QTest::addColumn<QByteArray>("obsah");
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<int>("kod");
        QTest::addColumn<QString>("zprava");
        // Empty contents tell pdfFailures() not to create the template at all.
        QTest::newRow("missing template") << "Chybí.fr3" << QByteArray() << "a.pdf" << 1
                                          << "Předlohu sestavy „%1“ nelze otevřít";
        QTest::newRow("template does not parse") << "Vadná.fr3" << QByteArray("<sestava>\n<pas typ=\"data\">\n")
                                                 << "b.pdf" << 1 << "Předloha sestavy „%1“ je chybná, řádek 2: ";
        // The ledger from knihaZ() has Prijem and Vydaj but no Castka, so the template is well
        // formed and yet asks for a column that is not there.
        QTest::newRow("unknown field") << "Pole.fr3"
                                       << QByteArray("<sestava><pas typ=\"data\" vyska=\"5\"><text x=\"0\" y=\"0\" sirka=\"9\" "
                                                     "vyska=\"5\" text=\"[F:Castka]\"/></pas></sestava>")
                                       << "c.pdf" << 2 << "Předloha sestavy „%1“ používá pole „Castka“";
        // The template is in order; the folder for the PDF does not exist, and the module is
        // expected to report that rather than create it.
        QTest::newRow("file cannot be written") << "Dobrá.fr3" << QByteArray("<sestava/>") << "neni/slozka/d.pdf" << 3
                                                << "Soubor „%2“ nelze zapsat: složka neexistuje.";
    }
    void pdfFailures()
    {
        QFETCH(QString, sablona);
        QFETCH(QByteArray, obsah);
        QFETCH(QString, pdf);
        QFETCH(int, kod);
        QFETCH(QString, zprava);
        const QString cesta = m_dir.filePath(sablona);
        if (!obsah.isEmpty()) {
            // The file object ends with this block, which closes it and writes out its contents
            // before the module reads the template.
            QFile f(cesta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(obsah);
        }
        const QString soubor = m_dir.filePath(pdf);
        const PametovaTabulka t = knihaZ(nahodnePohyby(2));
        QString text;
        QCOMPARE(m_rozhrani->SestavaDoPdf(cesta, QStringLiteral("x"), QString(), 0, &t, soubor, &text), kod);
        // Replaced by name instead of with arg(), which fills the lowest number present: in the
        // message that has %2 alone, it would put the template's path in place of the PDF's.
        zprava.replace(QStringLiteral("%1"), QDir::toNativeSeparators(cesta));
        zprava.replace(QStringLiteral("%2"), QDir::toNativeSeparators(soubor));
        // Just the beginning is compared, since some messages go on with details after it.
        QVERIFY2(text.startsWith(zprava), qPrintable(text));
        // A failed export must not leave a file behind under the requested name.
        QVERIFY(!QFile::exists(soubor));
    }

    // The preview opens with the report's title; the caller's wait cursor steps aside while it
    // is open and comes back afterwards.
    void previewWindow()
    {
        // Five movements at two a day cover 1 to 3 March, all within the month of the report and
        // few enough for one page.
        const PametovaTabulka t = knihaZ(nahodnePohyby(5, QDate(2024, 3, 1)));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The results are stored here and checked after the call. A failing QVERIFY inside the
        // lambda would leave the lambda alone and let the test go on.
        bool bezKurzoru = false;
        int stran = 0;
        bool zavritViditelne = false;
        NaModalniOkno okno([&](QWidget *w) {
            bezKurzoru = QApplication::overrideCursor() == nullptr;
            // The upper limit of the page box serves as the number of pages in the preview.
            if (auto *strana = w->findChild<QSpinBox *>())
                stran = strana->maximum();
            // At the window's own size "Zavřít" shows as a button of its own, whatever part of
            // the tool bar has to go into the bar's overflow menu.
            QApplication::processEvents();
            auto *tlacitko = w->findChild<QToolButton *>(QStringLiteral("Tl_Zavrit"));
            zavritViditelne = tlacitko && tlacitko->isVisible() && tlacitko->defaultAction() &&
                              tlacitko->defaultAction()->text() == QStringLiteral("Zavřít") &&
                              w->rect().contains(tlacitko->geometry());
            // A picture of the window is saved on request. The folder is not created here;
            // longestDetailsToPdf(), which runs earlier, does that for the same variable.
            const QString kam = qEnvironmentVariable("KASIBO_TISK_VYSTUP");
            if (!kam.isEmpty())
                w->grab().save(QDir(kam).filePath(QStringLiteral("nahled.png")));
        });
        // Returns only after the window is closed, so everything the lambda collects is complete
        // on the next line.
        m_rozhrani->SestavaStandard(
            nullptr, sablona(QStringLiteral("PrehledMesicni.fr3")), QStringLiteral("Pokladní kniha za březen 2024"),
            QStringLiteral("NazevSubjektu|Firma|NazevObdobi|Březen|Mesic|3|Rok|2024|PocPrijem|10|PocVydaj|0|Mena|Kč"),
            1, t);
        QCOMPARE(okno.titulek, QStringLiteral("Pokladní kniha za březen 2024"));
        QVERIFY(zavritViditelne);
        QVERIFY(bezKurzoru);
        QCOMPARE(stran, 1);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Takes off the one cursor set at the start. If the module had left another on the stack,
        // the next check would find it.
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
    }

    // A template that does not parse: the module's own warning, and the call returns.
    void brokenTemplateWarns()
    {
        const QString cesta = m_dir.filePath(QStringLiteral("Rozbitá.fr3"));
        QFile f(cesta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<sestava>\n<pas typ=\"data\" vyska=\"5\">\n</sestava>\n");
        // Closed by hand because the object lives to the end of the test, and the module must find
        // the contents already written.
        f.close();
        QString text;
        NaModalniOkno okno([&](QWidget *w) {
            // If something other than a message box opens, the text stays empty and the last check
            // fails.
            if (auto *m = qobject_cast<QMessageBox *>(w))
                text = m->text();
        });
        m_rozhrani->SestavaNeDB(nullptr, cesta, QStringLiteral("Doklad"), QString(), 1);
        QCOMPARE(okno.titulek, QStringLiteral("Upozornění"));
        QVERIFY2(text.startsWith(QStringLiteral("Předloha sestavy „%1“ je chybná, řádek 3: ").arg(QDir::toNativeSeparators(cesta))),
                 qPrintable(text));
    }

    // The search moves the caller's current row.
    void searchMovesRow()
    {
        PametovaTabulka t;
        t.nazvy = {QStringLiteral("Datum"), QStringLiteral("CisloDokladu"), QStringLiteral("Popis"), QStringLiteral("Castka")};
        t.typy = {TypPole::Datum, TypPole::Text, TypPole::Text, TypPole::Cislo};
        t.radky = {{QDate(2024, 1, 1), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 100},
                   {QDate(2024, 1, 2), QStringLiteral("VPD0002"), QStringLiteral("Výplata zálohy"), 50}};
        // Starting on row 0 makes the move visible: "zaloh" is found without its accent in
        // "Výplata zálohy" on row 1.
        t.aktualni = 0;
        NaModalniOkno okno([](QWidget *w) {
            QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("Ed_Text")), QStringLiteral("zaloh"));
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Tl_Dalsi")), Qt::LeftButton);
        });
        m_rozhrani->Hledat(nullptr, t);
        QCOMPARE(okno.titulek, QStringLiteral("Hledat"));
        // The helper has rejected the dialog by now, so this also shows that closing the search
        // does not put the old row back.
        QCOMPARE(t.aktualni, 1);
    }

    // The code page table the module's headers share with the program's data layer agrees with
    // the platform's converter, where it has one.
    void codePage1250()
    {
        QStringDecoder icu("windows-1250");
        if (!icu.isValid())
            QSKIP("the platform has no windows-1250 converter");
        // Bytes below 0x80 are plain ASCII, so just the upper half is compared. The counter is an
        // int because an 8-bit one could never pass 0xFF and the loop would not end.
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char c = char(b);
            const QString nas = zCp1250(QByteArrayView(&c, 1));
            const QString jejich = icu.decode(QByteArrayView(&c, 1));
            // U+FFFD marks a byte the module's table leaves undefined. Converters may treat such
            // bytes differently, so they are left out of both comparisons.
            if (nas != QString(QChar(0xFFFD)))
                QCOMPARE(nas, jejich);
            // The way back must give the very same byte, so no two defined bytes may share a
            // character.
            if (nas != QString(QChar(0xFFFD)))
                QCOMPARE(doCp1250(nas), QByteArray(1, c));
        }
        // A character without a place in the code page becomes one question mark. That holds for
        // the emoji too, although QString stores it as two units.
        QCOMPARE(doCp1250(QStringLiteral("Žluťoučký kůň € ☺ 😀 漢")), QByteArray("\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2 \x80 ? ? ?"));
    }
};

// The preview, warning and search tests open real windows, so the macro's QApplication is needed
// here as well.
QTEST_MAIN(TestModul)
#include "tst_modul.moc"
