/*
 * Asks for the name, address, IČ and DIČ of the other party of a voucher. The boxes can be typed
 * in or filled from a list of known parties through a completer on the name. Ok joins them into
 * Udaje before the dialog closes, while partner() reads them separately at any moment. An event
 * filter on the controls makes Enter walk through the fields.
 */
#include "dialogy/UdajeNaDoklad_f.h"

#include "print/Sestavy.h"

#include "ui_UdajeNaDoklad_f.h"

#include <QCompleter>
#include <QGuiApplication>
#include <QStringListModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

namespace kasibo {

TUdajeNaDoklad::TUdajeNaDoklad(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::UdajeNaDoklad>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Laid out for an 8-point Tahoma; where that face is missing, a narrow one of the same size.
    QFont pismo = font();
    pismo.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Arial")});
    pismo.setPointSize(8);
    setFont(pismo);
    // Key preview: the dialog sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // Udaje has to be set before accept() ends the modal loop, since the caller reads it next.
    // Storno leaves it as it was.
    connect(ui->Tl_Ok, &QPushButton::clicked, this, [this] {
        Tl_OkClick();
        accept();
    });
    connect(ui->Tl_Storno, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
TUdajeNaDoklad::~TUdajeNaDoklad() = default;

QLineEdit *TUdajeNaDoklad::Ed_Jmeno() const { return ui->Ed_Jmeno; }
QLineEdit *TUdajeNaDoklad::Ed_Adresa() const { return ui->Ed_Adresa; }
QLineEdit *TUdajeNaDoklad::Ed_IC() const { return ui->Ed_IC; }
QLineEdit *TUdajeNaDoklad::Ed_DIC() const { return ui->Ed_DIC; }
QPushButton *TUdajeNaDoklad::Tl_Ok() const { return ui->Tl_Ok; }
QPushButton *TUdajeNaDoklad::Tl_Storno() const { return ui->Tl_Storno; }

void TUdajeNaDoklad::nabidnoutPartnery(const QList<Partner> &partneri)
{
    m_partneri = partneri;
    QStringList jmena;
    for (const Partner &p : partneri)
        jmena << p.jmeno;
    // The completer is made once; later calls only replace the names. Typing "nov" offers "Jan
    // Novák", as case is ignored and the match may be anywhere.
    if (!m_naseptavac) {
        m_naseptavac = new QCompleter(this);
        m_naseptavac->setObjectName(QStringLiteral("Naseptavac_Jmeno"));
        m_naseptavac->setCaseSensitivity(Qt::CaseInsensitive);
        m_naseptavac->setFilterMode(Qt::MatchContains);
        m_naseptavac->setCompletionMode(QCompleter::PopupCompletion);
        m_naseptavac->setModel(new QStringListModel(m_naseptavac));
        ui->Ed_Jmeno->setCompleter(m_naseptavac);
        connect(m_naseptavac, qOverload<const QString &>(&QCompleter::activated), this,
                &TUdajeNaDoklad::vyplnitPartnera);
    }
    static_cast<QStringListModel *>(m_naseptavac->model())->setStringList(jmena);
}

void TUdajeNaDoklad::vyplnitPartnera(const QString &jmeno)
{
    // The name must match exactly. Of several parties with one name the first in the list wins,
    // and without a match the boxes stay untouched.
    for (const Partner &p : std::as_const(m_partneri)) {
        if (p.jmeno == jmeno) {
            ui->Ed_Jmeno->setText(p.jmeno);
            ui->Ed_Adresa->setText(p.adresa);
            ui->Ed_IC->setText(p.ic);
            ui->Ed_DIC->setText(p.dic);
            return;
        }
    }
}

Partner TUdajeNaDoklad::partner() const
{
    return {ui->Ed_Jmeno->text(), ui->Ed_Adresa->text(), ui->Ed_IC->text(), ui->Ed_DIC->text()};
}

void TUdajeNaDoklad::FormCreate()
{
    ui->Ed_Jmeno->clear();
    ui->Ed_Adresa->clear();
    ui->Ed_IC->clear();
    ui->Ed_DIC->clear();
    ui->Ed_Jmeno->setFocus();
}

bool TUdajeNaDoklad::FormKeyPress(QKeyEvent *Key)
{
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return false;
    // Enter on the numeric keypad carries KeypadModifier, so it counts as plain; Shift+Enter and
    // the like pass through.
    if (Key->modifiers() != Qt::NoModifier && Key->modifiers() != Qt::KeypadModifier)
        return false;
    // Enter on a button presses it (dialogy/Klavesnice.h); in the fields it moves on.
    if (!qobject_cast<QLineEdit *>(focusWidget()))
        return false;
    // Taking the key keeps it from QDialog, which would press its default button while fields are
    // still to be filled.
    focusNextChild();
    return true;
}

void TUdajeNaDoklad::Tl_OkClick()
{
    Udaje = SpojUdaje(ui->Ed_Jmeno->text(), ui->Ed_Adresa->text(), ui->Ed_IC->text(), ui->Ed_DIC->text());
}

bool TUdajeNaDoklad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TUdajeNaDoklad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // move() places the window with its frame, hence frameGeometry(). A 400 by 200 frame on a
        // free area of 1920 by 1040 at 0,0 lands at 760,420.
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    ui->Ed_Jmeno->setFocus();
}

} // namespace kasibo
