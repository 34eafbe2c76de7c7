#include "app/ModelKnihy.h"

#include "data/Dataset.h"
#include "ledger/Format.h"
#include "ledger/Schema.h"

#include <QLocale>
#include <QPainter>
#include <QPolygon>

namespace kasibo {

namespace {

struct PopisSloupce
{
    QLatin1String pole;
    const char *titulek;
    Qt::Alignment zarovnani;
    int sirka;
};

const PopisSloupce sloupce[ModelKnihy::PocetSloupcu] = {
    {Pole::Datum, "Datum", Qt::AlignRight | Qt::AlignVCenter, 100},
    {Pole::CisloDokladu, "Číslo dokladu", Qt::AlignCenter, 70},
    {Pole::Popis, "Popis", Qt::AlignLeft | Qt::AlignVCenter, 455},
    {Pole::Pohyb, "Pohyb", Qt::AlignCenter, -1},
    {Pole::Castka, "Částka v Kč", Qt::AlignRight | Qt::AlignVCenter, 65},
};

} // namespace

ModelKnihy::ModelKnihy(Dataset &ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    connect(&ds, &Dataset::beginReset, this, [this] {
        if (!m_reset) {
            m_reset = true;
            m_meniSe = true;
            beginResetModel();
        }
    });
    connect(&ds, &Dataset::endReset, this, [this] {
        najdiPole();
        if (m_reset) {
            m_reset = false;
            endResetModel();
            m_meniSe = false;
        }
    });
    connect(&ds, &Dataset::beginInsertRow, this, [this](int row) {
        m_meniSe = true;
        beginInsertRows({}, row, row);
    });
    connect(&ds, &Dataset::endInsertRow, this, [this] {
        endInsertRows();
        m_meniSe = false;
    });
    connect(&ds, &Dataset::beginRemoveRow, this, [this](int row) {
        m_meniSe = true;
        beginRemoveRows({}, row, row);
    });
    connect(&ds, &Dataset::endRemoveRow, this, [this] {
        endRemoveRows();
        m_meniSe = false;
    });
    connect(&ds, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, PocetSloupcu - 1), {Qt::DisplayRole});
    });
    najdiPole();
}

void ModelKnihy::najdiPole()
{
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
    return parent.isValid() ? 0 : PocetSloupcu;
}

int ModelKnihy::sirkaSloupce(int sloupec)
{
    return sloupce[sloupec].sirka;
}

QString ModelKnihy::text(int row, int col) const
{
    const int pole = m_pole[col];
    if (pole < 0)
        return {};
    const QVariant v = m_ds.viewValue(row, pole);
    if (v.isNull())
        return {};
    if (col == SlDatum) {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return v.toString();
        return zobrazDatum(dt.date(), m_ds.field(pole).displayFormat);
    }
    // A fraction that another program stored in a whole-number column, with the decimal comma.
    if (v.typeId() == QMetaType::Double)
        return QLocale().toString(v.toDouble(), 'g', 15);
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
    default:
        return {};
    }
}

QVariant ModelKnihy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return {};   // the row indicator is painted by the grid's own header
    if (section < 0 || section >= PocetSloupcu)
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
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

RowIndicator::RowIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setFixedWidth(14);
}

void RowIndicator::setCurrent(int row)
{
    if (row == m_current)
        return;
    const int old = m_current;
    m_current = row;
    for (int r : {old, row}) {
        if (r < 0 || r >= count())
            continue;
        const int y = sectionViewportPosition(r);
        viewport()->update(0, y, viewport()->width(), sectionSize(r));
    }
}

void RowIndicator::paintEvent(QPaintEvent *event)
{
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
    p.drawPolygon(QPolygon({QPoint(cx - 2, cy - 4), QPoint(cx + 3, cy), QPoint(cx - 2, cy + 4)}));
}

} // namespace kasibo
