#pragma once
// The page "Účetnictví" of the settings dialog: what the export for the accountant's program
// writes of this book (its cash account there, the series before the voucher numbers, the booking
// codes of income and expense). The values belong to the open book; the dialog keeps them in
// the state file under the book's identity.

#include "settings/Ucetnictvi.h"

#include <QWidget>

class QLineEdit;

namespace kasibo {

class StrankaUcetnictvi : public QWidget
{
    Q_OBJECT
public:
    StrankaUcetnictvi(const UcetniNastaveni &puvodni, QWidget *parent = nullptr);

    // What the page shows now, without spaces around; an empty cash account is the default one.
    UcetniNastaveni nastaveni() const;
    bool zmeneno() const { return nastaveni() != m_puvodni; }
    // The page's fields in their tab order.
    QList<QWidget *> poradiPoli() const;

signals:
    void zmena();

private:
    QLineEdit *pole(const char *jmeno, const QString &hodnota, const QString &zastupny);

    UcetniNastaveni m_puvodni;
    QLineEdit *m_pokladna = nullptr;
    QLineEdit *m_rada = nullptr;
    QLineEdit *m_prijmy = nullptr;
    QLineEdit *m_vydaje = nullptr;
};

} // namespace kasibo
