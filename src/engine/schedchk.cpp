#include "engine/schedchk.h"

namespace qb {

// Stand-in until the single-schedule pass is built: runs nothing.
void Schedchk() {}

} // namespace qb
