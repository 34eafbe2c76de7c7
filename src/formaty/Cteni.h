#pragma once
// Reading records back from the program's own export files: the XLS, XML and CSV files of
// both layouts (Rozlozeni.h). nactiExport reads the whole file: the format from the content,
// the header by name, every row checked by the record rules (date, kind, amount, the number's
// form). A file that cannot be read as an export is refused as a whole (ChybaImportu); a row
// that cannot be taken is listed with its reason. What the rows mean to a book is decided
// elsewhere (zaloha/Import.h).

#include "data/Errors.h"
#include "formaty/Formaty.h"
#include "formaty/Rozlozeni.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

namespace kasibo {

// The file cannot be read as an export of this program; the message says why, in Czech.
class ChybaImportu : public Chyba
{
public:
    using Chyba::Chyba;
};

// Progress: work done of the whole (bytes while reading, records while writing). Returning
// false cancels.
using PrubehImportu = std::function<bool(qint64 hotovo, qint64 celkem)>;

// Progress is reported after every this many records.
constexpr int KrokPrubehu = 2048;

// Calls `prubeh` (when there is one); throws PraceZrusena when it cancels.
void hlasPrubeh(const PrubehImportu &prubeh, qint64 hotovo, qint64 celkem);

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

// Reads and checks the whole file. Throws ChybaImportu (the file is refused), ChybaSouboru (it
// cannot be read) or PraceZrusena.
ObsahExportu nactiExport(const QString &soubor, const PrubehImportu &prubeh = {});
ObsahExportu nactiExport(const QByteArray &data, const PrubehImportu &prubeh = {});

// Parses a date as the exports write it (the locale's short format, a time of day after a
// space) or as ISO text. False when it is not a date.
bool ctiDatumExportu(QStringView text, QDate &den, QString &ulozeny);

} // namespace kasibo
