/*
 * Sends mail through the engine's mail procedures with the Outbox folder as transport, then checks
 * what arrived, what was shown in a box and what went to standard error. The procedures take much
 * of their input from globals (g_Recipients, g_Attach, g_AlertWho) and from the mail profile in
 * the settings store, so a test fills these first, calls the procedure and then reads the Outbox
 * through a small Python script. Boxes and picker dialogs go to the prompts of the program folder,
 * which record them and hand back queued answers. The folder is built anew for each test, but the
 * globals outlive it and have to be set or cleared by the test that uses them.
 */
#include "testprogramfolder.h"

#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/mailprocedures.h"
#include "engine/packageattachments.h"
#include "engine/registry.h"
#include "mail/mailprofile.h"
#include "platform/dataprotection.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// QTest keeps column values as QVariant, so the optional list used as a column of pickRecipients
// has to be declared to the meta-type system before addColumn and QFETCH name it.
Q_DECLARE_METATYPE(std::optional<QStringList>)

// The mail procedures over the default Outbox transport, read back with Python's email package;
// the box with a server that is not there; the profile and the address-book button. The same
// procedures against a real SMTP server are in tst_mailprocedures_smtp.
class MailProceduresTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<qb::test::TestProgramFolder> home;

    // Gives one object per mail file, sorted by file name. A missing Outbox folder yields an empty
    // array, so a test can check that nothing was sent without creating the folder first.
    QJsonArray outbox()
    {
        // The default email policy decodes the headers and gives the parts as objects. Absent
        // headers become empty strings, and iter_attachments keeps the order of the parts in the
        // message, which the attachment test depends on.
        const QString script = QStringLiteral(R"(
import email, email.policy, json, os, sys
box = sys.argv[1]
out = []
for name in sorted(os.listdir(box)) if os.path.isdir(box) else []:
    with open(os.path.join(box, name), 'rb') as f:
        m = email.message_from_binary_file(f, policy=email.policy.default)
    body = m.get_body(preferencelist=('plain',))
    out.append({'to': str(m['To'] or ''), 'subject': str(m['Subject']), 'importance': str(m.get('Importance', '')),
                'body': body.get_content() if body else '',
                'files': [p.get_filename() for p in m.iter_attachments()]})
print(json.dumps(out))
)");
        // With -c, Python puts the first argument after the script into sys.argv[1], here the
        // Outbox path. The arguments go as a list without a shell, so neither the script nor a
        // path with blanks needs quoting.
        QProcess p;
        p.start(u"/usr/bin/python3"_qs, {u"-c"_qs, script, home->file(u"Outbox"_qs)});
        p.waitForFinished();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
    // Creates a file in the program folder whose content follows from its name, and returns the
    // full path, the form in which g_Attach and SendMailFile take an attachment.
    QString file(const QString &name)
    {
        QFile f(home->file(name));
        f.open(QIODevice::WriteOnly);
        f.write("content of " + name.toUtf8());
        return f.fileName();
    }
    // Points the profile at a loopback port where no mail server is expected to answer, so the
    // connection fails without leaving the machine. Call it before the mail procedure, which takes
    // the transport from the profile.
    void deadServer()
    {
        qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::MailProfileKey, u"Transport"_qs, u"smtp://127.0.0.1:9"_qs);
    }

private slots:
    void init()
    {
        // QTest calls init before each test and each data row. Counts such as "one mail in the
        // Outbox" hold because no mail of an earlier row lies in the new folder.
        home = std::make_unique<qb::test::TestProgramFolder>();
        home->createLiveDatabase();
        // A global that outlives the folder, so it is set again for each test. The alert tests
        // that do not pass an address themselves expect their mail here.
        qb::g_AlertWho = u"ops@example.com"_qs;
    }
    // Releases the old folder before init builds the next one. Left to the assignment in init, the
    // new folder would be constructed while the old one still existed.
    void cleanup() { home.reset(); }

    void packageMailCarriesItsFilesInOrder()
    {
        // Recipients count from 1; entry 0 is an empty filler. The count handed to SendMailBatch
        // is therefore one less than the size of the list, here 2 for three entries.
        qb::g_Recipients = {QString(), u"sales@example.com"_qs, u"audit@example.com"_qs};
        // g_Attach is global too, and paths left by an earlier test would otherwise stay in the
        // slots that are not set below.
        qb::ClearAttachments();
        qb::g_Attach[1] = file(u"b.pdf"_qs);
        qb::g_Attach[2] = QString(); // a report that exported nothing
        qb::g_Attach[3] = file(u"a.xls"_qs);
        // The last argument is the highest slot to look at, not the number of files: with 3, slots
        // 1 to 3 are read, slot 2 is empty and is skipped, and two files are attached.
        QVERIFY(qb::SendMailBatch(u"The package."_qs, u"Monthly"_qs, 2, 3));
        const QJsonArray mail = outbox();
        QCOMPARE(mail.size(), 1);
        const QJsonObject m = mail[0].toObject();
        QVERIFY(m[u"to"_qs].toString().contains(u"sales@example.com"_qs) && m[u"to"_qs].toString().contains(u"audit@example.com"_qs));
        // The files were named so that slot order and alphabetical order differ: b.pdf from slot 1
        // has to come before a.xls from slot 3.
        QCOMPARE(m[u"files"_qs].toArray(), (QJsonArray{u"b.pdf"_qs, u"a.xls"_qs}));
        // The slots still hold both paths here. The count of 0 alone keeps them out of the second
        // mail, which is found at index 1 because outbox() sorts by file name.
        QVERIFY(qb::SendMailBatch(u"Text alone."_qs, u"None"_qs, 1, 0));
        QCOMPARE(outbox()[1].toObject()[u"files"_qs].toArray().size(), 0);
    }

    void moreThanTwentyAttachmentsAlert()
    {
        qb::g_Recipients = {QString(), u"sales@example.com"_qs};
        // One more than the 20 attachments a mail may carry. The call fails, and the single mail
        // found afterwards is the alert about it, not the mail with the subject "Too many".
        QVERIFY(!qb::SendMailBatch(u"x"_qs, u"Too many"_qs, 1, 21));
        const QJsonArray mail = outbox();
        QCOMPARE(mail.size(), 1);
        QCOMPARE(mail[0].toObject()[u"subject"_qs].toString(), u"Pagewick Error"_qs);
        // Trimmed because the body read back from a mail can end in a line break that is not part
        // of the alert text.
        QCOMPARE(mail[0].toObject()[u"body"_qs].toString().trimmed(), u"An error occured in SendMailBatch. Subscript out of range [9]"_qs);
        QCOMPARE(mail[0].toObject()[u"importance"_qs].toString(), u"high"_qs);
        QCOMPARE(mail[0].toObject()[u"to"_qs].toString(), u"ops@example.com"_qs);
        // An error of this kind is reported by the alert mail alone; the box is kept for mail that
        // the server did not take.
        QVERIFY(home->prompts().messageTexts().isEmpty());
    }

    // An alert goes to every entry of the alert address; an entry that does not resolve is left
    // out and named on standard error; an alert that reaches nobody says why there, with its text.
    void alertGoesToEveryEntry_data()
    {
        QTest::addColumn<QString>("alertWho");
        QTest::addColumn<QStringList>("to"); // empty: nothing is sent
        QTest::addColumn<QString>("standardError");
        const QStringList both{u"ops@example.com"_qs, u"board@example.com"_qs};
        QTest::newRow("two names as the ... button leaves them") << u"Operations;Board;"_qs << both << QString();
        QTest::newRow("two addresses, the last without ;")
            << u"ops@example.com; board@example.com"_qs << both << QString();
        QTest::newRow("one address") << u"ops@example.com"_qs << QStringList{u"ops@example.com"_qs} << QString();
        QTest::newRow("one name unknown")
            << u"Operations;Nobody;"_qs << QStringList{u"ops@example.com"_qs}
            << u"Quillbay: The alert \"Pagewick Error\" did not go to one of its recipients: "
               "The recipient \"Nobody\" is not a name in the address book"_qs;
        // When the alert reaches nobody, its own text would be lost, so the line on standard error
        // carries both the reason and, after "It said:", the whole alert text.
        QTest::newRow("empty")
            << QString() << QStringList()
            << u"Quillbay: The alert \"Pagewick Error\" could not be sent: The alert address is "
               u"empty "
               "(Tools > Options sets it) [-2147221233]. It said: An error occured in Schedchk. x [1]"_qs;
        QTest::newRow("only unknown names")
            << u"Nobody;Noone;"_qs << QStringList()
            << u"Quillbay: The alert \"Pagewick Error\" could not be sent: The recipient "
               u"\"Nobody\" "
               "is not a name in the address book; The recipient \"Noone\" is not a name in the "
               "address book [-2147221233]. It said: An error occured in Schedchk. x [1]"_qs;
    }
    void alertGoesToEveryEntry()
    {
        QFETCH(QString, alertWho);
        QFETCH(QStringList, to);
        QFETCH(QString, standardError);
        // Resolves the two names used in the rows, Operations and Board. Nobody and Noone are left
        // out on purpose, so that they count as unknown.
        QFile book(home->file(u"AddressBook.vcf"_qs));
        QVERIFY(book.open(QIODevice::WriteOnly));
        book.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Operations\r\nEMAIL:ops@example.com\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Board\r\nEMAIL:board@example.com\r\nEND:VCARD\r\n");
        book.close();
        // A message handler is a plain function pointer, so the lambda may not capture and needs a
        // static list to write to. The list lives on between data rows and is cleared for each.
        static QStringList warnings;
        warnings.clear();
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { warnings << text; });
        const bool sent =
            qb::SendMail(u"An error occured in Schedchk. x [1]"_qs, alertWho, u"Pagewick Error"_qs, u"1"_qs);
        // Removed before the first check: a failing QCOMPARE returns from the function at once and
        // would leave the handler collecting the messages of later tests.
        qInstallMessageHandler(nullptr);
        // One resolved entry is enough for success. "Operations;Nobody;" returns true although
        // Nobody is left out; "Nobody;Noone;" returns false.
        QCOMPARE(sent, !to.isEmpty());
        QVERIFY(home->prompts().messageTexts().isEmpty());
        // Compares the whole list, so a second or unexpected warning fails the row as well as a
        // missing one.
        QCOMPARE(warnings, standardError.isEmpty() ? QStringList() : QStringList{standardError});
        const QJsonArray mail = outbox();
        QCOMPARE(mail.size(), to.isEmpty() ? 0 : 1);
        if (!to.isEmpty()) {
            const QString header = mail[0].toObject()[u"to"_qs].toString();
            for (const QString &address : to)
                QVERIFY2(header.contains(address), qPrintable(header));
            // The loop above finds addresses that are missing; counting the @ signs finds ones too
            // many. For the row with both addresses the header must hold exactly two.
            QCOMPARE(header.count(u'@'), to.size());
        }
    }

    // A settings file that does not read is no empty profile: the mail fails with that reason
    // instead of going to the Outbox, and so does its alert, which says why on standard error.
    void unreadableProfileFailsTheMail_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::newRow("SendMailFile") << u"SendMailFile"_qs;
        QTest::newRow("SendMailBatch") << u"SendMailBatch"_qs;
    }
    void unreadableProfileFailsTheMail()
    {
        QFETCH(QString, procedure);
        const QString attachment = file(u"r.htm"_qs);
        {
            // The inner block closes the file, which writes its content out before the mail
            // procedure reads the settings.
            QFile settings(qb::SettingsStorePath());
            QVERIFY(settings.open(QIODevice::WriteOnly));
            // Breaks off inside a key. The text is 85 characters long and the string left open
            // starts at column 44, so the error expected below names column 85, the last
            // character.
            settings.write(
                "{\"format\": \"quillbay-settings-1\", \"keys\": {\"HKEY_LOCAL_MACHINE\\\\Software\\\\Marrowfield");
        }
        static QStringList warnings;
        warnings.clear();
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { warnings << text; });
        // Starts as true, the value the test does not want, so the check below passes only if the
        // procedure itself returned false.
        bool sent = true;
        if (procedure == u"SendMailFile") {
            sent = qb::SendMailFile(u"x"_qs, u"S"_qs, u"a@example.com;"_qs, attachment);
        } else {
            // SendMailFile takes recipients and attachment as arguments, while SendMailBatch reads
            // them from the globals, which therefore have to be filled before the call.
            qb::g_Recipients = {QString(), u"a@example.com"_qs};
            qb::ClearAttachments();
            qb::g_Attach[1] = attachment;
            sent = qb::SendMailBatch(u"x"_qs, u"S"_qs, 1, 1);
        }
        qInstallMessageHandler(nullptr);
        QVERIFY(!sent);
        QVERIFY(home->prompts().messageTexts().isEmpty());
        // Either state means that nothing was sent: the folder may not have been created at all,
        // or it exists without a mail.
        QVERIFY(!QDir(home->file(u"Outbox"_qs)).exists() || QDir(home->file(u"Outbox"_qs)).isEmpty());
        const QString reason =
            QStringLiteral("The mail profile cannot be read. The settings file \"%1\" does not read: "
                           "unterminated string at line 1, column 85 [-2147024809]")
                .arg(qb::SettingsStorePath());
        // The reason appears twice because the alert needs the same profile as the mail: first as
        // the cause that stopped the alert, then inside the alert text. That text names
        // SendMailBatch for both procedures, also when SendMailFile was called.
        QCOMPARE(warnings, QStringList{u"Quillbay: The alert \"Pagewick Error\" could not be sent: "_qs + reason +
                                       u". It said: An error occured in SendMailBatch. "_qs + reason});
    }

    void serverDownShowsTheBox()
    {
        deadServer();
        // An alert that meets a dead server ends in the box. The list compared below holds one
        // text, so the failed alert does not set off another one.
        QVERIFY(!qb::SendMail(u"body"_qs, u"ops@example.com"_qs, u"Pagewick Error"_qs, u"1"_qs));
        QCOMPARE(home->prompts().messageTexts(), QStringList{qb::MailFailureText});
        QCOMPARE(home->prompts().shown()[0].caption, u"Quillbay"_qs);
        QCOMPARE(home->prompts().shown()[0].icon, qb::MessageIcon::None);
    }

    void schedulerNoticeDoesNotWait()
    {
        deadServer();
        QStringList notices;
        // With a notice set, the failure text goes to the callback and no box is shown, so a
        // caller that nobody is watching does not stop at a dialog.
        qb::SetMailFailureNotice([&](const QString &text) { notices << text; });
        QVERIFY(!qb::SendMailFile(u"x"_qs, u"S"_qs, u"a@example.com;"_qs, file(u"r.htm"_qs)));
        // The callback refers to the local list and must be gone before the function is left,
        // which a failing check below may do early.
        qb::SetMailFailureNotice({});
        QCOMPARE(notices, QStringList{qb::MailFailureText});
        QVERIFY(home->prompts().messageTexts().isEmpty());
    }

    void profilePasswordIsReadProtected()
    {
        qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::MailProfileKey, u"User"_qs, u"reports"_qs);
        // Stored in its protected form, while ReadMailProfile returns the clear text; the callers
        // of the profile do not have to unprotect it themselves.
        qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::MailProfileKey, u"Password"_qs, qb::DataProtection::protect(u"s3cret"_qs));
        QCOMPARE(qb::ReadMailProfile().password, u"s3cret"_qs);
        QCOMPARE(qb::ReadMailProfile().user, u"reports"_qs);
    }

    void clearTextPasswordIsProtectedInPlace()
    {
        // As a user types it into settings.json, in the shape the mail guide shows.
        {
            // Replaces the whole settings file, and the enclosing block closes it so that the text
            // is on disk before the profile is read.
            QFile settings(qb::SettingsStorePath());
            QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
            settings.write("{\"format\": \"quillbay-settings-1\", \"keys\": {"
                           "\"HKEY_LOCAL_MACHINE\\\\Software\\\\Marrowfield\\\\Quillbay\\\\Mail\": {"
                           "\"Transport\": \"smtp://smtp.example.com:587\", "
                           "\"Sender\": \"Quillbay Reports <reports@example.com>\", "
                           "\"User\": \"reports@example.com\", \"Password\": \"s3cret\"}}}");
        }
        // Reading the profile also writes: a clear-text password is returned as it is and, in the
        // same call, replaced in the store by its protected form.
        const qb::mail::MailProfile profile = qb::ReadMailProfile();
        QCOMPARE(profile.transport, u"smtp://smtp.example.com:587"_qs);
        QCOMPARE(profile.sender, u"Quillbay Reports <reports@example.com>"_qs);
        QCOMPARE(profile.user, u"reports@example.com"_qs);
        QCOMPARE(profile.password, u"s3cret"_qs);
        // Reads the raw stored value past ReadMailProfile, which would give the clear text back
        // and so could not show how the password is kept.
        const QString stored = qb::ReadRegString(qb::HKEY_LOCAL_MACHINE, qb::MailProfileKey, u"Password"_qs, QString());
        QVERIFY(qb::DataProtection::isProtected(stored));
        QVERIFY(!stored.contains(u"s3cret"_qs));
        // Looks at the file itself as well, since a change held in memory alone would leave the
        // clear text on disk.
        QFile settings(qb::SettingsStorePath());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(!settings.readAll().contains("s3cret"));
        // Read again, from its protected form.
        QCOMPARE(qb::ReadMailProfile().password, u"s3cret"_qs);
    }

    void pickRecipients_data()
    {
        QTest::addColumn<QString>("box");
        // Three answers are told apart: no value means the picker was cancelled, an empty list
        // means it was confirmed with nothing chosen, and otherwise the chosen entries are given
        // as the picker shows them.
        QTest::addColumn<std::optional<QStringList>>("chosen");
        QTest::addColumn<QString>("after");
        // The picker shows each name with its address; the box takes the names.
        const std::optional<QStringList> two =
            QStringList{u"Audit <audit@example.com>"_qs, u"Board <board@example.com>"_qs};
        QTest::newRow("appended") << u"Sales;"_qs << two << u"Sales;Audit;Board;"_qs;
        QTest::newRow("cancelled") << u"Sales;"_qs << std::optional<QStringList>() << u"Sales;"_qs;
        // Joined to the last entry, the first name would make one recipient of two.
        QTest::newRow("last entry without ;") << u"Sales"_qs << two << u"Sales;Audit;Board;"_qs;
        // Blanks at the end are dropped before the separator is added; otherwise they would stay
        // between the address and its semicolon.
        QTest::newRow("trailing blank") << u"sales@example.com  "_qs << two << u"sales@example.com;Audit;Board;"_qs;
        QTest::newRow("cancelled without ;") << u"Sales"_qs << std::optional<QStringList>() << u"Sales"_qs;
        // The missing semicolon is added just when a name follows. With nothing to append, the box
        // stays as typed.
        QTest::newRow("nothing chosen") << u"Sales"_qs << std::optional<QStringList>(QStringList{}) << u"Sales"_qs;
        QTest::newRow("empty box") << QString() << two << u"Audit;Board;"_qs;
    }
    void pickRecipients()
    {
        QFETCH(QString, box);
        QFETCH(std::optional<QStringList>, chosen);
        QFETCH(QString, after);
        QFile book(home->file(u"AddressBook.vcf"_qs));
        QVERIFY(book.open(QIODevice::WriteOnly));
        // In the file's order Board comes first; the picker sorts.
        book.write(
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Board\r\nEMAIL:board@example.com\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Audit\r\nEMAIL:audit@example.com\r\nEND:VCARD\r\n");
        book.close();
        // Has to be queued before the call, because PickRecipients takes its answer while it runs.
        home->prompts().queueChoice(chosen);
        QCOMPARE(qb::PickRecipients(box), after);
        // The offered names must be the same in all rows, whatever was in the box or was answered:
        // sorted by name, although the file lists Board first.
        QCOMPARE(home->prompts().shown().last().names,
                 (QStringList{u"Audit <audit@example.com>"_qs, u"Board <board@example.com>"_qs}));
        QVERIFY(home->prompts().messageTexts().isEmpty());
    }

    // Nothing to choose from: the picker says so, and where the book is looked for.
    void pickRecipientsWithoutABook_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("says");
        QTest::newRow("no file")
            << QByteArray() << u"There is no address book: Quillbay looks for the contacts in "_qs;
        QTest::newRow("no contact with an address")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Phone Only\r\nTEL:123\r\nEND:VCARD\r\n")
            << u"holds no contact with a mail address"_qs;
    }
    void pickRecipientsWithoutABook()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        const QString path = home->file(u"AddressBook.vcf"_qs);
        // Clears the path in any case, so that the row without content really runs with no file
        // there.
        QFile::remove(path);
        if (!content.isEmpty()) {
            QFile book(path);
            QVERIFY(book.open(QIODevice::WriteOnly));
            book.write(content);
        }
        // The text of the box comes back unchanged when there is nothing to pick from, so a caller
        // can assign the result without a check of its own.
        QCOMPARE(qb::PickRecipients(u"Sales;"_qs), u"Sales;"_qs);
        const QStringList texts = home->prompts().messageTexts();
        QCOMPARE(texts.size(), 1);
        // The message shows the path with the separators of the platform, so the expected path is
        // converted in the same way.
        QVERIFY2(texts[0].contains(says) && texts[0].contains(QDir::toNativeSeparators(path)),
                 qPrintable(texts[0]));
        QCOMPARE(home->prompts().shown()[0].icon, qb::MessageIcon::Information);
    }

    void pickRecipientsShowsAnyOtherError()
    {
        // A transport scheme the profile does not accept makes the picker fail for a reason other
        // than an empty or absent book. Such errors come with the exclamation icon and an error
        // code instead of the information box.
        qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::MailProfileKey, u"Transport"_qs, u"pigeon://loft"_qs);
        QCOMPARE(qb::PickRecipients(u"Sales;"_qs), u"Sales;"_qs);
        const QStringList texts = home->prompts().messageTexts();
        QCOMPARE(texts.size(), 1);
        // Fixes the start and the code at the end and leaves the wording between them open.
        QVERIFY2(texts[0].startsWith(u"AN ERROR OCCURED. "_qs) && texts[0].endsWith(u" [-2147024809]"_qs), qPrintable(texts[0]));
        QCOMPARE(home->prompts().shown()[0].icon, qb::MessageIcon::Exclamation);
        QCOMPARE(home->prompts().shown()[0].caption, u"Quillbay"_qs);
    }
};

QTEST_GUILESS_MAIN(MailProceduresTest)
#include "tst_mailprocedures.moc"
