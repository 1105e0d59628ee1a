#pragma once

class QWidget;

namespace qb {

// Unloads a window that may live inside a child window of the main window: closes the child
// window frame that holds it (which discards both), or the window itself.
void UnloadWindow(QWidget *window);

} // namespace qb
