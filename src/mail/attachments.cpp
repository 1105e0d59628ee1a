/*
 * Holds a message's attachments in a deque, whose appends leave references to earlier elements
 * valid, and hands them out by index from 1.
 */
#include "mail/attachments.h"

#include "mail/mailerror.h"

namespace qb::mail {

Attachment& Attachments::add()
{
    return m_list.emplace_back();
}

Attachment& Attachments::item(int index)
{
    if (index < 1 || index > count())
        throw MailError(9, QStringLiteral("Subscript out of range"));
    return m_list.at(static_cast<std::size_t>(index - 1));
}

} // namespace qb::mail
