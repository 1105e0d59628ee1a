#pragma once

#include "engine/mainwindowseam.h"
#include "platform/busypointer.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <functional>
#include <memory>

namespace qb {

// The outside services the engine's procedures reach: prompts, shell, clock, busy pointer and
// the windows. qbx installs the real ones; tests install scripted ones. The seams are not owned.
//
// Until something else is installed, the context answers with headless stand-ins: scripted
// prompts (harmless default answers), a scripted shell, the system clock and a recording main
// window, so that no procedure ever blocks on a box nobody sees.
class EngineContext
{
public:
    Prompts prompts;
    Shell *shell = nullptr;
    Clock *clock = nullptr;
    BusyPointer *busy = nullptr;

    std::function<std::unique_ptr<MainWindowSeam>()> createMainWindow;
    std::function<std::unique_ptr<SplashSeam>()> createSplash;
    // How long the editor's start shows the splash window.
    int splashMillis = 2000;
    // The mode Main started the process in, from its command line.
    bool schedulerMode = false;

    // The main window, loaded on first use.
    MainWindowSeam *mainWindow();
    bool mainWindowLoaded() const { return m_mainWindow != nullptr; }
    // The main window when it is loaded, else null (does not load it).
    MainWindowSeam *loadedMainWindow() const { return m_mainWindow.get(); }
    void unloadMainWindow() { m_mainWindow.reset(); }

private:
    std::unique_ptr<MainWindowSeam> m_mainWindow;
};

EngineContext &context();
// Back to the headless stand-ins; unloads the main window.
void resetContext();

} // namespace qb
