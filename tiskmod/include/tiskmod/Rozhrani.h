#pragma once
// The print module's face to the program. The library exports one entry, looked up by name
// after loading it by its full path; the entry hands over the module's interface, and
// everything else is a call on that interface with Qt types: texts and paths as QString,
// the window as a QWidget *, the rows as a Tabulka.
//
// The interface object belongs to the module and lives while the library stays loaded. The
// module keeps nothing of a call once it returns (no pointer to the window, the table or a
// text), and every text it hands back is a copy of its own that outlives the library, so the
// program may release the library right after each call.

#include "tiskmod/Tabulka.h"

#include <QString>

class QWidget;

#if defined(_WIN32)
#  if defined(TISKMOD_BUILD)
#    define TISKMOD_EXPORT __declspec(dllexport)
#  else
#    define TISKMOD_EXPORT __declspec(dllimport)
#  endif
#else
#  if defined(TISKMOD_BUILD)
#    define TISKMOD_EXPORT __attribute__((visibility("default")))
#  else
#    define TISKMOD_EXPORT
#  endif
#endif

namespace tiskmod {

// The result of SestavaDoPdf.
enum VysledekPdf {
    PdfHotovo = 0,
    PdfChybaPredlohy = 1,  // the template could not be read
    PdfChybaSestavy = 2,   // the report could not be laid out (unknown field, bad expression)
    PdfChybaZapisu = 3,    // the PDF file could not be written
    PdfChybaArgumentu = 4, // bad arguments
};

// Meaning of the numeric arguments:
//   rezim   1 = the preview window (print, page set-up, PDF, zoom, pages); 0 = the print dialog
//           straight away, without a preview. Any other value counts as 1.
//   volba   handed to the template as the value `Volba`; the whole-book template prints a
//           subtotal after each month when it is 1.
// `okno` is the window the module's dialogs belong to (nullptr for none). A report's table is
// read only while the call lasts.
class RozhraniTisku
{
public:
    // The module's version text.
    virtual QString OznaceniVerzeDLL() const = 0;

    virtual void SestavaStandard(QWidget *okno, const QString &sablona, const QString &titulek,
                                 const QString &parametry, int rezim, const Tabulka &data) = 0;
    virtual void SestavaRozsirena(QWidget *okno, const QString &sablona, const QString &titulek,
                                  const QString &parametry, int volba, int rezim, const Tabulka &data) = 0;
    // A report that carries everything in its parameters.
    virtual void SestavaNeDB(QWidget *okno, const QString &sablona, const QString &titulek,
                             const QString &parametry, int rezim) = 0;

    // The search dialog over the table; it moves the table's current row.
    virtual void Hledat(QWidget *okno, Tabulka &data) = 0;

    // Renders the report to a PDF file without any window (a program without a Qt application
    // gets a windowless one). `data` may be null (no rows). Returns a VysledekPdf; on failure
    // the Czech message goes into `chyba` when it is given.
    virtual int SestavaDoPdf(const QString &sablona, const QString &titulek, const QString &parametry, int volba,
                             const Tabulka *data, const QString &soubor, QString *chyba) = 0;

protected:
    // Never deleted through the interface: the module owns it.
    ~RozhraniTisku() = default;
};

// The version of RozhraniTisku. A module built against another layout of the interface
// answers the entry with nullptr instead of an object the program would call wrongly.
inline constexpr int kVerzeRozhrani = 1;

// The one exported entry: the module's interface when `verze` is the one it implements,
// otherwise nullptr.
inline constexpr char kVstupRozhrani[] = "RozhraniTiskovehoModulu";
using TRozhraniTiskovehoModulu = RozhraniTisku *(*)(int verze);

} // namespace tiskmod

extern "C" TISKMOD_EXPORT tiskmod::RozhraniTisku *RozhraniTiskovehoModulu(int verze);
