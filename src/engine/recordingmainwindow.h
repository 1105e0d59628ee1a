#pragma once

#include "engine/mainwindowseam.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

namespace qb {

// A main window without widgets: remembers what the engine did to it. The engine's default when
// no real window is installed, and what engine tests look at.
class RecordingMainWindow final : public MainWindowSeam
{
public:
    RecordingMainWindow();

    void setTimerEnabled(bool enabled) override { m_timer = enabled; }
    bool timerEnabled() const override { return m_timer; }
    void setStatusPanelText(int panel, const QString &text) override;
    void showWindow() override { m_visible = true; }
    void hideWindow() override { m_visible = false; }
    void minimiseWindow() override { m_state = QStringLiteral("minimised"); }
    void maximiseWindow() override { m_state = QStringLiteral("maximised"); }
    void setTrayVisible(bool visible) override { m_tray = visible; }
    void setTrayToolTip(const QString &text) override { m_toolTip = text; }
    QObject *openDesk(int index) override;
    void startScheduler() override { m_scheduler = true; }
    QObject *windowObject() override { return &m_window; }

    bool visible() const { return m_visible; }
    const QString &windowState() const { return m_state; }
    bool trayVisible() const { return m_tray; }
    bool schedulerStarted() const { return m_scheduler; }
    const QString &trayToolTip() const { return m_toolTip; }
    QString statusPanelText(int panel) const { return m_panels.value(panel - 1); }
    int deskCount() const { return static_cast<int>(m_desks.size()); }

private:
    QObject m_window;
    bool m_timer = true; // Timer1 is enabled as the window is created
    bool m_visible = false;
    bool m_tray = false;
    bool m_scheduler = false;
    QString m_state;
    QString m_toolTip = QStringLiteral("Report Scheduler");
    QStringList m_panels{QString(), QString()};
    std::vector<std::unique_ptr<QObject>> m_desks;
};

} // namespace qb
