#pragma once

#include <QString>

#include <optional>

namespace qb::mail {

// One resolved address with the name shown beside it.
struct Mailbox
{
    QString name;    // may be empty
    QString address; // local@domain

    // "Name <address>" or the address alone.
    QString display() const;

    // Reads "local@domain" or "Name <local@domain>". Nothing when the text is no usable address:
    // control characters, spaces or angle brackets inside the address could otherwise change
    // what is said to the server or written into the headers.
    static std::optional<Mailbox> fromText(const QString& text);
    static bool isValidAddress(const QString& address);
};

} // namespace qb::mail
