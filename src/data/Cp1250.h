#pragma once
// Code page 1250 at the edges of the program (settings file, CSV, XLS labels, the print
// module). A character the code page lacks becomes "?".

#include <QByteArray>
#include <QString>

namespace kasibo {

QByteArray doCp1250(const QString &text);
// The byte of one UTF-16 unit in the code page; 0 when the code page lacks it (a surrogate is
// never in it). ASCII other than NUL is itself.
unsigned char bajtCp1250(char16_t znak);
// Appends the encoded text to `out` (no allocation per call when `out` has room).
void pridejCp1250(QByteArray &out, const QString &text);
QString zCp1250(const QByteArray &data);
// The text as the files will hold it: every character outside the code page becomes "?"
// (one "?" for a character written with a surrogate pair, such as an emoji).
QString jenZnakyCp1250(const QString &text);
// The characters of `text` that the code page lacks, each once, in their order (a surrogate
// pair stays whole); empty when the whole text fits.
QString znakyMimoCp1250(const QString &text);

} // namespace kasibo
