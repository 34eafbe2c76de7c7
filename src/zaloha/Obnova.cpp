#include "zaloha/Obnova.h"

#include "data/Errors.h"
#include "ledger/KontrolaSchematu.h"
#include "ledger/Kniha.h"
#include "data/ChybyDatabaze.h"
#include "data/Stroj.h"
#include "zaloha/Zaloha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <filesystem>
#include <memory>
#include <system_error>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kasibo {

namespace {

// A query on the file being checked; throws ChybaDatabaze when the file refuses it.
QSqlQuery dotaz(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw chybaDatabaze(q.lastError());
    return q;
}

// The restored ledger, written under a hidden temporary name beside the ledger and given the
// ledger's name in one rename when complete and on the disk. The name is one that the removal
// of leftovers knows, so that a restore killed half way leaves nothing behind for long.
class NovySoubor
{
public:
    explicit NovySoubor(const QString &cil) : m_cil(QFileInfo(cil).absoluteFilePath()) {}

    bool otevri()
    {
        m_docasny = std::make_unique<QTemporaryFile>(
            QFileInfo(m_cil).absoluteDir().filePath(QStringLiteral(".Kasibo-obnova-XXXXXX")));
        if (!m_docasny->open()) {
            m_chyba = m_docasny->errorString();
            return false;
        }
        const QFileInfo cil(m_cil);
        if (cil.exists())
            m_docasny->setPermissions(cil.permissions());
        return true;
    }
    bool zapis(const QByteArray &blok) { return m_docasny->write(blok) == blok.size(); }
    // Everything written is on the disk and the file is closed.
    bool dokonci()
    {
        bool ok = m_docasny->error() == QFileDevice::NoError && m_docasny->flush();
#if defined(Q_OS_WIN)
        ok = ok && _commit(m_docasny->handle()) == 0;
#else
        ok = ok && ::fsync(m_docasny->handle()) == 0;
#endif
        if (!ok)
            m_chyba = m_docasny->errorString();
        m_docasny->close();
        return ok;
    }
    // Replaces the target in one step: the old file or the new one, never a mix.
    bool nahrad()
    {
        std::error_code chyba;
        std::filesystem::rename(cestaFs(m_docasny->fileName()), cestaFs(m_cil), chyba);
        if (chyba) {
            m_chyba = QString::fromLocal8Bit(chyba.message().c_str());
            return false;
        }
        m_docasny->setAutoRemove(false);
        return true;
    }
    QString chyba() const
    {
        return m_chyba;
    }

private:
    static std::filesystem::path cestaFs(const QString &cesta)
    {
#if defined(Q_OS_WIN)
        return std::filesystem::path(cesta.toStdWString());
#else
        return std::filesystem::path(QFile::encodeName(cesta).toStdString());
#endif
    }

    QString m_cil;
    QString m_chyba;
    std::unique_ptr<QTemporaryFile> m_docasny;   // removes its file unless it took the target's name
};

bool hlavickaSqlite(const QString &soubor)
{
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

} // namespace

namespace {

// A book without a file of its own (a server's): its rows are backed up into a ledger file,
// then replaced by the backup's rows in one transaction that other desks wait for.
QString obnovRadkyZeZalohy(Kniha &kniha, const QString &zaloha, const QString &slozkaZaloh, const QString &predpona)
{
    // The chosen file is held open, and the rotation after the backup below spares it.
    QFile zdroj(zaloha);
    if (!zdroj.open(QIODevice::ReadOnly))
        throw ChybaSouboru(
            QStringLiteral("Zálohu „%1“ nelze číst: %2").arg(QDir::toNativeSeparators(zaloha), zdroj.errorString()));
    const QString zalohaPuvodni = zalohujDoSlozky(kniha.databaze(), slozkaZaloh, okamzikZalohy(), {zaloha}, predpona);
    kniha.stroj().nahradRadky(kniha.databaze(), zaloha);
    kniha.otevriKnihu();
    return zalohaPuvodni;
}

}   // namespace

KontrolaZalohy zkontrolujZalohu(const QString &soubor)
{
    KontrolaZalohy k;
    const QFileInfo info(soubor);
    if (!info.isFile()) {
        k.duvod = QStringLiteral("Soubor neexistuje.");
        return k;
    }
    if (!QFile(soubor).open(QIODevice::ReadOnly)) {
        k.duvod = QStringLiteral("Soubor nelze číst.");
        return k;
    }
    if (!hlavickaSqlite(soubor)) {
        k.duvod = QStringLiteral("Soubor není databáze pokladní knihy.");
        return k;
    }
    try {
        Stroj::DocasnySoubor s(soubor, true);
        QSqlDatabase &db = s.db();
        const Stroj &soubory = Stroj::souboru();
        if (const QStringList vady = soubory.vadyCelistvosti(db, 5); !vady.isEmpty()) {
            k.duvod = QStringLiteral("Databáze je poškozená (kontrola celistvosti: %1).").arg(vady.join(QStringLiteral("; ")));
            return k;
        }
        bool maTabulku = false;
        for (const ObjektSchematu &o : soubory.objektySchematu(db))
            maTabulku = maTabulku || (o.druh == QLatin1String("table") && o.jmeno.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0);
        if (!maTabulku) {
            k.duvod = QStringLiteral("Databáze neobsahuje tabulku „Data“: není to pokladní kniha.");
            return k;
        }
        {
            QStringList sloupce;
            for (const SloupecTabulky &sl : soubory.sloupce(db, QStringLiteral("Data")))
                sloupce << sl.jmeno.toLower();
            QStringList chybi;
            for (const char *jmeno : {"Id", "Datum", "CisloDokladu", "Popis", "Pohyb", "Castka"})
                if (!sloupce.contains(QString::fromLatin1(jmeno).toLower()))
                    chybi << QString::fromLatin1(jmeno);
            if (!chybi.isEmpty()) {
                k.duvod = QStringLiteral("Tabulce „Data“ chybí sloupce: %1. Není to pokladní kniha.")
                              .arg(chybi.join(QStringLiteral(", ")));
                return k;
            }
        }
        // Only the program's own objects: another program's trigger or table definition would
        // change or drop the records the restored book is given.
        {
            const KontrolaSchematu schema = zkontrolujSchemaSouboru(soubor);
            if (!schema.nepouzitelne.isEmpty()) {
                k.duvod = schema.nepouzitelne.join(QLatin1Char(' ')) +
                          QStringLiteral(" Není to kniha tohoto programu.");
                return k;
            }
            if (!schema.cizi.isEmpty()) {
                k.duvod = QStringLiteral("V souboru je %1. Taková kniha by mohla měnit nebo mazat záznamy bez vědomí "
                                         "programu.")
                              .arg(schema.popisyCizich().join(QStringLiteral("; ")));
                k.ciziObjekty = true;
                return k;
            }
        }
        {
            QSqlQuery p = dotaz(db, QStringLiteral("SELECT count(*), min(Datum), max(Datum), "
                                                   "coalesce(sum(CASE WHEN Pohyb = 1 THEN Castka END), 0), "
                                                   "coalesce(sum(CASE WHEN Pohyb = 0 THEN Castka END), 0) FROM Data"));
            if (!p.next())
                throw chybaDatabaze(p.lastError());
            k.pocet = p.value(0).toLongLong();
            k.prvni = QDate::fromString(p.value(1).toString().left(10), Qt::ISODate);
            k.posledni = QDate::fromString(p.value(2).toString().left(10), Qt::ISODate);
            k.prijmy = p.value(3).toLongLong();
            k.vydaje = p.value(4).toLongLong();
            if (k.pocet > 0 && (!k.prvni.isValid() || !k.posledni.isValid())) {
                k.duvod = QStringLiteral("Tabulka „Data“ obsahuje záznamy bez platného data.");
                return k;
            }
        }
    } catch (const Chyba &e) {
        k.duvod = QStringLiteral("Soubor nelze přečíst jako databázi: %1").arg(e.message());
        return k;
    }
    k.ok = true;
    return k;
}

QString obnovZeZalohy(Kniha &kniha, const QString &souborKnihy, const QString &zaloha, const QString &slozkaZaloh)
{
    const KontrolaZalohy k = zkontrolujZalohu(zaloha);
    if (!k.ok)
        throw Chyba(QStringLiteral("Soubor „%1“ nelze obnovit: %2").arg(QDir::toNativeSeparators(zaloha), k.duvod));
    if (!kniha.stroj().umiZalohuSouboru())
        return obnovRadkyZeZalohy(kniha, zaloha, slozkaZaloh, predponaZalohy(souborKnihy, slozkaZaloh));
    if (QFileInfo(zaloha).canonicalFilePath() == QFileInfo(souborKnihy).canonicalFilePath())
        throw Chyba(QStringLiteral("Vybraný soubor je sama otevřená kniha."));

    // The chosen file is held open from here on, and the rotation after the backup below
    // spares it: restoring the oldest backup must not remove the very file being restored.
    QFile zdroj(zaloha);
    if (!zdroj.open(QIODevice::ReadOnly))
        throw ChybaSouboru(
            QStringLiteral("Zálohu „%1“ nelze číst: %2").arg(QDir::toNativeSeparators(zaloha), zdroj.errorString()));
    const QStringList ponechat{zaloha};

    // The ledger as it is now, before anything replaces it. A ledger too damaged for the
    // online copy is kept byte for byte instead (closed first, so the copy is the file as it
    // stands): the user may still want what is left in it.
    QString zalohaPuvodni;
    try {
        zalohaPuvodni =
            zalohujDoSlozky(kniha.databaze(), slozkaZaloh, okamzikZalohy(), ponechat, predponaZalohy(souborKnihy, slozkaZaloh));
    } catch (const ChybaSouboru &) {
        if (!QDir().mkpath(slozkaZaloh))
            throw;
        zalohaPuvodni = QDir(slozkaZaloh).filePath(jmenoZalohy(okamzikZalohy(), predponaZalohy(souborKnihy, slozkaZaloh)));
        kniha.odpoj();
        const bool zkopirovano = !QFileInfo::exists(zalohaPuvodni) && QFile::copy(souborKnihy, zalohaPuvodni);
        try {
            kniha.pripoj(souborKnihy);
        } catch (const Chyba &) {
            // Too damaged to connect: it is replaced below all the same.
        }
        if (!zkopirovano)
            throw;
    }

    const QString jmeno = QDir::toNativeSeparators(souborKnihy);
    odstranPozustatky(QFileInfo(souborKnihy).absolutePath());
    NovySoubor novy(souborKnihy);
    if (!novy.otevri())
        throw ChybaSouboru(QStringLiteral("Knihu „%1“ nelze nahradit: %2").arg(jmeno, novy.chyba()));
    while (!zdroj.atEnd()) {
        const QByteArray blok = zdroj.read(1 << 20);
        if (blok.isEmpty() && zdroj.error() != QFileDevice::NoError)
            break;
        if (!novy.zapis(blok))
            break;
    }
    if (zdroj.error() != QFileDevice::NoError || !novy.dokonci())
        throw ChybaSouboru(QStringLiteral("Knihu „%1“ nelze nahradit: kopie zálohy se nepodařila.").arg(jmeno));
    zdroj.close();

    // From here the ledger is closed until the new file has its name (or the old one is back).
    kniha.odpoj();
    for (const char *pripona : {"-journal", "-wal", "-shm"})
        QFile::remove(souborKnihy + QLatin1String(pripona));
    const bool ok = novy.nahrad();
    kniha.pripoj(souborKnihy);
    if (!ok)
        throw ChybaSouboru(
            QStringLiteral("Knihu „%1“ nelze nahradit: %2. Kniha zůstala beze změny.").arg(jmeno, novy.chyba()));
    if (!kniha.ExistujeTabulka(QStringLiteral("Data")))
        throw ChybaDatabaze(QStringLiteral("Obnovená kniha neobsahuje tabulku „Data“."));
    kniha.otevriKnihu();
    return zalohaPuvodni;
}

} // namespace kasibo
