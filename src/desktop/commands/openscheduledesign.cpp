#include "desktop/commands/openscheduledesign.h"

#include "desktop/commands/scheduleselection.h"
#include "engine/engineerror.h"
#include "engine/errorinfo.h"
#include "engine/schedulestore.h"
#include "engine/sharedprocedures.h"

namespace qb {

namespace {
QString readOriginalPath(int reportId)
{
    return ScheduleStore().load(reportId, ScheduleStore::Password::Leave).originalPath;
}
} // namespace

OpenScheduleDesign::OpenScheduleDesign(PathReader reader)
    : m_reader(reader ? std::move(reader) : PathReader(readOriginalPath))
{
}

bool OpenScheduleDesign::lacksParameterValue(const EngineError &error)
{
    // The database driver's words for a statement run with fewer values than it has parameters.
    return error.description().contains(QLatin1String("Parameter count mismatch"), Qt::CaseInsensitive);
}

void OpenScheduleDesign::fromDesk(const DeskWindow *desk)
{
    if (!desk)
        return;
    QString path;
    for (int attempt = 1;; ++attempt) {
        try {
            // The selection is read again for each attempt, as the user may have moved on.
            path = m_reader(SelectedScheduleId(desk));
            break;
        } catch (const EngineError &e) {
            if (attempt < Attempts && lacksParameterValue(e))
                continue;
            ShowError(e.description(), e.number());
            return;
        } catch (...) {
            const ErrorInfo error = describeError(std::current_exception());
            ShowError(error.description, static_cast<int>(error.number));
            return;
        }
    }
    // A file the shell cannot open shows nothing, as the help file does not.
    ShellOpen(path, 3, QString(), QString(), QStringLiteral("open"));
}

} // namespace qb
