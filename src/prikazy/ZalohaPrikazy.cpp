/*
 * Carries out the ledger's file commands: a copy to a chosen place, a restore from a backup, the
 * adding of records from an export, and the automatic copy on closing. The restore and the export
 * examine the chosen file first, show what was found in a dialog built here, and change the ledger
 * only after that dialog is accepted. The closing copy depends on a change mark that zacatekBehu()
 * stores and knihaZmenena() compares; a restore sets a flag beside it. Wait cursors and progress
 * windows live in inner scopes, so they are gone before a message or dialog opens.
 */
#include "prikazy/ZalohaPrikazy.h"

#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/Presenter.h"
#include "export/Export1.h"
#include "prikazy/ExportPrikazy.h"
#include "ledger/Format.h"
#include "ledger/Kniha.h"
#include "prikazy/OtviraciDialog.h"
#include "settings/Tini.h"
#include "zaloha/Import.h"
#include "zaloha/Obnova.h"
#include "zaloha/Zaloha.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kasibo {

namespace {

QString nativni(const QString &cesta)
{
    return QDir::toNativeSeparators(cesta);
}

// Only the start is tested: a caller passes either two valid dates or an invalid start, which is
// shown as a dash.
QString obdobi(const QDate &od, const QDate &doDne)
{
    if (!od.isValid())
        return QStringLiteral("–");
    return kratkeDatum(od) + QStringLiteral(" – ") + kratkeDatum(doDne);
}

// A file by its name, its folder shortened in the middle when long; the whole path in the tip.
QLabel *souborStitek(const QString &cesta, QWidget *rodic)
{
    const QFileInfo f(cesta);
    auto *l = new QLabel(rodic);
    l->setObjectName(QStringLiteral("La_Soubor"));
    // 380 is a width in pixels measured with the label's own font, so the number of letters kept
    // varies with the font and the text.
    const QString slozka = l->fontMetrics().elidedText(nativni(f.absolutePath()), Qt::ElideMiddle, 380);
    l->setText(f.fileName() + QStringLiteral("\n") + QStringLiteral("ve složce ") + slozka);
    l->setToolTip(nativni(f.absoluteFilePath()));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// The text can be selected and copied. TSouhrnImportu creates four of these empty and fills them
// in ukaz().
QLabel *hodnota(const QString &text, QWidget *rodic, const char *jmeno)
{
    auto *l = new QLabel(text, rodic);
    l->setObjectName(QString::fromLatin1(jmeno));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Two buttons, the safe one the default: nothing happens on Enter by mistake.
QDialogButtonBox *tlacitka(QDialog *d, const QString &ano, const char *jmenoAno)
{
    auto *box = new QDialogButtonBox(d);
    QPushButton *ok = box->addButton(ano, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::fromLatin1(jmenoAno));
    // Push buttons in a dialog are auto-default: with the focus on this one, Enter would press it.
    // Switched off, Enter goes to Storno even then.
    ok->setAutoDefault(false);
    QPushButton *storno = box->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    storno->setObjectName(QStringLiteral("Tl_Storno"));
    // Without an explicit default the button box would make its first accepting button the default
    // when it is shown.
    storno->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return box;
}

// ---- the restore check ----------------------------------------------------------------------

class TKontrolaZalohy : public QDialog
{
public:
    // Expects a check that has passed: the caller tests k.ok, while the heading and the integrity
    // row are fixed texts here. k.pocet counts the records in the backup, pocetNyni those in the
    // ledger about to be replaced.
    TKontrolaZalohy(QWidget *rodic, const QString &soubor, const KontrolaZalohy &k, qint64 pocetNyni,
                    const QString &slozkaZaloh)
        : QDialog(rodic)
    {
        setObjectName(QStringLiteral("KontrolaZalohy"));
        setWindowTitle(QStringLiteral("Obnovit ze zálohy"));
        auto *vl = new QVBoxLayout(this);
        auto *nadpis = new QLabel(QStringLiteral("Záloha prošla kontrolou. Obsahuje:"), this);
        vl->addWidget(nadpis);
        auto *formular = new QFormLayout;
        formular->addRow(QStringLiteral("Soubor:"), souborStitek(soubor, this));
        formular->addRow(QStringLiteral("Kontrola celistvosti:"), hodnota(QStringLiteral("v pořádku"), this, "La_Celistvost"));
        formular->addRow(QStringLiteral("Počet záznamů:"), hodnota(QString::number(k.pocet), this, "La_Pocet"));
        formular->addRow(QStringLiteral("První datum:"), hodnota(k.prvni.isValid() ? kratkeDatum(k.prvni) : QStringLiteral("–"), this, "La_Prvni"));
        formular->addRow(QStringLiteral("Poslední datum:"),
                         hodnota(k.posledni.isValid() ? kratkeDatum(k.posledni) : QStringLiteral("–"), this, "La_Posledni"));
        formular->addRow(QStringLiteral("Příjmy:"), hodnota(FormatPenez(k.prijmy), this, "La_Prijmy"));
        formular->addRow(QStringLiteral("Výdaje:"), hodnota(FormatPenez(k.vydaje), this, "La_Vydaje"));
        // The balance is derived here from the two totals: 1500 received and 400 paid give 1100.
        formular->addRow(QStringLiteral("Zůstatek:"), hodnota(FormatPenez(k.prijmy - k.vydaje), this, "La_Zustatek"));
        vl->addLayout(formular);
        // The count is filled in first and the path last, so a folder name that happens to contain
        // %1 or %2 is not taken for a placeholder.
        auto *varovani = new QLabel(QStringLiteral("Obnovením se nahradí současná kniha (počet záznamů: %1). Současná kniha "
                                                   "se předtím uloží jako záloha do složky „%2“.\nChcete knihu obnovit z "
                                                   "této zálohy?")
                                        .arg(pocetNyni)
                                        .arg(nativni(slozkaZaloh)),
                                    this);
        varovani->setObjectName(QStringLiteral("La_Varovani"));
        varovani->setWordWrap(true);
        vl->addSpacing(6);
        vl->addWidget(varovani);
        vl->addWidget(tlacitka(this, QStringLiteral("Obnovit"), "Tl_Obnovit"));
        setMinimumWidth(460);
    }
};

// ---- the import summary ---------------------------------------------------------------------

class TSouhrnImportu : public QDialog
{
public:
    // Keeps a reference to the summary, so the caller's SouhrnImportu has to outlive the dialog.
    // The file name and the contents are read only while the dialog is being built.
    TSouhrnImportu(QWidget *rodic, const QString &soubor, const ObsahExportu &obsah, const SouhrnImportu &s)
        : QDialog(rodic), m_s(s)
    {
        setObjectName(QStringLiteral("SouhrnImportu"));
        setWindowTitle(QStringLiteral("Načíst záznamy z exportu"));
        auto *vl = new QVBoxLayout(this);
        auto *formular = new QFormLayout;
        formular->addRow(QStringLiteral("Soubor:"), souborStitek(soubor, this));
        formular->addRow(QStringLiteral("Druh souboru:"),
                         hodnota(nazevFormatu(obsah.format) + QStringLiteral(", ")
                                     + (obsah.rozlozeni == RozlozeniExportu::Tabulka ? QStringLiteral("export databázové tabulky")
                                                                                     : QStringLiteral("export pokladní knihy")),
                                 this, "La_Druh"));
        formular->addRow(QStringLiteral("Nalezeno záznamů:"), hodnota(QString::number(s.nalezeno), this, "La_Nalezeno"));
        m_pocet = hodnota(QString(), this, "La_Pocet");
        m_obdobi = hodnota(QString(), this, "La_Obdobi");
        m_prijmy = hodnota(QString(), this, "La_Prijmy");
        m_vydaje = hodnota(QString(), this, "La_Vydaje");
        formular->addRow(QStringLiteral("Načte se záznamů:"), m_pocet);
        formular->addRow(QStringLiteral("Období:"), m_obdobi);
        formular->addRow(QStringLiteral("Příjmy celkem:"), m_prijmy);
        formular->addRow(QStringLiteral("Výdaje celkem:"), m_vydaje);
        vl->addLayout(formular);

        // Records with an error and records with a taken number share one table; only the second
        // kind gets a choice below.
        const QList<OdmitnutyRadek> vsechny = s.odmitnute + s.obsazene;
        if (!vsechny.isEmpty()) {
            vl->addWidget(new QLabel(QStringLiteral("Záznamy, které nelze převzít tak, jak jsou (%1):").arg(vsechny.size()), this));
            auto *tab = new QTableWidget(int(vsechny.size()), 3, this);
            tab->setObjectName(QStringLiteral("Tab_Odmitnute"));
            tab->setHorizontalHeaderLabels({QStringLiteral("Záznam"), QStringLiteral("Číslo dokladu"), QStringLiteral("Důvod")});
            tab->verticalHeader()->hide();
            tab->setEditTriggers(QAbstractItemView::NoEditTriggers);
            tab->setSelectionBehavior(QAbstractItemView::SelectRows);
            tab->horizontalHeader()->setStretchLastSection(true);
            QList<OdmitnutyRadek> serazene = vsechny;
            // Sorting by record number mixes the two lists into file order: errors at 3 and 9 and
            // a taken number at 5 are listed as 3, 5, 9. Being stable, it keeps an error ahead of
            // a taken number for the same record.
            std::stable_sort(serazene.begin(), serazene.end(), [](const auto &a, const auto &b) { return a.radek < b.radek; });
            for (int i = 0; i < serazene.size(); ++i) {
                auto *r = new QTableWidgetItem(QString::number(serazene[i].radek));
                r->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                tab->setItem(i, 0, r);
                tab->setItem(i, 1, new QTableWidgetItem(serazene[i].cislo));
                tab->setItem(i, 2, new QTableWidgetItem(serazene[i].duvod));
            }
            tab->resizeColumnToContents(0);
            tab->resizeColumnToContents(1);
            tab->setMinimumHeight(140);
            vl->addWidget(tab, 1);
        }
        // Without taken numbers the group is not built and both radio pointers stay null; volba()
        // relies on that.
        if (!s.obsazene.isEmpty()) {
            auto *skupina = new QGroupBox(QStringLiteral("Záznamy s číslem dokladu, které kniha už používá (%1)").arg(s.obsazene.size()), this);
            auto *sl = new QVBoxLayout(skupina);
            m_preskocit = new QRadioButton(QStringLiteral("&Přeskočit je"), skupina);
            m_preskocit->setObjectName(QStringLiteral("RB_Preskocit"));
            m_precislovat = new QRadioButton(QStringLiteral("&Dát jim nová čísla na konci číselné řady"), skupina);
            m_precislovat->setObjectName(QStringLiteral("RB_Precislovat"));
            m_preskocit->setChecked(true);
            sl->addWidget(m_preskocit);
            sl->addWidget(m_precislovat);
            vl->addWidget(skupina);
            // One connection is enough: the two buttons share a parent and exclude each other, so
            // this one toggles whichever of them the user picks.
            QObject::connect(m_precislovat, &QRadioButton::toggled, this, [this] { ukaz(); });
        }
        if (!s.odmitnute.isEmpty())
            vl->addWidget(new QLabel(QStringLiteral("Záznamy s chybou se nenačtou."), this));
        auto *box = tlacitka(this, QStringLiteral("Načíst"), "Tl_Nacist");
        // Looked up by the object name passed to tlacitka() on the line above; the two names have
        // to stay the same, or m_nacist is null and ukaz() fails on it.
        m_nacist = box->findChild<QPushButton *>(QStringLiteral("Tl_Nacist"));
        vl->addWidget(box);
        setMinimumWidth(560);
        // Has to come last: it writes to the four labels and to m_nacist, and volba() looks at the
        // radio buttons.
        ukaz();
    }

    // Skipping is the answer unless the user asked for new numbers, also when no radio buttons
    // exist. The caller reads it after accepting, while the dialog is still alive.
    ObsazenaCisla volba() const
    {
        return m_precislovat && m_precislovat->isChecked() ? ObsazenaCisla::Precislovat : ObsazenaCisla::Preskocit;
    }

private:
    // Counts nothing itself: the summary already holds the totals for both choices, so a change of
    // the radio button only swaps which set is shown.
    void ukaz()
    {
        const CislaSouhrnu &c = volba() == ObsazenaCisla::Precislovat ? m_s.sPrecislovanim : m_s.sPreskocenim;
        m_pocet->setText(QString::number(c.pocet));
        m_obdobi->setText(obdobi(c.od, c.doDne));
        m_prijmy->setText(FormatPenez(c.prijmy));
        m_vydaje->setText(FormatPenez(c.vydaje));
        // When skipping leaves 0 records, the button is off and only Storno remains; choosing new
        // numbers turns it on again if that gives at least one record.
        m_nacist->setEnabled(c.pocet > 0);
    }

    const SouhrnImportu &m_s;
    QLabel *m_pocet;
    QLabel *m_obdobi;
    QLabel *m_prijmy;
    QLabel *m_vydaje;
    QRadioButton *m_preskocit = nullptr;
    QRadioButton *m_precislovat = nullptr;
    QPushButton *m_nacist = nullptr;
};

// ---- progress with a cancel button ----------------------------------------------------------

class Prubeh
{
public:
    // The bar runs from 0 to 1000, so progress is given in thousandths whatever the number of
    // records.
    Prubeh(QWidget *rodic, const QString &text)
        : m_dialog(text, QStringLiteral("Storno"), 0, 1000, rodic)
    {
        m_dialog.setObjectName(QStringLiteral("Prubeh"));
        m_dialog.setWindowTitle(QStringLiteral("Načíst záznamy z exportu"));
        m_dialog.setWindowModality(Qt::WindowModal);
        // In milliseconds: work expected to finish sooner does not flash a window.
        m_dialog.setMinimumDuration(400);
        // With automatic closing and reset left on, reaching 1000 would reset and hide the window
        // although the work may still be finishing. It goes away with the Prubeh object instead.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }

    // The returned function captures this object and must not be called after it is destroyed; the
    // command keeps both in one block. Its result is true to go on and false once the user has
    // cancelled.
    PrubehImportu funkce()
    {
        return [this](qint64 hotovo, qint64 celkem) {
            // 250 of 2000 gives 125 thousandths. An unknown or empty total leaves the bar at 0 and
            // avoids a division by zero.
            m_dialog.setValue(celkem > 0 ? int(hotovo * 1000 / celkem) : 0);
            // The work runs on the window's own thread, so clicks are handled only here. The
            // cancel state is read afterwards, so a click on Storno counts in the same call.
            QCoreApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

// The ledger and the settings are kept by reference and have to outlive this object. The path is a
// function because it is asked anew at each use; it has to be set, as it is called without a test,
// while poZmeneKnihy may be empty.
ZalohaPrikazy::ZalohaPrikazy(Kniha &kniha, const TINI &ini, std::function<QString()> souborKnihy, QWidget *okno,
                             std::function<void()> poZmeneKnihy)
    : m_kniha(kniha), m_ini(ini), m_souborKnihy(std::move(souborKnihy)), m_okno(okno),
      m_poZmeneKnihy(std::move(poZmeneKnihy))
{
}

// Also called after a successful closing copy, so that closing again without new writes makes no
// second backup.
void ZalohaPrikazy::zacatekBehu()
{
    m_zmenyNaZacatku = m_kniha.stroj().znamkaZmen(m_kniha.databaze());
    m_nahrazena = false;
}

// After a restore the mark is read from the new ledger and could happen to equal the stored one.
// The flag therefore decides alone until the next zacatekBehu().
bool ZalohaPrikazy::knihaZmenena() const
{
    return m_nahrazena || m_kniha.stroj().znamkaZmen(m_kniha.databaze()) != m_zmenyNaZacatku;
}

// Worked out at each call from the current path and setting, so a change of either takes effect
// with the next backup.
QString ZalohaPrikazy::slozka() const
{
    return slozkaZaloh(m_souborKnihy(), m_ini.SlozkaZaloh);
}

// The copy is tried once. An error only leaves its text in chyba, and the warning follows after
// the try block; success returns before reaching it.
void ZalohaPrikazy::zalohaPriZavreni(bool konecProgramu)
{
    // The connection is tested first, because knihaZmenena() asks the database for its mark.
    if (!m_kniha.pripojeno() || !knihaZmenena())
        return;
    const QString cil = slozka();
    QString chyba;
    try {
        KurzorCekani kurzor;
        zalohujDoSlozky(m_kniha.databaze(), cil, okamzikZalohy(), {}, predponaZalohy(m_souborKnihy(), cil));
        // Only a finished copy resets the mark. After a failure the ledger still counts as
        // changed, and the next closing tries again.
        zacatekBehu();
        return;
    } catch (const Chyba &e) {
        chyba = e.message();
    } catch (const std::exception &e) {
        chyba = QString::fromUtf8(e.what());
    }
    ZpravaVarovani(QStringLiteral("Upozornění"),
                   QStringLiteral("Zálohu knihy se nepodařilo zapsat do složky „%1“.\r\n%2\r\n"
                                  "%3 se přesto %4; kniha sama zůstala v pořádku. Zkontrolujte složku "
                                  "záloh (Nástroje, Nastavení prostředí).")
                       .arg(nativni(cil), chyba, konecProgramu ? QStringLiteral("Program") : QStringLiteral("Kniha"),
                            konecProgramu ? QStringLiteral("ukončí") : QStringLiteral("zavře")));
}

// The own-file test and the overwrite question both come before any writing. Errors of the copy
// itself are not caught here and go to the caller. The change mark is left alone, so a copy made
// by hand does not replace the one taken on closing.
void ZalohaPrikazy::Akce_ZalohovatExecute()
{
    const QString filtr = QStringLiteral("Záloha pokladní knihy (*.mdb)|*.mdb");
    // The dialog gets a bare name, without folder or extension. Only the last extension is cut:
    // "kniha.2024.mdb" becomes "kniha.2024".
    const QString jmeno = QFileInfo(jmenoZalohy(okamzikZalohy(), predponaZalohy(m_souborKnihy(), slozka()))).completeBaseName();
    const std::optional<VolbaSouboru> volba = ukladaciDialog().vyber(m_okno, filtr, jmeno, 1);
    if (!volba)
        return;
    // The extension is settled before the tests below, so that they judge the name that will
    // really be written.
    const QString soubor = upravPriponu(volba->soubor, QStringLiteral(".mdb"));
    // Comparing paths makes sense only where the engine backs up a file. The absolute path is used
    // because the target need not exist yet, and a missing file has an empty canonical path.
    if (m_kniha.stroj().umiZalohuSouboru() &&
        QFileInfo(soubor).absoluteFilePath() == QFileInfo(m_souborKnihy()).absoluteFilePath()) {
        Zprava(QStringLiteral("Zálohu nelze zapsat přes samotnou knihu. Zvolte jiné jméno nebo jinou složku."));
        return;
    }
    if (!SmiPrepsat(soubor))
        return;
    {
        KurzorCekani kurzor;
        zalohujDatabazi(m_kniha.databaze(), soubor);
    }
    Zprava(QStringLiteral("Kniha je zálohovaná do souboru „%1“.").arg(nativni(soubor)));
}

// Goes from choosing to checking to confirming, and only then replaces the ledger. Each return
// before obnovZeZalohy() leaves the ledger untouched.
void ZalohaPrikazy::Akce_ObnovitExecute()
{
    const QString soubor = otviraciDialog().vyber(m_okno, QStringLiteral("Obnovit ze zálohy"), slozka(),
                                                  QStringLiteral("Zálohy pokladní knihy (*.mdb);;Všechny soubory (*)"));
    if (soubor.isEmpty())
        return;
    KontrolaZalohy k;
    {
        KurzorCekani kurzor;
        k = zkontrolujZalohu(soubor);
    }
    if (!k.ok) {
        ZpravaVarovani(QStringLiteral("Upozornění"),
                       QStringLiteral("Soubor „%1“ nelze obnovit: %2\r\nKniha zůstala beze změny.").arg(nativni(soubor), k.duvod));
        return;
    }
    // The chosen file has passed its check and so exists; its canonical path also recognises the
    // open ledger when it was picked through a link.
    if (m_kniha.stroj().umiZalohuSouboru() &&
        QFileInfo(soubor).canonicalFilePath() == QFileInfo(m_souborKnihy()).canonicalFilePath()) {
        Zprava(QStringLiteral("Vybraný soubor je sama otevřená kniha."));
        return;
    }
    // Another desk may have saved since this one last read a shared book: its count is asked.
    qint64 pocetNyni = m_kniha.data().recordCount();
    // A period view holds only part of the book.
    if (m_kniha.stroj().sdilenaKniha() || m_kniha.zobrazeneObdobi()) {
        // The number only appears in the question below, so a failed count does not stop the
        // restore.
        try {
            pocetNyni = m_kniha.pocetZaznamu();
        } catch (const Chyba &) {
            // The count the window shows is the next best.
        }
    }
    {
        // The block ends the dialog's life before the replacement starts.
        TKontrolaZalohy dialog(m_okno, soubor, k, pocetNyni, slozka());
        if (spustDialog(dialog) != QDialog::Accepted)
            return;
    }
    QString zalohaPuvodni;
    try {
        KurzorCekani kurzor;
        zalohaPuvodni = obnovZeZalohy(m_kniha, m_souborKnihy(), soubor, slozka());
    } catch (...) {
        // Whatever happened, the window shows the ledger that is connected now.
        if (m_kniha.pripojeno() && !m_kniha.data().isOpen()) {
            // A second failure is swallowed here, so that the rethrow below passes on the first
            // error, which says why the restore failed.
            try {
                m_kniha.otevriKnihu();
            } catch (...) {
            }
        }
        if (m_poZmeneKnihy)
            m_poZmeneKnihy();
        throw;
    }
    // Set before the callback, so that anything it runs already sees the ledger as changed.
    m_nahrazena = true;
    if (m_poZmeneKnihy)
        m_poZmeneKnihy();
    Zprava(QStringLiteral("Kniha je obnovená ze zálohy (počet záznamů: %1).\r\nPůvodní kniha je uložená v souboru „%2“.")
               .arg(k.pocet)
               .arg(nativni(zalohaPuvodni)));
}

// Works in two steps with the dialog between them: the file is read and compared with the ledger,
// then the accepted records are written. Errors other than those caught, such as a database error
// in the first step, go to the caller.
void ZalohaPrikazy::Akce_NacistExportExecute()
{
    const QString soubor = otviraciDialog().vyber(
        m_okno, QStringLiteral("Načíst záznamy z exportu"), QString(),
        QStringLiteral("Exporty (*.xls *.xml *.csv);;Tabulka MS Excel (*.xls);;Dokument XML (*.xml);;Database CSV (*.csv);;"
                       "Všechny soubory (*)"));
    if (soubor.isEmpty())
        return;
    const QString nadpis = QStringLiteral("Upozornění");
    const QString nicSeNezapsalo = QStringLiteral("\r\nDo knihy se nic nezapsalo.");

    ObsahExportu obsah;
    SouhrnImportu souhrn;
    // The cursor and the progress window are declared inside the try block, so they are destroyed
    // before a handler shows its message.
    try {
        KurzorCekani kurzor;
        Prubeh prubeh(m_okno, QStringLiteral("Čtení souboru…"));
        obsah = nactiExport(soubor, prubeh.funkce());
        souhrn = pripravImport(m_kniha.databaze(), obsah);
    } catch (const ChybaImportu &e) {
        ZpravaVarovani(nadpis, QStringLiteral("Soubor „%1“ nelze načíst.\r\n%2%3").arg(nativni(soubor), e.message(), nicSeNezapsalo));
        return;
    } catch (const PraceZrusena &) {
        Zprava(QStringLiteral("Načítání bylo zrušeno.") + nicSeNezapsalo);
        return;
    }

    ObsazenaCisla volba = ObsazenaCisla::Preskocit;
    {
        TSouhrnImportu dialog(m_okno, soubor, obsah, souhrn);
        if (spustDialog(dialog) != QDialog::Accepted)
            return;
        // Read while the dialog still exists, since the answer comes from its radio buttons.
        volba = dialog.volba();
    }

    int pridano = 0;
    // All three handlers tell the user that nothing was written, so zapisImport() has to leave the
    // database unchanged whenever it throws.
    try {
        KurzorCekani kurzor;
        Prubeh prubeh(m_okno, QStringLiteral("Zápis záznamů do knihy…"));
        pridano = zapisImport(m_kniha.databaze(), obsah, souhrn, volba, prubeh.funkce());
    } catch (const ChybaImportu &e) {
        ZpravaVarovani(nadpis, e.message() + nicSeNezapsalo);
        return;
    } catch (const PraceZrusena &) {
        Zprava(QStringLiteral("Načítání bylo zrušeno.") + nicSeNezapsalo);
        return;
    } catch (const ChybaDatabaze &e) {
        ZpravaVarovani(nadpis, QStringLiteral("Databáze záznamy odmítla: %1%2").arg(e.message(), nicSeNezapsalo));
        return;
    }
    // The ledger is read again before the callback, which shows totals that have to include the
    // new records.
    m_kniha.otevriKnihu();
    if (m_poZmeneKnihy)
        m_poZmeneKnihy();
    Zprava(QStringLiteral("Počet záznamů načtených do knihy: %1.").arg(pridano));
}

} // namespace kasibo
