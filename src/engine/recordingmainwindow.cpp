/*
 * Keeps what the engine sets on the window in plain fields, to be read back later.
 */
#include "engine/recordingmainwindow.h"

#include <QVariant>

namespace qb {

RecordingMainWindow::RecordingMainWindow() { m_window.setObjectName(QStringLiteral("frmMain")); }

void RecordingMainWindow::setStatusPanelText(int panel, const QString &text)
{
    // Panels count from 1: panel 4 on a list of two adds two empty entries, then fills index 3.
    while (m_panels.size() < panel)
        m_panels.append(QString());
    if (panel >= 1)
        m_panels[panel - 1] = text;
}

QObject *RecordingMainWindow::openDesk(int index)
{
    auto desk = std::make_unique<QObject>();
    desk->setObjectName(QStringLiteral("frmDesk"));
    desk->setProperty("index", QString::number(index));
    m_desks.push_back(std::move(desk));
    return m_desks.back().get();
}

} // namespace qb
