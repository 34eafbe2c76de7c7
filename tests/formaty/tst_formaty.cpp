// Each format's writer and reader together: a ledger written by the writer reads back as the
// same records, in both layouts, with the values at the edges of what the formats carry.

#include "TestKniha.h"

#include "formaty/Csv.h"
#include "formaty/Rozlozeni.h"
#include "formaty/Xls.h"
#include "formaty/Xml.h"

#include <QBuffer>
#include <QtTest>

using namespace kasibo;

namespace {

struct Radek
{
    QString datum;   // as stored
    QString cislo;
    QString popis;   // null: NULL
    int pohyb;
    int castka;
};

// The longest description the ledger takes, in letters that only code page 1250 holds.
QString nejdelsiPopis()
{
    QString t;
    while (t.size() < NejdelsiPopis)
        t += QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy – ");
    return t.left(NejdelsiPopis);
}

// In ledger order: by date, then by Id.
QList<Radek> vzorek()
{
    return {
        {QStringLiteral("2023-12-31"), QStringLiteral("PPD0001"), nejdelsiPopis(), 1, 2147483647},
        {QStringLiteral("2024-01-05 14:35:07"), QStringLiteral("VPD0002"),
         QStringLiteral("Nákup – papír & obálky <A4> \"rychle\" 'hned'"), 0, 2147483647},
        {QStringLiteral("2024-02-29"), QStringLiteral("VPD0003"), QString(), 0, 65535},
        {QStringLiteral("2024-03-01"), QStringLiteral("PPD0004"), QStringLiteral("Ř"), 1, -2147483647 - 1},
        {QStringLiteral("2024-03-02"), QStringLiteral("VPD0005"),
         QStringLiteral("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ áčďéěíňóřšťúůýž ÄËÖÜ ßÇ §°"), 0, 65536},
        {QStringLiteral("2024-03-02 00:00:01"), QStringLiteral("PPD0006"), QStringLiteral(" mezery okolo "), 1, 0},
    };
}

QByteArray zapis(Dataset &ds, FormatSouboru format)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    switch (format) {
    case FormatSouboru::XLS: ExportDoXLS(ds, b); break;
    case FormatSouboru::XML: ExportDoXML(ds, b, QLatin1String(KorenXML)); break;
    case FormatSouboru::CSV: ExportDoCSV(ds, true, false, OddelovacCSV, b); break;
    }
    return b.data();
}

} // namespace

class TestFormaty : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }

    void kruh_data()
    {
        QTest::addColumn<FormatSouboru>("format");
        QTest::addColumn<RozlozeniExportu>("rozlozeni");
        for (const FormatSouboru f : {FormatSouboru::XLS, FormatSouboru::XML, FormatSouboru::CSV}) {
            QTest::addRow("%s, table", qPrintable(nazevFormatu(f))) << f << RozlozeniExportu::Tabulka;
            QTest::addRow("%s, cash book", qPrintable(nazevFormatu(f))) << f << RozlozeniExportu::PokladniKniha;
        }
    }

    // Written and read back: the format and the layout are recognised, and every record
    // comes back with its date (and time), number, description (none stays none), kind and
    // amount.
    void kruh()
    {
        QFETCH(FormatSouboru, format);
        QFETCH(RozlozeniExportu, rozlozeni);
        const QList<Radek> radky = vzorek();
        TestKniha t;
        for (const Radek &r : radky)
            t.vloz(r.datum, r.cislo, r.popis, r.pohyb, r.castka);

        Dataset *ds = &t.kniha.data();
        if (rozlozeni == RozlozeniExportu::PokladniKniha) {
            ds = &t.kniha.sestavy();
            pripravPokladniKnihu(*ds);
            ds->open();
        } else {
            t.kniha.otevriKnihu();
        }
        const QByteArray data = zapis(*ds, format);

        const ObsahExportu obsah = nactiExport(data);
        QCOMPARE(obsah.format, format);
        QCOMPARE(rozpoznejFormat(data), format);
        QCOMPARE(obsah.rozlozeni, rozlozeni);
        QCOMPARE(obsah.nalezeno, int(radky.size()));
        for (const OdmitnutyRadek &o : obsah.odmitnute)
            qWarning("row %d refused: %s", o.radek, qPrintable(o.duvod));
        QVERIFY(obsah.odmitnute.isEmpty());
        QCOMPARE(qsizetype(obsah.zaznamy.size()), radky.size());
        for (qsizetype i = 0; i < radky.size(); ++i) {
            const Radek &r = radky[i];
            const ZaznamImportu &z = obsah.zaznamy[size_t(i)];
            QCOMPARE(z.radek, int(i + 1));
            // The server's column holds the day alone; the file keeps the time of day too.
            QCOMPARE(z.datum, testujeServer() ? r.datum.left(10) : r.datum);
            QCOMPARE(z.den, QDate::fromString(r.datum.left(10), Qt::ISODate));
            QCOMPARE(z.cislo, r.cislo);
            QCOMPARE(z.popis.isNull(), r.popis.isNull());
            QCOMPARE(z.popis, r.popis);
            QCOMPARE(z.pohyb, r.pohyb);
            QCOMPARE(z.castka, qint64(r.castka));
        }
    }
};

QTEST_GUILESS_MAIN(TestFormaty)
#include "tst_formaty.moc"
