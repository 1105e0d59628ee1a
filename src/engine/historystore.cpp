#include "engine/historystore.h"

#include "engine/connection.h"
#include "engine/engineerror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qb {

namespace {

// Each Frequency of a table once, letter case ignored as the column compares, in the order of
// the first row stored with it.
QVariantList frequencies(Connection &db, const char *table)
{
    QVariantList groups;
    QSqlQuery rows = db.query(
        QStringLiteral("SELECT Frequency FROM %1 GROUP BY Frequency ORDER BY MIN(ReportID)").arg(QLatin1String(table)));
    while (rows.next())
        groups << rows.value(0);
    if (rows.lastError().isValid())
        throw EngineError::fromSql(rows.lastError());
    return groups;
}

// A statement prepared once and run again for each frequency group, read forward.
class GroupStatement
{
public:
    GroupStatement(Connection &db, const QString &sql) : m_query(db.database())
    {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql))
            throw EngineError::fromSql(m_query.lastError());
    }
    // A null frequency is that of the rows without one: "IS" matches them.
    void run(const QVariant &frequency)
    {
        m_query.bindValue(0, frequency);
        if (!m_query.exec())
            throw EngineError::fromSql(m_query.lastError());
    }
    // The next row; the database's error, if any, instead of an early end.
    bool next()
    {
        if (m_query.next())
            return true;
        if (m_query.lastError().isValid())
            throw EngineError::fromSql(m_query.lastError());
        return false;
    }
    QString text(int column) const { return m_query.value(column).toString(); }
    int number(int column) const { return m_query.value(column).toInt(); }

private:
    QSqlQuery m_query;
};

} // namespace

// A group's rows come from two statements in the same order of ReportID: the schedules or
// packages themselves, and their runs joined to them in the order of the history index, all of
// a schedule's runs (the purge keeps a month of them) newest first. The runs after the tenth are
// passed over here rather than limited by a subquery for each schedule, which costs the
// database more than reading them; the schedule's own columns are read once, not with every run.
void HistoryStore::readSchedules(const ScheduleReader &reader) const
{
    enum Column
    {
        ReportID,
        ReportTitle,
        NextRun,
        RunAt
    };
    enum RunColumn
    {
        RunReportID,
        LastRun,
        Status,
        ErrMsg
    };
    const QVariantList groups = frequencies(m_db, "ReportScheduler");
    GroupStatement schedules(m_db, QStringLiteral("SELECT ReportID, ReportTitle, NextRun, RunAt FROM ReportScheduler "
                                                  "WHERE Frequency IS ? ORDER BY ReportID"));
    GroupStatement runs(m_db,
                        QStringLiteral("SELECT h.ReportID, h.LastRun, h.Status, h.ErrMsg FROM ReportScheduler AS s "
                                       "JOIN ReportHistory AS h ON h.ReportID = s.ReportID WHERE s.Frequency IS ? "
                                       "ORDER BY s.ReportID, h.LastRun DESC, h.HistoryID DESC"));
    for (const QVariant &frequency : groups) {
        reader.frequency(frequency.toString());
        schedules.run(frequency);
        runs.run(frequency);
        bool run = runs.next();
        while (schedules.next()) {
            const int reportId = schedules.number(ReportID);
            reader.schedule({reportId, schedules.text(ReportTitle), schedules.text(NextRun), schedules.text(RunAt)});
            for (int shown = 0; run && runs.number(RunReportID) <= reportId; run = runs.next())
                if (runs.number(RunReportID) == reportId && shown++ < RunsShown)
                    reader.run({runs.text(LastRun), runs.text(Status), runs.text(ErrMsg)});
        }
    }
}

void HistoryStore::readPackages(const PackageReader &reader) const
{
    enum Column
    {
        ReportID,
        BatchName,
        NextRunDate,
        RunTime
    };
    enum RunColumn
    {
        RunReportID,
        LastRun,
        Success,
        ErrMsg
    };
    enum MemberColumn
    {
        MemberReportID,
        DetailID,
        ReportTitle
    };
    const QVariantList groups = frequencies(m_db, "ReportBatch");
    GroupStatement packages(m_db, QStringLiteral("SELECT ReportID, BatchName, NextRunDate, RunTime FROM ReportBatch "
                                                 "WHERE Frequency IS ? ORDER BY ReportID"));
    GroupStatement runs(m_db, QStringLiteral("SELECT h.ReportID, h.LastRun, h.Success, h.ErrMsg FROM ReportBatch AS b "
                                             "JOIN ReportBatchHstry AS h ON h.ReportID = b.ReportID "
                                             "WHERE b.Frequency IS ? "
                                             "ORDER BY b.ReportID, h.LastRun DESC, h.HistoryID DESC"));
    GroupStatement members(m_db, QStringLiteral("SELECT d.ReportID, d.DetailID, d.ReportTitle FROM ReportBatch AS b "
                                                "JOIN ReportBatchDtls AS d ON d.ReportID = b.ReportID "
                                                "WHERE b.Frequency IS ? ORDER BY b.ReportID, d.DetailID"));
    for (const QVariant &frequency : groups) {
        reader.frequency(frequency.toString());
        packages.run(frequency);
        runs.run(frequency);
        members.run(frequency);
        bool run = runs.next();
        bool member = members.next();
        while (packages.next()) {
            const int reportId = packages.number(ReportID);
            reader.package({reportId, packages.text(BatchName), packages.text(NextRunDate), packages.text(RunTime)});
            for (int shown = 0; run && runs.number(RunReportID) <= reportId; run = runs.next())
                if (runs.number(RunReportID) == reportId && shown++ < RunsShown)
                    reader.run({runs.text(LastRun), runs.text(Success) == u"T", runs.text(ErrMsg)});
            for (; member && members.number(MemberReportID) <= reportId; member = members.next())
                if (members.number(MemberReportID) == reportId)
                    reader.report({members.number(DetailID), members.text(ReportTitle)});
        }
    }
}

} // namespace qb
