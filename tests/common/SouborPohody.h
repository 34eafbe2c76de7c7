#pragma once
// The file for the accountant's program in tests: its validation against the published POHODA
// schemas with xmllint, and its reading back with a plain XML reader.
//
//     OVER_SCHEMATEM_POHODY(soubor);          // fails with xmllint's words, or skips without schemas
//     const PrectenaPohoda p = prectiPohodu(nactiSoubor(soubor));
//
// The schemas' folder is KASIBO_POHODA_XSD (.ci/run sets it); without it the folder
// ../shared/pohoda-xsd beside the source tree is tried. A folder named by the variable that holds
// no data.xsd fails the test; no folder at all skips it with a message saying how to get them.

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <QXmlStreamReader>

struct SchemaPohody
{
    QString slozka;   // the folder with data.xsd; empty: none found
    QString chyba;    // the variable names a folder without data.xsd
};

inline SchemaPohody najdiSchemaPohody()
{
    const QString zPromenne = qEnvironmentVariable("KASIBO_POHODA_XSD");
    if (!zPromenne.isEmpty()) {
        if (QFileInfo::exists(QDir(zPromenne).filePath(QStringLiteral("data.xsd"))))
            return {zPromenne, {}};
        return {{}, QStringLiteral("KASIBO_POHODA_XSD=%1 holds no data.xsd").arg(zPromenne)};
    }
    const QString zdroj = qEnvironmentVariable("KASIBO_SOURCE_DIR");
    if (!zdroj.isEmpty()) {
        const QString vedle = QDir(zdroj).absoluteFilePath(QStringLiteral("../shared/pohoda-xsd"));
        if (QFileInfo::exists(QDir(vedle).filePath(QStringLiteral("data.xsd"))))
            return {QDir::cleanPath(vedle), {}};
    }
    return {};
}

// xmllint's complaint about the file, empty when it validates.
inline QString chybaSchematuPohody(const QString &slozka, const QString &soubor)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QStringLiteral("xmllint is missing (scripts/setup.sh installs libxml2-utils)");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"),
                      QDir(slozka).filePath(QStringLiteral("data.xsd")), soubor});
    if (!p.waitForFinished(120000))
        return QStringLiteral("xmllint did not finish");
    const QString vystup = QString::fromLocal8Bit(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return vystup.left(4000);
    return {};
}

#define OVER_SCHEMATEM_POHODY(soubor)                                                                                 \
    do {                                                                                                             \
        const SchemaPohody schema_ = najdiSchemaPohody();                                                            \
        if (!schema_.chyba.isEmpty())                                                                                \
            QFAIL(qPrintable(schema_.chyba));                                                                        \
        if (schema_.slozka.isEmpty())                                                                                \
            QSKIP("The POHODA schemas were not found: set KASIBO_POHODA_XSD to the folder that holds data.xsd "      \
                  "(the published version 2 schemas; CI takes ../shared/pohoda-xsd beside the repository).");        \
        const QString chyba_ = chybaSchematuPohody(schema_.slozka, soubor);                                          \
        QVERIFY2(chyba_.isEmpty(), qPrintable(chyba_));                                                              \
    } while (0)

// One voucher as the file holds it.
struct PrectenyDoklad
{
    QString id;            // dataPackItem/@id
    QString druh;          // voucherType
    QString pokladna;      // cashAccount/ids
    QString cislo;         // number/numberRequested
    QString datum;         // date
    QString predkontace;   // accounting/ids; empty when the element is missing
    QString text;
    QString castka;        // voucherSummary/homeCurrency/priceNone
    bool operator==(const PrectenyDoklad &) const = default;
};

struct PrectenaPohoda
{
    QString chyba;   // the reader's complaint, empty when well-formed
    QString verze, id, ico, aplikace, poznamka;
    bool maIco = false;
    QList<PrectenyDoklad> doklady;
};

inline PrectenaPohoda prectiPohodu(const QByteArray &data)
{
    PrectenaPohoda p;
    QXmlStreamReader r(data);
    PrectenyDoklad d;
    QString rodic;   // the element whose ids is read
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            if (r.name() == QLatin1String("dataPackItem"))
                p.doklady << d;
            continue;
        }
        if (!r.isStartElement())
            continue;
        const QStringView n = r.name();
        if (n == QLatin1String("dataPack")) {
            const QXmlStreamAttributes a = r.attributes();
            p.verze = a.value(QLatin1String("version")).toString();
            p.id = a.value(QLatin1String("id")).toString();
            p.maIco = a.hasAttribute(QLatin1String("ico"));
            p.ico = a.value(QLatin1String("ico")).toString();
            p.aplikace = a.value(QLatin1String("application")).toString();
            p.poznamka = a.value(QLatin1String("note")).toString();
        } else if (n == QLatin1String("dataPackItem")) {
            d = PrectenyDoklad();
            d.id = r.attributes().value(QLatin1String("id")).toString();
        } else if (n == QLatin1String("cashAccount") || n == QLatin1String("accounting")) {
            rodic = n.toString();
        } else if (n == QLatin1String("ids")) {
            (rodic == QLatin1String("cashAccount") ? d.pokladna : d.predkontace) = r.readElementText();
        } else if (n == QLatin1String("voucherType")) {
            d.druh = r.readElementText();
        } else if (n == QLatin1String("numberRequested")) {
            d.cislo = r.readElementText();
        } else if (n == QLatin1String("date")) {
            d.datum = r.readElementText();
        } else if (n == QLatin1String("text")) {
            d.text = r.readElementText();
        } else if (n == QLatin1String("priceNone")) {
            d.castka = r.readElementText();
        }
    }
    if (r.hasError())
        p.chyba = QStringLiteral("%1 (line %2)").arg(r.errorString()).arg(r.lineNumber());
    return p;
}
