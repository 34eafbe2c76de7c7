// A new voucher series and the ledger re-read in date order, on real database files.

#include "data/Dataset.h"
#include "ledger/Aplikace.h"
#include "ledger/Kniha.h"
#include "ledger/NovaRada.h"
#include "ledger/Zustatek.h"
#include "prikazy/NovaRadaAkce.h"
#include "settings/Tini.h"

#include "TestKniha.h"
#include "TestPresenter.h"
#include "TestStroj.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kasibo;

namespace {

// Renumbers small ledgers in date order and checks that either the whole new series is stored or
// nothing changes. Each test builds a KnihaPrecislovani from Zaznam rows, usually picks a current
// record, and runs either the menu action, with its answers queued in a TestPresenter beforehand,
// or NovaRadaDokladu directly. It then compares the numbers in the database with those loaded in
// the Dataset. Counters in the fixture record how often totals were recomputed and the ledger was
// read, so the order of steps in its constructor matters.
struct Zaznam
{
    QString datum;    // ISO
    QString cislo;
    int pohyb;
};

using Cisla = QMap<int, QString>;   // Id -> CisloDokladu

// The shared ledger; records are inserted in the given order, so that their Ids are 1, 2, 3, ...
class KnihaPrecislovani : public TestKniha
{
public:
    explicit KnihaPrecislovani(const QList<Zaznam> &zaznamy, const QString &formatDatumu = {}) : TestKniha(false)
    {
        ini.FormatDatumu = formatDatumu;
        // Counts the runs of the afterPost hook. The rows inserted by vloz go straight through SQL
        // and do not reach it. Assigning it here replaces any earlier handler.
        kniha.data().afterPost = [this](Dataset &) { ++prepocty; };
        vloz(zaznamy);
        // The ledger is opened after the rows are stored, so it loads them, and before the reset
        // counter is connected, so this first reading is not counted.
        kniha.otevriKnihu();
        // Whether each reading of the ledger during the renumbering ran under the wait cursor.
        QObject::connect(&kniha.data(), &Dataset::beginReset, [this] {
            // overrideCursor() is null when no override is set, which counts as a reading without
            // the wait cursor. The conditional yields the counter itself, so += changes the chosen
            // one.
            const QCursor *c = QApplication::overrideCursor();
            (c && c->shape() == Qt::WaitCursor ? cteniSKurzorem : cteniBezKurzoru) += 1;
        });
    }

    // All rows go in as one transaction, which keeps the ledger of 10 000 records quick to build.
    // A failed insert ends the run at once, because the tests rely on Ids without gaps.
    void vloz(const QList<Zaznam> &zaznamy)
    {
        QSqlDatabase db = kniha.databaze();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Data (Datum, CisloDokladu, Popis, Pohyb, Castka) VALUES (?, ?, 'x', ?, 100)"));
        for (const Zaznam &z : zaznamy) {
            q.addBindValue(z.datum);
            q.addBindValue(z.cislo);
            q.addBindValue(z.pohyb);
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
        }
        db.commit();
    }

    // Asks the database itself and bypasses the Dataset, so a difference from cislaVKnize() shows
    // that the ledger on screen was not read again. The map is keyed by Id, so row order plays no
    // part here.
    Cisla cislaVSouboru() const
    {
        Cisla c;
        QSqlQuery q(kniha.databaze());
        q.exec(QStringLiteral("SELECT Id, CisloDokladu FROM Data"));
        while (q.next())
            c.insert(q.value(0).toInt(), q.value(1).toString());
        return c;
    }

    // Reads the loaded rows by index instead of with first() and next(), which would move the
    // current record that the tests check with aktualniId() afterwards.
    Cisla cislaVKnize()
    {
        Dataset &ds = kniha.data();
        const int id = ds.fieldByName(QStringLiteral("Id"));
        const int cislo = ds.fieldByName(QStringLiteral("CisloDokladu"));
        Cisla c;
        for (int r = 0; r < ds.recordCount(); ++r)
            c.insert(ds.rowValue(r, id).toInt(), ds.rowValue(r, cislo).toString());
        return c;
    }

    // The Ids in the order the ledger holds them. The Cisla maps cannot show this order, as they
    // sort by Id.
    QList<int> poradiId()
    {
        Dataset &ds = kniha.data();
        const int id = ds.fieldByName(QStringLiteral("Id"));
        QList<int> p;
        for (int r = 0; r < ds.recordCount(); ++r)
            p << ds.rowValue(r, id).toInt();
        return p;
    }

    int aktualniId() { return kniha.data().value(QStringLiteral("Id")).toInt(); }

    // Walks from the first record and stops on the wanted one, which stays current. A missing Id
    // is a mistake in the test data and ends the run.
    void prejdiNa(int id)
    {
        Dataset &ds = kniha.data();
        for (ds.first(); !ds.eof(); ds.next())
            if (aktualniId() == id)
                return;
        qFatal("no record %d", id);
    }

    // Goes up with each afterPost call: one for a successful renumbering, none for a refused or
    // failed one.
    int prepocty = 0;
    int cteniSKurzorem = 0;
    int cteniBezKurzoru = 0;
};

// Builds an expected result from Id and number pairs. Latin-1 is enough because voucher numbers
// are plain ASCII.
Cisla cisla(std::initializer_list<std::pair<int, const char *>> seznam)
{
    Cisla c;
    for (const auto &[id, cislo] : seznam)
        c.insert(id, QString::fromLatin1(cislo));
    return c;
}

} // namespace

class TestNovaRada : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Aplikace::setTitulek(QStringLiteral("Pokladní kniha"));
    }

    void novaRada_data()
    {
        QTest::addColumn<QList<Zaznam>>("zaznamy");
        QTest::addColumn<int>("aktualni");
        QTest::addColumn<Cisla>("ocekavana");
        QTest::addColumn<QDate>("posledniDatum");

        // By date the order is Id 2, 3, 1, so they get 0001, 0002 and 0003. Both prefixes share
        // one counter: the only PPD gets 0002, not 0001.
        QTest::newRow("10., 1. a 5. března")
            << QList<Zaznam>{{"2009-03-10", "VPD0001", 0}, {"2009-03-01", "VPD0002", 0}, {"2009-03-05", "PPD0007", 1}}
            << 3 << cisla({{1, "VPD0003"}, {2, "VPD0001"}, {3, "PPD0002"}}) << QDate(2009, 3, 10);
        // A series already in order must come out unchanged, though the ledger is still read again
        // and the totals recomputed once.
        QTest::newRow("řada už je v pořádku")
            << QList<Zaznam>{{"2009-03-01", "VPD0001", 0}, {"2009-03-02", "PPD0002", 1}, {"2009-03-03", "VPD0003", 0}}
            << 2 << cisla({{1, "VPD0001"}, {2, "PPD0002"}, {3, "VPD0003"}}) << QDate(2009, 3, 3);
        // Id 3 has the earliest date and gets 0001. Ids 1 and 2 share 5 March, so the lower Id
        // goes first and gets 0002.
        QTest::newRow("jeden den v pořadí Id")
            << QList<Zaznam>{{"2009-03-05", "PPD0009", 1}, {"2009-03-05", "VPD0004", 0}, {"2009-03-01", "VPD0001", 0}}
            << 1 << cisla({{1, "PPD0002"}, {2, "VPD0003"}, {3, "VPD0001"}}) << QDate(2009, 3, 5);
        // The old number has no say: VPD0500 with Pohyb 1 becomes PPD0002, and PPD0100 with Pohyb
        // 0 becomes VPD0001.
        QTest::newRow("prefix podle pohybu, mezery v řadě")
            << QList<Zaznam>{{"2010-01-02", "VPD0500", 1}, {"2010-01-01", "PPD0100", 0}}
            << 2 << cisla({{1, "PPD0002"}, {2, "VPD0001"}}) << QDate(2010, 1, 2);
    }

    void novaRada()
    {
        QFETCH(QList<Zaznam>, zaznamy);
        QFETCH(int, aktualni);
        QFETCH(Cisla, ocekavana);
        QFETCH(QDate, posledniDatum);

        KnihaPrecislovani k(zaznamy, QStringLiteral("dd.mm.yyyy"));
        k.prejdiNa(aktualni);
        TestPresenter tp;
        // The answer is queued before the action runs, because the question is asked inside the
        // call.
        tp.answers << QMessageBox::Yes;
        Akce_NovaRadaDokladuExecute(k.kniha);

        QCOMPARE(tp.texts(), QStringList{QStringLiteral("Opravdu chcete stávající čísla dokladů přejmenovat?")});
        // The file and the loaded ledger are compared separately: the first shows that the series
        // was stored, the second that it was read back.
        QCOMPARE(k.cislaVSouboru(), ocekavana);
        QCOMPARE(k.cislaVKnize(), ocekavana);
        // The same record stays current, found by its Id, although the ledger was read again in
        // between.
        QCOMPARE(k.aktualniId(), aktualni);
        // PosledniDatum ends as the latest date in the ledger, whichever record is current.
        QCOMPARE(k.kniha.PosledniDatum, posledniDatum);
        Dataset &ds = k.kniha.data();
        QCOMPARE(ds.state(), DatasetState::Browse);
        QVERIFY(!ds.controlsDisabled());
        // The display format has to survive the new reading of the ledger.
        QCOMPARE(ds.field(ds.fieldByName(QStringLiteral("Datum"))).displayFormat, QStringLiteral("dd.mm.yyyy"));
        QCOMPARE(k.prepocty, 1);   // the totals once, not after every save
        // The ledger read once, under the wait cursor, and the normal cursor back afterwards.
        QCOMPARE(k.cteniSKurzorem, 1);
        QCOMPARE(k.cteniBezKurzoru, 0);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(k.zpravy.isEmpty());
    }

    void otazka()
    {
        KnihaPrecislovani k({{"2009-03-10", "VPD0001", 0}, {"2009-03-01", "VPD0002", 0}});
        k.prejdiNa(1);
        const Cisla pred = k.cislaVSouboru();
        TestPresenter tp;
        tp.answers << QMessageBox::No;
        Akce_NovaRadaDokladuExecute(k.kniha);

        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].nadpis, QStringLiteral("Pozor!"));
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Warning);
        QCOMPARE(tp.messages[0].tlacitka, QMessageBox::Yes | QMessageBox::No);
        // No is the default button, so a stray Enter does not rename the vouchers.
        QCOMPARE(tp.messages[0].vychozi, QMessageBox::No);
        QCOMPARE(k.cislaVSouboru(), pred);
        // Opening the ledger already sorted it by date, so Id 2 of 1 March stands before Id 1 of
        // 10 March.
        QCOMPARE(k.poradiId(), (QList<int>{2, 1}));
        QCOMPARE(k.aktualniId(), 1);
    }

    // The database refuses one write in the middle: nothing of the new series stays.
    void chybaUprostred_data()
    {
        QTest::addColumn<QString>("odmitnute");
        // The renumbering writes interim PXX numbers in one pass and the final ones in another.
        // Refusing PXX0002 breaks the first pass; refusing VPD0003, meant for Id 1 of 10 March,
        // breaks the second. Neither number is in the starting data.
        QTest::newRow("první průchod") << QStringLiteral("PXX0002");
        QTest::newRow("druhý průchod") << QStringLiteral("VPD0003");
    }

    void chybaUprostred()
    {
        QFETCH(QString, odmitnute);
        KnihaPrecislovani k({{"2009-03-10", "VPD0001", 0}, {"2009-03-01", "VPD0002", 0}, {"2009-03-05", "PPD0007", 1},
                 {"2009-03-20", "VPD0008", 0}});
        // The two database kinds need different triggers: the server calls a PL/pgSQL function,
        // while SQLite holds the condition and the error in the trigger itself. Both raise the
        // same text, which the message is checked for.
        if (testujeServer()) {
            k.proved(QStringLiteral("CREATE OR REPLACE FUNCTION odmitni() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "IF NEW.CisloDokladu = '%1' THEN RAISE EXCEPTION 'zápis odmítnut'; END IF; "
                                 "RETURN NEW; END $$")
                      .arg(odmitnute));
            k.proved(QStringLiteral("CREATE TRIGGER odmitni BEFORE UPDATE OF CisloDokladu ON Data FOR EACH ROW "
                                 "EXECUTE FUNCTION odmitni()"));
        } else {
            // RAISE(ABORT) undoes only the refused statement and leaves the transaction open. The
            // earlier updates go away only when the renumbering rolls back.
            k.proved(QStringLiteral("CREATE TRIGGER odmitni BEFORE UPDATE OF CisloDokladu ON Data WHEN NEW.CisloDokladu = '%1' "
                                 "BEGIN SELECT RAISE(ABORT, 'zápis odmítnut'); END")
                      .arg(odmitnute));
        }
        k.prejdiNa(3);
        const QDate posledni(2001, 2, 3);
        // A date that no record has, so any change of PosledniDatum during the failed run would
        // show.
        k.kniha.PosledniDatum = posledni;
        const Cisla pred = k.cislaVSouboru();

        TestPresenter tp;
        tp.answers << QMessageBox::Yes;
        Akce_NovaRadaDokladuExecute(k.kniha);

        // The first message is the question, the second the error.
        QCOMPARE(tp.messages.size(), 2);
        QCOMPARE(tp.messages[1].ikona, QMessageBox::Critical);
        QVERIFY2(tp.messages[1].text.contains(QStringLiteral("zápis odmítnut")), qPrintable(tp.messages[1].text));
        QCOMPARE(k.cislaVSouboru(), pred);
        QCOMPARE(k.cislaVKnize(), pred);
        // Date order, as before the attempt: 1, 5, 10 and 20 March.
        QCOMPARE(k.poradiId(), (QList<int>{2, 3, 1, 4}));
        QCOMPARE(k.aktualniId(), 3);
        QCOMPARE(k.kniha.PosledniDatum, posledni);
        QCOMPARE(k.kniha.data().state(), DatasetState::Browse);
        QVERIFY(!k.kniha.data().controlsDisabled());
        QVERIFY(k.cteniSKurzorem > 0);   // the cursor was on when the error came ...
        QCOMPARE(k.cteniBezKurzoru, 0);
        QCOMPARE(QApplication::overrideCursor(), nullptr);   // ... and is off after it
        QCOMPARE(k.prepocty, 0);

        // The connection is usable afterwards: no transaction left open.
        k.proved(testujeServer() ? QStringLiteral("DROP TRIGGER odmitni ON Data") : QStringLiteral("DROP TRIGGER odmitni"));
        tp.answers << QMessageBox::Yes;
        Akce_NovaRadaDokladuExecute(k.kniha);
        // With the trigger gone the same ledger gets its full series: Id 2, 3, 1, 4 by date become
        // 0001 to 0004.
        QCOMPARE(k.cislaVSouboru(), cisla({{1, "VPD0003"}, {2, "VPD0001"}, {3, "PPD0002"}, {4, "VPD0004"}}));
    }

    // A record that another program stored with values the record rules refuse stops the
    // renumbering before anything is written; the first such record in ledger order is named.
    void chybnyZaznam_data()
    {
        QTest::addColumn<QStringList>("zmeny");
        QTest::addColumn<bool>("jenSoubor");   // the server's typed columns cannot hold the value
        QTest::addColumn<QString>("zprava");

        QTest::newRow("pohyb 2") << QStringList{"UPDATE Data SET Pohyb = 2 WHERE Id = 3"} << false
                                 << QStringLiteral("Záznam PPD0007 má uložený pohyb \"2\", který program nezná. "
                                                   "Zvolte prosím pohyb (příjem nebo výdaj).");
        // Ids 1 and 3 are both wrong. By date the order is 2, 3, 1, so Id 3 is reached first and
        // the message names PPD0007 with its 5, not the -1 of Id 1.
        QTest::newRow("první v pořadí knihy")
            << QStringList{"UPDATE Data SET Pohyb = -1 WHERE Id = 1", "UPDATE Data SET Pohyb = 5 WHERE Id = 3"} << false
            << QStringLiteral("Záznam PPD0007 má uložený pohyb \"5\", který program nezná. "
                              "Zvolte prosím pohyb (příjem nebo výdaj).");
        // 3000000000 is above the 32-bit limit of 2 147 483 647. Id 2 has the earliest date, so
        // its amount is reported before the wrong Pohyb of Id 1.
        QTest::newRow("částka mimo rozsah")
            << QStringList{"UPDATE Data SET Castka = 3000000000 WHERE Id = 2", "UPDATE Data SET Pohyb = 7 WHERE Id = 1"}
            << true
            << QStringLiteral("Záznam VPD0002 má uloženou částku \"3000000000\", která není celé číslo v rozsahu, jaký "
                              "lze uložit (nejvýše 2 147 483 647 Kč). Opravte prosím kolonku Částka.");
        // SQLite keeps 1.5 in the column as it is. The message must quote it unrounded, since
        // cutting it to 1 would pass as a valid value.
        QTest::newRow("pohyb jako zlomek") << QStringList{"UPDATE Data SET Pohyb = 1.5 WHERE Id = 3"} << true
                                           << QStringLiteral("Záznam PPD0007 má uložený pohyb \"1.5\", který program "
                                                             "nezná. Zvolte prosím pohyb (příjem nebo výdaj).");
    }

    void chybnyZaznam()
    {
        QFETCH(QStringList, zmeny);
        QFETCH(bool, jenSoubor);
        QFETCH(QString, zprava);
        if (jenSoubor && testujeServer())
            QSKIP("the server's column holds only whole numbers of its type");

        KnihaPrecislovani k({{"2009-03-10", "VPD0001", 0}, {"2009-03-01", "VPD0002", 0}, {"2009-03-05", "PPD0007", 1}});
        for (const QString &sql : zmeny)
            k.proved(sql);
        // The changes above went past the Dataset, so the ledger is opened again to load them.
        k.kniha.otevriKnihu();
        k.prejdiNa(1);
        const QDate posledni(2001, 2, 3);
        k.kniha.PosledniDatum = posledni;
        const Cisla pred = k.cislaVSouboru();
        // The bytes of the whole file are kept for a later comparison, which is stricter than
        // comparing numbers: it also catches writes to other columns or tables. A server has no
        // such file to read.
        QByteArray obsah;
        if (!testujeServer()) {
            QFile f(k.soubor);
            QVERIFY(f.open(QIODevice::ReadOnly));
            obsah = f.readAll();
        }

        // Called directly, NovaRadaDokladu asks no question. It returns false and its message
        // lands in k.zpravy.
        QVERIFY(!NovaRadaDokladu(k.kniha));
        QCOMPARE(k.zpravy, QStringList{zprava});
        QCOMPARE(k.cislaVSouboru(), pred);
        QCOMPARE(k.cislaVKnize(), pred);
        if (!testujeServer()) {
            QFile f(k.soubor);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == obsah);
        }
        QCOMPARE(k.aktualniId(), 1);
        QCOMPARE(k.kniha.PosledniDatum, posledni);
        QCOMPARE(k.prepocty, 0);
        QCOMPARE(k.kniha.data().state(), DatasetState::Browse);
        QVERIFY(!k.kniha.data().controlsDisabled());

        // No transaction left open: once the record is right, the series is written.
        k.proved(QStringLiteral("UPDATE Data SET Pohyb = 0, Castka = 100"));
        QVERIFY(NovaRadaDokladu(k.kniha));
        // The correction set Pohyb to 0 in every row, so the former PPD0007 is now VPD0002. The
        // ledger was not opened again after it, so the check cannot rest on the rows loaded
        // earlier.
        QCOMPARE(k.cislaVSouboru(), cisla({{1, "VPD0003"}, {2, "VPD0001"}, {3, "VPD0002"}}));
    }

    // The monthly sums that the balance check starts from still match the ledger.
    void mesicniSouhrny()
    {
        if (testujeServer())
            QSKIP("the server sums the ledger itself");
        KnihaPrecislovani k({{"2009-03-10", "VPD0001", 0},
                 {"2009-01-31", "VPD0002", 1},
                 {"2009-02-05", "PPD0007", 1},
                 {"2009-03-01", "PPD0009", 0}});
        // A different amount for each record, 100 to 400, so that a sum placed in the wrong month
        // cannot match by chance.
        k.proved(QStringLiteral("UPDATE Data SET Castka = Id * 100"));
        // The sums must exist before the renumbering, or there would be nothing for it to keep in
        // step.
        QVERIFY(ZajistiSouhrnyZustatku(k.kniha.databaze()));
        QVERIFY(NovaRadaDokladu(k.kniha));
        const QString souhrny = QStringLiteral(
            "SELECT Mesic, Pohyb FROM ZustatkyMesicu WHERE Pohyb <> 0 ORDER BY Mesic");
        // The same sums computed afresh from the ledger, income as plus and expense as minus.
        // Months that come to zero are left out on both sides, so a stored zero row makes no
        // difference.
        QCOMPARE(k.radky(souhrny), k.radky(QStringLiteral("SELECT substr(Datum, 1, 7), SUM(CASE Pohyb WHEN 1 THEN "
                                                          "Castka ELSE -Castka END) AS s FROM Data GROUP BY 1 "
                                                          "HAVING s <> 0 ORDER BY 1")));
        // January is +200 from Id 2 and February +300 from Id 3. March is -100 - 400 = -500 from
        // Ids 1 and 4.
        QCOMPARE(k.radky(souhrny), QStringLiteral("2009-01:200,2009-02:300,2009-03:-500"));
    }

    // Four digits number 9999 records at most: a longer ledger is refused before anything
    // changes, and before the question.
    void prilisMnohoZaznamu()
    {
        // 10 000 records numbered 0000 to 9999.
        QList<Zaznam> zaznamy;
        // One record more than the limit. i % 365 keeps the dates within 2009, and the padding to
        // four digits gives each record a different number.
        for (int i = 0; i < NejvetsiPocetDokladu + 1; ++i)
            zaznamy.append({QDate(2009, 1, 1).addDays(i % 365).toString(Qt::ISODate),
                            QStringLiteral("%1%2").arg(i % 2 ? "PPD" : "VPD").arg(i, 4, 10, QLatin1Char('0')), i % 2});
        KnihaPrecislovani k(zaznamy);
        k.prejdiNa(5);
        const Cisla pred = k.cislaVSouboru();

        TestPresenter tp;
        // No answer is queued, since the refusal is a plain information message and the question
        // is not reached.
        Akce_NovaRadaDokladuExecute(k.kniha);
        QCOMPARE(tp.messages.size(), 1);
        QCOMPARE(tp.messages[0].ikona, QMessageBox::Information);
        // The count is shown with the Czech digit grouping, so the expected text comes from
        // QLocale and not from a literal.
        QVERIFY2(tp.messages[0].text.contains(QLocale().toString(10000)), qPrintable(tp.messages[0].text));

        // The direct call has the same limit of its own and gives the same text, so callers that
        // skip the action are refused too.
        QVERIFY(!NovaRadaDokladu(k.kniha));
        QCOMPARE(k.zpravy, QStringList{tp.messages[0].text});
        QCOMPARE(k.cislaVSouboru(), pred);
        QCOMPARE(k.aktualniId(), 5);
    }

    void obnovaSetrideni()
    {
        KnihaPrecislovani k({{"2009-03-01", "VPD0001", 0}, {"2009-03-10", "PPD0002", 1}}, QStringLiteral("yyyy-mm-dd"));
        Dataset &ds = k.kniha.data();
        ds.append();
        ds.setValue(QStringLiteral("Datum"), QDate(2009, 3, 5));
        ds.setValue(QStringLiteral("Pohyb"), 0);
        ds.setValue(QStringLiteral("Castka"), 50);
        QVERIFY(ds.post());
        QCOMPARE(k.poradiId(), (QList<int>{1, 2, 3}));   // a new record stands at the end
        // Posting the new record already ran the hook, so the count is taken here and the
        // comparison below covers the sorting alone.
        const int prepocty = k.prepocty;

        Akce_ObnovaSetrideniExecute(k.kniha);
        // Id 3 of 5 March moves from the end to its place between 1 and 10 March.
        QCOMPARE(k.poradiId(), (QList<int>{1, 3, 2}));
        // The new record was current. After the sorting the ledger stands on its first record, as
        // recNo() counts from 1.
        QCOMPARE(ds.recNo(), 1);
        QCOMPARE(k.prepocty, prepocty);
        QCOMPARE(ds.field(ds.fieldByName(QStringLiteral("Datum"))).displayFormat, QStringLiteral("yyyy-mm-dd"));
    }
};

QTEST_MAIN(TestNovaRada)
#include "tst_renumber.moc"
