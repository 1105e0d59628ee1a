/*
 * Closes a window through the QMdiSubWindow that is its direct parent, or by itself when it has no
 * such parent.
 */
#include "desktop/childwindow.h"

#include <QMdiSubWindow>

namespace qb {

void UnloadWindow(QWidget *window)
{
    if (!window)
        return;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        // Closing alone would only hide the frame; with this attribute Qt deletes it once the
        // close is accepted.
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->close();
        return;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->close();
}

} // namespace qb
