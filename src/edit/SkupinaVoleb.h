#pragma once
// A radio group: a framed group of radio buttons of which at most one is selected.
// Its items are the radio buttons placed in it (in the order of the form), numbered from 0.

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QRadioButton;

namespace kasibo {

class SkupinaVoleb : public QGroupBox
{
    Q_OBJECT
public:
    explicit SkupinaVoleb(QWidget *parent = nullptr);

    QList<QRadioButton *> polozky();
    // Index of the selected item, -1 when none is selected.
    int itemIndex();
    // Selects an item (-1: none) as a choice: when the selection changes, zmenaVyberu follows,
    // exactly as after a click.
    void setItemIndex(int index);
    // Shows an item (-1: none) without counting it as a choice: the display of stored data.
    void zobraz(int index);

signals:
    // The selected item changed, by the user or by setItemIndex.
    void zmenaVyberu(int index);

private:
    void pripravit();
    void nastav(int index);
    void upravitFokus();

    QButtonGroup *m_skupina = nullptr;
    bool m_tise = false;
};

} // namespace kasibo
