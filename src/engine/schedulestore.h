#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace qb {

class Connection;
class ReportSession;

// Writes single schedules for the editors. Each opens its own connection from g_ConnStr.

// Stores the parameter values of the schedule the wizard has just inserted (the one with the
// largest ReportID): names[i] and values[i] for i below Count, in parameter order. A Count beyond
// what the lists hold stores the rows before it and fails on the first missing one. Errors are
// shown in the standard error box.
void SaveParameters(int Count, const QStringList &names, const QStringList &values);
// The same rows for the schedule ReportID, on a connection the caller holds (inside the
// transaction that inserted the schedule). Errors reach the caller.
void SaveParameters(Connection &db, qint64 ReportID, int Count, const QStringList &names,
                    const QStringList &values);

// Deletes the schedule, its parameter rows and its history rows. Errors reach the caller.
void DeleteReport(int ReportID);

// Saves the properties dialog's columns of one schedule; the password is stored protected.
// True when the statement ran (also when no row has that number); errors are shown, false.
bool UpdateReport(int ReportID, const QString &ReportTitle, const QString &SendTo,
                  const QString &Subject, const QString &Message, const QString &RunAt,
                  const QString &Frequency, const QString &Format, const QString &SelectionForm,
                  const QString &Parent, const QString &LoginReq, const QString &UserName,
                  const QString &Password);
// The same update on a connection the caller holds (inside its transaction). Errors reach the
// caller.
void UpdateReport(Connection &db, int ReportID, const QString &ReportTitle, const QString &SendTo,
                  const QString &Subject, const QString &Message, const QString &RunAt,
                  const QString &Frequency, const QString &Format, const QString &SelectionForm,
                  const QString &Parent, const QString &LoginReq, const QString &UserName,
                  const QString &Password);

// Replaces the schedule's stored parameter values: one row per parameter field of the opened
// report, named after the field, its value the text in the same row of the dialog's value list.
// A report without parameters keeps its old rows. A list with fewer values than the report has
// fields is refused before anything is deleted ("Subscript out of range" [9]), and the rows are
// replaced in one transaction, so the schedule never keeps only part of its values. Errors are
// shown, false.
bool UpdateParameters(int ReportID, const ReportSession &report, const QStringList &listValues);
// The same rewrite on a connection the caller holds (inside its transaction). Errors reach the
// caller.
void UpdateParameters(Connection &db, int ReportID, const ReportSession &report, const QStringList &listValues);

// Inserts one ReportHistory row with the values bound. Errors reach the caller.
void AddHistory(const QString &connStr, const QVariant &ReportID, const QDateTime &LastRun,
                const QString &Status, const QString &ErrMsg);
void AddHistory(const QVariant &ReportID, const QDateTime &LastRun, const QString &Status,
                const QString &ErrMsg);
// The same on an open connection, inside whatever transaction it is in.
void AddHistory(Connection& connection, const QVariant& ReportID, const QDateTime& LastRun,
                const QString& Status, const QString& ErrMsg);

} // namespace qb
