#pragma once
// The settings dialog "Nastavení prostředí": the owner's details, the default date of a new
// record, the date format, where the ledger lives (the page "Databáze") and what the export for
// the accountant's program writes of the open book (the page "Účetnictví"). It shows the settings
// held in memory, and on "Ok" writes the settings file first and only then takes the new values
// into memory and the window caption; the book's own values go to the state file after it.

#include "settings/Tini.h"
#include "settings/Ucetnictvi.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;

namespace kasibo {
class StavProgramu;
class StrankaDatabaze;
class StrankaUcetnictvi;
}

namespace Ui {
class TNastaveni;
}

namespace kasibo {

// The command "Nastavení prostředí". Shows the dialog over `hlavniOkno` (its owner, whose
// caption follows a saved NazevSubjektu), filled from `ini`. "Ok" writes `cestaIni` and then
// updates `ini`. Afterwards, when FormatDatumu changed: a pattern goes at once to
// `pouzijFormatDatumu` (the grid's date column); the empty pattern (the system's format) only
// takes effect when the ledger is next opened, which a message says; so does a change of the
// database, which takes effect at the next start. With `stav` the page "Účetnictví" shows the
// values of the book `identitaKnihy` and "Ok" keeps them there. True when saved.
bool Akce_NastaveniExecute(QWidget *hlavniOkno, TINI &ini, const QString &cestaIni,
                           const std::function<void(const QString &)> &pouzijFormatDatumu,
                           StavProgramu *stav = nullptr, const QString &identitaKnihy = {});

class TNastaveni : public QDialog
{
    Q_OBJECT
public:
    TNastaveni(TINI &ini, const QString &cestaIni, QWidget *hlavniOkno, StavProgramu *stav = nullptr,
               const QString &identitaKnihy = {});
    ~TNastaveni() override;

    // The items of the format list; the first stands for the empty pattern.
    static QStringList polozkyFormatu();

    // After "Ok": whether the section [Server] was written with other values.
    bool zmenaDatabaze() const { return m_zmenaDatabaze; }

private slots:
    void Ed_NazevSubjektuChange();
    void CBox_FormatDatumuSelect();
    void Tl_OkClick();
    void Tl_StornoClick();

private:
    void FormCreate();
    void prizpusobVolby();
    // The pages made in code come after the first two in the tab order, before the buttons.
    void nastavPoradi();
    std::optional<int> limitHotovosti();
    // A name the settings file cannot hold (the backup folder, the server's address, database
    // and user) is refused with a message, and the focus goes to its field: a "?" in its place
    // would name another folder or server.
    bool nazvyLzeUlozit();

    std::unique_ptr<Ui::TNastaveni> ui;
    QButtonGroup *m_vychoziDatum = nullptr;
    TINI &m_ini;
    QString m_cestaIni;
    QWidget *m_hlavniOkno;
    StrankaDatabaze *m_databaze = nullptr;
    StrankaUcetnictvi *m_ucetnictvi = nullptr;
    StavProgramu *m_stav = nullptr;
    QString m_identitaKnihy;
    bool m_zmenaDatabaze = false;
};

} // namespace kasibo
