#pragma once

#include <QString>

class QObject;

namespace qb {

// What the engine needs of the main window (frmMain): its poll timer Timer1, its status bar, its
// tray icon, showing and hiding, and opening desk windows.
class MainWindowSeam
{
public:
    virtual ~MainWindowSeam() = default;

    virtual void setTimerEnabled(bool enabled) = 0;
    virtual bool timerEnabled() const = 0;
    // panel counts from 1
    virtual void setStatusPanelText(int panel, const QString &text) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void minimiseWindow() = 0;
    virtual void maximiseWindow() = 0;
    // Shows or removes the tray icon; without a tray on the desktop nothing is shown.
    virtual void setTrayVisible(bool visible) = 0;
    virtual void setTrayToolTip(const QString &text) = 0;
    // A new desk window (frmDesk) with its window index, shown; owned by the main window.
    virtual QObject *openDesk(int index) = 0;
    // The process runs as the scheduler: nobody waits at it, so what it has to tell the user must
    // not hold the passes. Called once, before the first pass.
    virtual void startScheduler() = 0;
    // The main window itself, for findChild in tests.
    virtual QObject *windowObject() = 0;
};

// The splash window (frmSplash) for the editor's start; closes when the object goes.
class SplashSeam
{
public:
    virtual ~SplashSeam() = default;
    virtual void showSplash() = 0;
};

} // namespace qb
