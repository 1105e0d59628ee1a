#include "desktop/frmmain.h"
#include "desktop/frmsplash.h"
#include "editors/programeditors.h"
#include "engine/enginecontext.h"
#include "engine/startup.h"
#include "platform/clock.h"
#include "platform/desktopshell.h"
#include "platformui/qtbusypointer.h"
#include "platformui/qtprompts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Without a display the program still runs, on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbay"));
    // The scheduler lives on with no visible window; the main window's close ends either mode.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));

    qb::QtPrompts prompts;
    qb::DesktopShell shell;
    qb::SystemClock clock;
    qb::QtBusyPointer busy;
    qb::EngineContext &ctx = qb::context();
    ctx.prompts = qb::Prompts::from(prompts);
    ctx.shell = &shell;
    ctx.clock = &clock;
    ctx.busy = &busy;
    ctx.createMainWindow = [] {
        auto main = std::make_unique<qb::FrmMain>();
        main->setEditorWindows(qb::ProgramEditors(*main));
        return main;
    };
    ctx.createSplash = [] { return std::make_unique<qb::FrmSplash>(qb::FrmSplash::Use::Splash); };

    const qb::MainOutcome outcome = qb::Main(commandLine);
    const int exitCode = outcome.shouldEnd() ? 1 : QApplication::exec();
    // The windows go before the application object does.
    qb::resetContext();
    return exitCode;
}
