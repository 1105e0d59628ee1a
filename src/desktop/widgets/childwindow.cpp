#include "desktop/widgets/childwindow.h"

#include "desktop/widgets/firstfield.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace qb {

namespace {

// Makes the child window that was active when a child window opened the active one again once
// that window closes while it is active; the area by itself would pick the oldest one.
class ReturnToOpener final : public QObject
{
public:
    ReturnToOpener(QMdiArea &area, QMdiSubWindow &frame, QPointer<QMdiSubWindow> opener)
        : QObject(&frame), m_area(&area), m_frame(&frame), m_opener(std::move(opener))
    {
    }
    ~ReturnToOpener() override
    {
        if (!m_closedActive || !m_opener || !m_area)
            return;
        // After the area has made its own choice, and after the closing window has let its opener
        // go (a dialog enables the window it had disabled as it goes).
        QTimer::singleShot(0, m_area.data(), [area = m_area, opener = m_opener] {
            if (area && opener && opener->isVisible()) {
                opener->raise();
                area->setActiveSubWindow(opener);
            }
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_frame && event->type() == QEvent::Close)
            m_closedActive = m_area && m_area->activeSubWindow() == m_frame;
        return false;
    }

private:
    QPointer<QMdiArea> m_area;
    QMdiSubWindow *m_frame;
    QPointer<QMdiSubWindow> m_opener;
    bool m_closedActive = false;
};

} // namespace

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

QMdiSubWindow *AddChildWindow(QMdiArea &area, QWidget *window, Qt::WindowFlags frameFlags)
{
    const QPointer<QMdiSubWindow> opener = area.activeSubWindow();
    // The frame gets its flags before it is shown: changing them later hides it again, and the
    // area then makes another window the active one.
    QMdiSubWindow *frame = area.addSubWindow(window, frameFlags);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(window->windowIcon().isNull() ? area.window()->windowIcon() : window->windowIcon());
    frame->installEventFilter(new ReturnToOpener(area, *frame, opener));
    window->show();
    frame->show();
    frame->raise();
    area.setActiveSubWindow(frame);
    FocusFirstField(*window);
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
    return AddChildWindow(*area, window, frameFlags);
}

} // namespace qb
