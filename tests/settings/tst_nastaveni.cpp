// The settings dialog "Nastavení prostředí", driven as the user would: typing, clicking,
// picking, Ok, Storno, Esc and the close button.

#include "VyplneneNastaveni.h"
#include "ledger/Aplikace.h"
#include "ledger/Pomocne.h"
#include "dialogy/Nastaveni_f.h"
#include "data/VstupCastky.h"
#include "settings/StavProgramu.h"
#include "settings/Tini.h"
#include "settings/Ucetnictvi.h"

#include "TestPresenter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace kasibo;

using Kroky = std::function<void(QDialog *)>;
// Data tables keep these values in a QVariant, so addColumn and QFETCH accept the type only once
// it is declared to the meta-type system. The declaration has to stand at global scope, before the
// first table that uses it.
Q_DECLARE_METATYPE(Kroky)
Q_DECLARE_METATYPE(kasibo::TINI)

namespace {

// Compared whole with the text the dialog shows, so a change of wording in the program has to be
// made here too.
const QString zpravaRestart = QStringLiteral("Změna formátování datumu se projeví po restartu programu.");

// Searches the whole tree below the dialog by object name, so a widget is found on a page that is
// not showing. A missing name ends the whole run through qFatal, which is why callers use the
// result without a null check.
template<typename T>
T *prvek(QDialog *d, const char *jmeno)
{
    T *w = d->findChild<T *>(QString::fromLatin1(jmeno));
    if (!w)
        qFatal("no %s in the dialog", jmeno);
    return w;
}

// Widgets on a page that is not current are hidden, and a hidden widget cannot take the focus.
// Steps therefore switch the page before they type or click.
void naStranku(QDialog *d, const char *stranka)
{
    auto *pc = prvek<QTabWidget>(d, "PageControl1");
    pc->setCurrentWidget(prvek<QWidget>(d, stranka));
}

// Returns the step instead of doing it, because the dialog does not exist yet when the data table
// is built. The text is captured by value, but the name only as a pointer, so pass a string
// literal. Typing starts at the cursor and clears nothing.
Kroky napis(const char *pole, const QString &text)
{
    return [pole, text](QDialog *d) {
        naStranku(d, "TabSheet1");
        QTest::keyClicks(prvek<QLineEdit>(d, pole), text);
    };
}

// A letter typed and deleted again: nothing changed, yet Ok is enabled.
Kroky napisASmaz(const char *pole)
{
    return [pole](QDialog *d) {
        naStranku(d, "TabSheet1");
        auto *ed = prvek<QLineEdit>(d, pole);
        // The cursor goes to the end with nothing selected. Otherwise the letter could replace a
        // selected text, and Backspace would not bring the old one back.
        ed->setFocus();
        ed->end(false);
        QTest::keyClick(ed, Qt::Key_A);
        QTest::keyClick(ed, Qt::Key_Backspace);
    };
}

// Index 0 means the first option and any other index the second one.
Kroky klikniVolbu(int index)
{
    return [index](QDialog *d) {
        naStranku(d, "TabSheet2");
        auto *volba = prvek<QRadioButton>(d, index == 0 ? "RG_VychoziDatum_0" : "RG_VychoziDatum_1");
        // On its text: the button may be wider than what it shows.
        QTest::mouseClick(volba, Qt::LeftButton, {}, QPoint(volba->sizeHint().width() / 2, volba->height() / 2));
    };
}

// Picks an item of the list with the keyboard (Home, then Down).
Kroky vyberFormat(int index)
{
    return [index](QDialog *d) {
        naStranku(d, "TabSheet2");
        auto *cb = prvek<QComboBox>(d, "CBox_FormatDatumu");
        // Home gives a known starting point whatever was selected before, even no item. For index
        // 3, Home selects item 0 and three Downs lead to item 3.
        QTest::keyClick(cb, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(cb, Qt::Key_Down);
        // On a failure QCOMPARE records it and leaves this lambda only. The caller goes on, so the
        // dialog still gets closed.
        QCOMPARE(cb->currentIndex(), index);
    };
}

// The other fields keep the defaults of TINI, so the result serves both as input and as a complete
// expected value.
TINI sFormatem(const QString &format, int vychoziDatum = 0)
{
    TINI ini;
    ini.FormatDatumu = format;
    ini.VychoziDatum = vychoziDatum;
    return ini;
}

// Option 1 and the pattern "dd.mm.yyyy" are set on purpose to differ from the defaults: the row in
// otevreni_data expects the second button and item 2 of the list.
TINI vyplnene()
{
    TINI ini = vyplneneNastaveni();
    ini.VychoziDatum = 1;
    ini.FormatDatumu = QStringLiteral("dd.mm.yyyy");
    return ini;
}

// The dialog as it opens: filled from Ini, Ok disabled, the first page showing.
void zkontrolujOtevreny(QDialog *d, const TINI &ini, int volba, int format)
{
    QCOMPARE(d->windowTitle(), QStringLiteral("Nastavení prostředí"));
    QVERIFY(!prvek<QPushButton>(d, "Tl_Ok")->isEnabled());
    QCOMPARE(prvek<QTabWidget>(d, "PageControl1")->currentWidget(), prvek<QWidget>(d, "TabSheet1"));
    // Object names paired with the texts expected in them. A new text field on the first page is
    // checked at opening only when it is added here.
    const QList<std::pair<const char *, QString>> pole = {
        {"Ed_NazevSubjektu", ini.NazevSubjektu}, {"Ed_JmenoPokladnika", ini.JmenoPokladnika},
        {"Ed_Ulice", ini.Ulice}, {"Ed_PSC", ini.PSC}, {"Ed_Mesto", ini.Mesto}, {"Ed_IC", ini.IC},
        {"Ed_DIC", ini.DIC}, {"Ed_Tel", ini.Tel}, {"Ed_Email", ini.Email}};
    for (const auto &[jmeno, text] : pole)
        QCOMPARE(prvek<QLineEdit>(d, jmeno)->text(), text);
    // Both buttons are compared, so a volba of -1 requires that neither of them is checked.
    QCOMPARE(prvek<QRadioButton>(d, "RG_VychoziDatum_0")->isChecked(), volba == 0);
    QCOMPARE(prvek<QRadioButton>(d, "RG_VychoziDatum_1")->isChecked(), volba == 1);
    auto *cb = prvek<QComboBox>(d, "CBox_FormatDatumu");
    QVERIFY(!cb->isEditable());
    // The indexes in the data rows are positions in this list: 0 follows Windows, 4 is
    // "yyyy-mm-dd". Inserting or moving an item shifts the numbers given to vyberFormat and
    // expected in otevreni_data.
    QStringList polozky;
    for (int i = 0; i < cb->count(); ++i)
        polozky << cb->itemText(i);
    QCOMPARE(polozky, (QStringList{QStringLiteral("Podle nastavení Windows"), QStringLiteral("d.m.yyyy"),
                                   QStringLiteral("dd.mm.yyyy"), QStringLiteral("dd-mm-yyyy"),
                                   QStringLiteral("yyyy-mm-dd"), QStringLiteral("d. mmmm yyyy")}));
    QCOMPARE(cb->currentIndex(), format);
}

// Types as a keyboard or an input method does: one key event per character, a character
// written with a surrogate pair (an emoji) in one event.
void napisZnaky(QLineEdit *ed, const QString &text)
{
    ed->setFocus();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Takes two units for a surrogate pair. In "a😀" the first step sends "a" at 0, the second
        // sends units 1 and 2 together and moves i to 2, and the loop then ends at 3. A high
        // surrogate at the very end goes alone, so nothing is read past the text.
        const qsizetype delka = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString znak = text.mid(i, delka);
        i += delka - 1;
        // The line edit inserts the text carried by the event, not the key code. An unknown key
        // therefore works for characters that no key code stands for.
        QKeyEvent stisk(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, znak);
        // sendEvent delivers at once and does not take ownership, so an event on the stack is fine
        // here. postEvent would need one from the heap.
        QCoreApplication::sendEvent(ed, &stisk);
        QKeyEvent uvolneni(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, znak);
        QCoreApplication::sendEvent(ed, &uvolneni);
    }
}

// A plain widget handed over as the main window. It starts with a caption the program would not
// set itself, so finding that caption afterwards proves that nothing was applied.
struct HlavniOkno
{
    HlavniOkno() { okno.setWindowTitle(QStringLiteral("původní titulek")); }
    QWidget okno;
};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// the matching _data slot. The tests create their own window, TINI and presenter, and a temporary
// folder where files matter. Only the locale and the program title from initTestCase are shared.
class TestNastaveni : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots. The title set here is the first part of the
    // captions that ulozeni and vlozeneZalomeni expect.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Aplikace::setTitulek(QStringLiteral("Pokladní kniha"));
    }

    // What the dialog shows when it opens.
    void otevreni_data()
    {
        // The format column holds an index into the list checked by zkontrolujOtevreny, where an
        // empty pattern stands for item 0.
        QTest::addColumn<TINI>("ini");
        QTest::addColumn<int>("volba");    // checked option, -1 none
        QTest::addColumn<int>("format");   // selected item, -1 none

        QTest::newRow("bez souboru nastavení") << TINI() << 0 << 0;
        QTest::newRow("vyplněné údaje") << vyplnene() << 1 << 2;
        // The pattern is looked up without regard to case, so capitals still select item 4.
        QTest::newRow("vzor jinými písmeny") << sFormatem(QStringLiteral("YYYY-MM-DD")) << 0 << 4;
        // A pattern that is not on the list leaves the box with no selection instead of falling
        // back to the first item.
        QTest::newRow("ručně zadaný vzor") << sFormatem(QStringLiteral("dd mm yyyy")) << 0 << -1;
        // Only 0 and 1 have a button. Values on either side of them open the dialog with no option
        // checked.
        QTest::newRow("VychoziDatum 2") << sFormatem(QString(), 2) << -1 << 0;
        QTest::newRow("VychoziDatum -1") << sFormatem(QString(), -1) << -1 << 0;
    }

    void otevreni()
    {
        QFETCH(TINI, ini);
        QFETCH(int, volba);
        QFETCH(int, format);

        HlavniOkno h;
        // The call gets this copy by reference, while ini stays untouched as the expected value
        // for the comparison at the end.
        TINI drzene = ini;
        TestPresenter tp;
        const auto zkontroluj = [&](QDialog *d) { zkontrolujOtevreny(d, ini, volba, format); };
        // The presenter calls this with the open dialog, and the checks have to happen here
        // because the widgets are gone after the call. The returned code stands for the way the
        // user closed the dialog.
        tp.nextDialog = [&](QDialog *d) -> int {
            zkontroluj(d);
            return QDialog::Rejected;
        };
        // The dialog is rejected, so nothing is written and the path need not exist. The empty
        // last argument means that no function takes the date pattern.
        QVERIFY(!Akce_NastaveniExecute(&h.okno, drzene, QStringLiteral("/nikde/Kasibo.ini"), {}));
        // Without this a dialog that never opened would pass, since the checks inside the handler
        // would not have run.
        QCOMPARE(tp.dialogs.size(), 1);
        QCOMPARE(drzene, ini);
    }


    // Every kind of change enables Ok; the limited boxes take no more than their length.
    void upravy_data()
    {
        // An empty name in the second column means there is no text to compare, and the row only
        // asks whether Ok was enabled.
        QTest::addColumn<Kroky>("kroky");
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("text");

        QTest::newRow("písmeno napsané a smazané") << napisASmaz("Ed_Email") << "Ed_Email" << QString();
        QTest::newRow("volba výchozího data") << klikniVolbu(1) << QString() << QString();
        QTest::newRow("výběr formátu") << vyberFormat(3) << QString() << QString();
        // Eight characters are typed and the first six stay, the space included: "123 4567"
        // becomes "123 45".
        QTest::newRow("PSČ nejvýš 6 znaků") << napis("Ed_PSC", QStringLiteral("123 4567")) << "Ed_PSC" << "123 45";
        QTest::newRow("IČ nejvýš 8 znaků") << napis("Ed_IC", QStringLiteral("1234567890")) << "Ed_IC" << "12345678";
        // Of the fifteen characters typed the first twelve stay, the letters "CZ" being counted
        // with the digits.
        QTest::newRow("DIČ nejvýš 12 znaků")
            << napis("Ed_DIC", QStringLiteral("CZ1234567890123")) << "Ed_DIC" << "CZ1234567890";
        QTest::newRow("název bez omezení") << napis("Ed_NazevSubjektu", QString(120, u'x')) << "Ed_NazevSubjektu"
                                           << QString(120, u'x');
    }

    void upravy()
    {
        QFETCH(Kroky, kroky);
        QFETCH(QString, pole);
        QFETCH(QString, text);

        HlavniOkno h;
        TINI ini;
        TestPresenter tp;
        tp.nextDialog = [&](QDialog *d) -> int {
            kroky(d);
            // QCOMPARE and QVERIFY contain a plain return, which does not compile in a lambda
            // returning int. Wrapped in a void lambda, a failed check skips the rest of the
            // checks, and the dialog is still closed by the return below.
            [&] {
                if (!pole.isEmpty())
                    QCOMPARE(d->findChild<QLineEdit *>(pole)->text(), text);
                QVERIFY(prvek<QPushButton>(d, "Tl_Ok")->isEnabled());
            }();
            return QDialog::Rejected;
        };
        Akce_NastaveniExecute(&h.okno, ini, QStringLiteral("/nikde/Kasibo.ini"), {});
    }

    void ulozeni_data()
    {
        // A row is a complete scenario: the values before, the steps, the way out, and then the
        // four things that may change. Columns are filled by position, so the order here must
        // match the rows.
        QTest::addColumn<TINI>("vstup");
        QTest::addColumn<Kroky>("kroky");
        QTest::addColumn<QString>("konec");          // ok, storno, esc, zavrit
        QTest::addColumn<TINI>("ocekavane");         // Ini afterwards; the file holds the same when saved
        QTest::addColumn<QString>("titulek");
        QTest::addColumn<QStringList>("zpravy");
        QTest::addColumn<QStringList>("formaty");    // patterns handed to the grid

        const QString puvodni = QStringLiteral("původní titulek");
        TINI nazev;
        nazev.NazevSubjektu = QStringLiteral("Firma s.r.o.");
        TINI volba1;
        volba1.VychoziDatum = 1;
        // What is expected when no option is checked on saving: the value becomes -1, whatever it
        // was before.
        TINI bezVolby;
        bezVolby.VychoziDatum = -1;
        bezVolby.Ulice = QStringLiteral("U");

        // Ok counts as a save even when the values are the same: the file is written and the
        // caption changes from the window's old one to the bare program title.
        QTest::newRow("prázdné texty") << TINI() << napisASmaz("Ed_NazevSubjektu") << "ok" << TINI()
                                       << "Pokladní kniha" << QStringList() << QStringList();
        QTest::newRow("název do titulku") << TINI() << napis("Ed_NazevSubjektu", QStringLiteral("Firma s.r.o."))
                                          << "ok" << nazev << "Pokladní kniha - Firma s.r.o." << QStringList()
                                          << QStringList();
        QTest::newRow("volba výchozího data") << TINI() << klikniVolbu(1) << "ok" << volba1 << "Pokladní kniha"
                                              << QStringList() << QStringList();
        // The letter in Ed_Ulice is needed only to enable Ok. With no button checked, the 2 read
        // at the start is not kept but saved as -1.
        QTest::newRow("VychoziDatum 2 bez volby se uloží jako -1")
            << sFormatem(QString(), 2) << napis("Ed_Ulice", QStringLiteral("U")) << "ok" << bezVolby << "Pokladní kniha"
            << QStringList() << QStringList();
        // A change from one listed pattern to another takes effect at once, so the new pattern
        // goes to the grid and no message appears.
        QTest::newRow("vzor na vzor hned do mřížky")
            << sFormatem(QStringLiteral("dd.mm.yyyy")) << vyberFormat(4) << "ok" << sFormatem(QStringLiteral("yyyy-mm-dd"))
            << "Pokladní kniha" << QStringList() << QStringList{QStringLiteral("yyyy-mm-dd")};
        // Going back to the Windows format saves an empty pattern. The grid is handed nothing and
        // the user is told to restart.
        QTest::newRow("vzor na Windows se zprávou")
            << sFormatem(QStringLiteral("dd.mm.yyyy")) << vyberFormat(0) << "ok" << TINI() << "Pokladní kniha"
            << QStringList{zpravaRestart} << QStringList();
        // With no item selected the pattern is saved as empty. This differs from "dd mm yyyy", so
        // the restart message comes although the user never touched the list.
        QTest::newRow("ručně zadaný vzor se uloží prázdný")
            << sFormatem(QStringLiteral("dd mm yyyy")) << napisASmaz("Ed_Tel") << "ok" << TINI() << "Pokladní kniha"
            << QStringList{zpravaRestart} << QStringList();
        // In the three rows from here on the steps do change the dialog. The values and the
        // caption must still come out as they went in, with no message and no file.
        QTest::newRow("Storno") << TINI() << vyberFormat(2) << "storno" << TINI() << puvodni << QStringList()
                                << QStringList();
        QTest::newRow("Esc") << TINI() << napis("Ed_NazevSubjektu", QStringLiteral("X")) << "esc" << TINI() << puvodni
                             << QStringList() << QStringList();
        QTest::newRow("zavírací tlačítko") << TINI() << klikniVolbu(1) << "zavrit" << TINI() << puvodni
                                           << QStringList() << QStringList();
    }

    void ulozeni()
    {
        QFETCH(TINI, vstup);
        QFETCH(Kroky, kroky);
        QFETCH(QString, konec);
        QFETCH(TINI, ocekavane);
        QFETCH(QString, titulek);
        QFETCH(QStringList, zpravy);
        QFETCH(QStringList, formaty);

        // The folder starts empty and is deleted with its contents at the end of the row, so the
        // file can exist afterwards only if this call wrote it.
        QTemporaryDir dir;
        const QString cesta = QDir(dir.path()).filePath(QStringLiteral("Kasibo.ini"));
        HlavniOkno h;
        TINI ini = vstup;
        QStringList predane;
        TestPresenter tp;
        tp.nextDialog = [&](QDialog *d) -> int {
            kroky(d);
            if (konec == QLatin1String("ok"))
                QTest::mouseClick(prvek<QPushButton>(d, "Tl_Ok"), Qt::LeftButton);
            else if (konec == QLatin1String("storno"))
                QTest::mouseClick(prvek<QPushButton>(d, "Tl_Storno"), Qt::LeftButton);
            else if (konec == QLatin1String("esc"))
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
            // The result comes from the dialog itself, so the row tests what the button, Esc or
            // closing really did. A fixed code here would hide a button that does not work.
            return d->result();
        };
        // The function passed last collects the patterns handed to the grid. An empty list
        // afterwards means it was not called.
        const bool ulozeno =
            Akce_NastaveniExecute(&h.okno, ini, cesta, [&](const QString &f) { predane << f; });

        QCOMPARE(ulozeno, konec == QLatin1String("ok"));
        QCOMPARE(ini, ocekavane);
        QCOMPARE(h.okno.windowTitle(), titulek);
        QCOMPARE(tp.texts(), zpravy);
        QCOMPARE(predane, formaty);
        // The file must exist exactly when the call reported a save, which covers both a lost save
        // and a file written after Storno.
        QCOMPARE(QFile::exists(cesta), ulozeno);
        // Reading the file back compares it with the same expected value as memory, so the two
        // cannot drift apart unnoticed.
        if (ulozeno)
            QCOMPARE(nactiNastaveni(cesta), ocekavane);
    }

    // The cash limit on the second page: shown from memory, and what is typed there is saved.
    void limitHotovosti()
    {
        QTemporaryDir dir;
        const QString cesta = QDir(dir.path()).filePath(QStringLiteral("Kasibo.ini"));
        HlavniOkno h;
        TINI ini;
        // Differs from the 270000 that jedenactKlicu finds in the file for an untouched TINI, so
        // the text shown must come from this value.
        ini.LimitHotovosti = 100000;
        TestPresenter tp;
        tp.nextDialog = [&](QDialog *d) -> int {
            auto *pole = prvek<QLineEdit>(d, "Ed_LimitHotovosti");
            [&] { QCOMPARE(pole->text(), QStringLiteral("100000")); }();
            prvek<QTabWidget>(d, "PageControl1")->setCurrentIndex(1);
            // Pictures are saved only when the variable names a folder. An ordinary run skips
            // this, and the result of the test does not depend on it.
            const QString kam = qEnvironmentVariable("KASIBO_SCREENSHOTS");
            if (!kam.isEmpty())
                d->grab().save(kam + "/nastaveni-ostatni.png");
            // With the old amount selected, the first accepted key replaces it. The "0" stays, the
            // "x" is dropped, and the limit saved is 0.
            pole->selectAll();
            QTest::keyClicks(pole, QStringLiteral("0x"));   // only digits are taken
            QTest::mouseClick(prvek<QPushButton>(d, "Tl_Ok"), Qt::LeftButton);
            return d->result();
        };
        QVERIFY(Akce_NastaveniExecute(&h.okno, ini, cesta, {}));
        QCOMPARE(ini.LimitHotovosti, 0);
        QCOMPARE(nactiNastaveni(cesta).LimitHotovosti, 0);
    }

    // The limit is typed as an amount in the edit dialog: spaces between thousands, an empty
    // field for no limit, a decimal refused with the edit dialog's words, nothing saved and the
    // field to correct. What is saved comes back the same after a restart.
    void limitZPole_data()
    {
        QTest::addColumn<QString>("napsano");
        QTest::addColumn<int>("limit");          // -1: refused
        // Holds the text after the equals sign, not the number: an empty field gives the limit 0
        // in memory but an empty value in the file.
        QTest::addColumn<QString>("vSouboru");   // the value of the key
        QTest::addColumn<QString>("zprava");
        QTest::newRow("50 000") << "50 000" << 50000 << "50000"
                                << "";
        QTest::newRow("270 000") << "270 000" << 270000 << "270000"
                                 << "";
        QTest::newRow("empty: no limit") << "" << 0 << ""
                                         << "";
        QTest::newRow("1,5") << "1,5" << -1 << ""
                             << "Částka se zadává v celých korunách.";
        // Not cut to fit the field: the edit dialog's message for an amount out of range.
        QTest::newRow("beyond the range") << "12 345 678 901" << -1 << "" << TextChybyCastky("12345678901");
    }
    void limitZPole()
    {
        QFETCH(QString, napsano);
        QFETCH(int, limit);
        QFETCH(QString, vSouboru);
        QFETCH(QString, zprava);
        QTemporaryDir dir;
        const QString cesta = QDir(dir.path()).filePath(QStringLiteral("Kasibo.ini"));
        HlavniOkno h;
        TINI ini;
        ini.LimitHotovosti = 100000;
        TestPresenter tp;
        bool otevrenyPoOk = false, fokusVPoli = false;
        tp.nextDialog = [&](QDialog *d) -> int {
            naStranku(d, "TabSheet2");
            auto *pole = prvek<QLineEdit>(d, "Ed_LimitHotovosti");
            pole->setFocus();
            pole->selectAll();
            // Emptied by a separate key because the row with no text types nothing afterwards, and
            // the old 100000 would stay in the field.
            QTest::keyClick(pole, Qt::Key_Delete);
            QTest::keyClicks(pole, napsano);
            naStranku(d, "TabSheet1");   // a refusal brings the field back into view
            QTest::mouseClick(prvek<QPushButton>(d, "Tl_Ok"), Qt::LeftButton);
            // Recorded here and checked after the call, because the dialog no longer exists then.
            // A refused Ok leaves the result at something other than Accepted.
            otevrenyPoOk = d->result() != QDialog::Accepted;
            // The first page was showing when Ok was clicked, so the field can be visible only if
            // the refusal switched back to the second one. Having the focus on a hidden page would
            // not be enough.
            fokusVPoli = d->focusWidget() == pole && pole->isVisible();
            // After a refusal the dialog is still open and has to be closed some other way, which
            // also gives the rejected result expected below.
            if (otevrenyPoOk)
                QTest::mouseClick(prvek<QPushButton>(d, "Tl_Storno"), Qt::LeftButton);
            return d->result();
        };
        // Covers both kinds of rows: 50000 and 0 must be saved, -1 must be refused.
        QCOMPARE(Akce_NastaveniExecute(&h.okno, ini, cesta, {}), limit >= 0);
        QCOMPARE(tp.texts(), zprava.isEmpty() ? QStringList() : QStringList{zprava});
        // A refused row ends here, since there is no file to read. Memory must still hold the
        // 100000 from before.
        if (limit < 0) {
            QVERIFY(otevrenyPoOk);
            QVERIFY(fokusVPoli);
            QCOMPARE(ini.LimitHotovosti, 100000);
            QVERIFY(!QFile::exists(cesta));
            return;
        }
        QCOMPARE(ini.LimitHotovosti, limit);
        QFile f(cesta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The line break in front proves that the key starts its own line, and the one at the end
        // that it is the last line. For "50 000" the file ends with LimitHotovosti=50000, written
        // without the space.
        QVERIFY(f.readAll().endsWith("\r\nLimitHotovosti=" + vSouboru.toLatin1() + "\r\n"));

        // After a restart: read from the file, shown in the field as it was saved.
        TINI poRestartu = nactiNastaveni(cesta);
        QCOMPARE(poRestartu.LimitHotovosti, limit);
        QString vPoli;
        // The presenter is used again with a new handler. This time the dialog is only read and
        // then rejected, so the file stays as it was.
        tp.nextDialog = [&](QDialog *d) -> int {
            vPoli = prvek<QLineEdit>(d, "Ed_LimitHotovosti")->text();
            return QDialog::Rejected;
        };
        QVERIFY(!Akce_NastaveniExecute(&h.okno, poRestartu, cesta, {}));
        // The field shows the same text as the file. For no limit that is an empty field, not "0".
        QCOMPARE(vPoli, vSouboru);
    }

    // All the keys, in their order, also when every text is empty.
    void jedenactKlicu()
    {
        QTemporaryDir dir;
        const QString cesta = QDir(dir.path()).filePath(QStringLiteral("Kasibo.ini"));
        HlavniOkno h;
        TINI ini;
        TestPresenter tp;
        tp.nextDialog = [&](QDialog *d) -> int {
            // napisASmaz returns a step, which is run at once on this dialog. It enables Ok
            // without changing any value, so the file shows the defaults.
            napisASmaz("Ed_Mesto")(d);
            QTest::mouseClick(prvek<QPushButton>(d, "Tl_Ok"), Qt::LeftButton);
            return d->result();
        };
        QVERIFY(Akce_NastaveniExecute(&h.okno, ini, cesta, {}));
        QFile f(cesta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared byte by byte: the section name, the order of the keys, the CRLF line ends and
        // the default limit. SlozkaZaloh is missing here because no folder was ever set;
        // slozkaZaloh shows the key once there has been one.
        QCOMPARE(f.readAll(), QByteArray("[Nastaveni]\r\nNazevSubjektu=\r\nJmenoPokladnika=\r\nVychoziDatum=0\r\n"
                                         "FormatDatumu=\r\nUlice=\r\nPSC=\r\nMesto=\r\nIC=\r\nDIC=\r\nTel=\r\nEmail=\r\n"
                                         "LimitHotovosti=270000\r\n"));
    }

    // The backup folder on the second page: shown from memory, typed, saved as SlozkaZaloh;
    // cleared again, the key stays with an empty value (the default folder).
    void slozkaZaloh()
    {
        QTemporaryDir dir;
        const QString cesta = QDir(dir.path()).filePath(QStringLiteral("Kasibo.ini"));
        HlavniOkno h;
        TINI ini;
        TestPresenter tp;
        tp.nextDialog = [&](QDialog *d) -> int {
            naStranku(d, "TabSheet2");
            auto *ed = prvek<QLineEdit>(d, "Ed_SlozkaZaloh");
            [&] { QCOMPARE(ed->text(), QString()); }();
            QTest::keyClicks(ed, QStringLiteral("/mnt/zalozni disk"));
            if (const QString kam = qEnvironmentVariable("KASIBO_SNIMKY"); !kam.isEmpty())
                d->grab().save(kam + QStringLiteral("/nastaveni-zalohy.png"));
            QTest::mouseClick(prvek<QPushButton>(d, "Tl_Ok"), Qt::LeftButton);
            return d->result();
        };
        QVERIFY(Akce_NastaveniExecute(&h.okno, ini, cesta, {}));
        QCOMPARE(ini.SlozkaZaloh, QStringLiteral("/mnt/zalozni disk"));
        QCOMPARE(nactiNastaveni(cesta).SlozkaZaloh, QStringLiteral("/mnt/zalozni disk"));

        // The second dialog gets the same ini, so the folder shown must have come from memory as
        // the first Ok left it.
        tp.nextDialog = [&](QDialog *d) -> int {
            naStranku(d, "TabSheet2");
            auto *ed = prvek<QLineEdit>(d, "Ed_SlozkaZaloh");
            [&] { QCOMPARE(ed->text(), QStringLiteral("/mnt/zalozni disk")); }();
            ed->selectAll();
            QTest::keyClick(ed, Qt::Key_Delete);
            QTest::mouseClick(prvek<QPushButton>(d, "Tl_Ok"), Qt::LeftButton);
            return d->result();
        };
        QVERIFY(Akce_NastaveniExecute(&h.okno, ini, cesta, {}));
        QCOMPARE(ini.SlozkaZaloh, QString());
        QFile f(cesta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // After clearing, the key stays between Email and LimitHotovosti with nothing behind the
        // equals sign. Without it the line would go straight from Email to the limit.
        QVERIFY(f.readAll().endsWith("Email=\r\nSlozkaZaloh=\r\nLimitHotovosti=270000\r\n"));
    }

    // Text pasted with a line break: the file keeps one line per key, the break becomes a space,
    // and a caption of any length stays within bounds.
    void vlozeneZalomeni()
    {
        QTemporaryDir dir;
        const QString cesta = QDir(dir.path()).filePath(QStringLiteral("Kasibo.ini"));
        HlavniOkno h;
        TINI ini;
        TestPresenter tp;
        const QString dlouhy = QString(200000, u'ř');
        tp.nextDialog = [&](QDialog *d) -> int {
            // Inserted in one piece, as a paste would be, because a typed Enter would not put a
            // line break into the field. Written to the file unchanged, the second half would
            // become a key of its own and set VychoziDatum to 7.
            prvek<QLineEdit>(d, "Ed_NazevSubjektu")->insert(QStringLiteral("X\nVychoziDatum=7"));
            // The two characters of a CRLF count as one break and give one space, not two.
            prvek<QLineEdit>(d, "Ed_Ulice")->insert(QStringLiteral("Dlouhá 1\r\nBrno"));
            QTest::mouseClick(prvek<QPushButton>(d, "Tl_Ok"), Qt::LeftButton);
            return d->result();
        };
        QVERIFY(Akce_NastaveniExecute(&h.okno, ini, cesta, {}));
        QCOMPARE(ini.NazevSubjektu, QStringLiteral("X VychoziDatum=7"));
        QCOMPARE(ini.Ulice, QStringLiteral("Dlouhá 1 Brno"));
        const TINI nactene = nactiNastaveni(cesta);
        QCOMPARE(nactene, ini);
        // The default 0 shows that the pasted "VychoziDatum=7" was read back as part of the name
        // and not as a key.
        QCOMPARE(nactene.VychoziDatum, 0);

        QCOMPARE(h.okno.windowTitle(), QStringLiteral("Pokladní kniha - X VychoziDatum=7"));
        // The long name goes straight to the function that builds the caption, not through the
        // dialog.
        const QString titulek = TitulekHlavnihoOkna(dlouhy);
        // The ellipsis counts towards the limit: after the prefix there are exactly
        // NejdelsiNazevVTitulku characters, the last of them U+2026.
        QCOMPARE(titulek.size(), QStringLiteral("Pokladní kniha - ").size() + NejdelsiNazevVTitulku);
        QVERIFY(titulek.endsWith(QChar(0x2026)));
    }

    // Characters the settings file (code page 1250) cannot hold. A text shows "?" for each of
    // them at once, and what is saved and read at the next start is what was shown. A
    // backup folder or a server's name is refused instead: a "?" would name another one.
    void znakyMimoKodoveStranky_data()
    {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("vstup");
        QTest::addColumn<bool>("vlozit");   // pasted rather than typed
        QTest::addColumn<QString>("zobrazeno");
        QTest::addColumn<QString>("odmitnute");   // the characters the refusal names; empty: saved
        QTest::addColumn<QString>("zprava");      // how the refusal begins

        const QString slozka = QStringLiteral("Složku záloh nelze uložit");
        // One "?" stands for one character as the user sees it. The emoji takes two UTF-16 units
        // but must not turn into two question marks.
        QTest::newRow("název psaný") << "Ed_NazevSubjektu" << QStringLiteral("Firma 中 😀 ñ") << false
                                     << QStringLiteral("Firma ? ? ?") << QString() << QString();
        QTest::newRow("ulice vložená") << "Ed_Ulice" << QStringLiteral("Dlouhá 😀😀 5") << true
                                       << QStringLiteral("Dlouhá ?? 5") << QString() << QString();
        // The dash and the Czech quotation marks belong to code page 1250 just as the accented
        // letters do, so nothing is replaced.
        QTest::newRow("české znaky zůstanou") << "Ed_Mesto" << QStringLiteral("Ústí – Střekov „Ř“") << false
                                              << QStringLiteral("Ústí – Střekov „Ř“") << QString() << QString();
        // The field keeps what was typed, and the refusal lists just the characters that do not
        // fit, in their order and without separators. The "á" is in the code page and is not
        // named.
        QTest::newRow("složka záloh odmítnutá") << "Ed_SlozkaZaloh" << QStringLiteral("/mnt/Zálohy-ñ中") << false
                                                << QStringLiteral("/mnt/Zálohy-ñ中") << QStringLiteral("ñ中") << slozka;
        QTest::newRow("složka záloh s emoji vložená")
            << "Ed_SlozkaZaloh" << QStringLiteral("/mnt/Zálohy 😀") << true << QStringLiteral("/mnt/Zálohy 😀")
            << QStringLiteral("😀") << slozka;
        QTest::newRow("složka záloh s háčky") << "Ed_SlozkaZaloh" << QStringLiteral("/mnt/Zálohy-Říjen") << false
                                              << QStringLiteral("/mnt/Zálohy-Říjen") << QString() << QString();
        // For the server's fields the message also says which field is meant, so the expected
        // beginning includes the label.
        QTest::newRow("adresa serveru odmítnutá")
            << "Ed_Adresa" << QStringLiteral("/run/中") << false << QStringLiteral("/run/中") << QStringLiteral("中")
            << QStringLiteral("Údaje serveru nelze uložit: pole „Adresa serveru“");
        QTest::newRow("uživatel serveru odmítnutý")
            << "Ed_Uzivatel" << QStringLiteral("jan😀") << true << QStringLiteral("jan😀") << QStringLiteral("😀")
            << QStringLiteral("Údaje serveru nelze uložit: pole „Uživatel“");
    }

    void znakyMimoKodoveStranky()
    {
        QFETCH(QString, pole);
        QFETCH(QString, vstup);
        QFETCH(bool, vlozit);
        QFETCH(QString, zobrazeno);
        QFETCH(QString, odmitnute);
        QFETCH(QString, zprava);

        QTemporaryDir dir;
        const QString cesta = QDir(dir.path()).filePath(QStringLiteral("Kasibo.ini"));
        HlavniOkno h;
        TINI ini;
        TestPresenter tp;
        QString ukazano;
        QString zamereno;   // the focused control's name, read while the dialog lives
        bool otevrenyPoOk = false;
        tp.nextDialog = [&](QDialog *d) -> int {
            auto *ed = d->findChild<QLineEdit *>(pole);
            // The page is taken as the parent of the field, so the fields used in the rows must
            // lie directly on their page and not in a group box.
            d->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentWidget(ed->parentWidget());
            // Those fields are disabled until the second database option is chosen, and a disabled
            // field would not take the typed characters.
            if (!ed->isEnabled())   // the server's fields
                prvek<QRadioButton>(d, "RG_Databaze_1")->click();
            if (vlozit)
                ed->insert(vstup);
            else
                napisZnaky(ed, vstup);
            // Read before Ok, because the replacement by "?" has to be seen while typing and not
            // only after saving.
            ukazano = ed->text();
            if (const QString kam = qEnvironmentVariable("KASIBO_SNIMKY"); !kam.isEmpty())
                d->grab().save(kam + QStringLiteral("/nastaveni-znaky-%1.png").arg(QTest::currentDataTag()));
            // Leaves the page of the field, so that a refusal has to find its own way back to it.
            d->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
            QTest::mouseClick(prvek<QPushButton>(d, "Tl_Ok"), Qt::LeftButton);
            // After a successful Ok the dialog is hidden, so being visible here means that it
            // refused to close.
            otevrenyPoOk = d->isVisible();
            zamereno = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            if (otevrenyPoOk) {
                if (const QString kam = qEnvironmentVariable("KASIBO_SNIMKY"); !kam.isEmpty())
                    d->grab().save(kam + QStringLiteral("/nastaveni-odmitnuti.png"));
                QTest::mouseClick(prvek<QPushButton>(d, "Tl_Storno"), Qt::LeftButton);
            }
            return d->result();
        };
        const bool ulozeno = Akce_NastaveniExecute(&h.okno, ini, cesta, {});
        QCOMPARE(ukazano, zobrazeno);
        if (odmitnute.isEmpty()) {
            QVERIFY(ulozeno);
            QVERIFY(tp.messages.isEmpty());
            // Maps the field to the member it is saved in, for the rows that end with a save. A
            // new saved row with another field needs an entry here, since value() would otherwise
            // return a null member pointer.
            const QHash<QString, QString TINI::*> klice{{QStringLiteral("Ed_NazevSubjektu"), &TINI::NazevSubjektu},
                                                        {QStringLiteral("Ed_Ulice"), &TINI::Ulice},
                                                        {QStringLiteral("Ed_Mesto"), &TINI::Mesto},
                                                        {QStringLiteral("Ed_SlozkaZaloh"), &TINI::SlozkaZaloh}};
            const TINI poRestartu = nactiNastaveni(cesta);
            QCOMPARE(poRestartu.*klice.value(pole), zobrazeno);
            // Memory must hold the text with the question marks too, or the values would change at
            // the next start.
            QCOMPARE(ini, poRestartu);
        } else {
            QVERIFY(!ulozeno);
            QVERIFY(otevrenyPoOk);
            QCOMPARE(tp.messages.size(), 1);
            QVERIFY2(tp.messages[0].text.startsWith(zprava), qPrintable(tp.messages[0].text));
            // The offending characters stand in Czech quotation marks, so the test finds exactly
            // this group and not a part of a longer one.
            QVERIFY2(tp.messages[0].text.contains(QStringLiteral("„%1“").arg(odmitnute)),
                     qPrintable(tp.messages[0].text));
            QCOMPARE(zamereno, pole);
            QVERIFY(!QFile::exists(cesta));
            QCOMPARE(ini, TINI());
        }
    }

    // The page "Účetnictví": the open book's values from the state file, the longest value the
    // accountant's program takes, Ok keeps them for this book only, Esc keeps nothing.
    void ucetnictvi_data()
    {
        QTest::addColumn<bool>("potvrdit");
        QTest::newRow("Ok") << true;
        QTest::newRow("Esc") << false;
    }

    void ucetnictvi()
    {
        QFETCH(bool, potvrdit);
        QTemporaryDir dir;
        const QString cesta = QDir(dir.path()).filePath(QStringLiteral("Kasibo.ini"));
        const QString souborStavu = QDir(dir.path()).filePath(QStringLiteral("Kasibo.stav"));
        const QString kniha = QDir(dir.path()).filePath(QStringLiteral("Kasibo.mdb"));
        const QString jinaKniha = QDir(dir.path()).filePath(QStringLiteral("Jina.mdb"));
        StavProgramu stav(souborStavu);
        // Only one value differs from the defaults. It lets the test see that the page shows this
        // book's values and, after Ok, that an emptied field is saved as empty.
        UcetniNastaveni puvodni;
        puvodni.predkontacePrijmu = QStringLiteral("1P");
        // This sets the value in memory only. After Esc the state file read again still gives the
        // defaults, as the comparison at the end expects.
        nastavUcetnictvi(stav, kniha, puvodni);

        HlavniOkno h;
        TINI ini;
        TestPresenter tp;
        QStringList zobrazeno;
        tp.nextDialog = [&](QDialog *d) -> int {
            auto *pc = prvek<QTabWidget>(d, "PageControl1");
            [&] { QCOMPARE(pc->tabText(pc->count() - 1), QStringLiteral("Účetnictví")); }();
            pc->setCurrentWidget(prvek<QWidget>(d, "TabSheet4"));
            // Read before anything is typed, in the order in which the expected list below names
            // the values.
            for (const char *jmeno : {"Ed_PokladnaUcetnictvi", "Ed_RadaUcetnictvi", "Ed_PredkontacePrijmu", "Ed_PredkontaceVydaju"})
                zobrazeno << prvek<QLineEdit>(d, jmeno)->text();
            auto *pokladna = prvek<QLineEdit>(d, "Ed_PokladnaUcetnictvi");
            // The selected text is replaced by the first character. Without it the typing would go
            // on behind "HP" and the limit would cut the text elsewhere.
            pokladna->selectAll();
            napisZnaky(pokladna, QStringLiteral("Pokladna č. 2 – sklad a kancelář"));   // longer than 19
            // Spaces at both ends are typed on purpose: the value expected afterwards is "P2-".
            QTest::keyClicks(prvek<QLineEdit>(d, "Ed_RadaUcetnictvi"), QStringLiteral("  P2-  "));
            prvek<QLineEdit>(d, "Ed_PredkontacePrijmu")->clear();
            [&] { QVERIFY(prvek<QPushButton>(d, "Tl_Ok")->isEnabled()); }();
            if (const QString kam = qEnvironmentVariable("KASIBO_SNIMKY"); !kam.isEmpty())
                d->grab().save(kam + QStringLiteral("/nastaveni-ucetnictvi.png"));
            if (potvrdit)
                QTest::mouseClick(prvek<QPushButton>(d, "Tl_Ok"), Qt::LeftButton);
            else
                QTest::keyClick(d, Qt::Key_Escape);
            return d->result();
        };
        QCOMPARE(Akce_NastaveniExecute(&h.okno, ini, cesta, {}, &stav, kniha), potvrdit);
        // "HP" appears although the test never set it, so it is the default for that field. The
        // other two unset fields are empty.
        QCOMPARE(zobrazeno, (QStringList{QStringLiteral("HP"), QString(), QStringLiteral("1P"), QString()}));

        UcetniNastaveni ocekavano = puvodni;
        if (potvrdit) {
            // The first nineteen characters of the text typed, which end in the middle of the word
            // "sklad".
            ocekavano.pokladna = QStringLiteral("Pokladna č. 2 – skl");
            ocekavano.rada = QStringLiteral("P2-");
            ocekavano.predkontacePrijmu.clear();
        }
        // The object in memory is checked first. After Esc it must still hold the "1P" set before
        // the dialog opened.
        QCOMPARE(nactiUcetnictvi(stav, kniha), ocekavano);
        // In the file, for this book only.
        const StavProgramu poRestartu(souborStavu);
        // A second object reads the file afresh, as the next start would. After Ok it has the new
        // values, after Esc the defaults.
        QCOMPARE(nactiUcetnictvi(poRestartu, kniha), potvrdit ? ocekavano : UcetniNastaveni());
        QCOMPARE(nactiUcetnictvi(poRestartu, jinaKniha), UcetniNastaveni());
        QVERIFY(tp.messages.isEmpty());
    }

    // Tab walks each page made in code before the buttons, as on the pages of the form.
    void poradiTabulatoru_data()
    {
        // The last column lists the names in the order Tab should reach them, without the starting
        // widget.
        QTest::addColumn<QString>("stranka");
        QTest::addColumn<QString>("prvni");
        QTest::addColumn<QStringList>("dale");
        QTest::newRow("Účetnictví") << "TabSheet4" << "Ed_PokladnaUcetnictvi"
                                    << QStringList{QStringLiteral("Ed_RadaUcetnictvi"), QStringLiteral("Ed_PredkontacePrijmu"),
                                                   QStringLiteral("Ed_PredkontaceVydaju"), QStringLiteral("Tl_Ok"),
                                                   QStringLiteral("Tl_Storno")};
        QTest::newRow("Databáze") << "TabSheet3" << "Tl_VyzkousetSpojeni"
                                  << QStringList{QStringLiteral("Tl_Ok"), QStringLiteral("Tl_Storno")};
    }

    void poradiTabulatoru()
    {
        QFETCH(QString, stranka);
        QFETCH(QString, prvni);
        QFETCH(QStringList, dale);
        QTemporaryDir dir;
        StavProgramu stav(QDir(dir.path()).filePath(QStringLiteral("Kasibo.stav")));
        HlavniOkno h;
        TINI ini;
        TestPresenter tp;
        QStringList prosel;
        tp.nextDialog = [&](QDialog *d) -> int {
            // focusWidget() knows only the active window, so without this it could return null and
            // the walk would have nothing to send the key to.
            QApplication::setActiveWindow(d);
            d->activateWindow();
            // This step switches to the first page, so the page under test has to be chosen after
            // it.
            napis("Ed_NazevSubjektu", QStringLiteral("x"))(d);   // Ok takes the focus only when enabled
            prvek<QTabWidget>(d, "PageControl1")->setCurrentWidget(d->findChild<QWidget *>(stranka));
            if (stranka == QLatin1String("TabSheet3"))   // the server's fields and the test button are on
                prvek<QRadioButton>(d, "RG_Databaze_1")->click();
            auto *w = d->findChild<QWidget *>(prvni);
            w->setFocus(Qt::TabFocusReason);
            // Tab goes to whatever has the focus at that moment, so one wrong stop shifts the rest
            // of the list. The number of presses equals the number of expected names.
            for (qsizetype i = 0; i < dale.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                prosel << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            }
            return QDialog::Rejected;
        };
        Akce_NastaveniExecute(&h.okno, ini, QDir(dir.path()).filePath(QStringLiteral("Kasibo.ini")), {}, &stav,
                              QDir(dir.path()).filePath(QStringLiteral("Kasibo.mdb")));
        QCOMPARE(prosel, dale);
    }

    // A file that cannot be written: the error box, memory and caption as they were, the
    // dialog still open.
    void chybaZapisu()
    {
        QTemporaryDir dir;
        // The folder "chybi" is not created, so the settings file cannot be opened for writing.
        const QString cesta = QDir(dir.path()).filePath(QStringLiteral("chybi/Kasibo.ini"));
        HlavniOkno h;
        TINI ini = sFormatem(QStringLiteral("dd.mm.yyyy"));
        const TINI puvodni = ini;
        // The state file can be written, the settings file cannot: the book's values stay too.
        const QString souborStavu = QDir(dir.path()).filePath(QStringLiteral("Kasibo.stav"));
        const QString kniha = QDir(dir.path()).filePath(QStringLiteral("Kasibo.mdb"));
        StavProgramu stav(souborStavu);
        QStringList predane;
        TestPresenter tp;
        tp.nextDialog = [&](QDialog *d) -> int {
            napis("Ed_NazevSubjektu", QStringLiteral("Novy nazev"))(d);
            prvek<QTabWidget>(d, "PageControl1")->setCurrentWidget(prvek<QWidget>(d, "TabSheet4"));
            QTest::keyClicks(prvek<QLineEdit>(d, "Ed_RadaUcetnictvi"), QStringLiteral("P9-"));
            // Going from a pattern to the Windows format would bring the restart message after a
            // successful save. This gives the message count below something to catch.
            vyberFormat(0)(d);
            QTest::mouseClick(prvek<QPushButton>(d, "Tl_Ok"), Qt::LeftButton);
            // Checked right after Ok and before Storno, while the dialog is still up. Afterwards
            // an untouched state could no longer be told from one restored on closing.
            [&] {
                QCOMPARE(tp.messages.size(), 1);
                QCOMPARE(tp.messages[0].ikona, QMessageBox::Critical);
                QVERIFY2(tp.messages[0].text.contains(cesta), qPrintable(tp.messages[0].text));
                QVERIFY(d->isVisible());
                QCOMPARE(ini, puvodni);
                QCOMPARE(h.okno.windowTitle(), QStringLiteral("původní titulek"));
            }();
            // The dialog stayed open after the error, so it is closed here, and the result is a
            // rejection.
            QTest::mouseClick(prvek<QPushButton>(d, "Tl_Storno"), Qt::LeftButton);
            return d->result();
        };
        QVERIFY(!Akce_NastaveniExecute(&h.okno, ini, cesta, [&](const QString &f) { predane << f; }, &stav, kniha));
        QCOMPARE(ini, puvodni);
        QCOMPARE(tp.messages.size(), 1);   // no restart message: nothing was saved
        QVERIFY(predane.isEmpty());
        QVERIFY(!QFile::exists(cesta));
        // Neither memory nor the state file may have the "P9-" typed above. The accounting values
        // must not be kept when the settings themselves were not saved.
        QCOMPARE(nactiUcetnictvi(stav, kniha), UcetniNastaveni());
        QVERIFY(!QFile::exists(souborStavu));
    }

    // The settings file can be written, the state file cannot (a folder stands in its place): the
    // settings are saved and the dialog closes, the book's accounting values hold until the program
    // ends, and the message names the file.
    void chybaZapisuStavu()
    {
        QTemporaryDir dir;
        const QString cesta = QDir(dir.path()).filePath(QStringLiteral("Kasibo.ini"));
        const QString souborStavu = QDir(dir.path()).filePath(QStringLiteral("Kasibo.stav"));
        const QString kniha = QDir(dir.path()).filePath(QStringLiteral("Kasibo.mdb"));
        // A folder with the name of the state file makes writing that file impossible, while the
        // settings file next to it can still be written.
        QVERIFY(QDir().mkpath(souborStavu));
        HlavniOkno h;
        TINI ini = sFormatem(QStringLiteral("dd.mm.yyyy"));
        StavProgramu stav(souborStavu);
        TestPresenter tp;
        tp.nextDialog = [&](QDialog *d) -> int {
            napis("Ed_NazevSubjektu", QStringLiteral("Novy nazev"))(d);
            prvek<QTabWidget>(d, "PageControl1")->setCurrentWidget(prvek<QWidget>(d, "TabSheet4"));
            QTest::keyClicks(prvek<QLineEdit>(d, "Ed_RadaUcetnictvi"), QStringLiteral("P9-"));
            QTest::mouseClick(prvek<QPushButton>(d, "Tl_Ok"), Qt::LeftButton);
            return d->result();
        };
        // The call reports success, because that depends on the settings file. The failure of the
        // state file shows only in the message.
        QVERIFY(Akce_NastaveniExecute(&h.okno, ini, cesta, {}, &stav, kniha));
        QCOMPARE(tp.messages.size(), 1);
        QVERIFY2(tp.messages[0].text.contains(QStringLiteral("Nastavení účetnictví se nepodařilo uložit")) &&
                     tp.messages[0].text.contains(QDir::toNativeSeparators(souborStavu)),
                 qPrintable(tp.messages[0].text));
        QCOMPARE(ini.NazevSubjektu, QStringLiteral("Novy nazev"));
        QVERIFY(QFile::exists(cesta));
        // The value is held by the object in memory, so the rest of the run can use it although it
        // reached no file.
        QCOMPARE(nactiUcetnictvi(stav, kniha).rada, QStringLiteral("P9-"));
        // The folder must still be there: a failed write may not remove what stands in its place.
        QVERIFY(QFileInfo(souborStavu).isDir());
    }
};

// Provides main() with a QApplication, which widgets need. The .moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestNastaveni)
#include "tst_nastaveni.moc"
