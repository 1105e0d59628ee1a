/*
 * Runs a local SMTP server as a Python child process for tests and offers small helpers for the
 * files around it. A start method picks a port, launches the server and returns true once a TCP
 * connection to that port succeeds. It also sets the port and maildir, so it has to run before
 * transport() or messages() gives a useful answer. Paths from messages() can go to readMessage(),
 * which has a second Python script turn a message into JSON.
 */
#include "mailtestsupport.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qb::mail::test {

namespace {

// A completed TCP connect is the whole test, and nothing is sent. The host has to be a numeric
// IPv4 address, as inet_pton() looks up no names.
bool accepts(const QString& host, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QString python()
{
    return QStringLiteral("/usr/bin/python3");
}

QString helperScript(const QString& name)
{
    return qEnvironmentVariable("QB_SOURCE_DIR") + QStringLiteral("/tests/mail/") + name;
}

// Binding to port 0 lets the kernel choose an unused port, which getsockname() reads back. The
// socket is closed again, so the port is not reserved and is meant to be used at once. 0 means
// failure.
quint16 freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return 0;
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

QString nonLoopbackAddress()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    QString found;
    for (ifaddrs* each = list; each && found.isEmpty(); each = each->ifa_next) {
        if (!each->ifa_addr || each->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* ip = reinterpret_cast<const sockaddr_in*>(each->ifa_addr);
        if ((ntohl(ip->sin_addr.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text))
            found = QString::fromLatin1(text);
    }
    ::freeifaddrs(list);
    return found;
}

QJsonObject readMessage(const QString& path)
{
    QProcess reader;
    reader.start(python(), {helperScript(QStringLiteral("readmail.py")), path});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        qWarning("readmail.py failed: %s", reader.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QByteArray sha256Hex(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty result, unlike an empty file, which still hashes to 64
    // digits.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

SmtpServer::~SmtpServer()
{
    stop();
}

bool SmtpServer::startMailbox(const QString& maildir)
{
    m_maildir = maildir;
    m_port = freePort();
    return start({QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"),
                  QStringLiteral("-l"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                  QStringLiteral("-c"), QStringLiteral("aiosmtpd.handlers.Mailbox"), maildir});
}

bool SmtpServer::startScript(const QString& mode, const QString& maildir,
                             const QStringList& options)
{
    m_maildir = maildir;
    m_port = freePort();
    return start(QStringList{helperScript(QStringLiteral("smtpserver.py")), QString::number(m_port),
                             mode, maildir, QStringLiteral("--host"), m_host} +
                 options);
}

bool SmtpServer::start(const QStringList& arguments)
{
    if (m_port == 0)
        return false;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(python(), arguments);
    if (!m_process.waitForStarted(10000))
        return false;
    const QDeadlineTimer deadline(15000);
    // waitForStarted() says only that the Python process runs; its socket opens later. So a
    // connection is tried about every 50 ms, for up to 15 seconds.
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return false;
        if (accepts(m_host, m_port))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void SmtpServer::stop()
{
    // Lets the destructor call this after an explicit stop(), or when no server was ever started.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString SmtpServer::transport(const QString& scheme) const
{
    return QStringLiteral("%1://%2:%3").arg(scheme, m_host).arg(m_port);
}

QStringList SmtpServer::messages() const
{
    // Maildir keeps newly delivered messages in new/. QDir::Time alone would put the newest first.
    QDir folder(m_maildir + QStringLiteral("/new"));
    QStringList paths;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed))
        paths << file.absoluteFilePath();
    return paths;
}

} // namespace qb::mail::test
