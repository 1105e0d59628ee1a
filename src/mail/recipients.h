#pragma once

#include <QList>
#include <QString>

namespace qb::mail {

class AddressBook;

struct Recipient
{
    QString name;    // as added; after resolving, the name the address book gives
    QString address; // empty until resolved
    bool resolved = false;
};

// The recipients of one message: added by name or address, then resolved against the book.
class Recipients
{
public:
    void add(const QString& nameOrAddress);
    // Resolves every recipient not resolved yet; throws MailError(UnresolvedRecipient) at the
    // first that fails, leaving the ones before it resolved.
    void resolve(const AddressBook& book);
    bool isResolved() const;

    int count() const { return static_cast<int>(m_list.size()); }
    // Counted from 1, like the mail procedures count them.
    const Recipient& item(int index) const;
    const QList<Recipient>& list() const { return m_list; }

private:
    QList<Recipient> m_list;
};

} // namespace qb::mail
