// The settings file: reading like the profile functions, writing in place, failures.

#include "data/Cp1250.h"
#include "data/Errors.h"
#include "settings/IniSoubor.h"
#include "settings/Tini.h"

#include "ReadOnlyDir.h"
#include "Soubory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kasibo;

// Runs settings text through a real Kasibo.ini in a temporary folder and checks both the record
// read and the bytes left on disk. zapisSoubor lays down a starting file, nactiNastaveni turns it
// into a TINI, ulozNastaveni writes a record back over it, and nactiSoubor fetches the raw bytes
// for comparison. The slots ending in _data fill a table, and Qt Test runs the slot of the same
// name once per row. The tests share no fields, so their order does not matter; one of them works
// on an IniSoubor in memory, without a file.
class TestIni : public QObject
{
    Q_OBJECT

private slots:
    void missingFileGivesDefaults()
    {
        QTemporaryDir d;
        const TINI ini = nactiNastaveni(d.filePath("Kasibo.ini"));
        QCOMPARE(ini, TINI());
        QVERIFY(!QFile::exists(d.filePath("Kasibo.ini")));   // reading never creates it
    }

    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("nazev");
        QTest::addColumn<int>("vychoziDatum");
        QTest::addColumn<QString>("format");
        QTest::newRow("plain") << "[Nastaveni]\r\nNazevSubjektu=Firma\r\nVychoziDatum=1\r\nFormatDatumu=dd mm yyyy\r\n"
                               << "Firma" << 1 << "dd mm yyyy";
        // Section and key names match whatever their case. Spaces around a bare name or value are
        // dropped, so "= 2 " reads as 2, while the quotes are removed and the spaces inside them
        // kept.
        QTest::newRow("case of names, spaces, quotes")
            << "[nastaveni]\r\n  nazevsubjektu =  \"  Pekárna Novák  \"  \r\nVYCHOZIDATUM= 2 \r\n"
            << "  Pekárna Novák  " << 2 << "";
        // A value that is no number gives 0 and does not fail the reading.
        QTest::newRow("not a number") << "[Nastaveni]\r\nVychoziDatum=abc\r\n" << "" << 0 << "";
        // The same key under [Jine] must not leak into the record, and a lone "=", a comment or a
        // line without an equals sign is passed over without ending the section.
        QTest::newRow("junk lines and other sections")
            << "garbage\r\n[Jine]\r\nNazevSubjektu=Špatně\r\n=\r\n[Nastaveni]\r\n;komentář\r\nbez rovnítka\r\n"
               "NazevSubjektu=Žluťoučký kůň\r\n"
            << "Žluťoučký kůň" << 0 << "";
        QTest::newRow("missing section") << "[Jine]\r\nVychoziDatum=1\r\n" << "" << 0 << "";
        QTest::newRow("lf only") << "[Nastaveni]\nNazevSubjektu=A\nVychoziDatum=-1\n" << "A" << -1 << "";
    }
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(QString, nazev);
        QFETCH(int, vychoziDatum);
        QFETCH(QString, format);
        QTemporaryDir d;
        const QString cesta = d.filePath("Kasibo.ini");
        // The file is written in code page 1250, so the accented rows also check the decoding.
        zapisSoubor(cesta, doCp1250(text));
        const TINI ini = nactiNastaveni(cesta);
        QCOMPARE(ini.NazevSubjektu, nazev);
        QCOMPARE(ini.VychoziDatum, vychoziDatum);
        QCOMPARE(ini.FormatDatumu, format);
    }

    // The cash limit: a whole number of crowns (spaces between thousands allowed), 0 or an empty
    // value switching the question off; anything else gives the legal limit.
    void cashLimit_data()
    {
        QTest::addColumn<QString>("radek");
        QTest::addColumn<int>("limit");
        // A missing key and an empty one differ: without the line the limit is 270000, with
        // nothing after the equals sign it is 0.
        QTest::newRow("missing") << "" << 270000;
        QTest::newRow("own limit") << "LimitHotovosti=100000\r\n" << 100000;
        QTest::newRow("off") << "LimitHotovosti=0\r\n" << 0;
        QTest::newRow("empty: no limit") << "LimitHotovosti=\r\n" << 0;
        QTest::newRow("thousands apart") << "LimitHotovosti=50 000\r\n" << 50000;
        QTest::newRow("not a number") << "LimitHotovosti=hodně\r\n" << 270000;
        // A decimal is refused as a whole and not cut down to 1, so the result is the legal limit.
        QTest::newRow("decimal") << "LimitHotovosti=1,5\r\n" << 270000;
        QTest::newRow("negative") << "LimitHotovosti=-5\r\n" << 270000;
    }
    void cashLimit()
    {
        QFETCH(QString, radek);
        QTemporaryDir d;
        const QString cesta = d.filePath("Kasibo.ini");
        // The row's line comes last in the section; the "missing" row adds nothing, which leaves a
        // file without the key.
        zapisSoubor(cesta, doCp1250("[Nastaveni]\r\nNazevSubjektu=A\r\n" + radek));
        TINI ini = nactiNastaveni(cesta);
        QTEST(ini.LimitHotovosti, "limit");
        // Moving the limit by one makes the save carry a value the file did not hold: 270000
        // becomes 270001, and a switched-off 0 becomes 1.
        ini.LimitHotovosti += 1;
        ulozNastaveni(cesta, ini);
        QCOMPARE(nactiNastaveni(cesta).LimitHotovosti, ini.LimitHotovosti);
        // No limit is written as an empty value and stays no limit.
        ini.LimitHotovosti = 0;
        ulozNastaveni(cesta, ini);
        // The limit is the last key of the last section, so the end of the file shows its line.
        // The leading line break ties the match to a whole line.
        QVERIFY(nactiSoubor(cesta).endsWith("\r\nLimitHotovosti=\r\n"));
        QCOMPARE(nactiNastaveni(cesta).LimitHotovosti, 0);
    }

    // The keys stand in the record's order whatever the file held before: a folder set after
    // the limit was first written, or keys typed by hand in another order among lines of
    // their own, which stay.
    void keyOrder_data()
    {
        QTest::addColumn<QString>("pred");
        QTest::addColumn<QString>("ostatni");   // the other lines of the section, in order
        // The file has twelve keys and no SlozkaZaloh. Saving a folder must put its line between
        // Email and LimitHotovosti, not at the end.
        QTest::newRow("folder set after the limit")
            << "[Nastaveni]\r\nNazevSubjektu=A\r\nJmenoPokladnika=\r\nVychoziDatum=0\r\nFormatDatumu=\r\nUlice=\r\n"
               "PSC=\r\nMesto=\r\nIC=\r\nDIC=\r\nTel=\r\nEmail=\r\nLimitHotovosti=270000\r\n"
            << "";
        // The expected text ends in a bar because the blank line before [Jina] counts as a line of
        // the section's own: the comment, Nezname=x and an empty string are joined by two bars.
        QTest::newRow("typed by hand in another order")
            << "[Nastaveni]\r\n;komentář\r\nlimithotovosti=5\r\nNezname=x\r\nSlozkaZaloh=/stara\r\nEmail=a\r\n"
               "Tel=1\r\nNazevSubjektu=A\r\n\r\n[Jina]\r\nY=2\r\n"
            << ";komentář|Nezname=x|";
        // Both copies of the limit must give way to a single line, or the list of keys would come
        // out one too long.
        QTest::newRow("a key twice") << "[Nastaveni]\r\nLimitHotovosti=1\r\nSlozkaZaloh=\r\nLimitHotovosti=2\r\n"
                                     << "";
    }
    void keyOrder()
    {
        QFETCH(QString, pred);
        QFETCH(QString, ostatni);
        QTemporaryDir d;
        const QString cesta = d.filePath("Kasibo.ini");
        zapisSoubor(cesta, doCp1250(pred));
        TINI ini;
        ini.NazevSubjektu = QStringLiteral("A");
        ini.SlozkaZaloh = QStringLiteral("/zalohy");
        ini.LimitHotovosti = 50000;
        ulozNastaveni(cesta, ini);
        QCOMPARE(nactiNastaveni(cesta), ini);

        // The section's lines: the keys of the record as one block, then the lines of its own.
        const QStringList radky = zCp1250(nactiSoubor(cesta)).split(QStringLiteral("\r\n"));
        QStringList klice, jine;
        // The walk starts below the header and stops at the next line opening with a bracket, so
        // keys of [Jina] are not counted.
        for (qsizetype i = radky.indexOf(QStringLiteral("[Nastaveni]")) + 1;
             i < radky.size() && !radky[i].startsWith(u'['); ++i) {
            const QString klic = radky[i].section(u'=', 0, 0);
            // Nezname has an equals sign like a setting but is not a key of the record, so it goes
            // with the other lines. Each list keeps the order found in the file.
            if (radky[i].contains(u'=') && !klic.startsWith(QStringLiteral("Nezname")))
                klice << klic;
            else
                jine << radky[i];
        }
        QCOMPARE(klice, (QStringList{"NazevSubjektu", "JmenoPokladnika", "VychoziDatum", "FormatDatumu", "Ulice", "PSC",
                                     "Mesto", "IC", "DIC", "Tel", "Email", "SlozkaZaloh", "LimitHotovosti"}));
        QCOMPARE(jine.join(u'|'), ostatni);
    }

    void firstSaveWritesAllKeysInOrder()
    {
        QTemporaryDir d;
        const QString cesta = d.filePath("Kasibo.ini");
        TINI ini;
        ini.NazevSubjektu = QStringLiteral("Účetní s.r.o.");
        ini.VychoziDatum = -1;
        ulozNastaveni(cesta, ini);
        // Comparing bytes fixes the order, the line ends and the encoding at once. Empty texts
        // still get a line, except SlozkaZaloh, which is left out while it is empty.
        QCOMPARE(nactiSoubor(cesta),
                 doCp1250("[Nastaveni]\r\nNazevSubjektu=Účetní s.r.o.\r\nJmenoPokladnika=\r\nVychoziDatum=-1\r\n"
                        "FormatDatumu=\r\nUlice=\r\nPSC=\r\nMesto=\r\nIC=\r\nDIC=\r\nTel=\r\nEmail=\r\n"
                        "LimitHotovosti=270000\r\n"));
        QCOMPARE(nactiNastaveni(cesta), ini);
    }

    void saveKeepsOtherLines()
    {
        QTemporaryDir d;
        const QString cesta = d.filePath("Kasibo.ini");
        // The section is spelled in lower case and holds one known key, email, above an unknown
        // one. The save must reuse this header as it stands and put the whole block where email
        // was, ahead of Nezname, with the key now spelled Email.
        zapisSoubor(cesta, doCp1250("; můj komentář\r\n[Jine]\r\nX=1\r\n\r\n[nastaveni]\r\nemail=stary@example.cz\r\n"
                                  "Nezname=ponechat\r\n\r\n[Posledni]\r\nY=2\r\n"));
        TINI ini;
        ini.Email = QStringLiteral("novy@example.cz");
        ini.Mesto = QStringLiteral("Brno");
        ulozNastaveni(cesta, ini);
        // The keys stand where the first of them stood, in their order.
        QCOMPARE(
            nactiSoubor(cesta),
            doCp1250(
                "; můj komentář\r\n[Jine]\r\nX=1\r\n\r\n[nastaveni]\r\nNazevSubjektu=\r\nJmenoPokladnika=\r\n"
                "VychoziDatum=0\r\nFormatDatumu=\r\nUlice=\r\nPSC=\r\nMesto=Brno\r\nIC=\r\nDIC=\r\nTel=\r\n"
                "Email=novy@example.cz\r\nLimitHotovosti=270000\r\nNezname=ponechat\r\n\r\n[Posledni]\r\nY=2\r\n"));
        QCOMPARE(nactiNastaveni(cesta), ini);
    }

    void unrepresentableCharacterBecomesQuestionMark()
    {
        IniSoubor f;
        f.zapis("Nastaveni", "Tel", QStringLiteral("→ 123 €"));
        // The euro sign exists in code page 1250 as the byte 0x80 and survives; the arrow has no
        // place there and turns into a question mark.
        QCOMPARE(f.obsah(), QByteArray("[Nastaveni]\r\nTel=? 123 \x80\r\n"));
    }

    // A file saved by an editor as UTF-8 with its byte-order mark: every setting is read, and
    // the next save writes one section in code page 1250, without the mark.
    void utf8WithByteOrderMark()
    {
        QTemporaryDir d;
        const QString cesta = d.filePath("Kasibo.ini");
        // The mark comes right before the first header. Left in the text, it would keep that line
        // from starting with a bracket, and the settings below would belong to no section.
        zapisSoubor(cesta, QByteArray("\xEF\xBB\xBF[Nastaveni]\r\nNazevSubjektu=") + QStringLiteral("Účetní Šťastná").toUtf8() +
                               "\r\nVychoziDatum=1\r\nTel=123\r\n");
        TINI ini = nactiNastaveni(cesta);
        QCOMPARE(ini.NazevSubjektu, QStringLiteral("Účetní Šťastná"));
        QCOMPARE(ini.VychoziDatum, 1);
        QCOMPARE(ini.Tel, QStringLiteral("123"));
        ini.Email = QStringLiteral("a@b.cz");
        ulozNastaveni(cesta, ini);
        const QByteArray ulozeno = nactiSoubor(cesta);
        QVERIFY(ulozeno.startsWith("[Nastaveni]\r\nNazevSubjektu=" + doCp1250(QStringLiteral("Účetní Šťastná")) + "\r\n"));
        // A header that was not recognised would show up here as a second [Nastaveni] added by the
        // save.
        QCOMPARE(ulozeno.count("[Nastaveni]"), 1);
        QCOMPARE(nactiNastaveni(cesta), ini);
    }

    // A line break in a value would start a new line: a pasted "X⏎VychoziDatum=7" must not set
    // another key. The writer refuses it; the record's texts get spaces instead.
    void lineBreakInValue_data()
    {
        QTest::addColumn<QString>("hodnota");
        QTest::addColumn<QString>("sMezerami");
        QTest::newRow("LF") << QStringLiteral("X\nVychoziDatum=7") << QStringLiteral("X VychoziDatum=7");
        // CR LF is one break and gives one space, not two.
        QTest::newRow("CR LF") << QStringLiteral("X\r\nVychoziDatum=7") << QStringLiteral("X VychoziDatum=7");
        QTest::newRow("CR") << QStringLiteral("X\rVychoziDatum=7") << QStringLiteral("X VychoziDatum=7");
        // The Unicode line separator counts as a break too; here the text after it would look like
        // a section header.
        QTest::newRow("line separator") << QStringLiteral("X\u2028[Jina]") << QStringLiteral("X [Jina]");
    }
    void lineBreakInValue()
    {
        QFETCH(QString, hodnota);
        QFETCH(QString, sMezerami);
        QTemporaryDir d;
        const QString cesta = d.filePath("Kasibo.ini");
        zapisSoubor(cesta, "[Nastaveni]\r\nNazevSubjektu=Puvodni\r\n");
        TINI ini;
        ini.NazevSubjektu = hodnota;
        // The refusal has to come before the file is touched, which the comparison of the old
        // bytes below confirms.
        QVERIFY_THROWS_EXCEPTION(ChybaSouboru, ulozNastaveni(cesta, ini));
        QCOMPARE(nactiSoubor(cesta), QByteArray("[Nastaveni]\r\nNazevSubjektu=Puvodni\r\n"));

        ulozNastaveni(cesta, bezZalomeni(ini));
        const TINI nactene = nactiNastaveni(cesta);
        QCOMPARE(nactene.NazevSubjektu, sMezerami);
        // The text "VychoziDatum=7" is now part of the name, so the date setting keeps its default
        // 0.
        QCOMPARE(nactene.VychoziDatum, 0);
        // The section, the eleven keys and the cash limit.
        QCOMPARE(nactiSoubor(cesta).count("\r\n"), 13);
    }

    void failedWriteLeavesOldFile()
    {
        QTemporaryDir d;
        const QString slozka = d.filePath("ro");
        QVERIFY(QDir().mkdir(slozka));
        const QString cesta = slozka + "/Kasibo.ini";
        zapisSoubor(cesta, "[Nastaveni]\r\nNazevSubjektu=Puvodni\r\n");
        // The flag tells a refused write from one that passed quietly: without an exception the
        // catch block would not run and its check would be skipped.
        bool raised = false;
        {
            ReadOnlyDir ro(slozka);
            // Where the folder stays writable the save would succeed and there would be no failure
            // to look at, so the test is skipped.
            if (!ro.ok())
                QSKIP("cannot make a folder read-only here");
            TINI ini;
            ini.NazevSubjektu = QStringLiteral("Nove");
            try {
                ulozNastaveni(cesta, ini);
            } catch (const ChybaSouboru &e) {
                raised = true;
                // The message must name the file, so that the user knows which one could not be
                // written.
                QVERIFY2(e.message().contains(cesta), qPrintable(e.message()));
            }
        }
        QVERIFY(raised);
        QCOMPARE(nactiSoubor(cesta), QByteArray("[Nastaveni]\r\nNazevSubjektu=Puvodni\r\n"));
    }
};

// Builds a main without a GUI application, so the tests need no display. The moc output is
// included below because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
