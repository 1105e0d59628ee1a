/*
 * Chooses the transport by address kind: Outbox writes files into the program's Outbox folder, and
 * the other kinds are served by the VMime transport.
 */
#include "mail/mailtransport.h"

#include "mail/outboxtransport.h"
#include "mail/transportaddress.h"
#include "mail/vmimetransport.h"

#include <QDir>

namespace qb::mail {

std::unique_ptr<MailTransport> MailTransport::create(const TransportAddress& address,
                                                     const MailProfile& profile,
                                                     const QString& programFolder)
{
    if (address.kind == TransportAddress::Kind::Outbox)
        return std::make_unique<OutboxTransport>(
            QDir(programFolder).filePath(QStringLiteral("Outbox")));
    // Smtp, Smtps and Sendmail all end here; only this path uses the profile.
    return std::make_unique<VmimeTransport>(address, profile);
}

} // namespace qb::mail
