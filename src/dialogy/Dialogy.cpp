/*
 * Shows messages and questions, opens documents and links, and attaches small behaviours to
 * widgets. Messages, opened addresses, started programs and the beep all go through presenter(),
 * so this code shows no window itself. The two event filters translate Qt events into calls of the
 * La_URL and Ed_Cislo handlers, and PripojitOdkaz() and PripojitFiltrCisla() install them.
 */
#include "dialogy/Dialogy.h"

#include "ledger/Aplikace.h"
#include "dialogy/Presenter.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QTranslator>
#include <QUrl>

namespace kasibo {

namespace {

QString nadpisNeboTitulek(const QString &nadpis)
{
    return nadpis.isEmpty() ? Aplikace::titulek() : nadpis;
}

// All messages pass through here; an empty heading is replaced by the application's title.
QMessageBox::StandardButton ukazat(const QString &nadpis, const QString &text, QMessageBox::Icon ikona,
                                   QMessageBox::StandardButtons tlacitka = QMessageBox::Ok,
                                   QMessageBox::StandardButton vychozi = QMessageBox::Ok)
{
    PozadavekZpravy p;
    p.nadpis = nadpisNeboTitulek(nadpis);
    p.text = text;
    p.ikona = ikona;
    p.tlacitka = tlacitka;
    p.vychozi = vychozi;
    return presenter().zprava(p);
}

// Calls the handlers of the link label for its mouse events.
class FiltrOdkazu : public QObject
{
public:
    using QObject::QObject;

protected:
    // Mouse events are only watched and still reach the label, while a key that opened the link is
    // consumed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
            La_URLMouseEnter(watched);
            break;
        case QEvent::Leave:
            La_URLMouseLeave(watched);
            break;
        case QEvent::MouseButtonRelease: {
            auto *mys = static_cast<QMouseEvent *>(event);
            auto *w = qobject_cast<QWidget *>(watched);
            // A press that is dragged off the label and released outside does not open the link.
            if (mys->button() == Qt::LeftButton && w && w->rect().contains(mys->position().toPoint()))
                La_URLClick(watched);
            break;
        }
        case QEvent::KeyPress: {
            const int klavesa = static_cast<QKeyEvent *>(event)->key();
            if (klavesa == Qt::Key_Return || klavesa == Qt::Key_Enter || klavesa == Qt::Key_Space) {
                La_URLClick(watched);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }
};

// Calls Ed_CisloKeyPress for every typed character; a refused one never reaches the field.
class FiltrCisla : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press, returning false lets the field handle it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *klavesa = static_cast<QKeyEvent *>(event);
        const QString text = klavesa->text();
        // Keys that type no character (arrows, Enter, Esc, Tab, Delete, Ctrl shortcuts) pass.
        if (text.isEmpty() || (text.at(0).category() == QChar::Other_Control && text.at(0) != QChar(8)))
            return false;
        // Ctrl or Meta with a key that still yields a printable character is a shortcut, not
        // typing.
        if (klavesa->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        for (QChar znak : text) {
            // The handler refuses a character by setting its copy to null. One key press can carry
            // several characters, and a single refused one drops them all.
            Ed_CisloKeyPress(watched, znak);
            if (znak.isNull())
                return true;
        }
        return false;
    }
};

// Only the underline carries meaning: the link loses it under the mouse and gets it back when the
// mouse leaves. Bold, italic and strike-out are cleared each time.
void nastavitPismo(QObject *Sender, bool podtrzeni)
{
    auto *label = qobject_cast<QWidget *>(Sender);
    if (!label)
        return;
    QFont pismo = label->font();
    pismo.setBold(false);
    pismo.setItalic(false);
    pismo.setStrikeOut(false);
    pismo.setUnderline(podtrzeni);
    label->setFont(pismo);
}

} // namespace

void Zprava(const QString &Text)
{
    ukazat(QString(), Text, QMessageBox::Information);
}

void ZpravaInfo(const QString &Nadpis, const QString &Text)
{
    ukazat(Nadpis, Text, QMessageBox::Information);
}

void ZpravaVarovani(const QString &Nadpis, const QString &Text)
{
    ukazat(Nadpis, Text, QMessageBox::Warning);
}

// Druh picks the buttons and the icon: 1 and 2 offer Yes and No, 3 and 4 add Cancel; odd kinds
// show a question mark, even ones a warning. Any other number returns OdpovedZadna without showing
// anything. No is the default button, so a hasty Enter does not agree.
Odpoved ZpravaDotaz(const QString &Nadpis, const QString &Text, quint8 Druh)
{
    QMessageBox::StandardButtons tlacitka;
    QMessageBox::Icon ikona;
    switch (Druh) {
    case 1:
        tlacitka = QMessageBox::Yes | QMessageBox::No;
        ikona = QMessageBox::Question;
        break;
    case 2:
        tlacitka = QMessageBox::Yes | QMessageBox::No;
        ikona = QMessageBox::Warning;
        break;
    case 3:
        tlacitka = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        ikona = QMessageBox::Question;
        break;
    case 4:
        tlacitka = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        ikona = QMessageBox::Warning;
        break;
    default:
        return OdpovedZadna;
    }
    switch (ukazat(Nadpis, Text, ikona, tlacitka, QMessageBox::No)) {
    case QMessageBox::Yes:
        return OdpovedAno;
    case QMessageBox::No:
        return OdpovedNe;
    // Cancel, and any answer other than Yes or No, counts as OdpovedStorno.
    default:
        return OdpovedStorno;
    }
}

void ZpravaChyba(const QString &Text)
{
    ukazat(QString(), Text, QMessageBox::Critical);
}

bool OtevritDokument(const QString &Soubor, const QString &Parametry)
{
    if (Soubor.isEmpty())
        return false;
    // The parameters are handed over as one argument and not split at spaces: "-a b" reaches the
    // program as a single string.
    if (!Parametry.isEmpty())
        return presenter().spustitProgram(Soubor, {Parametry});

    // An address with a scheme ("http://...", "mailto:...") goes to the desktop as it is;
    // anything else is a local file. A one-letter scheme is a drive ("C:\...").
    if (!QFileInfo::exists(Soubor)) {
        const QUrl adresa(Soubor, QUrl::StrictMode);
        if (adresa.isValid() && adresa.scheme().size() > 1) {
            // A file: address is checked on the disk, so a missing file gives false here and the
            // desktop is not asked.
            if (adresa.isLocalFile() && !QFileInfo::exists(adresa.toLocalFile()))
                return false;
            return presenter().otevritUrl(adresa);
        }
        return false;
    }
    // The desktop gets an absolute path, because a relative one would depend on the working
    // directory.
    return presenter().otevritUrl(QUrl::fromLocalFile(QFileInfo(Soubor).absoluteFilePath()));
}

// Looks in Qt's own translations folder first, then in "translations" beside the program. The
// application object must already exist, as it owns the translator; one that loaded nothing is
// deleted at once.
bool NacistPrekladQt()
{
    auto *preklad = new QTranslator(qApp);
    const QString soubor = QStringLiteral("qtbase_cs");
    if (preklad->load(soubor, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || preklad->load(soubor, QCoreApplication::applicationDirPath() + QStringLiteral("/translations"))) {
        QCoreApplication::installTranslator(preklad);
        return true;
    }
    delete preklad;
    return false;
}

void La_URLClick(QObject *Sender)
{
    auto *label = qobject_cast<QLabel *>(Sender);
    if (!label)
        return;
    // The label shows the address without its scheme, which is added here.
    presenter().otevritUrl(QUrl(QStringLiteral("http://") + label->text()));
}

void La_URLMouseEnter(QObject *Sender)
{
    nastavitPismo(Sender, false);
}

void La_URLMouseLeave(QObject *Sender)
{
    nastavitPismo(Sender, true);
}

void PripojitOdkaz(QLabel *La_URL)
{
    // The label owns the filter, so both end together.
    La_URL->installEventFilter(new FiltrOdkazu(La_URL));
}

void PovolitOk(QObject *Form)
{
    if (!Form)
        return;
    // The search goes through all levels of children, so a button inside a nested panel is found
    // too.
    const auto tlacitka = Form->findChildren<QPushButton *>(QStringLiteral("Tl_Ok"));
    for (QPushButton *tl : tlacitka)
        tl->setEnabled(true);
}

// Lets through Backspace (code 8), the minus, the point and the digits. Anything else is set to
// null, which is how FiltrCisla learns of the refusal, and the user hears a beep.
void Ed_CisloKeyPress(QObject *, QChar &Key)
{
    const bool propustit = Key == QChar(8) || Key == QLatin1Char('-') || Key == QLatin1Char('.')
        || (Key >= QLatin1Char('0') && Key <= QLatin1Char('9'));
    if (!propustit) {
        Key = QChar();
        presenter().pipnout();
    }
}

void PripojitFiltrCisla(QWidget *Ed_Cislo)
{
    Ed_Cislo->installEventFilter(new FiltrCisla(Ed_Cislo));
}

} // namespace kasibo
