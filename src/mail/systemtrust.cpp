/*
 * Builds a certificate verifier from a PEM bundle on disk. bundlePath chooses the file; verifier
 * cuts it into single certificates and gives those that import to VMime as root authorities. The
 * bundle is read again on every call, so a changed file counts from the next verifier on.
 */
#include "mail/systemtrust.h"

#include <QFile>

#include <vmime/security/cert/X509Certificate.hpp>
#include <vmime/security/cert/defaultCertificateVerifier.hpp>
#include <vmime/vmime.hpp>

#include <vector>

namespace qb::mail {

QString SystemTrust::bundlePath()
{
    const QString fromEnvironment = qEnvironmentVariable("SSL_CERT_FILE");
    // A variable that is set but empty counts as not set.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
}

std::shared_ptr<vmime::security::cert::certificateVerifier> SystemTrust::verifier()
{
    using vmime::security::cert::X509Certificate;
    std::vector<std::shared_ptr<X509Certificate>> authorities;

    QFile bundle(bundlePath());
    if (bundle.open(QIODevice::ReadOnly)) {
        const QByteArray pem = bundle.readAll();
        static const QByteArray begin("-----BEGIN CERTIFICATE-----");
        static const QByteArray end("-----END CERTIFICATE-----");
        qsizetype from = 0;
        // Each round cuts one block from its BEGIN marker through its END marker, skipping any
        // text between blocks. A block without an END marker ends the scan and keeps what was
        // collected.
        while ((from = pem.indexOf(begin, from)) >= 0) {
            const qsizetype to = pem.indexOf(end, from);
            if (to < 0)
                break;
            const QByteArray one = pem.mid(from, to + end.size() - from);
            // Moves past the block before the import, so that a damaged entry cannot be found
            // again and loop forever.
            from = to + end.size();
            try {
                if (auto certificate = X509Certificate::import(
                        reinterpret_cast<const vmime::byte_t*>(one.constData()),
                        static_cast<size_t>(one.size())))
                    authorities.push_back(certificate);
            } catch (const vmime::exception&) {
                // One damaged entry must not take the others with it.
            }
        }
    }
    // With no authority at all every server is refused, which is the safe outcome.
    auto verifier = vmime::make_shared<vmime::security::cert::defaultCertificateVerifier>();
    verifier->setX509RootCAs(authorities);
    return verifier;
}

} // namespace qb::mail
