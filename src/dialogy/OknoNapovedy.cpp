/*
 * Opens the manual in a window that pairs a page browser with a list of contents and a search. One
 * window at a time is remembered in a global pointer and reused while it has the right owner. On
 * construction the contents page is scanned for links, and the folded text of each page found is
 * kept in memory, where the search later counts its words. Every way of changing the page ends in
 * the browser's change signal, whose handler selects the matching contents row and marks the
 * searched words again. The marking relies on folding that keeps the length of the text.
 */
#include "dialogy/OknoNapovedy.h"

#include "dialogy/Dialogy.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kasibo {

namespace {

Umisteni g_umisteni;
bool g_nastaveno = false;
// Turns null by itself when the window is destroyed, which closing it brings about, so no stale
// pointer is left.
QPointer<OknoNapovedy> g_okno;

// A file that cannot be opened gives an empty text, the same as an empty file.
QString nactiText(const QString &cesta)
{
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The tags go first, then the document decodes the entities: "<b>Tisk</b> &amp; export" becomes
// "Tisk & export". Line breaks and runs of spaces inside a link shrink to one space.
QString bezZnacek(QString html)
{
    static const QRegularExpression znacka(QStringLiteral("<[^>]*>"));
    html.remove(znacka);
    QTextDocument d;
    d.setHtml(html);
    return d.toPlainText().simplified();
}

// The desktop theme's icon is preferred; the style's own picture stands in where the theme has
// none.
QIcon ikonaAkce(const char *tema, QStyle::StandardPixmap nahradni)
{
    return QIcon::fromTheme(QString::fromLatin1(tema), QApplication::style()->standardIcon(nahradni));
}

} // namespace

void NastavNapovedu(const Umisteni &umisteni)
{
    g_umisteni = umisteni;
    g_nastaveno = true;
}

// Only the HTML manual goes on past the switch. An open window is reused when it has the same
// owner, otherwise it is replaced, so its history and search are kept just in the first case.
void ZobrazNapovedu(QWidget *odkud, const QString &stranka)
{
    const Umisteni u = g_nastaveno ? g_umisteni : Umisteni::programu();
    switch (u.napoveda()) {
    case Umisteni::Napoveda::Chm:
        OtevritDokument(u.napovedaChm(), QString());
        return;
    case Umisteni::Napoveda::Zadna:
        Zprava(QStringLiteral("Nebyl nalezen soubor nápovědy."));
        return;
    case Umisteni::Napoveda::Html:
        break;
    }
    QWidget *vlastnik = odkud ? odkud->window() : nullptr;
    if (g_okno && g_okno->parentWidget() != vlastnik) {
        // A window that belongs to another window could be blocked by the modal dialog that
        // asks for help now.
        g_okno->close();
        // Closing only schedules the deletion, so the pointer would still be set at the next test
        // and the closing window would be reused.
        g_okno = nullptr;
    }
    if (!g_okno)
        g_okno = new OknoNapovedy(u.slozkaNapovedyHtml(), u, vlastnik);
    g_okno->otevri(stranka.isEmpty() ? QString::fromLatin1(StrankaObsahu) : stranka);
    // The window may already be open behind others or minimised, hence raising and activating as
    // well as showing.
    g_okno->show();
    g_okno->raise();
    g_okno->activateWindow();
}

// Works character by character: "Č" decomposes to "C" and a caron, the first part is kept and
// lowered to "c". Lowering a whole string could change its length, which would shift the positions
// that `zvyrazni` takes from the folded text.
QString ProHledani(const QString &text)
{
    QString s = text;
    for (QChar &c : s) {
        if (c.decompositionTag() == QChar::Canonical) {
            const QString rozklad = c.decomposition();
            // Half of a surrogate pair cannot stand alone in one QChar, so such a character stays
            // as it is.
            if (!rozklad.isEmpty() && !rozklad.at(0).isSurrogate())
                c = rozklad.at(0);
        }
        c = c.toLower();
        // What a keyboard types for what the pages print: "Ctrl+-" finds "Ctrl+−", a plain
        // space the non-breaking one.
        switch (c.unicode()) {
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2212:
            c = QLatin1Char('-');
            break;
        case 0x00A0: case 0x202F:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return s;
}

// The places are filled in while a page loads, before its HTML is parsed, so the files on disk
// stay unchanged. Images and style sheets pass through untouched.
QVariant ProhlizecNapovedy::loadResource(int type, const QUrl &name)
{
    QVariant v = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::HtmlResource)
        return v;
    QString html = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    // The path becomes part of the HTML source: a folder named "A&B" has to be written as
    // "A&amp;B" to be shown correctly.
    html.replace(QStringLiteral("@SOUBOR_KNIHY@"), QDir::toNativeSeparators(souborKnihy).toHtmlEscaped());
    html.replace(QStringLiteral("@SLOZKA_DAT@"), QDir::toNativeSeparators(slozkaDat).toHtmlEscaped());
    return html;
}

// The browser gets its paths and the signals are connected before any page is opened. The
// constructor opens none itself; the caller does so with `otevri`.
OknoNapovedy::OknoNapovedy(const QString &slozka, const Umisteni &umisteni, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_slozka(slozka)
{
    setObjectName(QStringLiteral("OknoNapovedy"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Nápověda k programu"));
    resize(960, 680);

    m_prohlizec = new ProhlizecNapovedy(this);
    m_prohlizec->setObjectName(QStringLiteral("Prohlizec"));
    m_prohlizec->souborKnihy = umisteni.databaze();
    m_prohlizec->slozkaDat = umisteni.slozkaDat();
    m_prohlizec->setSearchPaths({slozka});
    m_prohlizec->setOpenExternalLinks(true);

    auto *lista = addToolBar(QStringLiteral("Nápověda"));
    lista->setObjectName(QStringLiteral("ListaNapovedy"));
    lista->setMovable(false);
    lista->toggleViewAction()->setVisible(false);   // no menu item that would hide the bar
    lista->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_zpet = lista->addAction(ikonaAkce("go-previous", QStyle::SP_ArrowBack), QStringLiteral("Zpět"));
    m_zpet->setObjectName(QStringLiteral("Akce_Zpet"));
    m_zpet->setShortcut(QKeySequence::Back);
    // Stays off until the browser reports that there is a page to go back to.
    m_zpet->setEnabled(false);
    m_vpred = lista->addAction(ikonaAkce("go-next", QStyle::SP_ArrowForward), QStringLiteral("Vpřed"));
    m_vpred->setObjectName(QStringLiteral("Akce_Vpred"));
    m_vpred->setShortcut(QKeySequence::Forward);
    m_vpred->setEnabled(false);
    QAction *domu = lista->addAction(ikonaAkce("go-home", QStyle::SP_DirHomeIcon), QStringLiteral("Obsah"));
    domu->setObjectName(QStringLiteral("Akce_Obsah"));
    domu->setShortcut(Qt::ALT | Qt::Key_Home);
    lista->addSeparator();
    auto *popisHledani = new QLabel(QStringLiteral("&Hledat: "), lista);
    m_hledani = new QLineEdit(lista);
    m_hledani->setObjectName(QStringLiteral("Ed_Hledat"));
    m_hledani->setPlaceholderText(QStringLiteral("slovo nebo část věty"));
    m_hledani->setClearButtonEnabled(true);
    m_hledani->setMaximumWidth(280);
    popisHledani->setBuddy(m_hledani);
    lista->addWidget(popisHledani);
    lista->addWidget(m_hledani);
    // This action and the closing one below have no button; adding them to the window is what
    // makes their shortcuts work.
    auto *najdi = new QAction(this);
    najdi->setShortcut(QKeySequence::Find);
    addAction(najdi);
    auto *zavrit = new QAction(this);
    zavrit->setShortcut(Qt::Key_Escape);
    addAction(zavrit);

    m_obsah = new QListWidget(this);
    m_obsah->setObjectName(QStringLiteral("Obsah"));
    m_vysledky = new QListWidget(this);
    m_vysledky->setObjectName(QStringLiteral("Vysledky"));
    m_karty = new QTabWidget(this);
    m_karty->addTab(m_obsah, QStringLiteral("Obsah"));
    m_karty->addTab(m_vysledky, QStringLiteral("Nalezeno"));

    auto *delic = new QSplitter(this);
    delic->addWidget(m_karty);
    delic->addWidget(m_prohlizec);
    // Extra width goes to the page, while the contents keep theirs.
    delic->setStretchFactor(1, 1);
    delic->setSizes({280, 680});

    auto *kniha = new QLabel(QStringLiteral("Soubor knihy: ") + QDir::toNativeSeparators(umisteni.databaze()), this);
    kniha->setObjectName(QStringLiteral("La_SouborKnihy"));
    kniha->setTextInteractionFlags(Qt::TextSelectableByMouse);
    kniha->setContentsMargins(6, 2, 6, 4);

    auto *stred = new QWidget(this);
    auto *rozvrzeni = new QVBoxLayout(stred);
    rozvrzeni->setContentsMargins(0, 0, 0, 0);
    rozvrzeni->setSpacing(0);
    rozvrzeni->addWidget(delic, 1);
    rozvrzeni->addWidget(kniha);
    setCentralWidget(stred);

    connect(m_zpet, &QAction::triggered, m_prohlizec, &QTextBrowser::backward);
    connect(m_vpred, &QAction::triggered, m_prohlizec, &QTextBrowser::forward);
    connect(domu, &QAction::triggered, this, [this] { otevri(QString::fromLatin1(StrankaObsahu)); });
    connect(m_prohlizec, &QTextBrowser::backwardAvailable, m_zpet, &QAction::setEnabled);
    connect(m_prohlizec, &QTextBrowser::forwardAvailable, m_vpred, &QAction::setEnabled);
    // Links inside pages, Back and Forward do not pass through `otevri`, so the contents row and
    // the marks are updated from this signal.
    connect(m_prohlizec, &QTextBrowser::sourceChanged, this, &OknoNapovedy::zmenaStranky);
    connect(m_hledani, &QLineEdit::returnPressed, this, [this] { hledej(m_hledani->text()); });
    connect(najdi, &QAction::triggered, this, [this] {
        m_hledani->setFocus(Qt::ShortcutFocusReason);
        m_hledani->selectAll();
    });
    connect(zavrit, &QAction::triggered, this, &QWidget::close);
    // The contents follow the arrow keys as well as the mouse.
    connect(m_obsah, &QListWidget::currentRowChanged, this, [this](int radek) {
        if (radek >= 0)
            otevri(m_obsah->item(radek)->data(Qt::UserRole).toString());
    });
    // Activation covers the keyboard, the click signal below a single click of the mouse.
    connect(m_vysledky, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *i) { otevri(i->data(Qt::UserRole).toString()); });
    connect(m_vysledky, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *i) { otevri(i->data(Qt::UserRole).toString()); });

    nactiObsah();
    // Set here too, so `aktualni` also finds a window that was not created by `ZobrazNapovedu`.
    g_okno = this;
}

OknoNapovedy *OknoNapovedy::aktualni()
{
    return g_okno;
}

// Reads and parses each listed page once, so a search needs no file access. `m_stranky` and the
// rows of `m_obsah` are filled in the same order.
void OknoNapovedy::nactiObsah()
{
    // The contents are the links of the contents page, in their order.
    const QString index = nactiText(QDir(m_slozka).filePath(QString::fromLatin1(StrankaObsahu)));
    // The name may hold no colon, which leaves out addresses with a scheme, and an anchor is
    // matched but dropped: href="zapis.html#datum" yields "zapis.html". The title may span lines
    // and ends at the first closing tag.
    static const QRegularExpression odkaz(QStringLiteral("<a\\s+href=\"([^\"#:]+\\.html)(?:#[^\"]*)?\"[^>]*>(.*?)</a>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList soubory{QString::fromLatin1(StrankaObsahu)};
    QStringList titulky{QStringLiteral("Obsah")};
    for (auto it = odkaz.globalMatch(index); it.hasNext();) {
        const auto m = it.next();
        // A page linked several times, for instance to different anchors, is listed once under the
        // title of its first link.
        if (!soubory.contains(m.captured(1))) {
            soubory << m.captured(1);
            titulky << bezZnacek(m.captured(2));
        }
    }
    for (qsizetype i = 0; i < soubory.size(); ++i) {
        QTextDocument d;
        d.setHtml(nactiText(QDir(m_slozka).filePath(soubory[i])));
        m_stranky.append({soubory[i], titulky[i], ProHledani(d.toPlainText())});
        auto *polozka = new QListWidgetItem(titulky[i], m_obsah);
        polozka->setData(Qt::UserRole, soubory[i]);
    }
}

// "zapis.html#datum" is split into the file and the anchor "datum". The anchor is set separately
// because fromLocalFile would take the "#" as part of the file name.
void OknoNapovedy::otevri(const QString &stranka)
{
    QUrl url = QUrl::fromLocalFile(QDir(m_slozka).absoluteFilePath(stranka.section(QLatin1Char('#'), 0, 0)));
    const QString kotva = stranka.section(QLatin1Char('#'), 1);
    if (!kotva.isEmpty())
        url.setFragment(kotva);
    m_prohlizec->setSource(url);
}

// The anchor is not part of the local path, so the result compares directly with the names in
// `m_stranky`.
QString OknoNapovedy::stranka() const
{
    return QFileInfo(m_prohlizec->source().toLocalFile()).fileName();
}

void OknoNapovedy::zmenaStranky(const QUrl &url)
{
    const QString soubor = QFileInfo(url.toLocalFile()).fileName();
    for (int i = 0; i < m_obsah->count(); ++i) {
        if (m_obsah->item(i)->data(Qt::UserRole).toString() == soubor) {
            // Without the blocker the new row would call `otevri` with the bare file name, loading
            // the page again and losing the anchor just followed.
            const QSignalBlocker b(m_obsah);
            m_obsah->setCurrentRow(i);
        }
    }
    // The marks belong to the document shown before; with no search text this just clears them.
    zvyrazni(m_hledanyText);
}

// Folding comes before splitting, so a non-breaking space separates words too. "Datum  zápisu"
// gives "datum" and "zapisu"; no empty word is ever returned, which the loop in `zvyrazni` needs.
QStringList SlovaHledani(const QString &text)
{
    return ProHledani(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList OknoNapovedy::hledej(const QString &text)
{
    // Stored before a page is opened, because `zmenaStranky` marks this text once the page has
    // loaded.
    m_hledanyText = ProHledani(text.simplified());
    const QStringList slova = SlovaHledani(m_hledanyText);
    m_vysledky->clear();
    if (m_hledanyText.isEmpty()) {
        zvyrazni({});
        m_karty->setCurrentWidget(m_obsah);
        return {};
    }
    struct Nalez
    {
        qsizetype pocet;
        qsizetype poradi;
    };
    QList<Nalez> nalezy;
    // A page holds the text when it holds every word of it, anywhere and in any order; the
    // pages that hold them most often come first.
    for (qsizetype i = 0; i < m_stranky.size(); ++i) {
        qsizetype n = 0;
        for (const QString &slovo : slova) {
            // Parts of words count as well: "tisk" is also found in "tiskárna". With two words
            // found 3 and 2 times the page scores 5; with 7 and 0 it drops out.
            const qsizetype k = m_stranky[i].text.count(slovo);
            if (k == 0) {
                n = 0;
                break;
            }
            n += k;
        }
        if (n > 0)
            nalezy.append({n, i});
    }
    // Stable, so pages with equal counts stay in the order of the contents.
    std::stable_sort(nalezy.begin(), nalezy.end(), [](const Nalez &a, const Nalez &b) { return a.pocet > b.pocet; });
    QStringList soubory;
    for (const Nalez &n : nalezy) {
        const Stranka &s = m_stranky[n.poradi];
        auto *polozka = new QListWidgetItem(QStringLiteral("%1 (%2×)").arg(s.titulek).arg(n.pocet), m_vysledky);
        polozka->setData(Qt::UserRole, s.soubor);
        soubory << s.soubor;
    }
    if (soubory.isEmpty()) {
        new QListWidgetItem(QStringLiteral("Nic nenalezeno."), m_vysledky);
        zvyrazni({});
    }
    m_karty->setCurrentWidget(m_vysledky);
    if (!soubory.isEmpty()) {
        // Only selects the row; the page is opened or marked by the lines that follow.
        m_vysledky->setCurrentRow(0);
        if (stranka() == soubory.first())
            zvyrazni(m_hledanyText);
        else
            otevri(soubory.first());
    }
    return soubory;
}

// Marks are extra selections laid over the view, so the document itself is not changed. An empty
// text skips the search and clears the marks.
void OknoNapovedy::zvyrazni(const QString &hledany)
{
    QList<QTextEdit::ExtraSelection> vyber;
    if (!hledany.isEmpty()) {
        // The raw text has one character for each document position, and folding keeps that, so an
        // index found here can be used directly as a cursor position.
        const QString text = ProHledani(m_prohlizec->document()->toRawText());
        QTextCharFormat f;
        f.setBackground(QColor(255, 230, 120));
        for (const QString &slovo : SlovaHledani(hledany)) {
            // The search goes on behind each hit: a word of 4 characters found at 10 marks 10 to
            // 14 and continues from 14.
            for (qsizetype i = text.indexOf(slovo); i >= 0; i = text.indexOf(slovo, i + slovo.size())) {
                QTextEdit::ExtraSelection s;
                s.cursor = QTextCursor(m_prohlizec->document());
                s.cursor.setPosition(int(i));
                s.cursor.setPosition(int(i + slovo.size()), QTextCursor::KeepAnchor);
                s.format = f;
                vyber.append(s);
            }
        }
        // The hits were gathered word by word; sorting by position makes the first one the topmost
        // on the page.
        std::sort(vyber.begin(), vyber.end(), [](const QTextEdit::ExtraSelection &a, const QTextEdit::ExtraSelection &b) {
            return a.cursor.selectionStart() < b.cursor.selectionStart();
        });
        if (!vyber.isEmpty()) {
            QTextCursor c = vyber.first().cursor;
            // The cursor is left without a selection, whose own colour would otherwise cover the
            // mark.
            c.clearSelection();
            m_prohlizec->setTextCursor(c);
            m_prohlizec->ensureCursorVisible();
        }
    }
    m_prohlizec->setExtraSelections(vyber);
}

} // namespace kasibo
