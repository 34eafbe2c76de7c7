#include "ledger/Ledger.h"

#include "data/ChybyDatabaze.h"
#include "data/Clock.h"
#include "ledger/Format.h"
#include "ledger/SpojeniServeru.h"
#include "ledger/Schema.h"
#include "ledger/Zustatek.h"

#include <QAtomicInt>
#include <QHash>
#include <QFile>
#include <QLocale>
#include <QFileInfo>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

static void nactiZdroje()
{
    Q_INIT_RESOURCE(core);
}

namespace kasibo {

namespace {

// How often a server connection is looked at, and how long it waits between two attempts to
// reach a server that went away (milliseconds).
constexpr int IntervalHlidani = 1000;
constexpr int PauzaMeziPokusy = 2000;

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
    m_db = Stroj::souboru().noveSpojeni(m_spojeni);
    m_data = std::make_unique<Dataset>(m_db);
    m_funkce = std::make_unique<Dataset>(m_db);
    m_sestavy = std::make_unique<Dataset>(m_db);

    m_data->setUpdateTable(Pole::Tabulka, Pole::Id);
    deklarujPoleKnihy(*m_data);
    m_data->afterInsert = [this](Dataset &ds) { ADODataSet1AfterInsert(ds); };
    m_data->beforePost = [this](Dataset &ds) { ADODataSet1BeforePost(ds); };
    m_data->onWrite = [this](Dataset &ds) { PriZapisu(ds); };
    // Every statement of every dataset reaches a server that restarted through one reconnection.
    for (Dataset *ds : {m_data.get(), m_funkce.get(), m_sestavy.get()})
        ds->znovuPripojit = [this] { obnovSpojeni(); };
    m_data->oznameni = [this](const QString &text) { oznam(text); };
    connect(&m_hlidacSpojeni, &QTimer::timeout, this, &Ledger::hlidejSpojeni);
    // The notice about a changed number waits until the save is over (the writing transaction
    // must not stay open while a box waits for the user).
    connect(m_data.get(), &Dataset::stateChanged, this, [this] {
        if (m_zmenaCisla.isEmpty() || m_data->state() != DatasetState::Browse)
            return;
        const QString text = std::exchange(m_zmenaCisla, QString());
        if (m_data->currentRow() >= 0 && m_data->asString(Pole::CisloDokladu) == m_noveCislo)
            oznam(text);
    });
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
    // The template is written whole under a name of its own and then given the ledger's name
    // only if no file holds that name yet: a ledger that another copy created meanwhile is
    // never replaced, and no copy ever opens half a template.
    // The file is made with the rights of any other file the user creates (the process's
    // umask), so that whoever may read the folder may read the ledger as they always could.
    QFile f;
    for (int pokus = 0; !f.isOpen(); ++pokus) {
        if (pokus == 100)
            return false;
        f.setFileName(cesta + QStringLiteral(".novy-%1-%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !f.exists())
            return false;
    }
    const bool zapsano = f.write(sablona) == sablona.size() && f.flush();
    f.close();
    if (zapsano && f.rename(cesta))
        return true;
    f.remove();
    return QFileInfo::exists(cesta);
}

void Ledger::pripoj(const QString &cesta, bool pouzeCteni)
{
    odpoj();
    const Stroj &soubor = Stroj::souboru();
    if (!m_db.isValid() || &stroj() != &soubor) {
        const QString jmeno = m_spojeni;
        nastavSpojeni(QSqlDatabase());
        QSqlDatabase::removeDatabase(jmeno);
        nastavSpojeni(soubor.noveSpojeni(jmeno));
    }
    m_souhrnyZustatku.reset();
    m_pouzeCteni = pouzeCteni;
    CilSpojeni cil;
    cil.soubor = cesta;
    cil.pouzeCteni = pouzeCteni;
    // A database that another connection is writing is waited for a few seconds before a
    // statement gives up.
    cil.cekaniMs = CekaniNaDatabaziMs;
    soubor.otevri(m_db, cil);
}

void Ledger::nastavSpojeni(QSqlDatabase db)
{
    m_db = std::move(db);
    m_data->setDatabase(m_db);
    m_funkce->setDatabase(m_db);
    m_sestavy->setDatabase(m_db);
}

void Ledger::pripojServer(const NastaveniServeru &server, const QString &heslo)
{
    odpoj();
    m_pouzeCteni = false;
    // The same connection name on the other engine: the datasets follow it.
    const Stroj &sdilena = Stroj::serveru();
    const QString jmeno = m_spojeni;
    nastavSpojeni(QSqlDatabase());
    QSqlDatabase::removeDatabase(jmeno);
    nastavSpojeni(sdilena.noveSpojeni(jmeno));
    sdilena.otevri(m_db, cilNaServeru(server, heslo));
    m_hlidacSpojeni.start(IntervalHlidani);
}

bool Ledger::pripojeno() const
{
    return m_db.isOpen();
}

void Ledger::odpoj()
{
    m_hlidacSpojeni.stop();
    m_obnovaBezi = false;
    m_preruseno = false;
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
    if (!m_db.transaction())
        return false;
    QSqlQuery q(m_db);
    for (const QString &sql : dialekt().vytvoreniTabulky() + dialekt().oznamovaniZmen()) {
        if (!q.exec(sql)) {
            q = QSqlQuery();
            m_db.rollback();
            return false;
        }
    }
    return m_db.commit();
}

bool Ledger::pripravOznamovani()
{
    const QStringList prikazy = dialekt().oznamovaniZmen();
    if (prikazy.isEmpty())
        return true;
    {
        QSqlQuery q(m_db);
        if (q.exec(dialekt().existujeOznamovani()) && q.next())
            return true;
    }
    if (!m_db.transaction())
        return false;
    QSqlQuery q(m_db);
    for (const QString &sql : prikazy) {
        if (!q.exec(sql)) {
            q = QSqlQuery();
            m_db.rollback();
            // Another connection may have created it in the meantime.
            return ExistujeTabulka(QStringLiteral("Data"));
        }
    }
    if (m_db.commit())
        return true;
    return ExistujeTabulka(QStringLiteral("Data"));
}

// --- datasets --------------------------------------------------------------------

void Ledger::zkontrolujSloupce()
{
    // Typed columns hold nothing else; a failed statement there would also spoil a transaction
    // that the reading runs in (renumbering).
    if (!stroj().ciziHodnoty())
        return;
    // A table changed by another program: a Czech message naming the column, not the
    // database's own words about a column it cannot find.
    struct Sloupec
    {
        QLatin1String jmeno;
        const char *druh;   // what the declared type must contain
        const char *popis;
    };
    static const Sloupec sloupce[] = {
        {Pole::Id, "INT", "celé číslo"},       {Pole::Datum, "DATE", "datum"},
        {Pole::CisloDokladu, "CHAR", "text"},  {Pole::Popis, "CHAR", "text"},
        {Pole::Pohyb, "INT", "celé číslo"},    {Pole::Castka, "INT", "celé číslo"},
    };
    QHash<QString, QString> typy;
    try {
        for (const SloupecTabulky &s : stroj().sloupce(m_db, QStringLiteral("Data")))
            typy.insert(s.jmeno.toLower(), s.typ.toUpper());
    } catch (const DatabaseError &) {
        return;   // the engine's own checks speak
    }
    for (const Sloupec &s : sloupce) {
        const auto it = typy.constFind(QString(s.jmeno).toLower());
        if (it == typy.constEnd())
            throw DatabaseError(QStringLiteral("Tabulka \"Data\" v databázi nemá sloupec \"%1\". Databázi zřejmě "
                                               "změnil jiný program; knihu nelze otevřít.")
                                    .arg(s.jmeno));
        const QString &typ = *it;
        const bool text = QLatin1String(s.druh) == QLatin1String("CHAR");
        const bool shoda = typ.contains(QLatin1String(s.druh)) || (text && (typ.contains(QLatin1String("TEXT")) ||
                                                                            typ.contains(QLatin1String("CLOB")))) ||
                           (QLatin1String(s.druh) == QLatin1String("DATE") && typ.contains(QLatin1String("TIME")));
        if (!shoda)
            throw DatabaseError(QStringLiteral("Sloupec \"%1\" tabulky \"Data\" má v databázi typ \"%2\", program "
                                               "v něm očekává %3. Databázi zřejmě změnil jiný program; knihu nelze "
                                               "otevřít.")
                                    .arg(s.jmeno, typ, QString::fromUtf8(s.popis)));
    }
}

void Ledger::otevriKnihu()
{
    obnovSpojeni();
    zkontrolujSloupce();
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
    const QVariant v = jednaHodnota(dialekt().nejvyssiCislo());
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
    const QVariant v = jednaHodnota(dialekt().pocetSCislem(), {cislice});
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

QVariant Ledger::SoucetPresne(int pohyb)
{
    const QVariant v =
        jednaHodnota(QStringLiteral("SELECT SUM(Castka) FROM Data WHERE Pohyb = ?"), {pohyb});
    return v.isNull() ? QVariant(qint64(0)) : v;
}

Ledger::CiziHodnoty Ledger::najdiCiziHodnoty()
{
    // Everything the rules store: a valid day as "YYYY-MM-DD", a number of three letters
    // matching the kind (the prefixes differ only in their first letter) and four digits, a
    // description of at most NejdelsiPopis characters, the kind 0 or 1, a whole amount within
    // 32 bits.
    const QString sql = QStringLiteral(
                            "SELECT CisloDokladu FROM Data WHERE NOT ("
                            " typeof(Datum) = 'text' AND Datum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'"
                            " AND date(Datum) IS Datum"
                            " AND typeof(CisloDokladu) = 'text' AND CisloDokladu GLOB '[%1%2]%3[0-9][0-9][0-9][0-9]'"
                            " AND (Popis IS NULL OR (typeof(Popis) = 'text' AND length(Popis) <= %4))"
                            " AND typeof(Pohyb) = 'integer' AND Pohyb IN (0, 1)"
                            " AND substr(CisloDokladu, 1, 1) = CASE Pohyb WHEN 0 THEN '%1' ELSE '%2' END"
                            " AND typeof(Castka) = 'integer' AND Castka BETWEEN -2147483648 AND 2147483647"
                            ") ORDER BY Datum, Id")
                            .arg(pismenoDokladu(Pohyb::Vydaj))
                            .arg(pismenoDokladu(Pohyb::Prijem))
                            .arg(predponaDokladu(Pohyb::Vydaj).mid(1))
                            .arg(NejdelsiPopis);
    CiziHodnoty c;
    if (!stroj().ciziHodnoty())   // typed columns hold no foreign values
        return c;
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        return c;
    while (q.next()) {
        if (++c.pocet <= 10)
            c.cisla << q.value(0).toString();
    }
    return c;
}

QString Ledger::ZpravaOCizichHodnotach(const CiziHodnoty &cizi)
{
    if (cizi.pocet == 0)
        return {};
    const QString zaznamu = cizi.pocet == 1   ? QStringLiteral("1 záznam")
                            : cizi.pocet <= 4 ? QStringLiteral("%1 záznamy").arg(cizi.pocet)
                                              : QStringLiteral("%1 záznamů").arg(cizi.pocet);
    QString cisla = cizi.cisla.join(QStringLiteral(", "));
    if (cizi.pocet > cizi.cisla.size())
        cisla += QStringLiteral(" a další");
    return QStringLiteral("Kniha obsahuje %1 s hodnotami, které program sám nikdy neukládá (zapsal je zřejmě jiný "
                          "program): %2.\r\n\r\nTyto záznamy se zobrazují tak, jak jsou uloženy, a součty, "
                          "sestavy i exporty s nimi počítají, jak jsou uloženy. Program je nezmění, dokud je "
                          "neopravíte; při opravě platí obvyklá pravidla.")
        .arg(zaznamu, cisla);
}

void Ledger::PriZapisu(Dataset &ds)
{
    if (ds.state() != DatasetState::Insert)
        return;
    // Several desks on a server: one saving transaction at a time looks for a free number;
    // the lock ends with the transaction. (The file's writing transaction excludes the
    // others anyway.)
    const QString zamek = dialekt().zamekCislovani();
    if (!zamek.isEmpty()) {
        QSqlQuery q(m_db);
        if (!q.exec(zamek))
            throw chybaDatabaze(q.lastError());
    }
    const QString cislo = ds.asString(Pole::CisloDokladu);
    if (!PocetSCislem(cislo.mid(3, 4)))
        return;
    const QString nove = cislo.left(3) + NoveCisloDokladu();
    ds.setValue(Pole::CisloDokladu, nove);
    m_noveCislo = nove;
    m_zmenaCisla = QStringLiteral("Číslo dokladu %1 mezitím dostal jiný záznam (v jiné kopii programu nebo jiným "
                                  "programem). Záznam byl uložen pod číslem %2.")
                       .arg(cislo, nove);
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

void Ledger::zkratPopis(Dataset &ds)
{
    // A description stored by other means may be longer than the column; it stays whole while
    // only other fields change. A new or changed one is cut only after the user agreed.
    const int pole = ds.fieldIndex(QStringLiteral("Popis"));
    if (pole < 0)
        return;
    const QString popis = ds.value(pole).toString();
    const int nejvic = ds.field(pole).size > 0 ? ds.field(pole).size : NejdelsiPopis;
    if (popis.size() <= nejvic)
        return;
    if (ds.state() == DatasetState::Edit && ds.currentRow() >= 0 &&
        ds.rowValue(ds.currentRow(), pole).toString() == popis)
        return;
    const QString otazka =
        QStringLiteral("Popis položky má %1 znaků, uložit lze nejvýše %2. Zbytek od znaku %3 se ztratí:\r\n\r\n\"%4\"\r\n\r\n"
                       "Chcete popis zkrátit na %2 znaků a záznam uložit?")
            .arg(popis.size())
            .arg(nejvic)
            .arg(nejvic + 1)
            .arg(popis.mid(nejvic, 200));
    // Without a way to ask (bulk work, tests) the text is cut as the field demands.
    if (dotaz && dotaz(QStringLiteral("Pozor!"), otazka, 2) != OdpovedAno)
        throw Abort();
    ds.setValue(pole, popis.left(nejvic));
}

void Ledger::ADODataSet1BeforePost(Dataset &ds)
{
    obnovSpojeni();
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
    // A record that another program filled with values the rules never store is corrected
    // under the same rules as any other before it is saved.
    const QVariant pohybPole = ds.value(Pole::Pohyb);
    if (pohybPole.typeId() != QMetaType::Int ||
        (pohybPole.toInt() != int(Pohyb::Vydaj) && pohybPole.toInt() != int(Pohyb::Prijem))) {
        oznam(QStringLiteral("Záznam %1 má uložený pohyb \"%2\", který program nezná. Zvolte prosím pohyb "
                             "(příjem nebo výdaj).")
                  .arg(ds.asString(Pole::CisloDokladu), pohybPole.toString()));
        throw Abort();
    }
    if (ds.value(Pole::Castka).typeId() != QMetaType::Int) {
        oznam(QStringLiteral("Záznam %1 má uloženou částku \"%2\", která není celé číslo v rozsahu, jaký lze uložit "
                             "(nejvýše 2 147 483 647 Kč). Opravte prosím kolonku Částka.")
                  .arg(ds.asString(Pole::CisloDokladu), ds.value(Pole::Castka).toString()));
        throw Abort();
    }
    zkratPopis(ds);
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

// --- several desks on one server -----------------------------------------------------

bool Ledger::poslouchejZmeny()
{
    if (!stroj().sdilenaKniha() || !m_db.driver())
        return false;
    pripravObnovu();
    return stroj().poslouchejZmeny(m_db, this, [this] {
        m_cekaObnova = true;
        if (!m_casovacObnovy.isActive())
            m_casovacObnovy.start();
    });
}

void Ledger::pripravObnovu()
{
    if (m_casovacObnovy.property("pripraven").toBool())
        return;
    // A burst of changes (a renumbering at another desk) is read once.
    m_casovacObnovy.setSingleShot(true);
    m_casovacObnovy.setInterval(150);
    m_casovacObnovy.setProperty("pripraven", true);
    connect(&m_casovacObnovy, &QTimer::timeout, this, &Ledger::obnovPoZmeneJinde);
    connect(m_data.get(), &Dataset::stateChanged, this, [this] {
        if (m_cekaObnova && m_data->state() == DatasetState::Browse)
            m_casovacObnovy.start();
    });
}

void Ledger::obnovSpojeni()
{
    const Stroj &s = stroj();
    if (!s.spojeniPreruseno(m_db)) {
        if (std::exchange(m_obnovaBezi, false)) {   // the attempt in the background has just got there
            m_hlidacSpojeni.setInterval(IntervalHlidani);
            poObnoveniSpojeni();
        }
        return;
    }
    m_obnovaBezi = false;
    m_hlidacSpojeni.setInterval(IntervalHlidani);
    m_posledniPokus.start();
    try {
        s.obnovSpojeni(m_db);
    } catch (const DatabaseError &) {
        nastavPreruseni(true);
        throw;
    }
    poObnoveniSpojeni();
}

void Ledger::poObnoveniSpojeni()
{
    nastavPreruseni(false);
    // What the other desks changed meanwhile was announced to nobody: the ledger is read anew
    // as soon as it is in browse state.
    pripravObnovu();
    m_cekaObnova = true;
    m_casovacObnovy.start();
}

void Ledger::nastavPreruseni(bool preruseno)
{
    if (std::exchange(m_preruseno, preruseno) != preruseno)
        emit stavSpojeni(!preruseno);
}

void Ledger::hlidejSpojeni()
{
    const Stroj &s = stroj();
    if (!s.sdilenaKniha()) {
        m_hlidacSpojeni.stop();
        return;
    }
    if (m_obnovaBezi) {
        // Step by step, so that the window stays alive while a far server does not answer.
        const KrokObnovy krok = s.krokObnovy(m_db);
        if (krok == KrokObnovy::Hotovo) {
            obnovSpojeni();
        } else if (krok == KrokObnovy::Selhalo || m_zacatekObnovy.hasExpired(Stroj::CekaniNaServer * 1000)) {
            m_obnovaBezi = false;
            m_hlidacSpojeni.setInterval(IntervalHlidani);
        }
        return;
    }
    // Reading the status asks the server nothing: a connection that broke under the listening
    // (the server stopped) or under a statement is known to be broken already.
    if (!s.spojeniPreruseno(m_db))
        return;
    nastavPreruseni(true);
    if (m_posledniPokus.isValid() && !m_posledniPokus.hasExpired(PauzaMeziPokusy))
        return;
    m_posledniPokus.start();
    if (s.zacniObnovu(m_db)) {
        m_obnovaBezi = true;
        m_zacatekObnovy.start();
        m_hlidacSpojeni.setInterval(20);
    }
}

void Ledger::obnovPoZmeneJinde()
{
    Dataset &ds = *m_data;
    if (!ds.isOpen())
        return;
    if (ds.state() != DatasetState::Browse) {
        m_cekaObnova = true;   // read when the record is saved or cancelled
        return;
    }
    m_cekaObnova = false;
    const int poleId = ds.fieldIndex(Pole::Id);
    const QVariant id = ds.currentRow() >= 0 && poleId >= 0 ? ds.value(poleId) : QVariant();
    try {
        otevriKnihu();
        if (!id.isNull()) {
            const int pole = ds.fieldIndex(Pole::Id);
            for (int radek = 0; radek < ds.recordCount(); ++radek)
                if (ds.rowValue(radek, pole) == id) {
                    ds.setRecNo(radek + 1);
                    break;
                }
        }
    } catch (const KasiboError &) {
        // The server is gone for the moment; the next change or the user's next step tells.
        return;
    }
    emit zmenaJinde();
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
    if (dotaz(QString::fromLatin1(NadpisStraze), text, DruhOtazkyStraze) != OdpovedAno)
        throw Abort();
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
    return dotaz(QString::fromLatin1(NadpisStraze), TextZapornehoZustatku(*zaporny, true), DruhOtazkyStraze) ==
           OdpovedAno;
}

} // namespace kasibo
