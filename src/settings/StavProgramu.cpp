/*
 * Keeps the program's state as one flat JSON object in memory and writes it back on uloz or at
 * destruction. Setters record which keys changed, and saving lays just those over a fresh read of
 * the file, so a change that bypasses nastav would never reach the disk. Values of a book use the
 * same store, under a group name derived from the book's identity. The recent list is a single
 * key, so two copies that both change it do not merge their lists: the later save wins.
 */
#include "settings/StavProgramu.h"
#include "settings/Umisteni.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace kasibo {

namespace {

const QString KlicNaposledy = QStringLiteral("Knihy/naposledy");
// Bytes (a window's geometry) travel as text.
const QString PredponaBajtu = QStringLiteral("base64:");

QJsonObject precti(const QString &soubor, bool *poskozeny = nullptr)
{
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError chyba{};
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &chyba);
    // Set only once the file has been opened, so a missing file does not count as broken; an empty
    // one does, since it is not valid JSON.
    if (poskozeny)
        *poskozeny = chyba.error != QJsonParseError::NoError || !d.isObject();
    return d.object();
}

QJsonValue naJson(const QVariant &h)
{
    // JSON has no type for bytes, so they become base64 text behind a prefix that zJson recognises
    // and strips.
    if (h.typeId() == QMetaType::QByteArray)
        return PredponaBajtu + QString::fromLatin1(h.toByteArray().toBase64());
    return QJsonValue::fromVariant(h);
}

QVariant zJson(const QJsonValue &j)
{
    if (j.isString() && j.toString().startsWith(PredponaBajtu))
        return QByteArray::fromBase64(j.toString().mid(PredponaBajtu.size()).toLatin1());
    return j.toVariant();
}

} // namespace

StavProgramu::StavProgramu(const QString &soubor) : m_soubor(soubor)
{
    bool poskozeny = false;
    m_hodnoty = precti(soubor, &poskozeny);
    if (poskozeny && QFileInfo::exists(soubor)) {
        // A copy of what could not be read goes aside; the state starts again from the defaults.
        const QString stranou = soubor + QStringLiteral(".poskozeny");
        // QFile::copy does not overwrite, so an earlier copy must go first.
        QFile::remove(stranou);
        QFile::copy(soubor, stranou);
        // Makes uloz write even when no key has changed.
        m_prepsat = true;
    }
}

StavProgramu::~StavProgramu()
{
    // The result is dropped: a failed save here loses the changes. A caller that needs to know
    // calls uloz itself beforehand.
    uloz();
}

QVariant StavProgramu::hodnota(const QString &klic, const QVariant &vychozi) const
{
    const auto i = m_hodnoty.constFind(klic);
    // A stored null counts as missing, so setting an invalid QVariant brings the default back.
    return i == m_hodnoty.constEnd() || i->isNull() || i->isUndefined() ? vychozi : zJson(*i);
}

void StavProgramu::nastav(const QString &klic, const QVariant &hodnota)
{
    const QJsonValue j = naJson(hodnota);
    // An equal value is not marked as changed, so this copy will not write it over a newer one
    // from another copy. A missing key reads as undefined, which differs from null, so a first
    // null is still stored.
    if (m_hodnoty.value(klic) == j)
        return;
    m_hodnoty.insert(klic, j);
    m_zmenene.insert(klic);
}

QString StavProgramu::klicKnihy(const QString &identita)
{
    // A path may hold any character; the key holds only hex digits.
    const QString kanonicka = identita.startsWith(QStringLiteral("server:")) ? identita : totoznaCestaSouboru(identita);
    // The first 16 hex digits are 64 bits of the hash. Changing the length, the hash or the
    // canonical form would cut books off from their stored values.
    return QString::fromLatin1(QCryptographicHash::hash(kanonicka.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString StavProgramu::identitaServeru(const QString &pocitac, int port, const QString &databaze,
                                      const QString &tabulka)
{
    // Only the host is lowered, so "DB1" and "db1" are one server while database and table names
    // keep their case. The "server:" prefix is what klicKnihy and nastavKnihy test to avoid
    // treating the identity as a path.
    return QStringLiteral("server:%1:%2/%3/%4").arg(pocitac.toLower()).arg(port).arg(databaze, tabulka);
}

QVariant StavProgramu::hodnotaKnihy(const QString &identita, const QString &klic, const QVariant &vychozi) const
{
    return hodnota(QStringLiteral("Kniha_%1/%2").arg(klicKnihy(identita), klic), vychozi);
}

void StavProgramu::nastavKnihy(const QString &identita, const QString &klic, const QVariant &h)
{
    const QString skupina = QStringLiteral("Kniha_%1/").arg(klicKnihy(identita));
    // The book's name beside its values, for a reader of the file.
    nastav(skupina + QStringLiteral("kniha"), identita.startsWith(QStringLiteral("server:")) ? identita
                                                                                            : totoznaCestaSouboru(identita));
    nastav(skupina + klic, h);
}

QStringList StavProgramu::naposledy() const
{
    QStringList seznam;
    // The stored list is filtered on reading, as the file may hold empty entries, duplicates or
    // too many.
    for (const QString &c : hodnota(KlicNaposledy).toStringList())
        if (!c.isEmpty() && !seznam.contains(c) && seznam.size() < NejviceNaposledy)
            seznam << c;
    return seznam;
}

void StavProgramu::pridejNaposledy(const QString &cesta)
{
    const QString tato = totoznaCestaSouboru(cesta);
    // The new book takes the first place before the others are added, so with five stored and a
    // sixth opened, the first four stay and the last drops out.
    QStringList seznam{tato};
    for (const QString &c : naposledy())
        if (totoznaCestaSouboru(c) != tato && seznam.size() < NejviceNaposledy)
            seznam << c;
    nastav(KlicNaposledy, seznam);
}

void StavProgramu::odeberNaposledy(const QString &cesta)
{
    const QString tato = totoznaCestaSouboru(cesta);
    QStringList seznam;
    for (const QString &c : naposledy())
        if (totoznaCestaSouboru(c) != tato)
            seznam << c;
    nastav(KlicNaposledy, seznam);
}

bool StavProgramu::uloz()
{
    if (m_zmenene.isEmpty() && !m_prepsat)
        return true;
    // Another copy of the program may have written its own keys meanwhile: they are read again
    // under a lock and only this copy's changes are laid over them.
    QLockFile zamek(m_soubor + QStringLiteral(".lock"));
    // Waits up to two seconds for the lock. On failure m_zmenene is untouched, so a later call
    // tries again.
    if (!zamek.tryLock(2000))
        return false;
    // A file found broken at the start is not read again; the new content then holds just the keys
    // set in this run.
    QJsonObject naDisku = m_prepsat ? QJsonObject() : precti(m_soubor);
    for (const QString &klic : std::as_const(m_zmenene))
        naDisku.insert(klic, m_hodnoty.value(klic));
    QSaveFile f(m_soubor);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(naDisku).toJson()) < 0 || !f.commit())
        return false;
    // The merged object becomes the state in memory, so keys written by another copy are visible
    // from here on. The marks are cleared only after a successful commit.
    m_hodnoty = naDisku;
    m_zmenene.clear();
    m_prepsat = false;
    return true;
}

} // namespace kasibo
