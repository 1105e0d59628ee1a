#pragma once

#include <QPointer>
#include <Qt>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace qb {

// Unloads a window that may live inside a child window of the main window: closes the child
// window frame that holds it (which discards both), or the window itself.
void UnloadWindow(QWidget *window);

// The frame that holds a window inside the main window's area, or null for a window of its own.
QMdiSubWindow *ChildFrame(const QWidget *window);

// Shows a window as a child window in area, in a frame of the flags given (the area's own when none
// are) that is discarded with it and carries the window's icon (or the main window's): in front,
// the active child window, with the keyboard in its first field. When it closes while it is the
// active one, the child window that was active when it opened is the active one again.
QMdiSubWindow *AddChildWindow(QMdiArea &area, QWidget *window, Qt::WindowFlags frameFlags = {});

// Brings an open window forward as it stands: restored when minimised and made the active child
// window of its area, or raised and activated when it is a window of its own. False for null.
bool BringForward(QWidget *window);

// Shows a window as a child window of area with the frame's flags (the area's own when none are
// given), or as a window of its own without an area; discarded when it closes.
QMdiSubWindow *ShowSingleChildWindow(QWidget *window, QMdiArea *area, Qt::WindowFlags frameFlags);

// The one instance of a window that exists at most once: opening it again brings the open one
// forward with its state, and the instance is forgotten when the window is discarded.
template <class Window> class SingleChildWindow
{
public:
    Window *window() const { return m_window.data(); }

    // The open window brought forward, or null when none is open.
    Window *bringForward() const { return BringForward(m_window.data()) ? m_window.data() : nullptr; }

    // Makes window the instance and shows it (ShowSingleChildWindow).
    QMdiSubWindow *show(Window *window, QMdiArea *area, Qt::WindowFlags frameFlags = {})
    {
        m_window = window;
        return ShowSingleChildWindow(window, area, frameFlags);
    }

private:
    QPointer<Window> m_window;
};

} // namespace qb
