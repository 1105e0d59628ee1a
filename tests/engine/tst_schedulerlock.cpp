#include "engine/schedulerlock.h"

#include "engine/batchreport.h"
#include "engine/connection.h"
#include "engine/programfolder.h"
#include "engine/schedchk.h"
#include "testprogramfolder.h"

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
        const pid_t pid = ::fork();
        if (pid == 0) {
            SchedulerLock lock(dir);
            const char ok = lock.tryAcquire() ? 'y' : 'n';
            (void)!::write(readyPipe, &ok, 1);
            char c;
            (void)!::read(releasePipe, &c, 1);
            ::_exit(0);
        }
        return pid;
    }

private slots:
    void secondProcessWaitsAndTakesOver()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        int ready[2], release[2];
        QCOMPARE(::pipe(ready), 0);
        QCOMPARE(::pipe(release), 0);
        const pid_t child = holdInChild(dir.path(), ready[1], release[0]);
        QVERIFY(child > 0);
        char ok = 0;
        QCOMPARE(::read(ready[0], &ok, 1), 1);
        QCOMPARE(ok, 'y');

        SchedulerLock second(dir.path());
        QVERIFY(!second.tryAcquire());
        QVERIFY(!second.held());
        QVERIFY(!second.tryAcquire()); // asked again at the next pass: still held

        (void)!::write(release[1], "x", 1); // the first scheduler ends
        int status = 0;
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
        int status = 0;
        ::waitpid(child, &status, 0);
        SchedulerLock next(dir.path());
        QVERIFY(next.tryAcquire());
        for (int fd : {ready[0], ready[1], release[0], release[1]})
            ::close(fd);
    }

    void sameProcessSecondHandleIsRefused()
    {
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
            qb::Connection db;
            db.execute(QStringLiteral("INSERT INTO ReportScheduler (StartDate, EndDate, RunAt, Frequency, NextRun, "
                                      "ReportPath, Format, LoginReq) VALUES ('2024-01-01', '3000-12-31', '09:00', "
                                      "'Daily', '2024-03-05', ?, 'PDF', 'F')"),
                       {home.file(QStringLiteral("gone.rpt"))});
        }
        auto failures = [] {
            qb::Connection db;
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ReportHistory")).toInt();
        };
        SchedulerLock other(qb::ProgramFolder());
        QVERIFY(other.tryAcquire());
        qb::Schedchk();
        QVERIFY(!qb::BatchReport());
        QCOMPARE(failures(), 0);
        other.release();
        qb::Schedchk();
        QCOMPARE(failures(), 1);
    }

    void unwritableFolderIsNotHeld()
    {
        SchedulerLock lock(QStringLiteral("/nonexistent/quillbay"));
        QVERIFY(!lock.tryAcquire());
    }
};

QTEST_GUILESS_MAIN(SchedulerLockTest)
#include "tst_schedulerlock.moc"
