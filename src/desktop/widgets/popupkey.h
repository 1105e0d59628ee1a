#pragma once

#include <QKeyEvent>

namespace qb {

// The keys that ask for the pop-up menu of what has the focus: the Menu key, and Shift+F10.
inline bool IsPopupKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Menu ||
           (event.key() == Qt::Key_F10 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier);
}

} // namespace qb
