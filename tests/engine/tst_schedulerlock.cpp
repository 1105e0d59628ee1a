/*
 * Checks that one program folder has at most one holder of the scheduler lock, and that scheduling
 * passes do nothing until they can take it. Two tests fork a child that takes the lock and talks
 * to the test over pipes. The others use lock objects inside the test process. The tests of the
 * passes work in a temporary program folder with the clock set and one schedule that is due but
 * whose report file is missing, so a pass that really runs leaves a row in ReportHistory.
 */
#include "engine/schedulerlock.h"

#include "engine/batchreport.h"
#include "engine/connection.h"
#include "engine/programfolder.h"
#include "engine/schedchk.h"
#include "engine/globals.h"
#include "testprogramfolder.h"
#include "testwaits.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

using qb::SchedulerLock;

// The lock is taken by a child process so that the test sees exactly what a second scheduler
// process on the same program folder sees.
class SchedulerLockTest : public QObject
{
    Q_OBJECT

    static pid_t holdInChild(const QString &dir, int readyPipe, int releasePipe)
    {
        // The child inherits both pipes and keeps the lock for as long as its read blocks, which
        // is until the test writes a byte or kills it. It leaves through _exit, so no destructor
        // runs and the lock goes with the process, not with the object.
        const pid_t pid = ::fork();
        if (pid == 0) {
            SchedulerLock lock(dir);
            // The answer is sent after the attempt, so a parent that has read the byte knows the
            // child is done trying.
            const char ok = lock.tryAcquire() ? 'y' : 'n';
            (void)!::write(readyPipe, &ok, 1);
            char c;
            (void)!::read(releasePipe, &c, 1);
            ::_exit(0);
        }
        // Only the parent gets here; the pid is -1 when the fork failed.
        return pid;
    }

private slots:
    void secondProcessWaitsAndTakesOver()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // ready carries the child's answer to the test and release the test's signal to the child;
        // index 0 is the read end, index 1 the write end.
        int ready[2], release[2];
        QCOMPARE(::pipe(ready), 0);
        QCOMPARE(::pipe(release), 0);
        const pid_t child = holdInChild(dir.path(), ready[1], release[0]);
        QVERIFY(child > 0);
        char ok = 0;
        // Blocks until the child has tried. Without this wait the test could ask for the lock
        // first and get it.
        QCOMPARE(::read(ready[0], &ok, 1), 1);
        QCOMPARE(ok, 'y');

        SchedulerLock second(dir.path());
        QVERIFY(!second.tryAcquire());
        QVERIFY(!second.held());
        QVERIFY(!second.tryAcquire()); // asked again at the next pass: still held

        (void)!::write(release[1], "x", 1); // the first scheduler ends
        int status = 0;
        // The child must be gone before the next attempt, since its lock lasts until the process
        // ends.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(second.tryAcquire());
        QVERIFY(second.held());
        QVERIFY(second.tryAcquire()); // holding it, asking again is harmless
        for (int fd : {ready[0], ready[1], release[0], release[1]})
            ::close(fd);
    }

    void killedHolderLeavesNoStaleLock()
    {
        QTemporaryDir dir;
        int ready[2], release[2];
        QCOMPARE(::pipe(ready), 0);
        QCOMPARE(::pipe(release), 0);
        const pid_t child = holdInChild(dir.path(), ready[1], release[0]);
        char ok = 0;
        QCOMPARE(::read(ready[0], &ok, 1), 1);
        ::kill(child, SIGKILL);
        // kill only sends the signal, so the child is reaped before the lock is asked for again.
        // SIGKILL lets it clean up nothing, yet the folder must be free.
        int status = 0;
        ::waitpid(child, &status, 0);
        SchedulerLock next(dir.path());
        QVERIFY(next.tryAcquire());
        for (int fd : {ready[0], ready[1], release[0], release[1]})
            ::close(fd);
    }

    void sameProcessSecondHandleIsRefused()
    {
        // Ownership belongs to the object, not to the process. A lock counted per process, as
        // POSIX record locks are, would let the second object in.
        QTemporaryDir dir;
        SchedulerLock first(dir.path());
        SchedulerLock second(dir.path());
        QVERIFY(first.tryAcquire());
        QVERIFY(!second.tryAcquire());
        first.release();
        QVERIFY(second.tryAcquire());
    }

    // The passes of a process that does not hold the lock run nothing; once it is free they run.
    void passesRunOnlyUnderTheLock()
    {
        qb::test::TestProgramFolder home;
        home.createLiveDatabase();
        home.clock().set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        {
            // Due since 09:00 on the day the clock shows 10:00. The braces close this connection
            // before the passes start.
            qb::Connection db;
            db.execute(QStringLiteral("INSERT INTO ReportScheduler (StartDate, EndDate, RunAt, Frequency, NextRun, "
                                      "ReportPath, Format, LoginReq) VALUES ('2024-01-01', '3000-12-31', '09:00', "
                                      "'Daily', '2024-03-05', ?, 'PDF', 'F')"),
                       {home.file(QStringLiteral("gone.rpt"))});
        }
        // Counts all rows of ReportHistory; with this single schedule, a row means that a pass got
        // as far as running it.
        auto failures = [] {
            qb::Connection db;
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ReportHistory")).toInt();
        };
        // Another object in the same process is refused like a foreign process, so no child is
        // needed here.
        SchedulerLock other(qb::ProgramFolder());
        QVERIFY(other.tryAcquire());
        qb::Schedchk();
        QVERIFY(!qb::BatchReport());
        QCOMPARE(failures(), 0);
        other.release();
        // The clock has not moved and the schedule is still due, so the released lock is the only
        // difference from the first call.
        qb::Schedchk();
        QCOMPARE(failures(), 1);
    }

    // Only another holder is the quiet refusal; every other reason is a failure that says why.
    void aLockThatCannotBeTakenSaysWhy_data()
    {
        QTest::addColumn<QString>("folder"); // relative to a temporary folder
        QTest::addColumn<bool>("lockIsADirectory");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing") << u"gone/quillbay"_qs << false
                                        << u"cannot be opened: No such file or directory"_qs;
        QTest::newRow("a directory of that name") << QString() << true << u"cannot be opened: Is a directory"_qs;
    }
    void aLockThatCannotBeTakenSaysWhy()
    {
        QFETCH(QString, folder);
        QFETCH(bool, lockIsADirectory);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString programDir = dir.filePath(folder);
        if (lockIsADirectory)
            QVERIFY(QDir(programDir).mkpath(SchedulerLock::lockFileName()));
        SchedulerLock lock(programDir);
        // acquire tells three outcomes apart where tryAcquire answers only yes or no.
        QCOMPARE(lock.acquire(), SchedulerLock::State::Failed);
        QVERIFY(!lock.held());
        QVERIFY2(lock.failureText().contains(reason), qPrintable(lock.failureText()));
        QVERIFY(lock.failureText().contains(SchedulerLock::lockFileName()));
    }

    void anotherHolderIsToldApartFromAFailure()
    {
        QTemporaryDir dir;
        SchedulerLock first(dir.path());
        SchedulerLock second(dir.path());
        QCOMPARE(first.acquire(), SchedulerLock::State::Held);
        QCOMPARE(second.acquire(), SchedulerLock::State::HeldElsewhere);
        // A lock held elsewhere is a normal state, so there is no text to report.
        QVERIFY(second.failureText().isEmpty());
    }

    // A lock that cannot be taken runs no pass, and says so once: one failure row, one alert;
    // the passes ask again each time and run as soon as it can be taken.
    void passesReportALockThatCannotBeTakenOnceAndTryAgain()
    {
        qb::test::TestProgramFolder home;
        home.createLiveDatabase();
        home.clock().set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        qb::g_AlertWho = u"ops@example.com"_qs;
        {
            qb::Connection db;
            db.execute(QStringLiteral("INSERT INTO ReportScheduler (StartDate, EndDate, RunAt, Frequency, NextRun, "
                                      "ReportPath, Format, LoginReq) VALUES ('2024-01-01', '3000-12-31', '09:00', "
                                      "'Daily', '2024-03-05', ?, 'PDF', 'F')"),
                       {home.file(QStringLiteral("gone.rpt"))});
        }
        const auto rows = [](const QString &sql) { return qb::test::queryRows(qb::Connection().database(), sql); };
        // Each alert is counted as one .eml file in the folder's Outbox.
        const auto alerts = [&] { return QDir(home.file(u"Outbox"_qs)).entryList({u"*.eml"_qs}, QDir::Files).size(); };
        // A directory under the lock file's name blocks the lock until it is removed further down.
        QVERIFY(QDir(home.path()).mkdir(SchedulerLock::lockFileName()));

        // Three rounds of two passes make six refused attempts, which together may leave one row
        // and one alert.
        for (int tick = 0; tick < 3; ++tick) {
            QVERIFY(!qb::BatchReport());
            qb::Schedchk();
        }
        const QStringList batchRows = rows(u"SELECT ReportID, Success, ErrMsg FROM ReportBatchHstry"_qs);
        QCOMPARE(batchRows.size(), 1);
        // The columns are joined with |, so the leading | means an empty ReportID: the failure
        // belongs to no schedule.
        QVERIFY2(batchRows[0].startsWith(u"|F|The scheduler lock file"_qs), qPrintable(batchRows[0]));
        QVERIFY(batchRows[0].contains(u"Is a directory"_qs));
        QCOMPARE(rows(u"SELECT COUNT(*) FROM ReportHistory"_qs), QStringList{u"0"_qs});
        QCOMPARE(alerts(), 1);

        // The same process goes on without a restart; an earlier failure must not stop the next
        // pass from asking again.
        QVERIFY(QDir(home.path()).rmdir(SchedulerLock::lockFileName()));
        qb::Schedchk();
        // The schedule ran (and failed on its missing report file), under its own id.
        QCOMPARE(rows(u"SELECT ReportID, Status FROM ReportHistory"_qs), QStringList{u"1|Failure"_qs});
    }
};

QTEST_GUILESS_MAIN(SchedulerLockTest)
#include "tst_schedulerlock.moc"
