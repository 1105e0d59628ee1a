/*
 * Drives Main(), the start of the program, in a fresh TestProgramFolder and checks what it leaves:
 * settings, files, globals, the recorded main window and the boxes shown. Tests arrange the state
 * first, with store() or by writing files, and read it back afterwards with setting() and
 * contents(). Two inputs steer the start: an empty command line means the editor and any other
 * text the scheduler, while a FirstRun that is absent or true brings on the set-up. Globals and
 * the main window outlive a call of Main(), so a second start within a test has to go through
 * newProcess().
 */
#include "engine/connection.h"
#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/registry.h"
#include "engine/startup.h"
#include "platform/settingsstore.h"
#include "testprogramfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace qb;
using qb::test::TestProgramFolder;

namespace {
// The default "<missing>" keeps an absent value apart from a stored empty one: after a first run
// AlertWho reads as empty, but CRWPath as missing.
QString setting(const char *name) { return ReadRegString(HKEY_LOCAL_MACHINE, SettingsKey, QLatin1String(name), QStringLiteral("<missing>")); }
void store(const char *name, const QString &value) { WriteRegString(HKEY_LOCAL_MACHINE, SettingsKey, QLatin1String(name), value); }
// A file that cannot be opened reads as empty, just like one without content, so tests that care
// about presence ask QFile::exists.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
// A later start of the program is a new process: fresh variables and a fresh main window.
void newProcess(TestProgramFolder &home)
{
    // Settings and files on disk stay as they are, as they would between two real runs. The boxes
    // are cleared so that later checks see only those of the new start.
    ResetGlobals();
    context().unloadMainWindow();
    home.prompts().clear();
}
// Counts the splash windows shown, and whether the last one is still open.
struct SplashCount
{
    int shown = 0;
    bool open = false;
    struct Splash final : SplashSeam
    {
        // The count is held by reference, so it must outlive every splash made from it.
        SplashCount &count;
        explicit Splash(SplashCount &c) : count(c) {}
        // A splash has no call to close it: it counts as closed once its owner destroys it.
        ~Splash() override { count.open = false; }
        void showSplash() override
        {
            ++count.shown;
            count.open = true;
        }
    };
    void install()
    {
        // The factory keeps a pointer to this object, which therefore must not move or go away
        // while Main() can still ask for a splash.
        context().createSplash = [this] { return std::make_unique<Splash>(*this); };
    }
};
} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void modeFollowsTheCommandLine_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("scheduler");
        QTest::newRow("empty") << QString() << false;
        // No particular switch is looked for. The leading blank does no harm here, and a bare "x"
        // in the next row selects the scheduler as well.
        QTest::newRow("-sched") << QStringLiteral(" -sched") << true;
        QTest::newRow("x") << QStringLiteral("x") << true;
    }
    void modeFollowsTheCommandLine()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, scheduler);
        QCOMPARE(IsSchedulerMode(commandLine), scheduler);
    }

    void firstRunSetsUpAnEmptyFolder_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("editor") << QString();
        QTest::newRow("scheduler") << QStringLiteral("-sched");
    }
    void firstRunSetsUpAnEmptyFolder()
    {
        QFETCH(QString, commandLine);
        TestProgramFolder home;
        QVERIFY(home.isValid());
        const MainOutcome outcome = Main(commandLine);
        QVERIFY(!outcome.stopped);
        // A first run that goes well shows no box at all.
        QCOMPARE(home.prompts().messageTexts(), QStringList());

        QCOMPARE(setting("FirstRun"), QStringLiteral("False"));
        QCOMPARE(setting("Poll"), QStringLiteral("15"));
        QCOMPARE(setting("Path"), home.path());
        QCOMPARE(setting("Output"), home.path() + QLatin1String("/Output/"));
        QCOMPARE(setting("AlertWho"), QString());
        QCOMPARE(setting("DefPath"), home.path());
        // The set-up leaves this one unwritten, and the matching global below then reads as empty.
        QCOMPARE(setting("CRWPath"), QStringLiteral("<missing>"));

        // The live database starts as a byte for byte copy of the template.
        QCOMPARE(contents(home.file(QStringLiteral("PagewickLive.dat"))), contents(home.file(QStringLiteral("Pagewick.dat"))));
        QVERIFY(QFile::exists(home.file(QStringLiteral("Cache"))));
        QVERIFY(QFile::exists(home.file(QStringLiteral("output"))));

        const QString entry = QString::fromUtf8(contents(home.autostartFile()));
        // The newline in front ties the match to the start of a line, so a key that merely ends in
        // Exec= would not satisfy it.
        QVERIFY2(entry.contains(QLatin1String("\nExec=")), qPrintable(entry));
        // This folder holds no qbx of its own: the entry starts the running program on it.
        QVERIFY2(entry.contains(QLatin1String("\nExec=env QUILLBAY_HOME=") + home.path() + QLatin1String(" ")
                                + QCoreApplication::applicationFilePath() + QLatin1String(" -sched\n")),
                 qPrintable(entry));

        // The connection must name the live copy, not the template it was made from.
        QCOMPARE(g_ConnStr, Connection::connectionString(home.file(QStringLiteral("PagewickLive.dat"))));
        QCOMPARE(g_MailBatch, QStringLiteral("T"));
        QCOMPARE(g_Poll, qint16(15));
        // The countdown starts full, at the same 15 as the interval.
        QCOMPARE(g_PollCount, qint16(15));
        QCOMPARE(g_OutputDir, home.path() + QLatin1String("/Output/"));
        QCOMPARE(g_DefPath, home.path());
        QCOMPARE(g_CRWPath, QString());
        QCOMPARE(g_AlertWho, QString());
    }

    void autostartStartsTheProgramFoldersQbx()
    {
        TestProgramFolder home;
        QFile qbx(home.file(QStringLiteral("qbx")));
        QVERIFY(qbx.open(QIODevice::WriteOnly));
        qbx.close();
        // The file is empty and is not run here; being present and executable is what it brings to
        // the test. The entry then names it directly, without the QUILLBAY_HOME prefix that the
        // running program needs.
        qbx.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Main(QStringLiteral("-sched"));
        const QString entry = QString::fromUtf8(contents(home.autostartFile()));
        QVERIFY2(entry.contains(QLatin1String("\nExec=") + home.file(QStringLiteral("qbx")) + QLatin1String(" -sched\n")),
                 qPrintable(entry));
    }

    void editorShowsTheMainWindowWithOneDesk()
    {
        TestProgramFolder home;
        SplashCount splash;
        // This has to come before Main(), which asks the factory for its splash during the start.
        splash.install();
        Main(QString());
        QCOMPARE(splash.shown, 1);
        // The splash must be gone by the time Main() returns, not merely hidden behind the main
        // window.
        QVERIFY(!splash.open);
        RecordingMainWindow *main = home.mainWindow();
        QVERIFY(main);
        // The editor does no polling, so its timer stays off and the scheduler is not started.
        QVERIFY(!main->timerEnabled());
        QVERIFY(main->visible());
        QCOMPARE(main->windowState(), QStringLiteral("maximised"));
        QVERIFY(!main->trayVisible());
        QVERIFY(!main->schedulerStarted());
        QCOMPARE(main->statusPanelText(2), QStringLiteral("Quillbay - On Demand...On Time..."));
        QCOMPARE(g_DeskCount, 1);
        // Desks count from 1: one desk makes two entries, with entry 0 null and the desk's own
        // index property equal to its place.
        QCOMPARE(g_Desks.size(), 2);
        QVERIFY(!g_Desks[0]);
        QVERIFY(g_Desks[1]);
        QCOMPARE(g_Desks[1]->property("index").toString(), QStringLiteral("1"));
    }

    // A run that was killed leaves its mailed export's folder and a half-written Outbox
    // message; the next start removes them, but not those of a process that still runs.
    void startRemovesWhatAKilledRunLeft()
    {
        TestProgramFolder home;
        QTemporaryDir temp;
        // Whether the variable was set is kept apart from its value, because unset and empty both
        // read as an empty byte array.
        const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray oldTemp = qgetenv("TMPDIR");
        // Sends the program's look at the temporary folder into a private one, so the entries
        // checked below are only those made here.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        QProcess ended;
        ended.start("true");
        QVERIFY(ended.waitForStarted());
        // The number has to be read before the wait for the end, since QProcess gives 0 once the
        // process has finished. Afterwards it belongs to a run that is over.
        const QString dead = QString::number(ended.processId());
        QVERIFY(ended.waitForFinished());
        // The test's own process plays the run that is still going.
        const QString alive = QString::number(QCoreApplication::applicationPid());
        for (const QString& pid : {dead, alive}) {
            // Both sets of names differ in the process number alone, so that number must decide
            // what is removed. The folder gets a file inside, which means that removing it has to
            // work on a folder with content.
            QVERIFY(QDir().mkpath(temp.filePath("quillbay-export-" + pid + "-a1b2c3")));
            QFile attachment(temp.filePath("quillbay-export-" + pid + "-a1b2c3/Sales.pdf"));
            QVERIFY(attachment.open(QIODevice::WriteOnly));
            QVERIFY(QDir().mkpath(home.file("Outbox")));
            QFile part(home.file("Outbox/.outgoing-" + pid + "-x1y2z3"));
            QVERIFY(part.open(QIODevice::WriteOnly));
        }
        Main(QString());
        // The variable is put back before the comparisons, because a failing one leaves the slot
        // at once and later tests would inherit the private folder.
        if (hadTemp)
            qputenv("TMPDIR", oldTemp);
        else
            qunsetenv("TMPDIR");
        QCOMPARE(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"quillbay-export-" + alive + "-a1b2c3"});
        // The names begin with a dot, so without QDir::Hidden the list would come out empty on
        // Unix.
        QCOMPARE(QDir(home.file("Outbox")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{".outgoing-" + alive + "-x1y2z3"});
    }

    void schedulerHidesAndPolls()
    {
        TestProgramFolder home;
        SplashCount splash;
        splash.install();
        Main(QStringLiteral("-sched"));
        // The scheduler starts without a splash, although the factory was there to be asked.
        QCOMPARE(splash.shown, 0);
        RecordingMainWindow *main = home.mainWindow();
        QVERIFY(main);
        QVERIFY(main->timerEnabled());
        QVERIFY(!main->visible());
        QCOMPARE(main->windowState(), QStringLiteral("minimised"));
        QVERIFY(main->trayVisible());
        QVERIFY(main->schedulerStarted());
        // No desk is opened either, neither in the window nor in the global count.
        QCOMPARE(main->deskCount(), 0);
        QCOMPARE(g_DeskCount, 0);
    }

    void secondStartRunsNoSetup_data()
    {
        QTest::addColumn<QString>("firstRun");
        // An empty cell asks for a real first run ahead of the start under test; the other row
        // writes the setting by hand and checks that its case does not matter.
        QTest::newRow("after a first run") << QString();
        QTest::newRow("False in lower case") << QStringLiteral("false");
    }
    void secondStartRunsNoSetup()
    {
        QFETCH(QString, firstRun);
        TestProgramFolder home;
        if (firstRun.isEmpty()) {
            Main(QStringLiteral("-sched"));
            newProcess(home);
        } else {
            store("FirstRun", firstRun);
        }
        // The autostart entry and the live file are removed and Poll is changed, so a set-up that
        // ran again would give itself away by bringing the files back.
        QFile::remove(home.autostartFile());
        store("Poll", QStringLiteral("20"));
        QFile::remove(home.file(QStringLiteral("PagewickLive.dat")));

        Main(QStringLiteral("-sched"));
        QVERIFY(!QFile::exists(home.autostartFile()));
        QVERIFY(!QFile::exists(home.file(QStringLiteral("PagewickLive.dat"))));
        QCOMPARE(setting("Poll"), QStringLiteral("20"));
        // The stored 20 reaches the global, where a fresh set-up would have given 15.
        QCOMPARE(g_Poll, qint16(20));
    }

    void liveFilePresentAtTheFirstRunIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("live");
        QTest::newRow("damaged") << QByteArray("this is no database at all");
        // A file of zero length counts as present too and must not be taken as a reason to copy
        // the template.
        QTest::newRow("empty") << QByteArray();
    }
    void liveFilePresentAtTheFirstRunIsLeftAlone()
    {
        QFETCH(QByteArray, live);
        TestProgramFolder home;
        const QString livePath = home.file(QStringLiteral("PagewickLive.dat"));
        {
            // The block closes the file before Main() runs, which makes sure the bytes are on disk
            // by then.
            QFile file(livePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(live);
        }
        const MainOutcome outcome = Main(QString());
        // The purge meets the damaged file: the database's unspecified error, so the editor goes on.
        QVERIFY(!outcome.stopped);
        QCOMPARE(home.prompts().messageTexts(), QStringList());
        QCOMPARE(contents(livePath), live);
        // The rest of the set-up still goes through: FirstRun is written and the autostart entry
        // made.
        QCOMPARE(setting("FirstRun"), QStringLiteral("False"));
        QVERIFY(QFile::exists(home.autostartFile()));
        QCOMPARE(home.mainWindow()->windowState(), QStringLiteral("maximised"));
    }

    void missingLiveFileIsNotMadeByTheEditor()
    {
        TestProgramFolder home;
        // With FirstRun at False the set-up is skipped, and opening the editor alone must not
        // bring the live file into being.
        store("FirstRun", QStringLiteral("False"));
        const MainOutcome outcome = Main(QString());
        QVERIFY(!outcome.stopped);
        QVERIFY(!QFile::exists(home.file(QStringLiteral("PagewickLive.dat"))));
    }

    void badSettingsEndTheProcessWithTheErrorBox_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("box");
        // The three texts are filled in by one call, so a percent sign inside a value would not be
        // taken for a place marker; the number then goes to the remaining %4.
        const auto box = [](const char *error, const char *name, const char *value, int number) {
            return QStringLiteral("Quillbay encountred an error. %1: the setting %2 holds \"%3\" [%4]")
                .arg(QLatin1String(error), QLatin1String(name), QLatin1String(value))
                .arg(number);
        };
        QTest::newRow("Poll not a number, editor") << QString() << "Poll"
                                                   << "fifteen" << box("Type mismatch", "Poll", "fifteen", 13);
        QTest::newRow("Poll not a number, scheduler") << "-sched"
                                                      << "Poll"
                                                      << "fifteen" << box("Type mismatch", "Poll", "fifteen", 13);
        // A stored empty text does not count as absent: it stops the start with a mismatch instead
        // of giving the default 15.
        QTest::newRow("Poll empty") << "-sched"
                                    << "Poll"
                                    << "" << box("Type mismatch", "Poll", "", 13);
        // 40000 is a number but lies above 32767, hence overflow (6) and not type mismatch (13).
        QTest::newRow("Poll too large") << "-sched"
                                        << "Poll"
                                        << "40000" << box("Overflow", "Poll", "40000", 6);
        QTest::newRow("FirstRun neither word nor number") << QString() << "FirstRun"
                                                          << "maybe" << box("Type mismatch", "FirstRun", "maybe", 13);
    }
    void badSettingsEndTheProcessWithTheErrorBox()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, box);
        TestProgramFolder home;
        // Skipping the set-up takes the start straight to the bad setting. When FirstRun itself is
        // under test, its bad value must be the only one stored.
        if (name != QLatin1String("FirstRun"))
            store("FirstRun", QStringLiteral("False"));
        // The temporary byte array lives until the call is over, so the pointer into it stays
        // valid for store().
        store(name.toLatin1().constData(), value);
        const MainOutcome outcome = Main(commandLine);
        QVERIFY(outcome.stopped);
        QVERIFY(outcome.shouldEnd());
        // The start stops with no main window left behind, so there is nothing to keep the process
        // running.
        QVERIFY(!home.mainWindow());
        QCOMPARE(home.prompts().messageTexts(), QStringList{box});
        const auto &shown = home.prompts().shown().first();
        QCOMPARE(shown.caption, QStringLiteral("Quillbay"));
        QCOMPARE(shown.icon, MessageIcon::Exclamation);
        QCOMPARE(shown.buttons, MessageButtons::OK);
    }

    // A settings file that does not read is no first run: the start stops with the box naming
    // the file and the fault, and nothing is written (no set-up, no autostart entry, no database).
    void damagedSettingsStopTheStartAndStayUntouched_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("editor") << QString();
        QTest::newRow("scheduler") << QStringLiteral("-sched");
    }
    void damagedSettingsStopTheStartAndStayUntouched()
    {
        QFETCH(QString, commandLine);
        TestProgramFolder home;
        const QByteArray damaged = "{\"format\": \"quillbay-settings-1\", \"keys\": {\n"
                                   "  \"HKEY_LOCAL_MACHINE\\\\Software\\\\Marrowfield\\\\Quillbay\": {\"FirstRun\": "
                                   "\"False\", \"Poll\": \"30\",}\n}}\n";
        {
            QFile file(SettingsStorePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        const MainOutcome outcome = Main(commandLine);
        QVERIFY(outcome.shouldEnd());
        QVERIFY(!home.mainWindow());
        QCOMPARE(home.prompts().messageTexts(),
                 QStringList{
                     QStringLiteral("Quillbay encountred an error. The settings file \"%1\" does not read: object is "
                                    "missing after a comma at line 2, column 93. Nothing was changed: mend the file, "
                                    "or move it away to set the program up anew [%2]")
                         .arg(SettingsStorePath())
                         .arg(SettingsStore::UnreadableError)});
        // The bytes must be the very same: a store that wrote back what it could read would lose
        // the user's settings.
        QCOMPARE(contents(SettingsStorePath()), damaged);
        QVERIFY(!QFile::exists(home.autostartFile()));
        QVERIFY(!QFile::exists(home.file(QStringLiteral("PagewickLive.dat"))));
    }

    // An error of another layer than the engine's (here the main window failing to load) is
    // shown in the same box and stops the start; with no window loaded the process ends.
    void errorsOfOtherLayersAreShownInTheStandardBox_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("editor") << QString();
        QTest::newRow("scheduler") << QStringLiteral("-sched");
    }
    void errorsOfOtherLayersAreShownInTheStandardBox()
    {
        QFETCH(QString, commandLine);
        TestProgramFolder home;
        store("FirstRun", QStringLiteral("False"));
        // The factory throws a plain standard exception, which carries a text but no engine
        // number; the box therefore ends in [0].
        context().createMainWindow = []() -> std::unique_ptr<MainWindowSeam> {
            throw std::runtime_error("could not connect to display");
        };
        const MainOutcome outcome = Main(commandLine);
        QVERIFY(outcome.shouldEnd());
        QCOMPARE(home.prompts().messageTexts(),
                 QStringList{QStringLiteral("Quillbay encountred an error. could not connect to display [0]")});
    }

    void settingsOfAnotherTypeReadAsTheirDefault()
    {
        TestProgramFolder home;
        store("FirstRun", QStringLiteral("False"));
        SettingsStore raw(SettingsStorePath());
        // The raw store writes a true number, which WriteRegString with its text argument cannot
        // do. The 99 is not converted but passed over, so Poll becomes 15, and the start goes on
        // where an unreadable text would have stopped it.
        QVERIFY(raw.writeNumber(RegistryKeyPath(HKEY_LOCAL_MACHINE, SettingsKey), QStringLiteral("Poll"), 99));
        QVERIFY(raw.writeNumber(RegistryKeyPath(HKEY_LOCAL_MACHINE, SettingsKey), QStringLiteral("AlertWho"), 1));
        const MainOutcome outcome = Main(QStringLiteral("-sched"));
        QVERIFY(!outcome.stopped);
        QCOMPARE(g_Poll, qint16(15));
        QCOMPARE(g_AlertWho, QString());
    }

    void outputFolderGetsItsSeparator()
    {
        TestProgramFolder home;
        store("FirstRun", QStringLiteral("False"));
        store("Output", QStringLiteral("/srv/out"));
        // An interval of 0 is accepted, and the countdown then starts at 0 as well.
        store("Poll", QStringLiteral("0"));
        Main(QStringLiteral("-sched"));
        QCOMPARE(g_OutputDir, QStringLiteral("/srv/out/"));
        // The separator is added to the global only; the setting keeps the text as it was stored.
        QCOMPARE(setting("Output"), QStringLiteral("/srv/out"));
        QCOMPARE(g_PollCount, qint16(0));
    }

    void firstRunIsRepeatedUntilItFinished()
    {
        // A set-up stopped before its last step leaves FirstRun unwritten, so it runs again.
        TestProgramFolder home;
        // A stored True has the same effect as no value at all: the set-up runs and turns it into
        // False at the end.
        store("FirstRun", QStringLiteral("True"));
        Main(QStringLiteral("-sched"));
        QCOMPARE(setting("FirstRun"), QStringLiteral("False"));
        QVERIFY(QFile::exists(home.file(QStringLiteral("PagewickLive.dat"))));
    }

    void missingTemplateShowsTheErrorAndGoesOn()
    {
        TestProgramFolder home(TestProgramFolder::Template::None);
        const MainOutcome outcome = Main(QStringLiteral("-sched"));
        QVERIFY(!outcome.stopped);
        // The copy of the template fails with error 53 and is reported once, but the start is not
        // stopped by it.
        QCOMPARE(home.prompts().messageTexts(), QStringList{QStringLiteral("Quillbay encountred an error. File not found [53]")});
        QVERIFY(!QFile::exists(home.file(QStringLiteral("PagewickLive.dat"))));
        // The set-up still counts as finished, so a later start will not try the copy again.
        QCOMPARE(setting("FirstRun"), QStringLiteral("False"));
    }
};

// A QCoreApplication suffices, since the main window is a recorder. The tests need one for the
// program path and process number they compare with.
QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
