#include "edit/Editace_f.h"
#include "ui_Editace_f.h"

#include "data/Dataset.h"
#include "dialogy/Dialogy.h"
#include "dialogy/OknoNapovedy.h"
#include "dialogy/Presenter.h"
#include "dialogy/Prikaz.h"
#include "dialogy/ValidatorCastky.h"
#include "dialogy/ValidatorCp1250.h"
#include "edit/SkupinaVoleb.h"
#include "ledger/TextNaCislo.h"
#include "edit/VazbaDat.h"
#include "ledger/Format.h"
#include "ledger/Kniha.h"
#include "ledger/Schema.h"
#include "data/VstupCastky.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QScreen>

#include <limits>

namespace kasibo {

namespace {

const QString poleDatum = Pole::Datum;
const QString poleCislo = Pole::CisloDokladu;
const QString polePopis = Pole::Popis;
const QString polePohyb = Pole::Pohyb;
const QString poleCastka = Pole::Castka;

const QString titulekNovy = QStringLiteral("Nový záznam");
const QString titulekOprava = QStringLiteral("Oprava záznamu");

// The amount a text gives: a whole number within the field's 32-bit range, else none.
QVariant castkaZTextu(const QString &text)
{
    int castka = 0;
    return rozebratCastku(text, &castka) == StavCastky::Platna ? QVariant(castka) : QVariant();
}

bool jeEnter(const QKeyEvent *k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

TEditace::TEditace(QWidget *parent, Kniha &kniha, QAction *akceNovy, QAction *akceVzad, QAction *akceVpred)
    : QDialog(parent),
      ui(std::make_unique<Ui::Editace>()),
      m_kniha(kniha),
      m_ds(kniha.data()),
      m_akceVzad(akceVzad),
      m_akceVpred(akceVpred)
{
    Q_UNUSED(akceNovy);
    ui->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(580, 290);
    FormCreate();

    // F1: the manual's page on entering records.
    auto *napoveda = new QAction(this);
    napoveda->setShortcut(Qt::Key_F1);
    connect(napoveda, &QAction::triggered, this, [this] { ZobrazNapovedu(this, QString::fromLatin1(StrankaZapisu)); });
    addAction(napoveda);
}

TEditace::~TEditace() = default;

void TEditace::FormCreate()
{
    m_vazba = new VazbaDat(m_ds, this);
    Dataset &ds = m_ds;

    m_vazba->pripojZobrazeni(ui->DB_Datum, poleDatum, [&ds](const QVariant &v) {
        const int i = ds.fieldIndex(poleDatum);
        return zobrazDatum(v.toDateTime().date(), i >= 0 ? ds.field(i).displayFormat : QString());
    });
    m_vazba->pripojZobrazeni(ui->DB_CisloDokladu, poleCislo, [](const QVariant &v) { return v.toString(); });
    m_vazba->pripojEdit(
        ui->DB_Popis, polePopis,
        [](const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); },
        [](const QVariant &v) { return v.toString(); });
    m_vazba->pripojVolbu(ui->DB_Pohyb, polePohyb, {0, 1});
    m_vazba->pripojEdit(ui->DB_Castka, poleCastka, castkaZTextu,
                        [](const QVariant &v) { return QString::number(v.toLongLong()); });
    for (QWidget *w : {static_cast<QWidget *>(ui->Tl_Datum), static_cast<QWidget *>(ui->Tl_DatumPlusJedna),
                       static_cast<QWidget *>(ui->Tl_DatumPlusTyden), static_cast<QWidget *>(ui->Tl_DatumPlusMesic)})
        m_vazba->pripojZavisly(w);

    ui->DB_Castka->setValidator(new ValidatorCastky(ui->DB_Castka));
    ui->DB_Popis->setValidator(new ValidatorCp1250(ui->DB_Popis));

    connect(ui->DB_Datum, &QPushButton::clicked, this, [this] { Tl_DatumClick(); });
    connect(ui->Tl_Datum, &QPushButton::clicked, this, [this] { Tl_DatumClick(); });
    for (QPushButton *b : {ui->Tl_DatumPlusJedna, ui->Tl_DatumPlusTyden, ui->Tl_DatumPlusMesic})
        connect(b, &QPushButton::clicked, this, [this, b] { Tl_DatumPlusJednaClick(b); });
    connect(ui->DB_CisloDokladu, &QPushButton::clicked, this, [this] { DB_CisloDokladuClick(); });
    // After the link above has written Pohyb.
    connect(ui->DB_Pohyb, &SkupinaVoleb::zmenaVyberu, this, [this] { DB_PohybClick(); });
    connect(ui->Tl_Novy, &QPushButton::clicked, this, [this] { Tl_NovyClick(); });
    connect(ui->Tl_Zpet, &QPushButton::clicked, this, [this] { Tl_ZpetClick(); });
    connect(ui->Tl_Vpred, &QPushButton::clicked, this, [this] { Tl_VpredClick(); });
    connect(ui->Tl_Reset, &QPushButton::clicked, this, [this] { Tl_ResetClick(); });
    connect(ui->Tl_Ok, &QPushButton::clicked, this, [this] { Tl_OkClick(); });
    connect(ui->Tl_Storno, &QPushButton::clicked, this, [this] { Tl_StornoClick(); });

    // Key preview: the dialog sees the keys of its fields first.
    ui->DB_Popis->installEventFilter(this);
    ui->DB_Castka->installEventFilter(this);
    for (QRadioButton *polozka : ui->DB_Pohyb->polozky())
        polozka->installEventFilter(this);

    // There is no default button: Enter presses only the button that has the focus (the
    // program's key filter, dialogy/Klavesnice.h), so no button is marked as the one Enter
    // would press.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    ui->DB_Popis->setFocus();
}

bool TEditace::upravuje() const
{
    return m_vazba->upravuje();
}

// --- the kind of movement and the voucher number ---------------------------------------

void TEditace::VyberPohyb(int index)
{
    if (!m_vazba->maZaznam())
        return;
    ui->DB_Pohyb->setItemIndex(index);
}

void TEditace::VyberPohybNovehoZaznamu()
{
    if (!m_vazba->maZaznam())
        return;
    const QVariant pohyb = m_ds.value(polePohyb);
    VyberPohyb(pohyb.isNull() ? 0 : pohyb.toInt());
}

// The prefix of the selected kind; without a selected kind the number keeps its own, so that
// it never loses its seven-character shape.
QString TEditace::prefix(const QString &cislo)
{
    // The items stand in the order of the values of Pohyb.
    switch (const int polozka = ui->DB_Pohyb->itemIndex()) {
    case int(Pohyb::Vydaj):
    case int(Pohyb::Prijem):
        return predponaDokladu(Pohyb(polozka));
    default:
        return cislo.left(DelkaPredpony);
    }
}

void TEditace::DB_PohybClick()
{
    spustPrikaz([this] {
        const QString cislo = m_ds.asString(poleCislo);
        m_vazba->zapsat(poleCislo, prefix(cislo) + cislo.mid(DelkaPredpony, DelkaCislic));
    });
}

void TEditace::DB_CisloDokladuClick()
{
    spustPrikaz([this] {
        if (!m_vazba->maZaznam())
            return;
        const QString cislo = m_ds.asString(poleCislo);
        int nove = TextNaCislo(cislo.mid(DelkaPredpony, DelkaCislic));
        if (!ZadejCislo(nove, 1, NejvyssiCisloDokladu, QStringLiteral("Číslo dokladu"),
                        QStringLiteral("Zadejte číslo bez prefixu")))
            return;
        const QString cislice = cisliceDokladu(nove);
        if (m_kniha.PocetSCislem(cislice)) {
            Zprava(QStringLiteral("Záznam s tímto číslem dokladu již existuje."));
            return;
        }
        m_vazba->zapsat(poleCislo, prefix(cislo) + cislice);
    });
}

// --- the date ----------------------------------------------------------------------------

namespace {

// An empty date reads as the zero point of the date scale.
QDate datumZaznamu(const Dataset &ds)
{
    const QVariant v = ds.value(poleDatum);
    if (!v.isValid() || v.isNull())
        return QDate(1899, 12, 30);
    return v.toDateTime().date();
}

} // namespace

void TEditace::Tl_DatumClick()
{
    spustPrikaz([this] {
        if (!m_vazba->maZaznam())
            return;
        QDate datum = datumZaznamu(m_ds);
        if (!VyberDatum(datum, QStringLiteral("Datum")))
            return;
        m_vazba->zapsat(poleDatum, QDateTime(datum, QTime(0, 0)));
    });
}

void TEditace::Tl_DatumPlusJednaClick(QObject *Sender)
{
    spustPrikaz([this, Sender] {
        if (!m_vazba->maZaznam())
            return;
        const int n = Sender->property("tag").toInt();
        const QDate datum = datumZaznamu(m_ds);
        m_vazba->pripravitKeZmene();
        if (n >= 1 && n <= 30)
            m_ds.setValue(poleDatum, QDateTime(datum.addDays(n), QTime(0, 0)));
        else if (n == 31)   // one calendar month; a shorter month gives its last day
            m_ds.setValue(poleDatum, QDateTime(datum.addMonths(1), QTime(0, 0)));
    });
}

// --- saving, dropping, moving ----------------------------------------------------------

// The amount typed must be a whole number that the field can hold; an empty amount is left to
// the ledger's own check.
bool TEditace::zkontrolovatCastku()
{
    if (!upravuje())
        return true;
    const QString chyba = TextChybyCastky(ui->DB_Castka->text());
    if (chyba.isEmpty())
        return true;
    Zprava(chyba);
    ui->DB_Castka->setFocus();
    ui->DB_Castka->selectAll();
    return false;
}

// Saves the record being edited; false when a check or the database refused it (the reason
// was shown) and the record stays as it is.
bool TEditace::ulozit()
{
    if (!zkontrolovatCastku())
        return false;
    bool ulozeno = false;
    spustPrikaz([this, &ulozeno] { ulozeno = m_ds.post(); });
    return ulozeno;
}

void TEditace::posunDatum(int dny)
{
    spustPrikaz([this, dny] {
        if (!m_vazba->maZaznam())
            return;
        const QDate datum = datumZaznamu(m_ds);
        m_vazba->pripravitKeZmene();
        m_ds.setValue(poleDatum, QDateTime(datum.addDays(dny), QTime(0, 0)));
    });
}

void TEditace::Tl_NovyClick()
{
    if (!zkontrolovatCastku())
        return;
    // Appending saves a changed record first (or drops an unchanged edit); a refused save
    // ends here on the old record.
    if (!spustPrikaz([this] { m_ds.append(); }))
        return;
    setWindowTitle(titulekNovy);
    VyberPohybNovehoZaznamu();
    // The next record is typed from its description on.
    ui->DB_Popis->setFocus();
}

void TEditace::spustitAkci(QAction *akce)
{
    if (!akce || !akce->isEnabled())
        return;       // nothing moves, so the caption stays what it was
    if (!zkontrolovatCastku())
        return;
    const bool novy = m_ds.state() == DatasetState::Insert;
    const int predtim = m_ds.currentRow();
    spustPrikaz([akce] { akce->trigger(); });
    if (upravuje())
        return;   // the record could not be saved: no move, the dialog stays as it was
    // Another record, or the new one now stored: the dialog corrects a stored record.
    if (novy || m_ds.currentRow() != predtim)
        setWindowTitle(titulekOprava);
}

void TEditace::Tl_ZpetClick()
{
    spustitAkci(m_akceVzad);
}

void TEditace::Tl_VpredClick()
{
    spustitAkci(m_akceVpred);
}

void TEditace::Tl_ResetClick()
{
    spustPrikaz([this] { m_ds.cancel(); });
}

void TEditace::Tl_OkClick()
{
    if (upravuje() && !ulozit())
        return;
    m_vysledek = QDialog::Accepted;
    close();
}

void TEditace::Tl_StornoClick()
{
    spustPrikaz([this] { m_ds.cancel(); });
    m_vysledek = QDialog::Rejected;
    close();
}

// --- closing -------------------------------------------------------------------------------

void TEditace::FormCloseQuery(bool &CanClose)
{
    CanClose = true;
    if (!upravuje())
        return;
    const Odpoved odpoved = ZpravaDotaz(QStringLiteral("Pozor!"),
                                        QStringLiteral("Formulář je v režimu editace. Pokud byly hodnoty záznamu "
                                                       "změněny, požadujete jejich uložení?"),
                                        3);
    switch (odpoved) {
    case OdpovedAno:
        CanClose = ulozit();
        break;
    case OdpovedNe:
        CanClose = spustPrikaz([this] { m_ds.cancel(); });
        break;
    default:
        CanClose = false;
        break;
    }
}

void TEditace::closeEvent(QCloseEvent *event)
{
    bool lzeZavrit = true;
    FormCloseQuery(lzeZavrit);
    const int vysledek = std::exchange(m_vysledek, QDialog::Rejected);
    if (!lzeZavrit) {
        event->ignore();
        return;
    }
    event->accept();
    done(vysledek);
}

void TEditace::reject()
{
    close();
}

void TEditace::accept()
{
    Tl_OkClick();
}

// Keys of quick entry, wherever the focus is: Ctrl+Enter saves and begins the next record,
// Ctrl+minus and Ctrl+plus move the date a day back and forward.
bool TEditace::klavesyZadavani(QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ui->Tl_Novy->isEnabled())
            ui->Tl_Novy->click();
        return true;
    case Qt::Key_Minus:
        posunDatum(-1);
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:   // "+" shares its key with "=" on many layouts
        posunDatum(1);
        return true;
    default:
        return false;
    }
}

void TEditace::keyPressEvent(QKeyEvent *event)
{
    if (klavesyZadavani(event))
        return;
    if (event->matches(QKeySequence::Cancel)) {   // Esc presses Storno
        ui->Tl_Storno->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TEditace::FormKeyPress(QWidget *Sender, QKeyEvent *Key)
{
    if (!jeEnter(Key))
        return false;
    const bool pole = Sender == ui->DB_Popis || Sender == ui->DB_Castka
        || (Sender && Sender->parentWidget() == ui->DB_Pohyb);
    if (!pole)
        return false;
    // After the amount the record is complete: Enter goes on to "Nový" (a second Enter begins
    // the next record), past the date and number buttons that Tab visits.
    if (Sender == ui->DB_Castka && ui->Tl_Novy->isEnabled())
        ui->Tl_Novy->setFocus(Qt::TabFocusReason);
    else
        focusNextChild();
    return true;
}

bool TEditace::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *klavesa = static_cast<QKeyEvent *>(event);
        if (klavesyZadavani(klavesa))
            return true;
        if (FormKeyPress(qobject_cast<QWidget *>(watched), klavesa))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TEditace::showEvent(QShowEvent *event)
{
    if (!m_umisteno) {
        m_umisteno = true;
        if (QScreen *obrazovka = screen())
            move(obrazovka->availableGeometry().center() - frameGeometry().center() + pos());
    }
    QDialog::showEvent(event);
}

} // namespace kasibo
