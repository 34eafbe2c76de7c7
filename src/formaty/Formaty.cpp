/*
 * Holds the table of export formats and what the writers share: a guard that restores the dataset
 * after a walk and the handing over of collected blocks. The enum's values start at 1 and index
 * the table, so both must keep the same order.
 */
#include "formaty/Formaty.h"

#include "formaty/ChybaZapisu.h"

namespace kasibo {

QString nazevFormatu(FormatSouboru f)
{
    switch (f) {
    case FormatSouboru::XLS: return QStringLiteral("XLS");
    case FormatSouboru::XML: return QStringLiteral("XML");
    case FormatSouboru::CSV: return QStringLiteral("CSV");
    }
    return {};
}

const std::array<TTyp, 3> &TypyExportu()
{
    static const std::array<TTyp, 3> typy{{
        {QStringLiteral("Tabulka MS Excel"), QStringLiteral(".xls")},
        {QStringLiteral("Dokument XML"), QStringLiteral(".xml")},
        {QStringLiteral("Database CSV"), QStringLiteral(".csv")},
    }};
    return typy;
}

const TTyp &typFormatu(FormatSouboru f)
{
    // CSV is 3 and so takes entry 2, ".csv".
    return TypyExportu()[size_t(int(f) - 1)];
}

std::optional<FormatSouboru> formatFiltru(int index)
{
    if (index < int(FormatSouboru::XLS) || index > int(FormatSouboru::CSV))
        return std::nullopt;
    return FormatSouboru(index);
}

// ---- what the writers share -----------------------------------------------------------------

PruchodDatasetem::PruchodDatasetem(Dataset &ds) : m_ds(ds), m_zalozka(ds.bookmark()), m_zaznam(ds.recNo())
{
    // The position was already saved by the initialisers, before the walk moves the dataset.
    m_ds.disableControls();
}

PruchodDatasetem::~PruchodDatasetem()
{
    try {
        if (m_ds.isOpen()) {
            // The bookmark is preferred; the record number serves only when the bookmark no longer
            // holds.
            if (m_ds.bookmarkValid(m_zalozka))
                m_ds.gotoBookmark(m_zalozka);
            else if (m_zaznam > 0)
                m_ds.setRecNo(m_zaznam);
        }
    } catch (...) {
        // The record is gone or cannot be reached; the dataset stays where the walk ended.
    }
    m_ds.enableControls();
}

void zapisBlok(QIODevice &cil, QByteArray &blok)
{
    zapisCele(cil, blok.constData(), blok.size());
    // Reached only after a successful write. Unlike clear(), resize(0) keeps the buffer for the
    // next block.
    blok.resize(0);
}

void zapisBlok(QIODevice &cil, std::string &blok)
{
    zapisCele(cil, blok.data(), qint64(blok.size()));
    blok.clear();
}

} // namespace kasibo
