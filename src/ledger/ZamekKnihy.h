#pragma once
// One copy of the program per ledger: a lock file beside the ledger, a small note of who holds
// it, and a local channel through which a second copy on the same computer asks the first one
// to bring its window to the front.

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
    // releasing it (crash, kill) on this computer is recognised and taken over.
    Vysledek zamkni();
    bool drzi() const { return m_drzi; }
    DrzitelZamku drzitel() const;

    // Asks the copy that holds the ledger on this computer to show its window.
    // True when it took the request.
    bool zadejZobrazeni() const;

    QString souborZamku() const;
    QString souborUdaju() const;
    static QString nazevKanalu(const QString &cestaKnihy);

signals:
    // Another copy wants this one's window in front.
    void zadostOZobrazeni();

private:
    void zapisUdaje();
    void spustKanal();

    QString m_cestaKnihy;
    std::unique_ptr<QLockFile> m_zamek;
    QLocalServer *m_kanal = nullptr;
    bool m_drzi = false;
};

// The refusal shown by a second copy: who holds the ledger, from which computer and since when.
QString TextObsazeneKnihy(const QString &cestaKnihy, const DrzitelZamku &drzitel);

} // namespace kasibo
