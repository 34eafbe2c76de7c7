#include "edit/VazbaDat.h"

#include "data/Dataset.h"
#include "dialogy/Prikaz.h"
#include "edit/SkupinaVoleb.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <utility>

namespace kasibo {

namespace {

// What a QLineEdit holds at most.
constexpr int NejdelsiTextPole = 32767;

bool prazdna(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool stejna(const QVariant &a, const QVariant &b)
{
    if (prazdna(a) || prazdna(b))
        return prazdna(a) && prazdna(b);
    return a == b;
}

} // namespace

VazbaDat::VazbaDat(Dataset &dataset, QObject *parent) : QObject(parent), m_ds(dataset)
{
    connect(&m_ds, &Dataset::stateChanged, this, [this] { obnovit(true); });
    connect(&m_ds, &Dataset::currentRowChanged, this, [this] { obnovit(true); });
    connect(&m_ds, &Dataset::dataChanged, this, [this] { obnovit(false); });
}

bool VazbaDat::upravuje() const
{
    return m_ds.state() == DatasetState::Edit || m_ds.state() == DatasetState::Insert;
}

bool VazbaDat::maZaznam() const
{
    return upravuje() || (m_ds.state() == DatasetState::Browse && m_ds.currentRow() >= 0);
}

void VazbaDat::pripravitKeZmene()
{
    if (m_ds.state() == DatasetState::Browse)
        m_ds.edit();
}

void VazbaDat::zapsat(const QString &pole, const QVariant &hodnota)
{
    pripravitKeZmene();
    m_ds.setValue(pole, hodnota);
}

void VazbaDat::zapsatZ(QWidget *zdroj, const QString &pole, const QVariant &hodnota)
{
    // The control that changed keeps its text while the dataset reports the change back.
    QWidget *predtim = std::exchange(m_zdroj, zdroj);
    spustPrikaz([&] { zapsat(pole, hodnota); });
    m_zdroj = predtim;
}

QVariant VazbaDat::hodnota(const QString &pole) const
{
    if (!maZaznam())
        return {};
    const int i = m_ds.fieldIndex(pole);
    return i < 0 ? QVariant() : m_ds.value(i);
}

void VazbaDat::pripojZobrazeni(QAbstractButton *ovladac, const QString &pole, NaText naText)
{
    m_ovladace.push_back({ovladac, pole, [ovladac, naText](const QVariant &v, bool) {
                              zobrazitCely(ovladac, prazdna(v) ? QString() : naText(v));
                          }});
    obnovit();
}

// A text wider than its control (a long date pattern) ends with "…"; the whole text is in the
// tooltip and in the accessible name.
void VazbaDat::zobrazitCely(QAbstractButton *ovladac, const QString &text)
{
    const int misto = ovladac->contentsRect().width();
    const QFontMetrics fm(ovladac->font());
    if (text.isEmpty() || fm.horizontalAdvance(text) <= misto) {
        ovladac->setText(text);
        ovladac->setToolTip(QString());
    } else {
        ovladac->setText(fm.elidedText(text, Qt::ElideRight, misto));
        ovladac->setToolTip(text);
    }
    ovladac->setAccessibleName(text);
}

void VazbaDat::pripojEdit(QLineEdit *ovladac, const QString &pole, ZTextu ztextu, NaText naText)
{
    const int i = m_ds.fieldIndex(pole);
    const int velikost = i >= 0 && isTextType(m_ds.field(i).type) ? m_ds.field(i).size : 0;
    if (velikost > 0)
        ovladac->setMaxLength(velikost);
    // Every change of the text that the binding did not make itself reaches the record: typing,
    // pasting, and the desktop's accessibility interface (a screen reader or voice control sets
    // the text as a whole).
    connect(ovladac, &QLineEdit::textChanged, this, [this, ovladac, pole, ztextu](const QString &text) {
        if (m_zobrazuje)
            return;
        if (!maZaznam()) {
            obnovit();   // nothing to write into: the control shows the record's (empty) state again
            return;
        }
        zapsatZ(ovladac, pole, ztextu(text));
    });
    m_ovladace.push_back({ovladac, pole, [ovladac, ztextu, naText, velikost](const QVariant &v, bool vse) {
                              const QString text = prazdna(v) ? QString() : naText(v);
                              // A longer text stored by other means is shown whole, never cut
                              // by the box: the record rules decide about it when it is saved.
                              if (velikost > 0)
                                  ovladac->setMaxLength(text.size() > velikost ? NejdelsiTextPole : velikost);
                              if (ovladac->text() == text)
                                  return;
                              if (!vse && stejna(ztextu(ovladac->text()), v))
                                  return;   // "+5" for 5: the user's text stays as typed
                              ovladac->setText(text);
                          }});
    obnovit();
}

void VazbaDat::pripojVolbu(SkupinaVoleb *ovladac, const QString &pole, const QList<int> &hodnoty)
{
    connect(ovladac, &SkupinaVoleb::zmenaVyberu, this, [this, ovladac, pole, hodnoty](int index) {
        const QVariant v = index >= 0 && index < hodnoty.size() ? QVariant(hodnoty[index]) : QVariant();
        zapsatZ(ovladac, pole, v);
    });
    m_ovladace.push_back({ovladac, pole, [ovladac, hodnoty](const QVariant &v, bool) {
                              // A value no option stands for (a text put there by another
                              // program) selects none.
                              bool cislo = false;
                              const int n = prazdna(v) || v.typeId() == QMetaType::Double ? 0 : v.toInt(&cislo);
                              ovladac->zobraz(cislo ? int(hodnoty.indexOf(n)) : -1);
                          }});
    obnovit();
}

void VazbaDat::pripojZavisly(QWidget *ovladac)
{
    m_zavisle << ovladac;
    ovladac->setEnabled(maZaznam());
}

void VazbaDat::obnovit(bool vse)
{
    const bool zaznam = maZaznam();
    const QScopedValueRollback<bool> zobrazuje(m_zobrazuje, true);
    for (const Ovladac &o : m_ovladace) {
        o.widget->setEnabled(zaznam);
        if (o.widget != m_zdroj)
            o.zobraz(hodnota(o.pole), vse);
    }
    for (QWidget *w : std::as_const(m_zavisle))
        w->setEnabled(zaznam);
}

} // namespace kasibo
