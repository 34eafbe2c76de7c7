/*
 * Holds the month as a date on day 1 and shows it as text with one part, month or year, selected.
 * Steps go through setDate, which limits the value, rewrites the text and emits the signal; the
 * rewriting then selects the part again. Cursor moves in the text choose the part, so the class's
 * own text and selection changes run under m_vybiram, which makes the cursor handler ignore them.
 */
#include "dialogy/MesicRokEdit.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>

namespace kasibo {

namespace {
const QDate nejmensi(1, 1, 1);
const QDate nejvetsi(9999, 12, 1);
} // namespace

MesicRokEdit::MesicRokEdit(QWidget *parent) : QAbstractSpinBox(parent), m_datum(QDate(2000, 1, 1))
{
    setWrapping(false);
    setAccelerated(false);
    setCorrectionMode(CorrectToPreviousValue);
    lineEdit()->setReadOnly(true);
    // A click into the text chooses the part under the pointer and highlights it.
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, [this](int, int nova) {
        if (m_vybiram)
            return;
        m_cast = castNaPozici(nova);
        // The selection waits for the event loop, when the line edit has finished with the click;
        // a selection dragged by the user is left alone.
        if (!lineEdit()->hasSelectedText())
            QTimer::singleShot(0, this, [this] { vybratCast(); });
    });
    zobrazit();
}

QString MesicRokEdit::textMesice(const QDate &datum)
{
    // The single space separates the parts for castNaPozici and vybratCast. The year is padded to
    // four digits: 33 gives 0033.
    return QLocale(QLocale::Czech).standaloneMonthName(datum.month(), QLocale::LongFormat) + QLatin1Char(' ')
        + QStringLiteral("%1").arg(datum.year(), 4, 10, QLatin1Char('0'));
}

// The day is dropped, so 17 March 2024 becomes 1 March 2024. An invalid date, or one in the month
// already held, changes nothing and emits nothing.
void MesicRokEdit::setDate(const QDate &datum)
{
    if (!datum.isValid())
        return;
    QDate novy(datum.year(), datum.month(), 1);
    if (novy < nejmensi)
        novy = nejmensi;
    if (novy > nejvetsi)
        novy = nejvetsi;
    if (novy == m_datum)
        return;
    m_datum = novy;
    zobrazit();
    emit dateChanged(m_datum);
}

void MesicRokEdit::setCast(Cast cast)
{
    m_cast = cast;
    vybratCast();
}

MesicRokEdit::Cast MesicRokEdit::castNaPozici(int pozice) const
{
    const int mezera = lineEdit()->text().indexOf(QLatin1Char(' '));
    // In "březen 2024" the space is at 6: positions up to 6 mean the month, from 7 on the year.
    return (mezera >= 0 && pozice > mezera) ? Cast::Rok : Cast::Mesic;
}

void MesicRokEdit::zobrazit()
{
    m_vybiram = true;
    lineEdit()->setText(textMesice(m_datum));
    m_vybiram = false;
    vybratCast();
    updateGeometry();
}

void MesicRokEdit::vybratCast()
{
    const QString text = lineEdit()->text();
    const int mezera = int(text.indexOf(QLatin1Char(' ')));
    m_vybiram = true;
    if (m_cast == Cast::Mesic)
        lineEdit()->setSelection(mezera, -mezera);   // cursor at the start, month selected
    else
        lineEdit()->setSelection(mezera + 1, int(text.size()) - mezera - 1);
    m_vybiram = false;
}

void MesicRokEdit::stepBy(int steps)
{
    if (m_cast == Cast::Mesic)
        setDate(m_datum.addMonths(steps));
    else
        setDate(m_datum.addYears(steps));
    // At the end of the range setDate can return early without selecting, so the part is selected
    // here too.
    vybratCast();
}

QAbstractSpinBox::StepEnabled MesicRokEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (m_cast == Cast::Mesic) {
        if (m_datum < nejvetsi)
            enabled |= StepUpEnabled;
        if (m_datum > nejmensi)
            enabled |= StepDownEnabled;
    } else {
        // Only the years are compared: a step up from March 9999 would be cut to December 9999 and
        // change the month.
        if (m_datum.year() < nejvetsi.year())
            enabled |= StepUpEnabled;
        if (m_datum.year() > nejmensi.year())
            enabled |= StepDownEnabled;
    }
    return enabled;
}

QValidator::State MesicRokEdit::validate(QString &input, int &) const
{
    return input == textMesice(m_datum) ? QValidator::Acceptable : QValidator::Invalid;
}

void MesicRokEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Home:
        setCast(Cast::Mesic);
        event->accept();
        return;
    case Qt::Key_Right:
    case Qt::Key_End:
        setCast(Cast::Rok);
        event->accept();
        return;
    default:
        QAbstractSpinBox::keyPressEvent(event);
    }
}

void MesicRokEdit::focusInEvent(QFocusEvent *event)
{
    // The base class may select the whole text when the focus comes by Tab, so the part is
    // selected after it.
    QAbstractSpinBox::focusInEvent(event);
    vybratCast();
}

QSize MesicRokEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics fm(font());
    int sirka = 0;
    // The widest of the twelve names counts, so the hint stays the same whichever month is shown.
    for (int mesic = 1; mesic <= 12; ++mesic)
        sirka = qMax(sirka, fm.horizontalAdvance(textMesice(QDate(2000, mesic, 1))));
    sirka += 2 + 4; // cursor and the edit's margins
    const QSize obsah(sirka, lineEdit()->sizeHint().height());
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, obsah, this);
}

QSize MesicRokEdit::minimumSizeHint() const
{
    return sizeHint();
}

} // namespace kasibo
