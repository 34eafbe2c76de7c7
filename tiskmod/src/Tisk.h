#pragma once
// What the interface's calls do: read the template, lay the report out, and show the
// preview, print, save a PDF or search. Every failure becomes a Czech message; nothing throws.

#include "tiskmod/Rozhrani.h"

#include <QString>

class QWidget;

namespace tiskmod {

// Preview (rezim 1) or the print dialog (rezim 0). Messages go to a box over `rodic`.
void spustSestavu(QWidget *rodic, const QString &sablona, const QString &titulek, const QString &parametry,
                  int volba, int rezim, const Tabulka *tabulka);

// The search dialog over the table; it moves the table's current row.
void spustHledani(QWidget *rodic, Tabulka &tabulka);

// The report straight into a PDF file: a VysledekPdf. On failure `chyba` holds the message.
int sestavaDoPdf(const QString &sablona, const QString &titulek, const QString &parametry, int volba,
                 const Tabulka *tabulka, const QString &soubor, QString *chyba);

// The module's version text.
QString verze();

} // namespace tiskmod
