#include "dialogy/Nastaveni_f.h"

#include "ledger/Aplikace.h"
#include "dialogy/Dialogy.h"
#include "dialogy/Presenter.h"
#include "dialogy/Prikaz.h"
#include "dialogy/StrankaDatabaze.h"
#include "dialogy/StrankaUcetnictvi.h"
#include "data/Cp1250.h"
#include "dialogy/ValidatorCastky.h"
#include "dialogy/ValidatorCp1250.h"
#include "data/VstupCastky.h"
#include "ledger/Pomocne.h"
#include "settings/StavProgramu.h"

#include "ui_Nastaveni_f.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QToolButton>
#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>
#include <QIntValidator>
#include <QLineEdit>
#include <limits>
#include <QRegularExpression>
#include <QScreen>

namespace kasibo {

bool Akce_NastaveniExecute(QWidget *hlavniOkno, TINI &ini, const QString &cestaIni,
                           const std::function<void(const QString &)> &pouzijFormatDatumu, StavProgramu *stav,
                           const QString &identitaKnihy)
{
    bool ulozeno = false;
    spustPrikaz([&] {
        const QString puvodniFormat = ini.FormatDatumu;
        bool zmenaDatabaze = false;
        {
            TNastaveni dialog(ini, cestaIni, hlavniOkno, stav, identitaKnihy);
            ulozeno = spustDialog(dialog) == QDialog::Accepted;
            zmenaDatabaze = ulozeno && dialog.zmenaDatabaze();
        }
        if (zmenaDatabaze)
            Zprava(QStringLiteral("Změna databáze se projeví po restartu programu."));
        if (ini.FormatDatumu == puvodniFormat)
            return;
        if (!ini.FormatDatumu.isEmpty()) {
            if (pouzijFormatDatumu)
                pouzijFormatDatumu(ini.FormatDatumu);
        } else {
            Zprava(QStringLiteral("Změna formátování datumu se projeví po restartu programu."));
        }
    });
    return ulozeno;
}

QStringList TNastaveni::polozkyFormatu()
{
    return {QStringLiteral("Podle nastavení Windows"), QStringLiteral("d.m.yyyy"), QStringLiteral("dd.mm.yyyy"),
            QStringLiteral("dd-mm-yyyy"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("d. mmmm yyyy")};
}

TNastaveni::TNastaveni(TINI &ini, const QString &cestaIni, QWidget *hlavniOkno, StavProgramu *stav,
                       const QString &identitaKnihy)
    : QDialog(hlavniOkno), ui(std::make_unique<Ui::TNastaveni>()), m_ini(ini), m_cestaIni(cestaIni),
      m_hlavniOkno(hlavniOkno), m_stav(stav), m_identitaKnihy(identitaKnihy)
{
    ui->setupUi(this);
    // The layout is laid out for an 8-point Tahoma; where that face is missing, a condensed one
    // keeps the texts within their boxes.
    QFont pismo = font();
    pismo.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Arial Narrow")});
    setFont(pismo);
    prizpusobVolby();
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    if (const QScreen *obrazovka = hlavniOkno ? hlavniOkno->screen() : screen())
        move(obrazovka->availableGeometry().center() - rect().center());

    m_vychoziDatum = new QButtonGroup(this);
    m_vychoziDatum->addButton(ui->RG_VychoziDatum_0, 0);
    m_vychoziDatum->addButton(ui->RG_VychoziDatum_1, 1);

    // The limit is typed like an amount in the edit dialog ("50 000" is fifty thousand).
    ui->Ed_LimitHotovosti->setValidator(new ValidatorCastky(ui->Ed_LimitHotovosti));
    for (QLineEdit *ed : findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^Ed_"))))
        connect(ed, &QLineEdit::textChanged, this, &TNastaveni::Ed_NazevSubjektuChange);
    // The file holds code page 1250: the texts show at once what it will keep. A folder is not
    // changed that way (a "?" would name another folder); Ok refuses it instead.
    for (QLineEdit *ed : findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^Ed_"))))
        if (ed != ui->Ed_SlozkaZaloh && !ed->validator())
            ed->setValidator(new ValidatorCp1250(ed));
    connect(m_vychoziDatum, &QButtonGroup::idClicked, this, &TNastaveni::Ed_NazevSubjektuChange);
    connect(ui->CBox_FormatDatumu, &QComboBox::activated, this, &TNastaveni::CBox_FormatDatumuSelect);
    connect(ui->Tl_Ok, &QPushButton::clicked, this, &TNastaveni::Tl_OkClick);
    connect(ui->Tl_Storno, &QPushButton::clicked, this, &TNastaveni::Tl_StornoClick);
    connect(ui->Tl_SlozkaZaloh, &QToolButton::clicked, this, [this] {
        const QString s = QFileDialog::getExistingDirectory(this, QStringLiteral("Složka záloh"), ui->Ed_SlozkaZaloh->text());
        if (!s.isEmpty())
            ui->Ed_SlozkaZaloh->setText(QDir::toNativeSeparators(s));
    });

    // The third page shows the file's section [Server]: what the program will use at its next
    // start, which may differ from what this run uses.
    m_databaze = new StrankaDatabaze(nactiServer(cestaIni), ui->PageControl1);
    ui->PageControl1->addTab(m_databaze, QStringLiteral("Databáze"));
    connect(m_databaze, &StrankaDatabaze::zmena, this, &TNastaveni::Ed_NazevSubjektuChange);

    if (m_stav) {
        m_ucetnictvi = new StrankaUcetnictvi(nactiUcetnictvi(*m_stav, m_identitaKnihy), ui->PageControl1);
        ui->PageControl1->addTab(m_ucetnictvi, QStringLiteral("Účetnictví"));
        connect(m_ucetnictvi, &StrankaUcetnictvi::zmena, this, &TNastaveni::Ed_NazevSubjektuChange);
    }
    nastavPoradi();

    FormCreate();
}

TNastaveni::~TNastaveni() = default;

void TNastaveni::prizpusobVolby()
{
    // A face wider than the one the layout was drawn for would cut the long option short: the
    // group then grows to the right, as far as the page allows.
    QGroupBox *skupina = ui->RG_VychoziDatum;
    const int okraj = ui->RG_VychoziDatum_0->x();
    int potreba = 0;
    for (QRadioButton *volba : {ui->RG_VychoziDatum_0, ui->RG_VychoziDatum_1})
        potreba = std::max(potreba, volba->sizeHint().width());
    const int nejvic = ui->TabSheet2->width() - skupina->x() - 8;
    const int sirka = std::clamp(potreba + 2 * okraj, skupina->width(), std::max(nejvic, skupina->width()));
    skupina->resize(sirka, skupina->height());
    for (QRadioButton *volba : {ui->RG_VychoziDatum_0, ui->RG_VychoziDatum_1})
        volba->resize(sirka - 2 * okraj, volba->height());
}

void TNastaveni::nastavPoradi()
{
    QList<QWidget *> poradi{ui->Tl_SlozkaZaloh};
    // The spin box's own edit field follows the spin box by itself.
    for (QWidget *w : m_databaze->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            poradi << w;
    if (m_ucetnictvi)
        poradi << m_ucetnictvi->poradiPoli();
    poradi << ui->Tl_Ok << ui->Tl_Storno;
    for (qsizetype i = 0; i + 1 < poradi.size(); ++i)
        setTabOrder(poradi[i], poradi[i + 1]);
}

void TNastaveni::FormCreate()
{
    ui->Ed_NazevSubjektu->setText(m_ini.NazevSubjektu);
    ui->Ed_JmenoPokladnika->setText(m_ini.JmenoPokladnika);

    // Only 0 and 1 have an option; any other stored value shows neither.
    if (QAbstractButton *volba = m_vychoziDatum->button(m_ini.VychoziDatum)) {
        volba->setChecked(true);
    } else {
        m_vychoziDatum->setExclusive(false);
        for (QAbstractButton *b : m_vychoziDatum->buttons())
            b->setChecked(false);
        m_vychoziDatum->setExclusive(true);
    }

    QComboBox *seznam = ui->CBox_FormatDatumu;
    seznam->clear();
    seznam->addItems(polozkyFormatu());
    int vybrana = -1;
    if (m_ini.FormatDatumu.isEmpty()) {
        vybrana = 0;
    } else {
        // A pattern typed into the file by hand matches no item and shows no selection.
        for (int i = 1; i < seznam->count(); ++i)
            if (seznam->itemText(i).compare(m_ini.FormatDatumu, Qt::CaseInsensitive) == 0) {
                vybrana = i;
                break;
            }
    }
    seznam->setCurrentIndex(vybrana);

    ui->Ed_Ulice->setText(m_ini.Ulice);
    ui->Ed_PSC->setText(m_ini.PSC);
    ui->Ed_Mesto->setText(m_ini.Mesto);
    ui->Ed_IC->setText(m_ini.IC);
    ui->Ed_DIC->setText(m_ini.DIC);
    ui->Ed_Tel->setText(m_ini.Tel);
    ui->Ed_Email->setText(m_ini.Email);
    ui->Ed_SlozkaZaloh->setText(m_ini.SlozkaZaloh);
    // No limit shows as an empty field, as the file holds it.
    ui->Ed_LimitHotovosti->setText(m_ini.LimitHotovosti > 0 ? QString::number(m_ini.LimitHotovosti) : QString());

    ui->PageControl1->setCurrentWidget(ui->TabSheet1);
    // Last: the filling above has enabled it through the change notifications.
    ui->Tl_Ok->setEnabled(false);
}

void TNastaveni::Ed_NazevSubjektuChange()
{
    ui->Tl_Ok->setEnabled(true);
}

void TNastaveni::CBox_FormatDatumuSelect()
{
    ui->Tl_Ok->setEnabled(true);
}

// The cash limit as typed: whole crowns, spaces between thousands allowed, an empty field no
// limit (0). Anything else is told with the edit dialog's words for an amount, the field gets
// the focus back, and nothing is to be saved (nullopt).
std::optional<int> TNastaveni::limitHotovosti()
{
    QLineEdit *pole = ui->Ed_LimitHotovosti;
    int limit = 0;
    switch (rozebratZapsanouCastku(pole->text(), &limit)) {
    case StavCastky::Prazdna:
        return 0;
    case StavCastky::Platna:
        if (limit >= 0)
            return limit;
        Zprava(QStringLiteral("Limit platby v hotovosti nemůže být záporný. Zadejte celé číslo v korunách, "
                              "nebo pole nechte prázdné (bez kontroly)."));
        break;
    default:
        Zprava(TextChybyCastky(pole->text()));
        break;
    }
    ui->PageControl1->setCurrentWidget(ui->TabSheet2);
    pole->setFocus();
    pole->selectAll();
    return std::nullopt;
}

void TNastaveni::Tl_OkClick()
{
    if (!nazvyLzeUlozit())
        return;
    const std::optional<int> limit = limitHotovosti();
    if (!limit)
        return;
    // A file that cannot be written leaves memory and the caption as they were, and the
    // dialog open.
    spustPrikaz([this, limit] {
        const int vybrana = ui->CBox_FormatDatumu->currentIndex();
        const QString format = vybrana <= 0 ? QString() : ui->CBox_FormatDatumu->itemText(vybrana);

        TINI nove;
        nove.NazevSubjektu = ui->Ed_NazevSubjektu->text();
        nove.JmenoPokladnika = ui->Ed_JmenoPokladnika->text();
        nove.VychoziDatum = m_vychoziDatum->checkedId();   // -1 when neither option is chosen
        nove.FormatDatumu = format;
        nove.Ulice = ui->Ed_Ulice->text();
        nove.PSC = ui->Ed_PSC->text();
        nove.Mesto = ui->Ed_Mesto->text();
        nove.IC = ui->Ed_IC->text();
        nove.DIC = ui->Ed_DIC->text();
        nove.Tel = ui->Ed_Tel->text();
        nove.Email = ui->Ed_Email->text();
        nove.SlozkaZaloh = ui->Ed_SlozkaZaloh->text().trimmed();
        nove.LimitHotovosti = *limit;
        // A line break pasted into a field would start a new line of the file.
        nove = bezZalomeni(nove);

        ulozNastaveni(m_cestaIni, nove);
        if (m_databaze->zmeneno()) {
            ulozServer(m_cestaIni, m_databaze->nastaveni());
            m_zmenaDatabaze = true;
        }
        // The book's own values, once the settings file took the rest: a file that refused
        // them leaves these as they were too.
        if (m_ucetnictvi && m_ucetnictvi->zmeneno()) {
            nastavUcetnictvi(*m_stav, m_identitaKnihy, m_ucetnictvi->nastaveni());
            if (!m_stav->uloz())
                Zprava(QStringLiteral("Nastavení účetnictví se nepodařilo uložit do souboru „%1“. Platí jen do "
                                      "ukončení programu.")
                           .arg(QDir::toNativeSeparators(m_stav->soubor())));
        }

        m_ini = nove;
        if (m_hlavniOkno)
            m_hlavniOkno->setWindowTitle(TitulekHlavnihoOkna(m_ini.NazevSubjektu));
        accept();
    });
}

bool TNastaveni::nazvyLzeUlozit()
{
    const auto odmitni = [this](QLineEdit *pole, const QString &zprava) {
        Zprava(zprava);
        ui->PageControl1->setCurrentWidget(pole->parentWidget());
        pole->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (const QString mimo = znakyMimoCp1250(ui->Ed_SlozkaZaloh->text()); !mimo.isEmpty())
        return odmitni(ui->Ed_SlozkaZaloh,
                       QStringLiteral("Složku záloh nelze uložit: její jméno obsahuje znaky, které soubor nastavení "
                                      "neumí zapsat: „%1“. Uložené jméno by ukazovalo na jinou složku.\r\nZvolte "
                                      "složku, v jejímž jménu tyto znaky nejsou, nebo ji přejmenujte.")
                           .arg(mimo));
    // The server's fields while the server is chosen (otherwise they are not used).
    const QList<std::pair<const char *, const char *>> server{
        {"Ed_Adresa", "Adresa serveru"}, {"Ed_Databaze", "Databáze"}, {"Ed_Uzivatel", "Uživatel"}};
    for (const auto &[jmeno, popis] : server) {
        QLineEdit *pole = m_databaze->findChild<QLineEdit *>(QString::fromLatin1(jmeno));
        if (!pole || !pole->isEnabled())
            continue;
        if (const QString mimo = znakyMimoCp1250(pole->text()); !mimo.isEmpty())
            return odmitni(pole, QStringLiteral("Údaje serveru nelze uložit: pole „%1“ obsahuje znaky, které soubor "
                                                "nastavení neumí zapsat: „%2“. Uložený údaj by ukazoval na jiný "
                                                "server, databázi nebo uživatele.\r\nZadejte ho bez těchto znaků.")
                                     .arg(QString::fromUtf8(popis), mimo));
    }
    return true;
}

void TNastaveni::Tl_StornoClick()
{
    reject();
}

} // namespace kasibo
