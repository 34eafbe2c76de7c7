/*
 * Holds a settings file as a list of lines and works on that list directly, with no separate table
 * of keys. Reading and writing both find a section's header first, then a key between it and the
 * next header, so comments, blank lines and unknown keys survive a save. Changes stay in memory
 * until uloz writes them, so a caller loads with nacti, changes keys and then saves.
 */
#include "settings/IniSoubor.h"

#include "data/Cp1250.h"
#include "data/Errors.h"

#include <QFile>
#include <QSaveFile>

namespace kasibo {

namespace {

// Spaces around the brackets and the name are dropped and text after the first "]" is ignored, so
// " [ Server ] x" names "Server". Without a closing bracket the line is not a header. The name is
// set only on success.
bool jeHlavicka(const QString &radek, QString *jmeno = nullptr)
{
    const QString t = radek.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const int konec = t.indexOf(u']');
    if (konec < 0)
        return false;
    if (jmeno)
        *jmeno = t.mid(1, konec - 1).trimmed();
    return true;
}

bool klicRadku(const QString &radek, QString *klic, QString *hodnota)
{
    // The first "=" divides the line, so "A=b=c" gives the key "A" and the value "b=c". A line
    // without one holds no key.
    const int rovno = radek.indexOf(u'=');
    if (rovno < 0)
        return false;
    *klic = radek.left(rovno).trimmed();
    if (hodnota)
        *hodnota = radek.mid(rovno + 1).trimmed();
    return true;
}

QString bezUvozovek(const QString &h)
{
    // Takes off one pair of equal quotes. The length check keeps a value that is a single quote
    // mark from counting as both ends of a pair.
    if (h.size() >= 2 && (h.front() == u'"' || h.front() == u'\'') && h.back() == h.front())
        return h.mid(1, h.size() - 2);
    return h;
}

} // namespace

// A line break inside a value would end the line early and let the rest of the text pose as
// another key.
void IniSoubor::zkontrolujRadek(const QString &sekce, const QString &klic, const QString &hodnota)
{
    // The key goes into the message through bezZalomeni, since it may itself hold the break.
    for (const QString &t : {sekce, klic, hodnota})
        if (maZalomeni(t))
            throw ChybaSouboru(QStringLiteral("Hodnotu klíče \"%1\" nelze zapsat do souboru nastavení: obsahuje "
                                           "zalomení řádku.")
                                .arg(bezZalomeni(klic)));
}

bool maZalomeni(const QString &text)
{
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028) ||
            c == QChar(0x2029))
            return true;
    return false;
}

QString bezZalomeni(const QString &text)
{
    if (!maZalomeni(text))
        return text;
    // The pair CR LF goes first; character by character, it would leave two spaces.
    QString vysledek = text;
    vysledek.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : vysledek)
        if (maZalomeni(QString(c)))
            c = u' ';
    return vysledek;
}

void IniSoubor::nacti(const QString &cesta)
{
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly)) {
        m_radky.clear();
        return;
    }
    nactiText(f.readAll());
}

void IniSoubor::nactiText(const QByteArray &obsah)
{
    // A file saved by an editor as UTF-8 with a byte-order mark is read as UTF-8; it is written
    // back in code page 1250 like any other.
    static const QByteArray znackaUtf8("\xEF\xBB\xBF");
    // The mark is cut off before decoding; left in, it would stand before a header on the first
    // line and hide that section.
    QString text = obsah.startsWith(znackaUtf8) ? QString::fromUtf8(obsah.mid(znackaUtf8.size())) : zCp1250(obsah);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    m_radky = text.split(u'\n');
    // A final line break leaves an empty last piece. Kept, it would add one blank line with each
    // load and save, because obsah ends every line with a break. Empty content becomes an empty
    // list here too.
    if (!m_radky.isEmpty() && m_radky.back().isEmpty())
        m_radky.removeLast();
}

int IniSoubor::najdiSekci(const QString &sekce) const
{
    QString jmeno;
    // The first header of that name wins; a later section with the same name is never reached.
    for (int i = 0; i < m_radky.size(); ++i)
        if (jeHlavicka(m_radky[i], &jmeno) && jmeno.compare(sekce, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniSoubor::konecSekce(int hlavicka) const
{
    // Without a further header the result is the number of lines, which is also a valid place to
    // insert.
    int i = hlavicka + 1;
    while (i < m_radky.size() && !jeHlavicka(m_radky[i]))
        ++i;
    return i;
}

int IniSoubor::najdiKlic(int hlavicka, const QString &klic) const
{
    const int konec = konecSekce(hlavicka);
    QString k;
    // The first matching line wins. A line such as ";Port=1" has the key ";Port" and so does not
    // match "Port".
    for (int i = hlavicka + 1; i < konec; ++i)
        if (klicRadku(m_radky[i], &k, nullptr) && k.compare(klic, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString IniSoubor::cti(const QString &sekce, const QString &klic, const QString &vychozi) const
{
    const int h = najdiSekci(sekce);
    if (h < 0)
        return vychozi;
    const int r = najdiKlic(h, klic);
    if (r < 0)
        return vychozi;
    QString k, hodnota;
    klicRadku(m_radky[r], &k, &hodnota);
    return bezUvozovek(hodnota);
}

int IniSoubor::ctiCislo(const QString &sekce, const QString &klic, int vychozi) const
{
    const QString t = cti(sekce, klic, QString()).trimmed();
    bool ok = false;
    // The whole text must be a decimal number that fits an int: "80x", an empty value or an
    // overflow gives the default.
    const int n = t.toInt(&ok, 10);
    return ok ? n : vychozi;
}

void IniSoubor::zapis(const QString &sekce, const QString &klic, const QString &hodnota)
{
    zkontrolujRadek(sekce, klic, hodnota);
    const QString radek = klic + u'=' + hodnota;
    const int h = najdiSekci(sekce);
    if (h < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends with
        // one.
        if (!m_radky.isEmpty() && !m_radky.back().trimmed().isEmpty())
            m_radky << QString();
        m_radky << u'[' + sekce + u']' << radek;
        return;
    }
    const int r = najdiKlic(h, klic);
    if (r >= 0) {
        // The whole line is replaced, so quotes or spacing around the old value go with it.
        m_radky[r] = radek;
        return;
    }
    // After the last line of the section that is not blank.
    int kam = konecSekce(h);
    while (kam - 1 > h && m_radky[kam - 1].trimmed().isEmpty())
        --kam;
    m_radky.insert(kam, radek);
}

void IniSoubor::zapisBlok(const QString &sekce, const QList<std::pair<QString, QString>> &klice)
{
    // All lines are checked and built before m_radky is touched, so a throw leaves the list as it
    // was.
    QStringList blok;
    for (const auto &[klic, hodnota] : klice) {
        zkontrolujRadek(sekce, klic, hodnota);
        blok << klic + u'=' + hodnota;
    }
    const int h = najdiSekci(sekce);
    if (h < 0) {
        if (!m_radky.isEmpty() && !m_radky.back().trimmed().isEmpty())
            m_radky << QString();
        m_radky << u'[' + sekce + u']' << blok;
        return;
    }
    auto jeZBloku = [&klice](const QString &radek) {
        QString k;
        if (!klicRadku(radek, &k, nullptr))
            return false;
        for (const auto &[klic, hodnota] : klice)
            if (k.compare(klic, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    int kam = -1;
    for (int i = konecSekce(h) - 1; i > h; --i) {
        if (jeZBloku(m_radky[i])) {
            m_radky.removeAt(i);
            kam = i;
        }
    }
    if (kam < 0) {
        kam = konecSekce(h);
        while (kam - 1 > h && m_radky[kam - 1].trimmed().isEmpty())
            --kam;
    }
    for (const QString &radek : std::as_const(blok))
        m_radky.insert(kam++, radek);
}

QByteArray IniSoubor::obsah() const
{
    QByteArray out;
    for (const QString &r : m_radky) {
        pridejCp1250(out, r);
        out += "\r\n";
    }
    return out;
}

void IniSoubor::uloz(const QString &cesta) const
{
    QSaveFile f(cesta);
    const QByteArray data = obsah();
    // The new content replaces the old file only at commit, which is reached only after a complete
    // write; a failure before that leaves the old file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw ChybaSouboru(QStringLiteral("Soubor \"%1\" nelze uložit: %2").arg(cesta, f.errorString()));
}

} // namespace kasibo
