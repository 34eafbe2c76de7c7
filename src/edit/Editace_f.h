#pragma once
// The record edit dialog: one ledger record entered or corrected in place.
//
// The dialog keeps no copy of the record. Its data-aware controls are bound to the ledger
// dataset, so every change goes straight into the record being edited and the ledger's rules
// (defaults of a new record, checks and the number's prefix on saving) run as on any change.
//
// How the main window opens it:
//
//     // "Nový záznam": begin the record first
//     ledger.data().append();
//     TEditace dlg(this, ledger, Akce_Novy, Akce_Vzad, Akce_Vpred);
//     dlg.setWindowTitle(QStringLiteral("Nový záznam"));
//     dlg.VyberPohybNovehoZaznamu();     // the expense item: " PD0001" becomes "VPD0001"
//     spustDialog(dlg);
//
//     // "Oprava záznamu": on the current record
//     TEditace dlg(this, ledger, Akce_Novy, Akce_Vzad, Akce_Vpred);
//     dlg.setWindowTitle(QStringLiteral("Oprava záznamu"));
//     spustDialog(dlg);
//
// The dialog result is QDialog::Accepted after Ok, QDialog::Rejected after any other close.
// When the dialog closes the ledger stays on the record last shown.

#include <QDialog>
#include <QPointer>

#include <memory>

class QAction;
class QKeyEvent;

namespace Ui {
class Editace;
}

namespace kasibo {

class Dataset;
class Kniha;
class VazbaDat;

class TEditace : public QDialog
{
    Q_OBJECT
public:
    // akceVzad, akceVpred: the main window's commands "Předchozí záznam" and "Následující
    // záznam", which "<" and ">" run (a disabled one does nothing). akceNovy is not run: "Nový"
    // begins the record itself, because that command opens this dialog and is disabled while a
    // record is being edited.
    TEditace(QWidget *parent, Kniha &kniha, QAction *akceNovy, QAction *akceVzad, QAction *akceVpred);
    ~TEditace() override;

    // Selects an item of DB_Pohyb (0 expense, 1 income) as the user would: a change of the
    // selection writes Pohyb and rewrites the number's prefix at once.
    void VyberPohyb(int index);
    // The step after a record was begun: the item whose index is the record's Pohyb, 0 (the
    // expense item) while Pohyb is empty.
    void VyberPohybNovehoZaznamu();

    // --- handlers ------------------------------------------------------------------------
    void FormCreate();
    // Enter in DB_Popis or DB_Pohyb moves on to the next control, in DB_Castka to "Nový"; true
    // when the key was taken.
    bool FormKeyPress(QWidget *Sender, QKeyEvent *Key);
    void FormCloseQuery(bool &CanClose);
    void Tl_DatumClick();
    void Tl_DatumPlusJednaClick(QObject *Sender);
    void DB_CisloDokladuClick();
    void DB_PohybClick();
    void Tl_NovyClick();
    void Tl_ZpetClick();
    void Tl_VpredClick();
    void Tl_ResetClick();
    void Tl_OkClick();
    void Tl_StornoClick();

public slots:
    // Every way to close goes through the close question; accept() is Ok (save, then close).
    void reject() override;
    void accept() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool upravuje() const;
    QString prefix(const QString &cislo);
    bool zkontrolovatCastku();
    bool ulozit();
    void posunDatum(int dny);
    bool klavesyZadavani(QKeyEvent *event);
    void spustitAkci(QAction *akce);

    std::unique_ptr<Ui::Editace> ui;
    Kniha &m_kniha;
    Dataset &m_ds;
    VazbaDat *m_vazba = nullptr;
    QPointer<QAction> m_akceVzad;
    QPointer<QAction> m_akceVpred;
    int m_vysledek = QDialog::Rejected;
    bool m_umisteno = false;
};

} // namespace kasibo
