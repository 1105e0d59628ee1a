/*
 * Keeps the process's single EngineContext and fills it with scripted, windowless defaults the
 * first time it is asked for. The context holds plain pointers into a separately owned set of
 * defaults, so both are replaced together on a reset.
 */
#include "engine/enginecontext.h"

#include "engine/recordingmainwindow.h"
#include "platform/scriptedprompts.h"
#include "platform/scriptedshell.h"

namespace qb {

namespace {
struct HeadlessDefaults
{
    ScriptedPrompts prompts;
    ScriptedShell shell;
    SystemClock clock;
    ScriptedBusyPointer busy;
};

std::unique_ptr<HeadlessDefaults> &defaults()
{
    static std::unique_ptr<HeadlessDefaults> instance;
    return instance;
}

EngineContext &instance()
{
    static EngineContext ctx;
    return ctx;
}

void installDefaults(EngineContext &ctx)
{
    // This destroys the previous set, so the shell, clock and busy pointers must be reassigned
    // below.
    defaults() = std::make_unique<HeadlessDefaults>();
    ctx.prompts = Prompts::from(defaults()->prompts);
    ctx.shell = &defaults()->shell;
    ctx.clock = &defaults()->clock;
    ctx.busy = &defaults()->busy;
    ctx.createMainWindow = [] { return std::make_unique<RecordingMainWindow>(); };
    ctx.createSplash = nullptr;
    ctx.splashMillis = 2000;
    ctx.schedulerMode = false;
}
} // namespace

MainWindowSeam *EngineContext::mainWindow()
{
    // Created on first use and then kept; an empty factory falls back to the recording window.
    if (!m_mainWindow)
        m_mainWindow = createMainWindow ? createMainWindow() : std::make_unique<RecordingMainWindow>();
    return m_mainWindow.get();
}

EngineContext &context()
{
    EngineContext &ctx = instance();
    if (!defaults())
        installDefaults(ctx);
    return ctx;
}

void resetContext()
{
    EngineContext &ctx = instance();
    // The old window goes first, while the defaults it may have used still exist.
    ctx.unloadMainWindow();
    installDefaults(ctx);
}

} // namespace qb
