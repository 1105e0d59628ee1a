// The Schedule History window over a program folder of many schedules and packages with a
// month of runs.
//
//   bench_historywindow make FOLDER SCHEDULES PACKAGES RUNS   a program folder: SCHEDULES single
//                                                  schedules, each with RUNS runs over the last
//                                                  30 days; PACKAGES packages of three reports,
//                                                  each with RUNS runs over the same days
//   bench_historywindow open FOLDER RELOADS         opens the main window and the history window
//                                                  on the folder, then reloads the window RELOADS
//                                                  times with the single-schedule tab shown, and
//                                                  prints the times and the resident memory
//
// "make" copies the build's template database (QB_PROGRAM_DIR, or the folder of this program's
// build) and writes the settings a set-up editor has. Every twentieth run failed.
#include "desktop/frmmain.h"
#include "desktop/frmviewer.h"
#include "desktop/historytrees.h"
#include "desktop/widgets/keyedtree.h"
#include "engine/connection.h"
#include "engine/database.h"
#include "engine/globals.h"
// Sources from before the history store (QB_BENCH_SOURCE_DIR) leave out the reading step.
#if __has_include("engine/historystore.h")
#include "engine/historystore.h"
#define QB_BENCH_HISTORY_STORE 1
#endif
#include "engine/registry.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QTextStream out(stdout);

// A line of /proc/self/status in MB.
long statusMegabytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).simplified().split(' ').first().toLong() / 1024;
    return -1;
}

// The heap in use and the heap held from the system, in MB (glibc).
QString heap()
{
    const struct mallinfo2 info = mallinfo2();
    return QStringLiteral("%1 of %2").arg((info.uordblks + info.hblkhd) >> 20).arg((info.arena + info.hblkhd) >> 20);
}

int make(const QString &folder, int schedules, int packages, int runs)
{
    QDir().mkpath(folder);
    for (const char *sub : {"Cache", "output", "Out"})
        QDir(folder).mkpath(QLatin1String(sub));
    qputenv("QUILLBAY_HOME", QFile::encodeName(folder));
    const QString templ = qEnvironmentVariableIsSet("QB_PROGRAM_DIR")
                              ? qEnvironmentVariable("QB_PROGRAM_DIR") + QStringLiteral("/Pagewick.dat")
                              : QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/Pagewick.dat");
    const QString live = qb::LiveDatabasePath();
    QFile::remove(live);
    if (!QFile::copy(templ, live)) {
        std::fprintf(stderr, "no template database at %s\n", qPrintable(templ));
        return 1;
    }
    QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner);
    for (const auto &[name, value] :
         {std::pair{"FirstRun", "False"}, std::pair{"Poll", "15"}, std::pair{"AlertWho", ""}})
        qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::SettingsKey, QLatin1String(name), QLatin1String(value));

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString report = folder + QStringLiteral("/Cache/orders.rpt");
    qb::g_ConnStr = qb::BuildConnStr();
    qb::Connection db;
    db.execute(QStringLiteral("BEGIN"));
    // The frequencies of the editors, one after the other; a schedule runs at a quarter hour.
    db.execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, "
                       "NextRun, ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, "
                       "UserName, Password, LoginReq) "
                       "SELECT 'sales@example.com;', 'Orders ' || i, 'The figures.', '2020-01-01', '3000-12-31', "
                       "printf('%02d:%02d', 6 + i % 12, 15 * (i % 4)), "
                       "CASE i % 5 WHEN 0 THEN 'Daily' WHEN 1 THEN 'Weekly' WHEN 2 THEN 'Monthly' "
                       "WHEN 3 THEN 'Weekdays' ELSE 'Weekends' END, date(?, '+1 day'), ?, 'Orders by customer ' || i, "
                       "'NONE', '', 'Acrobat Format (PDF)', 'Desktop', ?, '', '', 'F' FROM n"),
        {schedules, today, report, report});
    // The runs spread over the last 30 days, the newest yesterday.
    const QString day = QStringLiteral("date(?, '-' || (1 + r * 30 / ?) || ' days')");
    db.execute(QStringLiteral("WITH RECURSIVE r(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM r WHERE r + 1 < ?) "
                              "INSERT INTO ReportHistory (ReportID, LastRun, Status, ErrMsg) "
                              "SELECT ReportID, %1 || ' ' || RunAt || ':00', "
                              "CASE (ReportID + r) % 20 WHEN 0 THEN 'Failure' ELSE 'Success' END, "
                              "CASE (ReportID + r) % 20 WHEN 0 THEN 'Logon failed' ELSE 'None' END "
                              "FROM ReportScheduler, r ORDER BY 2")
                   .arg(day),
               {runs, today, runs});
    db.execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO ReportBatch (ClientName, Recipients, Frequency, RunTime, StartDate, EndDate, "
                       "Subject, Message, Destination, NextRunDate, BatchName, MailBatch) "
                       "SELECT 'NONE', 'audit@example.com;', CASE i % 3 WHEN 0 THEN 'Daily' WHEN 1 THEN 'Weekly' "
                       "ELSE 'Monthly' END, '07:00', '2020-01-01', '3000-12-31', 'Figures ' || i, 'The package.', ?, "
                       "date(?, '+1 day'), 'Figures ' || i, 'T' FROM n"),
        {packages, folder + QStringLiteral("/Out/"), today});
    db.execute(QStringLiteral("WITH m(m) AS (VALUES (1), (2), (3)) "
                              "INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, ReportFormat) "
                              "SELECT ReportID, m || '>orders', ?, 'MS Excel' FROM ReportBatch, m "
                              "ORDER BY ReportID, m"),
               {report});
    db.execute(QStringLiteral("WITH RECURSIVE r(r) AS (SELECT 0 UNION ALL SELECT r + 1 FROM r WHERE r + 1 < ?) "
                              "INSERT INTO ReportBatchHstry (ReportID, LastRun, Success, ErrMsg) "
                              "SELECT ReportID, %1 || ',' || RunTime || ':00', "
                              "CASE (ReportID + r) % 20 WHEN 0 THEN 'F' ELSE 'T' END, "
                              "CASE (ReportID + r) % 20 WHEN 0 THEN 'disk full' END FROM ReportBatch, r ORDER BY 2")
                   .arg(day),
               {runs, today, runs});
    db.execute(QStringLiteral("COMMIT"));
    out << "made " << folder << ": " << schedules << " schedules, " << packages << " packages, " << runs
        << " runs each\n";
    return 0;
}

// Lets the window lay out and paint what it shows, as the user would see it.
void settle(QWidget &window)
{
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
}

int open(const QString &folder, int reloads)
{
    qputenv("QUILLBAY_HOME", QFile::encodeName(folder));
    qb::g_ConnStr = qb::BuildConnStr();
    qb::FrmMain main;
    main.setPasses(qb::SchedulerPasses{[] {}, [] {}, [] {}});
    main.resize(1000, 760);
    main.show();
    settle(main);
    const long before = statusMegabytes("VmRSS:");

    QElapsedTimer timer;
    timer.start();
    main.mnuView_Click();
    qb::FrmViewer *viewer = qb::FrmViewer::instance();
    settle(main);
    const double first = timer.nsecsElapsed() / 1e6;
    const long opened = statusMegabytes("VmRSS:");
    const QString openedHeap = heap();

    // Reloads as Refresh History does with the single-schedule tab shown: both trees built,
    // every node of the schedule tree expanded.
    viewer->tabs()->setCurrentIndex(qb::FrmViewer::SingleReportsTab);
    settle(main);
    std::vector<double> times;
    for (int i = 0; i < reloads; ++i) {
        timer.restart();
        main.mnuRefHis_Click();
        settle(main);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Where a reload's time goes, one step at a time, each the best of three rounds.
    qb::KeyedTree &reports = *viewer->reportsTree();
    qb::KeyedTree &batch = *viewer->batchTree();
    std::vector<double> steps;
    for (int round = 0; round < 3; ++round) {
        std::size_t at = 0;
        const auto step = [&](const auto &work) {
            timer.restart();
            work();
            const double ms = timer.nsecsElapsed() / 1e6;
            if (round == 0)
                steps.push_back(ms);
            else
                steps[at] = std::min(steps[at], ms);
            ++at;
        };
        step([&] {
#ifdef QB_BENCH_HISTORY_STORE
            qb::Connection db;
            qb::HistoryStore(db).readSchedules({[](const QString &) {}, [](const qb::HistoryStore::Schedule &) {},
                                                [](const qb::HistoryStore::ScheduleRun &) {}});
#endif
        });
        step([&] { reports.clearNodes(); });
        step([&] { qb::HistoryTrees::buildSchedules(reports); });
        step([&] { qb::HistoryTrees::buildPackages(batch); });
        step([&] { reports.expandAll(); });
        step([&] { settle(main); });
    }
#ifndef QB_BENCH_HISTORY_STORE
    steps.front() = -1;
#endif

    batch.expandAll();
    settle(main);
    const long after = statusMegabytes("VmRSS:");
    std::sort(times.begin(), times.end());
    const int nodes = viewer->reportsTree()->nodeCount() + viewer->batchTree()->nodeCount();
    out << QStringLiteral("open ms %1; reload ms: best %2 median %3; nodes %4 (schedules %5, packages %6); "
                          "RSS MB: main window %7, with the history window %15, both trees expanded %8, peak %9; heap "
                          "MB in use: opened %17, expanded %18; steps ms: reading "
                          "the schedule rows alone %16, emptying the "
                          "schedule tree %10, building it %11, building the package tree %12, expanding the "
                          "schedule tree %13, painting %14\n")
               .arg(first, 0, 'f', 1)
               .arg(times.front(), 0, 'f', 1)
               .arg(times[times.size() / 2], 0, 'f', 1)
               .arg(nodes)
               .arg(viewer->reportsTree()->nodeCount())
               .arg(viewer->batchTree()->nodeCount())
               .arg(before)
               .arg(after)
               .arg(statusMegabytes("VmHWM:"))
               .arg(steps[1], 0, 'f', 1)
               .arg(steps[2], 0, 'f', 1)
               .arg(steps[3], 0, 'f', 1)
               .arg(steps[4], 0, 'f', 1)
               .arg(steps[5], 0, 'f', 1)
               .arg(opened)
               .arg(steps[0] < 0 ? QStringLiteral("n/a") : QString::number(steps[0], 'f', 1))
               .arg(openedHeap, heap());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == u"make")
        return make(args[2], args[3].toInt(), args[4].toInt(), args[5].toInt());
    if (args.size() == 4 && args[1] == u"open" && args[3].toInt() > 0)
        return open(args[2], args[3].toInt());
    std::fprintf(stderr, "usage: bench_historywindow make FOLDER SCHEDULES PACKAGES RUNS | open FOLDER RELOADS\n");
    return 2;
}
