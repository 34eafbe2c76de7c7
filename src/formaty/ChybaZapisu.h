#pragma once
// Writing to a file and saying why it failed in the user's words: every writer (XLS, XML,
// CSV) and the final flush of the file word a full disk the same way.

#include <QString>

class QIODevice;

namespace kasibo {

// The reason the user reads when the disk (or the user's quota on it) is full.
QString textPlnehoDisku();

// Why the last write to `zarizeni` failed: the text above for a full disk, the device's own
// text otherwise, "zápis se nezdařil" when the device gives none.
QString duvodChybyZapisu(const QIODevice &zarizeni);
// The same for an error number of the system (a failed fsync).
QString duvodChybyZapisu(int cisloChyby);

// Writes all `delka` bytes. A file on a disk that fills up takes only part of a block and
// reports nothing; the rest is offered again, which then fails with the reason. Throws
// ChybaSouboru with the reason (duvodChybyZapisu).
void zapisCele(QIODevice &cil, const char *data, qint64 delka);

} // namespace kasibo
