/*
 * Builds a one-off password prompt on the stack, runs it through spustDialog and hands the typed
 * text back through the reference parameter. The widgets are children of the dialog, so they are
 * destroyed with it on either return path.
 */
#include "dialogy/ZadaniHesla.h"

#include "dialogy/Presenter.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kasibo {

bool ZadejHeslo(const NastaveniServeru &server, QString &heslo, const QString &duvod)
{
    QDialog d(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    d.setObjectName(QStringLiteral("ZadaniHesla"));
    d.setWindowTitle(QStringLiteral("Heslo k databázovému serveru"));
    auto *l = new QVBoxLayout(&d);

    const QString uzivatel = server.Uzivatel.isEmpty() ? QStringLiteral("(přihlášený uživatel)") : server.Uzivatel;
    // The two-argument arg() fills both places in one pass, so a "%2" inside the server's
    // description stays literal text.
    auto *popis = new QLabel(QStringLiteral("Server „%1“ požaduje heslo uživatele „%2“.").arg(server.popis(), uzivatel), &d);
    popis->setWordWrap(true);
    l->addWidget(popis);
    if (!duvod.isEmpty()) {
        auto *chyba = new QLabel(duvod, &d);
        chyba->setObjectName(QStringLiteral("La_Duvod"));
        chyba->setStyleSheet(QStringLiteral("color: maroon;"));
        l->addWidget(chyba);
    }
    auto *nadpis = new QLabel(QStringLiteral("&Heslo:"), &d);
    auto *pole = new QLineEdit(&d);
    pole->setObjectName(QStringLiteral("Ed_Heslo"));
    pole->setEchoMode(QLineEdit::Password);
    pole->setAccessibleName(QStringLiteral("Heslo"));
    pole->setMinimumWidth(280);
    // The buddy makes the "&" in the label work: Alt+H moves the focus to the field.
    nadpis->setBuddy(pole);
    l->addWidget(nadpis);
    l->addWidget(pole);

    auto *tlacitka = new QDialogButtonBox(&d);
    QPushButton *ok = tlacitka->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Tl_Ok"));
    ok->setDefault(true);
    QPushButton *storno = tlacitka->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    storno->setObjectName(QStringLiteral("Tl_Storno"));
    // The button box only emits signals by role; without these two links neither button would end
    // the dialog.
    QObject::connect(tlacitka, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(tlacitka, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    l->addWidget(tlacitka);
    pole->setFocus();

    if (spustDialog(d) != QDialog::Accepted)
        return false;
    // Reached only after acceptance, and the text is not checked: Ok on an empty field returns
    // true with an empty password.
    heslo = pole->text();
    return true;
}

} // namespace kasibo
