#pragma once
// The grid's view of the ledger dataset: five columns, read-only, following the dataset's
// notifications row by row.

#include <QAbstractTableModel>

namespace kasibo {

class Dataset;

class LedgerModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Sloupec { SlDatum, SlCisloDokladu, SlPopis, SlPohyb, SlCastka, PocetSloupcu };

    explicit LedgerModel(Dataset &ds, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static int sirkaSloupce(int sloupec);   // -1 = the view's default

private:
    void najdiPole();
    QString text(int row, int col) const;

    Dataset &m_ds;
    int m_pole[PocetSloupcu] = {-1, -1, -1, -1, -1};
    bool m_reset = false;
    int m_ukazatel = -1;   // row marked in the row indicator
};

} // namespace kasibo
