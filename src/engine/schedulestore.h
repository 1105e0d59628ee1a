#pragma once

#include "engine/schedule.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace qb {

class Connection;
class ReportSession;

// Where single schedules are kept: their rows, their parameter values and their run history.
// Nothing else reads or writes those tables. Each call opens its own connection from the
// connection string it was made with (g_ConnStr by default) and closes it before it returns;
// what one call writes lands together or not at all. Failures raise the database's error.
class ScheduleStore
{
public:
    ScheduleStore();
    explicit ScheduleStore(const QString &connStr);

    // Whether a read recovers the password of a schedule that logs on. What does not log on to
    // the report's database leaves it, so that a password this user cannot recover stops only
    // what needs it.
    enum class Password
    {
        Recover,
        Leave
    };

    // The schedule with its parameter values in stored order, its password recovered when it
    // logs on (a password stored in the clear is read as it stands); none when no schedule has
    // that id. Raises what the database or the password's recovery raise.
    std::optional<Schedule> find(qint64 id, Password password = Password::Recover) const;
    // The same, for a schedule that must be there: one that is gone raises "Either BOF or EOF is
    // True..." [3021], as reading past the end of a read does.
    Schedule load(qint64 id, Password password = Password::Recover) const;
    // The schedule when it may run on that day (start date on or before it, end date on or
    // after); none when it is gone or not eligible.
    std::optional<Schedule> findEligible(qint64 id, const QDate &today) const;
    // The ids of the eligible schedules that may be due at that moment, ascending (the pass's
    // candidates; the due test decides for each).
    QList<qint64> candidates(const QDateTime &now) const;
    // The schedules filed in a folder (by its name, letter case ignored), by title, then id: the
    // rows only, without parameter values and without the password.
    QList<Schedule> inFolder(const QString &folder) const;
    // The id of the first schedule with that title in that folder (letter case ignored), 0 when
    // there is none.
    qint64 idOf(const QString &title, const QString &folder) const;
    // Every schedule's report file and its copy in the cache: (original, copy) pairs.
    QList<std::pair<QString, QString>> reportCopies() const;

    // Stores a new schedule and its parameter values under the id the insert gives, and returns
    // that id. Its NextRun is the one given (the wizard gives the start date).
    qint64 insert(const Schedule &schedule) const;
    // Saves the columns the properties dialog edits (title, recipients, subject, message, run time,
    // frequency, format, selection formula, folder, log-on), and with withParameters the
    // parameter values too, replacing the stored ones. The report's paths, the dates and NextRun
    // stay. False when no schedule has the id: nothing is written then.
    bool update(const Schedule &schedule, bool withParameters) const;
    // The copy of the report the schedule runs and its selection formula, after a refresh.
    void setReport(qint64 id, const QString &reportPath, const QString &selectionForm) const;
    // Deletes the schedule and its parameter values, and its history rows unless kept.
    enum class History
    {
        Delete,
        Keep
    };
    void remove(qint64 id, History history) const;

    // A successful run: NextRun moves on to next, but only from the value the run was made for
    // (one changed meanwhile is newer and stays), and the "Success" history row is added, together.
    void recordRun(qint64 id, const StoredDate &ranFor, const QDate &next, const QDateTime &stamp) const;
    // One history row with these values.
    void addHistory(const QVariant &id, const QDateTime &lastRun, const QString &status, const QString &errMsg) const;

private:
    QString m_connStr;
};

// The procedures the editors and the runs know by these names, over the store.

// Stores a schedule's parameter values, in order, on a connection the caller holds (inside the
// transaction that inserted the schedule).
void SaveParameters(Connection &db, qint64 ReportID, const QList<StoredParameter> &parameters);

// Deletes the schedule, its parameter rows and its history rows. Errors reach the caller.
void DeleteReport(qint64 ReportID);

// A schedule's new title; no check that the title is free in its folder.
void RenameSchedule(qint64 ReportID, const QString &newTitle);

// For the folder store, on a connection the caller holds (inside its transaction): the schedules
// filed in a renamed folder follow it; the schedules filed in any of the folders are deleted with
// what DeleteReport takes with a schedule.
void MoveFolderSchedules(Connection &db, const QString &oldName, const QString &newName);
void DeleteFolderSchedules(Connection &db, const QStringList &folderNames);

// The properties dialog's columns of one schedule, on a connection the caller holds; the
// password is stored protected. False when no schedule has that id.
bool UpdateReport(Connection &db, const Schedule &schedule);

// The parameter values the properties dialog saves for a schedule: one per parameter field of the
// opened report, named after the field, its value the text in the same row of the dialog's value
// list. None for a report without parameters: its stored values stay. A list with fewer values
// than the report has fields raises "Subscript out of range" [9], so the schedule never keeps
// only part of its values.
std::optional<QList<StoredParameter>> UpdateParameters(const ReportSession &report, const QStringList &listValues);

// Inserts one ReportHistory row with the values bound. Errors reach the caller.
void AddHistory(const QString &connStr, const QVariant &ReportID, const QDateTime &LastRun, const QString &Status,
                const QString &ErrMsg);
void AddHistory(const QVariant &ReportID, const QDateTime &LastRun, const QString &Status, const QString &ErrMsg);

} // namespace qb
