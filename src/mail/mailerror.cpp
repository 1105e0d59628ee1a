/*
 * Formats a mail failure once, at construction, so that what() can return bytes the exception
 * itself owns.
 */
#include "mail/mailerror.h"

namespace qb::mail {

// text() reads m_number and m_description, so both must stay declared before m_what.
MailError::MailError(qint32 number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(text().toUtf8())
{
}

QString MailError::text() const
{
    return m_description + QStringLiteral(" [") + QString::number(m_number) + QStringLiteral("]");
}

} // namespace qb::mail
