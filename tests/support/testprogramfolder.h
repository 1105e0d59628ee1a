#pragma once

#include "engine/recordingmainwindow.h"
#include "platform/busypointer.h"
#include "platform/clock.h"
#include "platform/scriptedprompts.h"
#include "platform/scriptedshell.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace qb::test {

// A temporary program folder for one test, with the program's state around it:
// - QUILLBAY_HOME names the folder, XDG_CONFIG_HOME a temporary config folder (autostart entry,
//   protection key), so nothing touches the real ~/.config;
// - the template Pagewick.dat of the build is copied in (unless asked not to);
// - the g_ variables are reset and the engine context gets scripted prompts, a scripted shell,
//   a fixed clock, a scripted busy pointer, a recording main window and no splash wait.
// Everything is put back when the object goes.
class TestProgramFolder
{
public:
    enum class Template { Copy, None };
    explicit TestProgramFolder(Template withTemplate = Template::Copy);
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder &) = delete;
    TestProgramFolder &operator=(const TestProgramFolder &) = delete;

    bool isValid() const;
    QString path() const { return m_home.path(); }
    QString file(const QString &name) const { return m_home.filePath(name); }
    QString configHome() const { return m_config.path(); }
    QString autostartFile() const;

    // The live database copied from the template, and g_ConnStr naming it.
    void createLiveDatabase();

    ScriptedPrompts &prompts() { return m_prompts; }
    ScriptedShell &shell() { return m_shell; }
    FixedClock &clock() { return m_clock; }
    ScriptedBusyPointer &busy() { return m_busy; }
    // The main window the engine loaded, or null when it has not loaded one.
    RecordingMainWindow *mainWindow() const;

    // The build's template database (QB_PROGRAM_DIR/Pagewick.dat).
    static QString templatePath();
    // The build's program folder (QB_PROGRAM_DIR), where qbx lies.
    static QString buildProgramFolder();
    // The environment for starting qbx as a separate process on a program folder and a config
    // folder, with no display, as on a server.
    static QProcessEnvironment headlessEnvironment(const QString &programFolder, const QString &configFolder);

private:
    QTemporaryDir m_home;
    QTemporaryDir m_config;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
    bool m_hadHome = false;
    bool m_hadConfig = false;
    ScriptedPrompts m_prompts;
    ScriptedShell m_shell;
    FixedClock m_clock;
    ScriptedBusyPointer m_busy;
};

} // namespace qb::test
