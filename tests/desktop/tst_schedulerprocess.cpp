/*
 * Runs the real scheduler binary against a temporary program folder and judges it by the rows and
 * files it leaves behind. The test fills the folder, the settings and the database first, then
 * starts qbx, so the start's own pass already finds the first schedule due. From then on the two
 * processes share the database: qbx writes the history rows and the test polls for them through
 * history(), which goes through rows(). The later schedule can only be reached by a timed poll,
 * which is why the wait for it is worked out from the clock.
 */
#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/lookups.h"
#include "engine/registry.h"
#include "testprogramfolder.h"
#include "testwaits.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

// The scheduler started for real and headless (qbx -sched, no display): two schedules due at
// different minutes each run once, the later one on a timed poll, while the process stays up.
class SchedulerProcessTest : public QObject
{
    Q_OBJECT

    static QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        // The temporary Connection lives until the full expression ends, so it outlasts the query,
        // and each call opens its own.
        return qb::test::queryRows(qb::Connection().database(), sql, values);
    }


    // Gives one "Status|ErrMsg" string for each recorded run, so comparing with a one-element list
    // checks both the outcome and that the schedule ran exactly once.
    static QStringList history(int schedule)
    {
        return rows(QStringLiteral("SELECT Status, ErrMsg FROM ReportHistory WHERE ReportID = ?"), {schedule});
    }

private slots:
    void twoSchedulesDueAtDifferentMinutesEachRunOnce()
    {
        QDateTime start = QDateTime::currentDateTime();
        // The later schedule is due at the next minute, or the one after when this one is nearly
        // over, so that it cannot fall due before the start's own pass.
        const QTime first(start.time().hour(), start.time().minute());
        // Started at 10:15:20, first is 10:15 and later 10:16; started at 10:15:50, later is
        // 10:17. QTime wraps at midnight, so 23:59 plus 60 seconds gives 00:00, which is less than
        // first and leads to the skip below.
        const QTime later = first.addSecs(start.time().second() >= 45 ? 120 : 60);
        if (later < first)
            QSKIP("the later schedule's minute would fall on the next day");

        qb::test::TestProgramFolder home;
        QVERIFY(home.isValid());
        QDir dir(home.path());
        // "output" and "Output" are two folders on a case-sensitive file system; elsewhere the
        // second mkpath finds the folder there and still succeeds.
        for (const char *sub : {"Cache", "output", "Output", "reports"})
            QVERIFY(dir.mkpath(QLatin1String(sub)));
        home.createLiveDatabase();
        const QString examples = QStringLiteral(QB_EXAMPLES_DIR);
        const QString original = home.file(QStringLiteral("reports/orders.rpt"));
        QVERIFY(QFile::copy(examples + QStringLiteral("/orders.rpt"), original));
        QVERIFY(QFile::copy(examples + QStringLiteral("/sales.db"), home.file(QStringLiteral("reports/sales.db"))));
        for (const auto &[name, value] : {std::pair{"FirstRun", "False"}, std::pair{"Poll", "1"}, std::pair{"AlertWho", "ops@example.com"}})
            qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::SettingsKey, QLatin1String(name), QLatin1String(value));

        const QString today = qb::FormatDate(start.date());
        const QString cached = qb::CacheReport(original);
        qb::Connection db;
        QList<int> schedules;
        for (const QTime &runAt : {first, later}) {
            // Both rows have today as NextRun and differ only in subject and RunAt, so the time of
            // day alone decides when each is due. The values fill the placeholders in the order
            // Subject, StartDate, RunAt, NextRun, ReportPath, OriginalPath.
            db.execute(QStringLiteral(
                           "INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, NextRun, "
                           "ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, UserName, Password, LoginReq) "
                           "VALUES ('sales@example.com;', ?, 'The orders.', ?, '3000-12-31', ?, 'Daily', ?, ?, 'Orders', 'NONE', "
                           "'{Customers.Region} = \"North\"', 'Acrobat Format (PDF)', 'Desktop', ?, '', '', 'F')"),
                       {QStringLiteral("Orders at ") + runAt.toString(QStringLiteral("hh:mm")), today,
                        runAt.toString(QStringLiteral("hh:mm")), today, cached, original});
            // The highest ReportID is the row just inserted, because qbx has not started and
            // nothing else writes to this database yet.
            const int id = db.scalar(QStringLiteral("SELECT MAX(ReportID) FROM ReportScheduler")).toInt();
            // All four parameters share the name 'p', so only their values and insertion order
            // tell them apart.
            for (const char *value : {"100", "True", "All", "2024-01-01 00:00:00"})
                db.execute(QStringLiteral("INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', ?)"),
                           {id, QLatin1String(value)});
            schedules << id;
        }

        // Declared after home, so when a failed check returns early the QProcess destructor kills
        // qbx before the folder goes away.
        QProcess qbx;
        qbx.setProcessEnvironment(qb::test::TestProgramFolder::headlessEnvironment(home.path(), home.configHome()));
        qbx.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        qbx.start(qb::test::TestProgramFolder::buildProgramFolder() + QStringLiteral("/qbx"), {QStringLiteral("-sched")});
        QVERIFY(qbx.waitForStarted());

        const QStringList success{QStringLiteral("Success|None")};
        QVERIFY2(qb::test::waitFor([&] { return !history(schedules[0]).isEmpty(); }, 30), "the first schedule did not run");
        QCOMPARE(history(schedules[0]), success);
        // Checked only while the later minute is still ahead; after that a history row would be
        // legitimate.
        if (QTime::currentTime() < later)
            QVERIFY(history(schedules[1]).isEmpty());

        // Negative once the minute has passed, hence the qMax below. At 10:15:20 with later at
        // 10:16, the wait is 40 + 30 = 70 seconds.
        const int secondsToLater = static_cast<int>(QTime::currentTime().secsTo(later));
        QVERIFY2(qb::test::waitFor([&] { return !history(schedules[1]).isEmpty(); }, qMax(0, secondsToLater) + 30),
                 "the later schedule did not run");
        QVERIFY(QTime::currentTime() >= later);
        // A few more polls (one every two seconds) run neither again.
        QTest::qWait(5000);
        QCOMPARE(qbx.state(), QProcess::Running);
        QCOMPARE(history(schedules[0]), success);
        QCOMPARE(history(schedules[1]), success);
        // A daily schedule that has run moves NextRun on by one day and keeps its RunAt.
        const QString tomorrow = qb::FormatDate(start.date().addDays(1));
        QCOMPARE(rows(QStringLiteral("SELECT NextRun, RunAt FROM ReportScheduler ORDER BY ReportID")),
                 (QStringList{tomorrow + QLatin1Char('|') + first.toString(QStringLiteral("hh:mm")),
                              tomorrow + QLatin1Char('|') + later.toString(QStringLiteral("hh:mm"))}));
        // Each run mailed once.
        QCOMPARE(QDir(home.file(QStringLiteral("Outbox"))).entryList({QStringLiteral("*.eml")}, QDir::Files).size(), 2);

        qbx.terminate();
        if (!qbx.waitForFinished(5000)) {
            qbx.kill();
            qbx.waitForFinished();
        }
    }
};

QTEST_GUILESS_MAIN(SchedulerProcessTest)
#include "tst_schedulerprocess.moc"
