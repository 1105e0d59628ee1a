#pragma once

#include <QString>

#include <exception>

namespace qb::mail {

// Every failure of the mail component. The numbers of the first three are the ones the mail
// procedures test for (the box for the first two, passing over the third); every other number
// takes the alert path, so each says what went wrong in its description.
class MailError : public std::exception
{
public:
    // The transport cannot be reached, refuses the log-on or fails on its own side.
    static constexpr qint32 GeneralFailure = static_cast<qint32>(0x80004005u);
    // The server took the connection but rejected the message (mailbox full, size limit...).
    static constexpr qint32 ProviderFailure = static_cast<qint32>(0x8004011Du);
    // The user cancelled a dialog.
    static constexpr qint32 UserCancel = static_cast<qint32>(0x80040113u);
    // A recipient that is empty, not a valid address, or not a name in the address book.
    static constexpr qint32 UnresolvedRecipient = static_cast<qint32>(0x8004010Fu);
    // An attachment's source file is missing or cannot be read.
    static constexpr qint32 AttachmentNotFound = static_cast<qint32>(0x80030002u);
    // The mail profile cannot be used as it stands (transport text, sender address).
    static constexpr qint32 InvalidProfile = static_cast<qint32>(0x80070057u);
    // A message without any recipient was sent.
    static constexpr qint32 NoRecipients = static_cast<qint32>(0x80040607u);
    // The session was used before a successful log-on.
    static constexpr qint32 NotLoggedOn = static_cast<qint32>(0x80040111u);
    // The address book file exists but cannot be read.
    static constexpr qint32 AddressBookUnreadable = static_cast<qint32>(0x80030005u);

    MailError(qint32 number, QString description);

    qint32 number() const { return m_number; }
    const QString& description() const { return m_description; }
    // The description and the number the way the program shows them: "text [number]".
    QString text() const;

    const char* what() const noexcept override { return m_what.constData(); }

private:
    qint32 m_number;
    QString m_description;
    QByteArray m_what;
};

} // namespace qb::mail
