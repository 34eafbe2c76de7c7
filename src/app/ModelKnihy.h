#pragma once
// The grid's view of the ledger dataset: five columns, read-only, following the dataset's
// notifications row by row. Two view options: the running balance as a sixth column, and the
// readable display (the kind as a word, amounts with thousands separators, the whole
// description as a tool tip where the column cuts it).

#include "ledger/Obdobi.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace kasibo {

class Dataset;

class ModelKnihy : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Sloupec { SlDatum, SlCisloDokladu, SlPopis, SlPohyb, SlCastka, PocetSloupcu,
                   SlZustatek = PocetSloupcu, NejviceSloupcu };

    explicit ModelKnihy(Dataset &ds, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static int sirkaSloupce(int sloupec);   // -1 = the view's default
    // The column's name in the state file ("Datum", ..., "Zustatek").
    static QString nazevSloupce(int sloupec);

    // "Zůstatek" after "Částka v Kč": the balance after each record, from `pocatek` (the
    // balance before the shown period, 0 for the whole book).
    void nastavPrubeznyZustatek(bool zobrazit);
    bool prubeznyZustatek() const { return m_prubezny; }
    void nastavPocatek(qint64 pocatek, const std::optional<Obdobi> &obdobi);
    // "Příjem"/"Výdaj", "12 450".
    void nastavPrehledne(bool prehledne);
    bool prehledne() const { return m_prehledne; }
    // True between the beginning and the end of a change of rows: the view's moves of its
    // current row then do not move the ledger.
    bool meniSe() const { return m_meniSe; }

private:
    void najdiPole();
    QString text(int row, int col) const;
    QString textZustatku(int row) const;
    // The stored records changed: the balances are computed again when next asked for.
    void zustatkyNeplatne();

    Dataset &m_ds;
    int m_pole[PocetSloupcu] = {-1, -1, -1, -1, -1};
    bool m_reset = false;
    bool m_meniSe = false;
    bool m_prubezny = false;
    bool m_prehledne = false;
    qint64 m_pocatek = 0;
    std::optional<Obdobi> m_obdobi;
    mutable PrubeznyZustatek m_zustatky;
    mutable bool m_zustatkyPlatne = false;
};

// Shows a cell's tool tip (the whole description) only where the column cuts its text.
class DelegatKnihy : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    // Whether the cell's text is wider than the cell shows.
    bool jeZkraceny(const QStyleOptionViewItem &option, const QModelIndex &index) const;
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
