#pragma once

#include <QString>

namespace qb {

// Keeps stored passwords unreadable to anyone without this user's key: a secret box (libsodium)
// under a key file created once per user, readable by the user alone
// ($XDG_CONFIG_HOME/quillbay/protection.key, default ~/.config/quillbay).
//
// protect() gives a text form that starts with Marker; unprotect() recovers it, and returns a
// text without the marker (a password stored in the clear) unchanged.
class DataProtection
{
public:
    static inline const QString Marker = QStringLiteral("qbprot1:");
    // The number of the error raised when a protected text cannot be recovered.
    static constexpr int BadDataError = static_cast<int>(0x80090005u);

    static QString keyFilePath();
    static bool isProtected(const QString &text);
    // Both raise PlatformError when the key cannot be read or made, or the text is not recoverable.
    static QString protect(const QString &clearText);
    static QString unprotect(const QString &storedText);
};

} // namespace qb
