// A stand-in for the print module in the program's tests: every entry writes what it was
// given, as one JSON line, into the file named by KASIBO_TEST_ZAZNAM. The search moves the
// table's current row to the last row.

#include "tiskmod/Kodovani.h"
#include "tiskmod/Tiskmod.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tiskmod;

namespace {

void zapis(QJsonObject o)
{
    o.insert(QStringLiteral("kurzorCekani"), QGuiApplication::overrideCursor() != nullptr &&
                                                 QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
    QFile f(qEnvironmentVariable("KASIBO_TEST_ZAZNAM"));
    if (f.open(QIODevice::Append))
        f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
}

QJsonObject sestava(const char *vstup, void *aplikace, const char *sablona, const char *titulek,
                    const char *parametry, int rezim)
{
    return QJsonObject{{QStringLiteral("vstup"), QString::fromLatin1(vstup)},
                       {QStringLiteral("aplikace"), qint64(reinterpret_cast<quintptr>(aplikace))},
                       {QStringLiteral("sablona"), zCp1250(sablona)},
                       {QStringLiteral("titulek"), zCp1250(titulek)},
                       {QStringLiteral("parametry"), zCp1250(parametry)},
                       {QStringLiteral("rezim"), rezim}};
}

// The table as the module sees it: field names, then every row's values as text.
QJsonObject tabulka(const Tabulka *t)
{
    QJsonArray pole, radky;
    for (int c = 0; c < t->pocetPoli(); ++c)
        pole.append(t->nazevPole(c));
    for (int r = 0; r < t->pocetRadku(); ++r) {
        QJsonArray radek;
        for (int c = 0; c < t->pocetPoli(); ++c) {
            const QVariant v = t->hodnota(r, c);
            radek.append(v.isNull() ? QJsonValue() : QJsonValue(t->text(r, c)));
        }
        radky.append(radek);
    }
    return QJsonObject{{QStringLiteral("pole"), pole}, {QStringLiteral("radky"), radky}};
}

} // namespace

extern "C" {

TISKMOD_EXPORT const char *TISKMOD_VOLANI OznaceniVerzeDLL()
{
    static const QByteArray text = doCp1250(QStringLiteral("Zkušební modul 0.1"));
    return text.constData();
}

TISKMOD_EXPORT void TISKMOD_VOLANI SestavaStandard(void *aplikace, const char *sablona, const char *titulek,
                                                   const char *parametry, int rezim, void *dataset)
{
    QJsonObject o = sestava("SestavaStandard", aplikace, sablona, titulek, parametry, rezim);
    o.insert(QStringLiteral("data"), tabulka(static_cast<Tabulka *>(dataset)));
    zapis(o);
}

TISKMOD_EXPORT void TISKMOD_VOLANI SestavaRozsirena(void *aplikace, const char *sablona, const char *titulek,
                                                    const char *parametry, int volba, int rezim, void *dataset)
{
    QJsonObject o = sestava("SestavaRozsirena", aplikace, sablona, titulek, parametry, rezim);
    o.insert(QStringLiteral("volba"), volba);
    o.insert(QStringLiteral("data"), tabulka(static_cast<Tabulka *>(dataset)));
    zapis(o);
}

TISKMOD_EXPORT void TISKMOD_VOLANI SestavaNeDB(void *aplikace, const char *sablona, const char *titulek,
                                               const char *parametry, int rezim)
{
    zapis(sestava("SestavaNeDB", aplikace, sablona, titulek, parametry, rezim));
}

TISKMOD_EXPORT void TISKMOD_VOLANI Hledat(void *aplikace, void *dataset)
{
    auto *t = static_cast<Tabulka *>(dataset);
    zapis(QJsonObject{{QStringLiteral("vstup"), QStringLiteral("Hledat")},
                      {QStringLiteral("aplikace"), qint64(reinterpret_cast<quintptr>(aplikace))},
                      {QStringLiteral("radku"), t->pocetRadku()},
                      {QStringLiteral("aktualni"), t->aktualniRadek()}});
    t->nastavAktualniRadek(t->pocetRadku() - 1);
}

} // extern "C"
