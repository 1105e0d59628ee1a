/*
 * Moves one schedule between the schedule store and the dialog that edits it. Load fetches it,
 * Check tests the edited copy and returns the first refusal, Save writes it back, and Refresh
 * renews the cached report. Save does not call Check, so the caller has to do that first. Check
 * and Save accept a null report and then leave out the work that needs its fields.
 */
#include "editors/scheduleproperties.h"

#include "editors/formulacheck.h"
#include "engine/engineerror.h"
#include "engine/exportformats.h"
#include "engine/lookups.h"
#include "engine/reportsession.h"
#include "engine/schedulestore.h"

#include <QRegularExpression>

namespace qb::ScheduleProperties {

namespace {

[[noreturn]] void gone(qint64 ReportID)
{
    throw EngineError(EngineError::Unspecified, QStringLiteral("The schedule %1 no longer exists.").arg(ReportID));
}

QStringList valuesOf(const Schedule &schedule)
{
    QStringList values;
    for (const StoredParameter &p : schedule.parameters)
        values << p.value.toString();
    return values;
}

} // namespace

Schedule Load(qint64 ReportID)
{
    std::optional<Schedule> s = ScheduleStore().find(ReportID);
    if (!s)
        gone(ReportID);
    // Cuts a text such as 09:30:00 to 09:30, the shape Check demands.
    s->runAt = StoredTime::fromText(s->runAt.text().left(5));
    if (!s->logOn)
        s->userName.clear();
    return *s;
}

namespace {

bool isFolder(const QString &name)
{
    // The root is no row of Folders; names compare without letter case, as the desk windows' do.
    return name.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) == 0 || GetFolderID(name) != 0;
}

// Separators and blanks alone are no recipient: "; ;" is reduced to nothing and refused.
bool hasRecipient(const QString &sendTo)
{
    return !QString(sendTo).remove(u';').trimmed().isEmpty();
}

} // namespace

std::optional<SaveRefusal> Check(const Schedule &edited, const ReportSession *report)
{
    using Field = SaveRefusal::Field;
    if (!isFolder(edited.folder))
        return SaveRefusal{Field::Folder, UnknownFolder};
    if (ExportFormats::groupOf(edited.format) == ExportFormats::Group::None)
        return SaveRefusal{Field::Format, UnknownFormat};
    // The pattern wants two digits on both sides, so 9:30 is refused; the validity test is for
    // texts of the right shape that are no time, such as 25:00.
    static const QRegularExpression form(QStringLiteral("^\\d\\d:\\d\\d$"));
    if (!form.match(edited.runAt.text()).hasMatch() || !edited.runAt.time().isValid())
        return SaveRefusal{Field::RunTime, UnreadableRunTime};
    // Only a list that is too short is refused; one with extra values passes.
    if (report && edited.parameters.size() < report->parameterCount())
        return SaveRefusal{Field::Parameters, ParametersNotSet};
    if (const std::optional<FormulaFault> fault = FindFormulaFault(edited.selectionForm, report))
        return SaveRefusal{Field::Formula, fault->message, fault->position};
    if (!hasRecipient(edited.sendTo))
        return SaveRefusal{Field::SendTo, NoRecipient};
    return std::nullopt;
}

bool Save(const Schedule &edited, const ReportSession *report)
{
    Schedule schedule = edited;
    std::optional<QList<StoredParameter>> parameters;
    if (report)
        parameters = UpdateParameters(*report, valuesOf(edited));
    // Without a new list the copy keeps the edited parameters, and the false flag below tells the
    // store not to replace the stored ones.
    if (parameters)
        schedule.parameters = *parameters;
    return ScheduleStore().update(schedule, parameters.has_value());
}

void Refresh(qint64 ReportID, const ReportSession &report)
{
    const std::optional<Schedule> stored = ScheduleStore().find(ReportID, ScheduleStore::Password::Leave);
    if (!stored)
        gone(ReportID);
    const QString copy = CacheReport(stored->originalPath);
    ScheduleStore().setReport(ReportID, copy, report.recordSelectionFormula());
}

} // namespace qb::ScheduleProperties
