#pragma once

#include "mail/mailbox.h"
#include "mail/vcardreader.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qb::mail {

// The names the user can send to by name: the entries of the vCard file AddressBook.vcf in the
// program folder. A missing file is an empty book.
class AddressBook
{
public:
    AddressBook() = default;
    explicit AddressBook(QList<VCardEntry> entries);

    // Throws MailError(AddressBookUnreadable) when the file exists but cannot be read.
    static AddressBook load(const QString& filePath);
    static QString fileName() { return QStringLiteral("AddressBook.vcf"); }

    const QList<VCardEntry>& entries() const { return m_entries; }
    // The full names in the file's order, each once.
    QStringList names() const;
    // The names for a picker: each once, sorted as people sort them, each with the address a
    // mail to it goes to (empty when the contact has no valid one).
    QList<Mailbox> pickList() const;

    // A text holding "@" is an address; another is a full name looked up without letter case
    // and whatever Unicode form it was typed in.
    // One final ";" (the end of a recipient list's entry) is not part of it.
    // Throws MailError(UnresolvedRecipient) for an empty, malformed or unknown one.
    Mailbox resolve(const QString& text) const;

private:
    const VCardEntry* find(const QString& name) const;

    QList<VCardEntry> m_entries;
};

} // namespace qb::mail
