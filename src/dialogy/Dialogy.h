#pragma once
// Message boxes, shell helpers and the small modal pickers shared by all windows.
// Every box and every picker goes through the presenter (dialogy/Presenter.h).

#include "ledger/Aplikace.h"
#include "ledger/Pomocne.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

class QObject;
class QLabel;
class QWidget;

namespace kasibo {

// ---- Message boxes ---------------------------------------------------------------------------
// An empty caption (Nadpis) stands for the application title (Aplikace::titulek()).

// Information box captioned with the application title.
void Zprava(const QString &Text);
// Information box.
void ZpravaInfo(const QString &Nadpis, const QString &Text);
// Warning box.
void ZpravaVarovani(const QString &Nadpis, const QString &Text);
// Question. Druh: 1 Yes/No with a question mark, 2 Yes/No with a warning icon,
// 3 Yes/No/Cancel with a question mark, 4 Yes/No/Cancel with a warning icon; No is always the
// default button. Any other kind shows nothing and answers OdpovedZadna.
Odpoved ZpravaDotaz(const QString &Nadpis, const QString &Text, quint8 Druh);
// The standard error box for errors that a command did not handle: critical icon, OK,
// captioned with the application title.
void ZpravaChyba(const QString &Text);

// ---- Shell and small helpers -----------------------------------------------------------------

// Opens a document (a local path, spaces allowed, or an address such as "http://...") with the
// desktop's default handler. With non-empty Parametry, Soubor is started as a program with
// Parametry as its one argument. True when the desktop accepted the request; shows no message.
bool OtevritDokument(const QString &Soubor, const QString &Parametry);

// Loads Qt's own Czech texts (standard buttons "Ano", "Ne", "Storno", ...) into the application.
// Call once after the QApplication exists. False when the translation was not found.
bool NacistPrekladQt();

// ---- Event handlers of the dialogs built in code ---------------------------------------------

// The link label: a click opens "http://" + the label's text; the pointer over it removes the
// underline, leaving puts it back. Sender is the QLabel.
void La_URLClick(QObject *Sender);
void La_URLMouseEnter(QObject *Sender);
void La_URLMouseLeave(QObject *Sender);
// Binds the three handlers above to the label (click, pointer enter, pointer leave).
void PripojitOdkaz(QLabel *La_URL);

// Enables every QPushButton named "Tl_Ok" among the children of Form.
void PovolitOk(QObject *Form);

// Key filter of the number field: backspace, '-', '.' and the digits pass; any other typed
// character becomes QChar() (nothing is typed) and the beep sounds.
void Ed_CisloKeyPress(QObject *Sender, QChar &Key);
// Binds Ed_CisloKeyPress to the key presses of a field (a QLineEdit or a QSpinBox).
// Keys that type no character (arrows, Enter, Esc, Tab, Delete, shortcuts) are not filtered.
void PripojitFiltrCisla(QWidget *Ed_Cislo);

// ---- Pickers ---------------------------------------------------------------------------------
// Modal, built in code, destroyed before they return. The value goes in and comes out by
// reference; Storno, Esc and the close button leave it unchanged and give false.

// A whole number from Od to Do (the full int range). True when OK was chosen and the number
// differs from the given one; then Cislo holds it. An empty Popiska shows
// "Zadejte číslo v rozsahu od <Od> do <Do>".
bool ZadejCislo(int &Cislo, int Od, int Do, const QString &Nadpis, const QString &Popiska);

// A day in a calendar. True when OK was chosen and the day differs from the given one.
// OK stays disabled until the user clicks in the calendar.
bool VyberDatum(QDate &Datum, const QString &Nadpis);
// The same for a date-time: only the day is compared and replaced, the time of day is kept.
bool VyberDatum(QDateTime &Datum, const QString &Nadpis);

// A month of a year. First Rok 0 becomes the current year and Mesic is brought into 1..12;
// these adjustments stay in the arguments also after Storno. True on every OK.
bool VyberMesicRok(quint16 &Rok, quint16 &Mesic, const QString &Nadpis);

// A year from a list running from max(current year, Rok) down to min(OdRoku, Rok).
// True on every OK; Rok then holds the chosen year.
bool VyberRok(quint16 &Rok, quint16 OdRoku, const QString &Nadpis);

} // namespace kasibo
