#pragma once

#include <QString>

namespace qb::mail {

// The transport text of a mail profile, read once: which transport and where it goes.
struct TransportAddress
{
    enum class Kind
    {
        Outbox,
        Smtp,
        Smtps,
        Sendmail
    };

    Kind kind = Kind::Outbox;
    QString host;     // Smtp, Smtps
    quint16 port = 0; // Smtp, Smtps; the protocol's default port when the text has none
    QString program;  // Sendmail: the program to run

    // Throws MailError(InvalidProfile) with the reason when the text is not one of the forms.
    static TransportAddress parse(const QString& text);

    // "host:port" for messages.
    QString serverName() const;
    // Whether a password may go over this connection without encryption: only on loopback,
    // where nothing leaves the machine.
    bool isLoopback() const;
};

} // namespace qb::mail
