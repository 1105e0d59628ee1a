/*
 * Exercises the polling countdown without a real timer. A rig hands the countdown two counters and
 * a set of callbacks, the tests call tick() by hand, and the callbacks record tool tips, event
 * processing, passes, release and timer switching in one log. From tick()'s return value, the log
 * and the counter the tests work out when the passes run, in which order, and what is left after a
 * pass that throws. Both passes are replaceable functions, so a test can make either one fail
 * without a database or mail.
 */
#include "desktop/pollcountdown.h"
#include "engine/engineerror.h"

#include <QtTest>

#include <stdexcept>

using namespace qb;

namespace {
// Drives the countdown as Timer1 would, one tick at a time, and writes down everything a tick
// did, in order.
struct CountdownRig
{
    // Both counters start at the interval and are handed to the countdown together. The tests read
    // this one after a pass and expect the interval back in it.
    qint16 pollCount = 0;
    qint16 poll = 0;
    QStringList log;
    QString toolTip = TrayIdleToolTip;
    // Stands in for the timer's enabled state. Both pass callbacks clear it before their work and
    // set it afterwards, so a pass that throws leaves it false.
    bool timerOn = true;
    std::function<void()> batchReport = [] {};
    std::function<void()> schedchk = [] {};
    // Must stay below the counters and the pass functions, because members are built in
    // declaration order and this one is constructed from them.
    PollCountdown countdown;

    // The callbacks capture this, so a rig has to stay at the address where it was built; a copy
    // would still write to the first rig.
    explicit CountdownRig(qint16 interval)
        : pollCount(interval), poll(interval),
          countdown(pollCount, poll,
                    PollTickServices{
                        [this](const QString &text) {
                            toolTip = text;
                            log << QStringLiteral("tip ") + text;
                        },
                        [this] { log << QStringLiteral("events"); },
                        [this] {
                            // Logged before the pass function is called, so a pass that throws is
                            // still counted as started.
                            log << QStringLiteral("BatchReport");
                            timerOn = false;
                            batchReport();
                            timerOn = true;
                        },
                        [this] {
                            log << QStringLiteral("Schedchk");
                            timerOn = false;
                            schedchk();
                            timerOn = true;
                        },
                        [this] { log << QStringLiteral("release"); },
                        [this](bool on) {
                            timerOn = on;
                            log << (on ? QStringLiteral("timer on") : QStringLiteral("timer off"));
                        },
                    })
    {
    }

    // The numbers (from 1) of the ticks, among the first `ticks`, that ran the passes.
    QList<int> passTicks(int ticks)
    {
        // Numbers restart at 1 on every call, whatever ticks the rig has had before, so the result
        // is relative to the start of this call.
        QList<int> ran;
        for (int i = 1; i <= ticks; ++i)
            if (countdown.tick())
                ran << i;
        return ran;
    }
};
} // namespace

class PollCountdownTest : public QObject
{
    Q_OBJECT
private slots:
    void passesStartEveryIntervalPlusOneTicks_data()
    {
        QTest::addColumn<int>("poll");
        QTest::addColumn<QList<int>>("expected");
        // With 15, ticks 1 to 15 bring the count from 14 down to 0 and tick 16 runs the passes and
        // reloads. The next ones are 32 and 48; 64 lies beyond the 50 ticks driven.
        QTest::newRow("default 15: sixteen ticks apart") << 15 << QList<int>{16, 32, 48};
        QTest::newRow("1: every second tick") << 1 << QList<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50};
        QTest::newRow("0: every tick") << 0 << [] { QList<int> all; for (int i = 1; i <= 50; ++i) all << i; return all; }();
        QTest::newRow("negative: every tick") << -5 << [] { QList<int> all; for (int i = 1; i <= 50; ++i) all << i; return all; }();
        // The lowest value a qint16 holds. One decrement would leave its range, and a count
        // wrapped to 32767 would run no pass within the 50 ticks.
        QTest::newRow("most negative: every tick") << -32768 << [] { QList<int> all; for (int i = 1; i <= 50; ++i) all << i; return all; }();
    }
    void passesStartEveryIntervalPlusOneTicks()
    {
        QFETCH(int, poll);
        QFETCH(QList<int>, expected);
        CountdownRig rig(static_cast<qint16>(poll));
        QCOMPARE(rig.passTicks(50), expected);
    }

    void toolTipCountsDownFromTheIntervalToZero()
    {
        CountdownRig rig(15);
        QCOMPARE(rig.toolTip, QStringLiteral("Report Scheduler"));
        // Holds the text left standing after each tick. The pass tick sets two texts, of which
        // just the last is seen here; the polling text is checked through the log instead.
        QStringList shown;
        for (int i = 0; i < 16; ++i) {
            rig.countdown.tick();
            shown << rig.toolTip;
        }
        QStringList expected;
        for (int n = 14; n >= 0; --n)
            expected << QStringLiteral("Time to poll: %1").arg(n);
        expected << QStringLiteral("Time to poll: 15"); // reloaded once the passes are done
        QCOMPARE(shown, expected);
        QCOMPARE(rig.pollCount, qint16(15));
    }

    void negativeIntervalShowsItsValueBetweenPasses()
    {
        CountdownRig rig(-3);
        // A negative interval is already at or below zero, so the very first tick is a pass tick
        // and the reload puts -3 back unchanged.
        QVERIFY(rig.countdown.tick());
        QCOMPARE(rig.toolTip, QStringLiteral("Time to poll: -3"));
        QCOMPARE(rig.pollCount, qint16(-3));
    }

    void passTickRunsPackagesThenSchedulesThenReleasesTheReport()
    {
        // Interval 0 makes the first tick a pass tick, so the log holds that one tick and nothing
        // from counting.
        CountdownRig rig(0);
        QVERIFY(rig.countdown.tick());
        const QStringList expected{
            QStringLiteral("tip Report Scheduler polling..."),
            QStringLiteral("events"),
            QStringLiteral("BatchReport"),
            QStringLiteral("Schedchk"),
            QStringLiteral("release"),
            QStringLiteral("timer on"),
            QStringLiteral("tip Time to poll: 0"),
        };
        // Comparing the whole log fixes the order as well as the content: the polling text and the
        // event round come before the passes, the release after both, and the timer goes on before
        // the new count is shown.
        QCOMPARE(rig.log, expected);
    }

    void countingTickLetsEventsThrough()
    {
        CountdownRig rig(3);
        QVERIFY(!rig.countdown.tick());
        QCOMPARE(rig.log, (QStringList{QStringLiteral("tip Time to poll: 2"), QStringLiteral("events")}));
    }

    // A pass whose own failure path failed (its alert mail could not be sent, say) escapes with
    // the timer still off: the tick still runs the other pass, switches the timer on again and
    // reloads the count, and the next cycle polls as usual.
    void failingPassDoesNotStopThePolling_data()
    {
        QTest::addColumn<bool>("packagesFail");
        QTest::addColumn<bool>("schedulesFail");
        QTest::addColumn<int>("thrown"); // 0 a standard exception, 1 the program's error, 2 anything else
        QTest::newRow("package pass throws") << true << false << 0;
        QTest::newRow("schedule pass throws the program's error") << false << true << 1;
        QTest::newRow("both throw") << true << true << 0;
        QTest::newRow("something not an exception") << true << true << 2;
    }
    void failingPassDoesNotStopThePolling()
    {
        QFETCH(bool, packagesFail);
        QFETCH(bool, schedulesFail);
        QFETCH(int, thrown);
        CountdownRig rig(2);
        // Takes the rig by reference, so that it can switch the rig's own timer flag off, and the
        // kind of error by value.
        const auto failing = [&rig, thrown] {
            rig.timerOn = false;
            if (thrown == 2)
                throw 42;
            if (thrown == 1)
                throw EngineError(530, QStringLiteral("Authentication required"));
            throw std::runtime_error("Sending mail failed");
        };
        // The throw leaves before the pass switches its timer on again.
        rig.batchReport = packagesFail ? std::function<void()>(failing) : [] {};
        // The named std::function gives both branches one type to convert to; two different
        // lambdas have no common type.
        rig.schedchk = schedulesFail ? std::function<void()>(failing) : [] {};
        // Each call covers a single message, and a message that does not come fails the test.
        // Three are registered because Schedchk fails in three cycles, which also proves that the
        // error is reported every time.
        if (thrown == 1)
            for (int i = 0; i < 3; ++i)
                QTest::ignoreMessage(QtWarningMsg, "Quillbay: an error occured in Schedchk and was not handled: Authentication required [530]");

        // Interval 2 gives a pass on every third tick, so nine ticks hold three cycles. Were the
        // count not reloaded after a failure, the later numbers would shift.
        QCOMPARE(rig.passTicks(9), (QList<int>{3, 6, 9}));
        QVERIFY(rig.timerOn);
        QCOMPARE(rig.pollCount, qint16(2));
        // Three of each means that a failing package pass did not keep the schedule pass or the
        // release from running in the same tick.
        QCOMPARE(rig.log.count(QStringLiteral("BatchReport")), 3);
        QCOMPARE(rig.log.count(QStringLiteral("Schedchk")), 3);
        QCOMPARE(rig.log.count(QStringLiteral("release")), 3);
    }
};

// No widget or window is used, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(PollCountdownTest)
#include "tst_pollcountdown.moc"
