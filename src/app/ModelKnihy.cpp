/*
 * Presents the ledger dataset to a Qt table view and draws the grid's details around it. The
 * dataset's change signals are turned into the matching begin and end calls of the model, so the
 * view follows it while cell values are read from the dataset on request. Running balances are the
 * exception: they are kept in a cache that a change to stored records marks as stale and the next
 * displayed balance fills again. The view options change only how values are shown, not the
 * records. A delegate decides when a cut text gets a tool tip, and a narrow vertical header marks
 * the current row.
 */
#include "app/ModelKnihy.h"

#include "data/Dataset.h"
#include "ledger/Format.h"
#include "ledger/Schema.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBrush>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QToolTip>

namespace kasibo {

namespace {

struct PopisSloupce
{
    QLatin1String pole;   // also the column's name in the state file
    const char *titulek;
    Qt::Alignment zarovnani;
    int sirka;
};

// Indexed by the Sloupec values, so the order here must match that enum. The last entry is
// computed and is not looked up among the dataset's fields.
const PopisSloupce sloupce[ModelKnihy::NejviceSloupcu] = {
    {Pole::Datum, "Datum", Qt::AlignRight | Qt::AlignVCenter, 100},
    {Pole::CisloDokladu, "Číslo dokladu", Qt::AlignCenter, 70},
    {Pole::Popis, "Popis", Qt::AlignLeft | Qt::AlignVCenter, 455},
    {Pole::Pohyb, "Pohyb", Qt::AlignCenter, -1},
    {Pole::Castka, "Částka v Kč", Qt::AlignRight | Qt::AlignVCenter, 65},
    {QLatin1String("Zustatek"), "Zůstatek", Qt::AlignRight | Qt::AlignVCenter, 80},
};

} // namespace

// The dataset is held by reference and must outlive the model.
ModelKnihy::ModelKnihy(Dataset &ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    connect(&ds, &Dataset::beginReset, this, [this] {
        // A repeated beginReset must not start a second model reset, so the flag lets just the
        // first one through.
        if (!m_reset) {
            m_reset = true;
            m_meniSe = true;
            beginResetModel();
        }
    });
    connect(&ds, &Dataset::endReset, this, [this] {
        // Field positions may differ after a reset, so they are found before endResetModel makes
        // the views read cells again.
        najdiPole();
        m_zustatkyPlatne = false;
        if (m_reset) {
            m_reset = false;
            endResetModel();
            // Cleared only after endResetModel, so that a view moving its current row in response
            // still sees meniSe() as true.
            m_meniSe = false;
        }
    });
    connect(&ds, &Dataset::beginInsertRow, this, [this](int row) {
        m_meniSe = true;
        beginInsertRows({}, row, row);
    });
    connect(&ds, &Dataset::endInsertRow, this, [this] {
        endInsertRows();
        // The flag has to drop before zustatkyNeplatne, which announces nothing while it is set;
        // the balances shown for the other rows would otherwise stay old.
        m_meniSe = false;
        zustatkyNeplatne();
    });
    connect(&ds, &Dataset::beginRemoveRow, this, [this](int row) {
        m_meniSe = true;
        beginRemoveRows({}, row, row);
    });
    connect(&ds, &Dataset::endRemoveRow, this, [this] {
        endRemoveRows();
        m_meniSe = false;
        zustatkyNeplatne();
    });
    connect(&ds, &Dataset::rowChanged, this, [this](int row) {
        // While a reset runs rowCount() is 0, so a row reported then is dropped here.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
        // Typing into the record being edited changes no stored record; a save or a record
        // read again does.
        if (m_ds.state() == DatasetState::Browse)
            zustatkyNeplatne();
    });
    // Covers a dataset that was already open when the model was created.
    najdiPole();
}

void ModelKnihy::najdiPole()
{
    // A closed dataset leaves -1 in each position, which text() shows as an empty cell.
    for (int i = 0; i < PocetSloupcu; ++i)
        m_pole[i] = m_ds.isOpen() ? m_ds.fieldIndex(sloupce[i].pole) : -1;
}

int ModelKnihy::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_reset || !m_ds.isOpen())
        return 0;
    return m_ds.viewRowCount();
}

int ModelKnihy::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : (m_prubezny ? NejviceSloupcu : PocetSloupcu);
}

int ModelKnihy::sirkaSloupce(int sloupec)
{
    // There is no range check: the caller must pass a column from 0 to SlZustatek.
    return sloupce[sloupec].sirka;
}

QString ModelKnihy::nazevSloupce(int sloupec)
{
    return sloupce[sloupec].pole;
}

void ModelKnihy::nastavPrubeznyZustatek(bool zobrazit)
{
    // Without this check a repeated call would announce a column that is already there, or remove
    // one that is not.
    if (zobrazit == m_prubezny)
        return;
    // Inserted and removed as a column, so that the other columns keep their widths.
    if (zobrazit) {
        beginInsertColumns({}, SlZustatek, SlZustatek);
        // columnCount() is derived from this flag, so it must change between the begin and end
        // calls.
        m_prubezny = true;
        m_zustatkyPlatne = false;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, SlZustatek, SlZustatek);
        m_prubezny = false;
        endRemoveColumns();
    }
}

void ModelKnihy::nastavPocatek(qint64 pocatek, const std::optional<Obdobi> &obdobi)
{
    if (pocatek == m_pocatek && obdobi == m_obdobi)
        return;
    m_pocatek = pocatek;
    m_obdobi = obdobi;
    zustatkyNeplatne();
}

void ModelKnihy::nastavPrehledne(bool prehledne)
{
    if (prehledne == m_prehledne)
        return;
    m_prehledne = prehledne;
    // No roles are listed, which means all of them: the tool tips depend on this option as well as
    // the texts.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ModelKnihy::zustatkyNeplatne()
{
    m_zustatkyPlatne = false;
    // One changed amount shifts the balances after it, so the whole column is announced. During a
    // change of rows the handler that ends the change takes care of it.
    if (m_prubezny && !m_meniSe && rowCount() > 0)
        emit dataChanged(index(0, SlZustatek), index(rowCount() - 1, SlZustatek), {Qt::DisplayRole});
}

QString ModelKnihy::textZustatku(int row) const
{
    // The balances are computed for the ledger at once and then serve each row until they are
    // marked stale; the cache is mutable because this runs from the const data().
    if (!m_zustatkyPlatne) {
        m_zustatky.spocti(m_ds, m_pocatek, m_obdobi);
        m_zustatkyPlatne = true;
    }
    // The new record being inserted has no stored place yet.
    const std::optional<qint64> z = row < m_ds.recordCount() ? m_zustatky.poRadku(row) : std::nullopt;
    if (!z)
        return {};
    return m_prehledne ? QLocale().toString(*z) : QString::number(*z);
}

QString ModelKnihy::text(int row, int col) const
{
    // Must come first: m_pole has entries for the five stored columns only, and this column's
    // index, 5, lies past its end.
    if (col == SlZustatek)
        return textZustatku(row);
    const int pole = m_pole[col];
    if (pole < 0)
        return {};
    const QVariant v = m_ds.viewValue(row, pole);
    if (v.isNull())
        return {};
    if (col == SlDatum) {
        const QDateTime dt = v.toDateTime();
        // A value that cannot be read as a date is shown as it is stored instead of being hidden.
        if (!dt.isValid())
            return v.toString();
        return zobrazDatum(dt.date(), m_ds.field(pole).displayFormat);
    }
    // A fraction that another program stored in a whole-number column, with the decimal comma.
    if (v.typeId() == QMetaType::Double)
        return QLocale().toString(v.toDouble(), 'g', 15);
    // A kind other than the two known ones, or an amount that is not a whole number, falls through
    // to its plain text.
    if (m_prehledne) {
        bool cislo = false;
        const qint64 n = v.toLongLong(&cislo);
        if (col == SlPohyb && cislo && (n == int(Pohyb::Prijem) || n == int(Pohyb::Vydaj)))
            return n == int(Pohyb::Prijem) ? QStringLiteral("Příjem") : QStringLiteral("Výdaj");
        if (col == SlCastka && cislo)
            return QLocale().toString(n);
    }
    return v.toString();
}

QVariant ModelKnihy::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(sloupce[index.column()].zarovnani);
    case Qt::ToolTipRole:
        // DelegatKnihy shows it only where the column cuts the text.
        return m_prehledne && index.column() == SlPopis ? QVariant(text(index.row(), index.column())) : QVariant();
    case Qt::ForegroundRole:
        // A balance below zero stands out as it does in the panel.
        if (index.column() == SlZustatek && m_zustatkyPlatne && index.row() < m_ds.recordCount()) {
            const std::optional<qint64> z = m_zustatky.poRadku(index.row());
            if (z && *z < 0)
                return QBrush(Qt::red);
        }
        return {};
    default:
        return {};
    }
}

QVariant ModelKnihy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return {};   // the row indicator is painted by the grid's own header
    if (section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(sloupce[section].titulek);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags ModelKnihy::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable the view opens no editor in a cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Measures the text as the delegate would draw it, against the cell's width less a margin on both
// sides. With a focus margin of 2 the two sides take (2 + 1) * 2 = 6 pixels, so a cell 455 wide
// holds 449: a text of 449 fits and one of 450 counts as cut.
bool DelegatKnihy::jeZkraceny(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QStyle *styl = o.widget ? o.widget->style() : QApplication::style();
    const int okraj = (styl->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1) * 2;
    return o.fontMetrics.horizontalAdvance(o.text) > o.rect.width() - okraj;
}

bool DelegatKnihy::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const QString tip = index.data(Qt::ToolTipRole).toString();
        if (tip.isEmpty())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        if (jeZkraceny(option, index)) {
            QToolTip::showText(event->globalPos(), tip, view, option.rect);
            return true;
        }
        // A text shown whole needs no tip; the grid's own tip (a broken connection) may come.
        return false;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

RowIndicator::RowIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    // The sections of a vertical header set the row heights, so this also keeps the user from
    // dragging them.
    setSectionResizeMode(QHeaderView::Fixed);
    setFixedWidth(14);
}

void RowIndicator::setCurrent(int row)
{
    if (row == m_current)
        return;
    const int old = m_current;
    m_current = row;
    // Only the row that loses the mark and the one that gains it are repainted. Either can be -1
    // for no row, and the old one may lie past the end after records were removed.
    for (int r : {old, row}) {
        if (r < 0 || r >= count())
            continue;
        const int y = sectionViewportPosition(r);
        viewport()->update(0, y, viewport()->width(), sectionSize(r));
    }
}

void RowIndicator::paintEvent(QPaintEvent *event)
{
    // The base class paints the sections first, otherwise they would cover the triangle.
    QHeaderView::paintEvent(event);
    if (m_current < 0 || m_current >= count())
        return;
    const int y = sectionViewportPosition(m_current);
    const int h = sectionSize(m_current);
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::WindowText));
    const int cx = viewport()->width() / 2;
    const int cy = y + h / 2;
    // The triangle points right. With a width of 14 and a row 20 high at y = 40, the centre is (7,
    // 50) and the corners are (5, 46), (10, 50) and (5, 54).
    p.drawPolygon(QPolygon({QPoint(cx - 2, cy - 4), QPoint(cx + 3, cy), QPoint(cx - 2, cy + 4)}));
}

} // namespace kasibo
