// The file for the accountant's program: every file validates against the published POHODA
// schemas, reads back with a plain XML reader as the ledger's records, and leaves out exactly
// the records that the schema cannot carry, each named with its reason.

#include "Soubory.h"
#include "SouborPohody.h"
#include "TestKniha.h"

#include "export/Export1.h"
#include "formaty/Pohoda.h"

#include <QSqlQuery>
#include <QtTest>

using namespace kasibo;

namespace {

// One ledger record as a test row gives it. The date is text, so a value can be stored in exactly
// the form written here.
struct Radek
{
    QString datum;
    QString cislo;
    QString popis;
    // 1 is income and 0 is an expense, the two kinds that the file can carry.
    int pohyb;
    int castka;
};

// The longest description the ledger takes: markup characters first, then Czech letters that
// only code page 1250 holds, a tab and a line break.
QString nejdelsiPopis()
{
    // The text already contains "&amp;" and a CDATA section, so a writer that skipped things
    // looking like markup would lose them on reading. An XML parser reads a plain CR LF as a lone
    // LF, which makes the line break an edge case of its own.
    QString t = QStringLiteral("&<>\"' a&amp; <![CDATA[x]]> ř\tŘ\r\nž ");
    while (t.size() < NejdelsiPopis)
        t += QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy – ");
    // The loop adds whole sentences and may overshoot, so the text is cut to exactly the limit.
    return t.left(NejdelsiPopis);
}

// Eight digits, the form that reaches the file. The rows with other values expect the attribute to
// be missing.
const QString Ic = QStringLiteral("12345678");

UcetniNastaveni sPredkontaci()
{
    // Every setting is filled, several with markup characters or quotes, so each has to be
    // escaped. The codes for income and expenses differ, so exchanging them would show.
    UcetniNastaveni u;
    u.pokladna = QStringLiteral("Pokl.č.2 & <Hlavní>");   // 19 characters, the longest
    u.rada = QStringLiteral("Řada \"A\" 2024/'P1'-");
    u.predkontacePrijmu = QStringLiteral("1Pokl");
    u.predkontaceVydaju = QStringLiteral("2Pokl&<>\"'");
    return u;
}

// What the file should hold for the ledger's records of the period, read from the table itself.
QList<PrectenyDoklad> ocekavane(TestKniha &t, const UcetniNastaveni &u, const ObdobiExportu &obdobi)
{
    QList<PrectenyDoklad> v;
    QSqlQuery q(t.kniha.databaze());
    // The query goes round the Dataset, so the expectation does not depend on the code under test.
    // The order by date and then Id matters because the documents are compared one by one by
    // position.
    if (!q.exec(QStringLiteral("SELECT Datum, CisloDokladu, Popis, Pohyb, Castka FROM Data ORDER BY Datum, Id")))
        qFatal("query failed");
    while (q.next()) {
        const QDate den = q.value(0).toDate();
        // A period without bounds takes every record. With a bound, the record's day decides.
        if (!obdobi.celaKniha() && !obdobi.obsahuje(den))
            continue;
        const bool prijem = q.value(3).toInt() == 1;
        // The ledger's number is used twice: alone as the document's id, and with the series in
        // front as its number. With the series "R", "PPD0001" stays the id and "RPPD0001" becomes
        // the number.
        v.append({q.value(1).toString(), prijem ? QStringLiteral("receipt") : QStringLiteral("expense"), u.pokladna,
                  u.rada + q.value(1).toString(), den.toString(Qt::ISODate),
                  prijem ? u.predkontacePrijmu : u.predkontaceVydaju, q.value(2).toString(),
                  QString::number(q.value(4).toLongLong())});
    }
    return v;
}

int zapis(const Dataset &ds, const QString &soubor, const HlavickaPohody &h, const UcetniNastaveni &u,
          const ObdobiExportu &obdobi)
{
    // Stays at -1 if the writing function is never called, which cannot be mistaken for a file
    // with zero records.
    int n = -1;
    ulozSoubor(soubor, [&](QIODevice &cil) { n = ExportDoPohody(ds, cil, h, u, obdobi); });
    return n;
}

// n records, one a day from 2024-01-01, alternating kinds, numbered in series of 9999 as the
// ledger numbers them ("PPD0001", ..., then "PPE0001", ...).
void vlozMnoho(TestKniha &t, int n)
{
    QSqlDatabase db = t.kniha.databaze();
    // One transaction covers all the inserts; committing 10 000 records one at a time would make
    // the test slow.
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
    for (int i = 1; i <= n; ++i) {
        // Odd records are income and even ones expenses, so both kinds alternate from the first
        // day.
        const int pohyb = i % 2;
        q.addBindValue(QDate(2024, 1, 1).addDays(i - 1).toString(Qt::ISODate));
        // Integer division picks the series letter and the remainder gives the number. For i = 1
        // this makes "PPD0001", for i = 9999 "PPD9999"; for i = 10000 the quotient is 1 and the
        // remainder 0, which gives "VPE0001".
        q.addBindValue(QStringLiteral("%1P%2%3")
                           .arg(QChar(pohyb ? u'P' : u'V'))
                           .arg(QChar(u'D' + (i - 1) / 9999))
                           .arg((i - 1) % 9999 + 1, 4, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Záznam %1").arg(i));
        q.addBindValue(pohyb);
        // Each amount is different, so records that were swapped or repeated cannot compare as
        // equal.
        q.addBindValue(100 + i);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    db.commit();
}

// Takes variants so that a column can receive text where a number belongs, or NULL. The values
// must come in the order of the columns in the INSERT: date, number, description, kind, amount.
void vlozHodnoty(TestKniha &t, const QVariantList &hodnoty)
{
    QSqlQuery q(t.kniha.databaze());
    q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?,?,?,?,?)"));
    for (const QVariant &h : hodnoty)
        q.addBindValue(h);
    // QVERIFY2 returns from the function it stands in, which is why this helper returns nothing.
    // The calling test goes on after a failure here, already marked as failed.
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the namespaces,
// and before the first test column that uses the type.
Q_DECLARE_METATYPE(Radek)
Q_DECLARE_METATYPE(kasibo::UcetniNastaveni)

class TestPohoda : public QObject
{
    Q_OBJECT

private slots:
    void soubor_data()
    {
        QTest::addColumn<QList<Radek>>("radky");
        QTest::addColumn<int>("mnoho");   // further records, one a day from 2024-01-01
        QTest::addColumn<QString>("ic");
        // What the file should hold for the "ic" typed in the settings. Null and the plain value
        // are the two outcomes; a malformed entry leaves the attribute out and does not stop the
        // export.
        QTest::addColumn<QString>("ico");   // the attribute; null: left out
        QTest::addColumn<UcetniNastaveni>("u");
        // A null date leaves that end of the period open, and two null dates mean the whole book.
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("doDne");
        QTest::addColumn<QString>("jmeno");
        QTest::addColumn<QString>("poznamka");

        const QList<Radek> dva{{QStringLiteral("2024-03-10"), QStringLiteral("PPD0001"), QStringLiteral("Vklad do pokladny"), 1, 1500},
                               {QStringLiteral("2024-03-11"), QStringLiteral("VPD0002"), QStringLiteral("Nákup papíru"), 0, 249}};
        const QString jmenoDvou = QStringLiteral("Pokladna_2024-03-10_2024-03-11.xml");
        const QString poznamkaDvou = QStringLiteral("Pokladní kniha, celá kniha: 10. 3. 2024 – 11. 3. 2024");
        QTest::newRow("income and expense")
            << dva << 0 << Ic << Ic << UcetniNastaveni() << QDate() << QDate() << jmenoDvou << poznamkaDvou;
        // Both ends of the int range are used as amounts. The lowest is written as -2147483647 - 1
        // because 2147483648 does not fit an int before the minus is applied. The dates also lie
        // in two different years.
        QTest::newRow("longest description with &<>\"'")
            << QList<Radek>{{QStringLiteral("2023-12-31"), QStringLiteral("VPD0001"), nejdelsiPopis(), 0, 2147483647},
                            {QStringLiteral("2024-01-02"), QStringLiteral("PPD0002"), QStringLiteral("'\"<>&"), 1, -2147483647 - 1}}
            << 0 << Ic << Ic << UcetniNastaveni() << QDate() << QDate() << QStringLiteral("Pokladna_2023-12-31_2024-01-02.xml")
            << QStringLiteral("Pokladní kniha, celá kniha: 31. 12. 2023 – 2. 1. 2024");
        QTest::newRow("empty IČ") << dva << 0 << QString() << QString() << UcetniNastaveni() << QDate() << QDate()
                                  << jmenoDvou << poznamkaDvou;
        QTest::newRow("IČ of seven digits") << dva << 0 << QStringLiteral("1234567") << QString() << UcetniNastaveni()
                                            << QDate() << QDate() << jmenoDvou << poznamkaDvou;
        // Eight characters, but not all digits, so checking the length alone would let it through.
        QTest::newRow("IČ with spaces and a letter") << dva << 0 << QStringLiteral("1234567A") << QString()
                                                     << UcetniNastaveni() << QDate() << QDate() << jmenoDvou << poznamkaDvou;
        // Surrounding spaces are removed first, and the remaining eight digits are written.
        QTest::newRow("IČ with spaces around") << dva << 0 << QStringLiteral(" 12345678 ") << Ic << UcetniNastaveni()
                                               << QDate() << QDate() << jmenoDvou << poznamkaDvou;
        QTest::newRow("booking codes, series and cash account on")
            << dva << 0 << Ic << Ic << sPredkontaci() << QDate() << QDate() << jmenoDvou << poznamkaDvou;
        // 90 daily records run from 1 January to 30 March 2024, and the period picks the 29 days
        // of February, a leap month. Records before and after it have to be left out.
        QTest::newRow("a period") << QList<Radek>() << 90 << Ic << Ic << sPredkontaci() << QDate(2024, 2, 1) << QDate(2024, 2, 29)
                                  << QStringLiteral("Pokladna_2024-02-01_2024-02-29.xml")
                                  << QStringLiteral("Pokladní kniha, období 1. 2. 2024 – 29. 2. 2024");
        // With no start given, the file name and the note take the date of the first record, 1
        // January; the end comes from the period. Fifteen records fall within it.
        QTest::newRow("a period open at its start") << QList<Radek>() << 90 << Ic << Ic << UcetniNastaveni() << QDate() << QDate(2024, 1, 15)
                                                    << QStringLiteral("Pokladna_2024-01-01_2024-01-15.xml")
                                                    << QStringLiteral("Pokladní kniha, období 1. 1. 2024 – 15. 1. 2024");
        // The last record lies 9999 days after 1 January 2024, which is 18 May 2051. The row also
        // passes the end of the first series of 9999 numbers.
        QTest::newRow("10 000 records") << QList<Radek>() << 10000 << Ic << Ic << sPredkontaci() << QDate() << QDate()
                                        << QStringLiteral("Pokladna_2024-01-01_2051-05-18.xml")
                                        << QStringLiteral("Pokladní kniha, celá kniha: 1. 1. 2024 – 18. 5. 2051");
    }

    // Follows the order of a real export: check the settings, check the records, derive the name
    // and the note from that check, write, then read the file back and validate it.
    void soubor()
    {
        QFETCH(QList<Radek>, radky);
        QFETCH(int, mnoho);
        QFETCH(QString, ic);
        QFETCH(QString, ico);
        QFETCH(UcetniNastaveni, u);
        QFETCH(QDate, od);
        QFETCH(QDate, doDne);
        QFETCH(QString, jmeno);
        QFETCH(QString, poznamka);

        TestKniha t;
        if (mnoho > 0)
            vlozMnoho(t, mnoho);
        for (const Radek &r : std::as_const(radky))
            t.vloz(r.datum, r.cislo, r.popis, r.pohyb, r.castka);
        // Opened after the inserts, so that the dataset holds all the records.
        t.kniha.otevriKnihu();
        const Dataset &ds = t.kniha.data();

        QCOMPARE(vadaUcetnichNastaveni(u), QString());
        const ObdobiExportu obdobi{od, doDne};
        const KontrolaPohody k = zkontrolujProPohodu(ds, u, obdobi);
        QVERIFY(k.vady.isEmpty());
        const QList<PrectenyDoklad> ocekavano = ocekavane(t, u, obdobi);
        QCOMPARE(k.pocet, ocekavano.size());
        QCOMPARE(jmenoSouboruPohody(obdobi, k), jmeno);
        QCOMPARE(poznamkaPohody(obdobi, k), poznamka);

        // Named as the user is offered it: a folder and a name with spaces and accents.
        QVERIFY(QDir(t.slozka.path()).mkpath(QStringLiteral("Účetní podklady")));
        const QString soubor = t.cesta(QStringLiteral("Účetní podklady/") + jmeno);
        // The "ic" goes in as typed; deciding whether it is usable is left to the export.
        const HlavickaPohody h{idExportuPohody(), ic, poznamkaPohody(obdobi, k)};
        // The check and the writer each go through the records themselves, so their counts have to
        // agree, or the user would be told a wrong number.
        QCOMPARE(zapis(ds, soubor, h, u, obdobi), k.pocet);

        const QByteArray data = nactiSoubor(soubor);
        QVERIFY(data.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\r\n<dat:dataPack "));
        // Equal counts mean that no line feed stands without a carriage return before it, not even
        // one from a description.
        QCOMPARE(data.count('\n'), data.count("\r\n"));
        QVERIFY(!data.contains("\xC5\x99"));   // no UTF-8: "ř" is one byte

        const PrectenaPohoda p = prectiPohodu(data);
        QVERIFY2(p.chyba.isEmpty(), qPrintable(p.chyba));
        QCOMPARE(p.verze, QStringLiteral("2.0"));
        QCOMPARE(p.id, h.id);
        // Presence is compared separately because QString treats null and empty as equal, so the
        // comparison of the values would not tell a missing attribute from an empty one.
        QCOMPARE(p.maIco, !ico.isNull());
        QCOMPARE(p.ico, ico);
        QCOMPARE(p.aplikace, QStringLiteral("Kasibo"));
        QCOMPARE(p.poznamka, poznamka);
        // The number of documents is compared first, so the loop below cannot run past the end of
        // the list.
        QCOMPARE(p.doklady.size(), ocekavano.size());
        for (qsizetype i = 0; i < ocekavano.size(); ++i)
            QCOMPARE(p.doklady[i], ocekavano[i]);

        OVER_SCHEMATEM_POHODY(soubor);
    }

    // Every export has its own data pack id, as the schema takes it.
    void idExportu()
    {
        const QString a = idExportuPohody();
        const QString b = idExportuPohody();
        // The calls follow each other at once, so an id made from the time alone could repeat.
        QVERIFY(a != b);
        QVERIFY(a.size() <= 64);
    }

    // Each row describes one record, which the test places between two good ones. Limits are
    // tested on both sides: the longest value that is carried and the first that is refused.
    void vady_data()
    {
        QTest::addColumn<QVariantList>("hodnoty");   // the record the check looks at
        // Such rows are skipped when the tests run against the server.
        QTest::addColumn<bool>("jenSoubor");         // a value the server's typed columns never hold
        QTest::addColumn<QString>("rada");
        // A part of the message is enough, as the test looks for it within the whole reason.
        QTest::addColumn<QString>("duvod");          // empty: the file carries it
        QTest::addColumn<QString>("castka");         // its amount in the file when carried

        const auto z = [](const QVariant &datum, const QVariant &cislo, const QVariant &popis, const QVariant &pohyb,
                          const QVariant &castka) { return QVariantList{datum, cislo, popis, pohyb, castka}; };
        const QString den = QStringLiteral("2024-03-02");
        const QString cislo = QStringLiteral("PPD0002");
        const QString text = QStringLiteral("Tržba");
        // A null variant that still has the type QString, so the column receives NULL and not an
        // empty text.
        const QVariant bezPopisu(QMetaType(QMetaType::QString));
        QTest::newRow("date that is no date") << z(QStringLiteral("abc"), cislo, text, 1, 10) << true << QString()
                                              << QStringLiteral("„abc“ není platné datum") << QString();
        QTest::newRow("kind 2") << z(den, cislo, text, 2, 10) << false << QString()
                                << QStringLiteral("pohyb „2“ není příjem (1) ani výdaj (0)") << QString();
        QTest::newRow("amount as text") << z(den, cislo, text, 1, QStringLiteral("deset")) << true << QString()
                                        << QStringLiteral("částka „deset“ není číslo") << QString();
        // 2 to the 60th is far above 2 to the 53rd, the limit up to which a double holds every
        // whole number exactly.
        QTest::newRow("amount beyond what a double holds exactly")
            << z(den, cislo, text, 1, qint64(1) << 60) << true << QString() << QStringLiteral("je větší") << QString();
        // The amount is written with a decimal point, although the Czech way of writing it has a
        // comma.
        QTest::newRow("fractional amount is carried") << z(den, cislo, text, 1, 12.5) << true << QString() << QString()
                                                      << QStringLiteral("12.5");
        QTest::newRow("number longer than the schema's")
            << z(den, QStringLiteral("PPD") + QString(30, u'7'), text, 1, 10) << true << QString()
            << QStringLiteral("číslo dokladu má 33 znaků, účetní program jich přijme nejvýš 32") << QString();
        // 19 characters of series and 13 of number make exactly 32. One more digit, in the next
        // row, makes 33 and the record is refused.
        QTest::newRow("number of 32 with the series is carried")
            << z(den, QStringLiteral("PPD") + QString(10, u'7'), text, 1, 10) << true << QString(19, u'R') << QString()
            << QStringLiteral("10");
        QTest::newRow("number too long with the series")
            << z(den, QStringLiteral("PPD") + QString(11, u'7'), text, 1, 10) << true << QString(19, u'R')
            << QStringLiteral("číslo dokladu má i s řadou „RRRRRRRRRRRRRRRRRRR“ 33 znaků") << QString();
        QTest::newRow("description longer than the schema's") << z(den, cislo, QString(241, u'x'), 1, 10) << true
                                                               << QString() << QStringLiteral("popis má 241 znaků") << QString();
        QTest::newRow("description of 240 is carried") << z(den, cislo, QString(240, u'x'), 1, 10) << true << QString()
                                                       << QString() << QStringLiteral("10");
        QTest::newRow("no description") << z(den, cislo, bezPopisu, 1, 10) << false << QString()
                                        << QStringLiteral("chybí popis") << QString();
        // A text of spaces alone counts as missing, just as NULL does.
        QTest::newRow("description of spaces") << z(den, cislo, QStringLiteral("   "), 1, 10) << false << QString()
                                               << QStringLiteral("chybí popis") << QString();
        // The reason lists the characters that cannot be encoded and no others: "á" is in the code
        // page and is not named. The emoji takes two QChars but has to appear as one whole
        // character.
        QTest::newRow("emoji in the description")
            << z(den, cislo, QStringLiteral("Káva \U0001F600 a 漢字"), 1, 10) << false << QString()
            << QStringLiteral("popis obsahuje znaky, které kódování Windows-1250 nemá: „\U0001F600漢字“") << QString();
        // XML 1.0 does not allow this character even as a character reference, so escaping cannot
        // help. Tab and line break are allowed, as the longest description shows.
        QTest::newRow("control character in the description")
            << z(den, cislo, QStringLiteral("A") + QChar(0x01) + QStringLiteral("B"), 1, 10) << false << QString()
            << QStringLiteral("popis obsahuje řídicí znak (kód 1)") << QString();
        // All the faults of a record are joined into one reason, separated by semicolons, so the
        // record is still counted once.
        QTest::newRow("several faults at once") << z(QStringLiteral("x"), cislo, bezPopisu, 7, QStringLiteral("y")) << true
                                                << QString()
                                                << QStringLiteral("„x“ není platné datum; pohyb „7“ není příjem (1) ani "
                                                                  "výdaj (0); chybí popis (účetní program text dokladu "
                                                                  "vyžaduje); částka „y“ není číslo")
                                                << QString();
    }

    // The check and the writer are called independently on the same ledger, and both have to come
    // to the same decision about the middle record.
    void vady()
    {
        QFETCH(QVariantList, hodnoty);
        QFETCH(bool, jenSoubor);
        QFETCH(QString, rada);
        QFETCH(QString, duvod);
        QFETCH(QString, castka);
        if (jenSoubor && testujeServer())
            QSKIP("the server's typed columns hold no such value");

        TestKniha t;
        // Good records on the days before and after show that a refused one does not take its
        // neighbours with it.
        t.vloz(QDate(2024, 3, 1), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        vlozHodnoty(t, hodnoty);
        t.vloz(QDate(2024, 3, 3), QStringLiteral("VPD0003"), QStringLiteral("Výběr"), 0, 300);
        t.kniha.otevriKnihu();
        const Dataset &ds = t.kniha.data();
        UcetniNastaveni u;
        u.rada = rada;

        // An empty period means the whole book, so that a record with an unreadable date is
        // examined too.
        const KontrolaPohody k = zkontrolujProPohodu(ds, u, {});
        const QString soubor = t.cesta(QStringLiteral("vady.xml"));
        const int zapsano = zapis(ds, soubor, {QStringLiteral("id"), Ic, QStringLiteral("p")}, u, {});
        const PrectenaPohoda p = prectiPohodu(nactiSoubor(soubor));
        QStringList cisla;
        for (const PrectenyDoklad &d : p.doklady)
            cisla << d.id;
        if (duvod.isEmpty()) {
            // The condition in the message keeps vady[0] from being read when the list is empty,
            // which is the expected case here.
            QVERIFY2(k.vady.isEmpty(), k.vady.isEmpty() ? "" : qPrintable(k.vady[0].duvod));
            QCOMPARE(k.pocet, 3);
            QCOMPARE(zapsano, 3);
            // Index 1 is the record under test: the rows that are carried are dated 2 March,
            // between 1 and 3 March.
            QCOMPARE(cisla[1], hodnoty[1].toString());
            QCOMPARE(p.doklady[1].castka, castka);
        } else {
            QCOMPARE(k.pocet, 2);
            QCOMPARE(k.vady.size(), 1);
            QVERIFY2(k.vady[0].duvod.contains(duvod), qPrintable(k.vady[0].duvod));
            QCOMPARE(k.vady[0].cislo, hodnoty[1].toString());
            // The fault's row is an index into the dataset, and it must lead back to the record
            // whose number the fault names.
            QCOMPARE(ds.rowValue(k.vady[0].radek, ds.fieldIndex(QStringLiteral("CisloDokladu"))).toString(),
                     hodnoty[1].toString());
            // The writer is not given the result of the check; it leaves the faulty record out by
            // itself.
            QCOMPARE(zapsano, 2);
            QCOMPARE(cisla, (QStringList{QStringLiteral("PPD0001"), QStringLiteral("VPD0003")}));
        }
        // Validated in both cases, because a file from which a record was left out must still fit
        // the schema.
        OVER_SCHEMATEM_POHODY(soubor);
    }

    // A date that is no date belongs to no period: a period's export leaves it alone, the whole
    // book's names it.
    void ciziDatumMimoObdobi()
    {
        if (testujeServer())
            QSKIP("the server's typed columns hold no such value");
        TestKniha t;
        t.vloz(QDate(2024, 3, 1), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 1, 1500);
        t.vloz(QStringLiteral("brzy"), QStringLiteral("PPD0002"), QStringLiteral("Vklad"), 1, 1500);
        t.kniha.otevriKnihu();
        // The period covers the whole of 2024, yet "brzy" is neither counted nor reported: without
        // a valid day it cannot be placed inside.
        const KontrolaPohody obdobi = zkontrolujProPohodu(t.kniha.data(), {}, {QDate(2024, 1, 1), QDate(2024, 12, 31)});
        QCOMPARE(obdobi.pocet, 1);
        QVERIFY(obdobi.vady.isEmpty());
        const KontrolaPohody cela = zkontrolujProPohodu(t.kniha.data(), {}, {});
        QCOMPARE(cela.pocet, 1);
        QCOMPARE(cela.vady.size(), 1);
        // The fault keeps the date as the text that was stored, so the user can find the record by
        // it.
        QCOMPARE(cela.vady[0].datum, QStringLiteral("brzy"));
    }
};

QTEST_MAIN(TestPohoda)
#include "tst_pohoda.moc"
