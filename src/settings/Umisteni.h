#pragma once
// Where the program's files are.
//
// A portable program folder (not laid out as an installation, and either writable or holding the
// ledger "Kasibo.mdb" or the settings "Kasibo.ini") keeps everything beside the executable: the
// ledger, the settings, the templates "Ses/" and the help. A portable folder that cannot be
// written (a CD, a share mounted read-only, a folder of another user) is still the one whose
// ledger the user means: it is opened read-only, never swapped for an empty one elsewhere.
// An installed program (a folder the user cannot write that holds neither file, or the bin/ of
// an installed layout) keeps the ledger and the settings in the user's data folder and reads the
// templates and the help from the installed share folder; a template that the user copied into
// the data folder's "Ses/" wins over the installed one. The print module is always loaded by its
// full path: beside the executable, or from the installed module folder.

#include <QString>

namespace kasibo {

// The ledger's database file in the data folder.
inline constexpr const char *SouborDatabaze = "Kasibo.mdb";
inline constexpr const char *SlozkaSablon = "Ses";
inline constexpr const char *SlozkaNapovedy = "napoveda";
inline constexpr const char *SouborNapovedyChm = "Kasibo.chm";

class Umisteni
{
public:
    enum class Druh { Prenosne, Instalovane };
    enum class Napoveda { Chm, Html, Zadna };

    // Decides for the executable's folder `slozkaProgramu`; `slozkaDatUzivatele` is the user's
    // data folder used when the program is installed.
    static Umisteni urci(const QString &slozkaProgramu, const QString &slozkaDatUzivatele);
    // For the running program: its executable's folder and QStandardPaths::AppDataLocation.
    static Umisteni programu();

    Druh druh() const { return m_druh; }
    bool prenosne() const { return m_druh == Druh::Prenosne; }
    // A portable folder that cannot be written: its ledger is only read, its settings only read.
    bool pouzeCteni() const { return m_pouzeCteni; }

    // Folders, each with its trailing separator.
    const QString &slozkaProgramu() const { return m_program; }
    const QString &slozkaDat() const { return m_data; }
    const QString &slozkaSdilena() const { return m_sdilena; }
    const QString &slozkaModulu() const { return m_modul; }

    QString databaze() const;
    QString nastaveni() const;
    // The program's state between starts (StavProgramu), beside the settings.
    QString stav() const;
    // A template named relative to the program ("Ses/Doklad.fr3"): the data folder's copy when
    // there is one, else the installed one (whose path is returned also when it is missing, so
    // that the message names the file the program looked for).
    QString sablona(const QString &relativni) const;
    QString napovedaChm() const;
    QString slozkaNapovedyHtml() const;
    // Which help the program has: a help file beside the executable first, then the HTML manual.
    Napoveda napoveda() const;

    // Makes the data folder when it is missing; false when it cannot be made.
    bool pripravSlozkuDat() const;

private:
    Druh m_druh = Druh::Prenosne;
    bool m_pouzeCteni = false;
    QString m_program;
    QString m_data;
    QString m_sdilena;
    QString m_modul;
};

// The path by which a file is known, the same for all its names: symbolic links resolved, the
// folder's too when the file does not exist yet, and "." and ".." taken out.
QString totoznaCestaSouboru(const QString &cesta);

// What the user is told at start-up about a program folder that cannot be written: with the
// ledger there it opens read-only; without one the program cannot go on.
QString TextSlozkyJenProCteni(const QString &slozkaProgramu, bool knihaExistuje);
// The refusal of the settings dialog in such a folder.
QString TextNastaveniJenProCteni(const QString &slozkaProgramu);

} // namespace kasibo
