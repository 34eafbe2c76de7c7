#pragma once
// Another book than the one open: the check of a file chosen to be opened, a new empty book,
// and the year's closing that starts the next year's book with the closing balance. Nothing
// here touches the open book's file: its connection is only read.

#include <QDate>
#include <QString>

namespace kasibo {

class Kniha;

struct ProverkaKnihy
{
    bool ok = false;
    QString duvod;             // why it cannot be opened (when not ok), a Czech sentence
    bool pouzeCteni = false;   // the file or its folder cannot be written: it opens read-only
};

// Whether `soubor` can be opened as a book, read without changing it: it exists and can be
// read, it is a database, undamaged (the integrity check), with the table Data of the ledger's
// columns and a schema the program knows. Objects of another program do not refuse it: the
// start-up asks about them as for any book.
ProverkaKnihy proverKnihu(const QString &soubor);

// "Knihu „…“ nelze otevřít: " and the reason; the open book stays.
QString TextNeotevreneKnihy(const QString &soubor, const QString &duvod);
// The notice for a book that opens read-only.
QString TextKnihyJenProCteni(const QString &soubor);

// A new empty book in `soubor`: the template and the table Data. Never over an existing file
// (ChybaSouboru naming it); a failure leaves no file behind.
void zalozKnihu(const QString &soubor);

// The balance at the end of `rok`: income minus expense of every record dated before
// 1 January of the next year, as the year report ends.
qint64 ZustatekKonceRoku(Kniha &kniha, int rok);

// The date and the description of the next year's first record.
inline constexpr const char *PopisPocatecnihoStavu = "Počáteční stav pokladny";
QDate DatumPocatecnihoStavu(int rokUzaverky);

// Why the year's closing cannot carry `zustatek` into the next book; empty when it can
// (a cash box never holds less than nothing, and one record holds a 32-bit amount).
QString DuvodOdmitnutiUzaverky(int rok, qint64 zustatek);

// The year's closing: the next year's book in `cil` (a new file, as zalozKnihu), with one
// record dated 1 January of rok + 1, "Počáteční stav pokladny", an income of `zustatek`,
// voucher PPD0001. Written by the record rules without the guards' questions, as bulk work
// is. Throws Chyba with the reason (DuvodOdmitnutiUzaverky, or the file's error); a failure
// leaves no file behind.
void zalozKnihuNaRok(const QString &cil, int rok, qint64 zustatek);

}   // namespace kasibo
