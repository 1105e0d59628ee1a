#pragma once

namespace qb {

// The package pass: runs every due package. The result tells whether the pass ran to its end.
bool BatchReport();

} // namespace qb
