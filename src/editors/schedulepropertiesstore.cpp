#include "editors/schedulepropertiesstore.h"

#include "engine/connection.h"
#include "engine/duetest.h"
#include "engine/engineerror.h"
#include "engine/lookups.h"
#include "engine/recordset.h"
#include "engine/reportsession.h"
#include "engine/scheduleupdates.h"
#include "engine/transaction.h"
#include "platform/dataprotection.h"

#include <QRegularExpression>

namespace qb::ScheduleStore {

ScheduleProperties Load(int ReportID)
{
    RecordSet rs(QStringLiteral("SELECT s.ReportTitle, s.OriginalPath, s.Parent, s.RunAt, s.SendTo, s.Subject, "
                                "s.Message, s.Format, s.Frequency, s.SelectionForm, s.LoginReq, s.UserName, "
                                "s.[Password] AS Password, p.ParName, p.ParValue "
                                "FROM ReportScheduler s LEFT OUTER JOIN ReportParameter p ON p.ReportID = s.ReportID "
                                "WHERE s.ReportID = ? ORDER BY p.ParSeq"),
                 {ReportID});
    if (rs.eof())
        throw EngineError(EngineError::Unspecified, QStringLiteral("The schedule %1 no longer exists.").arg(ReportID));
    ScheduleProperties p;
    p.reportTitle = rs.text(QStringLiteral("ReportTitle"));
    p.originalPath = rs.text(QStringLiteral("OriginalPath"));
    p.parent = rs.text(QStringLiteral("Parent"));
    p.runAt = rs.text(QStringLiteral("RunAt")).left(5);
    p.sendTo = rs.text(QStringLiteral("SendTo"));
    p.subject = rs.text(QStringLiteral("Subject"));
    p.message = rs.text(QStringLiteral("Message"));
    p.format = rs.text(QStringLiteral("Format"));
    p.frequency = rs.text(QStringLiteral("Frequency"));
    p.selectionForm = rs.text(QStringLiteral("SelectionForm"));
    p.loginReq = rs.text(QStringLiteral("LoginReq"));
    if (p.loginReq == QLatin1String("T")) {
        p.userName = rs.text(QStringLiteral("UserName"));
        const QString stored = rs.text(QStringLiteral("Password"));
        p.password = stored.isEmpty() ? QString() : DataProtection::unprotect(stored);
    }
    for (; !rs.eof(); rs.moveNext()) {
        const QString name = rs.text(QStringLiteral("ParName"));
        if (name.isEmpty())
            continue;
        p.parameterNames << name;
        p.parameterValues << rs.text(QStringLiteral("ParValue"));
    }
    return p;
}

std::optional<QString> Check(const ScheduleProperties &edited, const ReportSession &report)
{
    static const QRegularExpression form(QStringLiteral("^\\d\\d:\\d\\d$"));
    if (!form.match(edited.runAt).hasMatch() || !DueTest::readTime(edited.runAt).isValid())
        return UnreadableRunTime;
    if (edited.parameterValues.size() < report.parameterCount())
        return ParametersNotSet;
    return std::nullopt;
}

void Save(int ReportID, const ScheduleProperties &edited, const ReportSession &report)
{
    Connection db;
    Transaction transaction(db);
    UpdateReport(db, ReportID, edited.reportTitle, edited.sendTo, edited.subject, edited.message, edited.runAt,
                 edited.frequency, edited.format, edited.selectionForm, edited.parent, edited.loginReq, edited.userName,
                 edited.password);
    UpdateParameters(db, ReportID, report, edited.parameterValues);
    transaction.commit();
}

void Refresh(int ReportID, const ReportSession &report)
{
    QString original;
    {
        RecordSet rs(QStringLiteral("SELECT OriginalPath FROM ReportScheduler WHERE ReportID = ?"), {ReportID});
        if (rs.eof())
            throw EngineError(EngineError::Unspecified,
                              QStringLiteral("The schedule %1 no longer exists.").arg(ReportID));
        original = rs.text(QStringLiteral("OriginalPath"));
    }
    const QString copy = CacheReport(original);
    Connection db;
    db.execute(QStringLiteral("UPDATE ReportScheduler SET SelectionForm = ?, ReportPath = ? WHERE ReportID = ?"),
               {report.recordSelectionFormula(), copy, ReportID});
}

} // namespace qb::ScheduleStore
