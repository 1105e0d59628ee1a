/*
 * Keeps recipients as typed until resolve fills in name and address in place.
 */
#include "mail/recipients.h"

#include "mail/addressbook.h"
#include "mail/mailerror.h"

namespace qb::mail {

void Recipients::add(const QString& nameOrAddress)
{
    m_list.append(Recipient{nameOrAddress, QString(), false});
}

void Recipients::resolve(const AddressBook& book)
{
    for (Recipient& recipient : m_list) {
        if (recipient.resolved)
            continue;
        // A lookup that throws leaves this entry untouched, so a later call skips the resolved
        // ones and tries again here.
        const Mailbox mailbox = book.resolve(recipient.name);
        recipient.name = mailbox.name.isEmpty() ? mailbox.address : mailbox.name;
        recipient.address = mailbox.address;
        recipient.resolved = true;
    }
}

bool Recipients::isResolved() const
{
    for (const Recipient& recipient : m_list) {
        if (!recipient.resolved)
            return false;
    }
    // An empty list also counts as resolved.
    return true;
}

const Recipient& Recipients::item(int index) const
{
    // With two recipients, 1 and 2 are valid and 0 and 3 throw.
    if (index < 1 || index > count())
        throw MailError(9, QStringLiteral("Subscript out of range"));
    return m_list.at(index - 1);
}

} // namespace qb::mail
