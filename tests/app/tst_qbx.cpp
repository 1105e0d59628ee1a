/*
 * Starts the built program as a separate process and judges it from outside, by its state, exit
 * code, error output and the files it leaves. Each test makes its own temporary home and
 * configuration folders, calls prepare() and then starts the process. One test expects the program
 * to keep running; the others give it bad settings and expect it to end by itself with an error.
 */
#include "testprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The program itself, started as the README starts it, without a display.
class QbxTest : public QObject
{
    Q_OBJECT

    QString qbx() const { return qEnvironmentVariable("QB_PROGRAM_DIR") + QLatin1String("/qbx"); }

    // Must be called before the process starts, because a running process no longer takes up a new
    // environment. The tests declare both folders before the process, so the process object is
    // destroyed first and the folders outlast it.
    void prepare(QProcess &process, const QTemporaryDir &home, const QTemporaryDir &config)
    {
        QFile::copy(qEnvironmentVariable("QB_PROGRAM_DIR") + QLatin1String("/Pagewick.dat"), home.filePath(QStringLiteral("Pagewick.dat")));
        process.setProcessEnvironment(qb::test::TestProgramFolder::headlessEnvironment(home.path(), config.path()));
    }

private slots:
    void startsHeadless_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("scheduler") << QStringList{QStringLiteral("-sched")};
        QTest::newRow("editor") << QStringList();
    }
    void startsHeadless()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        QTemporaryDir config;
        QProcess process;
        prepare(process, home, config);
        process.start(qbx(), arguments);
        QVERIFY(process.waitForStarted());
        // The wait gives the program time to write its first files, or to fail. Without it the
        // state check below could pass for a program that ends a moment after starting.
        QTest::qWait(3500);
        // The process is still running, so this takes the error text that has arrived so far.
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.state(), QProcess::Running);
        // The spelling follows the program's own message, which badPollEndsWithTheErrorBox also
        // expects. Spelled differently here, the check would pass even when the error appears.
        QVERIFY2(!errors.contains(QLatin1String("encountred an error")), qPrintable(errors));
        QVERIFY(QFile::exists(home.filePath(QStringLiteral("PagewickLive.dat"))));
        QVERIFY(QFile::exists(home.filePath(QStringLiteral("settings.json"))));
        QVERIFY(QFile::exists(config.filePath(QStringLiteral("autostart/quillbay-qbx.desktop"))));
        QVERIFY(QDir(home.filePath(QStringLiteral("Cache"))).exists());
        // The program does not end by itself in this case. Waiting after the kill makes sure it is
        // gone before its folders are removed.
        process.kill();
        process.waitForFinished();
    }

    void badPollEndsWithTheErrorBox()
    {
        QTemporaryDir home;
        QTemporaryDir config;
        {
            // The settings of an earlier first run, with a poll interval that is not a number.
            QFile settings(home.filePath(QStringLiteral("settings.json")));
            QVERIFY(settings.open(QIODevice::WriteOnly));
            // The file object goes out of scope before the program starts, which writes out and
            // closes the settings in time to be read.
            settings.write(R"({"format": "quillbay-settings-1", "keys": {"HKEY_LOCAL_MACHINE\\Software\\Marrowfield\\Quillbay":
                              {"FirstRun": "False", "Poll": "often"}}})");
        }
        QProcess process;
        prepare(process, home, config);
        process.start(qbx(), {QStringLiteral("-sched")});
        QVERIFY(process.waitForFinished(20000));
        // A normal exit with code 1 tells an orderly end after the error from a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(errors.contains(QLatin1String(
                     "Quillbay: Quillbay encountred an error. Type mismatch: the setting Poll holds \"often\" [13]")),
                 qPrintable(errors));
    }

    // One stray comma in settings.json is no first run: the start ends with exit code 1 and an
    // error naming the file and the place, and the file, the autostart entry and the database
    // stay as they were.
    void damagedSettingsEndTheStartAndStayUntouched_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("scheduler") << QStringList{QStringLiteral("-sched")};
        QTest::newRow("editor") << QStringList();
    }
    void damagedSettingsEndTheStartAndStayUntouched()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        QTemporaryDir config;
        const QByteArray damaged =
            R"({"format": "quillbay-settings-1", "keys": {"HKEY_LOCAL_MACHINE\\Software\\Marrowfield\\Quillbay":
    {"FirstRun": "False", "Poll": "30", "AlertWho": "ops@example.com",}}}
)";
        const QString path = home.filePath(QStringLiteral("settings.json"));
        {
            QFile settings(path);
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write(damaged);
        }
        QProcess process;
        prepare(process, home, config);
        process.start(qbx(), arguments);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(errors.contains(
                     QStringLiteral("Quillbay: The settings file \"%1\" does not read: object is missing after a comma "
                                    "at line 2, column 71. Nothing was changed")
                         .arg(path)),
                 qPrintable(errors));
        QFile settings(path);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), damaged);
        // The pattern would also find a copy beside the file, such as settings.json.bak, so this
        // checks that no such file was left behind.
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("settings.json*")}, QDir::Files),
                 QStringList{QStringLiteral("settings.json")});
        // A good start creates both of these files, as startsHeadless checks, so their absence
        // shows that the program stopped before that work.
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("PagewickLive.dat"))));
        QVERIFY(!QFile::exists(config.filePath(QStringLiteral("autostart/quillbay-qbx.desktop"))));
    }
};

// The windows belong to the child process, so the test itself needs only an application object
// without a GUI.
QTEST_GUILESS_MAIN(QbxTest)
#include "tst_qbx.moc"
