#include "settings/Umisteni.h"
#include "settings/StavProgramu.h"

#include "settings/Tini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The installed layout, relative to the executable's folder (set by the build from the install
// rules, so that an installed tree can be moved as a whole).
#ifndef KASIBO_SDILENA_RELATIVNE
#define KASIBO_SDILENA_RELATIVNE "../share/kasibo"
#endif
#ifndef KASIBO_MODUL_RELATIVNE
#define KASIBO_MODUL_RELATIVNE "../lib/kasibo"
#endif

namespace kasibo {

namespace {

QString sLomitkem(const QString &slozka)
{
    QString s = QDir::cleanPath(QDir(slozka).absolutePath());
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}

bool jeSlozka(const QString &cesta)
{
    return QFileInfo(cesta).isDir();
}

} // namespace

Umisteni Umisteni::urci(const QString &slozkaProgramu, const QString &slozkaDatUzivatele)
{
    Umisteni u;
    u.m_program = sLomitkem(slozkaProgramu);
    const QString sdilena = sLomitkem(u.m_program + QStringLiteral(KASIBO_SDILENA_RELATIVNE));
    const QString modul = sLomitkem(u.m_program + QStringLiteral(KASIBO_MODUL_RELATIVNE));
    const QString sablonyVedle = u.m_program + QString::fromLatin1(SlozkaSablon);

    // The bin/ folder of an installation is never a program folder, even where its owner (root,
    // or a user who installed into a prefix of their own) could write there: the ledger would
    // end up among the system's executables.
    const bool rozlozeniInstalace = jeSlozka(sdilena + QString::fromLatin1(SlozkaSablon)) && !jeSlozka(sablonyVedle);
    const bool zapisovatelna = QFileInfo(u.m_program).isWritable();
    // The user's own files beside the executable make the folder portable whatever its rights:
    // a ledger that cannot be written is still the one to show.
    const bool souboryUzivatele = QFileInfo::exists(u.m_program + QString::fromLatin1(SouborDatabaze)) ||
                                  QFileInfo::exists(u.m_program + QString::fromLatin1(SouborNastaveni));

    if (!rozlozeniInstalace && (zapisovatelna || souboryUzivatele)) {
        u.m_druh = Druh::Prenosne;
        u.m_pouzeCteni = !zapisovatelna;
        u.m_data = u.m_sdilena = u.m_modul = u.m_program;
        return u;
    }
    u.m_druh = Druh::Instalovane;
    u.m_data = sLomitkem(slozkaDatUzivatele);
    // A portable folder on a medium that cannot be written still has its templates and its
    // module beside the executable.
    u.m_sdilena = jeSlozka(sdilena) && !jeSlozka(sablonyVedle) ? sdilena : u.m_program;
    u.m_modul = jeSlozka(modul) ? modul : u.m_program;
    return u;
}

Umisteni Umisteni::programu()
{
    return urci(QCoreApplication::applicationDirPath(),
                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString Umisteni::databaze() const
{
    return m_data + QString::fromLatin1(SouborDatabaze);
}

QString Umisteni::nastaveni() const
{
    return m_data + QString::fromLatin1(SouborNastaveni);
}

QString totoznaCestaSouboru(const QString &cesta)
{
    const QFileInfo soubor(cesta);
    const QString kanonicka = soubor.canonicalFilePath();
    if (!kanonicka.isEmpty())
        return kanonicka;
    const QString slozka = QFileInfo(soubor.absolutePath()).canonicalFilePath();
    return slozka.isEmpty() ? QDir::cleanPath(soubor.absoluteFilePath()) : QDir(slozka).filePath(soubor.fileName());
}

QString Umisteni::stav() const
{
    return m_data + QString::fromLatin1(SouborStavu);
}

QString Umisteni::sablona(const QString &relativni) const
{
    const QString uzivatelova = QDir(m_data).absoluteFilePath(relativni);
    if (m_data != m_sdilena && QFileInfo(uzivatelova).isFile())
        return uzivatelova;
    return QDir(m_sdilena).absoluteFilePath(relativni);
}

QString Umisteni::napovedaChm() const
{
    return m_program + QString::fromLatin1(SouborNapovedyChm);
}

QString Umisteni::slozkaNapovedyHtml() const
{
    return m_sdilena + QString::fromLatin1(SlozkaNapovedy) + QLatin1Char('/');
}

Umisteni::Napoveda Umisteni::napoveda() const
{
    if (QFileInfo::exists(napovedaChm()))
        return Napoveda::Chm;
    if (QFileInfo(slozkaNapovedyHtml() + QStringLiteral("index.html")).isFile())
        return Napoveda::Html;
    return Napoveda::Zadna;
}

bool Umisteni::pripravSlozkuDat() const
{
    return QDir().mkpath(m_data);
}

QString TextSlozkyJenProCteni(const QString &slozkaProgramu, bool knihaExistuje)
{
    const QString slozka = QDir::toNativeSeparators(QDir::cleanPath(slozkaProgramu));
    const QString coDelat = QStringLiteral(
        "zkopírujte celou složku programu na místo, kam smíte zapisovat (například do svých "
        "dokumentů), a spusťte program odtud; nebo požádejte správce počítače o právo zápisu do "
        "této složky.");
    if (!knihaExistuje)
        return QStringLiteral("Do složky programu „%1“ nelze zapisovat a pokladní kniha „%2“ v ní není, "
                              "takže ji v ní nelze ani založit.\r\n\r\nChcete-li s programem pracovat, "
                              "%3\r\n\r\nAplikace bude ukončena.")
            .arg(slozka, QString::fromLatin1(SouborDatabaze), coDelat);
    return QStringLiteral("Do složky programu „%1“ nelze zapisovat. Pokladní kniha se proto otevře jen pro čtení: "
                          "záznamy lze prohlížet, tisknout a exportovat, ale nelze je přidávat, opravovat ani mazat "
                          "a nelze ani uložit nastavení.\r\n\r\nChcete-li v knize pracovat, %2")
        .arg(slozka, coDelat);
}

QString TextNastaveniJenProCteni(const QString &slozkaProgramu)
{
    return QStringLiteral("Nastavení nelze uložit: do složky programu „%1“ nelze zapisovat.\r\n\r\nZkopírujte "
                          "celou složku programu na místo, kam smíte zapisovat, a změňte nastavení tam; nebo "
                          "požádejte správce počítače o právo zápisu do této složky.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(slozkaProgramu)));
}

} // namespace kasibo
