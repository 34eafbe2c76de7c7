// The report templates of the program folder (Ses/), rendered to PDF with the data the program
// passes and read back with pdftotext. Set KASIBO_TISK_VYSTUP to a folder to keep the PDFs.

#include "DlouheUdaje.h"
#include "Malir.h"
#include "Nahled.h"
#include "PametovaTabulka.h"
#include "PdfText.h"
#include "Predloha.h"
#include "Sestava.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tiskmod;

namespace {

QString sablona(const QString &jmeno)
{
    return QDir(qEnvironmentVariable("KASIBO_SOURCE_DIR")).filePath(QStringLiteral("Ses/") + jmeno);
}

const QString kVlastnik = QStringLiteral("NazevSubjektu|Truhlářství Dvořák s.r.o.|JmenoPokladnika|Jana Nováková");
const QString kAdresa = QStringLiteral("Ulice|Na Příkopě 12|PSC|110 00|Mesto|Praha 1|IC|12345678|DIC|CZ12345678|"
                                       "Tel|+420 222 333 444|Email|pokladna@dvorak.cz|Mena|Kč");

// The parameters of the month report for March 2024 with an opening balance of 3 800.
const QString kMesic = kVlastnik + QStringLiteral("|NazevObdobi|Březen|Mesic|3|Rok|2024|PocPrijem|5000|PocVydaj|1200|") + kAdresa;

// A text without its spaces and line breaks: a long word may be cut between two lines.
QString bezMezer(QString t)
{
    static const QRegularExpression mezery(QStringLiteral("[\\s\\x{00A0}]"));
    return t.remove(mezery);
}

// Everything a page must keep to, as a list of what is wrong with it: every item inside the
// printable area, every text inside its box, no text over another text or over a rule, and
// every text printed whole (nothing cut off or left out).
QStringList chybyStranky(const Stranka &s, const Predloha &p)
{
    constexpr double kTolerance = 0.01;  // mm
    const QRectF tisknutelna(p.okraje.left(), p.okraje.top(), p.velikost.width() - p.okraje.left() - p.okraje.right(),
                             p.velikost.height() - p.okraje.top() - p.okraje.bottom());
    const QRectF mez = tisknutelna.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
    const auto prekryti = [](const QRectF &a, const QRectF &b) {
        const QRectF x = a.intersected(b);
        return x.width() > kTolerance && x.height() > kTolerance;
    };
    const auto popis = [&s](const PolozkaStranky &x) {
        return QStringLiteral("strana %1, „%2“").arg(s.cislo).arg(x.puvodni.left(40));
    };
    QStringList chyby;
    QVector<const PolozkaStranky *> texty;
    for (const PolozkaStranky &x : s.polozky) {
        if (x.druh == Polozka::Druh::Cara) {
            if (!mez.contains(x.cara.p1()) || !mez.contains(x.cara.p2()))
                chyby << QStringLiteral("strana %1: čára mimo stránku").arg(s.cislo);
            continue;
        }
        if (!mez.contains(x.obdelnik))
            chyby << popis(x) + QStringLiteral(": rámeček mimo tisknutelnou plochu");
        if (x.druh != Polozka::Druh::Text || x.puvodni.trimmed().isEmpty())
            continue;
        texty << &x;
        if (!x.obdelnik.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(x.obsah))
            chyby << popis(x) + QStringLiteral(": text přesahuje svůj rámeček");
        if (x.zkraceno || bezMezer(x.text) != bezMezer(x.puvodni))
            chyby << popis(x) + QStringLiteral(": vytištěno jen „%1“").arg(x.text);
    }
    for (int i = 0; i < texty.size(); ++i)
        for (int j = i + 1; j < texty.size(); ++j)
            if (prekryti(texty[i]->obdelnik, texty[j]->obdelnik) || prekryti(texty[i]->obsah, texty[j]->obsah))
                chyby << popis(*texty[i]) + QStringLiteral(" a „%1“ se překrývají").arg(texty[j]->puvodni.left(40));
    // A rule runs along the edges of the boxes, never through a text.
    for (const PolozkaStranky &x : s.polozky) {
        if (x.druh != Polozka::Druh::Cara)
            continue;
        const QRectF cara = QRectF(x.cara.p1(), x.cara.p2()).normalized().adjusted(-0.05, -0.05, 0.05, 0.05);
        for (const PolozkaStranky *t : std::as_const(texty))
            if (prekryti(cara, t->obsah))
                chyby << popis(*t) + QStringLiteral(": přes text vede čára");
    }
    return chyby;
}

// Collapses runs of spaces, so that a row of the layout reads as one line of words.
QString radky(const QString &text)
{
    QStringList vysledek;
    for (const QString &r : text.split(QChar('\n')))
        vysledek << r.simplified();
    return vysledek.join(QChar('\n'));
}

} // namespace

class TestSablony : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_stran = 0;

    // Renders a template into a PDF and returns its pages as text (runs of spaces collapsed).
    QStringList vykresli(const QString &jmeno, const QString &parametry, const QString &titulek,
                         const Tabulka *tabulka, int volba = 0, int *stran = nullptr)
    {
        Sestava s(Predloha::nacti(sablona(jmeno)), tabulka, rozeberParametry(parametry), volba, titulek);
        s.rozvrhni();
        if (stran)
            *stran = s.pocetStran();
        const QString pdf = m_dir.filePath(QFileInfo(jmeno).completeBaseName() + QStringLiteral(".pdf"));
        ulozPdf(s, pdf, titulek);
        const QString kam = qEnvironmentVariable("KASIBO_TISK_VYSTUP");
        if (!kam.isEmpty()) {
            QDir().mkpath(kam);
            const QString cil = QDir(kam).filePath(QFileInfo(pdf).fileName().replace(
                QStringLiteral(".pdf"), QStringLiteral("-%1.pdf").arg(QString(QTest::currentDataTag()).isEmpty()
                                                                           ? QString::number(volba)
                                                                           : QString(QTest::currentDataTag()))));
            QFile::remove(cil);
            QFile::copy(pdf, cil);
        }
        QStringList stranky;
        for (const QString &text : pdfStranky(pdf))
            stranky << radky(text);
        return stranky;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        QVERIFY(m_dir.isValid());
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is not installed; scripts/setup.sh installs it");
    }

    void everyTemplateReads_data()
    {
        QTest::addColumn<QString>("jmeno");
        for (const char *j : {"PokladniKniha.fr3", "PrehledMesicni.fr3", "PrehledRocni.fr3", "Doklad.fr3"})
            QTest::newRow(j) << QString::fromLatin1(j);
    }
    void everyTemplateReads()
    {
        QFETCH(QString, jmeno);
        const Predloha p = Predloha::nacti(sablona(jmeno));
        QCOMPARE(p.velikost, QSizeF(210, 297));
    }

    // A month over three pages: the header, the opening balance, the carry-overs, the totals.
    void monthReport()
    {
        const PametovaTabulka t = knihaZ(nahodnePohyby(60, QDate(2024, 3, 1)));
        int stran = 0;
        const QStringList s = vykresli(QStringLiteral("PrehledMesicni.fr3"), kMesic,
                                       QStringLiteral("Pokladní kniha za březen 2024"), &t, 0, &stran);
        QVERIFY2(stran >= 2, qPrintable(QString::number(stran)));
        QCOMPARE(s.size(), stran);
        QVERIFY(s[0].contains(QStringLiteral("POKLADNÍ KNIHA")));
        QVERIFY(s[0].contains(QStringLiteral("Období: březen 2024")));
        QVERIFY(s[0].contains(QStringLiteral("Truhlářství Dvořák s.r.o.")));
        QVERIFY(s[0].contains(QStringLiteral("110 00 Praha 1")));
        QVERIFY(s[0].contains(QStringLiteral("IČ: 12345678")));
        QVERIFY(s[0].contains(QStringLiteral("DIČ: CZ12345678")));
        QVERIFY2(s[0].contains(QStringLiteral("Datum Text Příjem Výdaj Zůstatek")), qPrintable(s[0]));
        QVERIFY(s[0].contains(QStringLiteral("Počáteční stav 3 800,00")));
        // The first row: income of 100 on 1 March.
        QVERIFY2(s[0].contains(QStringLiteral("1.3.2024 PPD0001 Tržba za zboží 1 100,00 3 900,00")), qPrintable(s[0]));
        for (int i = 0; i < stran; ++i)
            QVERIFY2(s[i].contains(QStringLiteral("Strana %1 z %2").arg(i + 1).arg(stran)), qPrintable(s[i]));
        // What leaves a page arrives on the next one.
        static const QRegularExpression na(QStringLiteral("Převod na další stranu ([-\\d ]+,\\d\\d) ([-\\d ]+,\\d\\d) ([-\\d ]+,\\d\\d)"));
        static const QRegularExpression z(QStringLiteral("Převod z předchozí strany ([-\\d ]+,\\d\\d) ([-\\d ]+,\\d\\d) ([-\\d ]+,\\d\\d)"));
        for (int i = 0; i + 1 < stran; ++i) {
            const auto a = na.match(s[i]);
            const auto b = z.match(s[i + 1]);
            QVERIFY2(a.hasMatch(), qPrintable(s[i]));
            QVERIFY2(b.hasMatch(), qPrintable(s[i + 1]));
            for (int c = 1; c <= 3; ++c)
                QCOMPARE(b.captured(c), a.captured(c));
        }
        QVERIFY(!s.last().contains(QStringLiteral("Převod na další stranu")));
        QVERIFY(s.last().contains(QStringLiteral("Konečný zůstatek")));
        QVERIFY(s.last().contains(QStringLiteral("Jana Nováková")));
        QVERIFY(s.last().contains(QStringLiteral("Sestavil (pokladník)")));
    }

    // The totals agree with the rows: opening 3 800 + income − expense.
    void monthTotals()
    {
        const PametovaTabulka t = knihaZ({{QDate(2024, 3, 1), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 2000},
                                          {QDate(2024, 3, 5), QStringLiteral("VPD0002"), QStringLiteral("Papír"), -350},
                                          {QDate(2024, 3, 31), QStringLiteral("PPD0003"), QStringLiteral("Tržba"), 12500}});
        const QStringList s = vykresli(QStringLiteral("PrehledMesicni.fr3"), kMesic,
                                       QStringLiteral("Pokladní kniha za březen 2024"), &t);
        QCOMPARE(s.size(), 1);
        QVERIFY2(s[0].contains(QStringLiteral("5.3.2024 VPD0002 Papír 350,00 5 450,00")), qPrintable(s[0]));
        QVERIFY(s[0].contains(QStringLiteral("Celkem 14 500,00 350,00 17 950,00")));
        QVERIFY(s[0].contains(QStringLiteral("Konečný zůstatek 17 950,00 Kč")));
        QVERIFY(s[0].contains(QStringLiteral("Strana 1 z 1")));
        QVERIFY(!s[0].contains(QStringLiteral("Převod")));
    }

    // The year report closes every month with its own sums and the balance at its end.
    void yearReportMonthSubtotals()
    {
        const PametovaTabulka t = knihaZ({{QDate(2024, 1, 10), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1000},
                                          {QDate(2024, 1, 20), QStringLiteral("VPD0002"), QStringLiteral("Nájem"), -300},
                                          {QDate(2024, 2, 3), QStringLiteral("PPD0003"), QStringLiteral("Tržba"), 500},
                                          {QDate(2024, 10, 1), QStringLiteral("VPD0004"), QStringLiteral("Opravy"), -200}},
                                         false);
        const QString par = kVlastnik + QStringLiteral("|Rok|2024|PocPrijem|0|PocVydaj|0|") + kAdresa;
        const QStringList s = vykresli(QStringLiteral("PrehledRocni.fr3"), par, QStringLiteral("Pokladní kniha za rok 2024"), &t);
        QCOMPARE(s.size(), 1);
        QVERIFY(s[0].contains(QStringLiteral("Období: rok 2024")));
        QVERIFY2(s[0].contains(QStringLiteral("Součet za leden 1 000,00 300,00 700,00")), qPrintable(s[0]));
        QVERIFY(s[0].contains(QStringLiteral("Součet za únor 500,00 0,00 1 200,00")));
        QVERIFY(s[0].contains(QStringLiteral("Součet za říjen 0,00 200,00 1 000,00")));
        QVERIFY(s[0].contains(QStringLiteral("Konečný zůstatek 1 000,00 Kč")));
        QCOMPARE(s[0].count(QStringLiteral("Součet za")), 3);
    }

    // The whole book: option 1 adds the monthly subtotals, option 0 leaves them out.
    void wholeBookOption()
    {
        const PametovaTabulka t = knihaZ({{QDate(2023, 12, 30), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1000},
                                          {QDate(2024, 1, 2), QStringLiteral("VPD0002"), QStringLiteral("Nájem"), -300}});
        const QString par = kVlastnik + QStringLiteral("|") + kAdresa;
        const QStringList s1 = vykresli(QStringLiteral("PokladniKniha.fr3"), par, QStringLiteral("Pokladní kniha"), &t, 1);
        QVERIFY2(s1[0].contains(QStringLiteral("Součet za prosinec 2023 1 000,00 0,00 1 000,00")), qPrintable(s1[0]));
        QVERIFY(s1[0].contains(QStringLiteral("Součet za leden 2024 0,00 300,00 700,00")));
        QVERIFY(s1[0].contains(QStringLiteral("Počáteční stav 0,00")));
        const QStringList s0 = vykresli(QStringLiteral("PokladniKniha.fr3"), par, QStringLiteral("Pokladní kniha"), &t, 0);
        QVERIFY(!s0[0].contains(QStringLiteral("Součet za")));
        QVERIFY(s0[0].contains(QStringLiteral("Konečný zůstatek 700,00 Kč")));
    }

    // A page range goes to the printer, each page as laid out for the preview.
    void printPageRange()
    {
        const PametovaTabulka t = knihaZ(nahodnePohyby(120));
        Sestava s(Predloha::nacti(sablona(QStringLiteral("PokladniKniha.fr3"))), &t, rozeberParametry(kMesic), 0,
                  QStringLiteral("Pokladní kniha"));
        s.rozvrhni();
        QVERIFY(s.pocetStran() >= 4);
        QPrinter tiskarna(QPrinter::HighResolution);
        nastavTiskarnu(tiskarna, s.predloha(), QStringLiteral("Pokladní kniha"));
        tiskarna.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = m_dir.filePath(QStringLiteral("tiskarna.pdf"));
        tiskarna.setOutputFileName(pdf);
        tiskni(s, tiskarna, QStringLiteral("Pokladní kniha"), 2, 3);
        const QStringList stranky = pdfStranky(pdf);
        QCOMPARE(stranky.size(), 2);
        QVERIFY(radky(stranky[0]).contains(QStringLiteral("Strana 2 z %1").arg(s.pocetStran())));
        QVERIFY(radky(stranky[1]).contains(QStringLiteral("Strana 3 z %1").arg(s.pocetStran())));
    }

    // Storno in the progress window stops a long PDF: no half-written file, and a file that
    // was there before stays as it was. A print stops the same way: no page after Storno.
    void cancelledLongPrint()
    {
        const PametovaTabulka t = knihaZ(nahodnePohyby(400));
        Sestava s(Predloha::nacti(sablona(QStringLiteral("PokladniKniha.fr3"))), &t, rozeberParametry(kMesic), 0,
                  QStringLiteral("Pokladní kniha"));
        s.rozvrhni();
        QVERIFY(s.pocetStran() > 6);
        const QString pdf = m_dir.filePath(QStringLiteral("přerušená.pdf"));
        {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("dřívější soubor");
        }
        const auto storno = [this](OknoPrubehu &okno, int po) {
            return [&okno, po, this](int hotovo, int celkem) {
                ++m_stran;
                if (hotovo == po) {
                    const QString kam = qEnvironmentVariable("KASIBO_TISK_VYSTUP");
                    if (!kam.isEmpty())
                        okno.dialog()->grab().save(QDir(kam).filePath(QStringLiteral("prubeh.png")));
                    QTest::mouseClick(okno.dialog()->findChild<QPushButton *>(), Qt::LeftButton);
                }
                return okno(hotovo, celkem);
            };
        };
        {
            OknoPrubehu okno(nullptr, QStringLiteral("Uložení do PDF – Pokladní kniha"), s.pocetStran());
            okno.dialog()->setMinimumDuration(0);
            m_stran = 0;
            QVERIFY(!ulozPdf(s, pdf, QStringLiteral("Pokladní kniha"), storno(okno, 3)));
            QCOMPARE(m_stran, 3);
            QVERIFY2(okno.dialog()->labelText().contains(QStringLiteral("z %1 stran").arg(s.pocetStran())),
                     qPrintable(okno.dialog()->labelText()));
        }
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("dřívější soubor"));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*přerušená*")}, QDir::Files), QStringList{QFileInfo(pdf).fileName()});

        QPrinter tiskarna(QPrinter::HighResolution);
        nastavTiskarnu(tiskarna, s.predloha(), QStringLiteral("Pokladní kniha"));
        tiskarna.setOutputFormat(QPrinter::PdfFormat);
        tiskarna.setOutputFileName(m_dir.filePath(QStringLiteral("tiskarna-storno.pdf")));
        OknoPrubehu okno(nullptr, QStringLiteral("Tisk – Pokladní kniha"), s.pocetStran());
        m_stran = 0;
        QVERIFY(!tiskni(s, tiskarna, QStringLiteral("Pokladní kniha"), 0, 0, storno(okno, 2)));
        QCOMPARE(m_stran, 2);
    }

    // A printer that cannot be used: a message, no crash.
    void failingPrinter()
    {
        Sestava s(Predloha::nacti(sablona(QStringLiteral("Doklad.fr3"))), nullptr, {}, 0, QStringLiteral("Doklad"));
        s.rozvrhni();
        QPrinter tiskarna(QPrinter::HighResolution);
        tiskarna.setOutputFormat(QPrinter::PdfFormat);
        tiskarna.setOutputFileName(QStringLiteral("/neexistuje/slozka/doklad.pdf"));
        try {
            tiskni(s, tiskarna, QStringLiteral("Doklad"));
            QFAIL("the printer's failure went unnoticed");
        } catch (const ChybaSestavy &e) {
            QVERIFY2(e.zprava.startsWith(QStringLiteral("Tisk se nezdařil")), qPrintable(e.zprava));
        }
    }

    // The longest details stay inside the page and inside their boxes, whole, over nothing
    // else; the PDF then holds every word of them.
    void longestDetails_data()
    {
        QTest::addColumn<QString>("jmeno");
        QTest::addColumn<QString>("parametry");
        QTest::addColumn<int>("radku");
        QTest::addColumn<int>("volba");
        QTest::addColumn<bool>("sMesicem");
        QTest::newRow("voucher") << "Doklad.fr3" << dlouhe::doklad(QStringLiteral("2147483647"), QString()) << 0 << 0 << true;
        QTest::newRow("month") << "PrehledMesicni.fr3" << dlouhe::mesic() << 70 << 0 << true;
        QTest::newRow("year") << "PrehledRocni.fr3" << dlouhe::rok() << 70 << 0 << false;
        QTest::newRow("book") << "PokladniKniha.fr3" << dlouhe::kniha() << 70 << 1 << true;
    }
    void longestDetails()
    {
        QFETCH(QString, jmeno);
        QFETCH(QString, parametry);
        QFETCH(int, radku);
        QFETCH(int, volba);
        QFETCH(bool, sMesicem);
        const PametovaTabulka t = dlouhe::radky(radku, sMesicem);
        const QString titulek = radku ? QStringLiteral("Pokladní kniha za listopad 2024") : QStringLiteral("Výdajový pokladní doklad");
        Sestava s(Predloha::nacti(sablona(jmeno)), radku ? &t : nullptr, rozeberParametry(parametry), volba, titulek);
        s.rozvrhni();
        QStringList chyby;
        QStringList vse;
        for (int i = 0; i < s.pocetStran(); ++i) {
            const Stranka st = s.stranka(i);
            chyby << chybyStranky(st, s.predloha());
            vse << st.texty();
        }
        QVERIFY2(chyby.isEmpty(), qPrintable(chyby.join(QChar('\n'))));
        const QString text = bezMezer(vse.join(QString()));
        QStringList hodnoty{dlouhe::kNazev, dlouhe::kUlice, dlouhe::kMesto, dlouhe::kTel, dlouhe::kEmail, dlouhe::kPokladnik};
        if (radku && volba == 0)  // the month and the year start from the opening balance
            hodnoty << QStringLiteral("-999999999999999,00");
        if (radku)
            hodnoty << dlouhe::kPopis << QStringLiteral("2147483648,00");
        else
            hodnoty << dlouhe::kStrana << dlouhe::kPopis << QStringLiteral("VPD9999") << QStringLiteral("2147483647,00Kč");
        for (const QString &h : std::as_const(hodnoty))
            QVERIFY2(text.contains(bezMezer(h)), qPrintable(h));

        // The PDF holds the same, line after line in the order they were written (pdftotext
        // joins a word cut after a hyphen without it).
        const QStringList stranky = vykresli(jmeno, parametry, titulek, radku ? &t : nullptr, volba);
        QCOMPARE(stranky.size(), s.pocetStran());
        const auto bezPomlcek = [](const QString &x) { return bezMezer(x).remove(QChar('-')); };
        const QString pdf = bezPomlcek(pdfText(m_dir.filePath(QFileInfo(jmeno).completeBaseName() + QStringLiteral(".pdf")), false));
        for (const QString &h : std::as_const(hodnoty))
            QVERIFY2(pdf.contains(bezPomlcek(h)), qPrintable(h));
    }

    // A report whose last row ends a page: the last row moves over to the totals, so that
    // "Převod na další stranu" stands only where rows go on, never after the final totals,
    // and no page holds only the carried sums and the totals. Yet no page that rows go on from
    // ends more than a few rows short: when the whole end would leave it so, the last row and
    // the totals stay on it and the recapitulation with the signatures goes over alone. Tried
    // with every length of a month around the first two breaks of the page.
    void carryOverOnlyWhereRowsGoOn()
    {
        static const QRegularExpression cislo(QStringLiteral("^[PV]PD\\d{4}$"));
        int stranVsech = 0;
        int samotnychRekapitulaci = 0;
        for (int radku = 20; radku <= 80; ++radku) {
            const PametovaTabulka t = knihaZ(nahodnePohyby(radku, QDate(2024, 3, 1)));
            Sestava s(Predloha::nacti(sablona(QStringLiteral("PrehledMesicni.fr3"))), &t, rozeberParametry(kMesic), 0,
                      QStringLiteral("Pokladní kniha za březen 2024"));
            s.rozvrhni();
            const Predloha &pr = s.predloha();
            const double dno = pr.velikost.height() - pr.okraje.bottom() - 7;   // above the page footer
            stranVsech = std::max(stranVsech, s.pocetStran());
            int videno = 0;
            for (int i = 0; i < s.pocetStran(); ++i) {
                const Stranka st = s.stranka(i);
                const QStringList texty = st.texty();
                const int radkuStrany = int(texty.filter(cislo).size());
                videno += radkuStrany;
                const QString kde = QStringLiteral("%1 řádků, strana %2").arg(radku).arg(i + 1);
                const bool na = texty.contains(QStringLiteral("Převod na další stranu"));
                const bool z = texty.contains(QStringLiteral("Převod z předchozí strany"));
                const bool celkem = texty.contains(QStringLiteral("Celkem"));
                QCOMPARE(na, i + 1 < s.pocetStran() && videno < radku);
                QCOMPARE(z, i > 0 && radkuStrany > 0);
                if (radkuStrany == 0) {
                    // Only the recapitulation, after a page that ended with the last row and the totals.
                    QVERIFY2(i + 1 == s.pocetStran() && !celkem && texty.contains(QStringLiteral("Rekapitulace")),
                             qPrintable(kde));
                    ++samotnychRekapitulaci;
                }
                if (na)
                    QVERIFY2(!celkem, qPrintable(kde));
                if (celkem)
                    QCOMPARE(videno, radku);   // the totals stand with the last row
                if (na) {   // rows go on from this page: it ends at most a few rows short
                    double spodek = 0;
                    for (const PolozkaStranky &x : st.polozky) {
                        const double b = x.druh == Polozka::Druh::Cara ? std::max(x.cara.y1(), x.cara.y2())
                                                                        : x.obdelnik.bottom();
                        if (b <= dno + 1e-6)
                            spodek = std::max(spodek, b);
                    }
                    QVERIFY2(dno - spodek < 4 * 5.5, qPrintable(kde + QStringLiteral(": prázdné %1 mm").arg(dno - spodek)));
                }
            }
            QCOMPARE(videno, radku);
        }
        QVERIFY(stranVsech >= 3);  // the range crossed at least two page breaks
        QVERIFY(samotnychRekapitulaci > 0);
    }

    // A saved voucher is offered under its kind and number; a report without a name of its own
    // under its title.
    void fileNameOfSavedReport()
    {
        Sestava doklad(Predloha::nacti(sablona(QStringLiteral("Doklad.fr3"))), nullptr,
                       rozeberParametry(QStringLiteral("Nazev|Firma|CisloDokladu|VPD0012|Castka|100|Mena|Kč|Pohyb|0")),
                       0, QStringLiteral("Výdajový pokladní doklad"));
        QCOMPARE(doklad.nazevSouboru(), QStringLiteral("Výdajový pokladní doklad VPD0012"));
        const PametovaTabulka t = knihaZ(nahodnePohyby(3, QDate(2024, 3, 1)));
        Sestava mesic(Predloha::nacti(sablona(QStringLiteral("PrehledMesicni.fr3"))), &t, rozeberParametry(kMesic), 0,
                      QStringLiteral("Pokladní kniha za březen 2024"));
        QCOMPARE(mesic.nazevSouboru(), QStringLiteral("Pokladní kniha za březen 2024"));
    }

    // The amount in words between guards; a dotted line instead when the words do not cover it.
    void voucherAmountInWords_data()
    {
        QTest::addColumn<QString>("castka");
        QTest::addColumn<QString>("slovy");
        QTest::addColumn<QString>("vytisteno");
        QTest::newRow("1 250 Kč") << "1250" << "jedentisícdvěstěpadesát" << "=jedentisícdvěstěpadesát=";
        QTest::newRow("99 999 Kč") << "99999" << "devadesátdevěttisícdevětsetdevadesátdevět"
                                   << "=devadesátdevěttisícdevětsetdevadesátdevět=";
        QTest::newRow("150 000 Kč") << "150000" << "" << "";
    }
    void voucherAmountInWords()
    {
        QFETCH(QString, castka);
        QFETCH(QString, slovy);
        QFETCH(QString, vytisteno);
        Sestava s(Predloha::nacti(sablona(QStringLiteral("Doklad.fr3"))), nullptr,
                  rozeberParametry(QStringLiteral("Nazev|Firma|Castka|%1|CastkaSlovy|%2|Mena|Kč|Pohyb|1").arg(castka, slovy)), 0,
                  QStringLiteral("Příjmový pokladní doklad"));
        s.rozvrhni();
        const Stranka st = s.stranka(0);
        QVERIFY2(chybyStranky(st, s.predloha()).isEmpty(), qPrintable(chybyStranky(st, s.predloha()).join(QChar('\n'))));
        // The words' cell: right of the amount, below its label.
        const PolozkaStranky *popisek = st.najdi(QStringLiteral("Slovy (Kč)")).value(0);
        QVERIFY(popisek);
        const QRectF bunka(popisek->obdelnik.left(), popisek->obdelnik.bottom(), 183 + 15 - popisek->obdelnik.left(), 13);
        QStringList texty;
        int tecek = 0;
        for (const PolozkaStranky &x : st.polozky) {
            if (x.druh == Polozka::Druh::Text && !x.text.isEmpty() && bunka.intersects(x.obdelnik))
                texty << x.text;
            if (x.druh == Polozka::Druh::Cara && x.teckovane && bunka.contains(x.cara.p1()) && bunka.contains(x.cara.p2()) &&
                x.cara.length() > 100)
                ++tecek;
        }
        QCOMPARE(texty, vytisteno.isEmpty() ? QStringList() : QStringList{vytisteno});
        QCOMPARE(tecek, vytisteno.isEmpty() ? 1 : 0);
        // Zaúčtoval: the signature of the one who books it, next to the cashier's.
        QCOMPARE(st.najdi(QStringLiteral("Zaúčtoval")).size(), 1);
        QCOMPARE(st.najdi(QStringLiteral("datum a podpis")).size(), 5);
    }

    // The voucher carries what the program passes in its parameters.
    void voucher_data()
    {
        QTest::addColumn<QString>("pohyb");
        QTest::addColumn<QString>("titulek");
        QTest::addColumn<QString>("strana");
        QTest::addColumn<QString>("podpis");
        QTest::newRow("prijmovy") << QStringLiteral("1") << QStringLiteral("Příjmový pokladní doklad")
                                  << QStringLiteral("Přijato od") << QStringLiteral("Podpis plátce");
        QTest::newRow("vydajovy") << QStringLiteral("0") << QStringLiteral("Výdajový pokladní doklad")
                                  << QStringLiteral("Vyplaceno komu") << QStringLiteral("Podpis příjemce");
    }
    void voucher()
    {
        QFETCH(QString, pohyb);
        QFETCH(QString, titulek);
        QFETCH(QString, strana);
        QFETCH(QString, podpis);
        const QString par = QStringLiteral("Nazev|Truhlářství Dvořák s.r.o.|Ulice|Na Příkopě 12|PSC|110 00|Mesto|Praha 1|"
                                           "IC|12345678|DIC|CZ12345678|Tel|+420 222 333 444|Email|pokladna@dvorak.cz|"
                                           "CisloDokladu|PPD0007|Datum|05.03.2024|Mena|Kč|Pohyb|")
                            + pohyb
                            + QStringLiteral("|Jmeno|Petr Svoboda, Dlouhá 5, Brno, IČ: 87654321|Castka|1250|"
                                             "CastkaSlovy|jedentisícdvěstěpadesát|UcelPlatby|Úhrada faktury 2024/015|"
                                             "Pokladnik|Jana Nováková");
        const QStringList s = vykresli(QStringLiteral("Doklad.fr3"), par, titulek, nullptr);
        QCOMPARE(s.size(), 1);
        const QString &t = s[0];
        QVERIFY2(t.contains(titulek.toUpper()), qPrintable(t));
        for (const QString &ocekavany :
             {QStringLiteral("PPD0007"), QStringLiteral("05.03.2024"), QStringLiteral("Truhlářství Dvořák s.r.o."),
              QStringLiteral("Na Příkopě 12"), QStringLiteral("110 00 Praha 1"), QStringLiteral("IČ: 12345678"),
              QStringLiteral("DIČ: CZ12345678"), strana, QStringLiteral("Petr Svoboda, Dlouhá 5, Brno, IČ: 87654321"),
              QStringLiteral("1 250,00 Kč"), QStringLiteral("=jedentisícdvěstěpadesát="),
              QStringLiteral("Úhrada faktury 2024/015"), QStringLiteral("Jana Nováková"), QStringLiteral("Schválil"),
              QStringLiteral("Vystavil"), podpis})
            QVERIFY2(t.contains(ocekavany), qPrintable(ocekavany + QStringLiteral("\n") + t));
    }
};

QTEST_MAIN(TestSablony)
#include "tst_sablony.moc"
