#pragma once

#include <QString>

namespace qb {

// Finding folders and schedules by the texts the desk windows show, and the report cache. None
// handles errors: they reach the caller. Text equality ignores letter case, for every letter
// ("Ärzte" is "ärzte").

// The FolderID of the folder with that name, 0 when there is none. "Overflow" [6] above 32767.
qint16 GetFolderID(const QString &FolderName);
// The ReportID of a schedule with that title in the folder of that name, 0 when there is none.
// "Overflow" [6] above 32767.
qint16 GetReportID(const QString &Title, const QString &Parent);
// False when a folder anywhere has that name, or it is the root's name "Desktop".
bool FolderNameFree(const QString &Name);

// What FillDesk needs of a desk window.
class DeskList
{
public:
    static constexpr int DeskIconFolder = 1;
    static constexpr int DeskIconSchedule = 2;

    virtual ~DeskList() = default;
    virtual void setCaption(const QString &caption) = 0;
    // The FolderID the window lists from now on (what its New Folder files under), as text.
    virtual void setFolderId(const QString &folderId) { (void)folderId; }
    virtual void clearItems() = 0;
    virtual void addItem(const QString &key, const QString &text, int icon) = 0;
    // Adds the packages (the desktop root only).
    virtual void AddBatches() = 0;
};

// Refills a desk window with one folder's schedules (by title) and sub-folders.
void FillDesk(const QString &FolderName, DeskList &DeskForm, int FolderID);

// Copies a report file into the program folder's Cache folder and returns the copy's path.
// The copy records the original's folder as its base, so a data file named relative to the
// report is still found from the cache. A copy that a schedule of another report file already
// uses under that name is never replaced: this file gets a name of its own ("Sales-2.rpt").
// Originals are told apart by their cleaned absolute paths, so the same file named another way
// ("rep/Sales.rpt", "/data//Sales.rpt") refreshes its own copy.
QString CacheReport(const QString &Path);

} // namespace qb
