/*
 * Runs whole schedule passes, and in places package passes, against a database file in a temporary
 * folder and checks what they leave behind: the NextRun dates, the history rows, the alerts and
 * the log of calls. A test builds its own Harness, adds rows, sets the clock or the mail's answer
 * there, and then runs a pass on the harness's context. Unless a test moves it, the clock stands
 * at 2024-03-05 09:30:00, which is the stamp in the expected rows. Only the configuration folder
 * is shared between tests.
 */
#include "runfixture.h"

#include "engine/candidaterows.h"
#include "engine/connection.h"
#include "engine/duetest.h"
#include "engine/packagepass.h"
#include "engine/schedulepass.h"
#include "engine/schedule.h"
#include "platform/dataprotection.h"

using namespace runfixture;
using qb::SchedulePass;

class SchedulePassTest : public QObject
{
    Q_OBJECT

    static int addSchedule(Harness &h, const QString &nextRun, const QString &runAt,
                           const QString &format = QStringLiteral("PDF"),
                           const QString &frequency = QStringLiteral("Daily"),
                           const QString &startDate = QStringLiteral("2024-01-01"),
                           const QString &reportFile = QStringLiteral("Sales.rpt"))
    {
        // An empty file name stands for a report that does not exist: the path points into the
        // folder but no file is made there.
        const QString path = reportFile.isEmpty() ? h.folder.dir.filePath(u"missing.rpt"_qs)
                                                  : h.folder.report(reportFile);
        // The result of the insert is the new row's ReportID, which the tests use to find the row
        // again. The end date lies far ahead and no log-on is asked for, so a row is held back
        // only by what a test sets.
        return h.folder
            .exec(QStringLiteral("INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, "
                                 "EndDate, RunAt, Frequency, NextRun, ReportPath, ReportTitle, Format, "
                                 "Parent, LoginReq, UserName, Password, SelectionForm) VALUES "
                                 "('sales@example.com;', 'Sales', 'Attached', ?, '3000-12-31', ?, ?, ?, "
                                 "?, 'Sales', ?, 'Desktop', 'F', 'u', 'p', '')"),
                  {startDate, runAt, frequency, nextRun, path, format})
            .toInt();
    }
    // value(0) gives an empty string when the row is gone, so a comparison fails instead of the
    // test crashing.
    static QString nextRun(Harness &h, int id)
    {
        return h.folder.rows(u"SELECT NextRun FROM ReportScheduler WHERE ReportID = ?"_qs, {id}).value(0);
    }
    // A row comes back as one text with its columns joined by bars. Ordering by rowid gives the
    // order of writing, which tells the outcomes apart when the stamps are equal.
    static QStringList history(Harness &h)
    {
        return h.folder.rows(u"SELECT ReportID, LastRun, Status, ErrMsg FROM ReportHistory ORDER BY rowid"_qs);
    }

    // As a member the folder lives as long as the test object and is removed with it, so a key
    // made for one test is still there for the next.
    QTemporaryDir config;

private slots:
    // Stored passwords are protected with a key of the user's; the test's own.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); }

    // A schedule three days behind is caught up one run at a time: a pass moves NextRun a single
    // day on from the stored date, and the following pass finds it due again.
    void catchUpRunsOncePerPass()
    {
        Harness h;
        const int id = addSchedule(h, u"2024-03-02"_qs, u"09:00"_qs);
        // The list ends with the fourth pass, the last that runs. For the fifth, value() falls
        // back to the same 6 March, since by then the date is tomorrow and must stay.
        const QStringList expected = {u"2024-03-03"_qs, u"2024-03-04"_qs, u"2024-03-05"_qs, u"2024-03-06"_qs};
        for (int pass = 0; pass < 5; ++pass) {
            SchedulePass(h.context).run();
            // A minute per pass keeps the clock between 09:30 and 09:34 of the same day, so the
            // date of the clock has no part in the steps.
            h.now = h.now.addSecs(60);
            QCOMPARE(nextRun(h, id), expected.value(pass, u"2024-03-06"_qs));
        }
        const QStringList rows = history(h);
        QCOMPARE(rows.size(), 4);
        for (const QString &row : rows)
            QVERIFY2(row.endsWith(u"|Success|None"_qs), qPrintable(row));
        // count() compares whole entries, so only mails with this format, recipient and subject
        // are counted: four runs, four mails.
        QCOMPARE(h.calls.log.count(u"mail-export 31 sales@example.com; Sales"_qs), 4);
    }

    void dueTimes_data()
    {
        QTest::addColumn<QString>("nextRun");
        QTest::addColumn<QString>("runAt");
        QTest::addColumn<QDateTime>("firstPass");
        QTest::addColumn<QDateTime>("secondPass");
        // The first pass comes one second before the run time and the second on the very minute,
        // which pins down that reaching the time is enough.
        QTest::newRow("run time one minute ahead")
            << "2024-03-05" << "09:31" << QDateTime(QDate(2024, 3, 5), QTime(9, 30, 59))
            << QDateTime(QDate(2024, 3, 5), QTime(9, 31));
        // The date is past in both passes; only the time of day decides.
        QTest::newRow("yesterday 09:00 checked at 08:00")
            << "2024-03-04" << "09:00" << QDateTime(QDate(2024, 3, 5), QTime(8, 0))
            << QDateTime(QDate(2024, 3, 5), QTime(9, 0, 10));
    }
    void dueTimes()
    {
        QFETCH(QString, nextRun);
        QFETCH(QString, runAt);
        QFETCH(QDateTime, firstPass);
        QFETCH(QDateTime, secondPass);
        Harness h;
        const int id = addSchedule(h, nextRun, runAt);
        h.now = firstPass;
        SchedulePass(h.context).run();
        QVERIFY(history(h).isEmpty());
        // The fetched column hides the static method of the same name, hence the class name in
        // front.
        QCOMPARE(SchedulePassTest::nextRun(h, id), nextRun);
        h.now = secondPass;
        SchedulePass(h.context).run();
        QCOMPARE(history(h).size(), 1);
        // The new date is the stored one plus a day, not the pass's date plus a day. In the second
        // row it becomes 5 March, the day of the pass itself.
        QCOMPARE(SchedulePassTest::nextRun(h, id),
                 QDate::fromString(nextRun, Qt::ISODate).addDays(1).toString(Qt::ISODate));
    }

    // A run that exports nothing or whose mail was not sent says so in a failure row and an
    // alert, and the schedule stays due.
    void htmlMailNotSentFailsAndStaysDue()
    {
        Harness h;
        const int id = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs, u"DHTML"_qs);
        // The mail refuses to send and reports this number and text. The text has to reach the
        // history row, the number only the alert.
        h.mail.answer = false;
        h.mail.failure = {-2147221219, u"552 5.2.2 Mailbox full"_qs};
        SchedulePass(h.context).run();
        // The same sentence goes into the history row and, with a prefix and the error number,
        // into the alert, so both are built from it.
        const QString why =
            QStringLiteral("Schedule \"Sales\" (%1): The mail of the export was not sent "
                           "(552 5.2.2 Mailbox full); the schedule stays due.")
                .arg(id);
        QCOMPARE(history(h),
                 QStringList{QStringLiteral("%1|2024-03-05 09:30:00|Failure|").arg(id) + why});
        QCOMPARE(h.mail.alerts, QStringList{u"An error occured in Schedchk. "_qs + why +
                                            u" [-2147221219]|ops@example.com|Pagewick Error|1"_qs});
        QCOMPARE(nextRun(h, id), u"2024-03-05"_qs);
        // The hours since the start of 2002 make up the end of the file name: 8099 days * 24 + 9 =
        // 194385.
        const qint64 hours = QDate(2002, 1, 1).daysTo(QDate(2024, 3, 5)) * 24 + 9;
        // The file is written before the mail is tried and stays in the output folder after the
        // failure.
        QVERIFY(h.calls.log.contains(QStringLiteral("file-mail Sales sales@example.com; Sales%1.htm").arg(hours)));
        QVERIFY(QFileInfo::exists(h.folder.dir.filePath(QStringLiteral("output/Sales%1.htm").arg(hours))));
        // Only the mail's answer changes, not the clock. The second pass succeeds because the
        // failure left NextRun alone, so the schedule is still due at the same time.
        h.mail.answer = true;
        SchedulePass(h.context).run();
        QCOMPARE(history(h).size(), 2);
        QVERIFY(history(h).at(1).endsWith(u"|Success|None"_qs));
        QCOMPARE(nextRun(h, id), u"2024-03-06"_qs);
    }

    // The format word differs from a known one in letter case only, which is enough to make it
    // unknown. The schedule is due, so this is a failure with a row and an alert and not a silent
    // skip.
    void unknownFormatFailsAndStaysDue()
    {
        Harness h;
        const int id = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs, u"pdf"_qs);
        SchedulePass(h.context).run();
        const QString why =
            QStringLiteral("Schedule \"Sales\" (%1): The format \"pdf\" is not one the program "
                           "exports; nothing was exported and the schedule stays due.")
                .arg(id);
        QCOMPARE(history(h),
                 QStringList{QStringLiteral("%1|2024-03-05 09:30:00|Failure|").arg(id) + why});
        // No error number lies behind this failure, so the alert carries 0.
        QCOMPARE(h.mail.alerts, QStringList{u"An error occured in Schedchk. "_qs + why +
                                            u" [0]|ops@example.com|Pagewick Error|1"_qs});
        QCOMPARE(nextRun(h, id), u"2024-03-05"_qs);
    }

    // A failing schedule does not hold back the ones after it.
    void failureGoesOnWithTheNextSchedule()
    {
        // The failing schedule sits between two good ones, so the test shows both that the first
        // is kept and that the third is still reached.
        Harness h;
        const int good = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs);
        const int missing = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs, u"PDF"_qs, u"Daily"_qs,
                                        u"2024-01-01"_qs, QString());
        const int after = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs);
        SchedulePass(h.context).run();
        const QStringList rows = history(h);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], QStringLiteral("%1|2024-03-05 09:30:00|Success|None").arg(good));
        // arg() fills in both places of %1. The rest of the message, after the colon, is left open
        // because it depends on the temporary folder.
        QVERIFY2(rows[1].startsWith(
                     QStringLiteral(
                         "%1|2024-03-05 09:30:00|Failure|Schedule \"Sales\" (%1): File not found: ")
                         .arg(missing)),
                 qPrintable(rows[1]));
        QCOMPARE(rows[2], QStringLiteral("%1|2024-03-05 09:30:00|Success|None").arg(after));
        QCOMPARE(nextRun(h, good), u"2024-03-06"_qs);
        // The failed schedule keeps its date and will be tried again, while its neighbours have
        // moved on.
        QCOMPARE(nextRun(h, missing), u"2024-03-05"_qs);
        QCOMPARE(nextRun(h, after), u"2024-03-06"_qs);
        QCOMPARE(h.mail.alerts.size(), 1);
        QVERIFY2(h.mail.alerts[0].startsWith(
                     QStringLiteral(
                         "An error occured in Schedchk. Schedule \"Sales\" (%1): File not found: ")
                         .arg(missing)),
                 qPrintable(h.mail.alerts[0]));
        QVERIFY(h.mail.alerts[0].endsWith(u" [53]|ops@example.com|Pagewick Error|1"_qs));
        // The timer is switched off before anything is opened and on again after the last
        // schedule, also when one of them failed in between.
        QCOMPARE(h.calls.log.first(), u"timer off"_qs);
        QCOMPARE(h.calls.log.last(), u"timer on"_qs);
    }

    // A date or time that cannot be read is reported by column and value, so that the row can be
    // found and corrected by hand.
    void unreadableRowFails_data()
    {
        QTest::addColumn<QString>("nextRun");
        QTest::addColumn<QString>("runAt");
        QTest::addColumn<QString>("why");
        QTest::newRow("day first")
            << "05/03/2024"
            << "09:00"
            << "the value \"05/03/2024\" of NextRun is not a date (yyyy-mm-dd).";
        // The form is right but the day does not exist, so checking the pattern of digits alone
        // would let it through.
        QTest::newRow("no such day")
            << "2024-02-30"
            << "09:00"
            << "the value \"2024-02-30\" of NextRun is not a date (yyyy-mm-dd).";
        QTest::newRow("run time in words")
            << "2024-03-05"
            << "nine"
            << "the value \"nine\" of RunAt is not a time of day (hh:mm).";
        // When both are unreadable only the date is named: it is looked at first and ends the
        // check.
        QTest::newRow("both, date named")
            << ""
            << "25:00"
            << "the value \"\" of NextRun is not a date (yyyy-mm-dd).";
    }
    void unreadableRowFails()
    {
        QFETCH(QString, nextRun);
        QFETCH(QString, runAt);
        QFETCH(QString, why);
        Harness h;
        const int id = addSchedule(h, nextRun, runAt);
        SchedulePass(h.context).run();
        const QString description =
            QStringLiteral("Schedule \"Sales\" (%1): Type mismatch: ").arg(id) + why;
        QCOMPARE(history(h), QStringList{QStringLiteral("%1|2024-03-05 09:30:00|Failure|").arg(id) +
                                         description});
        // value(0) turns a missing alert into an empty text and thereby into a readable failure.
        QCOMPARE(h.mail.alerts.value(0), u"An error occured in Schedchk. "_qs + description +
                                             u" [13]|ops@example.com|Pagewick Error|1"_qs);
    }

    // The editor (or a hand) changes NextRun while the schedule runs: the run is recorded and the
    // newer date stays; it is not put back to the day after the date the run was made for.
    void nextRunChangedDuringTheRunStays()
    {
        // The pass accepts a function that carries out a run. Here it changes the row first and
        // then calls the normal run, which places the edit between reading the schedule and
        // writing its new date.
        Harness h;
        const int id = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs);
        SchedulePass(h.context, [&](const qb::RunContext &c, const qb::Schedule &schedule) {
            h.folder.exec(
                u"UPDATE ReportScheduler SET NextRun = '2024-04-01' WHERE ReportID = ?"_qs, {id});
            return SchedulePass::runSchedule(c, schedule);
        }).run();
        // The usual result would be 6 March. The pass must therefore write the new date only while
        // the row still holds the one it read, 5 March.
        QCOMPARE(nextRun(h, id), u"2024-04-01"_qs);
        QCOMPARE(history(h),
                 QStringList{QStringLiteral("%1|2024-03-05 09:30:00|Success|None").arg(id)});
    }

    // The new NextRun and the history row land together: when the row cannot be written, NextRun
    // stays where it was, so the run is never moved on without its record.
    void runIsMovedOnOnlyWithItsHistoryRow()
    {
        Harness h;
        const int id = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs);
        // The trigger turns away success rows only. The failure row that follows can be written,
        // so the test sees how the refusal is reported.
        h.folder.exec(
            u"CREATE TRIGGER refuse BEFORE INSERT ON ReportHistory WHEN NEW.Status = 'Success' "
            "BEGIN SELECT RAISE(ABORT, 'history refused'); END"_qs);
        SchedulePass(h.context).run();
        // Had the date been written in a transaction of its own, it would read 6 March here.
        QCOMPARE(nextRun(h, id), u"2024-03-05"_qs);
        const QStringList rows = history(h);
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].startsWith(
                     QStringLiteral(
                         "%1|2024-03-05 09:30:00|Failure|Schedule \"Sales\" (%1): history refused")
                         .arg(id)),
                 qPrintable(rows[0]));
        QCOMPARE(h.mail.alerts.size(), 1);
    }

    // A database that takes no write: the first due run goes out and its alert says it was not
    // recorded; no other schedule or package runs, at that pass or later ones, and nothing more
    // is alerted, until a write succeeds again. Then the runs go on by themselves.
    void unwritableDatabaseStopsTheRunsUntilItTakesWrites()
    {
        // Two due schedules and a due package share the database, so that the first failure has
        // something to hold back in both kinds of pass.
        Harness h;
        const int first = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs);
        const int second = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs);
        const QString refuse = u" BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"_qs;
        // Inserts are refused in these three tables while reads go on working, so a pass still
        // finds its due rows. Both places of %1 take the table's name, which gives the triggers
        // names that can be dropped one by one later.
        for (const char *table : {"ReportHistory", "ReportBatchHstry", "tmpPar"})
            h.folder.exec(QStringLiteral("CREATE TRIGGER refuse%1 BEFORE INSERT ON %1").arg(QLatin1String(table)) + refuse);
        const int package = h.folder
                                .exec(u"INSERT INTO ReportBatch (Recipients, Frequency, RunTime, StartDate, EndDate, "
                                      "Subject, Destination, NextRunDate, BatchName, MailBatch) VALUES ('a;', 'Daily', "
                                      "'09:00', '2024-01-01', '3000-12-31', 'Pack', ?, '2024-03-05', 'Pack', 'T')"_qs,
                                      {h.folder.dir.path()})
                                .toInt();
        // The passes alternate as they would in a running program. The stop has to hold from one
        // pass object to the next, so it cannot live in the object.
        for (int pass = 0; pass < 3; ++pass) {
            SchedulePass(h.context).run();
            qb::PackagePass(h.context).run();
            // Even a pass that is held back must switch the timer on again, or no later pass would
            // notice that writing works.
            QVERIFY(h.window.timerOn);
        }
        // The first schedule was mailed once, before the failed write was known. The second and
        // the package were never begun.
        QCOMPARE(h.calls.log.filter(u"mail-export"_qs).size(), 1);
        QCOMPARE(h.calls.log.filter(u"batch-mail"_qs).size(), 0);
        QCOMPARE(h.mail.alerts.size(), 1);
        const QString alert = h.mail.alerts[0];
        // Both failures are in the text: the lost success row and the failure row that could not
        // be written either. With no row in the history, this alert is the only account of the
        // mail that went out.
        QVERIFY2(alert.startsWith(QStringLiteral("An error occured in Schedchk. Schedule \"Sales\" (%1): mailed, but "
                                                 "not recorded: database or disk is full. The failure could not be "
                                                 "recorded either: database or disk is full. No schedule or package "
                                                 "runs until the database \"%2\" can be written again")
                                      .arg(first)
                                      .arg(h.folder.database)),
                 qPrintable(alert));
        QCOMPARE(history(h), QStringList{});
        // The date has not moved, so the mailed run counts as not done and comes up again later.
        QCOMPARE(nextRun(h, first), u"2024-03-05"_qs);

        for (const char *table : {"ReportHistory", "ReportBatchHstry", "tmpPar"})
            h.folder.exec(QStringLiteral("DROP TRIGGER refuse%1").arg(QLatin1String(table)));
        // Nothing is reset by hand: the next pass has to find out for itself that the database
        // takes writes again.
        SchedulePass(h.context).run();
        qb::PackagePass(h.context).run();
        // Three in total: the one from before the stop, the first schedule again because its run
        // was never recorded, and the second schedule.
        QCOMPARE(h.calls.log.filter(u"mail-export"_qs).size(), 3);
        QCOMPARE(h.calls.log.filter(u"batch-mail"_qs).size(), 1);
        // Going on raises no alert of its own; the count is still that of the first pass.
        QCOMPARE(h.mail.alerts.size(), 1);
        QCOMPARE(nextRun(h, first), u"2024-03-06"_qs);
        QCOMPARE(nextRun(h, second), u"2024-03-06"_qs);
        QCOMPARE(h.folder.rows(u"SELECT Success FROM ReportBatchHstry WHERE ReportID = ?"_qs, {package}),
                 QStringList{u"T"_qs});
        // The package run leaves no row behind in this work table.
        QCOMPARE(h.folder.rows(u"SELECT COUNT(*) FROM tmpPar"_qs), QStringList{u"0"_qs});
    }

    // A pass with nothing due on a database that takes writes writes nothing to it.
    void passWithNothingDueWritesNothing()
    {
        // The run time 10:00 is half an hour ahead of the clock, so the schedule is looked at and
        // left.
        Harness h;
        const int id = addSchedule(h, u"2024-03-05"_qs, u"10:00"_qs);
        SchedulePass(h.context).run();
        qb::PackagePass(h.context).run(); // the first passes may add the due index once
        // SQLite's data_version changes only when another connection commits a change, and its
        // values can be compared only within one connection. The watcher therefore stays open
        // across the passes and writes nothing itself.
        qb::Connection watcher(h.context.connStr);
        const QVariant before = watcher.scalar(u"PRAGMA data_version"_qs);
        for (int pass = 0; pass < 3; ++pass) {
            SchedulePass(h.context).run();
            qb::PackagePass(h.context).run();
        }
        // An equal value means that no pass committed a change, not even one that would leave the
        // rows looking the same.
        QCOMPARE(watcher.scalar(u"PRAGMA data_version"_qs), before);
        QCOMPARE(nextRun(h, id), u"2024-03-05"_qs);
    }

    // The database leaves out the rows it can tell are not due; a row whose date or time it
    // cannot read still reaches the due test and fails, among any number of idle ones.
    void unreadableNextRunAmongTenThousandIdleGetsItsFailureRow()
    {
        Harness h;
        const QString path = h.folder.report(u"Sales.rpt"_qs);
        // One statement makes three kinds of idle rows by i % 3: those due tomorrow (0), those due
        // today but at 10:00 (1), and those whose next run, 11 March, lies after their end date
        // (2).
        h.folder.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                      "INSERT INTO ReportScheduler (SendTo, Subject, StartDate, EndDate, RunAt, Frequency, NextRun, "
                      "ReportPath, ReportTitle, Format, LoginReq) SELECT 'a@example.com;', 'Idle', '2024-01-01', "
                      "CASE i % 3 WHEN 2 THEN '2024-03-10' ELSE '3000-12-31' END, "
                      "CASE i % 3 WHEN 1 THEN '10:00' ELSE '08:00' END, 'Daily', "
                      "CASE i % 3 WHEN 0 THEN '2024-03-06' WHEN 1 THEN '2024-03-05' ELSE '2024-03-11' END, "
                      "?, 'Idle', 'PDF', 'F' FROM n"_qs,
                      {path});
        // The unreadable row comes last, behind the ten thousand idle ones, and must still be
        // reached.
        const int id = addSchedule(h, u"05/03/2024"_qs, u"09:00"_qs);
        SchedulePass(h.context).run();
        QCOMPARE(
            history(h),
            QStringList{QStringLiteral("%1|2024-03-05 09:30:00|Failure|Schedule \"Sales\" (%1): Type mismatch: the "
                                       "value \"05/03/2024\" of NextRun is not a date (yyyy-mm-dd).")
                            .arg(id)});
        // One alert for one bad row: an idle row that failed as well would raise the number.
        QCOMPARE(h.mail.alerts.size(), 1);
        QCOMPARE(h.calls.log, (QStringList{u"timer off"_qs, u"timer on"_qs})); // no idle one was opened
    }

    // Whatever a row's next run date and run time hold, the pass does what the due test says:
    // runs it when due, fails it when they do not read, leaves it when not due.
    void passFollowsTheDueTest_data()
    {
        // The tables are combined in full, 17 dates with 11 times. They mix good values with ones
        // that mislead a comparison of plain text: "2024-03-06x" sorts after today but is no date,
        // and "9:05" sorts after "09:30" but is earlier.
        QTest::addColumn<QString>("nextRun");
        QTest::addColumn<QString>("runAt");
        const char *dates[] = {"2024-03-05",  "2024-03-04",  "2024-03-06", "3000-12-31", "3001-01-01", " 2024-03-05",
                               "2024-03-05 ", "2024-3-5",    "2024-02-30", "3000-02-30", "3000-13-01", "9999-99-99",
                               "0000-01-01",  "2024-03-06x", "05/03/2024", "",           "abc"};
        const char *times[] = {"09:30",    "09:31", "00:00", "23:59", "9:05", "09:30:00",
                               "09:31:00", "24:00", "09:60", "nine",  ""};
        // The brackets in the row's name keep blanks and empty values visible in the test output.
        for (const char *date : dates)
            for (const char *time : times)
                QTest::addRow("[%s] [%s]", date, time) << QString::fromLatin1(date) << QString::fromLatin1(time);
    }
    void passFollowsTheDueTest()
    {
        QFETCH(QString, nextRun);
        QFETCH(QString, runAt);
        Harness h;
        const int id = addSchedule(h, nextRun, runAt);
        SchedulePass(h.context).run();
        const QStringList rows = history(h);
        // The due test itself supplies the expected outcome, at the same clock reading the pass
        // used. What is checked is that the selection in the database never drops a row which that
        // test would run or fail.
        switch (qb::DueTest::test(nextRun, runAt, h.now)) {
        case qb::DueTest::Result::Due:
            QCOMPARE(rows, QStringList{QStringLiteral("%1|2024-03-05 09:30:00|Success|None").arg(id)});
            break;
        // An unreadable row leaves one failure row even if its text looks like a date far ahead,
        // as "3000-02-30" does.
        case qb::DueTest::Result::Unreadable:
            QCOMPARE(rows.size(), 1);
            QVERIFY2(rows[0].contains(u"|Failure|Schedule \"Sales\""_qs) && rows[0].contains(u"Type mismatch"_qs),
                     qPrintable(rows[0]));
            break;
        case qb::DueTest::Result::NotDue:
            QCOMPARE(rows, QStringList());
            break;
        }
    }

    // The candidates are read through the indexes: those of the template, those the first pass
    // adds to a database made from an older template, and those it makes anew in place of an
    // index of the same name that holds other keys.
    void candidatesAreReadThroughTheIndex_data()
    {
        // %1 is the index, %2 the table and %3 its date column. The last row puts an index on the
        // date alone under the expected name, so checking that the name exists would not be
        // enough.
        QTest::addColumn<QString>("indexes");
        QTest::newRow("template") << "";
        QTest::newRow("older template") << "DROP INDEX %1";
        QTest::newRow("other keys") << "DROP INDEX %1; CREATE INDEX %1 ON %2 (%3)";
    }
    void candidatesAreReadThroughTheIndex()
    {
        QFETCH(QString, indexes);
        Harness h;
        // The statements are split and run one at a time. SkipEmptyParts makes the template row,
        // with its empty text, run none.
        for (const auto &table : {qb::CandidateRows::Schedules, qb::CandidateRows::Packages})
            for (const QString &sql : indexes.split(u"; "_qs, Qt::SkipEmptyParts))
                h.folder.exec(sql.arg(QLatin1String(table.indexName), QLatin1String(table.name),
                                      QLatin1String(table.dateColumn)));
        // The due schedule shows that a pass which first has to build an index still does its
        // runs.
        addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs);
        // Both passes have to run before the plan is read, since they put the indexes in order.
        SchedulePass(h.context).run();
        qb::PackagePass(h.context).run();
        QCOMPARE(history(h).size(), 1);
        for (const auto &table : {qb::CandidateRows::Schedules, qb::CandidateRows::Packages}) {
            QSqlQuery plan(h.folder.db());
            QVERIFY(plan.prepare(u"EXPLAIN QUERY PLAN "_qs + qb::CandidateRows::statement(table)));
            // The statement is bound with eight values. EXPLAIN QUERY PLAN reads no rows of the
            // table, so the same date does for each of them.
            for (int i = 0; i < 8; ++i)
                plan.addBindValue(u"2024-03-05"_qs);
            QVERIFY(plan.exec());
            QStringList steps;
            // In SQLite's plan output the fourth column holds the description of the step.
            while (plan.next())
                steps << plan.value(3).toString();
            // The statement reaches the table through the index in two separate steps, so both
            // must name it.
            QCOMPARE(steps.filter(QStringLiteral("USING INDEX %1").arg(QLatin1String(table.indexName))).size(), 2);
            // SCAN in a step would mean walking through a whole table or index instead of
            // searching it.
            QVERIFY2(steps.filter(u"SCAN"_qs).isEmpty(), qPrintable(steps.join(u"; "_qs)));
        }
    }

    void failureWithoutDatabaseStillEndsWithTimerOn()
    {
        Harness h;
        // The path leads to a file that does not exist, so the schedules cannot be read and a
        // history row has nowhere to go. With the alert throwing as well, both ways of reporting
        // the failure are closed.
        h.context.connStr = qb::Connection::connectionString(h.folder.dir.filePath(u"gone.dat"_qs));
        h.mail.throwOnAlert = true;
        SchedulePass(h.context).run(); // neither the row nor the alert can be written
        QVERIFY(h.window.timerOn);
        // run() must not let the exception out, and between the two timer calls no report was
        // opened.
        QCOMPARE(h.calls.log, (QStringList{u"timer off"_qs, u"timer on"_qs}));
        // SQLite can create a missing file when it opens a database. Here the connection must fail
        // instead, or an empty database would take the place of the lost one.
        QVERIFY(!QFileInfo::exists(h.folder.dir.filePath(u"gone.dat"_qs)));
    }

    void noScheduleCurrentRecordsUnderZero()
    {
        Harness h;
        // Without the table the pass fails while looking for schedules, before it has one in hand.
        // The failure is still recorded, under the number 0.
        h.folder.exec(u"DROP TABLE ReportScheduler"_qs);
        SchedulePass(h.context).run();
        const QStringList rows = history(h);
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].startsWith(u"0|2024-03-05 09:30:00|Failure|"_qs), qPrintable(rows[0]));
        QCOMPARE(h.mail.alerts.size(), 1);
    }

    // Both rows have a next run and a run time that would make them due; only the start and end
    // dates keep them out. Such rows are passed over without a failure row and keep their dates.
    void eligibilityWindow()
    {
        Harness h;
        // It starts on 6 March, the day after the pass.
        const int future = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs, u"PDF"_qs, u"Daily"_qs, u"2024-03-06"_qs);
        const int ended = addSchedule(h, u"2024-03-01"_qs, u"09:00"_qs);
        // addSchedule sets a fixed end date, so the one of 4 March, a day before the pass, is put
        // in afterwards.
        h.folder.exec(u"UPDATE ReportScheduler SET EndDate = '2024-03-04' WHERE ReportID = ?"_qs, {ended});
        SchedulePass(h.context).run();
        QVERIFY(history(h).isEmpty());
        QCOMPARE(nextRun(h, future), u"2024-03-05"_qs);
        QCOMPARE(nextRun(h, ended), u"2024-03-01"_qs);
    }

    // The stamp of the history rows belongs to the pass and not to the single run, so runs of one
    // pass can be told to belong together.
    void twoDueSchedulesShareTheStamp()
    {
        Harness h;
        addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs);
        addSchedule(h, u"2024-03-05"_qs, u"09:10"_qs, u"MS Word"_qs, u"Weekdays"_qs);
        int calls = 0;
        SchedulePass(h.context, [&](const qb::RunContext &c, const qb::Schedule &schedule) {
            // The clock jumps 100 seconds before each run, to 09:31:40 and then to 09:33:20.
            // Stamps taken from the clock at each run would differ.
            h.now = h.now.addSecs(100); // the second run starts later than the pass
            ++calls;
            return SchedulePass::runSchedule(c, schedule);
        }).run();
        QCOMPARE(calls, 2);
        const QStringList rows = history(h);
        QCOMPARE(rows.size(), 2);
        // Field 1 of the joined row is LastRun.
        QCOMPARE(rows[0].section(u'|', 1, 1), rows[1].section(u'|', 1, 1));
    }

    void unknownFrequencyStillMovesOn()
    {
        Harness h;
        // The empty frequency has no rule, and a schedule then moves on by one day. If it stayed
        // where it was, the same report would go out at each pass.
        const int id = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs, u"PDF"_qs, QString());
        SchedulePass(h.context).run();
        QCOMPARE(nextRun(h, id), u"2024-03-06"_qs);
        QCOMPARE(history(h).size(), 1);
    }

    void logOnParametersAndFormula()
    {
        Harness h;
        const int id = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs);
        const QString path = h.folder.dir.filePath(u"Sales.rpt"_qs);
        // The engine is told the types of the report's parameters by path. The number of entries
        // is also the number of parameters, here three.
        h.engine.types[path] = {7, 10, 12};
        h.folder.exec(u"UPDATE ReportScheduler SET LoginReq = 'T', SelectionForm = '{Sales.Region} = \"North\"' WHERE ReportID = ?"_qs, {id});
        // The stored values share one name, so they can only be matched by position: the first
        // stored value goes to the first parameter.
        for (const char *v : {"12.5", "2024-01-01", "North"})
            h.folder.exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', ?)"_qs,
                          {id, QString::fromLatin1(v)});
        SchedulePass(h.context).run();
        // The first entry, "timer off", is skipped. The order matters: log on before the
        // parameters are touched, clear them all before the first value is set, and put in the
        // formula last before the export.
        QCOMPARE(h.calls.log.mid(1, 12),
                 (QStringList{u"open Sales.rpt"_qs, u"logon 1 u"_qs, u"logon 2 u"_qs, u"hide"_qs,
                              u"clear 1"_qs, u"clear 2"_qs, u"clear 3"_qs, u"value 1 12.5"_qs,
                              u"value 2 2024-01-01"_qs, u"value 3 North"_qs, u"formula {Sales.Region} = \"North\""_qs,
                              u"mail-export 31 sales@example.com; Sales"_qs}));
    }

    // A log-on takes place only if the row asks for it and a password is stored. Without it the
    // report still runs and gets its history row.
    void logOnNeedsBothUserAndPassword_data()
    {
        QTest::addColumn<QString>("loginReq");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("logsOn");
        // The password is protected while the table is filled. Qt Test calls initTestCase before
        // that, so the key comes from the test's own folder.
        QTest::newRow("protected password") << "T" << qb::DataProtection::protect(u"tiger"_qs) << true;
        // A password that was stored unprotected is used as it stands, so older rows need no
        // conversion.
        QTest::newRow("password in the clear") << "T" << "tiger" << true;
        QTest::newRow("empty password") << "T" << "" << false;
        QTest::newRow("no log-on asked") << "F" << "tiger" << false;
    }
    void logOnNeedsBothUserAndPassword()
    {
        QFETCH(QString, loginReq);
        QFETCH(QString, password);
        QFETCH(bool, logsOn);
        Harness h;
        const int id = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs);
        h.folder.exec(u"UPDATE ReportScheduler SET LoginReq = ?, UserName = 'scott', Password = ? WHERE ReportID = ?"_qs,
                      {loginReq, password, id});
        SchedulePass(h.context).run();
        QCOMPARE(h.calls.log.contains(u"logon 1 scott"_qs), logsOn);
        // Both stored forms must reach the log-on as the same clear text; where there is no
        // log-on, no password is handed over at all.
        QCOMPARE(h.calls.password, logsOn ? u"tiger"_qs : QString());
        QCOMPARE(history(h).size(), 1);
    }

    void moreStoredValuesThanParametersFails()
    {
        Harness h;
        const int id = addSchedule(h, u"2024-03-05"_qs, u"09:00"_qs);
        // The report has two parameters, and the loop below stores three values for it.
        h.engine.types[h.folder.dir.filePath(u"Sales.rpt"_qs)] = {12, 12};
        for (int i = 0; i < 3; ++i)
            h.folder.exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', 'x')"_qs, {id});
        SchedulePass(h.context).run();
        // The entries are joined because contains() on the list would look for a whole entry and
        // not for a part of one. The surplus value has to stop the run before anything is mailed.
        QVERIFY(!h.calls.log.join(u'\n').contains(u"mail-export"_qs));
        // The message ends right after the error text, with no hint at which value was too many.
        QVERIFY2(
            history(h).value(0).endsWith(
                QStringLiteral("|Failure|Schedule \"Sales\" (%1): Subscript out of range").arg(id)),
            qPrintable(history(h).value(0)));
    }
};

QTEST_GUILESS_MAIN(SchedulePassTest)
#include "tst_schedulepass.moc"
