// The scheduler's passes over a program folder of idle schedules and packages.
//
//   bench_schedulerpass make FOLDER SCHEDULES PACKAGES   a program folder whose schedules and
//                                                        packages are none of them due now
//   bench_schedulerpass time FOLDER PASSES               times PASSES passes (single schedules,
//                                                        then packages) and prints the figures
//   bench_schedulerpass loop FOLDER SECONDS              runs passes one after the other for
//                                                        that long (a writer measures meanwhile)
//
// "make" copies the build's template database (QB_PROGRAM_DIR, or the folder of this program's
// build) and writes the settings a set-up scheduler has. The idle rows are the kinds a real
// folder holds between runs: daily schedules that ran today (next run tomorrow), daily ones due
// later today, weekly and monthly ones due days ahead, and ended ones.
#include "engine/batchreport.h"
#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/database.h"
#include "engine/globals.h"
#include "engine/registry.h"
#include "engine/schedchk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds a folder in which nothing is due, then runs Schedchk and BatchReport over it to see what
// a pass costs when it finds no work. make fills the database in one transaction; time and loop
// open the folder through openFolder and run the two passes in the same order. The folder reaches
// the engine through QUILLBAY_HOME and g_ConnStr, process-wide state that must be set before a
// Connection or a pass is made. time also checks that the history tables are still empty, since a
// row that ran would spoil the figures.
QTextStream out(stdout);

// Returns the value with its unit, as the kernel writes it, such as "5120 kB". The name must
// include the colon, as everything after it is taken as the value. A missing line gives an empty
// string.
QString statusValue(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return QString::fromLatin1(line.mid(qstrlen(name)).simplified());
    return QString();
}

// Run times later today (up to 23:59), or none when the day is nearly over.
QString laterToday(const QTime &now)
{
    // QTime wraps at midnight, so the comparison finds a day that is nearly over: 21:30 gives
    // 23:30, while 22:30 gives 00:30, which is earlier, and so an empty string. Rows made with
    // this time are idle for two hours only; measure before then.
    const QTime later = now.addSecs(2 * 3600);
    return later > now ? later.toString(QStringLiteral("hh:mm")) : QString();
}

int make(const QString &folder, int schedules, int packages)
{
    QDir().mkpath(folder);
    for (const char *sub : {"Cache", "output", "Output", "Out"})
        QDir(folder).mkpath(QLatin1String(sub));
    // Set before the engine calls below, which are given no folder of their own.
    qputenv("QUILLBAY_HOME", QFile::encodeName(folder));
    const QString templ = qEnvironmentVariableIsSet("QB_PROGRAM_DIR")
                              ? qEnvironmentVariable("QB_PROGRAM_DIR") + QStringLiteral("/Pagewick.dat")
                              : QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/Pagewick.dat");
    const QString live = qb::LiveDatabasePath();
    // QFile::copy does not overwrite, so a database from an earlier make has to go first.
    QFile::remove(live);
    if (!QFile::copy(templ, live)) {
        std::fprintf(stderr, "no template database at %s\n", qPrintable(templ));
        return 1;
    }
    // The copy takes over the template's permissions, which may be read-only, and the inserts
    // below need to write.
    QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner);
    for (const auto &[name, value] :
         {std::pair{"FirstRun", "False"}, std::pair{"Poll", "15"}, std::pair{"AlertWho", ""}})
        qb::WriteRegString(qb::HKEY_LOCAL_MACHINE, qb::SettingsKey, QLatin1String(name), QLatin1String(value));

    // The clock is read once, so today, tomorrow and the later time agree even if midnight passes
    // during the work.
    const QDateTime now = QDateTime::currentDateTime();
    // This text also goes into SQLite's date(), which gives NULL for a form it cannot read, so
    // FormatDate has to return one it knows.
    const QString today = qb::FormatDate(now.date());
    const QString tomorrow = qb::FormatDate(now.date().addDays(1));
    const QString later = laterToday(now.time());
    if (later.isEmpty())
        std::fprintf(stderr, "the day is nearly over: no schedule is made due later today\n");
    qb::g_ConnStr = qb::BuildConnStr();
    qb::Connection db;
    db.execute(QStringLiteral("BEGIN"));
    // Of every eight: four ran today, two are due later today, one runs in a few days, one ended.
    const QString kinds = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO %1 SELECT %2 FROM (SELECT i, CASE WHEN i % 8 < 4 THEN 'ran' WHEN i % 8 < 6 THEN "
        "CASE WHEN ? = '' THEN 'ran' ELSE 'later' END WHEN i % 8 = 6 THEN 'ahead' ELSE 'ended' END AS kind FROM n)");
    // Midnight has already passed today, so for the other kinds only the dates keep a row from
    // being due.
    const QString runTime = QStringLiteral("CASE kind WHEN 'later' THEN ? ELSE '00:00' END");
    // An ended row has its next run one day after its end date: on 20 March it ended on the 10th
    // and would run next on the 11th. It is overdue by its next run and held back only by its end.
    const QString nextDate = QStringLiteral("CASE kind WHEN 'later' THEN ? WHEN 'ahead' THEN date(?, '+5 days') "
                                            "WHEN 'ended' THEN date(?, '-9 days') ELSE ? END");
    const QString endDate = QStringLiteral("CASE kind WHEN 'ended' THEN date(?, '-10 days') ELSE '3000-12-31' END");
    // The values are bound by position: the row count for the recursive query first, then those of
    // the select list from left to right, and last the later time that the kind test compares with
    // ''. Within the list, the end date takes one value, the run time one and the next run four. A
    // change to a fragment or to its place must be followed here.
    db.execute(
        kinds.arg(QStringLiteral("ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, "
                                 "Frequency, NextRun, ReportPath, ReportTitle, Client, SelectionForm, Format, "
                                 "Parent, OriginalPath, UserName, Password, LoginReq)"),
                  QStringLiteral("'sales@example.com;', 'Idle ' || i, 'The figures.', '2020-01-01', %1, %2, "
                                 "CASE kind WHEN 'ahead' THEN 'Weekly' ELSE 'Daily' END, %3, ?, 'Idle ' || i, "
                                 "'NONE', '', 'Acrobat Format (PDF)', 'Desktop', '', '', '', 'F'")
                      .arg(endDate, runTime, nextDate)),
        {schedules, today, later, today, today, today, tomorrow, folder + QStringLiteral("/Cache/idle.rpt"), later});
    // Here the run time comes before the end date in the column list, hence %2 before %1 and later
    // before today in the values.
    db.execute(kinds.arg(QStringLiteral("ReportBatch (ClientName, Recipients, Frequency, RunTime, StartDate, EndDate, "
                                        "Subject, Message, Destination, NextRunDate, BatchName, MailBatch)"),
                         QStringLiteral("'NONE', 'audit@example.com;', 'Monthly', %2, '2020-01-01', %1, 'Idle ' || i, "
                                        "'The package.', ?, %3, 'Idle ' || i, 'T'")
                             .arg(endDate, runTime, nextDate)),
               {packages, later, today, folder + QStringLiteral("/Out/"), today, today, today, tomorrow, later});
    // Gives each package one report. It reads the package IDs from ReportBatch, so it must follow
    // the insert above.
    db.execute(QStringLiteral("INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, ReportFormat) "
                              "SELECT ReportID, '1>Idle', ?, 'MS Excel' FROM ReportBatch"),
               {folder + QStringLiteral("/Cache/idle.rpt")});
    db.execute(QStringLiteral("COMMIT"));
    out << "made " << folder << ": " << schedules << " schedules, " << packages << " packages\n";
    return 0;
}

void openFolder(const QString &folder)
{
    qputenv("QUILLBAY_HOME", QFile::encodeName(folder));
    qb::g_ConnStr = qb::BuildConnStr();
}

int time(const QString &folder, int passes)
{
    openFolder(folder);
    std::vector<double> schedules, packages, both;
    for (int i = 0; i < passes; ++i) {
        QElapsedTimer timer;
        timer.start();
        qb::Schedchk();
        // The timer runs on through both passes, so the packages' share is the difference: 4.0 ms
        // here and 7.5 ms at the end give 3.5 ms for packages.
        const double s = timer.nsecsElapsed() / 1e6;
        qb::BatchReport();
        const double all = timer.nsecsElapsed() / 1e6;
        schedules.push_back(s);
        packages.push_back(all - s);
        both.push_back(all);
    }
    // Takes a copy, so sorting leaves the caller's times in order. It needs at least one value;
    // with an even count it picks the upper of the middle two, the third of four.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const auto best = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    qb::Connection db;
    const int history = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ReportHistory")).toInt() +
                        db.scalar(QStringLiteral("SELECT COUNT(*) FROM ReportBatchHstry")).toInt();
    // Each median is taken by itself, so those of schedules and packages need not add up to the
    // median of the whole pass.
    out << QStringLiteral("pass ms: best %1 median %2 (single schedules median %3, packages median %4); "
                          "rows run %5; RSS %6, peak %7\n")
               .arg(best(both), 0, 'f', 1)
               .arg(median(both), 0, 'f', 1)
               .arg(median(schedules), 0, 'f', 1)
               .arg(median(packages), 0, 'f', 1)
               .arg(history)
               .arg(statusValue("VmRSS:"), statusValue("VmHWM:"));
    // A folder with history fails the run through the exit code, though its figures are still
    // printed.
    return history == 0 ? 0 : 1;
}

int loop(const QString &folder, int seconds)
{
    openFolder(folder);
    QElapsedTimer timer;
    timer.start();
    int passes = 0;
    // The time is checked between passes, so the last one finishes and may overrun the limit. The
    // LL keeps a large number of seconds from overflowing int.
    while (timer.elapsed() < seconds * 1000LL) {
        qb::Schedchk();
        qb::BatchReport();
        ++passes;
    }
    out << "passes run: " << passes << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as one argument, so make with its three values has five.
    if (args.size() == 5 && args[1] == u"make")
        return make(args[2], args[3].toInt(), args[4].toInt());
    if (args.size() == 4 && args[1] == u"time")
        return time(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == u"loop")
        return loop(args[2], args[3].toInt());
    std::fprintf(stderr, "usage: bench_schedulerpass make FOLDER SCHEDULES PACKAGES | time FOLDER PASSES | "
                         "loop FOLDER SECONDS\n");
    return 2;
}
