#pragma once

namespace qb::mail {

// VMime needs its platform handler set once per process before any message or service is made.
void ensureVmimePlatform();

} // namespace qb::mail
