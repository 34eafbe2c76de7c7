#include "ledger/Ledger.h"

#include "data/ChybyDatabaze.h"
#include "data/Clock.h"
#include "ledger/Format.h"
#include "ledger/Schema.h"
#include "ledger/Zustatek.h"

#include <QAtomicInt>
#include <QFile>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

static void nactiZdroje()
{
    Q_INIT_RESOURCE(core);
}

namespace kasibo {

namespace {

const TINI &vychoziNastaveni()
{
    static const TINI ini;
    return ini;
}

} // namespace

Ledger::Ledger(QObject *parent) : QObject(parent)
{
    static QAtomicInt pocitadlo;
    m_spojeni = QStringLiteral("kasibo-%1").arg(pocitadlo.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_spojeni);
    m_data = std::make_unique<Dataset>(m_db);
    m_funkce = std::make_unique<Dataset>(m_db);
    m_sestavy = std::make_unique<Dataset>(m_db);

    m_data->setUpdateTable(Pole::Tabulka, Pole::Id);
    deklarujPoleKnihy(*m_data);
    m_data->afterInsert = [this](Dataset &ds) { ADODataSet1AfterInsert(ds); };
    m_data->beforePost = [this](Dataset &ds) { ADODataSet1BeforePost(ds); };
    PosledniDatum = Clock::today();
}

Ledger::~Ledger()
{
    m_data.reset();
    m_funkce.reset();
    m_sestavy.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_spojeni);
}

const TINI &Ledger::nastaveni() const
{
    return m_ini ? *m_ini : vychoziNastaveni();
}

void Ledger::oznam(const QString &text)
{
    if (zprava)
        zprava(text);
}

// --- the database file -----------------------------------------------------------

QByteArray Ledger::sablonaDatabaze()
{
    nactiZdroje();
    QFile f(QStringLiteral(":/DATABAZE"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool Ledger::VytvorDatabazi(const QString &cesta)
{
    const QByteArray sablona = sablonaDatabaze();
    if (sablona.isEmpty())
        return false;
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write(sablona) == sablona.size() && f.flush();
    f.close();
    if (!ok)
        f.remove();   // never leave half a database behind
    return ok;
}

void Ledger::pripoj(const QString &cesta)
{
    odpoj();
    m_souhrnyZustatku.reset();
    m_db.setDatabaseName(cesta);
    if (!m_db.open())
        throw chybaDatabaze(m_db.lastError());
    // The driver opens any file lazily: only a first statement tells a database from
    // anything else. Reading the schema writes nothing.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
        const DatabaseError chyba = chybaDatabaze(q.lastError());
        q = QSqlQuery();
        m_db.close();
        throw chyba;
    }
    q.exec(QStringLiteral("PRAGMA synchronous = FULL"));
}

bool Ledger::pripojeno() const
{
    return m_db.isOpen();
}

void Ledger::odpoj()
{
    zavri();
    if (m_sestavy)
        m_sestavy->close();
    if (m_db.isOpen())
        m_db.close();
}

bool Ledger::ExistujeTabulka(const QString &jmeno)
{
    const QStringList tabulky = m_db.tables(QSql::Tables);   // user tables only
    for (const QString &t : tabulky)
        if (t.compare(jmeno, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Ledger::VytvorTabulku()
{
    static const char *const prikazy[] = {
        "CREATE TABLE Data ( Id INTEGER PRIMARY KEY AUTOINCREMENT, Datum DATETIME NOT NULL, "
        "CisloDokladu VARCHAR(7) NOT NULL UNIQUE, Popis VARCHAR(100), Pohyb INT NOT NULL DEFAULT 0, "
        "Castka INT NOT NULL )",
        "CREATE INDEX Data_Datum ON Data (Datum)",
        "CREATE INDEX Data_Cislo ON Data (substr(CisloDokladu, -4))",
    };
    if (!m_db.transaction())
        return false;
    QSqlQuery q(m_db);
    for (const char *sql : prikazy) {
        if (!q.exec(QString::fromLatin1(sql))) {
            q = QSqlQuery();
            m_db.rollback();
            return false;
        }
    }
    return m_db.commit();
}

// --- datasets --------------------------------------------------------------------

void Ledger::otevriKnihu()
{
    m_data->close();
    m_souhrnyZustatku.reset();
    m_data->setCommandText(QStringLiteral("SELECT * FROM Data ORDER BY Datum, Id"));
    m_data->open();
    const QString &format = nastaveni().FormatDatumu;
    if (!format.isEmpty())
        m_data->setDisplayFormat(Pole::Datum, format);
}

void Ledger::zavri()
{
    if (m_funkce && m_funkce->isOpen())
        m_funkce->close();
    if (m_data && m_data->isOpen())
        m_data->close();
}

QVariant Ledger::jednaHodnota(const QString &sql, const QVariantList &parametry)
{
    Dataset &f = *m_funkce;
    f.close();
    f.setCommandText(sql, parametry);
    struct Zavri
    {
        Dataset &ds;
        ~Zavri() { ds.close(); }
    } zavri{f};
    f.open();
    if (f.isEmpty())
        return {};
    return f.value(0);
}

// --- rules -----------------------------------------------------------------------

QString Ledger::NoveCisloDokladu()
{
    const QVariant v = jednaHodnota(QStringLiteral(
        "SELECT substr(CisloDokladu, -4) AS NoveCislo FROM Data ORDER BY substr(CisloDokladu, -4) DESC LIMIT 1"));
    qint64 nejvetsi = 0;
    if (!v.isNull()) {
        const QString text = v.toString();
        bool ok = false;
        nejvetsi = text.toLongLong(&ok);
        if (!ok || nejvetsi < 0) {
            oznam(QStringLiteral("Nejvyšší číslo dokladu v databázi (\"%1\") nekončí čtyřmi číslicemi, "
                                 "další číslo dokladu nelze určit.\r\n"
                                 "Opravte číslo dokladu nebo vytvořte novou číselnou řadu dokladů.")
                      .arg(text));
            throw Abort();
        }
    }
    if (nejvetsi >= NejvyssiCisloDokladu) {
        // A new series numbers the records 1 to N, so it frees a number only while the table
        // holds fewer than 9999 of them.
        const qint64 pocet = jednaHodnota(QStringLiteral("SELECT COUNT(*) FROM Data")).toLongLong();
        QString text = QStringLiteral("Číselná řada dokladů je vyčerpána: další číslo dokladu by přesáhlo 9999.");
        if (pocet < NejvyssiCisloDokladu)
            text += QStringLiteral("\r\nVytvořte novou číselnou řadu dokladů (menu Nástroje).");
        else
            text += QStringLiteral("\r\nKniha už obsahuje %1 dokladů, víc čísel čtyřmístná řada nemá; "
                                   "ani nová číselná řada dokladů žádné číslo neuvolní.")
                        .arg(QLocale().toString(pocet));
        oznam(text);
        throw Abort();
    }
    return cisliceDokladu(nejvetsi + 1);
}

bool Ledger::PocetSCislem(const QString &cislice)
{
    if (cislice.size() != DelkaCislic)
        return true;
    const QVariant v = jednaHodnota(
        QStringLiteral("SELECT Count(Id) AS Celkem FROM Data WHERE substr(CisloDokladu, -4) = ?"), {cislice});
    return v.toLongLong() > 0;
}

qint64 Ledger::SoucetPrijmu()
{
    return jednaHodnota(QStringLiteral("SELECT SUM(Castka) AS CelkemPrijem FROM Data WHERE Pohyb = 1")).toLongLong();
}

qint64 Ledger::SoucetVydaju()
{
    return jednaHodnota(QStringLiteral("SELECT SUM(Castka) AS CelkemVydaj FROM Data WHERE Pohyb = 0")).toLongLong();
}

void Ledger::ADODataSet1AfterInsert(Dataset &ds)
{
    const QString cislo = NoveCisloDokladu();
    switch (VychoziDatum(nastaveni().VychoziDatum)) {
    case VychoziDatum::Dnes:
        ds.setValue(Pole::Datum, Clock::today());
        break;
    case VychoziDatum::PosledniUlozene:
        ds.setValue(Pole::Datum, PosledniDatum);
        break;
    default:   // any other number in the settings file: the record begins without a date
        break;
    }
    ds.setValue(Pole::CisloDokladu, QString(PredponaNovehoDokladu) + cislo);
}

void Ledger::ADODataSet1BeforePost(Dataset &ds)
{
    m_zahodit = false;
    if (ds.isNull(Pole::Datum)) {
        oznam(QStringLiteral("Kolonka Datum musí být vyplněná!"));
        throw Abort();
    }
    if (ds.isNull(Pole::Pohyb)) {
        oznam(QStringLiteral("Musí být zvoledný pohyb!"));
        throw Abort();
    }
    if (ds.isNull(Pole::Castka)) {
        oznam(QStringLiteral("Musí být vyplněná kolonka Částka!"));
        throw Abort();
    }
    if (ptatSe())
        zkontrolujPokladnu(ds);
    const int pohyb = ds.asInteger(Pole::Pohyb);
    const QString cislo = ds.asString(Pole::CisloDokladu);
    if (pohyb == int(Pohyb::Vydaj) || pohyb == int(Pohyb::Prijem)) {
        // Only the first letter: a temporary number of the renumbering keeps its "XX".
        if (cislo.isEmpty() || cislo.front() != pismenoDokladu(Pohyb(pohyb)))
            ds.setValue(Pole::CisloDokladu, sPismenemDruhu(cislo, Pohyb(pohyb)));
    }
    PosledniDatum = ds.asDateTime(Pole::Datum).date();
}

// --- the cash box's guards -------------------------------------------------------------

// The guard's own index and monthly sums come with its first query, not with opening the
// ledger: a file that is only looked at stays as it was.
bool Ledger::souhrnyZustatku()
{
    if (!m_souhrnyZustatku)
        m_souhrnyZustatku = ZajistiSouhrnyZustatku(m_db);
    return *m_souhrnyZustatku;
}

void Ledger::zeptatSe(const QString &text)
{
    switch (dotaz(QString::fromLatin1(NadpisStraze), text, 3)) {
    case 6:
        return;
    case 2:
        m_zahodit = true;
        throw Abort();
    default:
        throw Abort();
    }
}

void Ledger::zkontrolujPokladnu(Dataset &ds)
{
    const int datum = ds.fieldByName(QStringLiteral("Datum"));
    const int pohyb = ds.fieldByName(QStringLiteral("Pohyb"));
    const int castka = ds.fieldByName(QStringLiteral("Castka"));
    const bool novy = ds.state() == DatasetState::Insert;
    const bool ulozeny = !novy && ds.currentRow() >= 0;

    // A stored record asks only about what changed: renumbering, a new description or any other
    // change that leaves the amount alone asks nothing.
    const qint64 kolik = ds.value(castka).toLongLong();
    const bool zmenaCastky = !ulozeny || ds.rowValue(ds.currentRow(), castka).toLongLong() != kolik;
    if (zmenaCastky && NadLimitemHotovosti(kolik, nastaveni().LimitHotovosti))
        zeptatSe(TextLimituHotovosti(kolik, nastaveni().LimitHotovosti));

    ZmenaKnihy zmena;
    zmena.nova = PolohaZaznamu{ds.value(datum).toDateTime().date(), PohybPokladny(ds.value(pohyb), ds.value(castka))};
    if (ulozeny) {
        const int radek = ds.currentRow();
        zmena.id = ds.value(QStringLiteral("Id"));
        zmena.puvodni = PolohaZaznamu{ds.rowValue(radek, datum).toDateTime().date(),
                                      PohybPokladny(ds.rowValue(radek, pohyb), ds.rowValue(radek, castka))};
        if (zmena.puvodni->datum == zmena.nova->datum && zmena.puvodni->pohyb == zmena.nova->pohyb)
            return;
    }
    // Only an expense, or an income taken away or made smaller, can lower a balance.
    if (zmena.nova->pohyb >= 0 && !(zmena.puvodni && zmena.puvodni->pohyb > 0))
        return;
    if (const auto zaporny = ZapornyZustatekPoZmene(m_db, zmena, souhrnyZustatku()))
        zeptatSe(TextZapornehoZustatku(*zaporny, false));
}

bool Ledger::OveritOdstraneni()
{
    Dataset &ds = *m_data;
    if (!ptatSe() || !ds.isOpen() || ds.state() != DatasetState::Browse || ds.currentRow() < 0)
        return true;
    ZmenaKnihy zmena;
    zmena.id = ds.value(QStringLiteral("Id"));
    zmena.puvodni = PolohaZaznamu{ds.asDateTime(QStringLiteral("Datum")).date(),
                                  PohybPokladny(ds.value(QStringLiteral("Pohyb")), ds.value(QStringLiteral("Castka")))};
    if (zmena.puvodni->pohyb <= 0)   // taking out an expense only raises the balances after it
        return true;
    const auto zaporny = ZapornyZustatekPoZmene(m_db, zmena, souhrnyZustatku());
    if (!zaporny)
        return true;
    return dotaz(QString::fromLatin1(NadpisStraze), TextZapornehoZustatku(*zaporny, true), 3) == 6;
}

} // namespace kasibo
