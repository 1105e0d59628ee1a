/*
 * Writes one schedule row and its parameter rows as a unit. The password is protected first, then
 * the insert and SaveParameters work on the same connection inside one transaction, and the commit
 * comes last.
 */
#include "editors/newschedule.h"

#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/schedulestore.h"
#include "engine/transaction.h"
#include "platform/dataprotection.h"

#include <QSqlQuery>

namespace qb {

qint64 StoreNewSchedule(const ScheduleRow &row, int parameterCount, const QStringList &names, const QStringList &values)
{
    // An empty password stays empty: the runner tells "no log-on" by it.
    const QString password = row.Password.isEmpty() ? QString() : DataProtection::protect(row.Password);
    Connection db;
    Transaction transaction(db);
    // Columns, question marks and values pair up by position, so a new column must go to the same
    // place in all three.
    QSqlQuery insert = db.query(
        QStringLiteral("INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, "
                       "NextRun, ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, "
                       "UserName, [Password], LoginReq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {row.SendTo, row.Subject, row.Message, row.StartDate, row.EndDate, row.RunAt, row.Frequency, row.NextRun,
         row.ReportPath, row.ReportTitle, row.Client, row.SelectionForm, row.Format, row.Parent, row.OriginalPath,
         row.UserName, password, row.LoginReq});
    // The parameter rows hang on this id; without one the throw leaves before the commit.
    const QVariant id = insert.lastInsertId();
    if (!id.isValid())
        throw EngineError(EngineError::Unspecified, QStringLiteral("The new schedule got no number."));
    SaveParameters(db, id.toLongLong(), parameterCount, names, values);
    transaction.commit();
    return id.toLongLong();
}

} // namespace qb
