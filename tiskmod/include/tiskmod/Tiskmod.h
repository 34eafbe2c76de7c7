#pragma once
// The print module's public face: the table through which a report reads its rows, and the C
// entries that the program looks up by name in the loaded library.
//
// Texts crossing the C entries are NUL-terminated, code page 1250. The module keeps no pointer
// after an entry returns. Only OznaceniVerzeDLL returns a value (a text owned by the module,
// valid while the module stays loaded: copy it before releasing the library).
//
// The argument `aplikace` of the entries is the window the module's dialogs belong to
// (a QWidget *, or nullptr for none); the `dataset` is a tiskmod::Tabulka *.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tiskmod {

// The kind of a column, as far as a report needs to know it.
enum class TypPole {
    Cislo,      // whole number
    Desetinne,  // number with a fraction (float, currency, BCD)
    Text,
    Datum,      // date, or date and time
    Logicka,
    Jine,       // anything else (blob, ...): printed as text
};

// A read-only table of rows with random access. Rows and columns count from 0.
// The row the user stands on (aktualniRadek) matters only to the search: moving it must move
// the program's own cursor, so that its grid follows.
class Tabulka
{
public:
    virtual ~Tabulka() = default;

    virtual int pocetPoli() const = 0;
    virtual QString nazevPole(int sloupec) const = 0;
    virtual TypPole typPole(int sloupec) const = 0;

    virtual int pocetRadku() const = 0;
    // A null QVariant for an empty value. Dates as QDate (or QDateTime), numbers as integers or
    // doubles, everything else as QString.
    virtual QVariant hodnota(int radek, int sloupec) const = 0;
    // The value as the user knows it (what the search compares against). The default formats
    // dates as d.M.yyyy and leaves the rest to QVariant.
    virtual QString text(int radek, int sloupec) const
    {
        const QVariant v = hodnota(radek, sloupec);
        if (v.isNull())
            return {};
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("d.M.yyyy"));
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("d.M.yyyy H:mm"));
        return v.toString();
    }

    // The current row, -1 when there is none.
    virtual int aktualniRadek() const { return -1; }
    // Moves the current row; the default ignores it (a table that only feeds a report).
    virtual void nastavAktualniRadek(int radek) { Q_UNUSED(radek); }
};

} // namespace tiskmod

#if defined(_WIN32)
#  define TISKMOD_VOLANI __stdcall
#  if defined(TISKMOD_BUILD)
#    define TISKMOD_EXPORT __declspec(dllexport)
#  else
#    define TISKMOD_EXPORT __declspec(dllimport)
#  endif
#else
#  define TISKMOD_VOLANI
#  if defined(TISKMOD_BUILD)
#    define TISKMOD_EXPORT __attribute__((visibility("default")))
#  else
#    define TISKMOD_EXPORT
#  endif
#endif

// Meaning of the numeric arguments:
//   rezim   1 = the preview window (print, page set-up, PDF, zoom, pages); 0 = the print dialog
//           straight away, without a preview. Any other value counts as 1.
//   volba   (SestavaRozsirena only) handed to the template as the value `Volba`; the whole-book
//           template prints a subtotal after each month when it is 1.
// The result of TiskmodDoPdf: 0 done, 1 the template could not be read, 2 the report could not
// be laid out (unknown field, bad expression), 3 the PDF file could not be written,
// 4 bad arguments. The message (Czech, code page 1250) goes into `chyba` when it is given, cut
// to `velikostChyby` bytes including the NUL.
extern "C" {

typedef const char *(TISKMOD_VOLANI *TOznaceniVerzeDLL)();
typedef void(TISKMOD_VOLANI *TSestavaStandard)(void *aplikace, const char *sablona, const char *titulek,
                                               const char *parametry, int rezim, void *dataset);
typedef void(TISKMOD_VOLANI *TSestavaRozsirena)(void *aplikace, const char *sablona, const char *titulek,
                                                const char *parametry, int volba, int rezim, void *dataset);
typedef void(TISKMOD_VOLANI *TSestavaNeDB)(void *aplikace, const char *sablona, const char *titulek,
                                           const char *parametry, int rezim);
typedef void(TISKMOD_VOLANI *THledat)(void *aplikace, void *dataset);
typedef int(TISKMOD_VOLANI *TTiskmodDoPdf)(const char *sablona, const char *titulek, const char *parametry,
                                           int volba, void *dataset, const char *soubor, char *chyba,
                                           int velikostChyby);

TISKMOD_EXPORT const char *TISKMOD_VOLANI OznaceniVerzeDLL();
TISKMOD_EXPORT void TISKMOD_VOLANI SestavaStandard(void *aplikace, const char *sablona, const char *titulek,
                                                   const char *parametry, int rezim, void *dataset);
TISKMOD_EXPORT void TISKMOD_VOLANI SestavaRozsirena(void *aplikace, const char *sablona, const char *titulek,
                                                    const char *parametry, int volba, int rezim, void *dataset);
TISKMOD_EXPORT void TISKMOD_VOLANI SestavaNeDB(void *aplikace, const char *sablona, const char *titulek,
                                               const char *parametry, int rezim);
TISKMOD_EXPORT void TISKMOD_VOLANI Hledat(void *aplikace, void *dataset);
// Renders the report to a PDF file without any window. `dataset` may be null (no rows).
// The file name is code page 1250 like every other text.
TISKMOD_EXPORT int TISKMOD_VOLANI TiskmodDoPdf(const char *sablona, const char *titulek, const char *parametry,
                                               int volba, void *dataset, const char *soubor, char *chyba,
                                               int velikostChyby);

} // extern "C"
