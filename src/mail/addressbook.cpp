#include "mail/addressbook.h"

#include "mail/mailerror.h"

#include <QFile>
#include <QFileInfo>

namespace qb::mail {

AddressBook::AddressBook(QList<VCardEntry> entries) : m_entries(std::move(entries)) {}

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

QStringList AddressBook::names() const
{
    QStringList names;
    for (const VCardEntry& entry : m_entries) {
        if (!names.contains(entry.fullName, Qt::CaseInsensitive))
            names << entry.fullName;
    }
    return names;
}

Mailbox AddressBook::resolve(const QString& text) const
{
    QString trimmed = text.trimmed();
    // One recipient written the way recipient lists write each entry, with its ";" after it: the
    // alert address as the address-book button leaves it.
    if (trimmed.endsWith(QLatin1Char(';')))
        trimmed = trimmed.chopped(1).trimmed();
    if (trimmed.isEmpty())
        throw MailError(MailError::UnresolvedRecipient,
                        QStringLiteral("A recipient is empty and cannot be resolved"));
    if (trimmed.contains(QLatin1Char('@'))) {
        if (const std::optional<Mailbox> mailbox = Mailbox::fromText(trimmed))
            return *mailbox;
        throw MailError(
            MailError::UnresolvedRecipient,
            QStringLiteral("The recipient \"%1\" is not a valid mail address").arg(trimmed));
    }
    for (const VCardEntry& entry : m_entries) {
        if (entry.fullName.compare(trimmed, Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& email : entry.emails) {
            if (Mailbox::isValidAddress(email))
                return Mailbox{entry.fullName, email};
        }
        throw MailError(MailError::UnresolvedRecipient,
                        QStringLiteral("The address book entry \"%1\" has no valid mail address")
                            .arg(entry.fullName));
    }
    throw MailError(
        MailError::UnresolvedRecipient,
        QStringLiteral("The recipient \"%1\" is not a name in the address book").arg(trimmed));
}

} // namespace qb::mail
