#pragma once

#include <QString>
#include <QStringList>

namespace qb {

class Connection;
class ReportSession;

// The properties dialog's save by column, on a connection the caller holds (inside its
// transaction), until the dialog holds a Schedule of its own. Errors reach the caller.
void UpdateReport(Connection &db, int ReportID, const QString &ReportTitle, const QString &SendTo,
                  const QString &Subject, const QString &Message, const QString &RunAt, const QString &Frequency,
                  const QString &Format, const QString &SelectionForm, const QString &Parent, const QString &LoginReq,
                  const QString &UserName, const QString &Password);
// Replaces the schedule's stored values by UpdateParameters(report, listValues); a report without
// parameters keeps them.
void UpdateParameters(Connection &db, int ReportID, const ReportSession &report, const QStringList &listValues);

} // namespace qb
