#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace qb::mail::test {

// The Python that has aiosmtpd (Debian's), whatever python3 comes first on PATH.
QString python();
QString helperScript(const QString& name);
quint16 freePort();
// An IPv4 address of this machine that is not loopback; empty when it has none.
QString nonLoopbackAddress();

// Reads a message file with Python's email package (tests/mail/readmail.py).
QJsonObject readMessage(const QString& path);
QByteArray sha256Hex(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// A real SMTP server on a free loopback port, stopped when the object goes.
class SmtpServer
{
public:
    explicit SmtpServer(QString host = QStringLiteral("127.0.0.1")) : m_host(std::move(host)) {}
    ~SmtpServer();

    // aiosmtpd's own command line, keeping every message in maildir.
    bool startMailbox(const QString& maildir);
    // tests/mail/smtpserver.py with a mode and its options.
    bool startScript(const QString& mode, const QString& maildir, const QStringList& options = {});
    void stop();

    quint16 port() const { return m_port; }
    QString transport(const QString& scheme = QStringLiteral("smtp")) const;
    // The messages received, oldest first.
    QStringList messages() const;

private:
    bool start(const QStringList& arguments);

    QString m_host;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_maildir;
};

} // namespace qb::mail::test
