#pragma once

#include "desktop/widgets/keyeditemlist.h"

namespace qb {

class DeskWindow;

// lsvDesk_AfterLabelEdit: the end of an in-place edit of an item's text. An empty name is
// refused and the old one stays. A folder takes a name that no folder bears (else the old name
// comes back and the edit starts again), and its schedules follow it; an unsaved "New Folder"
// item is stored under the folder the window lists once it gets a free name. A schedule takes
// any title. A package or a package's report keeps its stored name: only the list shows the new
// text. Apostrophes are removed. A failure shows the standard error box and the old name stays.
void AfterLabelEdit(DeskWindow &desk, KeyedItemList::LabelEdit &edit);

} // namespace qb
