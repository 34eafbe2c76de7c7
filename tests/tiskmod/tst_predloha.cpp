// Reading report templates: what a broken template tells the user, and what placeholders,
// expressions and formats make of values.

#include "Predloha.h"
#include "Sestava.h"
#include "Sablona.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using namespace tiskmod;

namespace {

// Values for one placeholder: parameters and fields by name.
class PevnyKontext : public Kontext
{
public:
    // Lays the values out in the order in which the dictionary lists its names, so that slot i of
    // a compiled template meets the value of the i-th name. The dictionary must therefore be
    // filled before this runs: build the Sablona first, then the context.
    PevnyKontext(const Slovnik &s, const QHash<QString, QVariant> &par, const QHash<QString, QVariant> &pole)
    {
        // A name without a value becomes an invalid QVariant and still takes its slot; skipping it
        // would shift the later values by one.
        for (const QString &n : s.parametry())
            m_par << par.value(n);
        for (const QString &n : s.pole())
            m_pole << pole.value(n);
    }
    // QVector::value gives an invalid QVariant for a slot out of range instead of asserting.
    QVariant parametr(int slot) const override { return m_par.value(slot); }
    QVariant pole(int slot) const override { return m_pole.value(slot); }
    // No row of placeholders_data reads a variable, so a constant is enough here.
    double promenna(Rozsah, int) const override { return 0; }
    int strana() const override { return 2; }
    int stran() const override { return 7; }
    int radek() const override { return 1; }
    int volba() const override { return 1; }
    // Mixed case with accented letters, so that the "velka" format has something to change.
    QString titulek() const override { return QStringLiteral("Pokladní kniha za březen 2024"); }

private:
    QVector<QVariant> m_par, m_pole;
};

// The no-break space that separates thousands in the expected amounts. It looks like an ordinary
// space in a failure message, but the two do not compare equal.
const QString nbsp = QString(QChar(0x00A0));

} // namespace

// Qt Test runs the private slots as tests, initTestCase first. A slot with a partner named _data
// runs once per row of that partner.
class TestPredloha : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the locale before the first test, so that decimal commas and month names do not depend
    // on the settings of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    void placeholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ocekavany");
        const QString n = nbsp;
        // Castka comes in as the text "1250": the pattern groups it, adds two decimals and keeps
        // what follows the digits. The space before Kč is the ordinary one from the pattern, not
        // the no-break one.
        QTest::newRow("amount pattern with currency") << "[P:Castka|#,##0.00 Kč]" << "1" + n + "250,00 Kč";
        QTest::newRow("millions") << "[1234567|#,##0.00]" << "1" + n + "234" + n + "567,00";
        QTest::newRow("negative amount") << "[0 - 1234.5|#,##0.00]" << "-1" + n + "234,50";
        // The half goes up: 2.345 gives 2,35.
        QTest::newRow("rounding to cents") << "[2.345|0.00]" << QStringLiteral("2,35");
        QTest::newRow("zero padding") << "[7|000]" << QStringLiteral("007");
        // Vydaj is a known field holding an invalid QVariant. The result is empty although the
        // pattern has fixed zeros, so an empty amount differs from 0,00.
        QTest::newRow("empty field prints nothing") << "[F:Vydaj|#,##0.00]" << QString();
        QTest::newRow("date field") << "[F:Datum|d.M.yyyy]" << QStringLiteral("5.3.2024");
        // The parameter is the text 2024-03-05, not a QDate; the date format has to recognise it.
        QTest::newRow("ISO date in a text") << "[P:Iso|d. M. yyyy]" << QStringLiteral("5. 3. 2024");
        QTest::newRow("month name lower") << "[F:Datum|mesic]" << QStringLiteral("březen");
        QTest::newRow("month name capital") << "[F:Datum|Mesic]" << QStringLiteral("Březen");
        QTest::newRow("lower case") << "[P:NazevObdobi|mala] [P:Rok]" << QStringLiteral("březen 2024");
        QTest::newRow("upper case title") << "[Titulek|velka]" << QStringLiteral("POKLADNÍ KNIHA ZA BŘEZEN 2024");
        // Both operands are texts, "5000" and "1200", and are subtracted as numbers. Without a
        // format the result has neither decimals nor grouping.
        QTest::newRow("no format: whole number") << "[P:PocPrijem - P:PocVydaj]" << QStringLiteral("3800");
        // 2 + 12 = 14, while the parentheses make it 5 * 4 = 20.
        QTest::newRow("precedence") << "[2 + 3 * 4] [(2 + 3) * 4]" << QStringLiteral("14 20");
        // The result is a plain 0, not an infinity or an error in the middle of a report.
        QTest::newRow("division by zero") << "[10 / 0]" << QStringLiteral("0");
        // Pohyb is the text "1" and must equal the number 1 for the first branch to be taken.
        QTest::newRow("condition true") << "[Kdyz(P:Pohyb = 1, 'Přijato od', 'Vyplaceno komu')]" << QStringLiteral("Přijato od");
        QTest::newRow("condition on text number") << "[Kdyz(P:Nula = 1, 'a', 'b')]" << QStringLiteral("b");
        // The + that adds numbers in the precedence row joins here, because "Březen" is not a
        // number.
        QTest::newRow("joined texts") << "[P:NazevObdobi + ' ' + P:Rok]" << QStringLiteral("Březen 2024");
        // Two results side by side, not ten: 1 for the parameter without a value, 0 for the year.
        QTest::newRow("empty test") << "[Prazdne(P:Chybi)][Prazdne(P:Rok)]" << QStringLiteral("10");
        QTest::newRow("date parts") << "[Den(F:Datum)].[Mesic(F:Datum)].[Rok(F:Datum)]" << QStringLiteral("5.3.2024");
        QTest::newRow("missing parameter") << "<[P:Chybi]>" << QStringLiteral("<>");
        // A doubled [ prints one bracket, and the text up to the lone ] stays literal, so P:X is
        // not looked up. The page numbers come from strana() and stran() of the context.
        QTest::newRow("escaped bracket") << "[[P:X] [Strana] z [Stran]" << QStringLiteral("[P:X] 2 z 7");
        // A bar normally starts the format; between apostrophes it belongs to the text.
        QTest::newRow("bar inside apostrophes") << "[Kdyz(1, 'a|b', '')]" << QStringLiteral("a|b");
        // Neither number is a month: the first does not even fit into 64 bits, the second is -3.
        // Both must print nothing rather than pick a wrong name.
        QTest::newRow("month name of no month") << "<[99999999999999999999|mesic]><[0 - 3|Mesic]>" << QStringLiteral("<><>");
        QTest::newRow("logic") << "[Kdyz(P:Pohyb = 1 a ne Prazdne(P:Rok), 'ano', 'ne')]" << QStringLiteral("ano");
    }
    void placeholders()
    {
        QFETCH(QString, text);
        QFETCH(QString, ocekavany);
        Slovnik s;
        // Compiling the text enters the names it uses into s, which the context below reads.
        // Swapping the two would leave the context without values.
        const Sablona sablona(text, s);
        const PevnyKontext k(s,
                             {{QStringLiteral("Castka"), QStringLiteral("1250")},
                              {QStringLiteral("Iso"), QStringLiteral("2024-03-05")},
                              {QStringLiteral("NazevObdobi"), QStringLiteral("Březen")},
                              {QStringLiteral("Rok"), QStringLiteral("2024")},
                              {QStringLiteral("PocPrijem"), QStringLiteral("5000")},
                              {QStringLiteral("PocVydaj"), QStringLiteral("1200")},
                              {QStringLiteral("Pohyb"), QStringLiteral("1")},
                              {QStringLiteral("Nula"), QStringLiteral("0")}},
                             {{QStringLiteral("Datum"), QDate(2024, 3, 5)}, {QStringLiteral("Vydaj"), QVariant()}});
        QCOMPARE(sablona.text(k), ocekavany);
    }

    // A template that cannot be used says which file and which line, in Czech.
    void brokenTemplate_data()
    {
        // The columns are the template, the line expected in the message, counted from 1, and a
        // piece of the message text.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("radek");
        QTest::addColumn<QString>("cast");
        const QByteArray hlava = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sestava>\n";
        QTest::newRow("unclosed element") << hlava + "<pas typ=\"data\" vyska=\"5\">\n<text x=\"0\" y=\"0\" sirka=\"5\" vyska=\"5\"/>\n"
                                          << 5 << QStringLiteral("předčasně končí");
        QTest::newRow("mismatched tags") << hlava + "<pas typ=\"data\" vyska=\"5\">\n</stranka>\n</sestava>\n" << 4
                                         << QStringLiteral("správně utvořené XML");
        QTest::newRow("unknown element") << hlava + "<stranka/>\n<tabulka/>\n</sestava>\n" << 4
                                         << QStringLiteral("neznámý prvek <tabulka>");
        QTest::newRow("misspelt attribute") << hlava + "<pas typ=\"data\" vyska=\"5\">\n<text x=\"0\" y=\"0\" sirak=\"5\" vyska=\"5\"/>\n</pas></sestava>\n"
                                            << 4 << QStringLiteral("nezná atribut „sirak“");
        QTest::newRow("not a number") << hlava + "<pas typ=\"data\" vyska=\"pět\"/>\n</sestava>\n" << 3
                                      << QStringLiteral("„vyska“ musí být číslo");
        QTest::newRow("missing size") << hlava + "<pas typ=\"data\" vyska=\"5\">\n<text x=\"0\" y=\"0\" vyska=\"5\"/>\n</pas></sestava>\n"
                                      << 4 << QStringLiteral("chybí atribut „sirka“");
        QTest::newRow("band kind") << hlava + "<pas typ=\"zapati\" vyska=\"5\"/>\n</sestava>\n" << 3
                                   << QStringLiteral("neznámý typ pásu „zapati“");
        QTest::newRow("expression") << hlava + "<pas typ=\"data\" vyska=\"5\">\n<text x=\"0\" y=\"0\" sirka=\"5\" vyska=\"5\" text=\"[P:A +]\"/>\n</pas></sestava>\n"
                                    << 4 << QStringLiteral("výraz „P:A +“");
        QTest::newRow("unclosed placeholder") << hlava + "<pas typ=\"data\" vyska=\"5\">\n<text x=\"0\" y=\"0\" sirka=\"5\" vyska=\"5\" text=\"[F:Datum\"/>\n</pas></sestava>\n"
                                              << 4 << QStringLiteral("chybí „]“");
        QTest::newRow("unknown variable") << hlava + "<pas typ=\"data\" vyska=\"5\">\n<text x=\"0\" y=\"0\" sirka=\"5\" vyska=\"5\" text=\"[S:nic]\"/>\n</pas></sestava>\n"
                                          << 4 << QStringLiteral("neznámá proměnná „nic“");
        QTest::newRow("unknown function") << hlava + "<pas typ=\"data\" vyska=\"5\" kdyz=\"Tyden(F:Datum) = 1\"/>\n</sestava>\n"
                                          << 3 << QStringLiteral("neznámá funkce „Tyden“");
        QTest::newRow("group without key") << hlava + "<pas typ=\"paticka-skupiny\" vyska=\"5\"/>\n</sestava>\n" << 3
                                           << QStringLiteral("potřebuje atribut „skupina“");
        // Does without hlava, which already holds the right root element.
        QTest::newRow("wrong root") << QByteArray("<report>\n</report>\n") << 1 << QStringLiteral("kořenový prvek musí být <sestava>");
        QTest::newRow("empty file") << QByteArray() << 1 << QStringLiteral("předčasně končí");
        const auto polozka = [&hlava](const QByteArray &atributy) {
            return hlava + "<pas typ=\"data\" vyska=\"5\">\n<text " + atributy + "/>\n</pas></sestava>\n";
        };
        // 500 levels of parentheses around a 1, well over the limit of 64 that the message names.
        const QByteArray vnorene = QByteArray(500, '(') + "1" + QByteArray(500, ')');
        QTest::newRow("deeply nested expression")
            << polozka("x=\"0\" y=\"0\" sirka=\"5\" vyska=\"5\" text=\"[" + vnorene + "]\"") << 4
            << QStringLiteral("vnořený hlouběji než 64");
        // Signs count as nesting too, even without a parenthesis.
        QTest::newRow("deeply nested signs")
            << polozka("x=\"0\" y=\"0\" sirka=\"5\" vyska=\"5\" kdyz=\"" + QByteArray(100000, '-') + "1\"") << 4
            << QStringLiteral("vnořený hlouběji než 64");
        // Builds a flat sum of 200,001 characters. It has no nesting, so a limit on length has to
        // refuse it, with a message of its own.
        QByteArray dlouhy = "1";
        for (int i = 0; i < 50000; ++i)
            dlouhy += " + 1";
        QTest::newRow("very long expression")
            << polozka("x=\"0\" y=\"0\" sirka=\"5\" vyska=\"5\" text=\"[" + dlouhy + "]\"") << 4
            << QStringLiteral("příliš dlouhý");
        QTest::newRow("function with too few arguments")
            << polozka("x=\"0\" y=\"0\" sirka=\"5\" vyska=\"5\" text=\"[Kdyz(1, 2)]\"") << 4
            << QStringLiteral("funkce Kdyz potřebuje 3 argument(y), ne 2");
        QTest::newRow("width not a finite number") << polozka("x=\"0\" y=\"0\" sirka=\"nan\" vyska=\"5\"") << 4
                                                   << QStringLiteral("„sirka“ musí být číslo");
        QTest::newRow("infinite height") << polozka("x=\"0\" y=\"0\" sirka=\"5\" vyska=\"inf\"") << 4
                                         << QStringLiteral("„vyska“ musí být číslo");
        // 1e300 is finite and passes as a number; it is refused for its magnitude, with a
        // different message.
        QTest::newRow("huge number") << polozka("x=\"1e300\" y=\"0\" sirka=\"5\" vyska=\"5\"") << 4
                                     << QStringLiteral("příliš velké");
        QTest::newRow("negative size") << polozka("x=\"0\" y=\"0\" sirka=\"-5\" vyska=\"5\"") << 4
                                       << QStringLiteral("nesmí být záporné");
        QTest::newRow("unknown fitting rule") << polozka("x=\"0\" y=\"0\" sirka=\"5\" vyska=\"5\" vejit=\"natahnout\"") << 4
                                              << QStringLiteral("„vejit“ musí být „zalomit“, „zmensit“ nebo „zkratit“");
        QTest::newRow("page too small") << hlava + "<stranka format=\"A4\" okraje=\"100\"/>\n</sestava>\n" << 3
                                        << QStringLiteral("okraje příliš velké");
    }
    // Writes the row's bytes to a real file, since nacti takes a path, and expects ChybaPredlohy.
    // The accented file name must come back unharmed in the message.
    void brokenTemplate()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, radek);
        QFETCH(QString, cast);
        QTemporaryDir dir;
        const QString soubor = dir.filePath(QStringLiteral("Vadná.fr3"));
        QFile f(soubor);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
        // Closing flushes the buffer; otherwise nacti could read an incomplete file and report a
        // different fault.
        f.close();
        try {
            Predloha::nacti(soubor);
            QFAIL("the template was accepted");
        } catch (const ChybaPredlohy &e) {
            const QString zacatek = QStringLiteral("Předloha sestavy „%1“ je chybná, řádek %2: ")
                                        .arg(QDir::toNativeSeparators(soubor))
                                        .arg(radek);
            QVERIFY2(e.zprava.startsWith(zacatek), qPrintable(e.zprava));
            QVERIFY2(e.zprava.contains(cast), qPrintable(e.zprava));
        }
    }

    // The same exception type as for a broken template, but the message has no line number, as
    // nothing was read.
    void missingFile()
    {
        try {
            Predloha::nacti(QStringLiteral("/nonexistent/Ses/Doklad.fr3"));
            QFAIL("a missing file was read");
        } catch (const ChybaPredlohy &e) {
            QVERIFY2(e.zprava.startsWith(QStringLiteral("Předlohu sestavy „/nonexistent/Ses/Doklad.fr3“ nelze otevřít")),
                     qPrintable(e.zprava));
        }
    }

    // The fields a template names must exist in the data it is given.
    void unknownFieldRefusedAtStart()
    {
        // Reading succeeds, because a template alone does not know the fields of its data. The
        // second argument is the name that the message quotes.
        const Predloha p = Predloha::zTextu("<sestava><pas typ=\"data\" vyska=\"5\">"
                                            "<text x=\"0\" y=\"0\" sirka=\"5\" vyska=\"5\" text=\"[F:Mesic]\"/></pas></sestava>",
                                            QStringLiteral("Ses/PrehledRocni.fr3"));
        // One field, Datum, and no rows: the refusal has to come from the field names, not from
        // reading a value.
        class Prazdna : public Tabulka
        {
        public:
            int pocetPoli() const override { return 1; }
            QString nazevPole(int) const override { return QStringLiteral("Datum"); }
            TypPole typPole(int) const override { return TypPole::Datum; }
            int pocetRadku() const override { return 0; }
            QVariant hodnota(int, int) const override { return {}; }
        } t;
        try {
            // The constructor itself must throw, before rozvrhni lays anything out.
            Sestava s(p, &t, {});
            QFAIL("the unknown field was accepted");
        } catch (const ChybaSestavy &e) {
            QCOMPARE(e.zprava, QStringLiteral("Předloha sestavy „Ses/PrehledRocni.fr3“ používá pole „Mesic“, které sestava nemá."));
        }
    }

    void pageAndMargins()
    {
        // A5 is 148 × 210 mm upright, so the landscape orientation swaps it to 210 × 148. The
        // margins follow the order left, top, right, bottom, and 8,5 with a decimal comma reads as
        // 8.5.
        const Predloha p = Predloha::zTextu("<sestava><stranka format=\"A5\" orientace=\"na-sirku\" okraje=\"10 8,5 10 8\"/></sestava>",
                                            QStringLiteral("x"));
        QCOMPARE(p.velikost, QSizeF(210, 148));
        QVERIFY(p.naSirku);
        QCOMPARE(p.okraje, QMarginsF(10, 8.5, 10, 8));
    }
};

// The .moc file has to be included below because the Q_OBJECT class is defined in this source
// file, not in a header.
QTEST_MAIN(TestPredloha)
#include "tst_predloha.moc"
