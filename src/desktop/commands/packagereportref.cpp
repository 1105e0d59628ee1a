#include "desktop/commands/packagereportref.h"

#include "desktop/commands/deskitemkeys.h"
#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"

namespace qb {

namespace {

// 0 is what the keys give for an id they do not carry.
std::optional<int> storedId(int id)
{
    return id > 0 ? std::optional<int>(id) : std::nullopt;
}

// The selected item's key when the item is of that kind.
QString selectedKey(const DeskWindow *desk, int icon)
{
    const KeyedItemList *list = desk ? desk->list() : nullptr;
    if (!list)
        return {};
    const QString key = list->selectedKey();
    return !key.isEmpty() && list->icon(key) == icon && !list->text(key).isEmpty() ? key : QString();
}

} // namespace

std::optional<int> PackageReportRef::detailIdOf(const DeskWindow *desk)
{
    return storedId(DetailIdOfKey(selectedKey(desk, DeskWindow::DeskIconPackageReport)));
}

std::optional<int> PackageReportRef::detailIdOf(const HistorySelection &node)
{
    return node.kind == HistoryNodeKind::PackageReport ? storedId(node.detailId) : std::nullopt;
}

std::optional<int> PackageReportRef::packageIdOf(const DeskWindow *desk)
{
    return storedId(PackageIdInKey(selectedKey(desk, DeskWindow::DeskIconPackage)));
}

} // namespace qb
