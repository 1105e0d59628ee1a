#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qb {

class ReportSession;

// What the schedule properties dialog shows and saves of one single schedule.
struct ScheduleProperties
{
    QString reportTitle;
    QString originalPath;
    QString parent; // the folder's name
    QString runAt;  // "hh:mm"
    QString sendTo;
    QString subject;
    QString message;
    QString format;
    QString frequency;
    QString selectionForm;
    QString loginReq; // "T" or "F"
    QString userName;
    QString password; // in the clear
    // The stored parameter rows in stored order, or on saving the dialog's list.
    QStringList parameterNames;
    QStringList parameterValues;
};

namespace ScheduleStore {

// The schedule's row and its parameter rows; the password recovered from its protected form (a
// password stored in the clear is read as it is), user and password only when LoginReq is "T".
// Raises an error for a schedule that no longer exists, and whatever the database or the
// password's recovery raise.
ScheduleProperties Load(int ReportID);

// What keeps OK from saving, as the text to tell the user; nothing when the values may be saved.
// A run time the scheduler could not read, and a value list shorter than the report's
// parameters (after Clear Parameters), are refused before anything is written.
std::optional<QString> Check(const ScheduleProperties &edited, const ReportSession &report);

// Saves the row and, when the report has parameters, replaces its parameter rows by the list's
// values, in one transaction: both land or neither. Errors reach the caller.
void Save(int ReportID, const ScheduleProperties &edited, const ReportSession &report);

// Refresh: copies the schedule's report file into the cache again and stores the report's
// selection formula as the schedule's. The copy's path is stored too, so the schedule runs the
// copy just made. Errors reach the caller; nothing is stored when the copy fails.
void Refresh(int ReportID, const ReportSession &report);

inline const QString UnreadableRunTime = QStringLiteral("The Run Time must be a time of day as hh:mm, such as 09:30.");
inline const QString ParametersNotSet =
    QStringLiteral("Every parameter of the report needs a value: use Set Parameters before pressing OK.");

} // namespace ScheduleStore

} // namespace qb
