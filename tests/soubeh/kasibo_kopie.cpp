// A copy of the program that a test starts as a separate process.
//
//   kasibo_kopie okno <folder> [drz] [ano]   the real start-up of the main window on <folder>;
//        then one record is saved. Every message box is printed ("ZPRAVA " + text) and
//        answered No, or Yes with "ano". With "drz" the copy keeps the ledger open until killed.
//   kasibo_kopie zapisuj <folder> [n]        saves records one after another (n of them, or
//        forever) and prints "N <count>" after each save
//   kasibo_kopie snimek <folder> <png>       like "okno", but every message box is shown for real
//        and saved as a picture (<png>-1.png, -2.png, ...) before it is answered
//   kasibo_kopie precisluj <folder>          gives the ledger a new series, forever, and prints
//        "R <round>" after each
//   kasibo_kopie cti <folder>                the real start-up, then prints what the window offers
//        ("POCITADLO", "REZIM", "JENCTENI 0|1", "POVOLENO" and the enabled commands), runs
//        "Nový záznam" and "Nastavení prostředí" and closes the window
//   kasibo_kopie zalohuj <folder> [n]        backs the ledger up into <folder>/Zalohy (n times,
//        or forever) and prints "Z <count>" after each
//   kasibo_kopie obnov <folder> <a> <b> [n]  restores the ledger from the backups <a> and <b> in
//        turn (n times, or forever) and prints "O <count>" after each
//   kasibo_kopie prepni <folder> <book>      the real start-up, then opens <book> in place of the
//        open one and prints "PREPNUTO 0|1", "KNIHA <file>" and "JENCTENI 0|1"
// "okno" and "cti" take "kniha=<file>" as the book named on the program's command line.
// "zalohuj" and "obnov" print "START" once the ledger is open.
//
// Exit code 0 after a save, 2 when the start-up ended the program.

#include "app/Hlavni_f.h"
#include "data/Dataset.h"
#include "data/Errors.h"
#include "dialogy/Dialogy.h"
#include "dialogy/Presenter.h"
#include "ledger/Kniha.h"
#include "ledger/NovaRada.h"
#include "zaloha/Obnova.h"
#include "zaloha/Zaloha.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QDate>
#include <QDir>
#include <QThread>

#include <cstdio>

namespace {

QString knihaZArgumentu(const QStringList &args)
{
    for (const QString &a : args)
        if (a.startsWith(QLatin1String("kniha=")))
            return a.mid(6);
    return {};
}

void vypis(const QString &radek)
{
    std::fputs(radek.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class VypisujiciPresenter : public kasibo::Presenter
{
public:
    bool ano = false;
    QMessageBox::StandardButton zprava(const kasibo::PozadavekZpravy &p) override
    {
        QString text = p.text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
        vypis(QStringLiteral("ZPRAVA ") + text);
        if (p.tlacitka & QMessageBox::Yes)
            return ano ? QMessageBox::Yes : QMessageBox::No;
        return QMessageBox::Ok;
    }
    int dialog(QDialog &) override { return 0; }
    bool otevritUrl(const QUrl &) override { return false; }
    bool spustitProgram(const QString &, const QStringList &) override { return false; }
    void pipnout() override {}
};

// Shows each box as the program does and keeps a picture of it.
class SnimkujiciPresenter : public VypisujiciPresenter
{
public:
    QString predpona;
    int n = 0;
    QMessageBox::StandardButton zprava(const kasibo::PozadavekZpravy &p) override
    {
        if (predpona.isEmpty())
            return VypisujiciPresenter::zprava(p);
        QMessageBox box(p.ikona, p.nadpis, p.text, p.tlacitka);
        if (p.vychozi != QMessageBox::NoButton)
            box.setDefaultButton(p.vychozi);
        box.show();
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        box.grab().save(QStringLiteral("%1-%2.png").arg(predpona).arg(++n));
        return VypisujiciPresenter::zprava(p);
    }
};

void vyplnZaznam(kasibo::Dataset &ds, int n)
{
    ds.setValue(QStringLiteral("Popis"), QStringLiteral("Záznam %1 procesu %2").arg(n).arg(QCoreApplication::applicationPid()));
    ds.setValue(QStringLiteral("Pohyb"), n % 2);
    ds.setValue(QStringLiteral("Castka"), 100 + n);
}

int okno(const QStringList &args)
{
    SnimkujiciPresenter presenter;
    presenter.ano = args.contains(QStringLiteral("ano"));
    if (args.value(1) == QLatin1String("snimek"))
        presenter.predpona = args.value(3);
    kasibo::nastavPresenter(&presenter);
    kasibo::THlavni hlavni(args.value(2));
    if (!hlavni.FormCreate(knihaZArgumentu(args))) {
        vypis(QStringLiteral("KONEC"));
        return 2;
    }
    if (!presenter.predpona.isEmpty()) {
        hlavni.show();
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        hlavni.grab().save(presenter.predpona + QStringLiteral("-okno.png"));
        return 0;
    }
    kasibo::Dataset &ds = hlavni.ADODataSet1();
    ds.append();
    vyplnZaznam(ds, 1);
    if (!ds.post())
        return 3;
    vypis(QStringLiteral("ZAPSANO ") + ds.asString(QStringLiteral("CisloDokladu")));
    if (!args.contains(QStringLiteral("drz")))
        return 0;
    vypis(QStringLiteral("DRZIM"));
    return QApplication::exec();
}

int prepni(const QStringList &args)
{
    VypisujiciPresenter presenter;
    kasibo::nastavPresenter(&presenter);
    kasibo::THlavni hlavni(args.value(2));
    if (!hlavni.FormCreate()) {
        vypis(QStringLiteral("KONEC"));
        return 2;
    }
    vypis(QStringLiteral("PREPNUTO %1").arg(int(hlavni.otevriKnihu(args.value(3)))));
    vypis(QStringLiteral("KNIHA ") + hlavni.souborKnihy());
    vypis(QStringLiteral("JENCTENI %1").arg(int(hlavni.kniha().pouzeCteni())));
    vypis(QStringLiteral("ZAZNAMU %1").arg(hlavni.ADODataSet1().recordCount()));
    return 0;
}

int cti(const QStringList &args)
{
    const QString slozka = args.value(2);
    VypisujiciPresenter presenter;
    kasibo::nastavPresenter(&presenter);
    kasibo::THlavni hlavni(slozka);
    if (!hlavni.FormCreate(knihaZArgumentu(args))) {
        vypis(QStringLiteral("KONEC"));
        return 2;
    }
    vypis(QStringLiteral("POCITADLO ") + hlavni.findChild<QLabel *>(QStringLiteral("La_Pocitadlo"))->text());
    vypis(QStringLiteral("REZIM ") + hlavni.findChild<QLabel *>(QStringLiteral("La_Rezim"))->text());
    vypis(QStringLiteral("JENCTENI %1").arg(int(hlavni.kniha().pouzeCteni())));
    QStringList povoleno;
    for (int a = 0; a < int(kasibo::Akce::Pocet); ++a)
        if (hlavni.akce(kasibo::Akce(a))->isEnabled())
            povoleno << hlavni.akce(kasibo::Akce(a))->objectName();
    vypis(QStringLiteral("POVOLENO ") + povoleno.join(u' '));
    hlavni.akce(kasibo::Akce::Novy)->trigger();
    hlavni.akce(kasibo::Akce::Nastaveni)->trigger();
    vypis(QStringLiteral("ZAZNAMU %1").arg(hlavni.ADODataSet1().recordCount()));
    hlavni.close();
    return 0;
}

int zapisuj(const QString &slozka, int kolik)
{
    kasibo::TINI ini;
    kasibo::Kniha kniha;
    kniha.setNastaveni(&ini);
    kniha.pripoj(QDir(slozka).filePath(QStringLiteral("Kasibo.mdb")));
    kniha.otevriKnihu();
    kasibo::Dataset &ds = kniha.data();
    for (int n = 1; kolik <= 0 || n <= kolik; ++n) {
        ds.append();
        vyplnZaznam(ds, n);
        // A save that waited out the other writer's lock (a machine so busy that the other copy's
        // saves took the whole wait) is saved again, as the user would: the record stays typed.
        for (int pokus = 1;; ++pokus) {
            try {
                if (!ds.post())
                    return 3;
                break;
            } catch (const kasibo::ChybaDatabaze &e) {
                if (pokus == 10 || !e.textDatabaze().contains(QLatin1String("database is locked")))
                    throw;
                vypis(QStringLiteral("ZAMCENO %1").arg(pokus));
            }
        }
        vypis(QStringLiteral("N %1").arg(ds.recordCount()));
    }
    return 0;
}

int precisluj(const QString &slozka)
{
    kasibo::TINI ini;
    kasibo::Kniha kniha;
    kniha.setNastaveni(&ini);
    kniha.pripoj(QDir(slozka).filePath(QStringLiteral("Kasibo.mdb")));
    kniha.otevriKnihu();
    for (int kolo = 1;; ++kolo) {
        if (!kasibo::NovaRadaDokladu(kniha))
            return 3;
        vypis(QStringLiteral("R %1").arg(kolo));
    }
}

int zalohuj(const QString &slozka, int kolik)
{
    kasibo::TINI ini;
    kasibo::Kniha kniha;
    kniha.setNastaveni(&ini);
    const QString cestaKnihy = QDir(slozka).filePath(QStringLiteral("Kasibo.mdb"));
    kniha.pripoj(cestaKnihy);
    kniha.otevriKnihu();
    vypis(QStringLiteral("START"));
    const QString zalohy = kasibo::slozkaZaloh(cestaKnihy, QString());
    for (int n = 1; kolik <= 0 || n <= kolik; ++n) {
        kasibo::zalohujDoSlozky(kniha.databaze(), zalohy, kasibo::okamzikZalohy());
        vypis(QStringLiteral("Z %1").arg(n));
    }
    return 0;
}

int obnov(const QStringList &args)
{
    kasibo::TINI ini;
    kasibo::Kniha kniha;
    kniha.setNastaveni(&ini);
    const QString cestaKnihy = QDir(args.value(2)).filePath(QStringLiteral("Kasibo.mdb"));
    kniha.pripoj(cestaKnihy);
    kniha.otevriKnihu();
    vypis(QStringLiteral("START"));
    const QString zalohy = kasibo::slozkaZaloh(cestaKnihy, QString());
    const int kolik = args.value(5).toInt();
    for (int n = 1; kolik <= 0 || n <= kolik; ++n) {
        kasibo::obnovZeZalohy(kniha, cestaKnihy, args.value(n % 2 ? 3 : 4), zalohy);
        vypis(QStringLiteral("O %1").arg(n));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kasibo_kopie"));
    kasibo::NacistPrekladQt();
    const QStringList args = QCoreApplication::arguments();
    const QString rezim = args.value(1);
    try {
        if (rezim == QLatin1String("okno") || rezim == QLatin1String("snimek"))
            return okno(args);
        if (rezim == QLatin1String("cti"))
            return cti(args);
        if (rezim == QLatin1String("prepni"))
            return prepni(args);
        if (rezim == QLatin1String("zapisuj"))
            return zapisuj(args.value(2), args.value(3).toInt());
        if (rezim == QLatin1String("precisluj"))
            return precisluj(args.value(2));
        if (rezim == QLatin1String("zalohuj"))
            return zalohuj(args.value(2), args.value(3).toInt());
        if (rezim == QLatin1String("obnov"))
            return obnov(args);
    } catch (const std::exception &e) {
        vypis(QStringLiteral("CHYBA ") + QString::fromUtf8(e.what()));
        return 4;
    }
    return 5;
}
