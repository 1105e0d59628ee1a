/*
 * Switches a desk window's list between icons and a details table, and fills that table. The
 * public FolderDetails and PackageDetails overloads lead to folderTable and packageTable, which
 * rebuild the list from the stores and let errors through; the View and Show commands catch them
 * for the error box. The setting View links the View commands, which write it, with StoredView,
 * which reads it back.
 */
#include "desktop/commands/detailsviews.h"

#include "engine/busyscope.h"
#include "desktop/commands/deskitemkeys.h"
#include "desktop/commands/desklisting.h"
#include "desktop/commands/deskopening.h"
#include "desktop/commands/deskprompts.h"
#include "desktop/commands/deskwindow.h"
#include "engine/lookups.h"
#include "engine/packagestore.h"
#include "engine/schedulestore.h"
#include "engine/registry.h"

namespace qb {

namespace {

void storeView(const char *value)
{
    WriteRegString(HKEY_LOCAL_MACHINE, SettingsKey, QStringLiteral("View"), QLatin1String(value));
}

// Empties the list before the rows are read, so a failure after this leaves the columns with the
// rows added so far, not the earlier contents.
void prepareTable(KeyedItemList &list, const QStringList &columns)
{
    list.clear();
    list.clearColumns();
    list.setView(KeyedItemList::Details);
    list.setFullRowSelect(true);
    list.setAllowColumnReorder(true);
    list.setHideColumnHeaders(false);
    for (const QString &caption : columns)
        list.addColumn(caption);
}

void setSubItems(KeyedItemList &list, const QString &key, const QStringList &texts)
{
    // Column 0 is the item's own text, so texts[0] goes to column 1. For a schedule the title
    // stands under "Report Name" and the frequency, texts[0], under "Frequency".
    for (int column = 1; column <= texts.size(); ++column)
        list.setSubItem(key, column, texts[column - 1]);
}

// Schedules are looked up by the folder's name but sub-folders by its id, so both arguments must
// mean the same folder.
void folderTable(KeyedItemList &list, const QString &folderName, int folderId, bool withPackages)
{
    BusyScope busy;
    prepareTable(list, {QStringLiteral("Report Name"), QStringLiteral("Frequency"), QStringLiteral("Output Format"),
                        QStringLiteral("Next Run"), QStringLiteral("Recipients")});
    for (const Schedule &schedule : ScheduleStore().inFolder(folderName)) {
        const QString key = ScheduleItemKey(schedule.id);
        list.addItem(key, schedule.title, DeskWindow::DeskIconSchedule);
        setSubItems(list, key, {schedule.frequency, schedule.format, schedule.nextRun.text(), schedule.sendTo});
    }
    // Sub-folders and packages get no sub-items; only their first column is filled.
    AddFolderItems(list, folderId);
    if (withPackages) {
        for (const Package &package : PackageStore().all())
            list.addItem(PackageItemKey(package.id), package.name, DeskWindow::DeskIconPackage);
    }
    // Comes last, so that the widths take every row into account.
    list.fitColumnsToContents();
}

// A batchName that is not null decides and packageId is ignored; with null the package is found by
// its id.
void packageTable(KeyedItemList &list, const QString *batchName, int packageId)
{
    BusyScope busy;
    prepareTable(list, {QStringLiteral("Report Name"), QStringLiteral("Path"), QStringLiteral("Output Format"),
                        QStringLiteral("Frequency"), QStringLiteral("Next Run")});
    const std::optional<Package> package =
        batchName ? PackageStore().findByName(*batchName) : PackageStore().find(packageId);
    // The columns are already set up, so an unknown package shows as an empty table.
    if (!package)
        return;
    for (const Package::Report &report : package->reports) {
        const QString key = PackageReportDetailsItemKey(report.detailId);
        list.addItem(key, report.title, DeskWindow::DeskIconPackageReport);
        // Frequency and next run belong to the package, so each of its reports repeats the same
        // two values.
        setSubItems(list, key, {report.path, report.format, package->frequency, package->nextRun.text()});
    }
    list.fitColumnsToContents();
}

} // namespace

void ApplyView(KeyedItemList &list, KeyedItemList::View view)
{
    // Only the presentation changes here; the columns and rows of the table come from prepareTable
    // and its callers.
    if (view == KeyedItemList::Details) {
        list.setHideColumnHeaders(false);
        list.setView(KeyedItemList::Details);
        return;
    }
    const bool large = view == KeyedItemList::LargeIcons;
    list.setArrange(large ? KeyedItemList::ArrangeTop : KeyedItemList::ArrangeLeft);
    list.setHideColumnHeaders(true);
    list.setView(view);
}

KeyedItemList::View StoredView()
{
    // A missing setting reads as "0", and toInt() turns text that is no number into 0, so both end
    // in the large icons.
    const int stored =
        ReadRegString(HKEY_LOCAL_MACHINE, SettingsKey, QStringLiteral("View"), QStringLiteral("0")).toInt();
    switch (stored) {
    case 1:
    case 2:
        return KeyedItemList::SmallIcons;
    case 3:
        return KeyedItemList::Details;
    default:
        return KeyedItemList::LargeIcons;
    }
}

void ViewIcons(DeskWindow *desk)
{
    if (desk)
        ApplyView(*desk->list(), KeyedItemList::LargeIcons);
    storeView("0");
}

void ViewList(DeskWindow *desk)
{
    // The small icons, though the setting says "list".
    if (desk)
        ApplyView(*desk->list(), KeyedItemList::SmallIcons);
    storeView("2");
}

void ViewDetails(DeskWindow *desk)
{
    if (desk) {
        try {
            // Two packages may share a name: the window's own package, by its id.
            if (ShowsPackage(*desk) && desk->packageId() != 0) {
                PackageDetails(*desk->list(), desk->packageId());
            } else if (ShowsPackage(*desk)) {
                // Without an id the name is cut from the caption: "Package - Sales" loses its 10
                // leading characters and gives "Sales".
                PackageDetails(*desk->list(), desk->caption().mid(PackageCaptionPrefix.size()));
            } else {
                const int folderId = desk->folderId().toInt();
                FolderDetails(*desk->list(), FolderNameOf(folderId, desk->caption()), folderId);
            }
        } catch (...) {
            ShowCaughtError();
        }
    }
    // Outside the try block, so the choice is stored even when the table could not be filled.
    storeView("3");
}

void ShowFolderDetails(DeskWindow *desk, const QString &folderName)
{
    if (!desk)
        return;
    try {
        FolderDetails(*desk->list(), folderName);
    } catch (...) {
        ShowCaughtError();
    }
}

void ShowPackageDetails(DeskWindow *desk, const QString &batchName)
{
    if (!desk)
        return;
    try {
        PackageDetails(*desk->list(), batchName);
    } catch (...) {
        ShowCaughtError();
    }
}

void FolderDetails(KeyedItemList &list, const QString &folderName)
{
    // With only a name to go by, the root is recognised by its name, and the id has to be looked
    // up.
    folderTable(list, folderName, GetFolderID(folderName), folderName == DesktopName);
}

void FolderDetails(KeyedItemList &list, const QString &folderName, int folderId)
{
    // Here the id decides: 0 is the root and lists the packages, whatever the name says.
    folderTable(list, folderName, folderId, folderId == 0);
}

void PackageDetails(KeyedItemList &list, const QString &batchName)
{
    packageTable(list, &batchName, 0);
}

void PackageDetails(KeyedItemList &list, int packageId)
{
    packageTable(list, nullptr, packageId);
}

} // namespace qb
