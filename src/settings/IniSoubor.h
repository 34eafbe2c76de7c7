#pragma once
// A profile (INI) file read and written the way the Windows profile functions treat it:
// code page 1250 (a file that starts with the UTF-8 byte-order mark is read as UTF-8), CR LF, section and key names without regard to case, values trimmed and
// taken out of quotes, every line that is not touched kept as it was.

#include <QString>
#include <QList>
#include <QStringList>

#include <utility>

namespace kasibo {

// Whether the text holds a line break of any kind (CR, LF, VT, FF, NEL, LS, PS).
bool maZalomeni(const QString &text);
// The text with every line break (CR LF counted as one) turned into a space.
QString bezZalomeni(const QString &text);

class IniSoubor
{
public:
    // Reads the file; a missing file gives an empty one. Never throws.
    void nacti(const QString &cesta);
    void nactiText(const QByteArray &obsah);

    QString cti(const QString &sekce, const QString &klic, const QString &vychozi = {}) const;
    int ctiCislo(const QString &sekce, const QString &klic, int vychozi) const;

    // Updates the key in place, appends a missing key to its section, a missing section to the file.
    // Throws ChybaSouboru for a section, key or value holding a line break: nothing changes then.
    void zapis(const QString &sekce, const QString &klic, const QString &hodnota);
    // Writes the keys as one block in the given order: it stands where the first of them stood
    // (a section without any of them gets it after its last line that is not blank), their
    // other lines are taken out, every other line stays. Throws ChybaSouboru as zapis does, before
    // anything changes.
    void zapisBlok(const QString &sekce, const QList<std::pair<QString, QString>> &klice);

    QByteArray obsah() const;
    // Writes the whole file at once (QSaveFile); throws ChybaSouboru naming the file.
    void uloz(const QString &cesta) const;

    const QStringList &radky() const { return m_radky; }

private:
    static void zkontrolujRadek(const QString &sekce, const QString &klic, const QString &hodnota);
    int najdiSekci(const QString &sekce) const;          // line of the header, -1
    int konecSekce(int hlavicka) const;                  // first line after the section
    int najdiKlic(int hlavicka, const QString &klic) const;

    QStringList m_radky;
};

} // namespace kasibo
