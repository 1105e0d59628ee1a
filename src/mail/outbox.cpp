/*
 * Hands out new messages tied to the session, keeping none.
 */
#include "mail/outbox.h"

#include "mail/mailmessage.h"

namespace qb::mail {

MailMessage Outbox::add()
{
    return MailMessage(m_session);
}

} // namespace qb::mail
