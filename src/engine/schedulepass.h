#pragma once

#include "engine/engineerror.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

namespace qb {

struct ErrorInfo;
struct RunContext;
struct Schedule;

// One pass over the single schedules: every eligible schedule that is due is run, moved on by
// its frequency and recorded. A schedule that fails, or that is due but not exported or not
// mailed, gets a "Failure" row and an alert, stays due, and the pass goes on with the next one.
// Only a failure outside the schedules (the database cannot be read) ends the pass early, and a
// write that fails: a run that cannot be recorded would be mailed again at every poll, so no
// schedule runs until the database takes writes again (PassWrites). The pass never lets an error
// out and always ends with Timer1 on.
class SchedulePass
{
public:
    // Runs one due schedule; by default RunReport.
    using Runner = std::function<bool(const RunContext &, const Schedule &schedule)>;

    explicit SchedulePass(const RunContext &context, Runner runner = {});
    void run();

    static bool runSchedule(const RunContext &context, const Schedule &schedule);
    // Why a run that returned false sent nothing: a format that no export knows, or the mail of
    // the export that was not sent (with the mail's own reason when it is known).
    static EngineError notRunError(const RunContext &context, const Schedule &schedule);

private:
    void runCandidate(qint64 id, const QDate &today, const QDateTime &stamp);
    void runRow(const Schedule &schedule, const QDateTime &stamp);
    // The failure row (what and the cause's description) and the alert. sentUnrecorded names
    // what went out ("mailed") when the cause is that the run could not be recorded.
    void recordFailure(const QVariant &id, const QDateTime &stamp, const QString &what, const ErrorInfo &cause,
                       const QString &sentUnrecorded = {});

    const RunContext &m_context;
    Runner m_runner;
    // A write of this pass failed: no further schedule runs in it.
    bool m_writeFailed = false;
};

} // namespace qb
