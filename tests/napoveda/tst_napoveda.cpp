// The manual and the help window: F1 opens the contents, F1 in the edit dialog the page on
// entering records, the search finds words without their accents, and every link and picture
// of the manual as built (build/bin/napoveda) resolves.

#include "app/Hlavni_f.h"
#include "data/Clock.h"
#include "dialogy/OknoNapovedy.h"

#include "TestPresenter.h"

#include <QAccessible>
#include <QAction>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace kasibo;

namespace {

// Checks the built manual under KASIBO_BIN_DIR and the window that shows it. The two F1 tests copy
// the manual into a temporary program folder and press the key in a real main window or its edit
// dialog; the search and screen-reader tests build an OknoNapovedy directly on the built manual,
// and the link test reads the HTML files alone. The window returned by OknoNapovedy::aktualni() is
// shared state, so it is deleted after each test.
QString slozkaNapovedy()
{
    return QDir(QString::fromLocal8Bit(qgetenv("KASIBO_BIN_DIR"))).filePath(QStringLiteral("napoveda"));
}

// Copies a folder with its subfolders. QFile::copy does not overwrite, so the target should be
// new, as a fresh temporary folder is.
void kopiruj(const QString &z, const QString &kam)
{
    QDir().mkpath(kam);
    // Without NoDotAndDotDot the listing would include "." and "..", and the recursion would not
    // end.
    for (const QFileInfo &f : QDir(z).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.isDir())
            kopiruj(f.filePath(), QDir(kam).filePath(f.fileName()));
        else
            QFile::copy(f.filePath(), QDir(kam).filePath(f.fileName()));
    }
}

// A file that cannot be opened gives an empty text, which callers notice as a page without a
// title, without an anchor or with too few words.
QString nactiText(const QString &cesta)
{
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestNapoveda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        Clock::setToday(QDate(2024, 5, 20));
        // A failure here stops the run before the first test, so an unbuilt manual gives one clear
        // message.
        QVERIFY2(QFileInfo::exists(QDir(slozkaNapovedy()).filePath("index.html")), "the manual was not built");
    }

    // Runs after each test function and data row, a failed one too, so that a help window left
    // open does not reach the next test. Windows built on a test's stack are already destroyed by
    // then.
    void cleanup()
    {
        if (OknoNapovedy *o = OknoNapovedy::aktualni())
            delete o;
    }

    void f1OpensContents()
    {
        QTemporaryDir d;
        // The main window is given this temporary folder as its own, so the manual has to lie in
        // it, where the ledger Kasibo.mdb is expected too.
        kopiruj(slozkaNapovedy(), d.filePath("napoveda"));
        TestPresenter tp;
        THlavni w(d.path());
        QVERIFY(w.FormCreate());
        w.show();
        // Qt matches window shortcuts only in the active window, so the key must wait for
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F1);

        QVERIFY(tp.messages.isEmpty());
        // The help must appear in the program's own window, with no address handed out to be
        // opened elsewhere.
        QVERIFY(tp.openedUrls.isEmpty());
        OknoNapovedy *o = OknoNapovedy::aktualni();
        QVERIFY(o);
        QVERIFY(o->isVisible());
        QCOMPARE(o->stranka(), QStringLiteral("index.html"));
        QVERIFY(o->prohlizec()->toPlainText().contains(QStringLiteral("Obsah")));
        // The contents list the pages of the contents page, the contents first.
        QVERIFY(o->obsah()->count() >= 8);
        // Each item keeps its page's file name in UserRole; searchFindsEveryWord reads the pages
        // from there.
        QCOMPARE(o->obsah()->item(0)->data(Qt::UserRole).toString(), QStringLiteral("index.html"));
        QCOMPARE(o->obsah()->currentRow(), 0);
        // It tells where the ledger is, also on the page about the files.
        const QString kniha = QDir::toNativeSeparators(d.filePath("Kasibo.mdb"));
        QVERIFY(o->findChild<QLabel *>("La_SouborKnihy")->text().contains(kniha));
        o->otevri(QStringLiteral("soubory.html"));
        // The page was copied from the build, while the path belongs to this run's temporary
        // folder, so the text can only have been filled in when the page was shown.
        QVERIFY(o->prohlizec()->toPlainText().contains(kniha));
        QVERIFY(!o->prohlizec()->toPlainText().contains(QLatin1Char('@')));

        // Back and forward.
        QVERIFY(o->findChild<QAction *>("Akce_Zpet")->isEnabled());
        o->findChild<QAction *>("Akce_Zpet")->trigger();
        QCOMPARE(o->stranka(), QStringLiteral("index.html"));
        o->findChild<QAction *>("Akce_Vpred")->trigger();
        QCOMPARE(o->stranka(), QStringLiteral("soubory.html"));

        // F1 again brings the same window back at the contents.
        QTest::keyClick(&w, Qt::Key_F1);
        // The same pointer means the window was reused; its page must go from soubory.html back to
        // the contents.
        QCOMPARE(OknoNapovedy::aktualni(), o);
        QCOMPARE(o->stranka(), QStringLiteral("index.html"));
    }

    void f1InEditDialogOpensEntryPage()
    {
        QTemporaryDir d;
        kopiruj(slozkaNapovedy(), d.filePath("napoveda"));
        TestPresenter tp;
        THlavni w(d.path());
        QVERIFY(w.FormCreate());
        // The checks below run after the dialog has closed, so the callback stores what it sees in
        // these locals. QVERIFY cannot stand inside it, because on failure it returns without a
        // value and the callback must return an int.
        QString stranka;
        bool patriDialogu = false;
        bool viditelne = false;
        bool dialogAktivni = false;
        tp.nextDialog = [&](QDialog *dlg) {
            dlg->activateWindow();
            // Leaving here keeps dialogAktivni false, so the test fails on that flag and not on a
            // misleading empty page name.
            if (!QTest::qWaitForWindowActive(dlg))
                return int(QDialog::Rejected);
            QTest::keyClick(dlg, Qt::Key_F1);
            // With no help window the page name stays empty and both flags false, which the checks
            // after the dialog report.
            if (OknoNapovedy *o = OknoNapovedy::aktualni()) {
                stranka = o->stranka();
                // It belongs to the dialog, so the dialog's modality does not block it.
                patriDialogu = o->parentWidget() == dlg;
                viditelne = o->isVisible();
            }
            dialogAktivni = true;
            // Rejected on both ways out: the dialog is cancelled and the new record is not
            // confirmed.
            return int(QDialog::Rejected);
        };
        w.akce(Akce::Novy)->trigger();
        // Also fails when the action opened no dialog at all, since the callback then never ran.
        QVERIFY(dialogAktivni);
        QCOMPARE(stranka, QStringLiteral("zapis.html"));
        QVERIFY(patriDialogu);
        QVERIFY(viditelne);
        QVERIFY(tp.messages.isEmpty());
    }

    void searchIgnoresAccents()
    {
        Umisteni u = Umisteni::urci(QDir(slozkaNapovedy()).filePath(".."), QString());
        OknoNapovedy o(slozkaNapovedy(), u, nullptr);
        // "zaloha" finds "záloha", "zálohování", ..., and the page about backups comes first.
        const QStringList nalez = o.hledej(QStringLiteral("zaloha"));
        QVERIFY(!nalez.isEmpty());
        QCOMPARE(nalez.first(), QStringLiteral("soubory.html"));
        // The search not only returns the pages, best first, but also opens the first of them.
        QCOMPARE(o.stranka(), QStringLiteral("soubory.html"));
        QVERIFY(!o.prohlizec()->extraSelections().isEmpty());
        const QTextCursor prvni = o.prohlizec()->extraSelections().first().cursor;
        // The page holds the accented form, so the marked text is folded before comparing. The
        // mark must cover just the searched letters: "záloha" folds to "zaloha", a marked
        // "zálohami" would not.
        QCOMPARE(ProHledani(prvni.selectedText()), QStringLiteral("zaloha"));

        QVERIFY(o.hledej(QStringLiteral("xyzzy")).isEmpty());
        // The message takes a row of its own, so the number of rows is not the number of pages
        // found.
        QCOMPARE(o.vysledky()->count(), 1);   // "Nic nenalezeno."
        // The marks of the previous search must not stay on the page.
        QVERIFY(o.prohlizec()->extraSelections().isEmpty());
    }

    // What users look for: every word must stand on the page, in any order and without accents.
    void searchFindsTopics_data()
    {
        QTest::addColumn<QString>("hledano");
        QTest::addColumn<QStringList>("stranky");   // among the pages found
        QTest::newRow("limit hotovosti") << "limit hotovosti" << QStringList{"kontroly.html", "nastaveni.html"};
        // A stem and not a whole word, so it is found only if the search also matches parts of
        // words.
        QTest::newRow("zaporn") << "záporn" << QStringList{"kontroly.html"};
        QTest::newRow("zaporn without accent") << "ZAPORN" << QStringList{"kontroly.html"};
        QTest::newRow("Ctrl+Enter") << "Ctrl+Enter" << QStringList{"klavesnice.html", "zapis.html"};
        // The keyboard gives a plain hyphen; a page that prints a real minus sign is still found,
        // because ProHledani folds both to the same character.
        QTest::newRow("Ctrl+minus typed") << "ctrl+-" << QStringList{"klavesnice.html", "zapis.html"};
        // The last plus belongs to the searched text and must not be dropped as a separator.
        QTest::newRow("Ctrl+plus") << "Ctrl++" << QStringList{"klavesnice.html"};
        QTest::newRow("backup folder") << "Složka záloh" << QStringList{"nastaveni.html"};
        QTest::newRow("find dialog") << "Najít předchozí" << QStringList{"hledani-export.html"};
        QTest::newRow("exports read back") << "načíst záznamy z exportu" << QStringList{"soubory.html"};
        QTest::newRow("restore") << "obnovit ze zálohy" << QStringList{"soubory.html"};
        QTest::newRow("server") << "PostgreSQL" << QStringList{"nastaveni.html"};
        QTest::newRow("typed date") << "10.12.2026" << QStringList{"klavesnice.html"};
    }
    void searchFindsTopics()
    {
        QFETCH(QString, hledano);
        QFETCH(QStringList, stranky);
        Umisteni u = Umisteni::urci(QDir(slozkaNapovedy()).filePath(".."), QString());
        OknoNapovedy o(slozkaNapovedy(), u, nullptr);
        const QStringList nalez = o.hledej(hledano);
        for (const QString &s : stranky)
            QVERIFY2(nalez.contains(s), qPrintable(s + QStringLiteral(" not in ") + nalez.join(' ')));
        QVERIFY(!o.prohlizec()->extraSelections().isEmpty());
    }

    // Every word that a page shows finds that page.
    void searchFindsEveryWord()
    {
        Umisteni u = Umisteni::urci(QDir(slozkaNapovedy()).filePath(".."), QString());
        OknoNapovedy o(slozkaNapovedy(), u, nullptr);
        // Without the Unicode option \w takes ASCII letters only, and "příjem" would fall apart
        // into "p" and "jem".
        static const QRegularExpression slovo(QStringLiteral("[\\w+.@-]+"), QRegularExpression::UseUnicodePropertiesOption);
        // With an empty list the loop would check nothing and the test would pass.
        QVERIFY(o.obsah()->count() > 5);
        for (int i = 0; i < o.obsah()->count(); ++i) {
            const QString soubor = o.obsah()->item(i)->data(Qt::UserRole).toString();
            QTextDocument d;
            // Words come from the rendered text, so tag and attribute names are not searched for.
            d.setHtml(nactiText(QDir(slozkaNapovedy()).filePath(soubor)));
            QSet<QString> slova;
            for (auto it = slovo.globalMatch(d.toPlainText()); it.hasNext();)
                slova.insert(it.next().captured());
            // Catches a page that could not be read, which would otherwise pass with no words.
            QVERIFY(slova.size() > 20);
            for (const QString &w : std::as_const(slova))
                QVERIFY2(o.hledej(w).contains(soubor), qPrintable(soubor + QStringLiteral(": ") + w));
        }
    }

    // The desktop and screen readers see a window with its title, not a bare panel.
    void windowForScreenReaders()
    {
        Umisteni u = Umisteni::urci(QDir(slozkaNapovedy()).filePath(".."), QString());
        OknoNapovedy o(slozkaNapovedy(), u, nullptr);
        o.show();
        // The window is shown first, so that the accessibility interface describes a real window
        // on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&o));
        QAccessibleInterface *okno = QAccessible::queryAccessibleInterface(&o);
        QVERIFY(okno);
        QVERIFY2(okno->role() == QAccessible::Window || okno->role() == QAccessible::Dialog,
                 qPrintable(QString::number(okno->role(), 16)));
        QCOMPARE(okno->text(QAccessible::Name), QStringLiteral("Nápověda k programu"));
        QCOMPARE(o.windowTitle(), QStringLiteral("Nápověda k programu"));
    }

    void foldingForSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("slozeny");
        QTest::newRow("accents") << QStringLiteral("Příjmový DOKLAD č. 5") << QStringLiteral("prijmovy doklad c. 5");
        // Fifteen letters give fifteen: É and Ě both become e, Ú and Ů both become u.
        QTest::newRow("every Czech letter") << QStringLiteral("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ") << QStringLiteral("acdeeinorstuuyz");
        QTest::newRow("no letters") << QStringLiteral("1 500,00 Kč | –") << QStringLiteral("1 500,00 kc | -");
        // U+2212 is the minus sign, U+00A0 the no-break space and U+2011 the non-breaking hyphen;
        // they fold to the characters a user can type.
        QTest::newRow("minus and hard space") << QStringLiteral("Ctrl+\u2212 a\u00a0Ctrl+\u2011")
                                              << QStringLiteral("ctrl+- a ctrl+-");
    }
    void foldingForSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, slozeny);
        QCOMPARE(ProHledani(text), slozeny);
        // Folding replaces one character with one, so a match at position n of the folded text
        // lies at n in the original too.
        QCOMPARE(ProHledani(text).size(), text.size());
    }

    // Every link and picture of every page points to a file of the manual, and an anchor to an
    // id of its page; every page can be reached from the contents.
    void everyLinkResolves()
    {
        const QDir slozka(slozkaNapovedy());
        // Only attributes in double quotes are seen, so the manual's pages have to be written that
        // way.
        static const QRegularExpression odkaz(QStringLiteral("(href|src)=\"([^\"]*)\""));
        static const QRegularExpression kotvy(QStringLiteral("id=\"([^\"]+)\""));
        // Faults are collected and reported together at the end, so one run shows every broken
        // link.
        QStringList chyby;
        QSet<QString> odkazovane;
        const QStringList stranky = slozka.entryList({QStringLiteral("*.html")}, QDir::Files);
        QVERIFY(stranky.size() >= 8);
        for (const QString &stranka : stranky) {
            const QString html = nactiText(slozka.filePath(stranka));
            QVERIFY2(html.contains(QStringLiteral("<title>")), qPrintable(stranka));
            for (auto it = odkaz.globalMatch(html); it.hasNext();) {
                const auto m = it.next();
                const QString cil = m.captured(2);
                // A colon marks an address with a scheme, such as mailto:, and the manual must
                // stand on its own.
                if (cil.contains(QLatin1Char(':'))) {
                    chyby << stranka + QStringLiteral(": a link outside the manual: ") + cil;
                    continue;
                }
                const QString soubor = cil.section(QLatin1Char('#'), 0, 0);
                const QString kotva = cil.section(QLatin1Char('#'), 1);
                // "zapis.html#x" splits into the file and the anchor x; "#x" leaves the file part
                // empty and means the page itself.
                const QString cesta = soubor.isEmpty() ? slozka.filePath(stranka) : slozka.filePath(soubor);
                if (!QFileInfo(cesta).isFile()) {
                    chyby << stranka + QStringLiteral(": missing ") + cil;
                    continue;
                }
                // Loading the picture proves that it can be decoded, not just that a file of that
                // name exists.
                if (m.captured(1) == QStringLiteral("src") && QImage(cesta).isNull())
                    chyby << stranka + QStringLiteral(": not a picture ") + cil;
                if (!kotva.isEmpty()) {
                    bool nalezena = false;
                    // The anchor is looked for in the page the link points to, which need not be
                    // the page being read.
                    for (auto k = kotvy.globalMatch(nactiText(cesta)); k.hasNext();) {
                        if (k.next().captured(1) == kotva)
                            nalezena = true;
                    }
                    if (!nalezena)
                        chyby << stranka + QStringLiteral(": no anchor ") + cil;
                }
                // Only the file name is kept, to match the names from entryList. A picture's src
                // does not count as a way to a page.
                if (m.captured(1) == QStringLiteral("href"))
                    odkazovane.insert(QFileInfo(cesta).fileName());
            }
        }
        for (const QString &stranka : stranky) {
            if (!odkazovane.contains(stranka))
                chyby << stranka + QStringLiteral(": no link leads here");
        }
        QVERIFY2(chyby.isEmpty(), qPrintable(chyby.join(QLatin1Char('\n'))));
    }
};

// The tests open widgets, so they need a full QApplication.
QTEST_MAIN(TestNapoveda)
#include "tst_napoveda.moc"
