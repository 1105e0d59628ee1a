#include "desktop/commands/packagereportref.h"

#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"

namespace qb {

namespace {

std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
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
    // "DetailID:ReportTitle", or the details view's "DetailID:bk".
    const QString key = selectedKey(desk, DeskWindow::DeskIconPackageReport);
    return key.isEmpty() ? std::nullopt : number(key.section(u':', 0, 0));
}

std::optional<int> PackageReportRef::detailIdOf(const HistorySelection &node)
{
    if (node.kind != HistoryNodeKind::PackageReport || node.detailId <= 0)
        return std::nullopt;
    return node.detailId;
}

std::optional<int> PackageReportRef::packageIdOf(const DeskWindow *desk)
{
    const QString key = selectedKey(desk, DeskWindow::DeskIconPackage);
    return key.isEmpty() ? std::nullopt : number(key.section(u':', -1));
}

} // namespace qb
