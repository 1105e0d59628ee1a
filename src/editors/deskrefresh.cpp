/*
 * Refills the active desk window in one of two ways, chosen by its list's view. A details table is
 * filled by FolderDetails, while other views go through FillDesk, which writes to a DeskList; a
 * desk that isn't one is wrapped in an adapter passing each call on.
 */
#include "editors/deskrefresh.h"

#include "desktop/commands/detailsviews.h"
#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "engine/lookups.h"

namespace qb {

namespace {

// For desk windows that are not DeskLists themselves.
class DeskWindowList final : public DeskList
{
public:
    explicit DeskWindowList(DeskWindow &desk) : m_desk(desk) {}
    void setCaption(const QString &caption) override { m_desk.setCaption(caption); }
    void setFolderId(const QString &folderId) override { m_desk.setFolderId(folderId); }
    void clearItems() override { m_desk.list()->clear(); }
    void addItem(const QString &key, const QString &text, int icon) override
    {
        m_desk.list()->addItem(key, text, icon, 0);
    }
    void AddBatches() override { m_desk.AddBatches(); }

private:
    DeskWindow &m_desk;
};

} // namespace

void RefreshActiveDesk(const QString &folderName)
{
    DeskWindow *desk = ActiveDesk();
    if (!desk)
        return;
    const int folderId = GetFolderID(folderName);
    // A details table is refilled as one, with every column's text.
    if (desk->list()->view() == KeyedItemList::Details) {
        // FolderDetails is given the list and not the desk, so the desk's caption and folder id
        // are set here.
        desk->setCaption(folderName);
        desk->setFolderId(QString::number(folderId));
        FolderDetails(*desk->list(), folderName, folderId);
        return;
    }
    if (auto *list = dynamic_cast<DeskList *>(desk)) {
        FillDesk(folderName, *list, folderId);
    } else {
        // The adapter only refers to the desk and lives just for this call.
        DeskWindowList adapter(*desk);
        FillDesk(folderName, adapter, folderId);
    }
}

} // namespace qb
