// The PDF file the module writes: the fonts embedded as subsets, every text where the layout put
// it, readable by poppler's tools as a reader's viewer reads it.

#include "Malir.h"
#include "PametovaTabulka.h"
#include "PdfText.h"
#include "PisarPdf.h"
#include "PodmnozinaPisma.h"
#include "Predloha.h"
#include "Sestava.h"

#include <QBuffer>
#include <QLocale>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include <memory>

using namespace tiskmod;

namespace {

constexpr double kBoduNaMm = 72.0 / 25.4;

// Left, centred and right, wrapped and shrunk, the four faces and an underline: what a
// template asks of the text.
const QByteArray kPredloha = R"x(<?xml version="1.0" encoding="UTF-8"?>
<sestava velikost="9">
  <stranka format="A4" okraje="15 12 12 12"/>
  <pas typ="titul" vyska="40">
    <text x="0" y="0" sirka="183" vyska="9" velikost="16" tucne="ano" zarovnani="stred" text="POKLADNÍ KNIHA"/>
    <text x="0" y="10" sirka="90" vyska="6" kurziva="ano" text="Převod z předchozí strany"/>
    <text x="90" y="10" sirka="93" vyska="6" tucne="ano" kurziva="ano" zarovnani="vpravo" text="Účetní jednotka"/>
    <text x="0" y="17" sirka="60" vyska="5" podtrzene="ano" text="Žluťoučký kůň úpěl ďábelské ódy"/>
    <text x="0" y="23" sirka="30" vyska="5" ramecek="vse" carkovane="ano" vejit="zalomit" text="Truhlářství Dvořák a synové s.r.o."/>
  </pas>
  <pas typ="data" vyska="5.5">
    <text x="0" y="0" sirka="19" vyska="5.5" zarovnani="stred" ramecek="vse" text="[F:Datum|d.M.yyyy]"/>
    <text x="19" y="0" sirka="16" vyska="5.5" zarovnani="stred" ramecek="vse" text="[F:CisloDokladu]"/>
    <text x="35" y="0" sirka="73" vyska="5.5" vejit="zalomit" ramecek="vse" pozadi="#f2f2f2" text="[F:Popis]"/>
    <text x="108" y="0" sirka="25" vyska="5.5" zarovnani="vpravo" nejmensi="4.5" odsazeni="0.5" ramecek="vse" text="[F:Prijem|#,##0.00]"/>
    <text x="133" y="0" sirka="25" vyska="5.5" zarovnani="vpravo" nejmensi="4.5" odsazeni="0.5" ramecek="vse" text="[F:Vydaj|#,##0.00]"/>
    <cara x1="0" y1="5.5" x2="183" y2="5.5" teckovane="ano" barva="#808080"/>
  </pas>
</sestava>
)x";

struct Vystup
{
    int kod = -1;
    QString text, chyby;
};

Vystup spust(const QString &program, const QStringList &argumenty)
{
    QProcess p;
    p.start(program, argumenty);
    Vystup v;
    if (!p.waitForFinished(60000))
        return v;
    v.kod = p.exitCode();
    v.text = QString::fromUtf8(p.readAllStandardOutput());
    v.chyby = QString::fromUtf8(p.readAllStandardError());
    return v;
}

// A word as pdftotext -bbox sees it, in points from the top left corner.
struct Slovo
{
    QString text;
    QRectF box;
};

QVector<QVector<Slovo>> slovaStranek(const QString &pdf)
{
    const Vystup v = spust(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                         QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVector<QVector<Slovo>> stranky;
    static const QRegularExpression slovo(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (const QString &r : v.text.split(QChar('\n'))) {
        if (r.contains(QStringLiteral("<page ")))
            stranky.append(QVector<Slovo>());
        const auto m = slovo.match(r);
        if (m.hasMatch() && !stranky.isEmpty()) {
            const double x1 = m.captured(1).toDouble(), y1 = m.captured(2).toDouble();
            const double x2 = m.captured(3).toDouble(), y2 = m.captured(4).toDouble();
            QString t = m.captured(5);
            t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            stranky.last().append({t, QRectF(QPointF(x1, y1), QPointF(x2, y2))});
        }
    }
    return stranky;
}

QRawFont dejaVu(bool tucne = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(100);
    f.setBold(tucne);
    return QRawFont::fromFont(f);
}

quint32 glyf(const QRawFont &font, QChar c)
{
    quint32 g = 0;
    int n = 1;
    font.glyphIndexesForChars(&c, 1, &g, &n);
    return g;
}

// Whether a glyph of the font is made of other glyphs.
bool slozeny(const QRawFont &font, quint32 g)
{
    const QByteArray head = font.fontTable("head"), loca = font.fontTable("loca"), glyf = font.fontTable("glyf");
    const auto u16 = [](const QByteArray &b, qsizetype i) { return (quint32(quint8(b[i])) << 8) | quint8(b[i + 1]); };
    const bool dlouha = u16(head, 50) != 0;
    const quint32 od = dlouha ? (u16(loca, g * 4) << 16 | u16(loca, g * 4 + 2)) : u16(loca, g * 2) * 2;
    return qint16(quint16(u16(glyf, od))) < 0;
}

} // namespace

class TestPdf : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static std::unique_ptr<Sestava> sestava(const PametovaTabulka &t)
    {
        auto s = std::make_unique<Sestava>(Predloha::zTextu(kPredloha, QStringLiteral("test")), &t,
                                           QHash<QString, QString>(), 0, QStringLiteral("Pokladní kniha"));
        s->rozvrhni();
        return s;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        QVERIFY(m_dir.isValid());
        for (const char *nastroj : {"pdftotext", "pdffonts", "pdfinfo", "pdftoppm"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(nastroj)).isEmpty())
                QFAIL("poppler-utils are not installed; scripts/setup.sh installs them");
    }

    // The subset keeps every glyph used (with the parts of a composite one) under its number
    // and leaves the others without an outline.
    void subsetKeepsTheGlyphsUsed()
    {
        const QRawFont font = dejaVu();
        QVERIFY(font.isValid());
        const PodmnozinaPisma tabulky(font);
        QVERIFY(tabulky.platne());
        const QString pouzite = QStringLiteral("Příjem čďěňřšťůž 0123,…");
        std::vector<quint32> glyfy;
        bool sloz = false;
        quint32 nejvyssi = 0;
        for (QChar c : pouzite) {
            glyfy.push_back(glyf(font, c));
            sloz = sloz || slozeny(font, glyfy.back());
            nejvyssi = std::max(nejvyssi, glyfy.back());
        }
        QVERIFY2(sloz, "no composite glyph among the letters: the test shows nothing of composites");
        const QByteArray data = tabulky.podmnozina(glyfy);
        QVERIFY(data.size() < 60000);  // the whole face is over 700 kB
        const QRawFont podmnozina(data, font.pixelSize());
        QVERIFY(podmnozina.isValid());
        const PodmnozinaPisma znovu(podmnozina);
        QVERIFY(znovu.platne());
        // The tables end after the last glyph the subset holds (a part of a composite may
        // come after every glyph used).
        QVERIFY(znovu.pocetGlyfu() > int(nejvyssi));
        QVERIFY(znovu.pocetGlyfu() < tabulky.pocetGlyfu());
        for (quint32 g : glyfy) {
            QCOMPARE(podmnozina.pathForGlyph(g), font.pathForGlyph(g));
            QCOMPARE(znovu.posun(g), tabulky.posun(g));
        }
        const quint32 nepouzity = glyf(font, QChar('Q'));
        QVERIFY(nepouzity < nejvyssi);
        QVERIFY(!font.pathForGlyph(nepouzity).isEmpty());
        QVERIFY(podmnozina.pathForGlyph(nepouzity).isEmpty());
    }

    // Every text of the layout stands in the PDF where the layout put it: its first word starts
    // on the left edge of the box (less the padding), a right-aligned one ends on the right,
    // a centred one is centred; each within its box's height.
    void textsStandWhereTheLayoutPutThem()
    {
        const PametovaTabulka t = knihaZ({{QDate(2024, 3, 1), QStringLiteral("PPD0001"),
                                           QStringLiteral("Tržba za zboží, paragon č. 12 a dodací list 7"), 125000},
                                          {QDate(2024, 3, 12), QStringLiteral("VPD0002"), QStringLiteral("Kancelářské potřeby"), -35090}});
        const auto ps = sestava(t);
        const Sestava &s = *ps;
        const QString pdf = m_dir.filePath(QStringLiteral("polohy.pdf"));
        QVERIFY(ulozPdf(s, pdf, QStringLiteral("Pokladní kniha")));
        const auto stranky = slovaStranek(pdf);
        QCOMPARE(stranky.size(), 1);
        const QVector<Slovo> &slova = stranky[0];
        const Stranka strana = s.stranka(0);
        // Words are found by their text on the line where the layout put them: pdftotext
        // lists them in its own reading order.
        std::vector<bool> nalezeno(size_t(slova.size()), false);
        const auto najdi = [&](const QString &text, double y, double odX) {
            int nej = -1;
            for (int k = 0; k < slova.size(); ++k)
                if (!nalezeno[size_t(k)] && slova[k].text == text && qAbs(slova[k].box.center().y() - y) < 2 &&
                    slova[k].box.left() > odX && (nej < 0 || slova[k].box.left() < slova[nej].box.left()))
                    nej = k;
            if (nej >= 0)
                nalezeno[size_t(nej)] = true;
            return nej;
        };
        int textu = 0;
        for (const PolozkaStranky &p : strana.polozky) {
            if (p.druh != Polozka::Druh::Text || p.text.isEmpty())
                continue;
            ++textu;
            const QStringList radky = p.text.split(QChar('\n'));
            for (int r = 0; r < radky.size(); ++r) {
                QStringList slovaRadku;
                for (const QString &x : radky[r].split(QChar(' '), Qt::SkipEmptyParts))
                    slovaRadku << x.split(QChar(0x00A0), Qt::SkipEmptyParts);
                // The middle of the line, in points.
                const double y = (p.obsah.top() + r * p.radkovani + p.radkovani / 2) * kBoduNaMm;
                double odX = p.obdelnik.left() * kBoduNaMm - 1;
                QRectF prvni, posledni;
                for (const QString &slovo : std::as_const(slovaRadku)) {
                    const int k = najdi(slovo, y, odX);
                    QVERIFY2(k >= 0, qPrintable(slovo + QStringLiteral(" of ") + radky[r]));
                    (prvni.isNull() ? prvni : posledni) = slova[k].box;
                    odX = slova[k].box.right() - 0.5;
                }
                if (posledni.isNull())
                    posledni = prvni;
                const double vlevo = (p.obdelnik.left() + p.odsazeni) * kBoduNaMm;
                const double vpravo = (p.obdelnik.right() - p.odsazeni) * kBoduNaMm;
                const QString kde = QStringLiteral("%1: %2–%3 in %4–%5")
                                        .arg(radky[r])
                                        .arg(prvni.left())
                                        .arg(posledni.right())
                                        .arg(vlevo)
                                        .arg(vpravo);
                // The font's own advances against the layout's measure differ by a fraction
                // of a point over a line.
                if (p.zarovnani & Qt::AlignRight)
                    QVERIFY2(qAbs(posledni.right() - vpravo) < 0.3, qPrintable(kde));
                else if (p.zarovnani & Qt::AlignHCenter)
                    QVERIFY2(qAbs((prvni.left() + posledni.right()) / 2 - (vlevo + vpravo) / 2) < 0.2, qPrintable(kde));
                else
                    QVERIFY2(qAbs(prvni.left() - vlevo) < 0.05, qPrintable(kde));
                QVERIFY2(posledni.right() <= vpravo + 0.3, qPrintable(kde));
                QVERIFY2(prvni.top() >= p.obdelnik.top() * kBoduNaMm - 0.5 &&
                             prvni.bottom() <= p.obdelnik.bottom() * kBoduNaMm + 0.5,
                         qPrintable(kde));
            }
        }
        QVERIFY(std::all_of(nalezeno.begin(), nalezeno.end(), [](bool b) { return b; }));
        QCOMPARE(textu, 13);
    }

    // Each face used is embedded once, as a subset with a map back to the characters, whatever
    // sizes it prints at; the file stays small; the information carries the title.
    void fontsAreEmbeddedSubsets()
    {
        QVector<Pohyb> pohyby;
        for (int i = 0; i < 200; ++i)
            pohyby.append({QDate(2024, 1, 1).addDays(i), QStringLiteral("PPD%1").arg(i + 1, 4, 10, QChar('0')),
                           QStringLiteral("Nákup č. %1 – čistící prostředky, účtenka ŽĎÁR").arg(i), (i % 2 ? 1 : -1) * (i + 1) * 1234567});
        const PametovaTabulka t = knihaZ(pohyby);
        const auto ps = sestava(t);
        const Sestava &s = *ps;
        QVERIFY(s.pocetStran() >= 3);
        const QString pdf = m_dir.filePath(QStringLiteral("pisma.pdf"));
        QVERIFY(ulozPdf(s, pdf, QStringLiteral("Pokladní kniha – Žďár")));

        const Vystup pisma = spust(QStringLiteral("pdffonts"), {pdf});
        QCOMPARE(pisma.kod, 0);
        QStringList radky = pisma.text.split(QChar('\n'), Qt::SkipEmptyParts).mid(2);
        QStringList jmena;
        for (const QString &r : std::as_const(radky)) {
            const QStringList sloupce = r.split(QChar(' '), Qt::SkipEmptyParts);
            QVERIFY2(sloupce.size() >= 8, qPrintable(r));
            // name, type (two words), encoding, emb, sub, uni
            QCOMPARE(sloupce.mid(sloupce.size() - 5, 3), (QStringList{"yes", "yes", "yes"}));
            QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+DejaVuSans")).match(sloupce[0]).hasMatch(), qPrintable(r));
            jmena << sloupce[0].mid(7);
        }
        jmena.sort();
        QCOMPARE(jmena, (QStringList{"DejaVuSansBold", "DejaVuSansBoldOblique", "DejaVuSansBook", "DejaVuSansOblique"}));
        QVERIFY2(QFileInfo(pdf).size() < 150 * 1024, qPrintable(QString::number(QFileInfo(pdf).size())));

        const Vystup info = spust(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf});
        QCOMPARE(info.kod, 0);
        QVERIFY2(info.chyby.isEmpty(), qPrintable(info.chyby));
        QVERIFY2(info.text.contains(QStringLiteral("Title:           Pokladní kniha – Žďár\n")), qPrintable(info.text));
        QVERIFY2(info.text.contains(QStringLiteral("Pages:           %1\n").arg(s.pocetStran())), qPrintable(info.text));
        QVERIFY2(info.text.contains(QStringLiteral("Page size:       595 x 842 pts (A4)")), qPrintable(info.text));

        // Every page draws without a complaint, and the texts read back as they were laid out.
        const Vystup obraz = spust(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"),
                                                               QStringLiteral("-gray"), pdf,
                                                               m_dir.filePath(QStringLiteral("obraz"))});
        QCOMPARE(obraz.kod, 0);
        QVERIFY2(obraz.chyby.isEmpty(), qPrintable(obraz.chyby));
        const QStringList stranky = pdfStranky(pdf);
        QCOMPARE(stranky.size(), s.pocetStran());
        for (int i = 0; i < s.pocetStran(); ++i) {
            const QString text = stranky[i].simplified();
            for (const QString &polozka : s.stranka(i).texty())
                for (const QString &radek : polozka.split(QChar('\n')))
                    QVERIFY2(text.contains(radek.simplified()), qPrintable(radek));
        }
    }

    // A character the template's font lacks comes from the font the text layout falls back
    // to, as on the screen, and is embedded and extracted as well.
    void characterFromAnotherFont()
    {
        QFont mono(QStringLiteral("DejaVu Sans Mono"));
        mono.setPixelSize(100);
        const QRawFont raw = QRawFont::fromFont(mono);
        QVERIFY(raw.isValid());
        // The first character the monospaced face lacks and another font has.
        QChar chybi;
        for (char16_t c = 0x100; c < 0x3000 && chybi.isNull(); ++c) {
            const QChar z(c);
            if (!z.isLetter() || glyf(raw, z) != 0)
                continue;
            QTextLayout sazba(QString(z), mono);
            sazba.beginLayout();
            sazba.createLine();
            sazba.endLayout();
            const auto runy = sazba.glyphRuns();
            if (!runy.isEmpty() && !runy[0].glyphIndexes().isEmpty() && runy[0].glyphIndexes()[0] != 0 &&
                runy[0].rawFont().familyName() != raw.familyName())
                chybi = z;
        }
        QVERIFY2(!chybi.isNull(), "no letter that DejaVu Sans Mono lacks and another font has");
        const QString text = QStringLiteral("Kód ") + chybi + QStringLiteral(" hotovo");
        const QByteArray predloha = R"x(<?xml version="1.0" encoding="UTF-8"?>
<sestava pismo="DejaVu Sans Mono" velikost="10">
  <pas typ="titul" vyska="10"><text x="0" y="0" sirka="150" vyska="8" text="[P:Text]"/></pas>
</sestava>
)x";
        Sestava s(Predloha::zTextu(predloha, QStringLiteral("mono")), nullptr, rozeberParametry(QStringLiteral("Text|") + text));
        s.rozvrhni();
        const QString pdf = m_dir.filePath(QStringLiteral("nahrada.pdf"));
        QVERIFY(ulozPdf(s, pdf, QStringLiteral("Náhrada")));
        QCOMPARE(pdfText(pdf, false).simplified(), text);
        const Vystup pisma = spust(QStringLiteral("pdffonts"), {pdf});
        const QStringList radky = pisma.text.split(QChar('\n'), Qt::SkipEmptyParts).mid(2);
        QCOMPARE(radky.size(), 2);
        for (const QString &r : radky)
            QVERIFY2(r.contains(QStringLiteral(" yes yes yes ")), qPrintable(r));
    }

    // The writer on its own: pages as they come, each to the device at once; the file is
    // complete only after the last call.
    void writerStreamsPages()
    {
        const PametovaTabulka t = knihaZ({{QDate(2024, 3, 1), QStringLiteral("PPD0001"), QStringLiteral("Vklad"), 2000}});
        const auto ps = sestava(t);
        const Sestava &s = *ps;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        PisarPdf pisar(buffer, QSizeF(595, 842), QStringLiteral("Kniha"), QStringLiteral("Kasibo"));
        pisar.pridejStranku(s.stranka(0));
        const qint64 poPrvni = buffer.size();
        QVERIFY(buffer.data().contains("/FlateDecode"));
        pisar.pridejStranku(s.stranka(0));
        QVERIFY(buffer.size() > poPrvni + 200);
        QVERIFY(!buffer.data().contains("%%EOF"));
        pisar.dokonci();
        QVERIFY(buffer.data().endsWith("%%EOF\n"));
        const QString pdf = m_dir.filePath(QStringLiteral("dve.pdf"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(buffer.data());
        f.close();
        const QStringList stranky = pdfStranky(pdf);
        QCOMPARE(stranky.size(), 2);
        QCOMPARE(stranky[0], stranky[1]);
        QVERIFY(stranky[0].contains(QStringLiteral("POKLADNÍ KNIHA")));
    }
};

QTEST_MAIN(TestPdf)
#include "tst_pdf.moc"
