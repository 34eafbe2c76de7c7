#pragma once
// The print commands of the main window: the cash book (whole, a month, a year), the cash
// voucher of the current record, and the search.
//
// The main window keeps one TiskPrikazy for its lifetime and calls its handlers from the
// actions, each through spustPrikaz (the handlers throw what they do not handle, such as the
// module's EDLLLoadError or a database error):
//
//     m_tisk = std::make_unique<TiskPrikazy>(m_kniha, m_umisteni, this);
//     void THlavni::Akce_Tisk_PokladniKnihaExecute() { m_tisk->Akce_Tisk_PokladniKnihaExecute(); }
//     ...
//
// TB_TiskClick (the menu under the tool button) stays with the main window.

#include "prikazy/ModulTisku.h"
#include "settings/Umisteni.h"

#include <QString>

class QWidget;

namespace kasibo {

class Kniha;

class TiskPrikazy
{
public:
    // `umisteni` (the main window's) says where the module and the templates are; the settings
    // come from the ledger (Kniha::nastaveni()).
    TiskPrikazy(Kniha &kniha, const Umisteni &umisteni, QWidget *okno);

    void Akce_Tisk_PokladniKnihaExecute();
    void Akce_Tisk_MesicniObdobiExecute();
    void Akce_Tisk_RocniObdobiExecute();
    void Akce_Tisk_DokladExecute();
    void Akce_HledatExecute() { Akce_HledatExecute({}); }
    // `mistoRadku`: where the grid shows the current record (ModulTisku::Hledat).
    void Akce_HledatExecute(const std::function<QRect()> &mistoRadku);

    // For the About box.
    QString VerzeTiskovehoModulu() { return m_modul.VerzeTiskovehoModulu(); }

    ModulTisku &modul() { return m_modul; }
    // The template's full path: the user's copy, else the program's.
    QString sablona(const char *relativni) const;

private:
    // Runs the query into the report dataset and hands it to the module; the dataset is
    // closed again and the cursor restored on every path.
    void tiskniSestavu(const struct DotazSestavy &dotaz, const QString &sablona, const QString &titulek,
                       const QString &parametry, bool rozsirena);

    Kniha &m_kniha;
    const Umisteni &m_umisteni;
    QWidget *m_okno;
    ModulTisku m_modul;
};

} // namespace kasibo
