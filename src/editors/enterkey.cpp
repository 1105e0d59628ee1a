/*
 * Chooses by the application's focus widget: with no focus, or a button focused outside the
 * window, the default button is clicked.
 */
#include "editors/enterkey.h"

#include <QApplication>
#include <QPushButton>

namespace qb {

void PressForEnter(QWidget *window, QPushButton *defaultButton)
{
    if (auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget()); button && window->isAncestorOf(button))
        button->click();
    else
        defaultButton->click();
}

} // namespace qb
