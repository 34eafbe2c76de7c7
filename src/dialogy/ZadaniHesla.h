#pragma once
// The password of the database server, asked for when the server wants one and none is known
// (neither in ~/.pgpass nor in PGPASSWORD). It is used for this run only and never stored.

#include "settings/Server.h"

#include <QString>

namespace kasibo {

// Shows the modal dialog "Heslo k databázovému serveru"; `duvod` (may be empty) stands above
// the field, e.g. after a refused password. True with `heslo` filled when the user pressed
// "Ok"; Storno, Esc and the close button give false and leave `heslo` unchanged.
bool ZadejHeslo(const NastaveniServeru &server, QString &heslo, const QString &duvod);

} // namespace kasibo
