#include "zaloha/Zaloha.h"

#include "data/Clock.h"
#include "data/Errors.h"
#include "data/Stroj.h"
#include "ledger/Kniha.h"
#include "ledger/ZamekKnihy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <map>

namespace kasibo {

namespace {

// Taken as the library is loaded, before the program can have written any file.
const QDateTime ZacatekProcesu = QDateTime::currentDateTimeUtc();

// The names of the temporary files of a backup (with the database's journal) and a restore.
bool jeDocasnySoubor(const QString &jmeno)
{
    static const QRegularExpression vzor(
        QStringLiteral("^\\.Kasibo-(zaloha|obnova)-[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"));
    return vzor.match(jmeno).hasMatch();
}

}   // namespace

QString predponaZalohy(const QString &souborKnihy)
{
    const QString zaklad = QFileInfo(souborKnihy).completeBaseName();
    return zaklad.isEmpty() ? QString::fromLatin1(PredponaZalohyVychozi) : zaklad;
}

QString predponaZalohy(const QString &souborKnihy, const QString &slozka)
{
    const QString zaklad = predponaZalohy(souborKnihy);
    if (ZamekKnihy::totoznaCesta(slozka) == ZamekKnihy::totoznaCesta(slozkaZaloh(souborKnihy, QString())))
        return zaklad;   // the folder beside the book holds only its own backups
    // A folder named in the settings may take the backups of several books, two of them with the
    // same file name in different folders. Its list of owners says whose each prefix is: the
    // first book to back up under a prefix keeps it, another one gets its folder's mark after it,
    // so that neither rotates nor restores the other's backups.
    const QString totozna = ZamekKnihy::totoznaCesta(souborKnihy);
    const QString seznam = QDir(slozka).filePath(QString::fromLatin1(SouborVlastnikuZaloh));
    QJsonObject vlastnici;
    {
        QFile f(seznam);
        if (f.open(QIODevice::ReadOnly))
            vlastnici = QJsonDocument::fromJson(f.readAll()).object();
    }
    const QString vlastnik = vlastnici.value(zaklad).toString();
    if (vlastnik.isEmpty() || vlastnik == totozna) {
        // The folder is made here, before the backup makes it, so that the first book to use it
        // is its prefix's owner.
        if (vlastnik.isEmpty() && QDir().mkpath(slozka)) {
            vlastnici.insert(zaklad, totozna);
            QSaveFile f(seznam);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(QJsonDocument(vlastnici).toJson());
                f.commit();
            }
        }
        return zaklad;
    }
    const QByteArray otisk = QCryptographicHash::hash(totozna.toUtf8(), QCryptographicHash::Sha1).toHex().left(6);
    return zaklad + QLatin1Char('_') + QString::fromLatin1(otisk);
}

QString jmenoZalohy(const QDateTime &cas, const QString &predpona)
{
    return predpona + QStringLiteral("-") + cas.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + QStringLiteral(".mdb");
}

QDateTime casZeJmenaZalohy(const QString &jmeno, const QString &predpona)
{
    const QRegularExpression vzor(QStringLiteral("^%1-(\\d{4}-\\d{2}-\\d{2}-\\d{6})\\.mdb$")
                                      .arg(QRegularExpression::escape(predpona)),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = vzor.match(jmeno);
    if (!m.hasMatch())
        return {};
    return QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd-HHmmss"));
}

QString slozkaZaloh(const QString &souborKnihy, const QString &nastaveni)
{
    if (!nastaveni.trimmed().isEmpty())
        return QDir::cleanPath(nastaveni.trimmed());
    return QFileInfo(souborKnihy).absoluteDir().filePath(QString::fromLatin1(SlozkaZalohVychozi));
}

QDateTime okamzikZalohy()
{
    return QDateTime(Clock::today(), QTime::currentTime());
}

void zalohujDatabazi(const QSqlDatabase &db, const QString &cil)
{
    const QString jmeno = QDir::toNativeSeparators(cil);
    if (!db.isOpen())
        throw ChybaSouboru(QStringLiteral("Zálohu „%1“ nelze vytvořit: kniha není otevřená.").arg(jmeno));
    const Stroj &stroj = Stroj::pro(db);
    const QFileInfo info(cil);
    if (!info.absoluteDir().exists())
        throw ChybaSouboru(QStringLiteral("Zálohu „%1“ nelze vytvořit: složka „%2“ neexistuje.")
                            .arg(jmeno, QDir::toNativeSeparators(info.absolutePath())));
    odstranPozustatky(info.absolutePath());

    // A temporary name in the same folder: the rename at the end is atomic, so a backup that
    // fails half way never carries a backup's name. A book without a file of its own is
    // written into the program's empty ledger, so that its backup is a ledger like any other.
    QString docasny;
    {
        QTemporaryFile t(info.absoluteDir().filePath(QStringLiteral(".Kasibo-zaloha-XXXXXX")));
        t.setAutoRemove(false);
        if (!t.open())
            throw ChybaSouboru(QStringLiteral("Zálohu „%1“ nelze vytvořit: %2").arg(jmeno, t.errorString()));
        docasny = t.fileName();
        if (!stroj.umiZalohuSouboru()) {
            const QByteArray sablona = Kniha::sablonaDatabaze();
            if (sablona.isEmpty() || t.write(sablona) != sablona.size() || !t.flush()) {
                t.remove();
                throw ChybaSouboru(QStringLiteral("Zálohu „%1“ nelze vytvořit: %2").arg(jmeno, t.errorString()));
            }
        }
    }
    struct Uklid
    {
        QString soubor;
        ~Uklid()
        {
            if (!soubor.isEmpty())
                QFile::remove(soubor);
        }
    } uklid{docasny};

    try {
        stroj.zalohuj(db, docasny);
    } catch (const ChybaDatabaze &e) {
        throw ChybaSouboru(QStringLiteral("Zálohu „%1“ se nepodařilo zapsat: %2").arg(jmeno, e.message()));
    }

    // The copy is complete; it takes its name by one rename.
    if (QFile::exists(cil) && !QFile::remove(cil))
        throw ChybaSouboru(QStringLiteral("Zálohu „%1“ nelze zapsat: soubor tohoto jména nelze nahradit.").arg(jmeno));
    if (!QFile::rename(docasny, cil))
        throw ChybaSouboru(QStringLiteral("Zálohu „%1“ se nepodařilo dokončit.").arg(jmeno));
    uklid.soubor.clear();
}

QString zalohujDoSlozky(const QSqlDatabase &db, const QString &slozka, const QDateTime &cas,
                        const QStringList &ponechat, const QString &predpona)
{
    const QString nazevSlozky = QDir::toNativeSeparators(slozka);
    if (!QDir().mkpath(slozka))
        throw ChybaSouboru(QStringLiteral("Složku záloh „%1“ nelze vytvořit.").arg(nazevSlozky));
    QDateTime okamzik = cas;
    QString cil = QDir(slozka).filePath(jmenoZalohy(okamzik, predpona));
    // Two backups within one second (a restore right after a close): the later one takes
    // the next free second, so neither replaces the other.
    for (int i = 0; i < 60 && QFileInfo::exists(cil); ++i) {
        okamzik = okamzik.addSecs(1);
        cil = QDir(slozka).filePath(jmenoZalohy(okamzik, predpona));
    }
    zalohujDatabazi(db, cil);
    otocZalohy(slozka, cas.date(), ponechat, predpona);
    return cil;
}

QStringList zalohyKOdstraneni(const QStringList &jmena, const QDate &dnes, const QString &predpona)
{
    std::vector<std::pair<QDateTime, QString>> zalohy;
    for (const QString &j : jmena) {
        const QDateTime c = casZeJmenaZalohy(j, predpona);
        if (c.isValid())
            zalohy.emplace_back(c, j);
    }
    std::sort(zalohy.begin(), zalohy.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    std::vector<bool> ponechat(zalohy.size(), false);
    for (size_t i = 0; i < zalohy.size() && i < size_t(ZalohNejnovejsich); ++i)
        ponechat[i] = true;

    // The last 24 calendar months: this month and the 23 before it.
    const int tentoMesic = dnes.year() * 12 + dnes.month() - 1;
    std::map<int, size_t> mesice;   // month -> newest backup of it
    for (size_t i = 0; i < zalohy.size(); ++i) {
        const QDate d = zalohy[i].first.date();
        const int m = d.year() * 12 + d.month() - 1;
        if (m > tentoMesic || m <= tentoMesic - ZalohMesicu)
            continue;
        if (!mesice.count(m))
            mesice[m] = i;   // sorted newest first
    }
    for (const auto &[m, i] : mesice)
        ponechat[i] = true;

    QStringList pryc;
    for (size_t i = 0; i < zalohy.size(); ++i)
        if (!ponechat[i])
            pryc << zalohy[i].second;
    return pryc;
}

QStringList otocZalohy(const QString &slozka, const QDate &dnes, const QStringList &ponechat, const QString &predpona)
{
    const QDir d(slozka);
    QStringList chranene;
    for (const QString &p : ponechat)
        chranene << QFileInfo(p).canonicalFilePath();
    const QStringList jmena = d.entryList({QStringLiteral("*.mdb")}, QDir::Files);
    QStringList odstranene;
    for (const QString &j : zalohyKOdstraneni(jmena, dnes, predpona)) {
        const QString cesta = d.filePath(j);
        if (chranene.contains(QFileInfo(cesta).canonicalFilePath()))
            continue;
        if (QFile::remove(cesta))
            odstranene << j;
    }
    return odstranene;
}

QDateTime zacatekProcesu()
{
    return ZacatekProcesu;
}

QStringList odstranPozustatky(const QString &slozka)
{
    const QDir d(slozka);
    const QFileInfoList soubory = d.entryInfoList(
        {QStringLiteral(".Kasibo-zaloha-*"), QStringLiteral(".Kasibo-obnova-*")},
        QDir::Files | QDir::Hidden | QDir::System);
    QStringList odstranene;
    for (const QFileInfo &f : soubory) {
        if (!jeDocasnySoubor(f.fileName()) || !(f.lastModified() < ZacatekProcesu))
            continue;
        if (QFile::remove(f.absoluteFilePath()))
            odstranene << f.fileName();
    }
    return odstranene;
}

} // namespace kasibo
