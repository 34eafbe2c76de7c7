#pragma once
// The application title: the caption of every message box that gives none of its own.

#include <QString>

namespace kasibo::Aplikace {

QString titulek();
void setTitulek(const QString &titulek);

} // namespace kasibo::Aplikace
