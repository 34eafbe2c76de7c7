#pragma once
// The details of the other party of a cash voucher (the payer of cash received, the recipient
// of cash paid out), asked before the voucher is printed.
//
//     TUdajeNaDoklad dlg(okno);
//     dlg.setWindowTitle(QStringLiteral("Doplnění údajů plátce hotovosti"));
//     const bool ok = spustDialog(dlg) == QDialog::Accepted;
//     const QString udaje = dlg.Udaje;   // "Jméno, adresa, IČ: 1, DIČ: CZ1"

#include "print/Partneri.h"

#include <QDialog>
#include <QList>

#include <memory>

class QCompleter;
class QLineEdit;
class QPushButton;

namespace Ui {
class UdajeNaDoklad;
}

namespace kasibo {

class TUdajeNaDoklad : public QDialog
{
    Q_OBJECT
public:
    explicit TUdajeNaDoklad(QWidget *parent = nullptr);
    ~TUdajeNaDoklad() override;

    QLineEdit *Ed_Jmeno() const;
    QLineEdit *Ed_Adresa() const;
    QLineEdit *Ed_IC() const;
    QLineEdit *Ed_DIC() const;
    QPushButton *Tl_Ok() const;
    QPushButton *Tl_Storno() const;

    // The joined details, set by Ok.
    QString Udaje;

    // The parties printed for before: typing in Ed_Jmeno offers their names, and picking one
    // fills the address, IČ and DIČ.
    void nabidnoutPartnery(const QList<Partner> &partneri);
    QCompleter *naseptavac() const { return m_naseptavac; }
    // The party as the four boxes hold it now.
    Partner partner() const;

    void FormCreate();
    // Enter in a field moves on to the next control as Tab does; true when the key was taken.
    bool FormKeyPress(QKeyEvent *Key);
    void Tl_OkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void vyplnitPartnera(const QString &jmeno);

    std::unique_ptr<Ui::UdajeNaDoklad> ui;
    QList<Partner> m_partneri;
    QCompleter *m_naseptavac = nullptr;
};

} // namespace kasibo
