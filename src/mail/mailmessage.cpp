/*
 * Sends a message through its session: refuses one without recipients, resolves the rest against
 * the session's address book, then has the session deliver it.
 */
#include "mail/mailmessage.h"

#include "mail/mailerror.h"
#include "mail/mailsession.h"

namespace qb::mail {

MailMessage::MailMessage(MailSession& session) : m_session(&session) {}

void MailMessage::send()
{
    if (m_recipients.count() == 0)
        throw MailError(MailError::NoRecipients, QStringLiteral("The message has no recipients"));
    m_recipients.resolve(m_session->addressBook());
    m_session->deliver(*this);
}

} // namespace qb::mail
