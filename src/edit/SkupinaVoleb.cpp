#include "edit/SkupinaVoleb.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace kasibo {

SkupinaVoleb::SkupinaVoleb(QWidget *parent) : QGroupBox(parent) {}

// The form creates the items after the group, so they are gathered on first use.
void SkupinaVoleb::pripravit()
{
    if (m_skupina)
        return;
    m_skupina = new QButtonGroup(this);
    m_skupina->setExclusive(true);
    const QList<QRadioButton *> tlacitka = findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < tlacitka.size(); ++i)
        m_skupina->addButton(tlacitka[i], i);
    connect(m_skupina, &QButtonGroup::idToggled, this, [this](int id, bool zapnuto) {
        upravitFokus();
        if (zapnuto && !m_tise)
            emit zmenaVyberu(id);
    });
    upravitFokus();
}

// The group is one stop of the Tab key: its selected item, or the first when none is selected.
void SkupinaVoleb::upravitFokus()
{
    const QList<QAbstractButton *> tlacitka = m_skupina->buttons();
    QAbstractButton *zastavka = m_skupina->checkedButton();
    if (!zastavka && !tlacitka.isEmpty())
        zastavka = tlacitka.first();
    for (QAbstractButton *b : tlacitka)
        b->setFocusPolicy(b == zastavka ? Qt::StrongFocus : Qt::ClickFocus);
}

QList<QRadioButton *> SkupinaVoleb::polozky()
{
    pripravit();
    QList<QRadioButton *> vysledek;
    for (QAbstractButton *b : m_skupina->buttons())
        vysledek << static_cast<QRadioButton *>(b);
    return vysledek;
}

int SkupinaVoleb::itemIndex()
{
    pripravit();
    return m_skupina->checkedId();
}

void SkupinaVoleb::setItemIndex(int index)
{
    pripravit();
    nastav(index);
}

void SkupinaVoleb::zobraz(int index)
{
    pripravit();
    const bool predtim = std::exchange(m_tise, true);
    nastav(index);
    m_tise = predtim;
}

void SkupinaVoleb::nastav(int index)
{
    QAbstractButton *b = m_skupina->button(index);
    if (b) {
        b->setChecked(true);
        return;
    }
    // No item: an exclusive group keeps one button checked, so it lets go for a moment.
    QAbstractButton *vybrane = m_skupina->checkedButton();
    if (!vybrane)
        return;
    m_skupina->setExclusive(false);
    vybrane->setChecked(false);
    m_skupina->setExclusive(true);
    upravitFokus();
}

} // namespace kasibo
