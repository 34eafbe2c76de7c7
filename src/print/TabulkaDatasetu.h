#pragma once
// A dataset as the print module reads it: the module's table interface over the rows the
// dataset holds. Texts reach the module as code page 1250 would carry them (a character
// outside it reads as "?"); moving the current row moves the dataset's cursor, so that the
// grid follows the search.

#include "data/Dataset.h"
#include "ledger/TextPole.h"

#include "tiskmod/Tabulka.h"

namespace kasibo {

class TabulkaDatasetu : public tiskmod::Tabulka
{
public:
    explicit TabulkaDatasetu(Dataset &ds) : m_ds(ds) {}

    int pocetPoli() const override { return m_ds.fieldCount(); }
    QString nazevPole(int sloupec) const override { return m_ds.field(sloupec).name; }
    tiskmod::TypPole typPole(int sloupec) const override;
    int pocetRadku() const override { return m_ds.recordCount(); }
    QVariant hodnota(int radek, int sloupec) const override;
    // The data layer's own text of the value (short date with a four-digit year, ...).
    QString text(int radek, int sloupec) const override;
    int aktualniRadek() const override { return m_ds.currentRow(); }
    void nastavAktualniRadek(int radek) override;

private:
    Dataset &m_ds;
    mutable TextyPoli m_texty;
};

// The text as code page 1250 carries it: every character outside it becomes "?". What a report
// prints keeps to it (the table's texts, the title, the parameters).
QString jenCp1250(const QString &text);

} // namespace kasibo
