/*
 * Surrounds a test with temporary folders and replaces state that belongs to the whole process:
 * two environment variables, the g_ variables and the engine context. The constructor saves the
 * variables and redirects them before it resets the context and points it at this object's
 * members; the destructor resets the context and restores the variables. As that state exists once
 * per process, only one such object should live at a time.
 */
#include "testprogramfolder.h"

#include "engine/connection.h"
#include "engine/enginecontext.h"
#include "engine/globals.h"

#include <QFile>

namespace qb::test {

QString TestProgramFolder::buildProgramFolder() { return qEnvironmentVariable("QB_PROGRAM_DIR"); }

QProcessEnvironment TestProgramFolder::headlessEnvironment(const QString &programFolder, const QString &configFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so that the child process finds no display and inherits no platform choice from the
    // session running the tests.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("QUILLBAY_HOME"), programFolder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    return env;
}

QString TestProgramFolder::templatePath() { return buildProgramFolder() + QLatin1String("/Pagewick.dat"); }

TestProgramFolder::TestProgramFolder(Template withTemplate)
    : m_clock(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)))
{
    // qgetenv() gives an empty value for an unset variable too, so whether it was set is kept
    // separately.
    m_hadHome = qEnvironmentVariableIsSet("QUILLBAY_HOME");
    m_oldHome = qgetenv("QUILLBAY_HOME");
    m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("QUILLBAY_HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    if (withTemplate == Template::Copy)
        QFile::copy(templatePath(), m_home.filePath(QStringLiteral("Pagewick.dat")));

    ResetGlobals();
    resetContext();
    EngineContext &ctx = context();
    ctx.prompts = Prompts::from(m_prompts);
    ctx.shell = &m_shell;
    ctx.clock = &m_clock;
    ctx.busy = &m_busy;
    ctx.splashMillis = 0;
}

TestProgramFolder::~TestProgramFolder()
{
    // The context points at members of this object and has to let go of them before they are
    // destroyed.
    resetContext();
    ResetGlobals();
    if (m_hadHome)
        qputenv("QUILLBAY_HOME", m_oldHome);
    else
        qunsetenv("QUILLBAY_HOME");
    if (m_hadConfig)
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

bool TestProgramFolder::isValid() const { return m_home.isValid() && m_config.isValid(); }

QString TestProgramFolder::autostartFile() const
{
    return m_config.filePath(QStringLiteral("autostart/quillbay-qbx.desktop"));
}

void TestProgramFolder::createLiveDatabase()
{
    const QString live = file(QStringLiteral("PagewickLive.dat"));
    QFile::copy(templatePath(), live);
    // QFile::copy() carries the permissions over, so a read-only template would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner);
    g_ConnStr = Connection::connectionString(live);
}

RecordingMainWindow *TestProgramFolder::mainWindow() const
{
    return dynamic_cast<RecordingMainWindow *>(context().loadedMainWindow());
}

} // namespace qb::test
