/*
 * Checks the order in which HistoryStore hands groups, entries and runs to its callbacks. Helper
 * methods insert rows through short-lived connections and return the new ids; two reader methods
 * turn each callback into one line of text, so a whole tree can be compared with a list of
 * expected lines. A new program folder is made before each test and dropped after it, which lets
 * the tests rely on empty tables and on ids rising in the order of insertion.
 */
#include "testprogramfolder.h"

#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/historystore.h"

#include <QtTest>

using namespace qb;

// The history window's reads over a real database file: everything it shows comes in the
// order it shows it, in one pass over one statement for each tree.
class HistoryStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestProgramFolder> folder;

    qint64 insert(const QString &sql, const QVariantList &values)
    {
        // last_insert_rowid() belongs to the connection that did the insert, so both statements
        // have to run on this same one; a second connection would answer 0.
        Connection db;
        db.execute(sql, values);
        return db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    // The frequency is a QVariant so that a test can pass a null one, which a schedule without a
    // frequency needs.
    int schedule(const QString &title, const QVariant &frequency)
    {
        return int(insert(QStringLiteral("INSERT INTO ReportScheduler (ReportTitle, Frequency, NextRun, RunAt) "
                                         "VALUES (?, ?, '2024-03-06', '09:00')"),
                          {title, frequency}));
    }
    // Leaving out the error stores NULL, which the reader lines show as empty text after the
    // status.
    void run(int schedule, const QString &lastRun, const QString &status, const QVariant &error = QVariant())
    {
        insert(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status, ErrMsg) VALUES (?, ?, ?, ?)"),
               {schedule, lastRun, status, error});
    }
    int package(const QString &name, const QString &frequency)
    {
        return int(insert(QStringLiteral("INSERT INTO ReportBatch (BatchName, Frequency, NextRunDate, RunTime) "
                                         "VALUES (?, ?, '2024-03-12', '07:00')"),
                          {name, frequency}));
    }
    void packageRun(int package, const QString &lastRun, const QString &success, const QVariant &error = QVariant())
    {
        insert(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success, ErrMsg) VALUES (?, ?, ?, ?)"),
               {package, lastRun, success, error});
    }
    int member(int package, const QString &title)
    {
        return int(insert(QStringLiteral("INSERT INTO ReportBatchDtls (ReportID, ReportTitle) VALUES (?, ?)"),
                          {package, title}));
    }

    // What the readers were given, one line each, in order.
    static QStringList schedules()
    {
        QStringList lines;
        Connection db;
        HistoryStore(db).readSchedules({
            [&](const QString &frequency) { lines << u"group "_qs + frequency.toLower(); },
            [&](const HistoryStore::Schedule &s) {
                lines << QStringLiteral("schedule %1 %2 %3 %4").arg(s.reportId).arg(s.title, s.nextRun, s.runAt);
            },
            [&](const HistoryStore::ScheduleRun &r) {
                lines << u"run "_qs + r.lastRun + u' ' + r.status + u' ' + r.errMsg;
            },
        });
        return lines;
    }
    static QStringList packages()
    {
        QStringList lines;
        Connection db;
        HistoryStore(db).readPackages({
            [&](const QString &frequency) { lines << u"group "_qs + frequency; },
            [&](const HistoryStore::Package &p) {
                lines << QStringLiteral("package %1 %2 %3 %4").arg(p.reportId).arg(p.name, p.nextRunDate, p.runTime);
            },
            [&](const HistoryStore::PackageRun &r) {
                // The error text is added only for a failed run, so a failure without a text ends
                // in a space.
                lines << u"run "_qs + r.lastRun + (r.success ? u" ok"_qs : u" failed "_qs + r.errMsg);
            },
            [&](const HistoryStore::PackageReport &r) {
                lines << QStringLiteral("report %1 %2").arg(r.detailId).arg(r.title);
            },
        });
        return lines;
    }

private slots:
    // Qt Test calls this before each test function and cleanup() after it, also when the test
    // failed, so no rows leak into the next one.
    void init()
    {
        folder = std::make_unique<test::TestProgramFolder>();
        folder->createLiveDatabase();
    }
    void cleanup() { folder.reset(); }

    void emptyTablesGiveNothing()
    {
        QVERIFY(schedules().isEmpty());
        QVERIFY(packages().isEmpty());
    }

    // Groups in the order of their first schedule, letter case ignored, schedules without a
    // frequency in a group of their own; under each schedule its ten newest runs, newest first.
    void schedulesInTreeOrder()
    {
        const int daily = schedule(u"Orders"_qs, u"Daily"_qs);
        const int weekly = schedule(u"Regions"_qs, u"Weekly"_qs);
        const int none = schedule(u"Loose"_qs, QVariant());
        // Stored after "Regions" and "Loose" and spelt in capitals, yet it must join the group
        // that "Orders" opened.
        const int daily2 = schedule(u"Stock"_qs, u"DAILY"_qs);
        // Twelve runs against a limit of ten: days 12 down to 3 are expected, days 2 and 1 drop
        // out. Day 11 alone fails, which shows that status and error text stay with their own run.
        for (int day = 1; day <= 12; ++day)
            run(daily, QStringLiteral("2024-02-%1 09:00:00").arg(day, 2, 10, QLatin1Char('0')),
                day == 11 ? u"Failure"_qs : u"Success"_qs, day == 11 ? QVariant(u"Logon failed"_qs) : QVariant());
        // Stored in another order than they ran; two at the same time: the one stored later is newer.
        run(weekly, u"2024-03-04 07:30:00"_qs, u"Success"_qs, u"first"_qs);
        run(weekly, u"2024-02-26 07:30:00"_qs, u"Success"_qs);
        run(weekly, u"2024-03-04 07:30:00"_qs, u"Success"_qs, u"second"_qs);
        // A run of a schedule that is gone shows nowhere.
        run(999, u"2024-03-01 00:00:00"_qs, u"Success"_qs);

        QStringList expected{u"group daily"_qs, QStringLiteral("schedule %1 Orders 2024-03-06 09:00").arg(daily)};
        for (int day = 12; day >= 3; --day)
            expected << (day == 11
                             ? u"run 2024-02-11 09:00:00 Failure Logon failed"_qs
                             : QStringLiteral("run 2024-02-%1 09:00:00 Success ").arg(day, 2, 10, QLatin1Char('0')));
        // "Stock" has no runs and is followed directly by the next group. Of the two runs at
        // 07:30:00 on 2024-03-04, "second" comes first because it was stored later. The schedule
        // without a frequency opens a group with an empty name.
        expected << QStringLiteral("schedule %1 Stock 2024-03-06 09:00").arg(daily2) << u"group weekly"_qs
                 << QStringLiteral("schedule %1 Regions 2024-03-06 09:00").arg(weekly)
                 << u"run 2024-03-04 07:30:00 Success second"_qs << u"run 2024-03-04 07:30:00 Success first"_qs
                 << u"run 2024-02-26 07:30:00 Success "_qs << u"group "_qs
                 << QStringLiteral("schedule %1 Loose 2024-03-06 09:00").arg(none);
        QCOMPARE(schedules(), expected);
    }

    // Under each package its ten newest runs, then its reports in the order stored; a package
    // without either stands alone.
    void packagesInTreeOrder()
    {
        const int figures = package(u"Figures"_qs, u"Weekly"_qs);
        const int month = package(u"Month end"_qs, u"Monthly"_qs);
        const int late = package(u"Late"_qs, u"Weekly"_qs);
        // The members of the two packages are stored in turn, so "Figures" owns the first and
        // third row; its reports must come out together and still in stored order.
        const int orders = member(figures, u"1>orders"_qs);
        const int stock = member(month, u"1>stock"_qs);
        const int regions = member(figures, u"2>regions"_qs);
        // Eleven runs, so only day 1 falls outside the ten newest.
        for (int day = 1; day <= 11; ++day)
            packageRun(figures, QStringLiteral("2024-02-%1,09:00:00").arg(day, 2, 10, QLatin1Char('0')),
                       day == 4 ? u"F"_qs : u"T"_qs, day == 4 ? QVariant(u"disk full"_qs) : QVariant());
        // A small "t" on purpose: the comparison is exact, so this run is expected as failed, with
        // no error text.
        packageRun(month, u"2024-03-01,06:00:00"_qs, u"t"_qs);

        // "Figures" was stored first, so Weekly leads. "Late" was stored after "Month end" but
        // belongs to Weekly, so it comes before the Monthly group.
        QStringList expected{u"group Weekly"_qs, QStringLiteral("package %1 Figures 2024-03-12 07:00").arg(figures)};
        for (int day = 11; day >= 2; --day)
            expected << (day == 4 ? u"run 2024-02-04,09:00:00 failed disk full"_qs
                                  : QStringLiteral("run 2024-02-%1,09:00:00 ok").arg(day, 2, 10, QLatin1Char('0')));
        expected << QStringLiteral("report %1 1>orders").arg(orders)
                 << QStringLiteral("report %1 2>regions").arg(regions)
                 << QStringLiteral("package %1 Late 2024-03-12 07:00").arg(late) << u"group Monthly"_qs
                 << QStringLiteral("package %1 Month end 2024-03-12 07:00").arg(month)
                 // Only "T" counts as a success, as the pass writes it.
                 << u"run 2024-03-01,06:00:00 failed "_qs << QStringLiteral("report %1 1>stock").arg(stock);
        QCOMPARE(packages(), expected);
    }

    // A missing table is the database's error, raised to the caller.
    void errorsReachTheCaller()
    {
        schedule(u"Orders"_qs, u"Daily"_qs);
        package(u"Figures"_qs, u"Weekly"_qs);
        {
            Connection db;
            // One table is dropped for each reader: the schedules need ReportHistory, the packages
            // need ReportBatchDtls. The block closes this connection before the readers open
            // theirs.
            db.execute(QStringLiteral("DROP TABLE ReportHistory"));
            db.execute(QStringLiteral("DROP TABLE ReportBatchDtls"));
        }
        // Both readers go through the same check, so neither may swallow the error and return a
        // shortened list.
        for (const auto &read : {std::function<QStringList()>(schedules), std::function<QStringList()>(packages)}) {
            try {
                read();
                QFAIL("no error");
            } catch (const EngineError &e) {
                QVERIFY2(e.description().contains(u"no such table"_qs), qPrintable(e.description()));
            }
        }
    }
};

QTEST_MAIN(HistoryStoreTest)
#include "tst_historystore.moc"
