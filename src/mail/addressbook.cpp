/*
 * Loads contacts from a vCard file and turns what a user typed into a mailbox. Names are brought
 * to one Unicode form when the book is built and again when one is looked up, so that both sides
 * compare alike. Where contacts share a name, listing, picking and resolving settle on the first
 * in file order.
 */
#include "mail/addressbook.h"

#include "mail/mailerror.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace qb::mail {

AddressBook::AddressBook(QList<VCardEntry> entries) : m_entries(std::move(entries))
{
    // One Unicode form for every name, so that "Björn" typed matches "Björn" stored decomposed.
    for (VCardEntry& entry : m_entries)
        entry.fullName = entry.fullName.normalized(QString::NormalizationForm_C);
}

// A file that is missing gives an empty book, while one that exists but does not open raises, so
// that an unreadable book is not taken for an empty one.
AddressBook AddressBook::load(const QString& filePath)
{
    if (!QFileInfo::exists(filePath))
        return {};
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw MailError(MailError::AddressBookUnreadable,
                        QStringLiteral("The address book \"%1\" cannot be read: %2")
                            .arg(filePath, file.errorString()));
    return AddressBook(VCardReader::read(file.readAll()));
}

const VCardEntry* AddressBook::find(const QString& name) const
{
    // The stored names were normalized by the constructor; without the same step here, an accented
    // name typed in decomposed form would not match.
    const QString wanted = name.normalized(QString::NormalizationForm_C);
    for (const VCardEntry& entry : m_entries)
        if (entry.fullName.compare(wanted, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

QStringList AddressBook::names() const
{
    QStringList names;
    QSet<QString> seen;
    for (const VCardEntry& entry : m_entries) {
        // The case-folded name serves as the key only; the list shows the spelling of the first
        // contact, so "Ann Lee" followed by "ANN LEE" gives "Ann Lee".
        const QString key = entry.fullName.toCaseFolded();
        if (!seen.contains(key)) {
            seen.insert(key);
            names << entry.fullName;
        }
    }
    return names;
}

QList<Mailbox> AddressBook::pickList() const
{
    QList<Mailbox> list;
    QSet<QString> seen;
    for (const VCardEntry& entry : m_entries) {
        const QString key = entry.fullName.toCaseFolded();
        if (seen.contains(key))
            continue; // a name finds its first contact
        seen.insert(key);
        // The address stays empty unless a valid one is found; the first valid one is taken, as
        // resolve() does, so the picker shows where the mail will go.
        Mailbox mailbox{entry.fullName, QString()};
        for (const QString& email : entry.emails) {
            if (Mailbox::isValidAddress(email)) {
                mailbox.address = email;
                break;
            }
        }
        list << mailbox;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names the collator holds equal keep their file order, because the sort is stable.
    std::stable_sort(list.begin(), list.end(), [&](const Mailbox& a, const Mailbox& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return list;
}

Mailbox AddressBook::resolve(const QString& text) const
{
    // Trimmed on both sides of the ";": "Ann Lee ; " becomes "Ann Lee". Only one ";" is taken off,
    // so "Ann;;" is looked up as "Ann;".
    QString trimmed = text.trimmed();
    // One recipient written the way recipient lists write each entry, with its ";" after it: the
    // alert address as the address-book button leaves it.
    if (trimmed.endsWith(QLatin1Char(';')))
        trimmed = trimmed.chopped(1).trimmed();
    if (trimmed.isEmpty())
        throw MailError(MailError::UnresolvedRecipient,
                        QStringLiteral("A recipient is empty and cannot be resolved"));
    // Decided before the name lookup: a text with "@" either reads as an address or raises, and is
    // not tried as a contact's name.
    if (trimmed.contains(QLatin1Char('@'))) {
        if (const std::optional<Mailbox> mailbox = Mailbox::fromText(trimmed))
            return *mailbox;
        throw MailError(
            MailError::UnresolvedRecipient,
            QStringLiteral("The recipient \"%1\" is not a valid mail address").arg(trimmed));
    }
    if (const VCardEntry* entry = find(trimmed)) {
        for (const QString& email : entry->emails) {
            if (Mailbox::isValidAddress(email))
                return Mailbox{entry->fullName, email};
        }
        throw MailError(
            MailError::UnresolvedRecipient,
            QStringLiteral("The address book entry \"%1\" has no valid mail address (%2)")
                .arg(entry->fullName, entry->emails.join(QStringLiteral(", "))));
    }
    throw MailError(
        MailError::UnresolvedRecipient,
        QStringLiteral("The recipient \"%1\" is not a name in the address book").arg(trimmed));
}

} // namespace qb::mail
