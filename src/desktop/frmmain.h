#pragma once

#include "engine/mainwindowseam.h"

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QSystemTrayIcon;
class QTimer;

namespace qb {

// The main window: the MDI parent of the desk windows in the editor, the hidden carrier of the
// poll timer and the tray icon in the scheduler. Closing it in any way ends the process.
class FrmMain final : public QMainWindow, public MainWindowSeam
{
    Q_OBJECT
public:
    explicit FrmMain(QWidget *parent = nullptr);
    ~FrmMain() override;

    // MainWindowSeam
    void setTimerEnabled(bool enabled) override;
    bool timerEnabled() const override;
    void setStatusPanelText(int panel, const QString &text) override;
    void showWindow() override;
    void hideWindow() override;
    void minimiseWindow() override;
    void maximiseWindow() override;
    void setTrayVisible(bool visible) override;
    void setTrayToolTip(const QString &text) override;
    QObject *openDesk(int index) override;
    QObject *windowObject() override { return this; }

    QMdiArea *mdiArea() const { return m_mdi; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    // Whether the tray icon was asked for; the desktop may have no tray to show it in.
    bool trayRequested() const { return m_trayRequested; }

public slots:
    // The poll timer's tick.
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMdiArea *m_mdi = nullptr;
    QTimer *m_timer = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QList<QLabel *> m_panels;
    bool m_trayRequested = false;
};

} // namespace qb
