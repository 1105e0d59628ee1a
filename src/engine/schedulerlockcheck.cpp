/*
 * Decides at each pass whether this process may run it, by asking one SchedulerLock kept between
 * calls. A lock that cannot be taken goes to reportFailure, which tells standard error, the
 * history and the alert mail. The reason is remembered in the shared state, so the same one is not
 * said at every poll.
 */
#include "engine/schedulerlockcheck.h"

#include "engine/engineerror.h"
#include "engine/errorinfo.h"
#include "engine/packagestore.h"
#include "engine/programfolder.h"
#include "engine/runcontext.h"
#include "engine/schedulerlock.h"
#include "engine/schedulestore.h"
#include "engine/standarderror.h"
#include "engine/startup.h"

#include <memory>

namespace qb {

namespace {

struct LockState
{
    QString folder;
    std::unique_ptr<SchedulerLock> lock;
    QString reported; // the failure last said, until the lock is taken again
};

void reportFailure(LockAsker asker, const QString &failure)
{
    const ErrorInfo error{EngineError::PathFileAccessNumber,
                          failure + QLatin1String(". No schedule or package runs until it can be taken.")};
    // Standard error comes first because it needs neither the database nor the mail. The history
    // row and the alert are wrapped separately, so a row that cannot be written does not cost the
    // alert.
    TellStandardError(error.text() + QLatin1String(" The scheduler asks again at each poll."));
    const RunContext run = ProgramRunContext();
    const QDateTime now = run.now();
    IgnoringFailure([&] {
        if (asker == LockAsker::Schedchk) {
            // No schedule is current: the row goes under 0, which no schedule has.
            AddHistory(run.connStr, 0, now, QStringLiteral("Failure"), error.description);
        } else {
            PackageStore(run.connStr).recordFailure(QString(), now, error.description);
        }
    });
    IgnoringFailure([&] {
        if (run.mail)
            SendErrorAlert(*run.mail, run.alertWho,
                           asker == LockAsker::Schedchk ? QStringLiteral("Schedchk") : QStringLiteral("BatchReport"),
                           error);
    });
}

} // namespace

bool HoldsSchedulerLock(LockAsker asker)
{
    static LockState state;
    // Another program folder needs its own lock; replacing the old object releases its lock
    // through the destructor.
    if (!state.lock || state.folder != ProgramFolder()) {
        state.folder = ProgramFolder();
        state.lock = std::make_unique<SchedulerLock>(state.folder);
        state.reported.clear();
    }
    switch (state.lock->acquire()) {
    case SchedulerLock::State::Held:
        if (!state.reported.isEmpty())
            TellStandardError(QStringLiteral("The scheduler lock is taken; the passes run again."));
        state.reported.clear();
        return true;
    case SchedulerLock::State::HeldElsewhere:
        // Forgets the last reason, so a later failure is said again even when its text is the
        // same.
        state.reported.clear();
        return false;
    case SchedulerLock::State::Failed:
        break;
    }
    if (state.lock->failureText() != state.reported) {
        // Stored before reporting, so an error raised while reporting does not make the next poll
        // repeat it.
        state.reported = state.lock->failureText();
        reportFailure(asker, state.reported);
    }
    return false;
}

} // namespace qb
