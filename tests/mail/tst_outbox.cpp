#include "mailtestsupport.h"

#include "mail/mailerror.h"
#include "mail/mailmessage.h"
#include "mail/mailsession.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace qb::mail;
using namespace qb::mail::test;

namespace {

const QByteArray kBook =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Sales\r\nEMAIL:sales@example.com\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Audit\r\nEMAIL:audit@example.com\r\nEND:VCARD\r\n";

QStringList outboxFiles(const QString& programFolder)
{
    return QDir(programFolder + "/Outbox").entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList emlFiles(const QString& programFolder)
{
    return QDir(programFolder + "/Outbox").entryList({"*.eml"}, QDir::Files, QDir::Name);
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(qb::mail::Importance)

class OutboxTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_program;

    MailProfile outboxProfile() const
    {
        return MailProfile{QString(), "Quillbay Scheduler <reports@example.com>", {}, {}};
    }

private slots:
    void init()
    {
        m_program = m_dir.filePath(QString::number(QRandomGenerator::global()->generate()));
        QVERIFY(QDir().mkpath(m_program));
        writeFile(m_program + "/AddressBook.vcf", kBook);
    }

    void packageMailWithAttachmentsInOrder()
    {
        // Bytes that break careless encoders: every byte value, bare CR and LF, trailing blanks,
        // a line far longer than a mail line may be.
        QByteArray tricky;
        for (int i = 0; i < 256; ++i)
            tricky.append(static_cast<char>(i));
        tricky += "line\rcr\nlf\r\ncrlf  \t\n" + QByteArray(3000, 'x') + "=3D=\n.\n";
        const QStringList sources = {m_program + "/output/Sales Quarterly.pdf",
                                     m_program + "/output/Audit.rtf",
                                     m_program + "/output/" +
                                         QString::fromUtf8("\xc3\x9c"
                                                           "bersicht.html")};
        QDir().mkpath(m_program + "/output");
        writeFile(sources[0], randomBytes(200000));
        writeFile(sources[1], tricky);
        writeFile(sources[2], "<html><body><p>\xc3\xa4\xc3\xb6\xc3\xbc</p></body></html>\n");

        MailSession session(m_program);
        session.logon(outboxProfile());
        MailMessage message = session.outbox().add();
        message.setSubject(QString::fromUtf8("Monthly package \xe2\x80\x93 M\xc3\xa4rz"));
        message.setText("Ten chars.");
        message.recipients().add("Sales");
        message.recipients().add("board@example.org");
        message.recipients().resolve(session.addressBook());
        QCOMPARE(message.recipients().count(), 2);
        QCOMPARE(message.recipients().item(1).name, QString("Sales"));
        const QStringList withEmpty = {sources[0], QString(), sources[1], sources[2]};
        for (int i = 1; i <= withEmpty.size(); ++i) {
            Attachment& attachment = message.attachments().add();
            attachment.position = i + int(message.text().size());
            attachment.source = withEmpty[i - 1];
        }
        message.send();

        const QStringList files = emlFiles(m_program);
        QCOMPARE(files.size(), 1);
        QCOMPARE(outboxFiles(m_program), files); // no half-written file left behind
        const QJsonObject mail = readMessage(m_program + "/Outbox/" + files[0]);
        QCOMPARE(mail["defects"].toInt(), 0);
        QCOMPARE(mail["subject"].toString(),
                 QString::fromUtf8("Monthly package \xe2\x80\x93 M\xc3\xa4rz"));
        QCOMPARE(mail["from"].toArray().at(0).toString(), QString("reports@example.com"));
        QCOMPARE(mail["to"].toArray(), (QJsonArray{"sales@example.com", "board@example.org"}));
        QCOMPARE(mail["to_names"].toArray().at(0).toString(), QString("Sales"));
        QVERIFY(!mail["date"].toString().isEmpty());
        QVERIFY(!mail["message_id"].toString().isEmpty());
        QCOMPARE(mail["importance"].toString(), QString());

        const QJsonArray parts = mail["parts"].toArray();
        QCOMPARE(parts.size(), 4); // the text, then the three files; the empty source adds nothing
        QCOMPARE(parts[0]["content_type"].toString(), QString("text/plain"));
        QCOMPARE(parts[0]["text"].toString().trimmed(), QString("Ten chars."));
        // Date and From lead, as mail clients write them.
        QCOMPARE(mail["first_fields"].toArray(), (QJsonArray{"Date", "From"}));
        for (int i = 0; i < 3; ++i) {
            const QJsonObject part = parts[i + 1].toObject();
            QCOMPARE(part["filename"].toString(), QFileInfo(sources[i]).fileName());
            // Übersicht.html too in the forms clients without RFC 2231 read.
            QCOMPARE(part["plain_filename"].toString(), QFileInfo(sources[i]).fileName());
            QCOMPARE(part["type_name"].toString(), QFileInfo(sources[i]).fileName());
            QCOMPARE(part["sha256"].toString().toLatin1(), sha256Hex(sources[i]));
        }
        QCOMPARE(parts[1]["content_type"].toString(), QString("application/pdf"));
        QCOMPARE(parts[3]["content_type"].toString(), QString("text/html"));
    }

    void attachmentsFollowTheirPositions()
    {
        MailSession session(m_program);
        session.logon(outboxProfile());
        MailMessage message = session.outbox().add();
        message.setText("x");
        message.recipients().add("Audit");
        const QList<std::pair<int, QString>> added = {
            {30, "c.txt"}, {12, "a.txt"}, {20, "b1.txt"}, {20, "b2.txt"}};
        for (const auto& [position, name] : added) {
            writeFile(m_program + "/" + name, name.toUtf8());
            Attachment& attachment = message.attachments().add();
            attachment.position = position;
            attachment.source = m_program + "/" + name;
        }
        message.send();

        const QJsonArray parts =
            readMessage(m_program + "/Outbox/" + emlFiles(m_program).value(0))["parts"].toArray();
        QStringList order;
        for (int i = 1; i < parts.size(); ++i)
            order << parts[i]["filename"].toString();
        QCOMPARE(order, (QStringList{"a.txt", "b1.txt", "b2.txt", "c.txt"}));
    }

    void importance_data()
    {
        QTest::addColumn<Importance>("importance");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("priority");
        QTest::newRow("high") << Importance::High << "high"
                              << "1 (Highest)";
        QTest::newRow("normal") << Importance::Normal << ""
                                << "";
    }
    void importance()
    {
        QFETCH(Importance, importance);
        QFETCH(QString, header);
        QFETCH(QString, priority);
        MailSession session(m_program);
        session.logon(outboxProfile());
        MailMessage message = session.outbox().add();
        message.setSubject("Pagewick Error");
        message.setText("An error occured in Schedchk. Report file missing [53]");
        message.recipients().add("alerts@example.com");
        message.setImportance(importance);
        message.send();

        const QJsonObject mail = readMessage(m_program + "/Outbox/" + emlFiles(m_program).value(0));
        QCOMPARE(mail["importance"].toString(), header);
        QCOMPARE(mail["x_priority"].toString(), priority);
        QCOMPARE(mail["parts"].toArray().size(), 1); // no attachment: the text alone
        QCOMPARE(mail["parts"].toArray().at(0)["text"].toString().trimmed(),
                 QString("An error occured in Schedchk. Report file missing [53]"));
    }

    void headerLinesCannotBeInjected()
    {
        MailSession session(m_program);
        session.logon(outboxProfile());
        MailMessage message = session.outbox().add();
        message.setSubject("Report\r\nBcc: victim@example.com");
        message.recipients().add("Sales");
        message.send();
        const QString path = m_program + "/Outbox/" + emlFiles(m_program).value(0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("\nBcc:"));
        QCOMPARE(readMessage(path)["to"].toArray(), QJsonArray{"sales@example.com"});
    }

    void namesSortByTimeAndNeverOverwrite()
    {
        // Take the name every message of the next seconds would get first, so each one has to
        // step past an existing file without touching it.
        QDir().mkpath(m_program + "/Outbox");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int ms = -200; ms < 4000; ++ms) {
            const QString stem = QDateTime(now).addMSecs(ms).toString("yyyyMMdd-HHmmss-zzz");
            writeFile(m_program + "/Outbox/" + stem + "-0001.eml", "taken");
        }
        const int before = int(emlFiles(m_program).size());

        MailSession session(m_program);
        session.logon(outboxProfile());
        for (int i = 1; i <= 5; ++i) {
            MailMessage message = session.outbox().add();
            message.setSubject(QString::number(i));
            message.recipients().add("Sales");
            message.send();
        }

        QStringList sent;
        for (const QString& name : emlFiles(m_program)) {
            QFile file(m_program + "/Outbox/" + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            if (file.readAll() == "taken")
                continue;
            QVERIFY2(!name.endsWith("-0001.eml"), qPrintable(name));
            sent << readMessage(file.fileName())["subject"].toString();
        }
        QCOMPARE(int(emlFiles(m_program).size()), before + 5);
        QCOMPARE(sent, (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(outboxFiles(m_program).size(), emlFiles(m_program).size());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("inDescription");

        QTest::newRow("unknown name") << "Marketing"
                                      << "" << MailError::UnresolvedRecipient << "Marketing";
        QTest::newRow("empty recipient") << ""
                                         << "" << MailError::UnresolvedRecipient << "empty";
        QTest::newRow("missing attachment")
            << "Sales"
            << "missing.pdf" << MailError::AttachmentNotFound << "missing.pdf";
        QTest::newRow("attachment is a folder")
            << "Sales"
            << "." << MailError::AttachmentNotFound << "does not exist";
    }
    void failures()
    {
        QFETCH(QString, recipient);
        QFETCH(QString, attachment);
        QFETCH(qint32, number);
        QFETCH(QString, inDescription);
        MailSession session(m_program);
        session.logon(outboxProfile());
        MailMessage message = session.outbox().add();
        message.recipients().add(recipient);
        if (!attachment.isEmpty())
            message.attachments().add().source = m_program + "/" + attachment;
        try {
            message.send();
            QFAIL("sent");
        } catch (const MailError& e) {
            QCOMPARE(e.number(), number);
            QVERIFY2(e.description().contains(inDescription), qPrintable(e.description()));
        }
        QCOMPARE(emlFiles(m_program), QStringList{});
    }

    void sessionFailures()
    {
        MailSession session(m_program);
        QVERIFY_THROWS_EXCEPTION(MailError, session.outbox());
        try {
            session.logon(MailProfile{QString(), "not an address", {}, {}});
            QFAIL("logged on");
        } catch (const MailError& e) {
            QCOMPARE(e.number(), MailError::InvalidProfile);
        }
        QVERIFY(!session.isLoggedOn());

        session.logon(MailProfile{});
        MailMessage message = session.outbox().add();
        try {
            message.send();
            QFAIL("sent without recipients");
        } catch (const MailError& e) {
            QCOMPARE(e.number(), MailError::NoRecipients);
        }
    }

    void defaultProfileWritesToTheOutbox()
    {
        MailSession session(m_program);
        session.logon(MailProfile{});
        MailMessage message = session.outbox().add();
        message.recipients().add("Sales");
        message.send();
        const QJsonObject mail = readMessage(m_program + "/Outbox/" + emlFiles(m_program).value(0));
        // The user at the machine's full host name, as the system's own hostname -f gives it,
        // which the message id names as well.
        QProcess hostname;
        hostname.start("hostname", {"-f"});
        QVERIFY(hostname.waitForFinished(10000));
        const QString host = QString::fromLocal8Bit(hostname.readAllStandardOutput()).trimmed();
        QVERIFY(!host.isEmpty());
        const QString from = mail["from"].toArray().at(0).toString();
        QVERIFY2(from.endsWith('@' + host), qPrintable(from + " at " + host));
        QVERIFY2(!from.startsWith('@'), qPrintable(from));
        QVERIFY2(mail["message_id"].toString().endsWith('@' + host + '>'),
                 qPrintable(mail["message_id"].toString()));
    }

    void outboxThatCannotBeCreated()
    {
        writeFile(m_program + "/Outbox", "a file where the folder should be");
        MailSession session(m_program);
        session.logon(MailProfile{});
        MailMessage message = session.outbox().add();
        message.recipients().add("Sales");
        try {
            message.send();
            QFAIL("sent");
        } catch (const MailError& e) {
            QCOMPARE(e.number(), MailError::GeneralFailure);
            QVERIFY2(e.description().contains("Outbox"), qPrintable(e.description()));
        }
    }
};

QTEST_GUILESS_MAIN(OutboxTest)
#include "tst_outbox.moc"
