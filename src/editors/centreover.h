#pragma once

#include <QWidget>

namespace qb {

// Places a dialog so that it opens centred over the window that opens it (which may be a child
// window inside the main window, where the dialog's own placement would centre it on the main
// window instead).
inline void CentreOver(QWidget &dialog, const QWidget *opener)
{
    if (!opener || !opener->isVisible())
        return;
    dialog.move(opener->mapToGlobal(opener->rect().center()) - QPoint(dialog.width() / 2, dialog.height() / 2));
}

} // namespace qb
