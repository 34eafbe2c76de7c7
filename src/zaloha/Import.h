#pragma once
// Adding the records of the program's own export files to a book (the files are read in
// formaty/Cteni.h).
//
// The work has three steps, so that the user sees everything before anything is written:
//  1. nactiExport reads the whole file and checks every row by the record rules.
//  2. pripravImport compares the rows with the book: numbers already used are marked, and
//     the figures of the summary are computed for both answers to them (skip or renumber).
//  3. zapisImport adds the rows in one transaction: all or nothing. Ids come from the
//     database.

#include "data/Errors.h"
#include "formaty/Cteni.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kasibo {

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
// pass 9999 or when another desk has since saved a number of the file, ChybaDatabaze when
// the database refuses (a server's user without the right to insert, too), PraceZrusena.
int zapisImport(const QSqlDatabase &db, const ObsahExportu &obsah, const SouhrnImportu &souhrn, ObsazenaCisla volba,
                const PrubehImportu &prubeh = {});

} // namespace kasibo
