// The ledger's construction, its settings, opening and closing the book and single values.
#include "ledger/Kniha.h"

#include "data/Clock.h"
#include "ledger/Schema.h"

#include <QAtomicInt>

#include <utility>

namespace kasibo {

namespace {

const TINI &vychoziNastaveni()
{
    static const TINI ini;
    return ini;
}

} // namespace

Kniha::Kniha(QObject *parent) : QObject(parent)
{
    static QAtomicInt pocitadlo;
    // The counter is shared by the whole process, so two ledgers alive at once get different names
    // ("kasibo-0", "kasibo-1") and neither takes over the other's Qt connection.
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
    connect(&m_hlidacSpojeni, &QTimer::timeout, this, &Kniha::hlidejSpojeni);
    // The notice about a changed number waits until the save is over (the writing transaction
    // must not stay open while a box waits for the user).
    connect(m_data.get(), &Dataset::stateChanged, this, [this] {
        // PriZapisu fills the text while the record is still being inserted; only the return to
        // browse state lets it through.
        if (m_zmenaCisla.isEmpty() || m_data->state() != DatasetState::Browse)
            return;
        // Emptied before the box opens, so a state change while the user reads it cannot show the
        // notice twice.
        const QString text = std::exchange(m_zmenaCisla, QString());
        // If the current record does not carry the new number, for instance because the insert was
        // cancelled, the notice is dropped unsaid.
        if (m_data->currentRow() >= 0 && m_data->asString(Pole::CisloDokladu) == m_noveCislo)
            oznam(text);
    });
    connect(m_data.get(), &Dataset::stateChanged, this, &Kniha::zapamatujZobrazeny);
    PosledniDatum = Clock::today();
}

Kniha::~Kniha()
{
    // Qt wants no query or QSqlDatabase copy left when a connection is removed, so the prepared
    // query and the datasets go first, then m_db, and the name last.
    m_konecKnihy = QSqlQuery();
    m_data.reset();
    m_funkce.reset();
    m_sestavy.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_spojeni);
}

const TINI &Kniha::nastaveni() const
{
    return m_ini ? *m_ini : vychoziNastaveni();
}

void Kniha::oznam(const QString &text)
{
    if (zprava)
        zprava(text);
}

void Kniha::otevriKnihu()
{
    // Reconnecting and the column check may both throw; they run before the close, so a refusal
    // there leaves the rows already read in place.
    obnovSpojeni();
    zkontrolujSloupce();
    m_data->close();
    // What was learnt about the monthly sums and the prepared balance statement may not fit the
    // table as it is now; both are made again at the next need.
    m_souhrnyZustatku.reset();
    m_konecKnihy = QSqlQuery();
    const DotazKnihy cteni = dotazKnihy(m_obdobi, m_navic);
    m_data->setCommandText(m_prvniRadky > 0 ? cteni.sql + QStringLiteral(" LIMIT %1").arg(m_prvniRadky) : cteni.sql,
                           cteni.parametry);
    m_data->open();
    const QString &format = nastaveni().FormatDatumu;
    if (!format.isEmpty())
        m_data->setDisplayFormat(Pole::Datum, format);
}

void Kniha::zavri()
{
    if (m_funkce && m_funkce->isOpen())
        m_funkce->close();
    if (m_data && m_data->isOpen())
        m_data->close();
}

qint64 Kniha::pocetZaznamu()
{
    return jednaHodnota(QStringLiteral("SELECT COUNT(*) FROM Data")).toLongLong();
}

QVariant Kniha::jednaHodnota(const QString &sql, const QVariantList &parametry)
{
    const QVariantList radek = jedenRadek(sql, parametry);
    // SUM over no records is one row holding null, so SoucetPrijmu turns it into 0 through
    // toLongLong().
    return radek.isEmpty() ? QVariant() : radek.front();
}

QVariantList Kniha::jedenRadek(const QString &sql, const QVariantList &parametry)
{
    Dataset &f = *m_funkce;
    f.close();
    f.setCommandText(sql, parametry);
    // Closes the scratch dataset on every way out, also when open() throws; the values are copied
    // into the list before that.
    struct Zavri
    {
        Dataset &ds;
        ~Zavri() { ds.close(); }
    } zavri{f};
    f.open();
    if (f.isEmpty())
        return {};
    QVariantList radek;
    for (int i = 0; i < f.fieldCount(); ++i)
        radek << f.value(i);
    return radek;
}

} // namespace kasibo
