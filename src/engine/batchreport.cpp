#include "engine/batchreport.h"

namespace qb {

// Stand-in until the package pass is built: runs nothing.
bool BatchReport() { return true; }

} // namespace qb
