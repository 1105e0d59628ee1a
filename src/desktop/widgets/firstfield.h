#pragma once

class QWidget;

namespace qb {

// The field a keyboard user starts in: the first widget of the container's tab order that is
// shown, enabled and takes the focus by Tab; null when there is none.
QWidget *FirstField(QWidget &container);

// Puts the focus into the container where the user works: on the widget that last had the focus
// there while it is still shown and enabled, otherwise on the first field.
void FocusFirstField(QWidget &container);

} // namespace qb
