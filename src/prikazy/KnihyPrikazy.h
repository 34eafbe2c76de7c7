#pragma once
// The commands of several books: choosing a book to open, making a new one, and the year's
// closing, with their dialogs and questions around the work of zaloha/DalsiKniha.h. Each returns
// the file that the main window then opens in place of the current book (empty: none).

#include <QString>

class QWidget;

namespace kasibo {

class Kniha;

// "Otevřít knihu…": the open dialog in the current book's folder.
QString VyberKnihuKOtevreni(QWidget *okno, const QString &souborKnihy);

// "Nová kniha…": the save dialog, then an empty book in the chosen file (".mdb" added when the
// name has no extension). An existing file is refused, never replaced.
QString ZalozNovouKnihu(QWidget *okno, const QString &souborKnihy);

// "Uzávěrka roku…": the year, the closing balance (a negative one is refused with the reason
// before anything is asked), the file of the next year's book, the book written, and the
// question whether to open it. `lzeOtevrit` false (a book on a server) tells where the new book
// is and opens nothing.
QString UzaverkaRoku(QWidget *okno, Kniha &kniha, const QString &souborKnihy, bool lzeOtevrit);

}   // namespace kasibo
