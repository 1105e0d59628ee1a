#pragma once

#include <QString>

namespace qb::mail {

// Who and where this program runs, for the sender a profile leaves out and for message ids.
class LocalIdentity
{
public:
    // The user's log-in name: $USER, else the account's name; "quillbay" when neither is one a
    // mail address can hold.
    static QString userName();
    // The machine's full host name (its canonical name, build7.example.lan), else its plain name;
    // "localhost" when it has none a mail address can hold.
    static QString fullHostName();
};

} // namespace qb::mail
