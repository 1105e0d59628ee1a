#pragma once

#include "mail/addressbook.h"
#include "mail/mailbox.h"
#include "mail/mailprofile.h"
#include "mail/outbox.h"

#include <QString>

#include <memory>
#include <optional>

namespace qb::mail {

class MailMessage;
class MailTransport;

// One use of the mail system: log on with a profile, create messages in the outbox, send them,
// read the address book. The program folder holds the Outbox folder and AddressBook.vcf.
class MailSession
{
public:
    explicit MailSession(QString programFolder);
    ~MailSession();
    MailSession(const MailSession&) = delete;
    MailSession& operator=(const MailSession&) = delete;

    // Checks the profile and prepares its transport; a server is first reached when a message
    // is sent. Throws MailError(InvalidProfile) for a transport text or sender that cannot work.
    void logon(const MailProfile& profile);
    bool isLoggedOn() const { return m_transport != nullptr; }

    // Throw MailError(NotLoggedOn) before a successful log-on.
    Outbox& outbox();
    const AddressBook& addressBook();

    const QString& programFolder() const { return m_programFolder; }
    const Mailbox& sender() const { return m_sender; }

    // Called by MailMessage::send.
    void deliver(const MailMessage& message);

private:
    void requireLogon() const;

    QString m_programFolder;
    Outbox m_outbox;
    Mailbox m_sender;
    std::unique_ptr<MailTransport> m_transport;
    std::optional<AddressBook> m_addressBook;
};

} // namespace qb::mail
