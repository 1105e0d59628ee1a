#pragma once

#include <QString>
#include <QStringList>

namespace qb {

// The ReportScheduler row the schedule wizard stores, its columns in the table's order. The
// password is given in the clear; it is stored protected.
struct ScheduleRow
{
    QString SendTo;
    QString Subject;
    QString Message;
    QString StartDate; // yyyy-mm-dd
    QString EndDate;
    QString RunAt; // hh:mm
    QString Frequency;
    QString NextRun;
    QString ReportPath; // the cache copy
    QString ReportTitle;
    QString Client = QStringLiteral("NONE");
    QString SelectionForm;
    QString Format;
    QString Parent; // the folder's name
    QString OriginalPath;
    QString UserName;
    QString Password;
    QString LoginReq; // "T" or "F"
};

// Stores a new schedule and its parameter values (names[i], values[i] for i below
// parameterCount) in one transaction, the parameter rows under the id the insert gave, and
// returns that ReportID. A failure stores nothing and reaches the caller.
qint64 StoreNewSchedule(const ScheduleRow &row, int parameterCount, const QStringList &names,
                        const QStringList &values);

} // namespace qb
