#pragma once
// One copy of the program per ledger: a lock file beside the ledger, a small note of who holds
// it, and a local channel through which a second copy on the same computer asks the first one
// to bring its window to the front.
//
// The ledger is known by what it is, not by the name it was reached by: the lock file sits beside
// the file a symbolic link leads to, and the ledger file itself carries a lock of its own, so
// that a hard link (another name of the same file) meets the copy that holds it too.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace kasibo {

struct DrzitelZamku
{
    QString uzivatel;     // empty when unknown
    QString pocitac;      // empty when unknown
    QDateTime od;         // invalid when unknown
    bool tentoPocitac = false;
    // False when the holder is known to be gone (its lock is no longer held by any process on
    // this computer) and the lock could not be cleared by itself.
    bool procesBezi = true;
};

class ZamekKnihy : public QObject
{
    Q_OBJECT
public:
    enum class Vysledek {
        Zamceno,     // this copy holds the ledger now
        Obsazeno,    // another running copy holds it (drzitel() says who)
        BezZamku,    // the folder cannot hold a lock (read-only); nobody else can write there either
    };

    // `cestaKnihy`: the ledger's full path (the file need not exist yet).
    explicit ZamekKnihy(const QString &cestaKnihy, QObject *parent = nullptr);
    ~ZamekKnihy() override;

    // Takes the lock without waiting. A lock left behind by a run that ended without
    // releasing it (crash, kill) on this computer is recognised and taken over, and so is a lock
    // file that says nothing readable (empty, cut short, unreadable) while no process holds it.
    Vysledek zamkni();
    // Takes over a lock whose holder is gone (drzitel().procesBezi is false), at the user's word.
    Vysledek prevezmi();
    // The ledger file may have been created after zamkni(): its own lock follows then.
    void zamkniSoubor();
    bool drzi() const { return m_drzi; }
    DrzitelZamku drzitel() const;

    // Asks the copy that holds the ledger on this computer to show its window.
    // True when it took the request.
    bool zadejZobrazeni() const;

    QString souborZamku() const;
    QString souborUdaju() const;
    // The same for every name of one ledger file (links included).
    static QString nazevKanalu(const QString &cestaKnihy);
    // The path by which the ledger is known: symbolic links resolved, the folder too when the
    // file does not exist yet.
    static QString totoznaCesta(const QString &cestaKnihy);

signals:
    // Another copy wants this one's window in front.
    void zadostOZobrazeni();

private:
    void zapisUdaje();
    void spustKanal();
    void zastavKanal();
    // The ledger file's own lock (shared when it can only be read); false while another copy
    // holds it. True also where the file or such locks do not exist.
    bool zamkniTotoznost();
    void pustZamky();
    // Whether some process holds the lock file, as far as this computer can tell.
    bool zamekDrzen() const;
    // Removes the lock file when no process holds it; true when it is gone.
    bool odstranOpustenyZamek();

    QString m_cestaKnihy;
    std::unique_ptr<QLockFile> m_zamek;
    QLocalServer *m_kanal = nullptr;
    QString m_nazevKanalu;
    int m_souborKnihy = -1;   // descriptor carrying the ledger file's own lock
    bool m_drzi = false;
    bool m_obsazenoJinymJmenem = false;   // refused by the ledger file's own lock
};

// The refusal shown by a second copy: who holds the ledger, from which computer and since when.
QString TextObsazeneKnihy(const QString &cestaKnihy, const DrzitelZamku &drzitel);
// The question when the holder on this computer is gone but its lock stayed: take the book over?
QString TextOpustenehoZamku(const QString &cestaKnihy, const DrzitelZamku &drzitel);

} // namespace kasibo
