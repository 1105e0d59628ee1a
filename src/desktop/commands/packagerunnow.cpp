/*
 * Runs a package on demand: the desk selection gives the id, RunPackageNow does the work, and the
 * outcome it returns picks one of three message boxes.
 */
#include "desktop/commands/packagerunnow.h"

#include "desktop/commands/packagereportref.h"
#include "desktop/commands/deskhost.h"
#include "engine/batchreport.h"
#include "engine/prompting.h"

namespace qb {

void PackageRunNow::fromDesk(const DeskWindow *desk, DeskHost &host)
{
    if (const std::optional<int> id = PackageReportRef::packageIdOf(desk))
        run(*id, host);
}

void PackageRunNow::run(int packageId, DeskHost &host)
{
    using Outcome = PackagePass::RunNowResult::Outcome;
    const PackagePass::RunNowResult result = RunPackageNow(packageId);
    // The reload comes before the boxes and whatever the outcome, even NotFound, so an open
    // history window does not wait for the user to answer the message.
    host.reloadHistory();
    switch (result.outcome) {
    case Outcome::Success:
        MsgBox(QStringLiteral("Package executed successfully!"), MessageButtons::OK, MessageIcon::Information);
        break;
    case Outcome::NotFound:
        MsgBox(QStringLiteral("The package no longer exists. It may have been deleted since the list was shown."),
               MessageButtons::OK, MessageIcon::Exclamation);
        break;
    case Outcome::Failure:
        MsgBox(QStringLiteral("An error was encountered. ") + result.error.text(), MessageButtons::OK,
               MessageIcon::Exclamation);
        break;
    }
}

} // namespace qb
