/*
 * Hands a finished message to a mail server or to the local sendmail program and turns what goes
 * wrong into a MailError with a readable sentence. send() chooses the protocol, sets the
 * transport's properties before connect(), then connects, sends and disconnects; its catch clauses
 * sort the failures from particular to general. ProviderFailure stands for a refusal of the
 * message or of a recipient, GeneralFailure for the rest, such as connection, log-on or
 * certificate trouble. The object keeps just its address and profile, so no connection outlives a
 * send.
 */
#include "mail/vmimetransport.h"

#include "mail/mailerror.h"
#include "mail/systemtrust.h"
#include "mail/vmimeplatform.h"

#include <vmime/net/smtp/SMTPExceptions.hpp>
#include <vmime/security/cert/certificateException.hpp>
#include <vmime/security/sasl/defaultSASLAuthenticator.hpp>
#include <vmime/vmime.hpp>

#include <chrono>
#include <optional>

#include <QFileInfo>

#include <csignal>
#include <pthread.h>
#include <time.h>

#include <QList>

namespace qb::mail {

namespace {

// The commands at which a server answers for the message itself rather than the connection.
bool isMessageCommand(const std::string& command)
{
    // The whole text has to match, case included. In send() the result picks the kind of error: a
    // refusal at DATA becomes a ProviderFailure, one at EHLO a GeneralFailure.
    return command == "MAIL" || command == "RCPT" || command == "DATA" || command == "BDAT";
}

// A server that stops answering must not hold a scheduler pass for ever: after this long without
// progress the operation is given up.
constexpr std::chrono::seconds kSilenceLimit{60};

// VMime asks isTimeOut() while it waits and calls resetTimeOut() when data moves, so the limit
// measures a gap and not the whole operation: a ten-minute transfer goes through as long as no gap
// reaches 60 seconds.
class GiveUpAfterSilence : public vmime::net::timeoutHandler
{
public:
    bool isTimeOut() override
    {
        // The steady clock keeps a change of the system time from ending a wait early or
        // stretching it.
        return std::chrono::steady_clock::now() - m_start >= kSilenceLimit;
    }
    void resetTimeOut() override { m_start = std::chrono::steady_clock::now(); }
    // False tells VMime to give up, which send() sees as operation_timed_out; true would let the
    // wait go on.
    bool handleTimeOut() override { return false; }

private:
    // Set at construction, so the limit also holds for a server that never sends a first byte.
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

class GiveUpAfterSilenceFactory : public vmime::net::timeoutHandlerFactory
{
public:
    // A new handler for each request starts with its own full 60 seconds instead of what an
    // earlier wait left over.
    std::shared_ptr<vmime::net::timeoutHandler> create() override
    {
        return std::make_shared<GiveUpAfterSilence>();
    }
};

// A sendmail program that ends without reading its input would otherwise kill the whole process
// with SIGPIPE; blocked, the write fails and the failure is reported like any other.
class SigpipeBlocked
{
public:
    // The mask belongs to the calling thread, so the object must be destroyed on the thread that
    // made it. The former mask is kept to be put back as it was.
    SigpipeBlocked()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    ~SigpipeBlocked()
    {
        // A failed write leaves SIGPIPE pending, and unblocking it then would deliver it and end
        // the process after all. It is therefore taken out first, unless the caller had SIGPIPE
        // blocked already: then a pending one may be the caller's and stays.
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) == 1 && sigismember(&m_previous, SIGPIPE) == 0) {
            // A zero timeout makes this a poll: it removes the pending signal and cannot hang.
            const timespec now{0, 0};
            sigtimedwait(&m_pipe, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    // A copy would restore the mask a second time, perhaps after other code has changed it.
    SigpipeBlocked(const SigpipeBlocked&) = delete;
    SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
};

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text).trimmed();
}

// The address of a refused "RCPT TO:<address>", or nothing for any other command.
std::optional<QString> recipientOf(const std::string& command)
{
    const QString text = fromStd(command);
    if (!text.startsWith(QLatin1String("RCPT"), Qt::CaseInsensitive))
        return std::nullopt;
    // "RCPT TO:<x>" has its brackets at 8 and 10, so one character from position 9 is taken: "x".
    // Without a usable pair of brackets, "RCPT TO:x" gives what follows the first colon, again
    // "x".
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('>'));
    if (open < 0 || close <= open)
        return text.mid(4).section(QLatin1Char(':'), 1).trimmed();
    return text.mid(open + 1, close - open - 1);
}

// The server's answer with its status code in front: "552 5.2.2 Mailbox full".
QString answerOf(const vmime::exceptions::command_error& e)
{
    QString answer = fromStd(e.response());
    // Only SMTP errors carry a status code. Other command errors, such as those of sendmail, keep
    // the bare response, which may be empty; send() then falls back on the exception's own text.
    if (const auto* smtp = dynamic_cast<const vmime::net::smtp::SMTPCommandError*>(&e))
        answer = QString::number(smtp->statusCode()) + QLatin1Char(' ') + answer;
    return answer;
}

} // namespace

VmimeTransport::VmimeTransport(TransportAddress address, MailProfile profile)
    : m_address(std::move(address)), m_profile(std::move(profile))
{
}

// Both forms begin in lower case because they also stand in mid-sentence; failure() raises the
// first letter when one opens the text.
QString VmimeTransport::where() const
{
    if (m_address.kind == TransportAddress::Kind::Sendmail)
        return QStringLiteral("the sendmail program \"%1\"").arg(m_address.program);
    return QStringLiteral("the mail server %1").arg(m_address.serverName());
}

MailError VmimeTransport::failure(qint32 number, QString description)
{
    // An empty description has no first character to change, hence the check.
    if (!description.isEmpty())
        description[0] = description.at(0).toUpper();
    return MailError(number, description);
}

// Server answers and library texts are passed on, but never with the password in them, not
// even in the encoded form an AUTH exchange carries it in.
QString VmimeTransport::scrub(QString text) const
{
    const QString& password = m_profile.password;
    // Replacing an empty string would put the mask between all the characters of the text.
    if (password.isEmpty())
        return text;
    const QByteArray bytes = password.toUtf8();
    const QByteArray user = m_profile.user.toUtf8();
    // Besides the plain password, these are its base64 form alone, as AUTH LOGIN sends it, and the
    // two AUTH PLAIN forms, without and with the user name in front as authorization identity. The
    // zero separators are built with QByteArray(1, '\0') because a "\0" literal would count as an
    // empty string.
    const QList<QByteArray> forms = {
        bytes,
        bytes.toBase64(),
        (QByteArray(1, '\0') + user + QByteArray(1, '\0') + bytes).toBase64(),
        (user + QByteArray(1, '\0') + user + QByteArray(1, '\0') + bytes).toBase64(),
    };
    for (const QByteArray& form : forms)
        text.replace(QString::fromUtf8(form), QStringLiteral("********"));
    return text;
}

// Returns normally when the failure is not about a recipient, so the caller must go on to throw
// its own error.
void VmimeTransport::refusedRecipient(const vmime::exception& e) const
{
    // The server's answer may be the exception itself or the one it wraps; the size-limit
    // exceptions are not command errors, so for them the wrapped one counts.
    const auto* command = dynamic_cast<const vmime::exceptions::command_error*>(&e);
    if (!command && e.other())
        command = dynamic_cast<const vmime::exceptions::command_error*>(e.other());
    if (!command)
        return;
    if (const std::optional<QString> recipient = recipientOf(command->command()))
        throw failure(MailError::ProviderFailure,
                      QStringLiteral("%1 refused the recipient %2: %3")
                          .arg(where(), *recipient, scrub(answerOf(*command))));
}

// Returns only after connect, send and disconnect have all succeeded; the failures caught below
// leave as MailError. An error thrown inside a catch clause is not seen by the clauses beside it,
// so each text reaches the caller as built.
void VmimeTransport::send(const std::shared_ptr<vmime::message>& message)
{
    ensureVmimePlatform();
    const bool sendmail = m_address.kind == TransportAddress::Kind::Sendmail;
    // An empty user means no log-on, even if the profile holds a password.
    const bool logOn = !sendmail && !m_profile.user.isEmpty();
    if (sendmail) {
        // Checked ahead so that a wrong path is reported as a set-up error (GeneralFailure) and
        // not as a refused message.
        const QFileInfo program(m_address.program);
        if (!program.isFile() || !program.isExecutable())
            throw failure(
                MailError::GeneralFailure,
                QStringLiteral("%1 cannot be run: it is missing or not executable").arg(where()));
    }
    // Declared before the transport and so destroyed after it: SIGPIPE is still blocked if closing
    // the transport writes to a dead pipe.
    const SigpipeBlocked sigpipeBlocked;
    // Tells the general handler below whether a failure came before or after the connection stood.
    bool connected = false;
    std::shared_ptr<vmime::net::transport> transport;
    try {
        auto session = vmime::net::session::create();
        if (sendmail) {
            // The host in this URL is only a form; the program to run comes from "binpath".
            transport = session->getTransport(vmime::utility::url("sendmail", "localhost"));
            transport->setProperty("binpath", m_address.program.toStdString());
        } else {
            const char* protocol =
                m_address.kind == TransportAddress::Kind::Smtps ? "smtps" : "smtp";
            std::shared_ptr<vmime::security::authenticator> authenticator;
            // Without a log-on the pointer stays null, and "options.need-authentication" is false
            // below, so no AUTH is asked for.
            if (logOn)
                authenticator =
                    vmime::make_shared<vmime::security::sasl::defaultSASLAuthenticator>();
            transport = session->getTransport(
                vmime::utility::url(protocol, m_address.host.toStdString(), m_address.port),
                authenticator);
            // With "required" false, a server without STARTTLS is still used, unencrypted. With it
            // true, connect() fails before the log-on.
            transport->setProperty("connection.tls", true);
            // A password crosses the network only encrypted; on loopback nothing leaves the
            // machine.
            transport->setProperty("connection.tls.required", logOn && !m_address.isLoopback());
            transport->setProperty("options.need-authentication", logOn);
            if (logOn) {
                transport->setProperty("auth.username", m_profile.user.toStdString());
                transport->setProperty("auth.password", m_profile.password.toStdString());
            }
            // The verifier and the timeout factory have to be in place before connect(), where the
            // handshake and the first waits happen.
            transport->setCertificateVerifier(SystemTrust::verifier());
            transport->setTimeoutHandlerFactory(std::make_shared<GiveUpAfterSilenceFactory>());
        }
        transport->connect();
        connected = true;
        transport->send(message);
        transport->disconnect();
        return;
    } catch (const vmime::net::smtp::SMTPMessageSizeExceedsMaxLimitsException& e) {
        // VMime reads a 552 as a size limit wherever it comes, but to a RCPT it is that
        // recipient's mailbox refusing mail.
        refusedRecipient(e);
        throw failure(MailError::ProviderFailure,
                      QStringLiteral("%1 rejected the message: it is larger than the server allows")
                          .arg(where()));
    } catch (const vmime::net::smtp::SMTPMessageSizeExceedsCurLimitsException& e) {
        refusedRecipient(e);
        throw failure(
            MailError::ProviderFailure,
            QStringLiteral("%1 rejected the message: it is larger than the server takes now")
                .arg(where()));
    } catch (const vmime::exceptions::command_error& e) {
        const QString answer = scrub(answerOf(e));
        // Sendmail comes first, since the distinctions below between STARTTLS, recipient and
        // connection belong to SMTP.
        if (sendmail) {
            const QString detail = answer.isEmpty() ? scrub(fromStd(e.what())) : answer;
            throw failure(MailError::ProviderFailure,
                          QStringLiteral("%1 did not take the message: %2").arg(where(), detail));
        }
        // VMime lets a STARTTLS refusal through only when encryption is required, which here
        // implies a log-on; that is why the text can name the user and the password.
        if (e.command() == "STARTTLS")
            throw failure(
                MailError::GeneralFailure,
                QStringLiteral("%1 offers no encrypted connection (STARTTLS: %2), and the "
                               "password of user \"%3\" is only sent encrypted; use "
                               "smtps:// or a server that offers STARTTLS")
                    .arg(where(), answer, m_profile.user));
        // Goes before the message test because RCPT is a message command too, and the general text
        // would not name the recipient.
        refusedRecipient(e);
        if (isMessageCommand(e.command()))
            throw failure(MailError::ProviderFailure,
                          QStringLiteral("%1 rejected the message (%2): %3")
                              .arg(where(), fromStd(e.command()), answer));
        throw failure(MailError::GeneralFailure,
                      QStringLiteral("%1 refused the connection (%2): %3")
                          .arg(where(), fromStd(e.command()), answer));
    } catch (const vmime::exceptions::authentication_error& e) {
        throw failure(MailError::GeneralFailure,
                      QStringLiteral("%1 refused the log-on of user \"%2\": %3")
                          .arg(where(), m_profile.user, scrub(fromStd(e.response()))));
    } catch (const vmime::exceptions::authentication_exception& e) {
        throw failure(MailError::GeneralFailure,
                      QStringLiteral("The log-on of user \"%1\" at %2 failed: %3")
                          .arg(m_profile.user, where(), scrub(fromStd(e.what()))));
    } catch (const vmime::security::cert::certificateException& e) {
        throw failure(
            MailError::GeneralFailure,
            QStringLiteral("The certificate of %1 is not trusted (checked against \"%2\"): %3")
                .arg(where(), SystemTrust::bundlePath(), scrub(fromStd(e.what()))));
    } catch (const vmime::exceptions::tls_exception& e) {
        throw failure(MailError::GeneralFailure,
                      QStringLiteral("The encrypted connection to %1 failed: %2")
                          .arg(where(), scrub(fromStd(e.what()))));
    } catch (const vmime::exceptions::operation_timed_out&) {
        throw failure(MailError::GeneralFailure,
                      QStringLiteral("%1 did not answer in time").arg(where()));
    } catch (const vmime::exception& e) {
        const QString what = scrub(fromStd(e.what()));
        // Once sendmail has been started, a failure counts as its refusal of the message; before
        // that, as with a server, it is "cannot be reached".
        if (sendmail && connected)
            throw failure(MailError::ProviderFailure,
                          QStringLiteral("%1 did not take the message: %2").arg(where(), what));
        if (!connected)
            throw failure(MailError::GeneralFailure,
                          QStringLiteral("%1 cannot be reached: %2").arg(where(), what));
        throw failure(MailError::GeneralFailure,
                      QStringLiteral("Sending through %1 failed: %2").arg(where(), what));
    } catch (const std::exception& e) {
        throw failure(MailError::GeneralFailure,
                      QStringLiteral("Sending through %1 failed: %2")
                          .arg(where(), scrub(QString::fromLocal8Bit(e.what()))));
    }
}

} // namespace qb::mail
