#pragma once

#include <QString>

#include <memory>

namespace vmime::security::cert {
class certificateVerifier;
}

namespace qb::mail {

// The certificate authorities the machine trusts, for checking mail servers' certificates: the
// bundle named by SSL_CERT_FILE when set (the usual way to point tools at another bundle), else
// the system bundle.
class SystemTrust
{
public:
    static QString bundlePath();
    static std::shared_ptr<vmime::security::cert::certificateVerifier> verifier();
};

} // namespace qb::mail
