#pragma once
// The ledger: the connection to its file or server, the table Data, its datasets and the record
// rules that hang on the ledger dataset's events (default date, next voucher number, checks
// before saving). One class over several sources, one concern each (the groups below).

#include "data/Dataset.h"
#include "data/SqlDialekt.h"
#include "data/Stroj.h"
#include "ledger/Aplikace.h"
#include "ledger/Obdobi.h"
#include "settings/Server.h"
#include "settings/Tini.h"
#include "settings/Umisteni.h"

#include <QDate>
#include <QElapsedTimer>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kasibo {

// How long a statement waits for a database that another connection is writing.
inline constexpr int CekaniNaDatabaziMs = 5000;

class Kniha : public QObject
{
    Q_OBJECT
public:
    explicit Kniha(QObject *parent = nullptr);
    ~Kniha() override;

    // --- settings, and how the rules tell and ask the user (Kniha.cpp) -----------------------
    void setNastaveni(const TINI *ini) { m_ini = ini; }
    const TINI &nastaveni() const;
    // The date of the last record saved: a new record's date when the settings ask for it.
    QDate PosledniDatum;

    // Shows a refusal to the user (an information box in the program).
    std::function<void(const QString &)> zprava;
    // Asks the user before a questionable save or deletion: caption, text and kind as a question
    // box takes them, answered as the box answers. The main window sets it; without it the
    // cash box's guards (negative balance, cash limit) ask nothing and cost nothing, and a
    // description longer than its column is cut without asking.
    std::function<Odpoved(const QString &, const QString &, int)> dotaz;

    // --- connecting to a file or the server, the template, the table (KnihaSpojeni.cpp) --------
    // The empty database carried in the resources, byte for byte.
    static QByteArray sablonaDatabaze();
    // Writes the template to a new file at `cesta`, never over an existing file; true when the
    // file exists afterwards (written here or by another copy meanwhile).
    static bool VytvorDatabazi(const QString &cesta);
    // Opens the connection to an existing file; throws ChybaDatabaze when it is not a
    // database this program can use. The file is never changed by a failed attempt. With
    // `pouzeCteni` the file is opened so that nothing can write it (a folder or a file the
    // user may not change).
    void pripoj(const QString &cesta, bool pouzeCteni = false);
    // The ledger may be read but not changed: the window offers no command that writes.
    bool pouzeCteni() const { return m_pouzeCteni; }
    // Opens the connection to the ledger on a PostgreSQL server instead of the file; throws
    // ChybaDatabaze with the server's message when it cannot be reached or refuses. An empty
    // password leaves it to the server's password file or PGPASSWORD.
    void pripojServer(const NastaveniServeru &server, const QString &heslo = {});
    bool pripojeno() const;
    // The engine of the book: what it can do (several desks, a backup as a copy of its file).
    const Stroj &stroj() const { return Stroj::pro(m_db); }
    // Its SQL.
    const SqlDialekt &dialekt() const { return stroj().dialekt(); }
    void odpoj();
    // Whether the book holds a table of that name, in any case of its letters.
    bool ExistujeTabulka(const QString &jmeno);
    // Creates the table Data (and on the server the announcement of its changes) in one
    // transaction; false when it failed, with nothing created.
    bool VytvorTabulku();
    // On the server: makes sure that every change of Data is announced to the other desks
    // (the trigger may be missing on a table created by other means). False when it failed.
    bool pripravOznamovani();

    // --- the book's datasets, opening and closing it, single values (Kniha.cpp) --------------
    Dataset &data() { return *m_data; }          // the ledger, in ledger order
    Dataset &funkce() { return *m_funkce; }      // scratch dataset for single values
    Dataset &sestavy() { return *m_sestavy; }    // reports and exports
    QSqlDatabase databaze() const { return m_db; }

    // Opens (or reopens) the ledger in date order and sets the date display format. A broken
    // server connection is opened again first, and a table whose columns another program
    // changed is refused with a Czech ChybaDatabaze.
    void otevriKnihu();
    // A bound on the rows the next openings read (the first ones in ledger order), for a first
    // screen shown before the whole ledger is read; 0 reads every row. The owner clears it and
    // opens the ledger again before anything acts on its rows.
    void nastavPrvniRadky(int radku) { m_prvniRadky = radku; }
    // Closes the scratch dataset and the ledger.
    void zavri();

    // The period view (KnihaObdobi.cpp): the ledger holds only the period's records, and those
    // saved while it is shown (also outside it) until the view changes. Nothing: the whole book.
    const std::optional<Obdobi> &zobrazeneObdobi() const { return m_obdobi; }
    // Shows the period (or the whole book) and reads the ledger again.
    void zobrazObdobi(const std::optional<Obdobi> &obdobi);

    // The records of the whole book as the table holds them, whatever the ledger shows.
    qint64 pocetZaznamu();

    // Single-value pattern on the scratch dataset: close, set the text, open, read the first
    // field of the first row, close whatever happens. Null or no row gives a null value.
    QVariant jednaHodnota(const QString &sql, const QVariantList &parametry = {});
    // The same for every field of the first row; no row gives an empty list.
    QVariantList jedenRadek(const QString &sql, const QVariantList &parametry = {});

    // --- checks of a table another program may have changed (KnihaKontroly.cpp) ---------------
    // Records whose values the record rules could never have stored (written by another
    // program): how many, and the voucher numbers of the first ten in ledger order.
    struct CiziHodnoty
    {
        int pocet = 0;
        QStringList cisla;
    };
    CiziHodnoty najdiCiziHodnoty();
    // The message about them at opening; empty when there are none.
    static QString ZpravaOCizichHodnotach(const CiziHodnoty &cizi);

    // --- record rules: numbering, totals, insert and post (KnihaPravidla.cpp) -----------------
    // The four digits after the highest voucher number; tells the user and throws Abort when
    // there is none (the series is used up, or the highest number does not end in four digits).
    QString NoveCisloDokladu();
    // Whether some record's number ends with these four digits already (true for anything but
    // four characters: no such number is free).
    bool PocetSCislem(const QString &cislice);
    qint64 SoucetPrijmu();
    qint64 SoucetVydaju();
    // The totals exactly as the file gives them: a whole number, or a fraction when some
    // record holds one (stored by another program).
    QVariant SoucetPresne(int pohyb);
    // Both of them (income, expense) from one pass over the table, as the status panel shows them.
    struct SouctyKnihy
    {
        QVariant prijmy;
        QVariant vydaje;
    };
    SouctyKnihy SouctyPresne();

    // Inside the writing transaction of a new record: the voucher's four digits, still free
    // when the record was begun, may have been taken since by another copy or program; the
    // record then takes the next free number, and the user is told after the save.
    void PriZapisu(Dataset &ds);

    // A new record: the next voucher number and the date the settings ask for.
    void ADODataSet1AfterInsert(Dataset &ds);
    // Before a record is saved (a broken server connection is opened again first): the fields
    // that must be filled and the values they may hold, the description's length, the cash
    // box's guards, the kind's letter of the voucher number; remembers the record's date.
    void ADODataSet1BeforePost(Dataset &ds);

    // --- watching the connection, reconnecting, other desks' changes (KnihaObnova.cpp) --------
    // Listens for the other desks' changes of Data (the server only; false on the file or when
    // the server refused). After each, soon and once for a burst of them, the ledger is read
    // again, keeping the current record, and zmenaJinde() follows. A record being edited or
    // inserted is left alone: the reading waits until the ledger is back in browse state.
    bool poslouchejZmeny();
    // A server connection that broke (the server restarted, the network dropped) is opened
    // again in place, with its settings and its listening. Throws the Czech lost-connection
    // error while the server stays unreachable; the file is left alone.
    void obnovSpojeni();
    // Reads the ledger again now (if it is in browse state), keeping the current record.
    void obnovPoZmeneJinde();
    // The server's connection is broken and has not been opened again yet. While it is, a look
    // every second finds out by itself when the server is back (the file: always false).
    bool spojeniPreruseno() const { return m_preruseno; }

    // --- the cash box's guards (KnihaStraz.cpp) ------------------------------------------------
    // Before the current record is deleted: whether taking it out would push the balance below
    // zero, and if so, whether the user still wants it gone. True: delete.
    bool OveritOdstraneni();

signals:
    // The ledger was read again after another desk changed the table: the totals are due.
    void zmenaJinde();
    // The connection to the server broke (false) or was opened again (true).
    void stavSpojeni(bool spojeno);

private:
    // Settings and messages.
    void oznam(const QString &text);
    const TINI *m_ini = nullptr;

    // Connecting.
    void nastavSpojeni(QSqlDatabase db);
    QString m_spojeni;
    QSqlDatabase m_db;
    bool m_pouzeCteni = false;

    // The period view.
    void zapamatujZobrazeny();
    std::optional<Obdobi> m_obdobi;
    QVariantList m_navic;   // keys of records saved outside the shown period
    int m_prvniRadky = 0;

    // The book's datasets.
    std::unique_ptr<Dataset> m_data;
    std::unique_ptr<Dataset> m_funkce;
    std::unique_ptr<Dataset> m_sestavy;

    // Checks.
    void zkontrolujSloupce();

    // Record rules.
    void zkratPopis(Dataset &ds);
    QString m_zmenaCisla;    // told after the save that gave the record another number
    QString m_noveCislo;

    // Watching the connection and reconnecting.
    // How often a server connection is looked at, and how long it waits between two attempts to
    // reach a server that went away (milliseconds).
    static constexpr int IntervalHlidani = 1000;
    static constexpr int PauzaMeziPokusy = 2000;
    void pripravObnovu();
    void hlidejSpojeni();
    void poObnoveniSpojeni();
    void nastavPreruseni(bool preruseno);
    QTimer m_casovacObnovy;
    bool m_cekaObnova = false;
    QTimer m_hlidacSpojeni;
    QElapsedTimer m_posledniPokus;   // the last attempt to reach the server again
    QElapsedTimer m_zacatekObnovy;   // when the attempt in progress began
    bool m_obnovaBezi = false;       // an attempt is under way without blocking the window
    bool m_preruseno = false;

    // The cash box's guards.
    bool ptatSe() const { return bool(dotaz); }
    // A guard's question, Yes or No: Yes goes on, No refuses the save and leaves the record as
    // typed. The box has no answer that drops the record, so no key can lose what was typed.
    void zeptatSe(const QString &text);
    void zkontrolujPokladnu(Dataset &ds);
    bool souhrnyZustatku();
    // The balance guard's short statement, kept prepared while the connection lasts.
    QSqlQuery m_konecKnihy;
    std::optional<bool> m_souhrnyZustatku;   // the monthly sums the balance query starts from; unknown before its first use
};

} // namespace kasibo
