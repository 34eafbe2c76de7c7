// The period view of the ledger: which records the ledger reads while a period is shown.
#include "ledger/Kniha.h"

#include "ledger/Schema.h"

namespace kasibo {

void Kniha::zobrazObdobi(const std::optional<Obdobi> &obdobi)
{
    const std::optional<Obdobi> predtim = m_obdobi;
    const QVariantList navic = m_navic;
    m_obdobi = obdobi;
    m_navic.clear();
    try {
        otevriKnihu();
    } catch (...) {
        // The view stays what the ledger last showed, read again if it can be.
        m_obdobi = predtim;
        m_navic = navic;
        try {
            otevriKnihu();
        } catch (...) {
            // The error that stopped the new view is the one to report.
        }
        throw;
    }
}

void Kniha::zapamatujZobrazeny()
{
    // A record saved outside the shown period stays in view until the view changes: every
    // reading of the ledger (renumbering, another desk's change) asks for it by its key.
    if (!m_obdobi || m_data->state() != DatasetState::Browse || m_data->currentRow() < 0)
        return;
    const int datum = m_data->fieldIndex(Pole::Datum);
    const int klic = m_data->fieldIndex(Pole::Id);
    if (datum < 0 || klic < 0 || m_obdobi->obsahuje(m_data->value(datum)))
        return;
    const QVariant id = m_data->value(klic);
    if (!id.isNull() && !m_navic.contains(id))
        m_navic.append(id);
}

} // namespace kasibo
