#pragma once

#include <QList>

class QMenuBar;
class QObject;

namespace qb {

// One row of the main window's menus. A row without a menu name opens a top-level menu; the rows
// after it, up to the next such row, are its items in order.
struct MenuRow
{
    const char *name; // object name of the menu or item
    const char *caption; // "-" makes a separator
    const char *shortcut; // portable key sequence text, empty for none
    bool hidden; // a hidden top-level menu is a pop-up menu: not on the menu bar
    bool disabled;
    const char *handler; // the main window's slot that the item runs, or nullptr
    bool topLevel;
};

// Every menu of the main window, the menu bar's first and then the pop-up menus that the desk
// windows, the history window and the tray icon show, in order.
const QList<MenuRow> &MainMenuRows();

// Builds the menus of the rows into the menu bar: each menu a QMenu and each item a QAction,
// named as the row names them, with their caption, shortcut and state. The pop-up menus belong to
// the menu bar (findChild finds them there) but are not on it. Each item's trigger runs the named
// slot of `handlers`.
void BuildMenus(QMenuBar *bar, QObject *handlers, const QList<MenuRow> &rows = MainMenuRows());

} // namespace qb
