/*
 * Reads and writes one schedule for the properties dialog with SQL of its own. Load gathers the
 * schedule and its parameters from a single query, Check returns the first refusal among the
 * edited values, Save makes its updates inside one transaction, and Refresh renews the cached
 * report file. Save does not call Check, so the caller has to do that first.
 */
#include "editors/schedulepropertiesstore.h"

#include "editors/formulacheck.h"
#include "engine/connection.h"
#include "engine/duetest.h"
#include "engine/engineerror.h"
#include "engine/exportformats.h"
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
    // The outer join gives one row per parameter, with the schedule's columns repeated in each. A
    // schedule without parameters still gives one row, its parameter columns null, so an empty
    // result can only mean that the schedule itself is gone.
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
    // Drops anything after the minutes: 09:30:00 becomes 09:30, the shape Check demands.
    p.runAt = rs.text(QStringLiteral("RunAt")).left(5);
    p.sendTo = rs.text(QStringLiteral("SendTo"));
    p.subject = rs.text(QStringLiteral("Subject"));
    p.message = rs.text(QStringLiteral("Message"));
    p.format = rs.text(QStringLiteral("Format"));
    p.frequency = rs.text(QStringLiteral("Frequency"));
    p.selectionForm = rs.text(QStringLiteral("SelectionForm"));
    p.loginReq = rs.text(QStringLiteral("LoginReq"));
    // With any other value the user name and password stay empty, even if the row holds some.
    if (p.loginReq == QLatin1String("T")) {
        p.userName = rs.text(QStringLiteral("UserName"));
        const QString stored = rs.text(QStringLiteral("Password"));
        p.password = stored.isEmpty() ? QString() : DataProtection::unprotect(stored);
    }
    // The cursor still stands on the first row, which carries the first parameter too, so the loop
    // starts without moving.
    for (; !rs.eof(); rs.moveNext()) {
        const QString name = rs.text(QStringLiteral("ParName"));
        // Passes over the single row of a schedule without parameters. Name and value are added
        // together below, so the same index in both lists means the same parameter.
        if (name.isEmpty())
            continue;
        p.parameterNames << name;
        p.parameterValues << rs.text(QStringLiteral("ParValue"));
    }
    return p;
}

namespace {

bool isFolder(const QString &name)
{
    // The root is no row of Folders; names compare without letter case, as the desk windows' do.
    return name.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) == 0 || GetFolderID(name) != 0;
}

// Text made only of semicolons and blanks, such as "; ;", counts as no recipient.
bool hasRecipient(const QString &sendTo)
{
    return !QString(sendTo).remove(u';').trimmed().isEmpty();
}

} // namespace

std::optional<SaveRefusal> Check(const ScheduleProperties &edited, const ReportSession *report)
{
    using Field = SaveRefusal::Field;
    if (!isFolder(edited.parent))
        return SaveRefusal{Field::Folder, UnknownFolder};
    if (ExportFormats::groupOf(edited.format) == ExportFormats::Group::None)
        return SaveRefusal{Field::Format, UnknownFormat};
    // The shape is tested apart from the reading: 9:30 fails the pattern, while 25:00 fits it and
    // is left for readTime to turn down.
    static const QRegularExpression form(QStringLiteral("^\\d\\d:\\d\\d$"));
    if (!form.match(edited.runAt).hasMatch() || !DueTest::readTime(edited.runAt).isValid())
        return SaveRefusal{Field::RunTime, UnreadableRunTime};
    // Without an open report there is no field count to compare with, so the list is not tested. A
    // longer list passes.
    if (report && edited.parameterValues.size() < report->parameterCount())
        return SaveRefusal{Field::Parameters, ParametersNotSet};
    if (const std::optional<FormulaFault> fault = FindFormulaFault(edited.selectionForm, report))
        return SaveRefusal{Field::Formula, fault->message, fault->position};
    if (!hasRecipient(edited.sendTo))
        return SaveRefusal{Field::SendTo, NoRecipient};
    return std::nullopt;
}

bool Save(int ReportID, const ScheduleProperties &edited, const ReportSession *report)
{
    Connection db;
    // The transaction holds the write lock from here, so the schedule cannot go between the
    // look and the writes.
    Transaction transaction(db);
    // Leaves before the first write, so nothing has to be undone.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ReportScheduler WHERE ReportID = ?"), {ReportID}).toInt() == 0)
        return false;
    UpdateReport(db, ReportID, edited.reportTitle, edited.sendTo, edited.subject, edited.message, edited.runAt,
                 edited.frequency, edited.format, edited.selectionForm, edited.parent, edited.loginReq, edited.userName,
                 edited.password);
    // With no report the field names are unknown, and the stored parameters are left alone.
    if (report)
        UpdateParameters(db, ReportID, *report, edited.parameterValues);
    // An error thrown by either update skips this line, so neither is committed.
    transaction.commit();
    return true;
}

void Refresh(int ReportID, const ReportSession &report)
{
    // Declared outside the block because the record set ends with it, before the file is copied
    // and a new connection writes.
    QString original;
    {
        RecordSet rs(QStringLiteral("SELECT OriginalPath FROM ReportScheduler WHERE ReportID = ?"), {ReportID});
        if (rs.eof())
            throw EngineError(EngineError::Unspecified,
                              QStringLiteral("The schedule %1 no longer exists.").arg(ReportID));
        original = rs.text(QStringLiteral("OriginalPath"));
    }
    // The copy has to come before the update: if it throws, the row keeps its earlier path and
    // formula.
    const QString copy = CacheReport(original);
    Connection db;
    db.execute(QStringLiteral("UPDATE ReportScheduler SET SelectionForm = ?, ReportPath = ? WHERE ReportID = ?"),
               {report.recordSelectionFormula(), copy, ReportID});
}

} // namespace qb::ScheduleStore
