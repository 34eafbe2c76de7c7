#pragma once
// The grid's view of the ledger dataset: five columns, read-only, following the dataset's
// notifications row by row.

#include <QAbstractTableModel>
#include <QHeaderView>

namespace kasibo {

class Dataset;

class ModelKnihy : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Sloupec { SlDatum, SlCisloDokladu, SlPopis, SlPohyb, SlCastka, PocetSloupcu };

    explicit ModelKnihy(Dataset &ds, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static int sirkaSloupce(int sloupec);   // -1 = the view's default
    // True between the beginning and the end of a change of rows: the view's moves of its
    // current row then do not move the ledger.
    bool meniSe() const { return m_meniSe; }

private:
    void najdiPole();
    QString text(int row, int col) const;

    Dataset &m_ds;
    int m_pole[PocetSloupcu] = {-1, -1, -1, -1, -1};
    bool m_reset = false;
    bool m_meniSe = false;
};

// The grid's row indicator: a triangle at the current record. Moving it only repaints the
// header; nothing is measured again.
class RowIndicator : public QHeaderView
{
    Q_OBJECT
public:
    explicit RowIndicator(QWidget *parent = nullptr);
    void setCurrent(int row);
    int current() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_current = -1;
};

} // namespace kasibo
