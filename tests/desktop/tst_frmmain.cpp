/*
 * Exercises the main window and the splash or about window, both built directly and started
 * through Main(). Tests that start the program put window factories into context() before they
 * call Main(), then read the result back from loadedMainWindow(). Closing needs a process of its
 * own, so that test starts this executable again with QB_FRMMAIN_CHILD set, and main() then runs
 * closeMainWindowInChild() instead of the tests. The two processes share only that variable, the
 * child's standard output and its exit code.
 */
#include "desktop/frmdesk.h"
#include "desktop/frmmain.h"
#include "desktop/frmsplash.h"
#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/startup.h"
#include "testprogramfolder.h"

#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

#include <cstdio>

using namespace qb;
using qb::test::TestProgramFolder;

class FrmMainTest : public QObject
{
    Q_OBJECT
private slots:
    void loadsWithTimerStatusAndTray()
    {
        TestProgramFolder home;
        FrmMain main;
        QCOMPARE(main.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(main.windowTitle(), QStringLiteral("Quillbay"));
        auto *timer = main.findChild<QTimer *>(QStringLiteral("Timer1"));
        // QVERIFY leaves the test function on failure, so a missing timer is reported here and the
        // null pointer is not used below.
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(timer->isActive());
        // The timer already runs after construction, so it is switched off first; otherwise a
        // setter that did nothing would pass the check for "on".
        main.setTimerEnabled(false);
        QVERIFY(!timer->isActive());
        QVERIFY(!main.timerEnabled());
        main.setTimerEnabled(true);
        QVERIFY(timer->isActive());

        auto *status = main.findChild<QStatusBar *>(QStringLiteral("Status"));
        QVERIFY(status);
        auto *panel1 = status->findChild<QLabel *>(QStringLiteral("Panel1"));
        QVERIFY(panel1);
        // The expected date comes from the test folder's clock and the system locale, so the check
        // depends neither on today's date nor on one date format.
        QCOMPARE(panel1->text(), QLocale::system().toString(home.clock().today(), QLocale::ShortFormat));
        // Integer division: 2540 / 15 gives 169.
        QCOMPARE(panel1->minimumWidth(), 2540 / 15);
        main.setStatusPanelText(2, QStringLiteral("x"));
        QCOMPARE(status->findChild<QLabel *>(QStringLiteral("Panel2"))->text(), QStringLiteral("x"));

        auto *tray = main.findChild<QSystemTrayIcon *>(QStringLiteral("TrayIcon1"));
        QVERIFY(tray);
        QCOMPARE(tray->toolTip(), QStringLiteral("Report Scheduler"));
        // Offscreen there is no tray: asking for the icon must still work.
        main.setTrayVisible(true);
        QVERIFY(main.trayRequested());
    }

    void editorStartShowsTheMainWindowWithTheFirstDesk()
    {
        TestProgramFolder home;
        context().createMainWindow = [] { return std::make_unique<FrmMain>(); };
        context().createSplash = [] { return std::make_unique<FrmSplash>(FrmSplash::Use::Splash); };
        const MainOutcome outcome = Main(QString());
        QVERIFY(!outcome.stopped);
        auto *main = qobject_cast<FrmMain *>(context().loadedMainWindow()->windowObject());
        QVERIFY(main);
        QVERIFY(main->isVisible());
        QVERIFY(main->windowState() & Qt::WindowMaximized);
        // A newly built FrmMain has its timer running (see the first test), so the editor start
        // has to switch it off. The scheduler start below expects the opposite for visibility,
        // timer and tray.
        QVERIFY(!main->timerEnabled());
        QVERIFY(!main->trayRequested());
        QCOMPARE(main->findChild<QLabel *>(QStringLiteral("Panel2"))->text(), QStringLiteral("Quillbay - On Demand...On Time..."));
        const QList<QMdiSubWindow *> subs = main->mdiArea()->subWindowList();
        QCOMPARE(subs.size(), 1);
        auto *desk = qobject_cast<FrmDesk *>(subs.first()->widget());
        QVERIFY(desk);
        QCOMPARE(desk->objectName(), QStringLiteral("frmDesk"));
        QCOMPARE(desk->indexText(), QStringLiteral("1"));
        // The desk is registered in g_Desks under the same number that indexText() shows.
        QCOMPARE(g_Desks.value(1).data(), desk);
        // The splash window is gone once the start is done.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QLatin1String("frmSplash") || !w->isVisible());
    }

    void schedulerStartKeepsTheWindowHidden()
    {
        TestProgramFolder home;
        // No splash factory is set for this start, unlike the editor start above.
        context().createMainWindow = [] { return std::make_unique<FrmMain>(); };
        const MainOutcome outcome = Main(QStringLiteral("-sched"));
        QVERIFY(!outcome.stopped);
        auto *main = qobject_cast<FrmMain *>(context().loadedMainWindow()->windowObject());
        QVERIFY(main);
        QVERIFY(!main->isVisible());
        QVERIFY(main->timerEnabled());
        QVERIFY(main->trayRequested());
        QVERIFY(main->mdiArea()->subWindowList().isEmpty());
    }

    // Closing ends the process itself, so it is watched from outside: this test program runs
    // again as a child that closes its main window (closeMainWindowInChild below).
    void closingTheMainWindowEndsTheProgram()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set only in the child's environment. In this process the variable stays unset, so main()
        // runs the tests here and the closing part there.
        environment.insert(QStringLiteral("QB_FRMMAIN_CHILD"), QStringLiteral("close"));
        child.setProcessEnvironment(environment);
        // The child's error output goes straight to this program's own, which leaves only the
        // lines of its standard output to compare below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        // Longer than the ten seconds after which the child gives up by itself, so a close that
        // ends nothing shows as exit code 99 and not as a timeout here.
        QVERIFY(child.waitForFinished(60000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // It ended inside close(): nothing after it ran, not even the child windows' closing.
        QCOMPARE(child.readAllStandardOutput(), QByteArray("closing\n"));
    }

    void versionLabel_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.0.2") << 2 << 0 << 2 << "Version 2.02";
        QTest::newRow("1.0.0") << 1 << 0 << 0 << "Version 1.00";
        // Minor and revision are joined with no dot and no padding: 12 and 3 become "123", as 0
        // and 2 become "02" above.
        QTest::newRow("1.12.3") << 1 << 12 << 3 << "Version 1.123";
    }
    void versionLabel()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, text);
        QCOMPARE(FrmSplash::VersionText(major, minor, revision), text);
    }

    void aboutBoxShowsTheProgramsVersion()
    {
        FrmSplash about;
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Version %1.%2%3").arg(QB_VERSION_MAJOR).arg(QB_VERSION_MINOR).arg(QB_VERSION_PATCH));
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("imgLogo")));
    }

    void aboutBoxClosesAtAClickOrKey_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click on the logo") << "logo";
        QTest::newRow("click on the window") << "window";
        QTest::newRow("key") << "key";
    }
    void aboutBoxClosesAtAClickOrKey()
    {
        QFETCH(QString, how);
        // The window is made on the heap because closing it must delete it. QPointer turns null at
        // that moment, which is what the last check waits for.
        QPointer<FrmSplash> about = new FrmSplash(FrmSplash::Use::About);
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        if (how == QLatin1String("logo"))
            QTest::mouseClick(about->findChild<QLabel *>(QStringLiteral("imgLogo")), Qt::LeftButton);
        else if (how == QLatin1String("window"))
            QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(2, 2));
        else
            QTest::keyClick(about, Qt::Key_A);
        // Retries while events are processed, since the deletion may come only after the click or
        // key has been handled.
        QTRY_VERIFY(about.isNull());
    }
};

namespace {
// A probe inside the main window: its line on standard output would show that closing had reached
// the child windows, and the parent's exact comparison would then fail.
class ChildWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        std::puts("child window closed");
        QWidget::closeEvent(event);
    }
};

// The child's part: a main window with a child window, closed once the event loop runs. Each
// step that still runs after the close leaves a line on standard output; exit code 3 says the
// event loop ended without the process, 99 that the close never ended anything.
int closeMainWindowInChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestProgramFolder home;
    FrmMain main;
    main.mdiArea()->addSubWindow(new ChildWindow)->show();
    main.show();
    // Runs only once exec() has started, so the close happens inside a running event loop.
    QTimer::singleShot(0, &main, [&main] {
        std::puts("closing");
        // Flushed at once, so that the line reaches the parent even if the process ends without
        // emptying its output buffers.
        std::fflush(stdout);
        main.close();
        std::puts("close returned");
    });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    const int code = QCoreApplication::exec();
    std::fflush(stdout);
    // A plain return of 0 becomes 3, so that the parent's expected 0 cannot come from an event
    // loop that merely ended; 99 passes through unchanged.
    return code == 0 ? 3 : code;
}
} // namespace

// The child branch comes before the QApplication below because closeMainWindowInChild() creates
// its own, and a process may hold only one at a time.
int main(int argc, char **argv)
{
    if (qEnvironmentVariable("QB_FRMMAIN_CHILD") == QLatin1String("close"))
        return closeMainWindowInChild(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    FrmMainTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frmmain.moc"
