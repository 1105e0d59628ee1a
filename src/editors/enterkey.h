#pragma once

class QPushButton;
class QWidget;

namespace qb {

// Enter in an editor that lives as a child window, which has no dialog's default button: a
// focused button of the window is pressed, anywhere else the window's default button.
void PressForEnter(QWidget *window, QPushButton *defaultButton);

} // namespace qb
