#pragma once
// The program's help: the user manual (HTML pages in the folder "napoveda") in a help window
// with the contents, back and forward, and a search over all pages.
//
// The main window says where the help is once at start-up; F1 anywhere then calls
// ZobrazNapovedu with the page that belongs to the place (the edit dialog: the page on
// entering records):
//
//     NastavNapovedu(umisteni);
//     ZobrazNapovedu(this);                       // the contents
//     ZobrazNapovedu(this, QString::fromLatin1(StrankaZapisu));

#include "settings/Umisteni.h"

#include <QMainWindow>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;

namespace kasibo {

inline constexpr const char *StrankaObsahu = "index.html";
inline constexpr const char *StrankaZapisu = "zapis.html";

void NastavNapovedu(const Umisteni &umisteni);

// A help file beside the executable is opened through the desktop; otherwise the manual opens
// at `stranka` (empty: the contents) in the help window; without either the user is told
// "Nebyl nalezen soubor nápovědy.". The help window belongs to the window of `odkud`, so it
// takes input also while that window is a modal dialog.
void ZobrazNapovedu(QWidget *odkud, const QString &stranka = {});

// Folds a text for searching: lower case, letters without their accents; every character maps
// to one character, so positions in the folded text are positions in the original.
QString ProHledani(const QString &text);
// The words of a search, folded: a page matches when it holds each of them.
QStringList SlovaHledani(const QString &text);

// A page of the manual, with the place of the ledger filled in.
class ProhlizecNapovedy : public QTextBrowser
{
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QString souborKnihy;
    QString slozkaDat;

    QVariant loadResource(int type, const QUrl &name) override;
};

// A main window of its own (its title, tool bar and contents), so that the desktop and screen
// readers present it as a window.
class OknoNapovedy : public QMainWindow
{
    Q_OBJECT
public:
    OknoNapovedy(const QString &slozka, const Umisteni &umisteni, QWidget *parent);

    // A page of the manual by its file name, with an optional "#anchor".
    void otevri(const QString &stranka);
    // Searches every page for every word of the text; the pages that hold them all fill the list
    // of results (the best first) and the first of them opens with the words marked. Returns
    // the file names.
    QStringList hledej(const QString &text);

    ProhlizecNapovedy *prohlizec() const { return m_prohlizec; }
    QListWidget *obsah() const { return m_obsah; }
    QListWidget *vysledky() const { return m_vysledky; }
    QLineEdit *poleHledani() const { return m_hledani; }
    // The open page's file name.
    QString stranka() const;

    // The window now open, or null.
    static OknoNapovedy *aktualni();

private:
    struct Stranka
    {
        QString soubor;
        QString titulek;
        QString text;   // folded for searching
    };
    void nactiObsah();
    void zvyrazni(const QString &hledany);
    void zmenaStranky(const QUrl &url);

    QString m_slozka;
    QList<Stranka> m_stranky;
    ProhlizecNapovedy *m_prohlizec = nullptr;
    QTabWidget *m_karty = nullptr;
    QListWidget *m_obsah = nullptr;
    QListWidget *m_vysledky = nullptr;
    QLineEdit *m_hledani = nullptr;
    QAction *m_zpet = nullptr;
    QAction *m_vpred = nullptr;
    QString m_hledanyText;
};

} // namespace kasibo
