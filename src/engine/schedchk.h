#pragma once

namespace qb {

// The single-schedule pass: runs every due single schedule.
void Schedchk();

} // namespace qb
