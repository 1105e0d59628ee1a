/*
 * Sends mail through the engine's procedures to an SMTP server started on loopback and checks the
 * messages it stored, both their headers and parts and the recipients named to the server. A test
 * starts the server with startServer, which also writes its address into the profile, then calls a
 * procedure and reads the result with received(). The failure table drives both procedures through
 * the two ways an error can end, the message box and the alert mail, and checks that the password
 * shows up in neither nor in the log. Server, program folder and message handler are taken down in
 * a fixed order after each test.
 */
#include "mailtestsupport.h"
#include "testprogramfolder.h"

#include "engine/globals.h"
#include "engine/mailprocedures.h"
#include "engine/packageattachments.h"
#include "engine/registry.h"
#include "platform/dataprotection.h"

#include <QJsonArray>
#include <QtTest>

using namespace qb::mail::test;

namespace {

const QString kUser = QStringLiteral("scheduler");
// Used on both sides, as the password the server is started with and as the one in the profile.
// The failure test then searches boxes, alert and log lines for it.
const QString kPassword = QStringLiteral("Tr0ub4dor&3-horse");

// What the program logged while a test ran, to look for the password in it.
QStringList &logged()
{
    // A message handler is a plain function without state of its own, so the lines have to live in
    // static storage. They survive from test to test and are cleared in init.
    static QStringList lines;
    return lines;
}

// Takes the place of the normal output: while it is installed, messages are collected and not
// printed.
void keepLog(QtMsgType, const QMessageLogContext &, const QString &text) { logged() << text; }

} // namespace

// The mail procedures as the passes call them, against a real SMTP server on loopback: what a
// mail client receives, and each failure's path (the box, or the alert to the alert address).
class MailProceduresSmtpTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<qb::test::TestProgramFolder> home;
    // Declared after the program folder and so destroyed before it, which matters because the
    // server stores its mail in a folder inside it.
    std::unique_ptr<SmtpServer> server;

    void setProfile(const QString &name, const QString &value)
    {
        qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::MailProfileKey, name, value);
    }
    // Returns the value as it lies in the settings, not as ReadMailProfile gives it, so the tests
    // can see whether it is protected.
    QString storedPassword() const
    {
        return qb::ReadRegString(qb::HKEY_LOCAL_MACHINE, qb::MailProfileKey, QStringLiteral("Password"), QString());
    }
    QString file(const QString &name, const QByteArray &content)
    {
        writeFile(home->file(name), content);
        return home->file(name);
    }
    // Starts a server in the given mode with its mail folder inside the program folder. The
    // transport is written into the profile after the start, taken from the running server; on
    // failure the profile keeps what it had and the caller's QVERIFY ends the test.
    bool startServer(const QString &mode, const QStringList &options = {})
    {
        server = std::make_unique<SmtpServer>();
        if (!server->startScript(mode, home->file(QStringLiteral("maildir")), options))
            return false;
        setProfile(QStringLiteral("Transport"), server->transport());
        return true;
    }
    // Reads the messages the server has stored, one object each. It needs a started server, as the
    // pointer is not checked.
    QList<QJsonObject> received() const
    {
        QList<QJsonObject> mail;
        for (const QString &path : server->messages())
            mail << readMessage(path);
        return mail;
    }
    // Turns a JSON array into a string list so that a whole recipient list can be compared at
    // once; a value that is not an array gives an empty list.
    static QStringList strings(const QJsonValue &value)
    {
        QStringList list;
        for (const QJsonValue &each : value.toArray())
            list << each.toString();
        return list;
    }

private slots:
    void init()
    {
        home = std::make_unique<qb::test::TestProgramFolder>();
        home->createLiveDatabase();
        // The names the tests send to. Marketing is not among them, which the row with the
        // unresolved name relies on.
        writeFile(home->file(QStringLiteral("AddressBook.vcf")),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Sales\r\nEMAIL:sales@example.com\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Audit\r\nEMAIL:audit@example.com\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Operations\r\nEMAIL:ops@example.com\r\nEND:VCARD\r\n");
        setProfile(QStringLiteral("Sender"), QStringLiteral("Quillbay Reports <reports@example.com>"));
        // Set again for each test because alertWithHighImportance changes this global.
        qb::g_AlertWho = QStringLiteral("ops@example.com");
        logged().clear();
    }
    void cleanup()
    {
        // The handler goes first, so messages from the shutdown are not collected. The server goes
        // before the folder because its mail lies inside it. This also runs after a failed check,
        // so tests need not restore anything themselves.
        qInstallMessageHandler(nullptr);
        server.reset();
        home.reset();
    }

    void packageMailCarriesItsFilesInOrderAfterTheText()
    {
        QVERIFY(startServer(QStringLiteral("mailbox")));
        // The values (i * 7919) % 256 begin 0, 239, 222 and, as 7919 is odd, pass through all 256
        // byte values in every 256 steps. The attachment thus holds zero bytes and line-break
        // bytes, which would be damaged if it were sent as text.
        QByteArray binary;
        for (int i = 0; i < 40000; ++i)
            binary.append(static_cast<char>((i * 7919) % 256));
        // One name from the address book and one plain address, so both ways of giving a recipient
        // are covered in one mail. Entry 0 is the empty filler.
        qb::g_Recipients = {QString(), QStringLiteral("Sales"), QStringLiteral("audit@example.com")};
        qb::ClearAttachments();
        // The leading numbers in the file names run against the slot order, so sorting by name
        // would show up as a wrong order of the parts.
        qb::g_Attach[1] = file(QStringLiteral("2 Orders.pdf"), binary);
        qb::g_Attach[2] = QString(); // a report that exported nothing
        qb::g_Attach[3] = file(QStringLiteral("1 Regions.xls"), "\xd0\xcf\x11\xe0" + binary.left(999));
        // Two recipients and slots 1 to 3; the empty slot 2 adds no part to the message.
        QVERIFY(qb::SendMailBatch(QStringLiteral("The monthly package."), QStringLiteral("Monthly"), 2, 3));

        const QList<QJsonObject> mail = received();
        QCOMPARE(mail.size(), 1);
        QCOMPARE(mail[0][u"defects"_qs].toInt(), 0);
        QCOMPARE(mail[0][u"subject"_qs].toString(), u"Monthly"_qs);
        QCOMPARE(strings(mail[0][u"to"_qs]), (QStringList{u"sales@example.com"_qs, u"audit@example.com"_qs}));
        // An ordinary mail carries no importance header. That sets it apart from the alert, for
        // which the tests expect "high".
        QCOMPARE(mail[0][u"importance"_qs].toString(), QString());
        const QJsonArray parts = mail[0][u"parts"_qs].toArray();
        // Three parts: the text first, then the two files. The hashes below compare the received
        // bytes with the files on disk, which a check of the names alone would not do.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0][u"text"_qs].toString().trimmed(), u"The monthly package."_qs);
        QCOMPARE(parts[1][u"filename"_qs].toString(), u"2 Orders.pdf"_qs);
        QCOMPARE(parts[1][u"sha256"_qs].toString().toLatin1(), sha256Hex(qb::g_Attach[1]));
        QCOMPARE(parts[2][u"filename"_qs].toString(), u"1 Regions.xls"_qs);
        QCOMPARE(parts[2][u"sha256"_qs].toString().toLatin1(), sha256Hex(qb::g_Attach[3]));
        QVERIFY(home->prompts().messageTexts().isEmpty());
    }

    // A file mail takes its recipients as one string with semicolons and needs none of the globals
    // the package mail uses.
    void htmlFileMail()
    {
        QVERIFY(startServer(QStringLiteral("mailbox")));
        const QString html = file(QStringLiteral("Orders.htm"), "<html><body><table><tr><td>North</td></tr></table></body></html>");
        QVERIFY(qb::SendMailFile(QStringLiteral("Today's orders."), QStringLiteral("Orders"), QStringLiteral("Sales;"), html));
        const QList<QJsonObject> mail = received();
        QCOMPARE(mail.size(), 1);
        const QJsonArray parts = mail[0][u"parts"_qs].toArray();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0][u"text"_qs].toString().trimmed(), u"Today's orders."_qs);
        QCOMPARE(parts[1][u"filename"_qs].toString(), u"Orders.htm"_qs);
        // The type has to follow from the .htm file, since the call passes nothing but the path.
        QCOMPARE(parts[1][u"content_type"_qs].toString(), u"text/html"_qs);
        QCOMPARE(parts[1][u"sha256"_qs].toString().toLatin1(), sha256Hex(html));
    }

    void alertWithHighImportance_data()
    {
        QTest::addColumn<QString>("alertWho");
        QTest::addColumn<QStringList>("to");
        const QStringList ops{u"ops@example.com"_qs};
        QTest::newRow("address typed in") << u"ops@example.com"_qs << ops;
        // What the Options dialog's address-book button leaves in the box.
        QTest::newRow("name picked from the book") << u"Operations;"_qs << ops;
        QTest::newRow("two names picked from the book")
            << u"Operations;Audit;"_qs << QStringList{u"ops@example.com"_qs, u"audit@example.com"_qs};
    }
    void alertWithHighImportance()
    {
        QFETCH(QString, alertWho);
        QFETCH(QStringList, to);
        qb::g_AlertWho = alertWho;
        QVERIFY(startServer(QStringLiteral("mailbox")));
        // The last argument, "1", is what makes the mail one of high importance. The address goes
        // in as one string and may hold several entries, names as well as addresses.
        QVERIFY(qb::SendMail(QStringLiteral("An error occured in Schedchk. Disk full [61]"), qb::g_AlertWho,
                             QStringLiteral("Pagewick Error"), QStringLiteral("1")));
        const QList<QJsonObject> mail = received();
        QCOMPARE(mail.size(), 1);
        QCOMPARE(strings(mail[0][u"to"_qs]), to);
        QCOMPARE(mail[0][u"rcpt_to"_qs].toString(), to.join(u", "_qs));
        QCOMPARE(mail[0][u"subject"_qs].toString(), u"Pagewick Error"_qs);
        QCOMPARE(mail[0][u"importance"_qs].toString(), u"high"_qs);
        // An alert is text alone, so one part and no attachment.
        QCOMPARE(mail[0][u"parts"_qs].toArray().size(), 1);
    }

    void fileMailSplitsTheRecipientList_data()
    {
        QTest::addColumn<QString>("sendTo");
        QTest::addColumn<QStringList>("to");
        QTest::newRow("Sales;Audit; gives two") << u"Sales;Audit;"_qs << QStringList{u"sales@example.com"_qs, u"audit@example.com"_qs};
        QTest::newRow("Sales;Audit gives two") << u"Sales;Audit"_qs << QStringList{u"sales@example.com"_qs, u"audit@example.com"_qs};
        // The blank after the last semicolon is not an entry. If it counted as a third, it could
        // not be resolved and the mail would fail.
        QTest::newRow("Sales;Audit; with blanks after gives two")
            << u"Sales;Audit; "_qs << QStringList{u"sales@example.com"_qs, u"audit@example.com"_qs};
        QTest::newRow("Sales alone gives one") << u"Sales"_qs << QStringList{u"sales@example.com"_qs};
    }
    void fileMailSplitsTheRecipientList()
    {
        QFETCH(QString, sendTo);
        QFETCH(QStringList, to);
        QVERIFY(startServer(QStringLiteral("mailbox")));
        QVERIFY(qb::SendMailFile(u"x"_qs, u"Report"_qs, sendTo, file(u"r.htm"_qs, "<p>r</p>")));
        const QList<QJsonObject> mail = received();
        QCOMPARE(mail.size(), 1);
        QCOMPARE(strings(mail[0][u"to"_qs]), to);
        // What the server was told to deliver to, not only the header.
        QCOMPARE(mail[0][u"rcpt_to"_qs].toString(), to.join(u", "_qs));
    }

    // Every failure returns false and takes one of two paths: the box for a server that cannot be
    // reached, refuses the log-on or rejects the message; the alert to the alert address for
    // anything else. The profile's password was typed into the settings in the clear: it is
    // stored protected afterwards and shows up in no box, alert or log line.
    void failures_data()
    {
        QTest::addColumn<QString>("procedure"); // SendMailFile, SendMailBatch
        // "mailbox" takes mail, "full" turns the message away, and for "down" no server is started
        // at all.
        QTest::addColumn<QString>("server");   // mailbox, full, down
        QTest::addColumn<QString>("password"); // what the profile holds
        QTest::addColumn<QString>("sendTo");
        QTest::addColumn<bool>("attachmentMissing");
        QTest::addColumn<bool>("box");
        // May hold %1, which the test fills with the path of the attachment, as that is not known
        // until the program folder exists.
        QTest::addColumn<QString>("alert"); // the alert's text after the procedure name, or empty
        QTest::newRow("server down") << u"SendMailFile"_qs << u"down"_qs << kPassword << u"Sales;"_qs << false << true << QString();
        QTest::newRow("552 mailbox full") << u"SendMailFile"_qs << u"full"_qs << kPassword << u"Sales;"_qs << false << true << QString();
        // The server is started with the usual password, so this other one is refused at log-on.
        // It is also the text that must not turn up in any output of this row.
        QTest::newRow("log-on refused") << u"SendMailFile"_qs << u"mailbox"_qs << u"not-the-password-77"_qs << u"Sales;"_qs << false << true << QString();
        // A single unknown name stops the whole mail: Sales gets nothing, and the one message on
        // the server is the alert. An alert itself is more lenient and leaves such an entry out.
        QTest::newRow("unresolved name") << u"SendMailFile"_qs << u"mailbox"_qs << kPassword << u"Sales;Marketing;"_qs << false << false
                                         << u"The recipient \"Marketing\" is not a name in the address book [-2147221233]"_qs;
        QTest::newRow("package mail, server down") << u"SendMailBatch"_qs << u"down"_qs << kPassword << u"Sales;"_qs << false << true << QString();
        QTest::newRow("package mail, missing attachment") << u"SendMailBatch"_qs << u"mailbox"_qs << kPassword << u"Sales;Audit;"_qs << true << false
                                                          << u"The attachment file \"%1\" does not exist [-2147287038]"_qs;
        QTest::newRow("missing attachment") << u"SendMailFile"_qs << u"mailbox"_qs << kPassword << u"Sales;"_qs << true << false
                                            << u"The attachment file \"%1\" does not exist [-2147287038]"_qs;
    }
    void failures()
    {
        QFETCH(QString, procedure);
        // Hides the member of the same name inside this function. startServer and received() still
        // work on the member.
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, sendTo);
        QFETCH(bool, attachmentMissing);
        QFETCH(bool, box);
        QFETCH(QString, alert);
        // Always the right password for the server, whatever the row puts into the profile; the
        // difference is what makes the log-on fail.
        const QStringList logOn{u"--user"_qs, kUser, u"--password"_qs, kPassword};
        // startServer would write the transport, so without a server it is set by hand, to a
        // loopback port that was found free.
        if (server == u"down")
            setProfile(u"Transport"_qs, u"smtp://127.0.0.1:%1"_qs.arg(freePort()));
        else
            QVERIFY(startServer(server, logOn));
        setProfile(u"User"_qs, kUser);
        // Written in the clear, as a user would type it. The checks at the end expect it to be
        // protected by the time the mail has failed.
        setProfile(u"Password"_qs, password);
        // Installed after the set-up, so the log holds what the procedure writes. cleanup removes
        // it, also when a check below ends the test early.
        qInstallMessageHandler(keepLog);

        // gone.htm is a path without a file: file() would have created it, home->file() just
        // builds the name.
        const QString attachment = attachmentMissing ? home->file(u"gone.htm"_qs) : file(u"r.htm"_qs, "<p>r</p>");
        if (procedure == u"SendMailBatch") {
            // Puts the empty entry 0 in front of the split list. "Sales;Audit;" gives three
            // entries, and the size less one, 2, is the count passed below.
            qb::g_Recipients = QStringList{QString()} + qb::SplitRecipientList(sendTo);
            qb::ClearAttachments();
            qb::g_Attach[1] = attachment;
            QVERIFY(!qb::SendMailBatch(u"See the files."_qs, u"Orders"_qs, int(qb::g_Recipients.size()) - 1, 1));
        } else {
            QVERIFY(!qb::SendMailFile(u"See the file."_qs, u"Orders"_qs, sendTo, attachment));
        }

        const QStringList boxes = home->prompts().messageTexts();
        QCOMPARE(boxes, box ? QStringList{qb::MailFailureText} : QStringList{});
        if (box) {
            QCOMPARE(home->prompts().shown()[0].caption, u"Quillbay"_qs);
            QCOMPARE(home->prompts().shown()[0].icon, qb::MessageIcon::None);
            QCOMPARE(home->prompts().shown()[0].buttons, qb::MessageButtons::OK);
        }
        // Without a started server the pointer behind received() is null, so the row "down" uses
        // an empty list instead.
        const QList<QJsonObject> mail = server == u"down" ? QList<QJsonObject>{} : received();
        QString alertText;
        // The two paths exclude each other. A failure shown in the box leaves no message on the
        // server, not even an alert; one sent as an alert leaves exactly that.
        if (alert.isEmpty()) {
            QCOMPARE(mail.size(), 0);
        } else {
            QCOMPARE(mail.size(), 1);
            QCOMPARE(strings(mail[0][u"to"_qs]), QStringList{u"ops@example.com"_qs});
            QCOMPARE(mail[0][u"subject"_qs].toString(), u"Pagewick Error"_qs);
            QCOMPARE(mail[0][u"importance"_qs].toString(), u"high"_qs);
            alertText = mail[0][u"parts"_qs].toArray()[0][u"text"_qs].toString().trimmed();
            // The alert names SendMailBatch also when SendMailFile failed, so the expected text
            // has the same beginning in all rows.
            QCOMPARE(alertText, u"An error occured in SendMailBatch. "_qs + alert.arg(attachment));
        }

        // Searches for the password of this row, which is the refused one in the log-on row.
        // alertText is empty where no alert is expected and then passes by itself.
        for (const QString &text : boxes + logged() + QStringList{alertText})
            QVERIFY2(!text.contains(password), qPrintable(text));
        // Holds for the failed mails as well: the password is protected when the profile is read,
        // not after a successful delivery.
        QVERIFY(qb::DataProtection::isProtected(storedPassword()));
        QVERIFY(!storedPassword().contains(password));
    }
};

// No display is needed, as the boxes are recorded by the program folder's prompts.
QTEST_GUILESS_MAIN(MailProceduresSmtpTest)
#include "tst_mailprocedures_smtp.moc"
