/*
 * Checks a file before it is opened as a book, makes new book files and works out the balance that
 * a closed year hands on. Both ways of making a book refuse an existing target first, only then
 * set up the NovaKniha guard, and let vytvorPrazdnou make the file and its table. An exception
 * after that unwinds through the guard, which deletes the unfinished file. The order matters: a
 * guard set up before the check would delete a file that was there already.
 */
#include "zaloha/DalsiKniha.h"

#include "data/Errors.h"
#include "ledger/Format.h"
#include "ledger/Kniha.h"
#include "ledger/Schema.h"
#include "zaloha/Obnova.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace kasibo {

namespace {

QString nativni(const QString &cesta)
{
    return QDir::toNativeSeparators(cesta);
}

// A book being made: removed again unless it was finished.
struct NovaKniha
{
    QString soubor;
    // Set as the last step of making a book; until then the destructor, which also runs when an
    // exception passes, deletes the file.
    bool hotovo = false;
    ~NovaKniha()
    {
        if (!hotovo)
            QFile::remove(soubor);
    }
};

// Refuses a target that is there already: nothing of it is touched, not even by the clean-up.
void overNovySoubor(const QString &soubor)
{
    // exists() follows links and is false for a link whose target is missing, so links are asked
    // about separately.
    if (QFileInfo::exists(soubor) || QFileInfo(soubor).isSymLink())
        throw ChybaSouboru(
            QStringLiteral("Soubor „%1“ už existuje. Zvolte pro novou knihu jiné jméno.").arg(nativni(soubor)));
    if (!QFileInfo(soubor).absoluteDir().exists())
        throw ChybaSouboru(QStringLiteral("Knihu „%1“ nelze založit: složka neexistuje.").arg(nativni(soubor)));
}

// Leaves `kniha` attached to the new file; the caller detaches it.
void vytvorPrazdnou(Kniha &kniha, const QString &soubor)
{
    if (!Kniha::VytvorDatabazi(soubor))
        throw ChybaSouboru(QStringLiteral("Knihu „%1“ nelze založit: do složky nelze zapisovat.").arg(nativni(soubor)));
    kniha.pripoj(soubor);
    if (!kniha.VytvorTabulku())
        throw ChybaSouboru(QStringLiteral("V knize „%1“ se nepodařilo založit tabulku záznamů.").arg(nativni(soubor)));
}

}   // namespace

ProverkaKnihy proverKnihu(const QString &soubor)
{
    ProverkaKnihy p;
    const KontrolaZalohy k = zkontrolujZalohu(soubor);
    // A failed check that reports foreign objects still counts as openable, and its reason is
    // dropped here.
    if (!k.ok && !k.ciziObjekty) {
        p.duvod = k.duvod;
        return p;
    }
    p.ok = true;
    const QFileInfo f(soubor);
    // The database writes its journal beside the file: a folder that takes no file makes the
    // book read-only as much as a file that cannot be written.
    p.pouzeCteni = !f.isWritable() || !QFileInfo(f.absolutePath()).isWritable();
    return p;
}

QString TextNeotevreneKnihy(const QString &soubor, const QString &duvod)
{
    return QStringLiteral("Knihu „%1“ nelze otevřít: %2\r\nZůstává otevřená dosavadní kniha.")
        .arg(nativni(soubor), duvod);
}

QString TextKnihyJenProCteni(const QString &soubor)
{
    return QStringLiteral("Do knihy „%1“ nelze zapisovat (soubor nebo jeho složka je jen pro čtení). Kniha se "
                          "otevře jen pro čtení: záznamy lze prohlížet, tisknout a exportovat, ale ne měnit.")
        .arg(nativni(soubor));
}

void zalozKnihu(const QString &soubor)
{
    overNovySoubor(soubor);
    NovaKniha nova{soubor};
    {
        // The block ends the life of `kniha` before the guard's, also on an exception, so the
        // guard deletes the file only after the book object is gone.
        Kniha kniha;
        vytvorPrazdnou(kniha, soubor);
        kniha.odpoj();
    }
    nova.hotovo = true;
}

qint64 ZustatekKonceRoku(Kniha &kniha, int rok)
{
    // Dates compare as text: for 2024 the bound is "2025-01-01", so even a 31 December value with
    // a time after it counts. Income of 500 and expense of 200 give 300; rows with another Pohyb
    // are left out.
    const QVariant v = kniha.jednaHodnota(
        QStringLiteral("SELECT SUM(CASE WHEN Pohyb = 1 THEN Castka ELSE -Castka END) FROM Data WHERE (Datum < ?) "
                       "AND (Pohyb IN (0, 1))"),
        {QDate(rok + 1, 1, 1).toString(QStringLiteral("yyyy-MM-dd"))});
    // SUM over no rows is NULL, which means a balance of 0.
    return v.isNull() ? 0 : v.toLongLong();
}

QDate DatumPocatecnihoStavu(int rokUzaverky)
{
    return QDate(rokUzaverky + 1, 1, 1);
}

QString DuvodOdmitnutiUzaverky(int rok, qint64 zustatek)
{
    if (zustatek < 0)
        return QStringLiteral("Zůstatek pokladny na konci roku %1 je záporný (%2). V pokladně nemůže být méně než nic, "
                              "a tak ho nelze převést jako počáteční stav do knihy dalšího roku. Opravte nejdříve "
                              "záznamy roku %1.")
            .arg(rok)
            .arg(FormatPenez(zustatek));
    // 2147483647 still fits, 2147483648 is refused. Zero passes both tests and gives an opening
    // record of 0.
    if (zustatek > std::numeric_limits<qint32>::max())
        return QStringLiteral("Zůstatek pokladny na konci roku %1 (%2) je větší, než kolik pojme jeden záznam.")
            .arg(rok)
            .arg(FormatPenez(zustatek));
    return {};
}

void zalozKnihuNaRok(const QString &cil, int rok, qint64 zustatek)
{
    // Comes before anything touches the disk, and it is what makes the narrowing to qint32 below
    // lossless.
    if (const QString duvod = DuvodOdmitnutiUzaverky(rok, zustatek); !duvod.isEmpty())
        throw Chyba(duvod);
    overNovySoubor(cil);
    NovaKniha nova{cil};
    {
        Kniha kniha;
        vytvorPrazdnou(kniha, cil);
        kniha.otevriKnihu();
        // The record rules number it (the first of the series) and give it its prefix; without
        // a question asker the cash box's guards stay silent, as for any bulk work.
        Dataset &ds = kniha.data();
        ds.append();
        ds.setValue(Pole::Datum, DatumPocatecnihoStavu(rok));
        ds.setValue(Pole::Popis, QString::fromUtf8(PopisPocatecnihoStavu));
        ds.setValue(Pole::Pohyb, int(Pohyb::Prijem));
        ds.setValue(Pole::Castka, qint32(zustatek));
        if (!ds.post())
            throw ChybaSouboru(
                QStringLiteral("Do knihy „%1“ se nepodařilo zapsat počáteční stav pokladny.").arg(nativni(cil)));
        kniha.odpoj();
    }
    nova.hotovo = true;
}

}   // namespace kasibo
