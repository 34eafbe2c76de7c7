#pragma once
// The wait cursor of the program's windows: the one guard that the print module uses too.

#include "tiskmod/KurzorCekani.h"

namespace kasibo {

using tiskmod::KurzorCekani;

} // namespace kasibo
