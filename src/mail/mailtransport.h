#pragma once

#include <QString>

#include <memory>

namespace vmime {
class message;
}

namespace qb::mail {

struct MailProfile;
struct TransportAddress;

// Where a session's messages go: the Outbox folder, an SMTP server or the sendmail program.
class MailTransport
{
public:
    virtual ~MailTransport() = default;

    // Throws MailError: GeneralFailure when the transport cannot be reached or refuses the
    // log-on, ProviderFailure when it takes the connection but rejects the message.
    virtual void send(const std::shared_ptr<vmime::message>& message) = 0;

    static std::unique_ptr<MailTransport> create(const TransportAddress& address,
                                                 const MailProfile& profile,
                                                 const QString& programFolder);
};

} // namespace qb::mail
