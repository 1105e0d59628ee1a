/*
 * Installs VMime's POSIX handler on the first call; calls arriving meanwhile wait, and later ones
 * do nothing.
 */
#include "mail/vmimeplatform.h"

#include <vmime/platforms/posix/posixHandler.hpp>
#include <vmime/vmime.hpp>

#include <mutex>

namespace qb::mail {

void ensureVmimePlatform()
{
    static std::once_flag once;
    std::call_once(once,
                   [] { vmime::platform::setHandler<vmime::platforms::posix::posixHandler>(); });
}

} // namespace qb::mail
