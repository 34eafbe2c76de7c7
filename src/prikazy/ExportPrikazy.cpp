/*
 * Takes records from a dataset to a file on disk: a command checks that there is something to
 * export, gets a name and format, settles the extension, asks before replacing a file and only
 * then writes. A cancel at any of these questions ends the command with nothing written. The
 * commands reach the save dialog through ukladaciDialog(), which hands out the real dialog or an
 * installed substitute. The cash book export and the whole-ledger export made from a period view
 * share one report dataset, so each prepares it before opening. While the CSV writer runs, an
 * event pump and an input filter work as a pair.
 */
#include "prikazy/ExportPrikazy.h"

#include "dialogy/Dialogy.h"
#include "dialogy/DotazSeSeznamem.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/Presenter.h"
#include "formaty/Csv.h"
#include "formaty/Pohoda.h"
#include "formaty/Rozlozeni.h"
#include "formaty/Xml.h"
#include "ledger/Kniha.h"
#include "ledger/Schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kasibo {

// ---- the save dialog ------------------------------------------------------------------------

namespace {

// Null stands for the real dialog. The pointer is not owned, so an installed dialog must outlive
// its use here.
UkladaciDialog *g_dialog = nullptr;

// Built on first use, so no widget code runs at program start; its fixed address lets
// nastavUkladaciDialog recognise it.
SkutecnyUkladaciDialog &skutecnyDialog()
{
    static SkutecnyUkladaciDialog d;
    return d;
}

// The save dialog takes a new file name, but only in a folder that exists.
class DialogUlozeni : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList soubory = selectedFiles();
        if (!soubory.isEmpty()) {
            const QFileInfo f(soubory.first());
            // An existing folder goes on to the base class, which handles it as navigation rather
            // than as a file name.
            if (!f.isDir() && !f.absoluteDir().exists()) {
                ZpravaVarovani(QString(), QStringLiteral("Složka „%1“ neexistuje. Zadejte jméno souboru v existující složce.")
                                                  .arg(QDir::toNativeSeparators(f.absolutePath())));
                // Returning without the base accept() keeps the dialog open, with the typed name
                // still there to correct.
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

// With the filter "A|*.a|B|*.b" the list becomes A, B; index 2 preselects B, and if the user
// switches to A the result carries 1.
std::optional<VolbaSouboru> SkutecnyUkladaciDialog::vyber(QWidget *rodic, const QString &filtr,
                                                         const QString &jmeno, int index)
{
    // "Tabulka MS Excel (*.xls)|*.xls|..." -> the descriptions, which carry their patterns.
    const QStringList casti = filtr.split(u'|');
    QStringList filtry;
    // The bound i + 1 drops a last description that has no pattern after it.
    for (qsizetype i = 0; i + 1 < casti.size(); i += 2)
        filtry << casti[i];

    DialogUlozeni d(rodic);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // The callers may still change the extension, so a question asked here could concern a
    // different file; they ask through SmiPrepsat once the name is final.
    d.setOption(QFileDialog::DontConfirmOverwrite, true);
    d.setNameFilters(filtry);
    // An index outside the list leaves the dialog's own initial choice.
    if (index >= 1 && index <= filtry.size())
        d.selectNameFilter(filtry[index - 1]);
    d.setDefaultSuffix(QString());
    d.selectFile(jmeno);
    if (spustDialog(d) != QDialog::Accepted)
        return std::nullopt;
    const QStringList soubory = d.selectedFiles();
    if (soubory.isEmpty() || soubory.first().isEmpty())
        return std::nullopt;
    // If the selected filter is not found in the list, the index passed in is returned unchanged.
    const qsizetype vybrany = filtry.indexOf(d.selectedNameFilter());
    return VolbaSouboru{soubory.first(), vybrany >= 0 ? int(vybrany) + 1 : index};
}

bool SmiPrepsat(const QString &soubor)
{
    // The question is asked only when the path exists, and any answer but Yes counts as a refusal.
    return !QFileInfo::exists(soubor)
           || ZpravaDotaz(QStringLiteral("Varování"),
                          QStringLiteral("Soubor s tímto jménom na určené cestě už existuje. Chcete soubor přepsat?"),
                          2) == OdpovedAno;
}

UkladaciDialog &ukladaciDialog()
{
    return g_dialog ? *g_dialog : skutecnyDialog();
}

UkladaciDialog *nastavUkladaciDialog(UkladaciDialog *novy)
{
    // The result is never null, even when the real dialog was in use. Passing it back later
    // restores the earlier state, because the real dialog's address is stored as null again.
    UkladaciDialog *predchozi = g_dialog ? g_dialog : &skutecnyDialog();
    g_dialog = novy == &skutecnyDialog() ? nullptr : novy;
    return predchozi;
}

// ---- writers to a file ----------------------------------------------------------------------

void ExportDoXML(Dataset &ds, const QString &soubor, const QString &koren, const QStringList &atributy)
{
    QString chyba;
    try {
        // The lambda calls the overload that writes to a device; ulozSoubor supplies that device
        // for the named file.
        ulozSoubor(soubor, [&](QIODevice &cil) { ExportDoXML(ds, cil, koren, atributy); });
        return;
    } catch (const Chyba &e) {
        chyba = e.message();
    } catch (const std::exception &e) {
        chyba = QString::fromUtf8(e.what());
    }
    Zprava(QStringLiteral("XML dokument se nepodařilo vytvořit: \r\n") + chyba);
}

namespace {

// Drops input to every window of the application for its lifetime: keys, mouse buttons, the
// wheel, shortcuts, context menus, drops and the window's close button. Paint, layout and
// timer events pass.
class BlokVstupu : public QObject
{
public:
    // A filter on the application object sees events before their receivers do, so one instance
    // covers every window. The destructor removes it even when the export throws.
    BlokVstupu() { qApp->installEventFilter(this); }
    ~BlokVstupu() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        case QEvent::Close:
            // Only a close marked as coming from the window system is swallowed; one without that
            // mark goes through.
            return e->spontaneous();
        default:
            return false;
        }
    }
};

// Lets waiting events through after the first record and then every few dozen milliseconds:
// enough for repaints, cheap for a long walk.
class Pumpa
{
public:
    void operator()()
    {
        // Reading the clock for each record would be wasteful, so only calls 1, 33, 65 and so on
        // get past this line. Call 1 finds the timer not yet started and pumps at once; call 33
        // pumps only if 40 ms have gone by, otherwise call 65 is the next chance.
        if (++m_pocet % 32 != 1)
            return;
        if (m_hodiny.isValid() && m_hodiny.elapsed() < 40)
            return;
        // Input events are taken from the queue too, so that BlokVstupu can drop them. Excluding
        // them here would leave them waiting and deliver them after the export.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Restarted after the events are handled, so a slow repaint does not use up the next
        // interval.
        m_hodiny.start();
    }

private:
    int m_pocet = 0;
    QElapsedTimer m_hodiny;
};

} // namespace

void ExportDoCSV(Dataset &ds, bool sHlavickou, bool oddelovacNaKonci, QChar oddelovac, const QString &soubor)
{
    KurzorCekani kurzor;
    // Must be in place before the first pump: an event let through could otherwise start another
    // command on the dataset being walked.
    BlokVstupu blok;
    Pumpa pumpa;
    ulozSoubor(soubor, [&](QIODevice &cil) {
        // The pump is captured by reference so that its counter and timer carry over from record
        // to record.
        ExportDoCSV(ds, sHlavickou, oddelovacNaKonci, oddelovac, cil, [&pumpa] { pumpa(); });
    });
}

// ---- the commands ---------------------------------------------------------------------------

ExportPrikazy::ExportPrikazy(Kniha &kniha, QWidget *okno) : m_kniha(kniha), m_okno(okno) {}

void ExportPrikazy::Akce_ExportExecute()
{
    if (!m_kniha.zobrazeneObdobi()) {
        ExportDatasetu(m_kniha.data(), QStringLiteral("DB_tabulka"));
        return;
    }
    // A period view shows part of the book; the table's export is still the whole table.
    Dataset &ds = m_kniha.sestavy();
    // Closes the report dataset on every way out, including a cancel in the save dialog or an
    // exception while opening.
    struct Zavri
    {
        Dataset &ds;
        ~Zavri() { ds.close(); }
    } zavri{ds};
    {
        // The inner block ends the wait cursor before the save dialog appears.
        KurzorCekani kurzor;
        ds.close();
        // The cash book export uses this dataset as well, so its fields are cleared before the
        // ledger's are declared.
        ds.clearDeclaredFields();
        deklarujPoleKnihy(ds);
        ds.setCommandText(dotazKnihy(std::nullopt).sql);
        ds.open();
    }
    ExportDatasetu(ds, QStringLiteral("DB_tabulka"));
}

void ExportPrikazy::Akce_Export2Execute()
{
    Dataset &ds = m_kniha.sestavy();
    {
        KurzorCekani kurzor;
        pripravPokladniKnihu(ds);
    }
    // Opened before the call because ExportDatasetu turns away a closed dataset.
    ds.open();
    ExportDatasetu(ds, QStringLiteral("Kasibo"));
    ds.close();
}

void ExportPrikazy::Akce_ExportUcetnictviExecute(const UcetniNastaveni &u, const QDate &od, const QDate &doDne)
{
    Dataset &ds = m_kniha.data();
    if (!ds.isOpen()) {
        Zprava(QStringLiteral("Databáze není aktivní ..."));
        return;
    }
    // Checked before the ledger is read, so a wrong setting costs no wait.
    if (const QString vada = vadaUcetnichNastaveni(u); !vada.isEmpty()) {
        Zprava(QStringLiteral("Soubor pro účetnictví nelze vytvořit: %1.\r\nOpravte údaj v Nástroje → Nastavení "
                              "prostředí, na stránce Účetnictví.")
                   .arg(vada));
        return;
    }
    const ObdobiExportu obdobi{od, doDne};
    PripravenaPohoda telo;
    {
        KurzorCekani kurzor;
        // The records are prepared once; the checks, the suggested name and the final write all
        // use this result.
        telo = pripravPohodu(ds, u, obdobi);
    }
    const KontrolaPohody &kontrola = telo.kontrola;
    // The count covers only the records that can be written, so an empty period needs both no such
    // record and no rejected one.
    if (kontrola.pocet == 0 && kontrola.vady.isEmpty()) {
        Zprava(obdobi.celaKniha()
                   ? QStringLiteral("Kniha neobsahuje žádný záznam. Soubor pro účetnictví musí obsahovat aspoň jeden "
                                    "doklad.")
                   : QStringLiteral("V období od %1 do %2 není žádný záznam. Soubor pro účetnictví musí obsahovat "
                                    "aspoň jeden doklad.")
                         .arg(od.isValid() ? od.toString(QStringLiteral("d. M. yyyy")) : QStringLiteral("začátku knihy"),
                              doDne.isValid() ? doDne.toString(QStringLiteral("d. M. yyyy"))
                                              : QStringLiteral("konce knihy")));
        return;
    }
    if (!kontrola.vady.isEmpty()) {
        QList<QStringList> radky;
        radky.reserve(kontrola.vady.size());
        for (const VadaZaznamu &v : std::as_const(kontrola.vady))
            radky.append({v.cislo, v.datum, v.duvod});
        const int n = int(kontrola.vady.size());
        // Czech plural forms: 1 záznam, 2 to 4 záznamy, 5 or more záznamů. Zero cannot occur, as
        // the list is not empty here.
        const QString zaznamu = n == 1 ? QStringLiteral("1 záznam") : n <= 4 ? QStringLiteral("%1 záznamy").arg(n)
                                                                              : QStringLiteral("%1 záznamů").arg(n);
        const QStringList sloupce{QStringLiteral("Číslo dokladu"), QStringLiteral("Datum"), QStringLiteral("Důvod")};
        const QString nadpis = QStringLiteral("Export pro účetnictví");
        // With nothing left to write the list is only shown, and its result is not used.
        if (kontrola.pocet == 0) {
            DotazSeSeznamem(nadpis,
                            QStringLiteral("Žádný záznam nelze zapsat do souboru pro účetnictví: účetní program by "
                                           "nepřijal ani jeden (%1). Opravte je a export spusťte znovu.")
                                .arg(zaznamu),
                            sloupce, radky, QString(), QString());
            return;
        }
        if (!DotazSeSeznamem(nadpis,
                             QStringLiteral("%1 nelze zapsat do souboru pro účetnictví: účetní program by je nepřijal. "
                                            "Ostatní záznamy (%2) lze exportovat.\r\n\r\nExportovat ostatní bez nich? Vynechané "
                                            "záznamy pak do účetnictví přeneste jinak, nebo je opravte a exportujte "
                                            "znovu.")
                                 .arg(zaznamu)
                                 .arg(kontrola.pocet),
                             sloupce, radky, QStringLiteral("Exportovat bez nich"), QStringLiteral("Storno")))
            return;
    }

    const std::optional<VolbaSouboru> volba =
        ukladaciDialog().vyber(m_okno, QString::fromUtf8(FiltrPohody), jmenoSouboruPohody(obdobi, kontrola), 1);
    if (!volba)
        return;
    // The extension is settled first so that the overwrite question concerns the file really
    // written.
    const QString soubor = upravPriponu(volba->soubor, QString::fromLatin1(PriponaPohody));
    if (!SmiPrepsat(soubor))
        return;

    const HlavickaPohody hlavicka{idExportuPohody(), m_kniha.nastaveni().IC, poznamkaPohody(obdobi, kontrola)};
    KurzorCekani kurzor;
    ulozSoubor(soubor, [&](QIODevice &cil) { zapisPohodu(cil, hlavicka, telo); });
}

void ExportPrikazy::ExportDatasetu(Dataset &ds, const QString &vychoziJmeno)
{
    if (!ds.isOpen()) {
        Zprava(QStringLiteral("Databáze není aktivní ..."));
        return;
    }
    // A negative count is treated as empty too.
    if (ds.recordCount() <= 0) {
        Zprava(QStringLiteral("Databáze neobsahuje žádný záznam ..."));
        return;
    }

    const std::optional<VolbaSouboru> volba =
        ukladaciDialog().vyber(m_okno, FiltrExportu(), vychoziJmeno, int(m_format));
    if (!volba)
        return;
    // An index that matches no format falls back to XLS. The choice is remembered before the
    // overwrite question, so refusing to replace a file still keeps it for the next export, while
    // a cancelled dialog leaves the old one.
    const FormatSouboru format = formatFiltru(volba->index).value_or(FormatSouboru::XLS);
    m_format = format;

    const QString soubor = upravPriponu(volba->soubor, typFormatu(format).pripona);
    if (!SmiPrepsat(soubor))
        return;

    switch (format) {
    case FormatSouboru::XLS:
        ExportDoXLS(ds, soubor);
        break;
    case FormatSouboru::XML:
        ExportDoXML(ds, soubor, QLatin1String(KorenXML));
        break;
    case FormatSouboru::CSV:
        // A header row is written and no separator follows the last field.
        ExportDoCSV(ds, true, false, OddelovacCSV, soubor);
        break;
    }
}

} // namespace kasibo
