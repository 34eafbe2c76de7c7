#pragma once
// A file written whole or not at all: everything goes into a temporary file beside the target,
// which replaces the target in one step when it is complete. The temporary file's name tells
// where it came from ("vypis.csv.kasibo-Ab12Cd.tmp"), and one left behind by a write that
// never finished (the program was killed) is removed the next time the same target is written.

#include <QFile>
#include <QString>

#include <memory>

class QTemporaryFile;

namespace kasibo {

class CelySoubor
{
public:
    explicit CelySoubor(const QString &cil);
    ~CelySoubor();   // an unfinished write is thrown away
    CelySoubor(const CelySoubor &) = delete;
    CelySoubor &operator=(const CelySoubor &) = delete;

    // Removes the leftovers of earlier writes of this target and creates the temporary file.
    bool otevri();
    QIODevice &zarizeni();
    // Puts the complete file in place of the target; false (target untouched) on failure.
    bool potvrd();
    void zrus();
    QString chyba() const { return m_chyba; }

    // Temporary files of earlier writes of `cil` that are still lying beside it.
    static QStringList pozustatky(const QString &cil);

private:
    QString m_cil;
    QString m_chyba;
    std::unique_ptr<QTemporaryFile> m_docasny;
};

} // namespace kasibo
