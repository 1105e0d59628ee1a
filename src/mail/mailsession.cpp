/*
 * Ties a mail profile to a transport and a sender, and delivers messages through them. logon()
 * must succeed first, since outbox() and deliver() raise without it. A message's send() comes back
 * here twice, for the address book and then for deliver(), which builds the MIME form and passes
 * it to the transport.
 */
#include "mail/mailsession.h"

#include "mail/localidentity.h"
#include "mail/mailerror.h"
#include "mail/mailmessage.h"
#include "mail/mailtransport.h"
#include "mail/mimebuilder.h"
#include "mail/transportaddress.h"

#include <QDir>

namespace qb::mail {

namespace {

Mailbox defaultSender()
{
    // Servers and spam filters take a bare host name for a made-up one: the full name at least
    // names the machine. Real use sets Sender in the profile.
    return Mailbox{QStringLiteral("Quillbay"),
                   LocalIdentity::userName() + QLatin1Char('@') + LocalIdentity::fullHostName()};
}

} // namespace

MailSession::MailSession(QString programFolder)
    : m_programFolder(std::move(programFolder)), m_outbox(*this)
{
}

MailSession::~MailSession() = default;

void MailSession::logon(const MailProfile& profile)
{
    // The members are set last, once the transport text, the sender and the new transport have all
    // been accepted. A log-on that raises therefore leaves an earlier transport and sender in
    // place.
    const TransportAddress address = TransportAddress::parse(profile.transport);
    Mailbox sender = defaultSender();
    if (!profile.sender.trimmed().isEmpty()) {
        const std::optional<Mailbox> given = Mailbox::fromText(profile.sender);
        if (!given)
            throw MailError(
                MailError::InvalidProfile,
                QStringLiteral("The sender \"%1\" of the mail profile is not a valid mail address")
                    .arg(profile.sender.trimmed()));
        sender = *given;
    }
    m_transport = MailTransport::create(address, profile, m_programFolder);
    m_sender = sender;
}

void MailSession::requireLogon() const
{
    if (!isLoggedOn())
        throw MailError(MailError::NotLoggedOn,
                        QStringLiteral("The mail session is not logged on"));
}

Outbox& MailSession::outbox()
{
    requireLogon();
    return m_outbox;
}

const AddressBook& MailSession::addressBook()
{
    // Read at the first use and then kept, so later edits of the file do not reach this session. A
    // load that raises stores nothing, and the next call tries again.
    if (!m_addressBook)
        m_addressBook = AddressBook::load(QDir(m_programFolder).filePath(AddressBook::fileName()));
    return *m_addressBook;
}

void MailSession::deliver(const MailMessage& message)
{
    // Checked here as well because a message reaches this method without passing through outbox(),
    // and m_transport is used on the next line.
    requireLogon();
    m_transport->send(MimeBuilder::build(message, m_sender));
}

} // namespace qb::mail
