/*
 * Finds a user name and a host name for this machine that can stand on either side of the "@" in a
 * mail address. Each lookup goes from the preferred source to a fallback, and its result passes a
 * syntax check before it is returned, with a fixed word in place of one that fails.
 */
#include "mail/localidentity.h"

#include <QRegularExpression>

#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qb::mail {

namespace {

// Labels hold 1 to 63 letters, digits or hyphens, with no hyphen at either end, and the whole name
// at most 253 characters. "build7.example.lan" passes; "my_host" does not, because of the
// underscore.
bool isHostName(const QString& name)
{
    static const QRegularExpression host(
        QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-"
                       "9-]{0,61}[A-Za-z0-9])?)*$"));
    return name.size() <= 253 && host.match(name).hasMatch();
}

bool isUserName(const QString& name)
{
    static const QRegularExpression user(QStringLiteral("^[A-Za-z0-9._+-]+$"));
    return user.match(name).hasMatch() && !name.startsWith(QLatin1Char('.')) &&
           !name.endsWith(QLatin1Char('.')) && !name.contains(QLatin1String(".."));
}

} // namespace

QString LocalIdentity::userName()
{
    QString name = qEnvironmentVariable("USER");
    if (!isUserName(name)) {
        // A scheduler started by the system may have no USER.
        if (const passwd* account = ::getpwuid(::getuid()))
            name = QString::fromLocal8Bit(account->pw_name);
    }
    return isUserName(name) ? name : QStringLiteral("quillbay");
}

QString LocalIdentity::fullHostName()
{
    // One byte is held back from gethostname, so the zero-filled buffer stays terminated even when
    // a long name is cut.
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0')
        return QStringLiteral("localhost");
    QString name = QString::fromLocal8Bit(buffer);
    // A name that already has a dot is taken as full, which spares the resolver call.
    if (!name.contains(QLatin1Char('.'))) {
        // The canonical name the resolver gives (from /etc/hosts or DNS) is the full one.
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_flags = AI_CANONNAME;
        addrinfo* found = nullptr;
        if (::getaddrinfo(buffer, nullptr, &hints, &found) == 0) {
            // getaddrinfo sets the canonical name on the first result and leaves it null on the
            // others, hence the null test.
            for (const addrinfo* a = found; a; a = a->ai_next) {
                const QString canonical =
                    a->ai_canonname ? QString::fromLocal8Bit(a->ai_canonname) : QString();
                if (canonical.contains(QLatin1Char('.')) && isHostName(canonical)) {
                    name = canonical;
                    break;
                }
            }
            ::freeaddrinfo(found);
        }
    }
    // Covers the plain name too, which is still in place when the resolver gave no dotted one.
    return isHostName(name) ? name : QStringLiteral("localhost");
}

} // namespace qb::mail
