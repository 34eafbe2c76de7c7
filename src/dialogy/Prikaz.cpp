#include "dialogy/Prikaz.h"

#include "data/Errors.h"
#include "dialogy/Dialogy.h"

namespace kasibo {

namespace {
void ukazatChybu(const QString &text) noexcept
{
    try {
        ZpravaChyba(text);
    } catch (...) {
        // The error box itself failed; there is nothing left to tell the user with.
    }
}
} // namespace

bool spustPrikaz(const std::function<void()> &prikaz)
{
    try {
        prikaz();
        return true;
    } catch (const Abort &) {
        // The user has already been told why.
    } catch (const Chyba &e) {
        ukazatChybu(e.message());
    } catch (const std::exception &e) {
        ukazatChybu(QString::fromUtf8(e.what()));
    } catch (...) {
        ukazatChybu(QStringLiteral("Neznámá chyba."));
    }
    return false;
}

} // namespace kasibo
