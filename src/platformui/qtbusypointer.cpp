#include "platformui/qtbusypointer.h"

#include <QApplication>
#include <QWidget>

namespace qb {

QtBusyPointer::~QtBusyPointer()
{
    if (m_screenBusy && qApp)
        QApplication::restoreOverrideCursor();
}

// The pointer is a state, not a count: two calls with true need one call with false.
void QtBusyPointer::setScreenBusy(bool busy)
{
    if (busy == m_screenBusy)
        return;
    m_screenBusy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtBusyPointer::setWidgetBusy(QObject *widget, bool busy)
{
    auto *w = qobject_cast<QWidget *>(widget);
    if (!w)
        return;
    if (busy)
        w->setCursor(Qt::WaitCursor);
    else
        w->unsetCursor();
}

} // namespace qb
