/*
 * Starts the program as the editor or as the scheduler, and builds the RunContext that report runs
 * work with. Main puts the start together as an ordered list of small steps: clean-up, first-run
 * set-up, loading the settings into the globals, then the window work of the chosen mode. One loop
 * runs them and handles their errors in a single place. The order matters, since later steps use
 * the folders, settings and connection string that earlier ones set up.
 */
#include "engine/startup.h"

#include "engine/batchreport.h"
#include "engine/conversions.h"
#include "engine/database.h"
#include "engine/enginecontext.h"
#include "engine/engineerror.h"
#include "engine/enginereport.h"
#include "engine/errorinfo.h"
#include "engine/globals.h"
#include "engine/mailprocedures.h"
#include "engine/programfolder.h"
#include "engine/registry.h"
#include "engine/runcontext.h"
#include "engine/schedchk.h"
#include "engine/sharedprocedures.h"
#include "engine/standarderror.h"
#include "mail/outboxtransport.h"
#include "platform/autostart.h"
#include "platform/settingsstore.h"
#include "report/export/exporttempfolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <functional>
#include <vector>

namespace qb {

// Any text at all selects the scheduler, not just the "-sched" that WriteAutostartEntry puts in
// its entry.
bool IsSchedulerMode(const QString &commandLine) { return !commandLine.isEmpty(); }

// Takes the connection string and the alert address from globals that Main fills, so a context
// built before those steps carries whatever the globals held then.
RunContext ProgramRunContext()
{
    // The run gets a pointer to this object, so it must outlive every context handed out; being
    // static, it is one object shared by all of them.
    static ProgramMail mail;
    RunContext run;
    run.programDir = ProgramFolder();
    run.connStr = g_ConnStr;
    // The clock is looked up at each call, so a clock exchanged in the context later is followed
    // by runs already set up.
    run.now = [] { return context().clock->now(); };
    run.engine = &g_CrApp();
    run.mail = &mail;
    run.mainWindow = context().mainWindow();
    run.currentReport = &g_CrReport;
    run.schedulerMode = context().schedulerMode;
    run.alertWho = g_AlertWho;
    run.processEvents = [] { QCoreApplication::processEvents(); };
    run.pause = [](double seconds) { Pause(seconds); };
    return run;
}

void WriteAutostartEntry()
{
    const QString folder = ProgramFolder();
    const QString program = folder + QLatin1String("/qbx");
    // Empty when Qt cannot tell the path; the entry then names the program folder's qbx even if it
    // is not there. Otherwise a folder without qbx gives the command "env QUILLBAY_HOME=<folder>
    // <this executable> -sched", where env sets the variable before starting the program.
    const QString running = QCoreApplication::applicationFilePath();
    // A program folder named by QUILLBAY_HOME may hold no qbx of its own: the entry then starts
    // this executable on that folder.
    if (QFileInfo(program).isExecutable() || running.isEmpty())
        Autostart::write(AutostartName, QStringLiteral("Quillbay Scheduler"), program, {QStringLiteral("-sched")});
    else
        Autostart::write(AutostartName, QStringLiteral("Quillbay Scheduler"), QStringLiteral("env"),
                         {QLatin1String("QUILLBAY_HOME=") + folder, running, QStringLiteral("-sched")});
}

MainOutcome Main(const QString &commandLine)
{
    EngineContext &ctx = context();
    const bool scheduler = IsSchedulerMode(commandLine);
    // Set before any step runs, because ProgramRunContext copies the mode from the context.
    ctx.schedulerMode = scheduler;
    bool firstRun = false;
    // A settings file that does not read stops the start here, before anything is written: it
    // must not pass for a first run and be replaced by the defaults.
    auto setting = [](const char *name, const QString &fallback) {
        return ReadRegStringChecked(HKEY_LOCAL_MACHINE, SettingsKey, QLatin1String(name), fallback);
    };
    // A value that does not convert names the setting and what it holds.
    auto converted = [](const char *name, const QString &text, auto convert) {
        try {
            return convert(text);
        } catch (const EngineError &e) {
            // The number is kept, so the loop's tests on it still work; only the description
            // grows, to end for example in: the setting Poll holds "abc". All three arguments go
            // in with one arg call, so a "%1" inside the stored text is not replaced in turn.
            throw EngineError(
                e.number(),
                QStringLiteral("%1: the setting %2 holds \"%3\"").arg(e.description(), QLatin1String(name), text));
        }
    };
    auto store = [](const char *name, const QString &value) {
        WriteRegString(HKEY_LOCAL_MACHINE, SettingsKey, QLatin1String(name), value);
    };
    // The flag is captured by reference and tested when the step runs. The list is built before
    // FirstRun has been read, so a test or a copy made while building it would find false and skip
    // the whole set-up.
    auto firstRunOnly = [&firstRun](std::function<void()> step) {
        return [&firstRun, step = std::move(step)] {
            if (firstRun)
                step();
        };
    };
    // Read once here and used by the steps as the default for Path, Output and DefPath, so these
    // agree with each other.
    const QString folder = ProgramFolder();

    // One step per statement: after the database's unspecified error the editor goes on with
    // the next step, so each step must be one thing.
    std::vector<std::function<void()>> steps{
        [] { EnsureProgramFolders(); },
        [&] {
            // What a killed run left behind: its mailed exports' folders, half-written messages.
            report::ExportTempFolder::removeAbandoned();
            mail::OutboxTransport::removeAbandoned(folder + QLatin1String("/Outbox"));
        },
        [&] {
            // A missing setting reads as "True" and so marks a first run. This must come before
            // the set-up steps, which test the flag. They store "False" last, so a start stopped
            // on the way goes through the set-up again next time.
            firstRun = converted("FirstRun", setting("FirstRun", QStringLiteral("True")),
                                 [](const QString &t) { return CBool(t); });
        },
        firstRunOnly([] { CreateKey(HKEY_LOCAL_MACHINE, SettingsKey); }),
        firstRunOnly([] { CheckDatabase(); }),
        firstRunOnly([] { WriteAutostartEntry(); }),
        firstRunOnly([&] { store("Poll", QStringLiteral("15")); }),
        firstRunOnly([&] { store("Path", folder); }),
        firstRunOnly([&] { store("Output", folder + QLatin1String("/Output/")); }),
        firstRunOnly([&] { store("AlertWho", QString()); }),
        firstRunOnly([&] { store("DefPath", folder); }),
        firstRunOnly([&] { store("FirstRun", QStringLiteral("False")); }),
        [] { g_ConnStr = BuildConnStr(); },
        [] { g_MailBatch = QStringLiteral("T"); },
        [&] {
            // The fallback is the value a first run stores, so a deleted Poll setting acts like a
            // fresh one. g_PollCount is copied from g_Poll in a later step and needs this one
            // before it.
            g_Poll = converted("Poll", setting("Poll", QStringLiteral("15")), [](const QString &t) { return CInt(t); });
        },
        [&] { g_OutputDir = setting("Output", folder + QLatin1String("/Output/")); },
        [&] { g_CRWPath = setting("CRWPath", QString()); },
        [&] { g_AlertWho = setting("AlertWho", QString()); },
        [&] { g_DefPath = setting("DefPath", folder); },
        [] { g_PollCount = g_Poll; },
        [] {
            // A stored folder may lack its last slash: "/data/out" becomes "/data/out/". The
            // first-run value already ends in one and stays as it is.
            if (!g_OutputDir.endsWith(QLatin1Char('/')))
                g_OutputDir += QLatin1Char('/');
        },
    };

    // The steps of the chosen mode go after the shared ones, so they find the connection string
    // and the settings already loaded.
    if (!scheduler) {
        steps.insert(steps.end(), {
            [&] {
                if (!ctx.createSplash)
                    return;
                std::unique_ptr<SplashSeam> splash = ctx.createSplash();
                splash->showSplash();
                // Lets the splash paint itself before the sleep below, during which this thread
                // handles no events. The splash object goes away when the step ends.
                QCoreApplication::processEvents();
                QThread::msleep(static_cast<unsigned long>(ctx.splashMillis));
            },
            [&] { ctx.mainWindow()->setTimerEnabled(false); },
            [&] { ctx.mainWindow()->setStatusPanelText(2, QStringLiteral("Quillbay - On Demand...On Time...")); },
            [&] { ctx.mainWindow()->showWindow(); },
            [&] {
                g_DeskCount = 1;
                // Desks are kept by number, and desk 1 needs slot 1 to exist. An empty list is
                // padded to two null slots; slot 0 stays null, and a longer list is left alone.
                while (g_Desks.size() < 2)
                    g_Desks.append(QPointer<QObject>());
                g_Desks[1] = ctx.mainWindow()->openDesk(1);
            },
            [&] { ctx.mainWindow()->maximiseWindow(); },
            [] { PurgeHistory(); },
        });
    } else {
        // The window is hidden, the timer switched on and the tray icon shown before the first
        // check and batch run. An error in any of these steps skips the ones after it.
        steps.insert(steps.end(), {
            [&] { ctx.mainWindow()->hideWindow(); },
            [&] { ctx.mainWindow()->minimiseWindow(); },
            [&] { ctx.mainWindow()->setTimerEnabled(true); },
            [&] { ctx.mainWindow()->setTrayVisible(true); },
            [&] { ctx.mainWindow()->startScheduler(); },
            [] { Schedchk(); },
            [] { BatchReport(); },
        });
    }

    MainOutcome outcome;
    for (const auto &step : steps) {
        try {
            step();
        } catch (...) {
            // Whichever layer raised it, the error is shown in the standard box rather than
            // ending the process unannounced.
            ErrorInfo error = describeError(std::current_exception());
            // Only the editor carries on: it rebuilds the connection string and goes to the next
            // step without repeating the failed one. In scheduler mode the same error is shown and
            // ends the start.
            if (!scheduler && error.number == EngineError::Unspecified) {
                g_ConnStr = BuildConnStr();
                continue;
            }
            // Extends the description before it is used, so the box and standard error both tell
            // the user what to do about the file.
            if (error.number == SettingsStore::UnreadableError) {
                error.description += QLatin1String(". Nothing was changed: mend the file, or move it away to set "
                                                   "the program up anew");
                // A scheduler started at log-on has nobody at its screen.
                TellStandardError(error.text());
            }
            ShowError(error.description, static_cast<int>(error.number));
            // Tells the caller that the start did not finish; the steps already done are not
            // undone.
            outcome.stopped = true;
            break;
        }
    }
    // Read after a stopped start too, since the error may have come before or after a step that
    // first used the main window.
    outcome.windowLoaded = ctx.mainWindowLoaded();
    return outcome;
}

} // namespace qb
