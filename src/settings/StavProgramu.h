#pragma once
// The program's own state between starts, kept apart from the user's settings file: the main
// window's geometry, the view options, the recently opened books, and what each book keeps of its
// own (by the book's identity, see `klicKnihy`). A JSON file, "Kasibo.stav", beside the settings
// file; keys are "Group/name". A missing, unreadable or broken file gives the defaults without a message (a broken
// one is moved aside as "Kasibo.stav.poskozeny"); a file that cannot be written keeps the state only
// for this run.
//
// Two copies of the program may write it at once: saving re-reads the file under a lock and lays
// only this copy's changed keys over it.

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>


namespace kasibo {

inline constexpr const char *SouborStavu = "Kasibo.stav";

class StavProgramu
{
public:
    // At most this many books in the recent list.
    static constexpr int NejviceNaposledy = 5;

    explicit StavProgramu(const QString &soubor);
    ~StavProgramu();
    StavProgramu(const StavProgramu &) = delete;
    StavProgramu &operator=(const StavProgramu &) = delete;

    const QString &soubor() const { return m_soubor; }

    // Program-wide values ("Okno/geometrie", "Zobrazeni/prubeznyZustatek", ...): numbers, texts,
    // booleans, lists and bytes. A value of another type than the caller expects is the caller's to
    // refuse (a window's geometry that does not restore, a width that is no number).
    QVariant hodnota(const QString &klic, const QVariant &vychozi = {}) const;
    void nastav(const QString &klic, const QVariant &hodnota);

    // A book's identity as a key: a file by its canonical path, a server book by its server,
    // database and table (see `identitaServeru`).
    static QString klicKnihy(const QString &identita);
    static QString identitaServeru(const QString &pocitac, int port, const QString &databaze,
                                   const QString &tabulka);
    QVariant hodnotaKnihy(const QString &identita, const QString &klic, const QVariant &vychozi = {}) const;
    void nastavKnihy(const QString &identita, const QString &klic, const QVariant &hodnota);

    // The recently opened books, the most recent first, at most NejviceNaposledy.
    QStringList naposledy() const;
    // Puts `cesta` first (once) and trims the list.
    void pridejNaposledy(const QString &cesta);
    void odeberNaposledy(const QString &cesta);

    // Writes what changed; false when the file cannot be written (the values stay for this run).
    bool uloz();

private:
    QString m_soubor;
    QJsonObject m_hodnoty;
    QSet<QString> m_zmenene;
    bool m_prepsat = false;   // the file on disk could not be read: written anew
};

} // namespace kasibo
