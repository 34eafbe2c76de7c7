/*
 * Builds the settings page with the four values the accounting export needs for the open book.
 * Each box comes from pole(), which gives all of them the same length limit, character filter and
 * change signal. nastaveni() trims the boxes into a new UcetniNastaveni, and zmeneno() compares
 * that with the values the page was made with.
 */
#include "dialogy/StrankaUcetnictvi.h"

#include "dialogy/ValidatorCp1250.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kasibo {

StrankaUcetnictvi::StrankaUcetnictvi(const UcetniNastaveni &puvodni, QWidget *parent)
    : QWidget(parent), m_puvodni(puvodni)
{
    setObjectName(QStringLiteral("TabSheet4"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);

    auto *uvod = new QLabel(QStringLiteral("Údaje pro soubor, který příkaz <b>Soubor → Export pro účetnictví…</b> "
                                           "připraví pro účetní program POHODA. Patří k této knize: každá pokladna "
                                           "má v účetnictví svou pokladnu a řadu dokladů."),
                            this);
    uvod->setWordWrap(true);
    l->addWidget(uvod);

    auto *formular = new QFormLayout;
    formular->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // Created in the order of the rows, because Qt's tab chain follows creation; poradiPoli()
    // lists the same order and must change with it.
    m_pokladna = pole("Ed_PokladnaUcetnictvi", puvodni.pokladna, QString::fromLatin1(VychoziPokladnaUcetnictvi));
    m_rada = pole("Ed_RadaUcetnictvi", puvodni.rada, QStringLiteral("bez řady"));
    m_prijmy = pole("Ed_PredkontacePrijmu", puvodni.predkontacePrijmu, QStringLiteral("bez předkontace"));
    m_vydaje = pole("Ed_PredkontaceVydaju", puvodni.predkontaceVydaju, QStringLiteral("bez předkontace"));
    m_pokladna->setToolTip(QStringLiteral("Zkratka pokladny v účetním programu, do které doklady patří."));
    m_rada->setToolTip(QStringLiteral("Napíše se před číslo každého dokladu (například „P1-“), aby se doklady dvou "
                                      "pokladen v účetnictví nesešly pod stejným číslem."));
    m_prijmy->setToolTip(QStringLiteral("Zkratka předkontace, kterou účetní program dá příjmovým dokladům."));
    m_vydaje->setToolTip(QStringLiteral("Zkratka předkontace, kterou účetní program dá výdajovým dokladům."));
    formular->addRow(QStringLiteral("&Pokladna v účetnictví:"), m_pokladna);
    formular->addRow(QStringLiteral("Řa&da v účetnictví:"), m_rada);
    formular->addRow(QStringLiteral("Předkontace pří&jmů:"), m_prijmy);
    formular->addRow(QStringLiteral("Předkontace &výdajů:"), m_vydaje);
    l->addLayout(formular);

    auto *delka = new QLabel(
        QStringLiteral("Každý údaj má nejvýš %1 znaků. Prázdná předkontace nechá zaúčtování na účetní.")
            .arg(NejdelsiUdajUcetnictvi),
        this);
    delka->setWordWrap(true);
    l->addWidget(delka);
    l->addStretch();
}

QLineEdit *StrankaUcetnictvi::pole(const char *jmeno, const QString &hodnota, const QString &zastupny)
{
    auto *ed = new QLineEdit(this);
    ed->setObjectName(QString::fromLatin1(jmeno));
    ed->setMaxLength(NejdelsiUdajUcetnictvi);
    // The export writes code page 1250: the box shows at once what the file will hold.
    ed->setValidator(new ValidatorCp1250(ed));
    ed->setPlaceholderText(zastupny);
    // Set after the limit and the validator, so the stored value passes both, and before the
    // connection, so filling the box does not emit zmena.
    ed->setText(hodnota);
    connect(ed, &QLineEdit::textChanged, this, &StrankaUcetnictvi::zmena);
    return ed;
}

UcetniNastaveni StrankaUcetnictvi::nastaveni() const
{
    UcetniNastaveni u;
    // An empty or blank box leaves the value a new UcetniNastaveni starts with; the other three
    // boxes may be returned empty.
    if (const QString pokladna = m_pokladna->text().trimmed(); !pokladna.isEmpty())
        u.pokladna = pokladna;
    // Trimming means zmena can come without a real change: "P1-" edited to "P1- " emits it, yet
    // reads back as "P1-" and zmeneno() stays false.
    u.rada = m_rada->text().trimmed();
    u.predkontacePrijmu = m_prijmy->text().trimmed();
    u.predkontaceVydaju = m_vydaje->text().trimmed();
    return u;
}

QList<QWidget *> StrankaUcetnictvi::poradiPoli() const
{
    return {m_pokladna, m_rada, m_prijmy, m_vydaje};
}

} // namespace kasibo
