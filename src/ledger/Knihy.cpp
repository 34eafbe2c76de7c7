/*
 * Chooses the book to open at start and words the names and messages around it. An argument
 * becomes an absolute path, or else the newest recent entry steps in; that candidate is then
 * compared with the default ledger and looked up on the disk. The functions keep no state and open
 * no book, and two paths count as one book wherever ZamekKnihy gives them the same identity.
 */
#include "ledger/Knihy.h"

#include "ledger/ZamekKnihy.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kasibo {

QString cestaZArgumentu(const QString &argument, const QString &pracovniSlozka)
{
    // Without this return an empty argument would resolve to the folder itself, and knihaPriStartu
    // would take it for a named book.
    if (argument.isEmpty())
        return {};
    const QString cesta = QDir::fromNativeSeparators(argument);
    return QDir::cleanPath(QDir::isAbsolutePath(cesta) ? cesta : QDir(pracovniSlozka).absoluteFilePath(cesta));
}

QString souborZArgumentu(const QStringList &argumenty)
{
    for (const QString &a : argumenty) {
        // Qt takes its own options (-style, -platform) before the program sees them; anything
        // else that starts with a dash is no book.
        if (a.startsWith(u'-'))
            continue;
        return a;
    }
    return {};
}

bool stejnaKniha(const QString &a, const QString &b)
{
    return ZamekKnihy::totoznaCesta(a) == ZamekKnihy::totoznaCesta(b);
}

KnihaPriStartu knihaPriStartu(const QString &argument, const QString &pracovniSlozka, const QStringList &naposledy,
                              const QString &vychozi)
{
    KnihaPriStartu v;
    v.soubor = vychozi;
    QString kandidat = cestaZArgumentu(argument, pracovniSlozka);
    // Noted before the recent list steps in, so that it tells a path typed by the user from one
    // that was remembered.
    v.zArgumentu = !kandidat.isEmpty();
    if (kandidat.isEmpty() && !naposledy.isEmpty())
        kandidat = naposledy.first();
    // The default ledger is written from the template when it is missing, as it always was.
    if (kandidat.isEmpty() || stejnaKniha(kandidat, vychozi))
        return v;
    // A folder counts as missing too. `soubor` then still holds the default ledger set at the top.
    if (!QFileInfo(kandidat).isFile()) {
        v.chybejici = kandidat;
        return v;
    }
    v.soubor = QFileInfo(kandidat).absoluteFilePath();
    return v;
}

QString TextChybejiciKnihy(const QString &chybejici, const QString &vychozi, bool zArgumentu)
{
    return QStringLiteral("Kniha „%1“ %2 nebyla nalezena. Otevře se výchozí kniha „%3“.")
        .arg(QDir::toNativeSeparators(chybejici),
             zArgumentu ? QStringLiteral("zadaná na příkazové řádce") : QStringLiteral("otevřená naposledy"),
             QDir::toNativeSeparators(vychozi));
}

QString TextKnihyNaServeru(const QString &server, const QString &soubor)
{
    const QString kniha = soubor.isEmpty()
                              ? QString()
                              : QStringLiteral("Soubor „%1“ se neotevře. ").arg(QDir::toNativeSeparators(soubor));
    return kniha + QStringLiteral("Pokladní kniha je na databázovém serveru „%1“, který nastavení určuje pro všechna "
                                  "pracoviště; jiná kniha se proto otevřít nedá. Knihu v souboru otevřete poté, co v "
                                  "nastavení (stránka Databáze) zvolíte soubor a spustíte program znovu.")
                       .arg(server);
}

QStringList nabidkaNaposledy(const QString &otevrena, const QStringList &naposledy, int nejvice)
{
    QStringList seznam;
    // The open book is listed before the limit is looked at, so it appears even when `nejvice` is
    // 0.
    if (!otevrena.isEmpty())
        seznam << otevrena;
    for (const QString &c : naposledy) {
        if (seznam.size() >= nejvice)
            break;
        bool uz = false;
        for (const QString &s : std::as_const(seznam))
            uz = uz || stejnaKniha(s, c);
        if (!uz)
            seznam << c;
    }
    return seznam;
}

QString jmenoKnihyNaRok(const QString &souborKnihy, int rok)
{
    const QFileInfo f(souborKnihy);
    QString zaklad = f.completeBaseName();
    static const QRegularExpression koncovyRok(QStringLiteral("[ _-]?\\d{4}$"));
    const QRegularExpressionMatch m = koncovyRok.match(zaklad);
    // For the year 2025, "Pokladna 2024" loses " 2024" and becomes "Pokladna 2025"; "Pokladna
    // 2023" ends with another year, keeps it and becomes "Pokladna 2023 2025".
    if (m.hasMatch() && m.captured(0).right(4).toInt() == rok - 1)
        zaklad.chop(m.capturedLength());
    const QString pripona = f.suffix().isEmpty() ? QStringLiteral("mdb") : f.suffix();
    return f.absoluteDir().filePath(QStringLiteral("%1 %2.%3").arg(zaklad).arg(rok).arg(pripona));
}

}   // namespace kasibo
