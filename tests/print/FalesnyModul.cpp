// A stand-in for the print module in the program's tests: every call writes what it was
// given, as one JSON line, into the file named by KASIBO_TEST_ZAZNAM. The search moves the
// table's current row to the last row.

#include "tiskmod/Rozhrani.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tiskmod;

namespace {

// Answers the print module's interface without printing. The entry function hands out one static
// object, and its report methods pass their arguments through sestava and tabulka into a JSON
// object for zapis, which adds the state of the cursor and appends the line. A report gives one
// line, the search gives two, and the version text and the PDF entry give none. The file on disk
// is the sole output, so the tests can still read it after the library is unloaded.
void zapis(QJsonObject o)
{
    // overrideCursor() is null when no override is set, so that is tested before the shape is
    // read.
    o.insert(QStringLiteral("kurzorCekani"), QGuiApplication::overrideCursor() != nullptr &&
                                                 QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
    // The variable is read on each call. Append mode creates the file if need be and keeps earlier
    // lines; the file closes on return, so the next call adds after them.
    QFile f(qEnvironmentVariable("KASIBO_TEST_ZAZNAM"));
    if (f.open(QIODevice::Append))
        f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
}

qint64 adresa(const void *p)
{
    // The pointer is recorded as a number for comparison and is not followed.
    return qint64(reinterpret_cast<quintptr>(p));
}

QJsonObject sestava(const char *vstup, QWidget *okno, const QString &sablona, const QString &titulek,
                    const QString &parametry, int rezim)
{
    return QJsonObject{{QStringLiteral("vstup"), QString::fromLatin1(vstup)},
                       {QStringLiteral("aplikace"), adresa(okno)},
                       {QStringLiteral("sablona"), sablona},
                       {QStringLiteral("titulek"), titulek},
                       {QStringLiteral("parametry"), parametry},
                       {QStringLiteral("rezim"), rezim}};
}

// The table as the module sees it: field names, then every row's values as text.
QJsonObject tabulka(const Tabulka &t)
{
    QJsonArray pole, radky;
    for (int c = 0; c < t.pocetPoli(); ++c)
        pole.append(t.nazevPole(c));
    for (int r = 0; r < t.pocetRadku(); ++r) {
        QJsonArray radek;
        for (int c = 0; c < t.pocetPoli(); ++c) {
            // A null value becomes JSON null, so it stays distinct from an empty text.
            const QVariant v = t.hodnota(r, c);
            radek.append(v.isNull() ? QJsonValue() : QJsonValue(t.text(r, c)));
        }
        radky.append(radek);
    }
    return QJsonObject{{QStringLiteral("pole"), pole}, {QStringLiteral("radky"), radky}};
}

class FalesnyModul final : public RozhraniTisku
{
public:
    QString OznaceniVerzeDLL() const override { return QStringLiteral("Zkušební modul 0.1"); }

    void SestavaStandard(QWidget *okno, const QString &sablona, const QString &titulek, const QString &parametry,
                         int rezim, const Tabulka &data) override
    {
        QJsonObject o = sestava("SestavaStandard", okno, sablona, titulek, parametry, rezim);
        o.insert(QStringLiteral("data"), tabulka(data));
        zapis(o);
    }

    void SestavaRozsirena(QWidget *okno, const QString &sablona, const QString &titulek, const QString &parametry,
                          int volba, int rezim, const Tabulka &data) override
    {
        QJsonObject o = sestava("SestavaRozsirena", okno, sablona, titulek, parametry, rezim);
        o.insert(QStringLiteral("volba"), volba);
        o.insert(QStringLiteral("data"), tabulka(data));
        zapis(o);
    }

    void SestavaNeDB(QWidget *okno, const QString &sablona, const QString &titulek, const QString &parametry,
                     int rezim) override
    {
        zapis(sestava("SestavaNeDB", okno, sablona, titulek, parametry, rezim));
    }

    void Hledat(QWidget *okno, Tabulka &data) override
    {
        // Written before the move, so aktualni is the row the search started from.
        zapis(QJsonObject{{QStringLiteral("vstup"), QStringLiteral("Hledat")},
                          {QStringLiteral("aplikace"), adresa(okno)},
                          {QStringLiteral("radku"), data.pocetRadku()},
                          {QStringLiteral("aktualni"), data.aktualniRadek()}});
        // Rows count from 0: with 5 rows this is 4, which the ledger's recNo() gives as 5.
        const int posledni = data.pocetRadku() - 1;
        data.nastavAktualniRadek(posledni);
        // Where the program says the found row stands.
        const QRect misto = data.mistoRadku(posledni);
        zapis(QJsonObject{{QStringLiteral("vstup"), QStringLiteral("MistoRadku")},
                          {QStringLiteral("misto"), QStringLiteral("%1,%2 %3x%4")
                                                        .arg(misto.x()).arg(misto.y()).arg(misto.width()).arg(misto.height())}});
    }

    int SestavaDoPdf(const QString &, const QString &, const QString &, int, const Tabulka *, const QString &,
                     QString *) override
    {
        return PdfChybaArgumentu;
    }
};

} // namespace

// C linkage keeps the name plain, so it can be looked up in the library. The caller gets a pointer
// to an object the library owns: it must not be deleted and is valid only while the library is
// loaded. Another interface version gets null.
extern "C" TISKMOD_EXPORT RozhraniTisku *RozhraniTiskovehoModulu(int verze)
{
    static FalesnyModul modul;
    return verze == kVerzeRozhrani ? &modul : nullptr;
}
