// No-op stand-ins for the units that are not written yet: a pending script leaves real 0 in its result, a pending
// event, room, instance creation or moment unit does nothing. Whoever writes a unit deletes its line here.
#include "game/PendingUnit.h"

// clang-format off
// clang-format on
