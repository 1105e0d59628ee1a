#include "desktop/widgets/childwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace qb {

void UnloadWindow(QWidget *window)
{
    if (!window)
        return;
    if (QMdiSubWindow *frame = ChildFrame(window)) {
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->close();
        return;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->close();
}

QMdiSubWindow *ChildFrame(const QWidget *window)
{
    return window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
}

QMdiSubWindow *AddChildWindow(QMdiArea &area, QWidget *window)
{
    QMdiSubWindow *frame = area.addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(window->windowIcon().isNull() ? area.window()->windowIcon() : window->windowIcon());
    window->show();
    frame->show();
    area.setActiveSubWindow(frame);
    return frame;
}

bool BringForward(QWidget *window)
{
    if (!window)
        return false;
    if (QMdiSubWindow *frame = ChildFrame(window)) {
        if (frame->isMinimized())
            frame->showNormal();
        if (QMdiArea *area = frame->mdiArea())
            area->setActiveSubWindow(frame);
        return true;
    }
    window->raise();
    window->activateWindow();
    return true;
}

QMdiSubWindow *ShowSingleChildWindow(QWidget *window, QMdiArea *area, Qt::WindowFlags frameFlags)
{
    if (!area) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return nullptr;
    }
    QMdiSubWindow *frame = AddChildWindow(*area, window);
    if (frameFlags) {
        frame->setWindowFlags(frameFlags);
        frame->show();
    }
    return frame;
}

} // namespace qb
