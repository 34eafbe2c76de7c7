// The main window between starts: its size, place and state, the grid's column widths and the
// view options, kept in the program's state file. What the file does not hold, or holds in a form
// that does not fit, leaves the default.

#include "app/Hlavni_f.h"

#include "app/ModelKnihy.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace kasibo {

namespace {

const QString KlicGeometrie = QStringLiteral("Okno/geometrie");
const QString KlicStavu = QStringLiteral("Okno/stav");
const QString KlicSirek = QStringLiteral("Okno/sirkySloupcu");
const QString KlicZustatku = QStringLiteral("Zobrazeni/prubeznyZustatek");
const QString KlicPrehledne = QStringLiteral("Zobrazeni/prehledne");

// A column narrower than this cannot be found again with the mouse; wider than the screen, nobody meant.
constexpr int NejuzsiSloupec = 16;
constexpr int NejsirsiSloupec = 4000;

bool zapnuto(const QVariant &v)
{
    return v.typeId() == QMetaType::Bool && v.toBool();
}

std::optional<int> sirka(const QVariant &v)
{
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Int && v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const double d = v.toDouble();
    if (!(d >= NejuzsiSloupec && d <= NejsirsiSloupec))
        return std::nullopt;
    return int(d);
}

} // namespace

bool THlavni::obnovStavOkna()
{
    const StavProgramu &s = stav();
    if (zapnuto(s.hodnota(KlicZustatku)) != akce(Akce::PrubeznyZustatek)->isChecked())
        akce(Akce::PrubeznyZustatek)->trigger();
    if (zapnuto(s.hodnota(KlicPrehledne)) != akce(Akce::PrehledneZobrazeni)->isChecked())
        akce(Akce::PrehledneZobrazeni)->trigger();

    const QVariantMap sirky = s.hodnota(KlicSirek).toMap();
    QHeaderView *h = m_grid->horizontalHeader();
    for (int i = 0; i < m_model->columnCount(); ++i)
        if (const std::optional<int> w = sirka(sirky.value(ModelKnihy::nazevSloupce(i))))
            h->resizeSection(i, *w);

    const QByteArray geometrie = s.hodnota(KlicGeometrie).toByteArray();
    m_oknoObnoveno = !geometrie.isEmpty() && restoreGeometry(geometrie);
    const QByteArray stavOkna = s.hodnota(KlicStavu).toByteArray();
    if (!stavOkna.isEmpty())
        restoreState(stavOkna);
    return m_oknoObnoveno;
}

void THlavni::nastavSirkuZustatku()
{
    if (!m_model->prubeznyZustatek())
        return;
    QHeaderView *h = m_grid->horizontalHeader();
    const int titul = QFontMetrics(h->font()).horizontalAdvance(
                          m_model->headerData(ModelKnihy::SlZustatek, Qt::Horizontal).toString()) + 16;
    const std::optional<int> ulozena =
        sirka(stav().hodnota(KlicSirek).toMap().value(ModelKnihy::nazevSloupce(ModelKnihy::SlZustatek)));
    h->resizeSection(ModelKnihy::SlZustatek,
                     ulozena.value_or(std::max(ModelKnihy::sirkaSloupce(ModelKnihy::SlZustatek), titul)));
    // In a window on the screen the description gives back what the new column takes (down to
    // half its usual width), so that the row still fits without scrolling sideways.
    if (!m_grid->isVisible())
        return;
    const int presah = h->length() - m_grid->viewport()->width();
    const int popis = h->sectionSize(ModelKnihy::SlPopis);
    if (presah > 0)
        h->resizeSection(ModelKnihy::SlPopis,
                         std::max(std::min(popis, ModelKnihy::sirkaSloupce(ModelKnihy::SlPopis) / 2), popis - presah));
}

void THlavni::ulozStavOkna()
{
    StavProgramu &s = stav();
    s.nastav(KlicGeometrie, saveGeometry());
    s.nastav(KlicStavu, saveState());
    // A hidden column keeps the width it had when last shown.
    QVariantMap sirky = s.hodnota(KlicSirek).toMap();
    const QHeaderView *h = m_grid->horizontalHeader();
    for (int i = 0; i < m_model->columnCount(); ++i)
        sirky.insert(ModelKnihy::nazevSloupce(i), h->sectionSize(i));
    s.nastav(KlicSirek, sirky);
    zapamatujZobrazeni(Akce::PrubeznyZustatek);
    zapamatujZobrazeni(Akce::PrehledneZobrazeni);
    s.uloz();
}

void THlavni::zapamatujZobrazeni(Akce prepinac)
{
    stav().nastav(prepinac == Akce::PrubeznyZustatek ? KlicZustatku : KlicPrehledne, akce(prepinac)->isChecked());
}

} // namespace kasibo
