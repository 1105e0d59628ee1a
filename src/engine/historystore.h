#pragma once

#include <QString>

#include <functional>

namespace qb {

class Connection;

// What the Schedule History window shows, read from the stored tables in the order the window
// shows it: the frequency groups in the order their first row was stored (letter case ignored,
// as the table compares), the schedules or packages of a group by their ReportID, and under each
// its newest runs. Each tree's rows come from statements prepared once and run for each group,
// walking the history index, so that the cost grows with the rows, not with their square.
// Errors reach the caller; what the reader was given before stays given.
class HistoryStore
{
public:
    // The runs read for each schedule and each package, newest first.
    static constexpr int RunsShown = 10;

    struct Schedule
    {
        int reportId = 0;
        QString title;
        QString nextRun;
        QString runAt;
    };
    struct ScheduleRun
    {
        QString lastRun;
        QString status;
        QString errMsg;
    };
    struct Package
    {
        int reportId = 0;
        QString name;
        QString nextRunDate;
        QString runTime;
    };
    struct PackageRun
    {
        QString lastRun;
        bool success = false;
        QString errMsg;
    };
    struct PackageReport
    {
        int detailId = 0;
        QString title;
    };

    // Called in tree order: a frequency, then each of its schedules followed by its runs.
    struct ScheduleReader
    {
        std::function<void(const QString &frequency)> frequency;
        std::function<void(const Schedule &)> schedule;
        std::function<void(const ScheduleRun &)> run;
    };
    // Called in tree order: a frequency, then each of its packages followed by its runs and
    // then its member reports in the order they were stored.
    struct PackageReader
    {
        std::function<void(const QString &frequency)> frequency;
        std::function<void(const Package &)> package;
        std::function<void(const PackageRun &)> run;
        std::function<void(const PackageReport &)> report;
    };

    explicit HistoryStore(Connection &db) : m_db(db) {}

    // The single schedules (ReportScheduler) with their newest ReportHistory rows.
    void readSchedules(const ScheduleReader &reader) const;
    // The packages (ReportBatch) with their newest ReportBatchHstry rows and their
    // ReportBatchDtls rows.
    void readPackages(const PackageReader &reader) const;

private:
    Connection &m_db;
};

} // namespace qb
