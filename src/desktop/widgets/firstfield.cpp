/*
 * Finds where keyboard focus should start in a container, and puts it there.
 */
#include "desktop/widgets/firstfield.h"

#include <QWidget>

namespace qb {

namespace {
bool takesFocus(const QWidget &widget)
{
    return widget.isVisible() && widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus);
}
} // namespace

QWidget *FirstField(QWidget &container)
{
    // The focus chain is a ring through the whole window, so widgets outside are skipped and the
    // walk ends back at the container.
    for (QWidget *w = container.nextInFocusChain(); w && w != &container; w = w->nextInFocusChain())
        if (container.isAncestorOf(w) && takesFocus(*w))
            return w;
    return nullptr;
}

void FocusFirstField(QWidget &container)
{
    QWidget *target = container.focusWidget();
    if (!target || !container.isAncestorOf(target) || !takesFocus(*target))
        target = FirstField(container);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace qb
