/*
 * Builds a modal warning dialog on the stack, with a text beside an icon above a read-only table,
 * and turns the button pressed into a bool. The table's model works straight on the caller's rows,
 * which holds because the call blocks until the dialog has closed. Cells are looked up when the
 * view asks for them; only the column widths are measured beforehand, from a sample of rows.
 */
#include "dialogy/DotazSeSeznamem.h"

#include "dialogy/Presenter.h"

#include <QAbstractTableModel>
#include <algorithm>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace kasibo {

namespace {

class ModelSeznamu : public QAbstractTableModel
{
public:
    ModelSeznamu(const QStringList &sloupce, const QList<QStringList> &radky, QObject *rodic)
        : QAbstractTableModel(rodic), m_sloupce(sloupce), m_radky(radky)
    {
    }

    int rowCount(const QModelIndex &rodic = {}) const override { return rodic.isValid() ? 0 : int(m_radky.size()); }
    int columnCount(const QModelIndex &rodic = {}) const override { return rodic.isValid() ? 0 : int(m_sloupce.size()); }

    // A row may hold fewer texts than there are columns; its missing cells show empty. The tooltip
    // repeats the cell's text, so a text cut by the column width can still be read.
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const QStringList &radek = m_radky[i.row()];
        return i.column() < radek.size() ? radek[i.column()] : QString();
    }

    QVariant headerData(int sekce, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Horizontal)
            return sekce < m_sloupce.size() ? m_sloupce[sekce] : QString();
        return sekce + 1;
    }

private:
    QStringList m_sloupce;
    // A reference, not a copy: the list must outlive the model and keep its rows while the view is
    // open, since the model announces no changes.
    const QList<QStringList> &m_radky;
};

} // namespace

bool DotazSeSeznamem(const QString &nadpis, const QString &text, const QStringList &sloupce,
                     const QList<QStringList> &radky, const QString &ano, const QString &ne)
{
    QDialog d(QApplication::activeWindow());
    d.setObjectName(QStringLiteral("TDotazSeSeznamem"));
    d.setWindowTitle(nadpis);
    d.setSizeGripEnabled(true);

    auto *l = new QVBoxLayout(&d);
    auto *nahore = new QHBoxLayout;
    auto *ikona = new QLabel(&d);
    const int velikost = d.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &d);
    ikona->setPixmap(d.style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &d).pixmap(velikost, velikost));
    ikona->setAlignment(Qt::AlignTop);
    nahore->addWidget(ikona);
    auto *popis = new QLabel(text, &d);
    popis->setObjectName(QStringLiteral("La_Text"));
    popis->setWordWrap(true);
    popis->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nahore->addWidget(popis, 1);
    l->addLayout(nahore);

    auto *tabulka = new QTableView(&d);
    tabulka->setObjectName(QStringLiteral("Tabulka"));
    // setModel does not take ownership, so the table is also made the model's parent and deletes
    // it.
    tabulka->setModel(new ModelSeznamu(sloupce, radky, tabulka));
    tabulka->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabulka->setSelectionMode(QAbstractItemView::SingleSelection);
    tabulka->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabulka->setWordWrap(false);
    tabulka->setTabKeyNavigation(false);
    tabulka->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tabulka->verticalHeader()->setDefaultSectionSize(tabulka->fontMetrics().height() + 6);
    tabulka->horizontalHeader()->setStretchLastSection(true);
    tabulka->horizontalHeader()->setHighlightSections(false);
    // The columns before the last fit the longest of the first rows; the last takes the rest.
    for (int c = 0; c + 1 < int(sloupce.size()); ++c) {
        int sirka = tabulka->fontMetrics().horizontalAdvance(sloupce[c]);
        // At most 200 rows are measured, so a long list does not delay the opening. With 16 pixels
        // added and a limit of 260, a longest text of 120 gives a column of 136, one of 300 gives
        // 260.
        for (int r = 0; r < std::min<int>(int(radky.size()), 200); ++r)
            if (c < radky[r].size())
                sirka = std::max(sirka, tabulka->fontMetrics().horizontalAdvance(radky[r][c]));
        tabulka->setColumnWidth(c, std::min(sirka + 16, 260));
    }
    l->addWidget(tabulka, 1);

    auto *tlacitka = new QDialogButtonBox(&d);
    QPushButton *tlNe = nullptr;
    if (!ano.isEmpty()) {
        QPushButton *tlAno = tlacitka->addButton(ano, QDialogButtonBox::AcceptRole);
        tlAno->setObjectName(QStringLiteral("Tl_Ano"));
        // An auto-default button becomes the default while it has the focus; with that turned off,
        // tlNe keeps the role.
        tlAno->setAutoDefault(false);
        tlNe = tlacitka->addButton(ne, QDialogButtonBox::RejectRole);
    } else {
        tlNe = tlacitka->addButton(QStringLiteral("Zavřít"), QDialogButtonBox::RejectRole);
    }
    tlNe->setObjectName(QStringLiteral("Tl_Ne"));
    tlNe->setDefault(true);
    QObject::connect(tlacitka, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(tlacitka, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    l->addWidget(tlacitka);

    d.resize(720, 420);
    tlNe->setFocus();
    // Without a go-on button the answer is false even if the dialog was closed as accepted.
    return spustDialog(d) == QDialog::Accepted && !ano.isEmpty();
}

} // namespace kasibo
