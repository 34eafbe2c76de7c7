#pragma once
// The details of the other party of a cash voucher (the payer of cash received, the recipient
// of cash paid out), asked before the voucher is printed.
//
//     TUdajeNaDoklad dlg(okno);
//     dlg.setWindowTitle(QStringLiteral("Doplnění údajů plátce hotovosti"));
//     const bool ok = spustDialog(dlg) == QDialog::Accepted;
//     const QString udaje = dlg.Udaje;   // "Jméno, adresa, IČ: 1, DIČ: CZ1"

#include <QDialog>

#include <memory>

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

    void FormCreate();
    // Enter moves on to the next control as Tab does; true when the key was taken.
    bool FormKeyPress(QKeyEvent *Key);
    void Tl_OkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::UdajeNaDoklad> ui;
};

} // namespace kasibo
