/*
 * Three commands over cash book files, each handing back the path of the book to open, or an empty
 * string when the user backs out or nothing is to be opened. The current book is at most read
 * here: the year's closing takes its last balance and writes it into a new file. Dialogs come
 * before the file work, so backing out of one leaves no file behind. Errors of that work are not
 * caught here and pass to the caller.
 */
#include "prikazy/KnihyPrikazy.h"

#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "export/Export1.h"
#include "ledger/Format.h"
#include "ledger/Kniha.h"
#include "ledger/Knihy.h"
#include "ledger/Pomocne.h"
#include "prikazy/ExportPrikazy.h"
#include "prikazy/OtviraciDialog.h"
#include "print/Sestavy.h"
#include "zaloha/DalsiKniha.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kasibo {

namespace {

const QString FiltrKnih = QStringLiteral("Pokladní kniha (*.mdb)|*.mdb");

// A new book's file from the save dialog, or empty on Storno.
QString vyberNovySoubor(QWidget *okno, const QString &navrh)
{
    const std::optional<VolbaSouboru> volba = ukladaciDialog().vyber(okno, FiltrKnih, navrh, 1);
    if (!volba)
        return {};
    // The extension is settled first and the path made absolute after it, so the result no longer
    // depends on the working directory.
    return QFileInfo(upravPriponu(volba->soubor, QStringLiteral(".mdb"))).absoluteFilePath();
}

}   // namespace

QString VyberKnihuKOtevreni(QWidget *okno, const QString &souborKnihy)
{
    return otviraciDialog().vyber(okno, QStringLiteral("Otevřít knihu"), QFileInfo(souborKnihy).absolutePath(),
                                  QStringLiteral("Pokladní knihy (*.mdb);;Všechny soubory (*)"));
}

QString ZalozNovouKnihu(QWidget *okno, const QString &souborKnihy)
{
    const QString soubor = vyberNovySoubor(
        okno, QFileInfo(souborKnihy).absoluteDir().filePath(QStringLiteral("Nová kniha.mdb")));
    if (soubor.isEmpty())
        return {};
    KurzorCekani kurzor;
    zalozKnihu(soubor);
    return soubor;
}

QString UzaverkaRoku(QWidget *okno, Kniha &kniha, const QString &souborKnihy, bool lzeOtevrit)
{
    // Early in a year the year that ends is the one before.
    quint16 rok = quint16(std::max<int>(OdRokuVyberu(kniha), AktualniRok() - 1));
    // In 2025 a book starting in 2020 offers 2024, while one starting in 2025 offers max(2025,
    // 2024) = 2025, never a year before its own first.
    if (!VyberRok(rok, quint16(OdRokuVyberu(kniha)), QStringLiteral("Uzávěrka roku")))
        return {};
    qint64 zustatek = 0;
    {
        // The inner block ends the wait cursor before a warning or the save dialog can appear.
        KurzorCekani kurzor;
        zustatek = ZustatekKonceRoku(kniha, rok);
    }
    // An empty reason means the closing may go on.
    if (const QString duvod = DuvodOdmitnutiUzaverky(rok, zustatek); !duvod.isEmpty()) {
        ZpravaVarovani(QStringLiteral("Uzávěrka roku"), duvod);
        return {};
    }
    const QString soubor = vyberNovySoubor(okno, jmenoKnihyNaRok(souborKnihy, rok + 1));
    if (soubor.isEmpty())
        return {};
    {
        KurzorCekani kurzor;
        zalozKnihuNaRok(soubor, rok, zustatek);
    }
    // All six texts go in with one arg call, so a "%1" inside the file's path is not taken for
    // another place to fill.
    const QString popis =
        QStringLiteral("Kniha na rok %1 je založená v souboru „%2“. Jejím prvním záznamem je příjem PPD0001 ze dne %3 "
                       "„%4“: %5, zůstatek pokladny na konci roku %6. Dosavadní kniha zůstala beze změny.")
            .arg(QString::number(rok + 1), QDir::toNativeSeparators(soubor), kratkeDatum(DatumPocatecnihoStavu(rok)),
                 QString::fromUtf8(PopisPocatecnihoStavu), FormatPenez(zustatek), QString::number(rok));
    // The new book is already written here; the empty result only keeps the current one open.
    if (!lzeOtevrit) {
        ZpravaInfo(QStringLiteral("Uzávěrka roku"), popis);
        return {};
    }
    // This arg belongs to the appended question alone, so the finished text before it is not
    // searched for places again.
    if (ZpravaDotaz(QStringLiteral("Uzávěrka roku"),
                    popis + QStringLiteral("\r\n\r\nChcete knihu na rok %1 otevřít?").arg(rok + 1), 1) != OdpovedAno)
        return {};
    return soubor;
}

}   // namespace kasibo
