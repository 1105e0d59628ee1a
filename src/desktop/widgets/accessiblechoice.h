#pragma once

class QComboBox;
class QWidget;

namespace qb {

// A screen reader chooses a drop-down list's entry by selecting it in the list the box offers,
// even while that list is closed; the box itself takes no notice of that. This makes such a
// selection the box's current entry, as a click on the entry would. The keyboard (typing an
// entry's first letters, the arrow keys) is the box's own.
void MakeChoosableByAccessibility(QComboBox &combo);

// The same for every drop-down list inside the window.
void MakeChoicesAccessible(QWidget &window);

} // namespace qb
