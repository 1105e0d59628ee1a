/*
 * Drives the scheduler as a separate process and judges it by the traces it leaves: history rows,
 * next run dates, mails and standard error. Each test builds its own temporary program folder,
 * then writes the live database, settings and first schedules before starting the process, so that
 * the first pass finds work. From then on the test and the scheduler meet through the database,
 * the settings file, the lock file and the mail folders, so results are polled for with a time
 * limit rather than read at once. Checks that something happened just once add a quiet wait and
 * then compare an exact count.
 */
#include "e2esupport.h"
#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/globals.h"
#include "engine/lookups.h"
#include "engine/mailprocedures.h"
#include "engine/registry.h"
#include "exportreading.h"
#include "mailtestsupport.h"
#include "testprogramfolder.h"
#include "testwaits.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>

// Starts the real scheduler (qbx -sched) on a temporary program folder holding a schedule and a
// package on the example orders report, with a real SMTP server on loopback, and reads what
// arrived with independent readers.
class SchedulerEndToEndTest : public QObject
{
    Q_OBJECT

    static QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        // Opens a new connection for each query, so a polling loop sees what the scheduler has
        // written since the last look. The temporary connection lives until the end of the full
        // expression, which keeps its database usable for the whole query. The tests compare each
        // row as one string with its columns joined by "|", such as "1|Success|None".
        return qb::test::queryRows(qb::Connection().database(), sql, values);
    }

    // A daily schedule at midnight on the cached copy of a report, mailed, with no end before the
    // year 3000; its id.
    struct DailySchedule
    {
        // Has no default, so callers set it: the tests find a mail by its subject.
        QString subject;
        QString title = QStringLiteral("Orders");
        QString format = QStringLiteral("PDF");
        QString sendTo = QStringLiteral("sales@example.com;");
        // With the start and next run both today and a run time of 00:00, a schedule left at these
        // defaults is already due whatever the time of day, so a test need not wait for the clock.
        QString startDate = qb::FormatDate(QDate::currentDate());
        QString nextRun = qb::FormatDate(QDate::currentDate());
    };
    static int addDailySchedule(const QString &cached, const QString &original, const DailySchedule &schedule)
    {
        qb::Connection db;
        // The values are bound in column order, not in the order of the struct's members: the
        // cached path comes before the title and format, and the original path comes last.
        // ReportPath and OriginalPath must not be swapped, since the scheduler is given the cached
        // copy as the report and the original as its source.
        db.execute(u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, NextRun, "
                   "ReportPath, ReportTitle, Format, Parent, OriginalPath, LoginReq) VALUES "
                   "(?, ?, 'm', ?, '3000-12-31', '00:00', 'Daily', ?, ?, ?, ?, 'Desktop', ?, 'F')"_qs,
                   {schedule.sendTo, schedule.subject, schedule.startDate, schedule.nextRun, cached, schedule.title,
                    schedule.format, original});
        // Takes the highest id as that of the row just inserted, which holds as long as ids grow
        // and nobody else adds a schedule between the two statements.
        return db.scalar(u"SELECT MAX(ReportID) FROM ReportScheduler"_qs).toInt();
    }

    // The process holding the flock on a file, from /proc/locks.
    static qint64 lockHolder(const QString &path)
    {
        QFile locks(u"/proc/locks"_qs);
        // Every failure returns -1, which is no process id, so the caller's comparison with the
        // two schedulers' ids fails instead of picking a wrong process.
        if (!locks.open(QIODevice::ReadOnly))
            return -1;
        struct stat st{};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return -1;
        // The kernel lists a locked file by device and inode rather than by path, so the path is
        // first turned into its inode number.
        const QByteArray inode = QByteArray::number(qulonglong(st.st_ino));
        for (const QByteArray &line : locks.readAll().split('\n')) {
            const QList<QByteArray> f = line.simplified().split(' ');
            // A line such as "1: FLOCK ADVISORY WRITE 1234 08:01:5678 0 EOF" splits into f[1]
            // "FLOCK", f[4] the process id 1234 and f[5] the device and inode. Matching ":5678"
            // with its colon keeps inode 678 from matching 5678. A process still waiting for a
            // lock has "->" in f[1] and is passed over, so the id returned is that of a holder.
            if (f.size() >= 6 && f[1] == "FLOCK" && f[5].endsWith(":" + inode))
                return f[4].toLongLong();
        }
        return -1;
    }


private slots:
    // Covers a full round in one process: a schedule and a package are delivered and moved to
    // their next dates, then a schedule that must fail is added while the scheduler is running.
    // The mails are awaited first and the history rows after them, because a mail can arrive
    // before the row for its run is written.
    void scheduleAndPackageRunMailAndMoveOn()
    {
        qb::test::TestProgramFolder home;
        QVERIFY(home.isValid());
        QVERIFY(qb::test::addExampleReports(home, {u"Out"_qs, u"got"_qs}));
        home.createLiveDatabase();
        const QString original = qb::test::exampleOrdersReport(home);
        const QString salesDb = qb::test::exampleSalesDatabase(home);

        // The SMTP server on a free loopback port, writing every message into a Maildir.
        qb::mail::test::SmtpServer smtp;
        QVERIFY(smtp.startMailbox(home.file(u"mail"_qs)));

        // Settings and the mail profile, as the Options dialog and the user would leave them.
        qb::test::writeSchedulerSettings({.poll = u"2"_qs,
                                          .alertWho = u"ops@example.com"_qs,
                                          .transport = smtp.transport(),
                                          .sender = u"Quillbay <quillbay@example.com>"_qs});
        qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::SettingsKey, u"Output"_qs, home.file(u"Output/"_qs));

        // A schedule on the cached copy of the report: PDF, mailed by the engine.
        const QString today = qb::FormatDate(QDate::currentDate());
        const QString cached = qb::CacheReport(original);
        QVERIFY(!QFileInfo::exists(home.file(u"Cache/sales.db"_qs))); // the copy finds its data at the original
        qb::Connection db;
        // The selection formula limits this run to the North and West regions, on top of the
        // parameter values inserted next. The start date lies five days back while the next run is
        // today, so the later check on NextRun shows that the date moves on from the due day and
        // not from the start date.
        db.execute(u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, NextRun, "
                   "ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, UserName, Password, LoginReq) "
                   "VALUES ('sales@example.com;', 'Orders PDF', 'The orders.', ?, '3000-12-31', '00:00', 'Daily', ?, ?, "
                   "'Orders', 'NONE', ?, 'Acrobat Format (PDF)', 'Desktop', ?, '', '', 'F')"_qs,
                   {qb::FormatDate(QDate::currentDate().addDays(-5)), today, cached,
                    u"{Customers.Region} = \"North\" or {Customers.Region} = \"West\""_qs, original});
        const int schedule = db.scalar(u"SELECT MAX(ReportID) FROM ReportScheduler"_qs).toInt();
        // All four rows carry the same name "p", so the name cannot tell them apart and the order
        // of insertion matters. As the expected query below shows, 500 is the least amount, True
        // asks for paid orders, All sets no region limit, and the last value is the earliest order
        // date.
        for (const char *value : {"500", "True", "All", "2024-02-01 00:00:00"})
            db.execute(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', ?)"_qs,
                       {schedule, QString::fromLatin1(value)});

        // A package of the same report file as the user chose it: Excel into its destination, mailed.
        db.execute(u"INSERT INTO ReportBatch (ClientName, Recipients, Frequency, RunTime, StartDate, EndDate, Subject, Message, "
                   "Destination, NextRunDate, BatchName, MailBatch) VALUES ('NONE', 'audit@example.com;', 'Weekly', '00:00', ?, "
                   "'3000-12-31', 'Orders package', 'The package.', ?, ?, 'Orders', 'T')"_qs,
                   {today, home.file(u"Out/"_qs), today});
        const int package = db.scalar(u"SELECT MAX(ReportID) FROM ReportBatch"_qs).toInt();
        // The title carries a "1>" in front of the name, which must not show up in the exported
        // file: the checks below expect orders.xls both as the attachment and in the destination
        // folder.
        db.execute(u"INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, ReportFormat) VALUES (?, '1>orders', ?, 'MS Excel')"_qs,
                   {QString::number(package), original});
        // The parameter rows need both ids, the package's and that of this report within it.
        const int detail = db.scalar(u"SELECT MAX(DetailID) FROM ReportBatchDtls"_qs).toInt();
        // The same four parameters with other values, so a mix-up between the two jobs would show
        // in the order numbers. False does not ask for unpaid orders: the expected query for this
        // report has no condition on Paid, while South does limit the region.
        for (const char *value : {"300", "False", "South", "2024-01-01 00:00:00"})
            db.execute(u"INSERT INTO ReportBatchPar (ReportID, DetailID, ParValue) VALUES (?, ?, ?)"_qs,
                       {package, detail, QString::fromLatin1(value)});

        // Started after all the rows are in place, so that no pass can see a schedule or package
        // without its parameters.
        QProcess qbx;
        QVERIFY(qb::test::startScheduler(qbx, home));
        const auto mailCount = [&] { return smtp.messages().size(); };
        // The message is built after the wait has ended, so it shows the errors recorded by then
        // in both history tables.
        QVERIFY2(qb::test::waitFor([&] { return mailCount() >= 2; }, 60),
                 qPrintable(u"the two mails did not arrive: "_qs
                            + rows(u"SELECT ErrMsg FROM ReportHistory UNION ALL SELECT ErrMsg FROM ReportBatchHstry"_qs).join(u" / "_qs)));

        const QJsonArray mail = qb::test::readMaildir(home.file(u"mail"_qs), home.file(u"got"_qs));
        const QJsonObject pdfMail = qb::test::messageWithSubject(mail, u"Orders PDF"_qs);
        QVERIFY(pdfMail.value(u"to"_qs).toString().contains(u"sales@example.com"_qs));
        QCOMPARE(pdfMail.value(u"files"_qs).toArray().size(), 1);
        const QString pdf = pdfMail.value(u"files"_qs).toArray().at(0).toString();
        QVERIFY2(pdf.endsWith(u".pdf"_qs), qPrintable(pdf));
        const QStringList pdfOrders = qb::test::pdfOrderNumbers(pdf);
        // The expected numbers come from a direct query on the sales database. It joins the
        // parameter values with the region filter from the selection formula, so the comparison
        // fails if either was ignored.
        const QStringList pdfExpected = qb::test::expectedOrders(salesDb, u"o.Amount >= 500 AND o.Paid AND o.OrderDate >= '2024-02-01' "
                                                                 "AND c.Region IN ('North', 'West')"_qs);
        // Two empty lists would compare equal, so the expected list must hold something before the
        // comparison means anything.
        QVERIFY(!pdfExpected.isEmpty());
        QCOMPARE(pdfOrders, pdfExpected);

        const QJsonObject xlsMail = qb::test::messageWithSubject(mail, u"Orders package"_qs);
        QVERIFY(xlsMail.value(u"to"_qs).toString().contains(u"audit@example.com"_qs));
        QCOMPARE(xlsMail.value(u"files"_qs).toArray().size(), 1);
        const QString xls = xlsMail.value(u"files"_qs).toArray().at(0).toString();
        QVERIFY2(xls.endsWith(u"orders.xls"_qs), qPrintable(xls));
        // A package with a destination leaves its file there as well as mailing it, so both places
        // are checked.
        QVERIFY(QFileInfo::exists(home.file(u"Out/orders.xls"_qs)));
        // The order number, then the date: xls2csv shows a date under the column's own date
        // format as its day number (it knows only Excel's built-in date formats).
        const QString csv = qb::test::workbookText(xls);
        // Accepts a line when its second field is a five-digit day number starting with 4, which
        // covers dates from 2009 to 2036, and captures the first field. For example 2024-01-01 is
        // day 45292, so a line starting with 1001,45292, gives order 1001, while headings and
        // totals do not fit the pattern.
        const QStringList xlsOrders =
            qb::test::orderNumbers(csv, QRegularExpression(QStringLiteral("^\"?(\\d+)\"?,\"?4\\d{4}\"?,")));
        const QStringList xlsExpected = qb::test::expectedOrders(salesDb, u"o.Amount >= 300 AND o.OrderDate >= '2024-01-01' AND c.Region = 'South'"_qs);
        QVERIFY(!xlsExpected.isEmpty());
        QCOMPARE(xlsOrders, xlsExpected);

        QVERIFY(qb::test::waitFor([&] { return !rows(u"SELECT Status FROM ReportHistory"_qs).isEmpty(); }, 10));
        // The whole table is compared, not just the newest row, so a second run of the same
        // schedule would fail here too. A successful run records "None" as its error text.
        QCOMPARE(rows(u"SELECT ReportID, Status, ErrMsg FROM ReportHistory"_qs),
                 QStringList{QStringLiteral("%1|Success|None").arg(schedule)});
        // A daily schedule moves on by one day and, further down, the weekly package by seven: a
        // run due on 2024-03-01 gives 2024-03-02 and 2024-03-08.
        QCOMPARE(rows(u"SELECT NextRun FROM ReportScheduler WHERE ReportID = ?"_qs, {schedule}),
                 QStringList{qb::FormatDate(QDate::fromString(today, Qt::ISODate).addDays(1))});
        QVERIFY(qb::test::waitFor([&] { return !rows(u"SELECT Success FROM ReportBatchHstry"_qs).isEmpty(); }, 10));
        QCOMPARE(rows(u"SELECT ReportID, Success FROM ReportBatchHstry"_qs), QStringList{QStringLiteral("%1|T").arg(package)});
        QCOMPARE(rows(u"SELECT NextRunDate FROM ReportBatch"_qs),
                 QStringList{qb::FormatDate(QDate::fromString(today, Qt::ISODate).addDays(7))});

        // A second schedule whose report file is gone: its failure row and an alert, at a later pass.
        db.execute(u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, NextRun, "
                   "ReportPath, ReportTitle, Format, Parent, LoginReq) VALUES ('sales@example.com;', 'Gone', 'x', ?, "
                   "'3000-12-31', '00:00', 'Daily', ?, ?, 'Gone', 'PDF', 'Desktop', 'F')"_qs,
                   {today, today, home.file(u"Cache/gone.rpt"_qs)});
        // This schedule is inserted while the scheduler is running, so it can be picked up only by
        // a pass that reads the table again.
        const int gone = db.scalar(u"SELECT MAX(ReportID) FROM ReportScheduler"_qs).toInt();
        QVERIFY2(qb::test::waitFor([&] { return mailCount() >= 3; }, 30), "no alert mail");
        QVERIFY(qb::test::waitFor([&] { return !rows(u"SELECT 1 FROM ReportHistory WHERE Status = 'Failure'"_qs).isEmpty(); }, 10));
        // Sorted by HistoryID so that the first failure is the one checked, as further passes may
        // add more. Using value(0) gives an empty string for an empty list, so the checks fail
        // instead of reading past the end.
        const QStringList failure = rows(u"SELECT ReportID, Status, ErrMsg FROM ReportHistory WHERE Status = 'Failure' ORDER BY HistoryID"_qs);
        QVERIFY2(failure.value(0).startsWith(QStringLiteral("%1|Failure|").arg(gone)), qPrintable(failure.value(0)));
        QVERIFY(failure.value(0).contains(u"gone.rpt"_qs));
        const QJsonObject alert = qb::test::messageWithSubject(
            qb::test::readMaildir(home.file(u"mail"_qs), home.file(u"got"_qs)), u"Pagewick Error"_qs);
        QVERIFY(alert.value(u"to"_qs).toString().contains(u"ops@example.com"_qs));
        QVERIFY2(alert.value(u"body"_qs).toString().startsWith(u"An error occured in Schedchk. "_qs), qPrintable(alert.value(u"body"_qs).toString()));
        QVERIFY(alert.value(u"body"_qs).toString().contains(u"gone.rpt"_qs));
        // The alert ends with an error number in brackets, possibly negative and possibly followed
        // by white space, as in "[75]" or "[-2147221233]".
        QVERIFY(QRegularExpression(QStringLiteral("\\[-?\\d+\\]\\s*$")).match(alert.value(u"body"_qs).toString()).hasMatch());
        // Either header is enough to mark the alert as urgent: an importance of high in any letter
        // case, or a priority that starts with 1.
        QVERIFY(alert.value(u"importance"_qs).toString().contains(u"high"_qs, Qt::CaseInsensitive)
                || alert.value(u"priority"_qs).toString().startsWith(u"1"_qs));
        // A failed report must not end the scheduler, so the process has to be alive after the
        // alert.
        QCOMPARE(qbx.state(), QProcess::Running);
        qb::test::stopScheduler(qbx);
    }

    // The engine's mail destination sends to every entry of SendTo, a last one without its ";"
    // included; an alert goes to every entry of the alert address; a mail failure inside an
    // export keeps the mail's own number; an alert that cannot be sent says why on standard error.
    void everyRecipientGetsTheMail()
    {
        qb::test::TestProgramFolder home;
        QVERIFY(home.isValid());
        QVERIFY(qb::test::addExampleReports(home, {u"got"_qs}));
        home.createLiveDatabase();
        const QString original = qb::test::exampleOrdersReport(home);
        {
            // The inner block closes the file before the scheduler starts, so the address book is
            // complete on disk when names are looked up in it. "Operations" and "Board" are the
            // names the alert address uses below; "Nobody" is left out on purpose.
            QFile book(home.file(u"AddressBook.vcf"_qs));
            QVERIFY(book.open(QIODevice::WriteOnly));
            book.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Operations\r\nEMAIL:ops@example."
                       "com\r\nEND:VCARD\r\n"
                       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Board\r\nEMAIL:board@example.com\r\nEND:"
                       "VCARD\r\n");
        }
        qb::mail::test::SmtpServer smtp;
        QVERIFY(smtp.startMailbox(home.file(u"mail"_qs)));
        qb::test::writeSchedulerSettings(
            {.poll = u"1"_qs, .alertWho = u"Operations;Board;"_qs, .transport = smtp.transport()});
        const QString cached = qb::CacheReport(original);
        const auto addSchedule = [&](const QString &subject, const QString &format, const QString &sendTo) {
            return addDailySchedule(cached, original, {.subject = subject, .format = format, .sendTo = sendTo});
        };
        // The two lists name the same people in different forms, one without the last ";" and one
        // with a space after the first, and both must come out as the same two recipients.
        addSchedule(u"Two PDF"_qs, u"Acrobat Format (PDF)"_qs, u"a@example.com;b@example.com"_qs);
        addSchedule(u"Two Excel"_qs, u"MS Excel"_qs, u"a@example.com; b@example.com;"_qs);
        // Added last, because the wait below ends at the alert this schedule causes, and the mails
        // of the two before it are expected to be there by then.
        const int unknown = addSchedule(u"Unknown"_qs, u"Rich Text"_qs, u"Nobody;"_qs);

        const auto start = [&](QProcess &qbx) {
            return qb::test::startScheduler(qbx, home, qb::test::SchedulerErrors::Kept);
        };
        const auto mail = [&] { return qb::test::readMaildir(home.file(u"mail"_qs), home.file(u"got"_qs)); };
        QProcess qbx;
        QVERIFY(start(qbx));
        QVERIFY2(qb::test::waitFor(
                     [&] { return !qb::test::messageWithSubject(mail(), u"Pagewick Error"_qs).isEmpty(); }, 60),
                 qPrintable(QString::fromLocal8Bit(qbx.readAllStandardError())));
        // Ends the process before the mailbox is read for the checks, so that no later pass
        // changes what they look at.
        qbx.kill();
        qbx.waitForFinished();

        const QJsonArray got = mail();
        for (const QString &subject : {u"Two PDF"_qs, u"Two Excel"_qs}) {
            const QJsonObject m = qb::test::messageWithSubject(got, subject);
            // Compares the whole recipient text, so a missing address, an extra one or a changed
            // order fails.
            QCOMPARE(m.value(u"rcpt"_qs).toString(), u"a@example.com, b@example.com"_qs);
            QCOMPARE(m.value(u"files"_qs).toArray().size(), 1);
        }
        const QStringList failure =
            rows(u"SELECT ErrMsg FROM ReportHistory WHERE ReportID = ? AND Status = 'Failure'"_qs, {unknown});
        QVERIFY(!failure.isEmpty());
        QVERIFY2(failure[0].contains(u"The recipient \"Nobody\" is not a name in the address book"_qs),
                 qPrintable(failure[0]));
        // The number belongs to the alert, not to the history row, so no bracket may appear in the
        // recorded text.
        QVERIFY2(!failure[0].contains(u"["_qs), qPrintable(failure[0]));
        const QJsonObject alert = qb::test::messageWithSubject(got, u"Pagewick Error"_qs);
        QCOMPARE(alert.value(u"rcpt"_qs).toString(), u"ops@example.com, board@example.com"_qs);
        const QString body = alert.value(u"body"_qs).toString().trimmed();
        QVERIFY2(body.startsWith(u"An error occured in Schedchk. "_qs), qPrintable(body));
        QVERIFY2(body.endsWith(u"is not a name in the address book [-2147221233]"_qs), qPrintable(body));
        // The mail error passes through the export on its way up. Exactly one bracket shows that
        // the number was added once and that no layer put its own number next to it.
        QCOMPARE(body.count(u'['), 1);

        // No alert address: the alert cannot go anywhere, and standard error says so.
        qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::SettingsKey, u"AlertWho"_qs, QString());
        QProcess again;
        QVERIFY(start(again));
        QString errors;
        QVERIFY2(qb::test::waitFor(
                     [&] {
                         // Reading standard error empties the buffer, so the pieces are collected
                         // across polls. Without that, a message that arrives in two parts would
                         // never match.
                         errors += QString::fromLocal8Bit(again.readAllStandardError());
                         return errors.contains(u"could not be sent"_qs);
                     },
                     30),
                 qPrintable(errors));
        QVERIFY2(
            errors.contains(u"Quillbay: The alert \"Pagewick Error\" could not be sent: The alert address is empty"_qs),
            qPrintable(errors));
        // When the alert cannot be delivered, the error it was to report must still be found on
        // standard error, or it would be lost.
        QVERIFY2(errors.contains(u"It said: An error occured in Schedchk. "_qs), qPrintable(errors));
        again.kill();
        again.waitForFinished();
    }

    // A second process rewrites settings.json in place, over and over, while the scheduler mails
    // one report after another over SMTP: every mail reads the profile whole and goes to the
    // server; none goes to the Outbox or is recorded as sent without arriving.
    void settingsRewrittenInPlaceNeverSendMailToTheOutbox()
    {
        qb::test::TestProgramFolder home;
        QVERIFY(home.isValid());
        QVERIFY(qb::test::addExampleReports(home));
        home.createLiveDatabase();
        const QString original = qb::test::exampleOrdersReport(home);
        qb::mail::test::SmtpServer smtp;
        QVERIFY(smtp.startMailbox(home.file(u"mail"_qs)));
        qb::test::writeSchedulerSettings(
            {.poll = u"0"_qs, .alertWho = u"ops@example.com"_qs, .transport = smtp.transport()});
        // Schedules far behind: each runs once at every pass, one pass a second.
        const QString cached = qb::CacheReport(original);
        // Indexes 3 and 7 are HTML and the other six PDF, so both formats are mailed while the
        // file changes. Each run moves a daily schedule on by one day, so being 300 days behind
        // keeps all eight due for the whole test.
        for (int i = 0; i < 8; ++i)
            addDailySchedule(cached, original,
                             {.subject = QStringLiteral("Run %1").arg(i),
                              .format = i % 4 == 3 ? u"HTML"_qs : u"PDF"_qs,
                              .startDate = u"2000-01-01"_qs,
                              .nextRun = qb::FormatDate(QDate::currentDate().addDays(-300))});

        // The other process saves the same settings over the file in place, as an editor does
        // that truncates and writes: for a moment the file holds only its first half.
        const QString stop = home.file(u"stop-rewriting"_qs);
        QProcess rewriter;
        // The script reads the settings once, before its loop, and writes the same bytes back each
        // time, so the settings must be complete before it starts. Opening the file truncates it,
        // and the flush and pause leave the first half visible for about two milliseconds. The
        // stop file is looked for between rewrites only, so the script ends with the file whole.
        rewriter.start(u"/usr/bin/python3"_qs, {u"-c"_qs, uR"(
import os, sys, time
path, stop = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
rewrites = 0
while not os.path.exists(stop):
    with open(path, 'wb') as f:
        f.write(data[:len(data) // 2])
        f.flush()
        time.sleep(0.002)
        f.write(data[len(data) // 2:])
    rewrites += 1
    time.sleep(0.001)
print(rewrites)
)"_qs,
                                                qb::SettingsStorePath(), stop});
        QVERIFY(rewriter.waitForStarted());

        QProcess qbx;
        QVERIFY(qb::test::startScheduler(qbx, home, qb::test::SchedulerErrors::Kept));
        const auto successes = [&] {
            return rows(u"SELECT COUNT(*) FROM ReportHistory WHERE Status = 'Success'"_qs).value(0).toInt();
        };
        // Eight schedules per pass make 56 runs in seven passes, so 60 successes take at least
        // eight passes while the file is being rewritten.
        QVERIFY(qb::test::waitFor([&] { return successes() >= 60; }, 90));
        // Opening for writing creates the empty stop file, and the temporary object closes it at
        // once.
        QFile(stop).open(QIODevice::WriteOnly);
        // The script must have ended before the file is cut in half below, or its next rewrite
        // would make the settings whole again.
        QVERIFY(rewriter.waitForFinished(10000));
        // The script prints its count of rewrites. A low count would mean the scheduler hardly
        // ever had the chance to meet a half-written file, and the absence of failures would prove
        // little.
        QVERIFY2(rewriter.readAllStandardOutput().trimmed().toInt() > 1000, "the settings were hardly rewritten");
        // Joining the rows into one string makes a failed comparison print every run that did not
        // succeed.
        QCOMPARE(rows(u"SELECT ReportID, ErrMsg FROM ReportHistory WHERE Status <> 'Success'"_qs).join(u"\n"_qs),
                 QString());

        // Left half written for good, the profile cannot be read: the run fails saying so, and the
        // alert, which cannot be read either, says why on standard error. Nothing goes to the Outbox.
        QByteArray settings;
        {
            // Opened for reading and writing so that the content survives the opening; the size
            // read from it is then used to cut the file to its first half.
            QFile file(qb::SettingsStorePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            settings = file.readAll();
            QVERIFY(file.resize(settings.size() / 2));
        }
        QString errors;
        // Does two things at each call: it collects new standard error text into errors and
        // returns the failure rows. The second wait below calls it just for the first effect.
        const auto failures = [&] {
            errors += QString::fromLocal8Bit(qbx.readAllStandardError());
            return rows(u"SELECT ErrMsg FROM ReportHistory WHERE Status = 'Failure'"_qs);
        };
        QVERIFY(qb::test::waitFor([&] { return !failures().isEmpty(); }, 30));
        QVERIFY2(failures()[0].contains(
                     QStringLiteral("The mail profile cannot be read. The settings file \"%1\" does not read: ")
                         .arg(qb::SettingsStorePath())),
                 qPrintable(failures()[0]));
        QVERIFY(qb::test::waitFor(
            [&] {
                failures();
                return errors.contains(u"could not be sent"_qs);
            },
            10));
        QVERIFY2(errors.contains(
                     u"Quillbay: The alert \"Pagewick Error\" could not be sent: The mail profile cannot be read."_qs),
                 qPrintable(errors));
        qbx.kill();
        qbx.waitForFinished();

        // Counted after the process has ended, so no late run can still drop a file there.
        QCOMPARE(QDir(home.file(u"Outbox"_qs)).entryList(QDir::Files).size(), 0);
        const int sent = smtp.messages().size();
        const int succeeded = successes();
        // The counts need not be equal: the process may be killed after a mail arrived but before
        // its success row was written. Fewer mails than successes would mean that a run was
        // recorded as sent without arriving.
        QVERIFY2(sent >= succeeded,
                 qPrintable(QStringLiteral("%1 mails arrived for %2 successful runs").arg(sent).arg(succeeded)));
    }

    // A lock file that cannot be taken (here a directory of its name) is no other scheduler:
    // the scheduler says so on standard error, in one failure row and in one alert, asks again
    // at each poll and runs the schedules once the lock can be taken.
    void aLockThatCannotBeTakenIsReportedOnceAndTriedAgain()
    {
        qb::test::TestProgramFolder home;
        QVERIFY(home.isValid());
        QVERIFY(qb::test::addExampleReports(home));
        home.createLiveDatabase();
        const QString original = qb::test::exampleOrdersReport(home);
        qb::mail::test::SmtpServer smtp;
        QVERIFY(smtp.startMailbox(home.file(u"mail"_qs)));
        qb::test::writeSchedulerSettings(
            {.poll = u"1"_qs, .alertWho = u"ops@example.com"_qs, .transport = smtp.transport()});
        addDailySchedule(qb::CacheReport(original), original, {.subject = u"Orders"_qs});
        QDir dir(home.path());
        // A directory under the lock file's name makes opening it fail with "Is a directory",
        // which differs from a lock held by another process.
        QVERIFY(dir.mkdir(u"qbx-scheduler.lock"_qs));

        QProcess qbx;
        QVERIFY(qb::test::startScheduler(qbx, home, qb::test::SchedulerErrors::Kept));
        QString errors;
        const auto readErrors = [&] {
            errors += QString::fromLocal8Bit(qbx.readAllStandardError());
            return errors;
        };
        const auto mail = [&] { return qb::test::readMaildir(home.file(u"mail"_qs), home.file(u"mail"_qs)); };
        QVERIFY2(qb::test::waitFor([&] { return mail().size() >= 1; }, 30), qPrintable(readErrors()));
        QTest::qWait(4000); // several polls, each asking for the lock again
        // The call to readErrors also refreshes errors, which the count after it relies on, so
        // this check has to come first.
        QVERIFY2(readErrors().contains(u"qbx-scheduler.lock\" cannot be opened: Is a directory"_qs),
                 qPrintable(errors));
        QCOMPARE(errors.count(u"cannot be opened"_qs), 1);
        QJsonArray got = mail();
        // With a poll each second, the wait above spans several failed attempts, so a single mail
        // shows that the alert is not repeated at each of them.
        QCOMPARE(got.size(), 1);
        const QJsonObject alert = got.at(0).toObject();
        QCOMPARE(alert.value(u"subject"_qs).toString(), u"Pagewick Error"_qs);
        QVERIFY(alert.value(u"to"_qs).toString().contains(u"ops@example.com"_qs));
        QVERIFY2(alert.value(u"body"_qs)
                     .toString()
                     .contains(u"Is a directory. No schedule or package runs until it can be taken. [75]"_qs),
                 qPrintable(alert.value(u"body"_qs).toString()));
        // UNION ALL keeps equal rows, so a size of 1 means one failure row across both tables
        // together, not one distinct text.
        const QStringList failures =
            rows(u"SELECT ErrMsg FROM ReportHistory UNION ALL SELECT ErrMsg FROM ReportBatchHstry"_qs);
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures[0].contains(u"Is a directory"_qs));

        // Removing the directory is all that changes; the same process must then take the lock at
        // a later poll without being restarted.
        QVERIFY(dir.rmdir(u"qbx-scheduler.lock"_qs));
        QVERIFY2(qb::test::waitFor(
                     [&] { return !rows(u"SELECT 1 FROM ReportHistory WHERE Status = 'Success'"_qs).isEmpty(); }, 20),
                 qPrintable(readErrors()));
        // The two mails are the earlier alert and the report itself, so recovering must not bring
        // another alert.
        QVERIFY(qb::test::waitFor([&] { return mail().size() == 2; }, 10));
        QCOMPARE(qb::test::messageWithSubject(mail(), u"Orders"_qs).value(u"to"_qs).toString(),
                 u"sales@example.com"_qs);
        QCOMPARE(qbx.state(), QProcess::Running);
        qbx.kill();
        qbx.waitForFinished();
    }

    // Two schedulers on one program folder: only one runs the schedules (each mailed once); when
    // it ends, the other takes over.
    void secondSchedulerWaitsAndTakesOver()
    {
        qb::test::TestProgramFolder home;
        QVERIFY(home.isValid());
        QVERIFY(qb::test::addExampleReports(home));
        home.createLiveDatabase();
        const QString original = qb::test::exampleOrdersReport(home);
        // No transport is set here, so mails land as files in the Outbox folder, and counting
        // those files counts the mails.
        qb::test::writeSchedulerSettings({.poll = u"1"_qs});
        const QString cached = qb::CacheReport(original);
        const auto addSchedule = [&](const QString &subject) {
            addDailySchedule(cached, original, {.subject = subject, .title = subject});
        };
        const auto mails = [&] { return QDir(home.file(u"Outbox"_qs)).entryList(QDir::Files).size(); };
        const auto successes = [&] { return rows(u"SELECT COUNT(*) FROM ReportHistory WHERE Status = 'Success'"_qs).value(0).toInt(); };
        const auto start = [&](QProcess &p) { return qb::test::startScheduler(p, home); };

        // Both start at once: both start-up passes would find the schedules due.
        for (const char *subject : {"One", "Two", "Three", "Four"})
            addSchedule(QString::fromLatin1(subject));
        QProcess first, second;
        QVERIFY(start(first));
        QVERIFY(start(second));
        // Waits for at least four, then stays quiet for three seconds before asking for exactly
        // four. If the second scheduler also ran the schedules, the extra mails would have time to
        // show up.
        QVERIFY(qb::test::waitFor([&] { return mails() >= 4 && successes() >= 4; }, 30));
        QTest::qWait(3000);
        QCOMPARE(mails(), 4);
        QCOMPARE(successes(), 4);
        // Whichever holds the lock goes on alone.
        addSchedule(u"Five"_qs);
        QVERIFY(qb::test::waitFor([&] { return mails() == 5 && successes() == 5; }, 30));
        QTest::qWait(2000);
        QCOMPARE(mails(), 5);

        // The holder ends; the other one takes over at its next poll.
        const qint64 holderId = lockHolder(home.file(u"qbx-scheduler.lock"_qs));
        // Also catches the -1 that lockHolder returns when it finds no holder, before either
        // process is killed.
        QVERIFY(holderId == first.processId() || holderId == second.processId());
        const bool firstHolds = holderId == first.processId();
        QProcess &holder = firstHolds ? first : second;
        QProcess &waiting = firstHolds ? second : first;
        // The kernel releases a flock when the process holding it dies, so even a killed scheduler
        // leaves the lock free for the other.
        holder.kill();
        holder.waitForFinished();
        // Added after the holder has ended, so the remaining process is the only one that can run
        // it.
        addSchedule(u"Six"_qs);
        QVERIFY2(qb::test::waitFor([&] { return mails() == 6 && successes() == 6; }, 30), "the waiting scheduler did not take over");
        QTest::qWait(2000);
        QCOMPARE(mails(), 6);
        QCOMPARE(waiting.state(), QProcess::Running);
        waiting.kill();
        waiting.waitForFinished();
    }
};

// Builds a main function with a core application and no GUI, which gives the waits an event loop
// and lets the test run without a display.
QTEST_GUILESS_MAIN(SchedulerEndToEndTest)
#include "tst_scheduler_e2e.moc"
