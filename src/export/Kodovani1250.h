#pragma once
// Code page 1250 at the edges of the program (CSV lines, XLS labels). A character the code
// page cannot hold becomes '?' (one '?' per character, also outside the basic plane).

#include <QByteArray>
#include <QStringView>

namespace kasibo {

// Appends the text in code page 1250 to `out`.
void pripojCp1250(QByteArray &out, QStringView text);

inline QByteArray doCp1250(QStringView text)
{
    QByteArray out;
    pripojCp1250(out, text);
    return out;
}

} // namespace kasibo
