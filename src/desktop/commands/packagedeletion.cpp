/*
 * Deletes packages and single package reports for the desk and history windows. Each path asks
 * first, then changes the database through PackageStore, and only after success updates what is on
 * screen. A desk window takes the item out of its list itself, while the history window is
 * reloaded as a whole. The two also differ on a package's last report: the desk removes the
 * emptied package, the history keeps it.
 */
#include "desktop/commands/packagedeletion.h"

#include "desktop/widgets/childwindow.h"
#include "desktop/commands/deskhost.h"
#include "desktop/commands/deskitemkeys.h"
#include "desktop/commands/packagereportref.h"
#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "engine/engineerror.h"
#include "engine/errorinfo.h"
#include "engine/globals.h"
#include "engine/packagestore.h"
#include "engine/prompting.h"
#include "engine/sharedprocedures.h"

#include <QPointer>
#include <QWidget>

namespace qb {

namespace {

constexpr int NoCurrentRecord = 3021;

bool confirmed(const QString &question)
{
    return MsgBox(question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

// Call it only inside a catch block, as it describes the exception being handled.
void showFailure()
{
    const ErrorInfo error = describeError(std::current_exception());
    ShowError(error.description, static_cast<int>(error.number));
}

// Takes a deleted package's item out of every open desk window but one.
void forgetPackage(int packageId, const QWidget *except)
{
    // Slots count from 1, and closed ones give null. The icon is tested along with the id, because
    // only package items are meant.
    for (int i = 1; i < g_Desks.size(); ++i) {
        DeskWindow *desk = DeskAt(i);
        if (!desk || desk->widget() == except || !desk->list())
            continue;
        KeyedItemList *list = desk->list();
        for (const QString &key : list->keys())
            if (list->icon(key) == DeskWindow::DeskIconPackage && PackageIdInKey(key) == packageId)
                list->removeItem(key);
    }
}

} // namespace

void PackageDeletion::deletePackage(int packageId)
{
    PackageStore().remove(packageId);
}

void PackageDeletion::fromDesk(DeskWindow *desk)
{
    KeyedItemList *list = desk ? desk->list() : nullptr;
    const QString key = list ? list->selectedKey() : QString();
    if (key.isEmpty() || list->text(key).isEmpty())
        return;
    if (list->icon(key) == DeskWindow::DeskIconPackageReport) {
        deskReport(desk, key);
        return;
    }
    // The icon is tested before the question, so folders and schedules end here without a box.
    if (list->icon(key) != DeskWindow::DeskIconPackage ||
        !confirmed(QStringLiteral("Delete the current batch? All scheduled reports will be deleted.")))
        return;
    try {
        const std::optional<int> packageId = PackageReportRef::packageIdOf(desk);
        // Thrown rather than returned, so that a selection without a package id reaches the same
        // error box as a failed deletion.
        if (!packageId)
            throw EngineError::typeMismatch();
        deletePackage(*packageId);
    } catch (...) {
        showFailure();
        return;
    }
    // Reached only when the deletion succeeded; after a failure the item stays in the list.
    list->removeItem(key);
}

void PackageDeletion::deskReport(DeskWindow *desk, const QString &key)
{
    if (!confirmed(QStringLiteral("Remove the current report from the batch?")))
        return;
    int packageId = 0;
    int remaining = 0;
    try {
        const std::optional<int> detailId = PackageReportRef::detailIdOf(desk);
        if (!detailId)
            throw EngineError::typeMismatch();
        // A package without reports goes with its last one.
        const std::optional<PackageStore::RemovedReport> removed =
            PackageStore().removeReport(*detailId, PackageStore::EmptyPackage::Remove);
        // Nothing removed means the report was already gone. The user is told, and the item stays
        // in the list.
        if (!removed)
            throw EngineError(NoCurrentRecord, QStringLiteral("The report is no longer in its package; it may have "
                                                              "been removed since the list was shown."));
        // Copied out, because the result ends with the try block and both values are needed after
        // the pause.
        packageId = int(removed->packageId);
        remaining = removed->remaining;
    } catch (...) {
        showFailure();
        return;
    }

    // Gone from the list before the pause, so that nobody can ask to delete it again meanwhile.
    desk->list()->removeItem(key);
    // The window the command was given in, which the pause may see closed.
    QPointer<QWidget> window = desk->widget();
    // From here on only the QPointer is used, not desk: it turns null if the window is destroyed
    // during the pause.
    Pause(3);
    // With two reports, removing one leaves remaining at 1 and the window open; removing the other
    // gives 0, and the package is already deleted with it. This window is skipped in the clean-up
    // because it is closed next.
    if (remaining == 0) {
        forgetPackage(packageId, window);
        UnloadWindow(window);
    }
}

void PackageDeletion::fromHistory(const HistorySelection &node, DeskHost &host)
{
    if (node.kind == HistoryNodeKind::Package) {
        // The number is the count of reports shown under the node: with 3 members the question
        // says "All 3 scheduled reports".
        if (!confirmed(QStringLiteral("Delete the current batch? All ") + QString::number(node.members) +
                       QStringLiteral(" scheduled reports will be deleted.")))
            return;
        try {
            deletePackage(node.reportId);
        } catch (...) {
            showFailure();
            return;
        }
    } else if (node.kind == HistoryNodeKind::PackageReport) {
        if (!confirmed(QStringLiteral("Remove the current report from the batch?")))
            return;
        try {
            // The package stays, also without reports.
            PackageStore().removeReport(node.detailId, PackageStore::EmptyPackage::Keep);
        } catch (...) {
            showFailure();
            return;
        }
    } else {
        return;
    }
    // Runs only after a successful change; a refused question, a failure or another kind of node
    // has returned before.
    host.reloadHistory();
}

} // namespace qb
