// The four small pickers: number, day, month of a year, year.
#include "dialogy/Dialogy.h"

#include "data/Clock.h"
#include "ledger/Aplikace.h"
#include "dialogy/MesicRokEdit.h"
#include "dialogy/Presenter.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace kasibo {

namespace {

// The number field: a spin box that lets an out-of-range number be typed (it is then refused
// when the value is read, and the last valid value stays) instead of swallowing the keystroke.
class CisloEdit : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

    QValidator::State validate(QString &input, int &pos) const override
    {
        QValidator::State stav = QSpinBox::validate(input, pos);
        if (stav == QValidator::Invalid) {
            QString cislice = input;
            cislice.remove(locale().groupSeparator());
            bool ok = false;
            cislice.toLongLong(&ok);
            if (ok)
                stav = QValidator::Intermediate;
        }
        return stav;
    }
};

// The frame shared by all pickers: white area for the controls, grey band with Ok and Storno.
struct Ramec
{
    std::unique_ptr<QDialog> dialog;
    QWidget *obsah = nullptr;
    QVBoxLayout *rozvrzeni = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *storno = nullptr;
};

Ramec vytvoritRamec(const QString &jmeno, const QString &Nadpis, int sirka)
{
    Ramec r;
    r.dialog = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                                      | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                                      | Qt::CustomizeWindowHint);
    QDialog *d = r.dialog.get();
    d->setObjectName(jmeno);
    d->setWindowTitle(Nadpis.isEmpty() ? Aplikace::titulek() : Nadpis);
    d->setModal(true);
    QPalette bila = d->palette();
    bila.setColor(QPalette::Window, Qt::white);
    d->setPalette(bila);
    d->setAutoFillBackground(true);

    auto *hlavni = new QVBoxLayout(d);
    hlavni->setContentsMargins(0, 0, 0, 0);
    hlavni->setSpacing(0);
    hlavni->setSizeConstraint(QLayout::SetFixedSize);

    r.obsah = new QWidget(d);
    r.obsah->setMinimumWidth(sirka);
    r.rozvrzeni = new QVBoxLayout(r.obsah);
    r.rozvrzeni->setContentsMargins(8, 8, 8, 12);
    r.rozvrzeni->setSpacing(8);
    hlavni->addWidget(r.obsah, 1);

    auto *pas = new QFrame(d);
    pas->setObjectName(QStringLiteral("Shape1"));
    pas->setFrameShape(QFrame::NoFrame);
    pas->setFixedHeight(41);
    QPalette seda = pas->palette();
    seda.setColor(QPalette::Window, seda.color(QPalette::Button));
    pas->setPalette(seda);
    pas->setAutoFillBackground(true);
    auto *tlacitka = new QHBoxLayout(pas);
    tlacitka->setContentsMargins(8, 0, 8, 0);
    tlacitka->setSpacing(13);
    tlacitka->addStretch(1);
    r.ok = new QPushButton(QStringLiteral("Ok"), pas);
    r.ok->setObjectName(QStringLiteral("Tl_Ok"));
    r.storno = new QPushButton(QStringLiteral("Storno"), pas);
    r.storno->setObjectName(QStringLiteral("Tl_Storno"));
    for (QPushButton *tl : {r.ok, r.storno}) {
        tl->setMinimumSize(75, 25);
        tlacitka->addWidget(tl, 0, Qt::AlignVCenter);
    }
    tlacitka->addStretch(1);
    hlavni->addWidget(pas);

    r.ok->setDefault(true);
    QObject::connect(r.ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(r.storno, &QPushButton::clicked, d, &QDialog::reject);
    return r;
}

QLabel *popiska(Ramec &r, const QString &text)
{
    auto *label = new QLabel(text, r.obsah);
    label->setObjectName(QStringLiteral("La_Popiska"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    r.rozvrzeni->addWidget(label);
    return label;
}

// Puts a control in the middle of the white area.
void doprostred(Ramec &r, QWidget *w)
{
    auto *radek = new QHBoxLayout;
    radek->addStretch(1);
    radek->addWidget(w);
    radek->addStretch(1);
    r.rozvrzeni->addLayout(radek);
}

// A typed day: "10.12.2026", "1. 2. 2025", "1.2.25" (a two-digit year is of this century);
// anything else is no date.
QDate datumZTextu(const QString &text)
{
    static const QRegularExpression tvar(QStringLiteral("^\\s*(\\d{1,2})\\s*\\.\\s*(\\d{1,2})\\s*\\.\\s*(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = tvar.match(text);
    if (!m.hasMatch())
        return {};
    int rok = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        rok += 2000;
    return QDate(rok, m.captured(2).toInt(), m.captured(1).toInt());
}

// The calendar sends the digits typed into it on to the date field, so that a date can be
// typed wherever the focus is in the picker.
class PsaniDoPole : public QObject
{
public:
    PsaniDoPole(QLineEdit *pole, QObject *rodic) : QObject(rodic), m_pole(pole) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            const bool znakData = k->text().size() == 1
                && (k->text().at(0).isDigit() || k->text().at(0) == QLatin1Char('.'));
            if (znakData && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                // The first character starts a new date; the field then takes the rest itself.
                if (m_pole->window()->focusWidget() != m_pole) {
                    m_pole->setFocus(Qt::OtherFocusReason);
                    m_pole->clear();
                }
                QKeyEvent kopie(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
                QCoreApplication::sendEvent(m_pole, &kopie);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_pole;
};

bool vybratDen(QDate &Datum, const QString &Nadpis)
{
    // Set while a typed date goes to the calendar, which then leaves the field as typed. Before
    // the dialog, so that it outlives the handlers that use it.
    bool piseSe = false;
    Ramec r = vytvoritRamec(QStringLiteral("VyberDatum"), Nadpis, 0);
    r.rozvrzeni->setContentsMargins(8, 8, 8, 8);
    auto *kalendar = new QCalendarWidget(r.obsah);
    kalendar->setObjectName(QStringLiteral("MonthCalendar1"));
    kalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    kalendar->setFirstDayOfWeek(Qt::Monday);
    // Digits go to the date field below, which shows what is typed.
    kalendar->setDateEditEnabled(false);
    if (Datum.isValid())
        kalendar->setSelectedDate(Datum);
    r.rozvrzeni->addWidget(kalendar);

    auto *pole = new QLineEdit(r.obsah);
    pole->setObjectName(QStringLiteral("Ed_Datum"));
    pole->setAccessibleName(QStringLiteral("Datum"));
    pole->setPlaceholderText(QStringLiteral("d.m.rrrr"));
    pole->setMaxLength(16);
    pole->setFixedWidth(96);
    const auto textDne = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("d.M.yyyy")) : QString(); };
    pole->setText(textDne(kalendar->selectedDate()));
    auto *popis = new QLabel(QStringLiteral("&Napsat datum:"), r.obsah);
    popis->setBuddy(pole);
    auto *radek = new QHBoxLayout;
    radek->addStretch(1);
    radek->addWidget(popis);
    radek->addWidget(pole);
    radek->addStretch(1);
    r.rozvrzeni->addLayout(radek);

    r.ok->setEnabled(false);
    QDialog *d = r.dialog.get();
    QPushButton *ok = r.ok;
    // A click on a day is the user's choice; so is moving to another day with the keyboard,
    // and so is a date typed into the field. The field shows the day chosen in the calendar.
    QObject::connect(kalendar, &QCalendarWidget::clicked, d, [d] { PovolitOk(d); });
    QObject::connect(kalendar, &QCalendarWidget::selectionChanged, d, [d, kalendar, pole, textDne, &piseSe] {
        if (!piseSe)
            pole->setText(textDne(kalendar->selectedDate()));
        PovolitOk(d);
    });
    // A text that is no date (yet) leaves nothing to confirm: Enter then does nothing.
    QObject::connect(pole, &QLineEdit::textEdited, d, [d, ok, kalendar, &piseSe](const QString &text) {
        const QDate den = datumZTextu(text);
        if (!den.isValid()) {
            ok->setEnabled(false);
            return;
        }
        piseSe = true;
        kalendar->setSelectedDate(den);
        piseSe = false;
        PovolitOk(d);
    });
    // The days' table has the focus inside the calendar (its year field takes its own digits).
    kalendar->installEventFilter(new PsaniDoPole(pole, kalendar));
    if (auto *dny = kalendar->findChild<QAbstractItemView *>())
        dny->installEventFilter(new PsaniDoPole(pole, dny));
    // The calendar takes Enter for itself (the arrow keys move the day): once a day has been
    // chosen, Enter there confirms it as Ok does; before that it does nothing.
    QObject::connect(kalendar, &QCalendarWidget::activated, d, [ok] {
        if (ok->isEnabled())
            ok->click();
    });
    kalendar->setFocus();

    if (spustDialog(*d) != QDialog::Accepted)
        return false;
    const QDate vybrany = kalendar->selectedDate();
    if (vybrany == Datum)
        return false;
    Datum = vybrany;
    return true;
}

} // namespace

bool ZadejCislo(int &Cislo, int Od, int Do, const QString &Nadpis, const QString &Popiska)
{
    Ramec r = vytvoritRamec(QStringLiteral("ZadejCislo"), Nadpis, 204);
    QLabel *label = popiska(r, Popiska.isEmpty() ? QStringLiteral("Zadejte číslo v rozsahu od %1 do %2").arg(Od).arg(Do)
                                                 : Popiska);
    label->setFixedWidth(201);
    label->setMinimumHeight(33);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *pole = new CisloEdit(r.obsah);
    pole->setObjectName(QStringLiteral("Ed_Cislo"));
    pole->setRange(Od, Do);
    pole->setSingleStep(1);
    pole->setWrapping(false);
    pole->setGroupSeparatorShown(true);
    pole->setKeyboardTracking(false);
    pole->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    pole->setAlignment(Qt::AlignRight);
    pole->setValue(Cislo);
    pole->setMinimumWidth(90);
    PripojitFiltrCisla(pole);
    label->setBuddy(pole);
    doprostred(r, pole);
    r.rozvrzeni->addStretch(1);
    pole->setFocus();
    pole->selectAll();

    if (spustDialog(*r.dialog) != QDialog::Accepted)
        return false;
    pole->interpretText();   // take the typed text if it is a valid number, else keep the last valid value
    const int hodnota = pole->value();
    if (hodnota == Cislo)
        return false;
    Cislo = hodnota;
    return true;
}

bool VyberDatum(QDate &Datum, const QString &Nadpis)
{
    return vybratDen(Datum, Nadpis);
}

bool VyberDatum(QDateTime &Datum, const QString &Nadpis)
{
    QDate den = Datum.date();
    if (!vybratDen(den, Nadpis))
        return false;
    Datum = QDateTime(den, Datum.isValid() ? Datum.time() : QTime(0, 0));
    return true;
}

bool VyberMesicRok(quint16 &Rok, quint16 &Mesic, const QString &Nadpis)
{
    if (Rok == 0)
        Rok = AktualniRok();
    if (Mesic < 1)
        Mesic = 1;
    if (Mesic > 12)
        Mesic = 12;

    Ramec r = vytvoritRamec(QStringLiteral("VyberMesicRok"), Nadpis, 194);
    r.rozvrzeni->setContentsMargins(8, 32, 8, 40);
    auto *vyber = new MesicRokEdit(r.obsah);
    vyber->setObjectName(QStringLiteral("DateTimePicker1"));
    vyber->setAccessibleName(r.dialog->windowTitle());
    vyber->setDate(QDate(Rok, Mesic, 1));
    vyber->setMinimumWidth(121);
    doprostred(r, vyber);
    const QDate dnes = Clock::today();
    r.ok->setEnabled(Rok == dnes.year() && Mesic == dnes.month());
    QDialog *d = r.dialog.get();
    QObject::connect(vyber, &MesicRokEdit::dateChanged, d, [d] { PovolitOk(d); });
    vyber->setFocus();

    if (spustDialog(*d) != QDialog::Accepted)
        return false;
    const QDate vybrany = vyber->date();
    if (vybrany.year() != Rok || vybrany.month() != Mesic) {
        Rok = quint16(vybrany.year());
        Mesic = quint16(vybrany.month());
    }
    return true;
}

bool VyberRok(quint16 &Rok, quint16 OdRoku, const QString &Nadpis)
{
    const quint16 horni = qMax(AktualniRok(), Rok);
    const quint16 dolni = qMin(OdRoku, Rok);

    Ramec r = vytvoritRamec(QStringLiteral("VyberRok"), Nadpis, 194);
    r.rozvrzeni->setContentsMargins(8, 8, 8, 40);
    QLabel *label = popiska(r, QStringLiteral("Vyberte rok ze seznamu"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *seznam = new QComboBox(r.obsah);
    seznam->setObjectName(QStringLiteral("CBox_Rok"));
    seznam->setEditable(false);
    seznam->setMaxVisibleItems(7);
    // Without this, styles that drop the list down as a menu show every year at once.
    seznam->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    for (int rok = horni; rok >= dolni; --rok)
        seznam->addItem(QString::number(rok));
    seznam->setCurrentIndex(seznam->findText(QString::number(Rok)));
    seznam->setMinimumWidth(81);
    label->setBuddy(seznam);
    doprostred(r, seznam);
    QDialog *d = r.dialog.get();
    QObject::connect(seznam, &QComboBox::currentIndexChanged, d, [d] { PovolitOk(d); });
    seznam->setFocus();

    if (spustDialog(*d) != QDialog::Accepted)
        return false;
    Rok = quint16(seznam->currentText().toUInt());
    return true;
}

} // namespace kasibo
