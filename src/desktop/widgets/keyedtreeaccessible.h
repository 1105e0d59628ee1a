#pragma once

namespace qb {

// How a screen reader meets a keyed tree: the tree and, as its children, the nodes the view shows
// (those whose parents are open), top to bottom. A node is named by its text and offers Qt's
// "Toggle" action (which selects it, or clears its selection, as a click does) and, when it has
// children, "Expand" while it is closed or "Collapse" while it is open, which open and close it as
// a click on its branch does. Qt's own interface for trees offers only "Toggle".
//
// The children are numbered as the view numbers them in its own focus and selection events: a
// row of header cells first (counted even while the header is hidden), then row by row the shown
// nodes, column by column.
//
// Installed once for the whole program; every keyed tree is then met that way.
void InstallKeyedTreeAccessibility();

} // namespace qb
