// Laying reports out into pages: which text stands where on which page.

#include "PametovaTabulka.h"
#include "Predloha.h"
#include "Sestava.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

#include <optional>

using namespace tiskmod;

namespace {

// A small page (100 × 80 mm, margins 5) so that a few rows fill it: 70 mm of height, minus
// the column header (5), the page footer (5) and the room kept for the carry-over (5).
const QByteArray kKniha = R"x(<?xml version="1.0" encoding="UTF-8"?>
<sestava velikost="6">
  <stranka sirka="100" vyska="80" okraje="5"/>
  <promenne>
    <promenna nazev="pri" pricti="F:Prijem"/>
    <promenna nazev="vyd" pricti="F:Vydaj"/>
    <promenna nazev="zus" pocatek="P:PocPrijem - P:PocVydaj" pricti="F:Prijem - F:Vydaj"/>
  </promenne>
  <pas typ="hlavicka-sloupcu" vyska="5">
    <text x="0" y="0" sirka="20" vyska="5" text="Datum"/>
  </pas>
  <pas typ="zacatek-dat" vyska="5">
    <text x="0" y="0" sirka="40" vyska="5" text="Počáteční stav"/>
    <text x="70" y="0" sirka="20" vyska="5" text="[S:zus]"/>
  </pas>
  <pas typ="prevod-z" vyska="5">
    <text x="0" y="0" sirka="30" vyska="5" text="Převod z"/>
    <text x="30" y="0" sirka="20" vyska="5" text="z:[S:pri]"/>
    <text x="50" y="0" sirka="20" vyska="5" text="z:[S:vyd]"/>
    <text x="70" y="0" sirka="20" vyska="5" text="z:[S:zus]"/>
  </pas>
  <pas typ="data" vyska="5">
    <text x="0" y="0" sirka="12" vyska="5" text="[F:CisloDokladu]"/>
    <text x="12" y="0" sirka="28" vyska="5" text="[F:Popis]" zalamovat="ano" ramecek="vse"/>
    <text x="40" y="0" sirka="15" vyska="5" text="p:[F:Prijem]" ramecek="vse"/>
    <text x="55" y="0" sirka="15" vyska="5" text="v:[F:Vydaj]" ramecek="vse"/>
    <text x="70" y="0" sirka="20" vyska="5" text="b:[S:zus]" ramecek="vse"/>
  </pas>
  <pas typ="paticka-skupiny" skupina="Mesic(F:Datum)" kdyz="Volba = 1" vyska="5">
    <text x="0" y="0" sirka="30" vyska="5" text="Součet [F:Datum|mesic]"/>
    <text x="30" y="0" sirka="20" vyska="5" text="[SG:pri]"/>
    <text x="50" y="0" sirka="20" vyska="5" text="[SG:vyd]"/>
  </pas>
  <pas typ="prevod-na" vyska="5">
    <text x="0" y="0" sirka="30" vyska="5" text="Převod na"/>
    <text x="30" y="0" sirka="20" vyska="5" text="na:[S:pri]"/>
    <text x="50" y="0" sirka="20" vyska="5" text="na:[S:vyd]"/>
    <text x="70" y="0" sirka="20" vyska="5" text="na:[S:zus]"/>
  </pas>
  <pas typ="souhrn" vyska="10">
    <text x="0" y="0" sirka="30" vyska="5" text="Celkem"/>
    <text x="30" y="0" sirka="20" vyska="5" text="c:[S:pri]"/>
    <text x="50" y="0" sirka="20" vyska="5" text="c:[S:vyd]"/>
    <text x="0" y="5" sirka="40" vyska="5" text="Konečný zůstatek"/>
    <text x="70" y="5" sirka="20" vyska="5" text="k:[S:zus]"/>
  </pas>
  <pas typ="paticka-stranky" vyska="5">
    <text x="50" y="0" sirka="40" vyska="5" text="Strana [Strana] z [Stran]"/>
  </pas>
</sestava>
)x";

const QHash<QString, QString> kParametry = rozeberParametry(QStringLiteral("PocPrijem|5000|PocVydaj|1200"));

// The one text item on the page that starts with `zacatek`.
std::optional<PolozkaStranky> jedna(const Stranka &s, const QString &zacatek)
{
    std::optional<PolozkaStranky> nalezena;
    for (const PolozkaStranky &p : s.polozky)
        if (p.druh == Polozka::Druh::Text && p.text.startsWith(zacatek)) {
            if (nalezena)
                return std::nullopt;
            nalezena = p;
        }
    return nalezena;
}

QString hodnota(const Stranka &s, const QString &predpona)
{
    const auto p = jedna(s, predpona);
    return p ? p->text.mid(predpona.size()) : QStringLiteral("<none or several>");
}

QStringList zacinajici(const Stranka &s, const QString &predpona)
{
    QStringList v;
    for (const QString &t : s.texty())
        if (t.startsWith(predpona))
            v << t.mid(predpona.size());
    return v;
}

} // namespace

class TestSestava : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    // A text of numbers, dates and codes is measured from its characters' advances: the
    // width is the laid-out one to the last bit, in every face and at every size an amount
    // shrinks to, so that no text fits or breaks otherwise than when measured whole.
    void numbersMeasureAsLaidOut()
    {
        QImage zarizeni(8, 8, QImage::Format_RGB32);
        const int naMetr = int(std::lround(Mereni::kDpi / 0.0254));
        zarizeni.setDotsPerMeterX(naMetr);
        zarizeni.setDotsPerMeterY(naMetr);
        const QString znaky = QStringLiteral("0123456789 \u00A0.,-+/:()%ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        QRandomGenerator nahoda(7);
        QStringList texty{QStringLiteral("1\u00A0397,00"), QStringLiteral("-999\u00A0999\u00A0999\u00A0999,00"),
                          QStringLiteral("31.12.2024"), QStringLiteral("PPD0001"), QStringLiteral("VPD9999")};
        for (int i = 0; i < 300; ++i) {
            QString t;
            for (int n = 1 + int(nahoda.bounded(14)); n > 0; --n)
                t += znaky[int(nahoda.bounded(int(znaky.size())))];
            texty << t;
        }
        Mereni &mereni = Mereni::instance();
        for (const bool tucne : {false, true})
            for (double velikost = 4.5; velikost <= 16; velikost += 0.25) {
                Pismo p;
                p.velikost = velikost;
                p.tucne = tucne;
                const QFontMetricsF celek(mereni.font(p), &zarizeni);
                for (const QString &t : std::as_const(texty))
                    QVERIFY2(mereni.sirka(t, p) == celek.horizontalAdvance(t) * Mereni::kMmNaPx,
                             qPrintable(QStringLiteral("%1 at %2 pt").arg(t).arg(velikost)));
            }
    }

    // Where a wrapped text breaks: at a space, never inside the digit groups of a phone number
    // or a postal code; an address too long for its line after its "@" before its hyphen or dot.
    // The box is as wide as `sirkaJako` (plus a hair).
    void wrapping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sirkaJako");
        QTest::addColumn<QStringList>("radky");
        QTest::newRow("phone goes over whole") << "Tel.: +420 777 123 456" << "Tel.: +420 777 123 4"
                                               << QStringList{"Tel.:", "+420 777 123 456"};
        QTest::newRow("phone wider than the box breaks between groups")
            << "+420 777 123 456" << "+420 777 12" << QStringList{"+420 777", "123 456"};
        QTest::newRow("postal code stays whole") << "Dlouhá 12, 110 00 Praha 1" << "Dlouhá 12, 110 0"
                                                 << QStringList{"Dlouhá 12,", "110 00 Praha 1"};
        QTest::newRow("address after @") << "E-mail: info@kasibo-firma.cz" << "info@kasibo-firma.c"
                                         << QStringList{"E-mail:", "info@", "kasibo-firma.cz"};
        QTest::newRow("address goes over whole") << "E-mail: info@kasibo-firma.cz" << "info@kasibo-firma.cz"
                                                 << QStringList{"E-mail:", "info@kasibo-firma.cz"};
        QTest::newRow("name at its hyphen") << "Jana Nováková-Procházková" << "Nováková-Procház"
                                            << QStringList{"Jana", "Nováková-", "Procházková"};
        QTest::newRow("words at spaces") << "Nákup kancelářského papíru" << "Nákup kancelářského"
                                         << QStringList{"Nákup kancelářského", "papíru"};
        QTest::newRow("numbers of a text stay apart from words")
            << "Faktura 2024 0012 uhrazena" << "Faktura 2024 0012" << QStringList{"Faktura 2024 0012", "uhrazena"};
    }
    void wrapping()
    {
        QFETCH(QString, text);
        QFETCH(QString, sirkaJako);
        Mereni &mereni = Mereni::instance();
        const Pismo p;
        QTEST(mereni.zalom(text, p, mereni.sirka(sirkaJako, p) + 0.01), "radky");
    }

    void smallReport()
    {
        const PametovaTabulka t = knihaZ({{QDate(2024, 3, 1), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 2000},
                                          {QDate(2024, 3, 5), QStringLiteral("VPD0002"), QStringLiteral("Papír"), -350},
                                          {QDate(2024, 3, 9), QStringLiteral("PPD0003"), QStringLiteral("Tržba"), 100}});
        Sestava s(Predloha::zTextu(kKniha, QStringLiteral("kniha")), &t, kParametry);
        s.rozvrhni();
        QCOMPARE(s.pocetStran(), 1);
        const Stranka p = s.stranka(0);
        QCOMPARE(p.texty(),
                 (QStringList{"Datum", "Počáteční stav", "3800", "PPD0001", "Vklad", "p:2000", "v:", "b:5800",
                              "VPD0002", "Papír", "p:", "v:350", "b:5450", "PPD0003", "Tržba", "p:100", "v:",
                              "b:5550", "Celkem", "c:2100", "c:350", "Konečný zůstatek", "k:5550", "Strana 1 z 1"}));
        // Bands stack from the top margin; the page footer stands on the bottom margin.
        QCOMPARE(jedna(p, QStringLiteral("Datum"))->obdelnik, QRectF(5, 5, 20, 5));
        QCOMPARE(jedna(p, QStringLiteral("Počáteční stav"))->obdelnik.top(), 10.0);
        QCOMPARE(jedna(p, QStringLiteral("PPD0001"))->obdelnik.top(), 15.0);
        QCOMPARE(jedna(p, QStringLiteral("PPD0003"))->obdelnik.top(), 25.0);
        QCOMPARE(jedna(p, QStringLiteral("Celkem"))->obdelnik.top(), 30.0);
        QCOMPARE(jedna(p, QStringLiteral("Strana"))->obdelnik, QRectF(55, 70, 40, 5));
    }

    // Many rows: every page carries over what the previous one ended with.
    void multiPageReport()
    {
        const QVector<Pohyb> pohyby = nahodnePohyby(40);
        const PametovaTabulka t = knihaZ(pohyby);
        Sestava s(Predloha::zTextu(kKniha, QStringLiteral("kniha")), &t, kParametry);
        s.rozvrhni();
        // Page 1: header, opening line, 10 rows, carry-over; later pages: header, carry-over in,
        // 10 rows, carry-over out. Row 40 would end page 4 with no room for the totals below
        // it, so it goes over to page 5 with them: page 4 holds 9 rows.
        QCOMPARE(s.pocetStran(), 5);

        qint64 prijem = 0, vydaj = 0, zustatek = 3800;
        int radek = 0;
        for (int i = 0; i < s.pocetStran(); ++i) {
            const Stranka p = s.stranka(i);
            QCOMPARE(p.cislo, i + 1);
            QCOMPARE(hodnota(p, QStringLiteral("Strana ")), QStringLiteral("%1 z 5").arg(i + 1));
            if (i == 0) {
                QCOMPARE(hodnota(p, QStringLiteral("Počáteční stav")), QString());
                QVERIFY(p.najdi(QStringLiteral("3800")).size() == 1);
                QVERIFY(zacinajici(p, QStringLiteral("z:")).isEmpty());
            } else {
                // Carried in: the sums of all rows of the previous pages.
                QCOMPARE(zacinajici(p, QStringLiteral("z:")),
                         (QStringList{QString::number(prijem), QString::number(vydaj), QString::number(zustatek)}));
            }
            // Each row once, in order, with its running balance.
            const QStringList zustatky = zacinajici(p, QStringLiteral("b:"));
            for (const QString &b : zustatky) {
                const Pohyb &m = pohyby[radek++];
                (m.castka > 0 ? prijem : vydaj) += m.castka > 0 ? m.castka : -m.castka;
                zustatek += m.castka;
                QCOMPARE(b, QString::number(zustatek));
            }
            if (i + 1 < s.pocetStran()) {
                QCOMPARE(zustatky.size(), i == 3 ? 9 : 10);
                QCOMPARE(zacinajici(p, QStringLiteral("na:")),
                         (QStringList{QString::number(prijem), QString::number(vydaj), QString::number(zustatek)}));
                QVERIFY(p.najdi(QStringLiteral("Celkem")).isEmpty());
            } else {
                QCOMPARE(zustatky.size(), 1);
                QVERIFY(zacinajici(p, QStringLiteral("na:")).isEmpty());
                QCOMPARE(zacinajici(p, QStringLiteral("c:")), (QStringList{QString::number(prijem), QString::number(vydaj)}));
                QCOMPARE(hodnota(p, QStringLiteral("k:")), QString::number(zustatek));
            }
            // Nothing runs into the page footer.
            for (const PolozkaStranky &it : p.polozky)
                if (!it.text.startsWith(QStringLiteral("Strana")))
                    QVERIFY2(it.obdelnik.bottom() <= 70.0 + 1e-9, qPrintable(it.text));
        }
        QCOMPARE(radek, pohyby.size());
        // A page laid out again is the same page.
        QCOMPARE(s.stranka(2).texty(), s.stranka(2).texty());
        QVERIFY(s.stranka(5).polozky.isEmpty());
    }

    // The opening line does not stay alone at the bottom of a page.
    void openingLineKeptWithFirstRow()
    {
        const PametovaTabulka t = knihaZ(nahodnePohyby(3));
        QByteArray xml = kKniha;
        // A title that leaves room for the opening line but not for the first row after it.
        xml.replace("<pas typ=\"hlavicka-sloupcu\"", "<pas typ=\"titul\" vyska=\"50\"/>\n<pas typ=\"hlavicka-sloupcu\"");
        Sestava s(Predloha::zTextu(xml, QStringLiteral("kniha")), &t, kParametry);
        s.rozvrhni();
        QVERIFY(s.stranka(0).najdi(QStringLiteral("Počáteční stav")).isEmpty());
        QCOMPARE(s.stranka(1).najdi(QStringLiteral("Počáteční stav")).size(), 1);
        QCOMPARE(jedna(s.stranka(1), QStringLiteral("PPD0001"))->obdelnik.top(), 15.0);
    }

    // A long description wraps; its row grows and the cells of the row grow with it.
    void wrappedTextGrowsTheRow()
    {
        const PametovaTabulka t = knihaZ({{QDate(2024, 3, 1), QStringLiteral("PPD0001"),
                                           QStringLiteral("Úhrada za opravu střechy skladu a výměnu okapů"), 2000},
                                          {QDate(2024, 3, 2), QStringLiteral("PPD0002"), QStringLiteral("Tržba"), 10}});
        Sestava s(Predloha::zTextu(kKniha, QStringLiteral("kniha")), &t, kParametry);
        s.rozvrhni();
        const Stranka p = s.stranka(0);
        const auto popis = jedna(p, QStringLiteral("Úhrada"));
        QVERIFY(popis);
        const int radku = int(popis->text.count(QChar('\n'))) + 1;
        QVERIFY2(radku >= 2, qPrintable(popis->text));
        QCOMPARE(popis->text.split(QChar('\n')).join(QChar(' ')), QStringLiteral("Úhrada za opravu střechy skladu a výměnu okapů"));
        QVERIFY(popis->obdelnik.height() > 5.0);
        QCOMPARE(jedna(p, QStringLiteral("b:5800"))->obdelnik.height(), popis->obdelnik.height());
        QCOMPARE(jedna(p, QStringLiteral("PPD0001"))->obdelnik.height(), popis->obdelnik.height());
        QCOMPARE(jedna(p, QStringLiteral("PPD0002"))->obdelnik.top(), popis->obdelnik.bottom());
    }

    // A text that grows moves what stands below it within its band and after it, stretches
    // the frame and the rule drawn around it; texts side by side grow together, texts one
    // below another add up.
    void growthMovesWhatLiesBelow()
    {
        const Predloha p = Predloha::zTextu(R"x(<sestava velikost="6"><stranka sirka="100" vyska="120" okraje="5"/>
            <pas typ="titul" vyska="20">
              <obdelnik x="0" y="0" sirka="90" vyska="18"/>
              <cara x1="60" y1="0" x2="60" y2="18"/>
              <text x="0" y="1" sirka="30" vyska="5" vejit="zalomit" text="[P:A]"/>
              <text x="62" y="1" sirka="20" vyska="5" vejit="zalomit" text="[P:C]"/>
              <cara x1="0" y1="7" x2="90" y2="7"/>
              <text x="0" y="8" sirka="30" vyska="5" vejit="zalomit" text="[P:B]"/>
              <text x="62" y="8" sirka="20" vyska="5" text="pod"/>
            </pas>
            <pas typ="souhrn" vyska="5"><text x="0" y="0" sirka="30" vyska="5" text="konec"/></pas>
            </sestava>)x",
                                            QStringLiteral("rust"));
        Sestava s(p, nullptr,
                  rozeberParametry(QStringLiteral("A|jedna dva tři čtyři pět šest sedm osm devět deset jedenáct|"
                                                  "B|raz dva tři čtyři pět šest sedm|C|vedle vedle vedle vedle")));
        s.rozvrhni();
        const Stranka st = s.stranka(0);
        const auto a = jedna(st, QStringLiteral("jedna"));
        const auto b = jedna(st, QStringLiteral("raz"));
        const auto c = jedna(st, QStringLiteral("vedle"));
        QVERIFY(a && b && c);
        const int radkuA = int(a->text.count(QChar('\n'))) + 1;
        const int radkuB = int(b->text.count(QChar('\n'))) + 1;
        QVERIFY2(radkuA >= 3 && radkuB >= 2 && c->text.count(QChar('\n')) == 1, qPrintable(a->text + "|" + b->text));
        const double ls = a->radkovani;
        const double gA = radkuA * ls + 1.6 - 5;
        const double gB = radkuB * ls + 1.6 - 5;
        QCOMPARE(a->obdelnik, QRectF(5, 6, 30, 5 + gA));
        QCOMPARE(c->obdelnik, QRectF(67, 6, 20, 5 + gA));  // side by side: as tall as the taller
        QCOMPARE(b->obdelnik, QRectF(5, 13 + gA, 30, 5 + gB));
        // A cell beside the grown one, ending where it ends, grows with it (a row of a table).
        QCOMPARE(jedna(st, QStringLiteral("pod"))->obdelnik, QRectF(67, 13 + gA, 20, 5 + gB));
        QVector<QLineF> cary;
        QRectF ramecek;
        for (const PolozkaStranky &x : st.polozky) {
            if (x.druh == Polozka::Druh::Cara)
                cary << x.cara;
            else if (x.druh == Polozka::Druh::Obdelnik)
                ramecek = x.obdelnik;
        }
        QCOMPARE(ramecek, QRectF(5, 5, 90, 18 + gA + gB));
        QCOMPARE(cary, (QVector<QLineF>{QLineF(65, 5, 65, 23 + gA + gB), QLineF(5, 12 + gA, 95, 12 + gA)}));
        QCOMPARE(jedna(st, QStringLiteral("konec"))->obdelnik.top(), 25 + gA + gB);
        // Every line stands inside its grown box.
        for (const auto &t : {a, b, c})
            QVERIFY(t->obdelnik.contains(t->obsah));
    }

    // Texts that do not fit: smaller down to the floor, then cut; wrapped text kept whole.
    void fittingRules_data()
    {
        QTest::addColumn<QString>("pravidlo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mensi");
        QTest::addColumn<bool>("zkraceno");
        QTest::newRow("fits as it is") << "zmensit" << "1 250,00" << false << false;
        QTest::newRow("shrinks to fit") << "zmensit" << "-2 147 483 648,00" << true << false;
        QTest::newRow("too long even at the floor") << "zmensit" << QString(60, QChar('8')) << true << true;
        QTest::newRow("cut at its own size") << "zkratit" << "-2 147 483 648,00" << false << true;
    }
    void fittingRules()
    {
        QFETCH(QString, pravidlo);
        QFETCH(QString, text);
        QFETCH(bool, mensi);
        QFETCH(bool, zkraceno);
        const Predloha p = Predloha::zTextu(QStringLiteral("<sestava><pas typ=\"titul\" vyska=\"6\">"
                                                           "<text x=\"0\" y=\"0\" sirka=\"26\" vyska=\"6\" velikost=\"9\" "
                                                           "nejmensi=\"6\" vejit=\"%1\" zarovnani=\"vpravo\" text=\"[P:T]\"/>"
                                                           "</pas></sestava>")
                                                .arg(pravidlo)
                                                .toUtf8(),
                                            QStringLiteral("vejit"));
        Sestava s(p, nullptr, rozeberParametry(QStringLiteral("T|") + text));
        s.rozvrhni();
        const Stranka st = s.stranka(0);
        QCOMPARE(st.polozky.size(), 1);
        const PolozkaStranky &x = st.polozky[0];
        QCOMPARE(x.puvodni, text);
        QCOMPARE(x.pismo.velikost < 9, mensi);
        QVERIFY(x.pismo.velikost >= 6);
        QCOMPARE(x.zkraceno, zkraceno);
        QCOMPARE(x.text == text, !zkraceno);
        if (zkraceno)
            QVERIFY(x.text.endsWith(QChar(0x2026)));
        // Right-aligned inside the padding, never outside the box.
        QVERIFY(x.obdelnik.contains(x.obsah));
        QVERIFY(std::fabs(x.obsah.right() - (x.obdelnik.right() - x.odsazeni)) < 1e-6);
    }

    // With option 1 a subtotal closes every month; its sums start again with the next month.
    void groupFooters()
    {
        const PametovaTabulka t = knihaZ({{QDate(2024, 1, 10), QStringLiteral("PPD0001"), QStringLiteral("a"), 1000},
                                          {QDate(2024, 1, 20), QStringLiteral("VPD0002"), QStringLiteral("b"), -300},
                                          {QDate(2024, 2, 3), QStringLiteral("PPD0003"), QStringLiteral("c"), 500},
                                          {QDate(2024, 4, 1), QStringLiteral("VPD0004"), QStringLiteral("d"), -200}});
        Sestava s1(Predloha::zTextu(kKniha, QStringLiteral("kniha")), &t, kParametry, 1);
        s1.rozvrhni();
        const QStringList texty = s1.stranka(0).texty();
        QCOMPARE(texty.mid(texty.indexOf(QStringLiteral("Součet leden")), 3), (QStringList{"Součet leden", "1000", "300"}));
        QCOMPARE(texty.mid(texty.indexOf(QStringLiteral("Součet únor")), 3), (QStringList{"Součet únor", "500", "0"}));
        QCOMPARE(texty.mid(texty.indexOf(QStringLiteral("Součet duben")), 3), (QStringList{"Součet duben", "0", "200"}));
        // Each subtotal right after the last row of its month.
        QCOMPARE(texty.indexOf(QStringLiteral("Součet leden")), texty.indexOf(QStringLiteral("b:4500")) + 1);

        Sestava s0(Predloha::zTextu(kKniha, QStringLiteral("kniha")), &t, kParametry, 0);
        s0.rozvrhni();
        QVERIFY(!s0.stranka(0).texty().join(QChar(' ')).contains(QStringLiteral("Součet")));
    }

    // A report without data (the voucher): its title and summary only, on one page.
    void withoutTable()
    {
        const Predloha p = Predloha::zTextu(R"x(<sestava>
            <pas typ="titul" vyska="20"><text x="0" y="0" sirka="50" vyska="5" text="Doklad [P:CisloDokladu]"/></pas>
            <pas typ="data" vyska="5"><text x="0" y="0" sirka="50" vyska="5" text="řádek"/></pas>
            <pas typ="souhrn" vyska="5"><text x="0" y="0" sirka="50" vyska="5" text="konec"/></pas>
            </sestava>)x",
                                            QStringLiteral("doklad"));
        Sestava s(p, nullptr, rozeberParametry(QStringLiteral("CisloDokladu|PPD0007")));
        s.rozvrhni();
        QCOMPARE(s.pocetStran(), 1);
        QCOMPARE(s.stranka(0).texty(), (QStringList{"Doklad PPD0007", "konec"}));
    }

    // A band taller than a whole page still gets printed, and the report ends.
    void bandTallerThanPage()
    {
        const Predloha p = Predloha::zTextu(R"x(<sestava><stranka sirka="100" vyska="60" okraje="5"/>
            <pas typ="data" vyska="55"><text x="0" y="0" sirka="50" vyska="5" text="[F:CisloDokladu]"/></pas>
            </sestava>)x",
                                            QStringLiteral("vysoka"));
        const PametovaTabulka t = knihaZ(nahodnePohyby(3));
        Sestava s(p, &t, {});
        s.rozvrhni();
        QCOMPARE(s.pocetStran(), 3);
        QCOMPARE(s.stranka(2).texty(), QStringList{t.radky[2][4].toString()});
    }

    void parameterString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("klic");
        QTest::addColumn<QString>("hodnota");
        QTest::newRow("plain") << "NazevSubjektu|Firma|Mena|Kč" << "mena" << "Kč";
        QTest::newRow("empty value between separators") << "Ulice||PSC|110 00" << "ulice" << "";
        QTest::newRow("empty value keeps the next pair") << "Ulice||PSC|110 00" << "psc" << "110 00";
        QTest::newRow("last name without value") << "A|1|B" << "b" << "";
    }
    void parameterString()
    {
        QFETCH(QString, text);
        QFETCH(QString, klic);
        QFETCH(QString, hodnota);
        const auto p = rozeberParametry(text);
        QVERIFY(p.contains(klic));
        QCOMPARE(p.value(klic), hodnota);
    }
};

QTEST_MAIN(TestSestava)
#include "tst_sestava.moc"
