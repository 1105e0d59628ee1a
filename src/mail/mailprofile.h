#pragma once

#include <QString>

namespace qb::mail {

// What a session logs on with. The engine reads it from the settings store and recovers the
// password before handing it over; here the password is plain text in memory only, and nothing
// in this component ever writes it out (error texts are scrubbed of it).
struct MailProfile
{
    // Empty: the Outbox folder. "smtp://host[:port]", "smtps://host[:port]", "sendmail" or
    // "sendmail:/path/to/sendmail".
    QString transport;
    // The From address; empty gives the user's name at this machine.
    QString sender;
    // Log-on to the SMTP server; no user means no AUTH.
    QString user;
    QString password;
};

} // namespace qb::mail
