/*
 * Maps a desk item or a history node to the ReportID of a single schedule, with 0 as the shared
 * answer for no schedule.
 */
#include "desktop/commands/scheduleselection.h"

#include "desktop/commands/deskwindow.h"
#include "desktop/commands/historyselection.h"
#include "desktop/widgets/keyeditemlist.h"

#include <algorithm>

namespace qb {

int ScheduleIdOfKey(const QString &key)
{
    // A key shorter than two characters gives an empty view here, so the slice can come before the
    // prefix test.
    const QStringView digits = QStringView(key).mid(2);
    // Nothing but digits after the prefix: a folder named "pk12" has the key "pk12^3".
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (!key.startsWith(QLatin1String("pk")) || digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return 0;
    // "pk12" gives 12, but a digit run too long for an int, such as "pk99999999999", makes toInt
    // fail and also ends as 0.
    bool ok = false;
    const int id = digits.toInt(&ok);
    return ok ? id : 0;
}

bool HasSelectedItem(const DeskWindow *desk)
{
    return desk && desk->list() && !desk->list()->selectedKey().isEmpty();
}

int SelectedScheduleId(const DeskWindow *desk)
{
    return HasSelectedItem(desk) ? ScheduleIdOfKey(desk->list()->selectedKey()) : 0;
}

int ScheduleIdOfNode(const HistorySelection &node)
{
    switch (node.kind) {
    case HistoryNodeKind::Schedule:
    case HistoryNodeKind::Run:
        return node.reportId;
    default:
        return 0;
    }
}

} // namespace qb
