// Several books in one window: opening another book in place of the open one, the recent
// list, a new book and the year's closing.

#include "app/Hlavni_f.h"

#include "dialogy/Dialogy.h"
#include "dialogy/KurzorCekani.h"
#include "dialogy/Prikaz.h"
#include "ledger/Knihy.h"
#include "ledger/Start.h"
#include "ledger/ZamekKnihy.h"
#include "prikazy/KnihyPrikazy.h"
#include "prikazy/ZalohaPrikazy.h"
#include "zaloha/DalsiKniha.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace kasibo {

bool THlavni::otevriKnihu(const QString &soubor)
{
    if (Server.pouzit()) {
        Zprava(TextKnihyNaServeru(Server.popis(), soubor));
        return false;
    }
    const QString cesta = QFileInfo(soubor).absoluteFilePath();
    if (m_kniha.pripojeno() && stejnaKniha(cesta, m_souborKnihy))
        return true;
    ProverkaKnihy p;
    {
        KurzorCekani kurzor;
        p = proverKnihu(cesta);
    }
    if (!p.ok) {
        ZpravaVarovani(QStringLiteral("Upozornění"), TextNeotevreneKnihy(cesta, p.duvod));
        return false;
    }
    if (!vyresRozepsanyZaznam())
        return false;
    std::unique_ptr<ZamekKnihy> zamek = zamkniKnihu(QDir::toNativeSeparators(cesta));
    if (!zamek)
        return false;
    if (p.pouzeCteni)
        ZpravaInfo(QStringLiteral("Upozornění"), TextKnihyJenProCteni(cesta));

    // The open book closes as it does at the end of the program; its lock goes only after it.
    const QString predchozi = m_souborKnihy;
    const bool predchoziJenCteni = m_kniha.pouzeCteni();
    if (m_kniha.pripojeno() && !m_kniha.pouzeCteni())
        m_zaloha->zalohaPriZavreni(false);
    // The window's state (column widths, view options) goes over to the next book.
    ulozStavOkna();
    m_kniha.odpoj();
    m_zamek = std::move(zamek);
    m_souborKnihy = cesta;

    VysledekStartu start = otevriSoubor(QDir::toNativeSeparators(cesta), p.pouzeCteni);
    m_zamek->zamkniSoubor();
    if (start.stav != Start::Otevreno && start.stav != Start::CiziObjekty) {
        // The check passed but the opening failed (the file changed in between): back to the
        // book that was open.
        ZpravaVarovani(QStringLiteral("Upozornění"),
                       TextNeotevreneKnihy(cesta, start.chyba.isEmpty() ? QStringLiteral("Soubor není pokladní kniha.")
                                                                        : start.chyba));
        m_kniha.odpoj();
        m_zamek.reset();
        m_souborKnihy = predchozi;
        m_zamek = zamkniKnihu(QDir::toNativeSeparators(predchozi));
        if (m_zamek)
            otevriSoubor(QDir::toNativeSeparators(predchozi), predchoziJenCteni);
        poOtevreniKnihy();
        return false;
    }
    // The book left behind stays in the list, behind the new one.
    m_stav->pridejNaposledy(predchozi);
    poOtevreniKnihy();
    return true;
}

bool THlavni::vyresRozepsanyZaznam()
{
    Dataset &ds = m_kniha.data();
    if (ds.state() != DatasetState::Edit && ds.state() != DatasetState::Insert)
        return true;
    switch (ZpravaDotaz(QStringLiteral("Pozor!"),
                        QStringLiteral("Rozepsaný záznam není uložený. Chcete ho uložit, než se kniha zavře?\r\n\r\n"
                                       "Ano: záznam uložit. Ne: záznam zahodit. Storno: zůstat v této knize."),
                        3)) {
    case OdpovedAno:
        // A save the rules refuse keeps the record and the book.
        return ds.post();
    case OdpovedNe:
        ds.cancel();
        return true;
    default:
        return false;
    }
}

void THlavni::obnovNabidkuNaposledy()
{
    if (!m_menuNaposledy)
        return;
    // The action that asked for the rebuild may still be delivering its signal.
    for (QAction *a : m_menuNaposledy->actions()) {
        m_menuNaposledy->removeAction(a);
        a->deleteLater();
    }
    const QStringList seznam = Server.pouzit() ? m_stav->naposledy()
                                               : nabidkaNaposledy(m_souborKnihy, m_stav->naposledy(),
                                                                  StavProgramu::NejviceNaposledy);
    int n = 0;
    for (const QString &cesta : seznam) {
        const QFileInfo f(cesta);
        QAction *a = m_menuNaposledy->addAction(
            QStringLiteral("&%1 %2  (%3)").arg(++n).arg(f.fileName(), QDir::toNativeSeparators(f.absolutePath())));
        a->setObjectName(QStringLiteral("Naposledy_%1").arg(n));
        a->setData(cesta);
        a->setStatusTip(QDir::toNativeSeparators(cesta));
        a->setToolTip(QDir::toNativeSeparators(cesta));
        const bool otevrena = !Server.pouzit() && stejnaKniha(cesta, m_souborKnihy);
        a->setCheckable(otevrena);
        a->setChecked(otevrena);
        connect(a, &QAction::triggered, this, [this, cesta] { spustPrikaz([&] { otevriZNaposledy(cesta); }); });
    }
    m_menuNaposledy->setEnabled(!seznam.isEmpty());
}

void THlavni::otevriZNaposledy(const QString &soubor)
{
    if (!Server.pouzit() && !QFileInfo(soubor).isFile()) {
        ZpravaVarovani(QStringLiteral("Upozornění"),
                       TextNeotevreneKnihy(soubor, QStringLiteral("Soubor neexistuje. Ze seznamu naposledy otevřených "
                                                                  "knih se odebírá.")));
        m_stav->odeberNaposledy(soubor);
        m_stav->uloz();
        obnovNabidkuNaposledy();
        return;
    }
    otevriKnihu(soubor);
}

void THlavni::Akce_OtevritKnihuExecute()
{
    // On a server no file is asked for: otevriKnihu says why with an empty name.
    const QString soubor = Server.pouzit() ? QString() : VyberKnihuKOtevreni(this, m_souborKnihy);
    if (!soubor.isEmpty() || Server.pouzit())
        otevriKnihu(soubor);
}

void THlavni::Akce_NovaKnihaExecute()
{
    const QString soubor = Server.pouzit() ? QString() : ZalozNovouKnihu(this, m_souborKnihy);
    if (!soubor.isEmpty() || Server.pouzit())
        otevriKnihu(soubor);
}

void THlavni::Akce_UzaverkaRokuExecute()
{
    const QString soubor = UzaverkaRoku(this, m_kniha, m_souborKnihy, !Server.pouzit());
    if (!soubor.isEmpty())
        otevriKnihu(soubor);
}

}   // namespace kasibo
