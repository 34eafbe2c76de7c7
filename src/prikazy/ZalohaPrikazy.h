#pragma once
// Backup, restore and reading exports back, as commands of the main window's "Soubor" menu,
// and the backup taken when the program closes after the ledger changed.

#include <QString>

#include <functional>

class QWidget;

namespace kasibo {

class Kniha;
struct TINI;

class ZalohaPrikazy
{
public:
    // `souborKnihy` gives the ledger file's path; `poZmeneKnihy` runs after the ledger was
    // replaced or records were added (the window shows the new totals).
    ZalohaPrikazy(Kniha &kniha, const TINI &ini, std::function<QString()> souborKnihy, QWidget *okno,
                  std::function<void()> poZmeneKnihy);

    // Marks the ledger as it stands after start-up as unchanged.
    void zacatekBehu();
    // True when a record was written since start-up (or the ledger was replaced). A book on a
    // server cannot tell one desk's writes from another's: any change counts there.
    bool knihaZmenena() const;
    // The folder of automatic backups by the setting.
    QString slozka() const;

    // On closing: a backup into the folder when the ledger changed. A failure shows a warning
    // naming the folder; it never stops the closing and never throws. `konecProgramu` false:
    // the book closes for another one, the program goes on.
    void zalohaPriZavreni(bool konecProgramu = true);

    // "Zálohovat knihu…": a copy where the user chooses (the save dialog).
    void Akce_ZalohovatExecute();
    // "Obnovit ze zálohy…": a chosen backup, checked and shown before it replaces the ledger.
    void Akce_ObnovitExecute();
    // "Načíst záznamy z exportu…": records from an export file, shown before they are added.
    void Akce_NacistExportExecute();

private:
    Kniha &m_kniha;
    const TINI &m_ini;
    std::function<QString()> m_souborKnihy;
    QWidget *m_okno;
    std::function<void()> m_poZmeneKnihy;
    qint64 m_zmenyNaZacatku = 0;
    bool m_nahrazena = false;
};

} // namespace kasibo
