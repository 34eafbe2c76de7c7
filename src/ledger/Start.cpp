/*
 * Brings a Kniha to an open ledger, from a file or from a server, and reports the outcome in
 * VysledekStartu. The steps run in a fixed order: connect, check the schema (for a file), create
 * the table when missing, read the ledger. The first step that fails sets `stav` and returns;
 * Otevreno is the initial value and stands when none did. After CiziObjekty the Kniha stays
 * connected, and odstranCiziAOtevri continues on that same connection.
 */
#include "ledger/Start.h"

#include "data/Errors.h"
#include "ledger/KontrolaSchematu.h"
#include "ledger/Kniha.h"
#include "ledger/Schema.h"

#include <QDir>
#include <QFileInfo>

namespace kasibo {

namespace {

// Creates the table Data when it is missing; false when it could not be created.
bool zajistiTabulku(Kniha &kniha, VysledekStartu &v)
{
    if (kniha.ExistujeTabulka(Pole::Tabulka))
        return true;
    if (!kniha.VytvorTabulku()) {
        v.stav = Start::NelzeZalozitTabulku;
        return false;
    }
    v.zalozenaTabulka = true;
    return true;
}

// Touches `stav` only on failure and returns nothing, so it has to be the last step of its
// callers.
void otevriKnihu(Kniha &kniha, VysledekStartu &v)
{
    try {
        kniha.otevriKnihu();
    } catch (const Chyba &e) {
        v.stav = Start::NelzeOtevrit;
        v.chyba = e.message();
    }
}

} // namespace

VysledekStartu otevriPriStartu(Kniha &kniha, const QString &souborDatabaze, bool pouzeCteni)
{
    VysledekStartu v;
    if (!QFileInfo::exists(souborDatabaze)) {
        // A read-only start creates nothing, so a missing file falls through to the second check
        // and ends as a failure.
        if (!pouzeCteni)
            Kniha::VytvorDatabazi(souborDatabaze);
        // Whether the file is there now, not what the call said: that is what connecting needs.
        if (!QFileInfo::exists(souborDatabaze)) {
            v.stav = Start::NelzeZalozitDatabazi;
            return v;
        }
        v.zalozenaDatabaze = true;
    }

    try {
        kniha.pripoj(souborDatabaze, pouzeCteni);
    } catch (const Chyba &) {
        v.stav = Start::NelzePripojit;
        return v;
    }

    // Before anything writes to the file: a trigger of another program would act on the first
    // write already (the table created here, the balance check's sums made on first use).
    KontrolaSchematu k;
    try {
        k = zkontrolujSchema(kniha.databaze());
    } catch (const Chyba &) {
        // NelzePripojit means there is no usable connection, so the one just made is closed before
        // returning.
        kniha.odpoj();
        v.stav = Start::NelzePripojit;
        return v;
    }
    // Filled before any decision, so that a read-only opening reports these objects too.
    v.ciziObjekty = k.popisyCizich();
    if (k.dataJePohled) {
        v.stav = Start::NelzeZalozitTabulku;
        return v;
    }
    // Tested ahead of the foreign objects and of the read-only branch: removing the objects would
    // not mend the table, and reading alone would not either.
    if (!k.nepouzitelne.isEmpty()) {
        v.stav = Start::NelzeOtevrit;
        v.chyba = k.nepouzitelne.join(QLatin1Char(' ')) +
                  QStringLiteral(" Databázi zřejmě změnil jiný program; knihu nelze otevřít.");
        return v;
    }
    if (pouzeCteni) {
        if (k.chybiTabulka)
            v.stav = Start::NelzeZalozitTabulku;
        else
            otevriKnihu(kniha, v);
        return v;
    }
    if (!k.cizi.isEmpty()) {
        v.stav = Start::CiziObjekty;
        return v;
    }

    if (!zajistiTabulku(kniha, v))
        return v;

    otevriKnihu(kniha, v);
    return v;
}

VysledekStartu odstranCiziAOtevri(Kniha &kniha, const std::function<QString()> &zalohuj)
{
    VysledekStartu v;
    // Kept outside the try so that a failed backup reaches the caller as it is; inside, a Chyba
    // would be reported as a failed removal.
    v.zaloha = zalohuj();
    try {
        // The schema is read again, so what is reported and removed is what the database holds
        // now, not what an earlier call found.
        const KontrolaSchematu k = zkontrolujSchema(kniha.databaze());
        v.ciziObjekty = k.popisyCizich();
        odstranCiziObjekty(kniha.databaze(), k);
    } catch (const Chyba &e) {
        v.stav = Start::NelzeOtevrit;
        v.chyba = QStringLiteral("Objekty, které program nevytváří, se nepodařilo odstranit: %1").arg(e.message());
        return v;
    }
    if (!zajistiTabulku(kniha, v))
        return v;
    otevriKnihu(kniha, v);
    return v;
}

VysledekStartu otevriNaServeru(Kniha &kniha, const NastaveniServeru &server, const DotazNaHeslo &dotazNaHeslo)
{
    VysledekStartu v;
    // Empty at first, so the first attempt rests on what the client library finds itself. Later it
    // carries the last password typed, which pripojServer needs as well.
    QString heslo;
    VysledekSpojeni spojeni = zkusSpojeni(server, heslo);
    // Ends on success, on a failure that no password can cure, or when the user gives up; a
    // missing callback counts as giving up. Each new refusal hands its own reason to the next
    // question.
    while (!spojeni.ok && (spojeni.chybiHeslo || spojeni.spatneHeslo)) {
        if (!dotazNaHeslo || !dotazNaHeslo(heslo, spojeni.duvodHesla)) {
            v.stav = Start::ServerNedostupny;
            v.chyba = QStringLiteral("Bez hesla se k databázovému serveru „%1“ nelze připojit.\r\nAplikace bude ukončena.")
                          .arg(server.popis());
            return v;
        }
        spojeni = zkusSpojeni(server, heslo);
    }
    if (!spojeni.ok) {
        v.stav = Start::ServerNedostupny;
        v.chyba = zpravaNedostupnehoServeru(server, spojeni);
        return v;
    }

    try {
        // The trial connection is closed by now and this is a new one, so it can fail although the
        // trial succeeded. The handler builds a VysledekSpojeni by hand to give the same form of
        // message.
        kniha.pripojServer(server, heslo);
    } catch (const Chyba &e) {
        VysledekSpojeni chyba;
        chyba.textServeru = e.message();
        chyba.duvod = duvodOdmitnuti(e.message());
        v.stav = Start::ServerNedostupny;
        v.chyba = zpravaNedostupnehoServeru(server, chyba);
        return v;
    }

    if (!zajistiTabulku(kniha, v))
        return v;
    // A user who may not create the trigger still works with the book; the desk then learns of
    // the others' changes only when it reads the ledger again.
    kniha.pripravOznamovani();
    // Listening starts before the ledger is read; the other way round, a change made by another
    // desk between the two steps could go unnoticed.
    kniha.poslouchejZmeny();
    otevriKnihu(kniha, v);
    return v;
}

QString TextCizichObjektu(const QString &soubor, const QStringList &objekty, const QString &slozkaZaloh)
{
    QString text = QStringLiteral("Databáze \"%1\" obsahuje objekty, které program nevytváří:\r\n").arg(soubor);
    for (const QString &objekt : objekty)
        text += QStringLiteral("\r\n– ") + objekt;
    // arg() acts on this new part alone, not on the whole text, so a "%1" inside a file or object
    // name above is not replaced.
    text += QStringLiteral("\r\n\r\nMohou měnit nebo mazat záznamy knihy bez vědomí programu. Má je program "
                           "odstranit? Soubor se předtím zazálohuje do složky \"%1\".\r\n\r\n"
                           "Ano: objekty odstranit a knihu otevřít.\r\nNe: knihu otevřít jen pro čtení.")
                .arg(QDir::toNativeSeparators(slozkaZaloh));
    return text;
}

} // namespace kasibo
