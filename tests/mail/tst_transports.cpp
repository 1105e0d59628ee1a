#include "mailtestsupport.h"

#include "mail/mailerror.h"
#include "mail/mailmessage.h"
#include "mail/mailsession.h"

#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace qb::mail;
using namespace qb::mail::test;

namespace {

// An environment variable set for one scope and put back as it was however the scope ends, so
// that a check failing while it is set leaves no trust behind for the tests after it.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};

const QString kUser = QStringLiteral("scheduler");
const QString kPassword = QStringLiteral("Tr0ub4dor&3-horse");
const QString kWrongPassword = QStringLiteral("correct-battery-staple-9");

// Sends one message the way the package mail does: text, recipients by name and address,
// attachments after the text. Returns the error, or nothing when it was sent.
std::optional<MailError> sendPackage(const QString& programFolder, const MailProfile& profile,
                                     const QStringList& recipients, const QStringList& files,
                                     Importance importance = Importance::Normal)
{
    try {
        MailSession session(programFolder);
        session.logon(profile);
        MailMessage message = session.outbox().add();
        message.setSubject("Weekly package");
        message.setText("Please find the reports attached.");
        message.setImportance(importance);
        for (const QString& recipient : recipients)
            message.recipients().add(recipient);
        message.recipients().resolve(session.addressBook());
        for (int i = 1; i <= files.size(); ++i) {
            Attachment& attachment = message.attachments().add();
            attachment.position = i + int(message.text().size());
            attachment.source = files[i - 1];
        }
        message.send();
        return std::nullopt;
    } catch (const MailError& e) {
        return e;
    }
}

bool makeCertificate(const QString& folder)
{
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                   "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                   "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem"});
    return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
}

} // namespace

Q_DECLARE_METATYPE(qb::mail::Importance)

class TransportsTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_program;
    QString m_maildir;
    QStringList m_files;

    MailProfile profile(const QString& transport, const QString& user = {},
                        const QString& password = {}) const
    {
        return MailProfile{transport, "reports@example.com", user, password};
    }

private slots:
    void init()
    {
        static int round = 0;
        m_program = m_dir.filePath(QString::number(++round));
        m_maildir = m_program + "/maildir";
        QVERIFY(QDir().mkpath(m_program + "/output"));
        writeFile(
            m_program + "/AddressBook.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Sales\r\nEMAIL:sales@example.com\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Audit\r\nEMAIL:audit@example.com\r\nEND:VCARD\r\n");
        QByteArray binary;
        for (int i = 0; i < 70000; ++i)
            binary.append(static_cast<char>((i * 7919) % 256));
        m_files = QStringList{m_program + "/output/1 Sales.pdf", m_program + "/output/2 Audit.xls"};
        writeFile(m_files[0], binary);
        writeFile(m_files[1],
                  "\xd0\xcf\x11\xe0" + QByteArray(5000, '\0') + "\r\n.\r\n" + binary.left(999));
        qunsetenv("SSL_CERT_FILE");
    }

    void smtpMessageWithAttachmentsInOrder_data()
    {
        QTest::addColumn<Importance>("importance");
        QTest::addColumn<QString>("header");
        QTest::newRow("package") << Importance::Normal << "";
        QTest::newRow("alert with high importance") << Importance::High << "high";
    }
    void smtpMessageWithAttachmentsInOrder()
    {
        QFETCH(Importance, importance);
        QFETCH(QString, header);
        SmtpServer server;
        QVERIFY(server.startMailbox(m_maildir));
        const auto error =
            sendPackage(m_program, profile(server.transport()),
                        {"Sales", "Audit", "board@example.org"}, m_files, importance);
        QVERIFY2(!error, error ? qPrintable(error->text()) : "");

        QCOMPARE(server.messages().size(), 1);
        const QJsonObject mail = readMessage(server.messages().at(0));
        QCOMPARE(mail["defects"].toInt(), 0);
        QCOMPARE(mail["subject"].toString(), QString("Weekly package"));
        QCOMPARE(mail["to"].toArray(),
                 (QJsonArray{"sales@example.com", "audit@example.com", "board@example.org"}));
        QCOMPARE(mail["rcpt_to"].toString(),
                 QString("sales@example.com, audit@example.com, board@example.org"));
        QCOMPARE(mail["importance"].toString(), header);
        const QJsonArray parts = mail["parts"].toArray();
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0]["text"].toString().trimmed(),
                 QString("Please find the reports attached."));
        for (int i = 0; i < m_files.size(); ++i) {
            QCOMPARE(parts[i + 1]["filename"].toString(), QFileInfo(m_files[i]).fileName());
            QCOMPARE(parts[i + 1]["sha256"].toString().toLatin1(), sha256Hex(m_files[i]));
        }
    }

    void serverDown()
    {
        const quint16 port = freePort();
        const auto error = sendPackage(m_program, profile(QString("smtp://127.0.0.1:%1").arg(port)),
                                       {"Sales"}, m_files);
        QVERIFY(error);
        QCOMPARE(error->number(), MailError::GeneralFailure);
        QVERIFY2(error->description().contains(QString("127.0.0.1:%1").arg(port)),
                 qPrintable(error->description()));
    }

    void mailboxFull()
    {
        SmtpServer server;
        QVERIFY(server.startScript("full", m_maildir));
        const auto error = sendPackage(m_program, profile(server.transport()), {"Sales"}, m_files);
        QVERIFY(error);
        QCOMPARE(error->number(), MailError::ProviderFailure);
        QVERIFY2(error->description().contains("552"), qPrintable(error->description()));
    }

    // A 552 to a recipient is that recipient's mailbox refusing mail, whatever the message's size.
    void recipientRefused()
    {
        SmtpServer server;
        QVERIFY(server.startScript("fullbox", m_maildir));
        const auto error = sendPackage(m_program, profile(server.transport()), {"Sales"}, m_files);
        QVERIFY(error);
        QCOMPARE(error->number(), MailError::ProviderFailure);
        QVERIFY2(error->description().contains("refused the recipient sales@example.com"),
                 qPrintable(error->description()));
        QVERIFY2(error->description().contains("552 5.2.2 Mailbox of sales@example.com is full"),
                 qPrintable(error->description()));
        QVERIFY2(!error->description().contains("larger"), qPrintable(error->description()));
    }

    void failsBeforeTheServerSeesAnything_data()
    {
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<qint32>("number");
        QTest::newRow("unresolved name")
            << QStringList{"Sales", "Marketing"} << "" << MailError::UnresolvedRecipient;
        QTest::newRow("empty recipient")
            << QStringList{"Sales", ""} << "" << MailError::UnresolvedRecipient;
        QTest::newRow("missing attachment")
            << QStringList{"Sales"} << "gone.pdf" << MailError::AttachmentNotFound;
    }
    void failsBeforeTheServerSeesAnything()
    {
        QFETCH(QStringList, recipients);
        QFETCH(QString, attachment);
        QFETCH(qint32, number);
        SmtpServer server;
        QVERIFY(server.startMailbox(m_maildir));
        QStringList files = m_files;
        if (!attachment.isEmpty())
            files << m_program + "/output/" + attachment;
        const auto error = sendPackage(m_program, profile(server.transport()), recipients, files);
        QVERIFY(error);
        QCOMPARE(error->number(), number);
        QVERIFY(error->number() != MailError::GeneralFailure &&
                error->number() != MailError::ProviderFailure);
        QCOMPARE(server.messages().size(), 0);
    }

    void logOn_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right password") << kPassword << true;
        QTest::newRow("wrong password") << kWrongPassword << false;
    }
    void logOn()
    {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        SmtpServer server;
        QVERIFY(
            server.startScript("mailbox", m_maildir, {"--user", kUser, "--password", kPassword}));
        const auto error = sendPackage(m_program, profile(server.transport(), kUser, password),
                                       {"Sales"}, m_files);
        if (accepted) {
            QVERIFY2(!error, error ? qPrintable(error->text()) : "");
            QCOMPARE(server.messages().size(), 1);
            return;
        }
        QVERIFY(error);
        QCOMPARE(error->number(), MailError::GeneralFailure);
        QVERIFY2(error->description().contains(kUser), qPrintable(error->description()));
        QVERIFY(!error->text().contains(password));
        QVERIFY(!QString::fromUtf8(error->what()).contains(password));
        QCOMPARE(server.messages().size(), 0);
    }

    void passwordNeverInAnErrorText()
    {
        // Every failure path a profile with a password can take.
        SmtpServer full;
        QVERIFY(full.startScript("full", m_maildir));
        const QList<MailProfile> profiles = {
            profile(QString("smtp://127.0.0.1:%1").arg(freePort()), kUser, kPassword),
            profile(full.transport(), kUser, kPassword),
            profile(QString("smtp://%1:%2@mail.example.com").arg(kUser, kPassword), kUser,
                    kPassword),
            profile(QString("smtps://127.0.0.1:%1").arg(freePort()), kUser, kPassword),
        };
        for (const MailProfile& each : profiles) {
            const auto error = sendPackage(m_program, each, {"Sales"}, m_files);
            QVERIFY(error);
            QVERIFY2(!error->text().contains(kPassword), qPrintable(error->text()));
            QVERIFY(!QString::fromUtf8(error->what()).contains(kPassword));
        }
    }

    void startTlsChecksTheCertificate()
    {
        QTemporaryDir certificates;
        if (!makeCertificate(certificates.path()))
            QSKIP("openssl cannot make a test certificate here");
        SmtpServer server;
        QVERIFY(server.startScript("mailbox", m_maildir,
                                   {"--cert", certificates.filePath("cert.pem"), "--key",
                                    certificates.filePath("key.pem"), "--user", kUser, "--password",
                                    kPassword}));

        // The machine does not trust the test's certificate: the connection is refused, not
        // silently downgraded.
        auto error = sendPackage(m_program, profile(server.transport(), kUser, kPassword),
                                 {"Sales"}, m_files);
        QVERIFY(error);
        QCOMPARE(error->number(), MailError::GeneralFailure);
        QVERIFY2(error->description().contains("certificate"), qPrintable(error->description()));
        QVERIFY(!error->text().contains(kPassword));
        QCOMPARE(server.messages().size(), 0);

        // Trusted, the message goes over STARTTLS with the log-on the server requires encrypted.
        {
            const ScopedEnvironment trusted("SSL_CERT_FILE", QFile::encodeName(certificates.filePath("cert.pem")));
            error = sendPackage(m_program, profile(server.transport(), kUser, kPassword), {"Sales"}, m_files);
        }
        QVERIFY2(!error, error ? qPrintable(error->text()) : "");
        QCOMPARE(server.messages().size(), 1);
    }

    void smtpsChecksTheCertificate()
    {
        QTemporaryDir certificates;
        if (!makeCertificate(certificates.path()))
            QSKIP("openssl cannot make a test certificate here");
        SmtpServer server;
        QVERIFY(server.startScript("mailbox", m_maildir,
                                   {"--cert", certificates.filePath("cert.pem"), "--key",
                                    certificates.filePath("key.pem"), "--smtps"}));
        auto error = sendPackage(m_program, profile(server.transport("smtps")), {"Sales"}, m_files);
        QVERIFY(error);
        QCOMPARE(error->number(), MailError::GeneralFailure);
        QVERIFY2(error->description().contains("certificate"), qPrintable(error->description()));

        {
            const ScopedEnvironment trusted("SSL_CERT_FILE", QFile::encodeName(certificates.filePath("cert.pem")));
            error = sendPackage(m_program, profile(server.transport("smtps")), {"Sales"}, m_files);
        }
        QVERIFY2(!error, error ? qPrintable(error->text()) : "");
        QCOMPARE(server.messages().size(), 1);
    }

    void noPasswordOverAnUnencryptedNetwork()
    {
        const QString address = nonLoopbackAddress();
        if (address.isEmpty())
            QSKIP("this machine has no address beside loopback");
        SmtpServer server(address);
        QVERIFY(
            server.startScript("mailbox", m_maildir, {"--user", kUser, "--password", kPassword}));

        // Reachable without a log-on...
        auto error = sendPackage(m_program, profile(server.transport()), {"Sales"}, m_files);
        QVERIFY2(!error, error ? qPrintable(error->text()) : "");
        QCOMPARE(server.messages().size(), 1);
        // ...but the password is not sent where the server offers no encryption.
        error = sendPackage(m_program, profile(server.transport(), kUser, kPassword), {"Sales"},
                            m_files);
        QVERIFY(error);
        QCOMPARE(error->number(), MailError::GeneralFailure);
        QVERIFY2(error->description().contains("encrypted"), qPrintable(error->description()));
        QVERIFY(!error->text().contains(kPassword));
        QCOMPARE(server.messages().size(), 1);
    }

    void sendmailProgram()
    {
        const QString program = m_program + "/sendmail";
        writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\ncat > \"$0.eml\"\n");
        QVERIFY(
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const auto error = sendPackage(m_program, profile("sendmail:" + program),
                                       {"Sales", "board@example.org"}, m_files);
        QVERIFY2(!error, error ? qPrintable(error->text()) : "");

        QFile args(program + ".args");
        QVERIFY(args.open(QIODevice::ReadOnly));
        const QByteArray given = args.readAll();
        QVERIFY2(given.contains("sales@example.com") && given.contains("board@example.org"),
                 given.constData());
        const QJsonObject mail = readMessage(program + ".eml");
        QCOMPARE(mail["to"].toArray(), (QJsonArray{"sales@example.com", "board@example.org"}));
        QCOMPARE(mail["parts"].toArray().size(), 3);
        QCOMPARE(mail["parts"].toArray().at(2)["sha256"].toString().toLatin1(),
                 sha256Hex(m_files[1]));
    }

    void sendmailFailures_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<qint32>("number");
        QTest::newRow("program missing") << "" << MailError::GeneralFailure;
        QTest::newRow("program refuses the message") << "#!/bin/sh\ncat >/dev/null\nexit 75\n"
                                                     << MailError::ProviderFailure;
        // The message is larger than a pipe holds: writing on after the program ended must fail
        // the send, not end the test process.
        QTest::newRow("program ends without reading") << "#!/bin/sh\nexit 1\n"
                                                      << MailError::ProviderFailure;
    }
    void sendmailFailures()
    {
        QFETCH(QString, script);
        QFETCH(qint32, number);
        const QString program = m_program + "/sendmail";
        if (!script.isEmpty()) {
            writeFile(program, script.toUtf8());
            QVERIFY(QFile::setPermissions(program,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const auto error =
            sendPackage(m_program, profile("sendmail:" + program), {"Sales"}, m_files);
        QVERIFY(error);
        QVERIFY2(error->number() == number, qPrintable(error->text()));
        QVERIFY2(error->description().contains(program), qPrintable(error->description()));
    }
};

QTEST_GUILESS_MAIN(TransportsTest)
#include "tst_transports.moc"
