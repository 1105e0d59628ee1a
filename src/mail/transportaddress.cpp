/*
 * Reads a transport text into a TransportAddress and answers questions about the result. parse
 * tries the keyword forms first and treats whatever is left as an smtp or smtps URL, whose parts
 * are then checked one after another. A refusal goes through invalid, which throws and never
 * returns, so each later step can rely on the checks before it.
 */
#include "mail/transportaddress.h"

#include "mail/mailerror.h"

#include <QFileInfo>
#include <QUrl>

#include <arpa/inet.h>

namespace qb::mail {

namespace {

// What stands before an "@" may be a user and password someone wrote into the text; an error
// text must not carry it.
QString shown(const QString& text)
{
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return text;
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    // A "://" after the "@" is not taken as the end of the scheme; the text is then masked from
    // its start.
    const qsizetype from = scheme >= 0 && scheme < at ? scheme + 3 : 0;
    return text.left(from) + QStringLiteral("********") + text.mid(at);
}

[[noreturn]] void invalid(const QString& text, const QString& why)
{
    throw MailError(MailError::InvalidProfile,
                    QStringLiteral("The mail transport \"%1\" cannot be used: %2")
                        .arg(shown(text.trimmed()), why));
}

QString defaultSendmail()
{
    for (const char* candidate : {"/usr/sbin/sendmail", "/usr/lib/sendmail"}) {
        if (QFileInfo(QString::fromLatin1(candidate)).isExecutable())
            return QString::fromLatin1(candidate);
    }
    // With neither program present the usual path is returned anyway, so parse accepts "sendmail"
    // on a machine that lacks it.
    return QStringLiteral("/usr/sbin/sendmail");
}

} // namespace

TransportAddress TransportAddress::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    TransportAddress address;
    // A default-constructed address already has the kind Outbox.
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("outbox"), Qt::CaseInsensitive) == 0)
        return address;

    if (trimmed.compare(QLatin1String("sendmail"), Qt::CaseInsensitive) == 0) {
        address.kind = Kind::Sendmail;
        address.program = defaultSendmail();
        return address;
    }
    if (trimmed.startsWith(QLatin1String("sendmail:"), Qt::CaseInsensitive)) {
        address.kind = Kind::Sendmail;
        // 9 is the length of "sendmail:", so "sendmail:/opt/mta" gives "/opt/mta". The path keeps
        // its case, and whether it exists is not checked here.
        address.program = trimmed.mid(9);
        if (!QFileInfo(address.program).isAbsolute())
            invalid(text, QStringLiteral("the sendmail program must be given with its full path"));
        return address;
    }

    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("smtp") && scheme != QLatin1String("smtps")))
        invalid(text, QStringLiteral("write it as smtp://host:port, smtps://host:port or sendmail, "
                                     "or leave it empty for the Outbox folder"));
    // A password in the transport text would be stored in the clear; it has its own value.
    if (!url.userInfo().isEmpty())
        invalid(text, QStringLiteral("give the user and the password in their own values, "
                                     "not in the transport"));
    if (url.host().isEmpty())
        invalid(text, QStringLiteral("the server's host name is missing"));
    if ((!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() ||
        url.hasFragment())
        invalid(text, QStringLiteral("only a host and a port may follow the scheme"));

    address.kind = scheme == QLatin1String("smtp") ? Kind::Smtp : Kind::Smtps;
    address.host = url.host();
    const int port = url.port(address.kind == Kind::Smtp ? 25 : 465);
    // Refuses a written port of 0 and guards the narrowing to 16 bits below.
    if (port <= 0 || port > 65535)
        invalid(text, QStringLiteral("the port must lie between 1 and 65535"));
    address.port = static_cast<quint16>(port);
    return address;
}

QString TransportAddress::serverName() const
{
    // An IPv6 address contains colons itself, so brackets keep the port apart: host "::1" with
    // port 25 becomes "[::1]:25".
    const QString shownHost =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shownHost + QLatin1Char(':') + QString::number(port);
}

// Judges the host text alone and looks nothing up: a name other than localhost gives false, even
// if it would resolve to this machine.
bool TransportAddress::isLoopback() const
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray ascii = host.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, ascii.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // For IPv6 only ::1 counts; an IPv4 loopback address mapped into IPv6 does not.
    return inet_pton(AF_INET6, ascii.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace qb::mail
