#pragma once

#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>

namespace qb {

struct RunContext;

// One pass over the single schedules: every eligible schedule that is due is run, moved on by
// its frequency and recorded. A failure ends the pass with a "Failure" row and an alert mail;
// the pass never lets an error out and always ends with Timer1 on.
class SchedulePass
{
public:
    // Runs one due schedule row; by default RunReport with the row's columns.
    using Runner = std::function<bool(const RunContext &, const QSqlRecord &schedule)>;

    explicit SchedulePass(const RunContext &context, Runner runner = {});
    void run();

    static bool runScheduleRow(const RunContext &context, const QSqlRecord &schedule);

private:
    const RunContext &m_context;
    Runner m_runner;
};

} // namespace qb
