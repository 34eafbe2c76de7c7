#pragma once
// Reading records back from the program's own export files: the XLS (bare BIFF record
// stream, labels in code page 1250), XML (UTF-8, one element per field) and CSV (code page
// 1250, "|" separated, CR LF) files of both exports, the ledger table (Id, Datum,
// CisloDokladu, Popis, Pohyb, Castka) and the cash-book view (Id, Datum, Mesic, Rok,
// CisloDokladu, Popis, KodPohybu, Pohyb, Prijem, Vydaj).
//
// The work has three steps, so that the user sees everything before anything is written:
//  1. nactiExport reads the whole file: the format from the content, the header by name,
//     every row checked by the record rules (date, kind, amount, the number's form). A file
//     that cannot be read as an export is refused as a whole (ChybaImportu); a row that
//     cannot be taken is listed with its reason.
//  2. pripravImport compares the rows with the book: numbers already used are marked, and
//     the figures of the summary are computed for both answers to them (skip or renumber).
//  3. zapisImport adds the rows in one transaction: all or nothing. Ids come from the
//     database.

#include "data/Errors.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kasibo {

enum class FormatSouboru { XLS, XML, CSV };
enum class RozlozeniExportu { Tabulka, PokladniKniha };

QString nazevFormatu(FormatSouboru f);

// The file cannot be read as an export of this program; the message says why, in Czech.
class ChybaImportu : public KasiboError
{
public:
    using KasiboError::KasiboError;
};

// The user cancelled a long read or write; nothing was written.
class ImportZrusen : public std::exception
{
public:
    const char *what() const noexcept override { return "ImportZrusen"; }
};

// Progress: work done of the whole (bytes while reading, records while writing). Returning
// false cancels.
using PrubehImportu = std::function<bool(qint64 hotovo, qint64 celkem)>;

struct ZaznamImportu
{
    int radek = 0;          // the record's place in the file, 1 = first record
    QString datum;          // as stored: "YYYY-MM-DD" (or with " HH:MM:SS")
    QDate den;
    QString cislo;          // voucher number, its first letter set by the kind
    QString popis;          // null: none
    int pohyb = 0;          // 0 expense, 1 income
    qint64 castka = 0;
};

struct OdmitnutyRadek
{
    int radek = 0;
    QString cislo;
    QString duvod;
};

struct ObsahExportu
{
    FormatSouboru format = FormatSouboru::CSV;
    RozlozeniExportu rozlozeni = RozlozeniExportu::Tabulka;
    int nalezeno = 0;                        // records in the file
    std::vector<ZaznamImportu> zaznamy;      // records that passed the checks
    QList<OdmitnutyRadek> odmitnute;         // records that did not, in file order
};

// The format by the content (the extension does not count). Throws ChybaImportu for a file
// that is none of the three.
FormatSouboru rozpoznejFormat(const QByteArray &zacatek);

// Reads and checks the whole file. Throws ChybaImportu (the file is refused), FileError (it
// cannot be read) or ImportZrusen.
ObsahExportu nactiExport(const QString &soubor, const PrubehImportu &prubeh = {});
ObsahExportu nactiExport(const QByteArray &data, const PrubehImportu &prubeh = {});

// Parses a date as the exports write it (the locale's short format, a time of day after a
// space) or as ISO text. False when it is not a date.
bool ctiDatumExportu(QStringView text, QDate &den, QString &ulozeny);

struct CislaSouhrnu
{
    int pocet = 0;
    QDate od;
    QDate doDne;
    qint64 prijmy = 0;
    qint64 vydaje = 0;
};

struct SouhrnImportu
{
    int nalezeno = 0;                    // records in the file
    QList<OdmitnutyRadek> odmitnute;     // rows that cannot be taken at all
    QList<OdmitnutyRadek> obsazene;      // rows whose number the book (or an earlier row) uses
    std::vector<bool> obsazeno;          // per record of ObsahExportu::zaznamy
    CislaSouhrnu sPreskocenim;           // what is added when those rows are skipped
    CislaSouhrnu sPrecislovanim;         // ... or when they get new numbers
    int posledniCislo = 0;               // greatest running number once the kept ones are in
};

// Compares the records with the book on `db`: a number is taken when the book has a record
// with the same four digits of the running series, or an earlier record of the file has
// the same number.
SouhrnImportu pripravImport(const QSqlDatabase &db, const ObsahExportu &obsah);

enum class ObsazenaCisla { Preskocit, Precislovat };

// Adds the records in one transaction, through the book's engine (the file or a server);
// records with a taken number are skipped or get the next numbers at the end of the series.
// The numbers are compared with the book again under the numbering lock, so that another
// desk's saves since pripravImport are counted. On any error or a cancel nothing stays
// written. Returns the number of records added. Throws ChybaImportu when renumbering would
// pass 9999 or when another desk has since saved a number of the file, DatabaseError when
// the database refuses (a server's user without the right to insert, too), ImportZrusen.
int zapisImport(const QSqlDatabase &db, const ObsahExportu &obsah, const SouhrnImportu &souhrn, ObsazenaCisla volba,
                const PrubehImportu &prubeh = {});

} // namespace kasibo
