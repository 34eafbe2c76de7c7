// The main window's grid and status panel: kept in step with the dataset, the totals, the connection's state.

#include "app/Hlavni_f.h"

#include "app/ModelKnihy.h"
#include "app/StavovyPanel.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/Prikaz.h"
#include "ledger/Format.h"
#include "ledger/Obdobi.h"
#include "ledger/Pohled.h"
#include "ledger/Schema.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kasibo {

void THlavni::vytvorMrizku()
{
    auto *stred = new QWidget(this);
    auto *vl = new QVBoxLayout(stred);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);

    m_grid = new QTableView(stred);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Pokladní kniha"));
    m_model = new ModelKnihy(m_kniha.data(), this);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new DelegatKnihy(m_grid));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    m_grid->setTabKeyNavigation(false);
    m_indikator = new RowIndicator(m_grid);
    m_grid->setVerticalHeader(m_indikator);
    m_indikator->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) { gridCurrentChanged(cur.isValid() ? cur.row() : -1); });
    const auto sladit = [this] { datasetCurrentChanged(m_kniha.data().viewCurrentRow()); };
    connect(m_model, &QAbstractItemModel::modelReset, this, sladit);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, sladit);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, sladit);
    vl->addWidget(m_grid);
    setCentralWidget(stred);
}

void THlavni::vytvorPanel()
{
    m_panel = new StavovyPanel(this);
    La_Pocitadlo = m_panel->La_Pocitadlo;
    La_Rezim = m_panel->La_Rezim;
    La_Prijem = m_panel->La_Prijem;
    La_Vydaj = m_panel->La_Vydaj;
    La_Zustatek = m_panel->La_Zustatek;
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(m_panel);
}

void THlavni::nastavSloupce()
{
    // The widths are set for a small font (8 points); a larger font widens a column just enough
    // to show its title.
    // The description gives back what the others took, so that all five columns still fit
    // the window's width.
    QHeaderView *h = m_grid->horizontalHeader();
    const QFontMetrics fm(h->font());
    int navic = 0;
    for (int i = 0; i < ModelKnihy::PocetSloupcu; ++i) {
        const int w = ModelKnihy::sirkaSloupce(i);
        const int titul = fm.horizontalAdvance(m_model->headerData(i, Qt::Horizontal).toString()) + 16;
        const int sirka = std::max(w > 0 ? w : 64, titul);
        if (i != ModelKnihy::SlPopis)
            navic += sirka - (w > 0 ? w : 64);
        h->resizeSection(i, sirka);
    }
    const int popis = ModelKnihy::sirkaSloupce(ModelKnihy::SlPopis);
    h->resizeSection(ModelKnihy::SlPopis, std::max(popis / 2, popis - navic));
}

void THlavni::DataSource1StateChange()
{
    const DatasetState s = m_kniha.data().state();
    const QString rezim = textRezimuObdobi(m_kniha.pouzeCteni() && s == DatasetState::Browse
                                               ? QStringLiteral("[Jen pro čtení]")
                                               : textRezimu(s),
                                           m_kniha.zobrazeneObdobi());
    if (!rezim.isEmpty())
        m_panel->nastavText(La_Rezim, rezim);
    const bool prohlizeni = s == DatasetState::Browse;
    akce(Akce::Novy)->setEnabled(prohlizeni);
    akce(Akce::Edit)->setEnabled(prohlizeni);
    akce(Akce::Smazat)->setEnabled(prohlizeni);
    // Records are read into an open ledger only. Backing up and restoring work on the book
    // itself, so they stay on: a ledger that cannot be opened is what a restore is for.
    akce(Akce::NacistExport)->setEnabled(prohlizeni);
    // Another view reads the ledger again: not while a record is being written.
    const bool otevreno = m_kniha.data().isOpen();
    akce(Akce::ZobrazitObdobi)->setEnabled(prohlizeni && otevreno);
    akce(Akce::ZobrazitCelouKnihu)->setEnabled(prohlizeni && otevreno && m_kniha.zobrazeneObdobi());
    zakazZapisDoKnihy();
}

void THlavni::DataSource1DataChange()
{
    const Dataset &ds = m_kniha.data();
    const int pozice = ds.recNo();
    const int pocet = ds.recordCount();
    m_panel->nastavText(La_Pocitadlo, textPocitadla(pozice, pocet));
    const PovoleniPrikazu p = pravidlaPrikazu(pozice, pocet, ds.state(), ds.isOpen());
    akce(Akce::NaZacatek)->setEnabled(p.naZacatek);
    akce(Akce::Vzad)->setEnabled(p.naZacatek);
    akce(Akce::NaKonec)->setEnabled(p.naKonec);
    akce(Akce::Vpred)->setEnabled(p.naKonec);
    akce(Akce::Edit)->setEnabled(p.uprava);
    akce(Akce::Smazat)->setEnabled(p.uprava);
    for (const Akce a : {Akce::Tisk_Doklad, Akce::Hledat, Akce::PrechodNaZaznam})
        akce(a)->setEnabled(p.neprazdna);
    // What works on the whole book works also while the shown period holds no record.
    const bool kniha = p.neprazdna || (ds.isOpen() && m_kniha.zobrazeneObdobi() && m_pocetKnihy > 0);
    for (const Akce a : {Akce::Export, Akce::Export2, Akce::ExportUcetnictvi, Akce::Tisk_PokladniKniha, Akce::Tisk_MesicniObdobi,
                         Akce::Tisk_RocniObdobi, Akce::NovaRadaDokladu, Akce::UzaverkaRoku, Akce::PrehledPokladny})
        akce(a)->setEnabled(kniha);
    zakazZapisDoKnihy();
}

void THlavni::zakazZapisDoKnihy()
{
    if (!m_kniha.pouzeCteni())
        return;
    for (const Akce a : {Akce::Novy, Akce::Edit, Akce::Smazat, Akce::NovaRadaDokladu, Akce::ObnovaSetrideni,
                         Akce::Obnovit, Akce::NacistExport})
        akce(a)->setEnabled(false);
}

void THlavni::ZobrazSoucty()
{
    m_panel->nastavObdobi(bool(m_kniha.zobrazeneObdobi()));
    if (const std::optional<Obdobi> obdobi = m_kniha.zobrazeneObdobi()) {
        // The period's figures, as its month and year reports count them.
        const SouctyObdobi s = spoctiObdobi(m_kniha, *obdobi);
        m_pocetKnihy = s.pocetKnihy;
        m_panel->nastavText(m_panel->La_Pocatek, FormatPenez(s.pocatek));
        m_panel->nastavText(La_Prijem, FormatPenez(s.prijmy));
        m_panel->nastavText(La_Vydaj, FormatPenez(s.vydaje));
        m_panel->nastavText(La_Zustatek, FormatPenez(s.konec()));
        La_Zustatek->setStyleSheet(s.konec() < 0 ? QStringLiteral("color: red;") : QStringLiteral("color: maroon;"));
        m_model->nastavPocatek(s.pocatek, obdobi);
        DataSource1DataChange();
        return;
    }
    m_model->nastavPocatek(0, std::nullopt);
    // The sums as the file holds them: a value another program stored outside the rules
    // (a fraction, a 64-bit amount) is counted as it stands.
    const auto [prijmy, vydaje] = m_kniha.SouctyPresne();
    const QVariant zustatek = RozdilCastek(prijmy, vydaje);
    m_panel->nastavText(La_Prijem, FormatPenezPresne(prijmy));
    m_panel->nastavText(La_Vydaj, FormatPenezPresne(vydaje));
    m_panel->nastavText(La_Zustatek, FormatPenezPresne(zustatek));
    // A cash box cannot hold less than nothing: a negative balance stands out in red.
    La_Zustatek->setStyleSheet(zustatek.toDouble() < 0 ? QStringLiteral("color: red;") : QStringLiteral("color: maroon;"));
}

void THlavni::zobrazObdobi(const std::optional<Obdobi> &obdobi)
{
    {
        KurzorCekani kurzor;
        m_kniha.zobrazObdobi(obdobi);
    }
    DataSource1StateChange();
    ZobrazSoucty();
    DataSource1DataChange();
}

void THlavni::ukazStavSpojeni(bool spojeno)
{
    m_panel->nastavPreruseni(!spojeno);
    if (!m_grid)
        return;
    // What the grid shows was read before the connection broke: greyed until it is read again.
    QPalette p = centralWidget()->palette();
    if (!spojeno)
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Text, Qt::gray);
            p.setColor(g, QPalette::Highlight, QColor(150, 150, 150));
        }
    m_grid->setPalette(p);
    m_grid->setToolTip(
        spojeno ? QString() : QStringLiteral("Spojení se serverem je přerušeno: zobrazené údaje nemusí být aktuální."));
}

bool THlavni::eventFilter(QObject *watched, QEvent *event)
{
    // The grid has painted the loaded ledger: the rest of a ledger shown by its first screen,
    // and the second pass over the table, which the first screen does not need, follow once
    // the paint is on the screen.
    if ((m_ohlasitCiziHodnoty || m_prvniObrazovka) && event->type() == QEvent::Paint && watched == m_grid->viewport())
        QTimer::singleShot(0, this, &THlavni::ohlasCiziHodnoty);
    // Enter on the grid opens the current record for correction, as a double click does.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            DBGrid1DblClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void THlavni::datasetCurrentChanged(int row)
{
    if (!m_grid)
        return;
    m_indikator->setCurrent(row);
    if (m_synchronizace)
        return;
    m_synchronizace = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex cur = m_grid->currentIndex();
        const QModelIndex idx = m_model->index(row, cur.isValid() ? cur.column() : 0);
        m_grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_grid->scrollTo(idx);
    } else {
        m_grid->selectionModel()->clearCurrentIndex();
    }
    m_synchronizace = false;
}

void THlavni::gridCurrentChanged(int row)
{
    if (m_synchronizace || row < 0 || m_model->meniSe())
        return;
    Dataset &ds = m_kniha.data();
    if (!ds.isOpen() || ds.state() != DatasetState::Browse || row == ds.viewCurrentRow())
        return;
    m_synchronizace = true;
    spustPrikaz([&] { ds.setRecNo(row + 1); });
    m_synchronizace = false;
    if (ds.viewCurrentRow() != row)
        datasetCurrentChanged(ds.viewCurrentRow());
}

} // namespace kasibo
