/*
 * Keeps the title in a function-local static, created with its default on first use and replaced
 * by setTitulek.
 */
#include "ledger/Aplikace.h"

namespace kasibo::Aplikace {

namespace {
QString &ulozenyTitulek()
{
    static QString t = QStringLiteral("Pokladní kniha");
    return t;
}
} // namespace

QString titulek()
{
    return ulozenyTitulek();
}

void setTitulek(const QString &titulek)
{
    ulozenyTitulek() = titulek;
}

} // namespace kasibo::Aplikace
