#pragma once

#include "mail/mailerror.h"
#include "mail/mailprofile.h"
#include "mail/mailtransport.h"
#include "mail/transportaddress.h"

#include <QString>

namespace vmime {
class exception;
}

namespace qb::mail {

// SMTP (STARTTLS when offered, AUTH when the profile has a user), SMTP over TLS, or the
// sendmail program, through VMime's services. Each send connects, sends and disconnects.
class VmimeTransport : public MailTransport
{
public:
    VmimeTransport(TransportAddress address, MailProfile profile);

    void send(const std::shared_ptr<vmime::message>& message) override;

private:
    QString where() const;
    QString scrub(QString text) const;
    // Throws the failure "refused the recipient" when e is the server's answer to a RCPT.
    void refusedRecipient(const vmime::exception& e) const;
    static MailError failure(qint32 number, QString description);

    TransportAddress m_address;
    MailProfile m_profile;
};

} // namespace qb::mail
