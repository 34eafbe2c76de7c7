// A copy of the program that a test starts as a separate process.
//
//   kasibo_kopie okno <folder> [drz] [ano]   the real start-up of the main window on <folder>;
//        then one record is saved. Every message box is printed ("ZPRAVA " + text) and
//        answered No, or Yes with "ano". With "drz" the copy keeps the ledger open until killed.
//   kasibo_kopie zapisuj <folder>            saves records one after another, forever, and
//        prints "N <count>" after each save
//   kasibo_kopie precisluj <folder>          gives the ledger a new series, forever, and prints
//        "R <round>" after each
//
// Exit code 0 after a save, 2 when the start-up ended the program.

#include "app/Hlavni_f.h"
#include "data/Dataset.h"
#include "dialogy/Presenter.h"
#include "ledger/Ledger.h"
#include "ledger/NovaRada.h"

#include <QApplication>
#include <QDate>
#include <QDir>

#include <cstdio>

namespace {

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

void vyplnZaznam(kasibo::Dataset &ds, int n)
{
    ds.setValue(QStringLiteral("Popis"), QStringLiteral("Záznam %1 procesu %2").arg(n).arg(QCoreApplication::applicationPid()));
    ds.setValue(QStringLiteral("Pohyb"), n % 2);
    ds.setValue(QStringLiteral("Castka"), 100 + n);
}

int okno(const QStringList &args)
{
    VypisujiciPresenter presenter;
    presenter.ano = args.contains(QStringLiteral("ano"));
    kasibo::nastavPresenter(&presenter);
    kasibo::THlavni hlavni(args.value(2));
    if (!hlavni.FormCreate()) {
        vypis(QStringLiteral("KONEC"));
        return 2;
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

int zapisuj(const QString &slozka)
{
    kasibo::TINI ini;
    kasibo::Ledger ledger;
    ledger.setNastaveni(&ini);
    ledger.pripoj(QDir(slozka).filePath(QStringLiteral("Kasibo.mdb")));
    ledger.otevriKnihu();
    kasibo::Dataset &ds = ledger.data();
    for (int n = 1;; ++n) {
        ds.append();
        vyplnZaznam(ds, n);
        if (!ds.post())
            return 3;
        vypis(QStringLiteral("N %1").arg(ds.recordCount()));
    }
}

int precisluj(const QString &slozka)
{
    kasibo::TINI ini;
    kasibo::Ledger ledger;
    ledger.setNastaveni(&ini);
    ledger.pripoj(QDir(slozka).filePath(QStringLiteral("Kasibo.mdb")));
    ledger.otevriKnihu();
    for (int kolo = 1;; ++kolo) {
        if (!kasibo::NovaRadaDokladu(ledger))
            return 3;
        vypis(QStringLiteral("R %1").arg(kolo));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kasibo_kopie"));
    const QStringList args = QCoreApplication::arguments();
    const QString rezim = args.value(1);
    try {
        if (rezim == QLatin1String("okno"))
            return okno(args);
        if (rezim == QLatin1String("zapisuj"))
            return zapisuj(args.value(2));
        if (rezim == QLatin1String("precisluj"))
            return precisluj(args.value(2));
    } catch (const std::exception &e) {
        vypis(QStringLiteral("CHYBA ") + QString::fromUtf8(e.what()));
        return 4;
    }
    return 5;
}
