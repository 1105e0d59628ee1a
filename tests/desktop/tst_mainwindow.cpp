/*
 * Runs the main window by triggering its actions and calling its timer handler, then checks
 * counters, recorded prompts and shell starts, and the program's globals. Most tests build a
 * DesktopFixture and then a Window, whose process end and scheduler passes only count, so a test
 * goes on after "Exit". The fixture comes first and so outlives the window. The desk window tests
 * use a WindowTestFolder, which supplies the main window itself. Poll counts and the desk list are
 * global state, so the tests that need certain poll values set them before the window is created.
 */
#include "desktop/frmdesk.h"
#include "desktop/frmsplash.h"
#include "desktop/widgets/keyeditemlist.h"
#include "deskrows.h"
#include "desktop/helpfiles.h"
#include "desktop/frmmain.h"
#include "desktop/menutable.h"
#include "desktopfixture.h"
#include "engine/programfolder.h"
#include "platform/twips.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <stdexcept>

using namespace qb;

namespace {
// The main window with its process end and passes replaced by counters.
struct Window
{
    FrmMain window;
    // Number of times the window asked for the process to end. The process keeps running, so a
    // test can also check that the request came only once.
    int ended = 0;
    // Names of the passes in the order they ran.
    QStringList passes;

    // The callbacks keep the address of this object, so it must stay where it was built. The
    // QObject member already rules out copying it.
    Window()
    {
        window.setProcessEnd([this] { ++ended; });
        window.setPasses(SchedulerPasses{[this] { passes << QStringLiteral("BatchReport"); },
                                         [this] { passes << QStringLiteral("Schedchk"); },
                                         [this] { passes << QStringLiteral("release"); }});
    }
    // Looks the action up by object name and gives null when there is none. A misspelt name
    // therefore crashes at the call unless the caller checks first.
    QAction *action(const char *name) const { return window.findChild<QAction *>(QLatin1String(name)); }
    QMenu *menu(const char *name) const { return window.findChild<QMenu *>(QLatin1String(name)); }
};
// The same look-up for a FrmMain that is not wrapped in a Window.
QAction *action(FrmMain &window, const char *name) { return window.findChild<QAction *>(QLatin1String(name)); }
} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // Compares the menu table with the built window. Handlers are given there as text, so the
    // compiler can't notice a renamed slot, but this test does.
    void everyMenuItemRunsAHandlerOfTheWindow()
    {
        DesktopFixture fx;
        Window w;
        for (const MenuRow &row : MainMenuRows()) {
            // Top-level rows become QMenu objects and the others QAction objects, so the two need
            // different look-ups.
            if (row.topLevel) {
                QVERIFY2(w.menu(row.name), row.name);
                continue;
            }
            QVERIFY2(w.action(row.name), row.name);
            if (row.handler) {
                // indexOfSlot wants the full signature, so "()" is added to the bare name. It
                // returns -1 if the window has no such slot.
                const QByteArray signature = QByteArray(row.handler) + "()";
                QVERIFY2(w.window.metaObject()->indexOfSlot(signature.constData()) >= 0, row.handler);
            }
        }
        QCOMPARE(w.window.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Quillbay"));
    }

    // Three ways out: the menu item, closing the window and the tray menu. Each block makes a new
    // window, so its count starts at 0.
    void exitAndCloseEndTheProcessWithoutAsking()
    {
        DesktopFixture fx;
        {
            Window w;
            w.action("mnuEnd")->trigger();
            QCOMPARE(w.ended, 1);
        }
        {
            Window w;
            w.window.show();
            // close() returns true only if the window accepted the close event, so a handler that
            // kept the window open would fail here.
            QVERIFY(w.window.close());
            QCOMPARE(w.ended, 1);
            QVERIFY(fx.prompts().shown().isEmpty());
        }
        {
            Window w;
            w.action("mnutbExit")->trigger();
            QCOMPARE(w.ended, 1);
        }
    }

    void ctrlXEndsTheProgram()
    {
        DesktopFixture fx;
        Window w;
        w.window.show();
        w.window.activateWindow();
        // Shortcuts work in the active window only. Without this wait the key could be sent too
        // early and be lost.
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QTest::keyClick(&w.window, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(w.ended, 1);
    }

    void timerRunsEverySecondFromCreation()
    {
        DesktopFixture fx;
        Window w;
        auto *timer = w.window.findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(timer->isActive());
        // The window's own flag and the QTimer must agree, so both are checked after switching
        // off.
        w.window.setTimerEnabled(false);
        QVERIFY(!timer->isActive() && !w.window.timerEnabled());
        w.window.setTimerEnabled(true);
        QVERIFY(timer->isActive());
    }

    // Calls the tick handler by hand. Counting from 15, tick 1 shows 14 and tick 15 shows 0; tick
    // 16 runs the passes and starts the count again, and tick 32 does the same.
    void tickCountsDownInTheTrayToolTipAndRunsThePasses()
    {
        DesktopFixture fx;
        g_Poll = 15;
        g_PollCount = 15;
        Window w;
        // The real timer is stopped so that its own ticks don't mix with the counted ones.
        w.window.setTimerEnabled(false);
        QCOMPARE(w.window.trayToolTip(), QStringLiteral("Report Scheduler"));
        QList<int> passTicks;
        for (int tick = 1; tick <= 34; ++tick) {
            // A growing pass list marks the ticks on which passes ran, without looking into the
            // window's counter.
            const qsizetype before = w.passes.size();
            w.window.Timer1_Timer();
            if (w.passes.size() != before)
                passTicks << tick;
            if (tick == 1)
                QCOMPARE(w.window.trayToolTip(), QStringLiteral("Time to poll: 14"));
        }
        QCOMPARE(passTicks, (QList<int>{16, 32}));
        QCOMPARE(w.passes, (QStringList{"BatchReport", "Schedchk", "release", "BatchReport", "Schedchk", "release"}));
        // Two ticks after the second round: tick 33 shows 14 and tick 34 shows 13.
        QCOMPARE(w.window.trayToolTip(), QStringLiteral("Time to poll: 13"));
        // The passes leave the timer running again.
        QVERIFY(w.window.timerEnabled());
        auto *tray = w.window.findChild<QSystemTrayIcon *>(QStringLiteral("TrayIcon1"));
        QVERIFY(tray);
        // The text is kept by the window and also set on the tray icon; the two must not drift
        // apart.
        QCOMPARE(tray->toolTip(), QStringLiteral("Time to poll: 13"));
    }

    // An exception in one pass must not leave the tick handler, stop the next pass or keep the
    // timer switched off.
    void passThatThrowsLeavesTheTimerRunning()
    {
        DesktopFixture fx;
        // With both counts at 0 there is nothing to count down, so each tick runs the passes.
        g_Poll = 0;
        g_PollCount = 0;
        Window w;
        int schedules = 0;
        // Switches the timer off before throwing, so it can be running afterwards only if the
        // window turns it on again despite the failure.
        w.window.setPasses(SchedulerPasses{[&w] {
                                               w.window.setTimerEnabled(false);
                                               throw std::runtime_error("Sending mail failed");
                                           },
                                           [&schedules] { ++schedules; }, [] {}});
        w.window.Timer1_Timer();
        w.window.Timer1_Timer();
        // Two ticks, and the second pass ran on both, so the throwing first pass did not end the
        // round.
        QCOMPARE(schedules, 2);
        QVERIFY(w.window.timerEnabled());
        QCOMPARE(w.window.trayToolTip(), QStringLiteral("Time to poll: 0"));
    }

    // Menu and tool tip must work even where the desktop offers no notification area, as is common
    // on a test machine.
    void trayCarriesItsMenuAndToolTipWithoutANotificationArea()
    {
        DesktopFixture fx;
        Window w;
        auto *tray = w.window.findChild<QSystemTrayIcon *>(QStringLiteral("TrayIcon1"));
        QVERIFY(tray);
        QCOMPARE(tray->contextMenu(), w.menu("mnutb"));
        QStringList captions;
        for (QAction *a : w.menu("mnutb")->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions, (QStringList{"Load Editor...", "Exit", "-", "Cancel Menu"}));
        w.window.setTrayVisible(true);
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            QVERIFY(!tray->isVisible());
        w.window.setTrayToolTip(QStringLiteral("Time to poll: 3"));
        QCOMPARE(w.window.trayToolTip(), QStringLiteral("Time to poll: 3"));
        // "Cancel Menu" only closes the menu.
        w.action("mnuNothing")->trigger();
        QCOMPARE(w.ended, 0);
        QVERIFY(fx.shell().requests().isEmpty());
    }

    // A scheduler started at log-on before the desktop's panel: the icon goes into the
    // notification area once there is one.
    void trayIconAppearsWhenTheNotificationAreaComesLater()
    {
        DesktopFixture fx;
        Window w;
        // The window asks through a lambda that reads this variable, so the test decides when the
        // notification area exists.
        bool available = false;
        w.window.setTrayAvailability([&available] { return available; });
        auto *tray = w.window.findChild<QSystemTrayIcon *>(QStringLiteral("TrayIcon1"));
        w.window.setTrayVisible(true);
        QVERIFY(!tray->isVisible());
        // Waits a little longer than one retry interval, so at least one retry has found no area
        // before the check.
        QTest::qWait(FrmMain::TrayRetryMs + 500);
        QVERIFY(!tray->isVisible());
        available = true;
        // The area may appear just after a retry, so the next one can be almost a full interval
        // away. Two intervals leave room for that.
        QTRY_VERIFY_WITH_TIMEOUT(tray->isVisible(), 2 * FrmMain::TrayRetryMs);
        w.window.setTrayVisible(false);
        QVERIFY(!tray->isVisible());
        // Asked off while still waiting for the area: it stays off when the area comes.
        available = false;
        w.window.setTrayVisible(true);
        // Switching off must also cancel the waiting. A retry still pending would otherwise show
        // the icon once the area is there.
        w.window.setTrayVisible(false);
        available = true;
        QTest::qWait(FrmMain::TrayRetryMs + 500);
        QVERIFY(!tray->isVisible());
    }

    // Starts the editor twice, the second time with a failing start. Both attempts are recorded,
    // which gives the expected count of two.
    void loadEditorStartsTheProgramFoldersQbxWithNoArguments()
    {
        DesktopFixture fx;
        Window w;
        w.action("mnutbLoad")->trigger();
        fx.shell().setStartSucceeds(false); // a missing qbx shows nothing
        w.action("mnutbLoad")->trigger();
        // The program is started as a program, not handed to the desktop's opener as a document.
        QVERIFY(fx.shell().requests().isEmpty());
        QCOMPARE(fx.shell().started().size(), 2);
        for (const ScriptedShell::Started &s : fx.shell().started()) {
            // The full path is expected, so the program found does not depend on the search path
            // or the current folder.
            QCOMPARE(s.program, ProgramFolder() + QStringLiteral("/qbx"));
            QVERIFY(s.arguments.isEmpty());
        }
        QVERIFY(fx.prompts().shown().isEmpty());
        QCOMPARE(w.ended, 0);
    }

    // The support command has two targets: the shipped page at its support section while nothing
    // is set, and the stored setting once there is one.
    void helpOpensTheShippedPageAndSupportItsSetting()
    {
        DesktopFixture fx;
        Window w;
        w.action("mnuHelp")->trigger();
        w.action("mnuSupport")->trigger();
        // Stored after the window was built and after the first support command, so the setting
        // must be read each time and not kept from the start.
        fx.store("Support", QStringLiteral("https://support.example.org/quillbay"));
        fx.shell().queueCode(shellcode::NoAssociation); // a failure shows nothing
        w.action("mnuSupport")->trigger();
        // Requests are recorded in order: help, support without a setting, support with one. The
        // failed third one counts too.
        QCOMPARE(fx.shell().requests().size(), 3);
        QCOMPARE(fx.shell().requests()[0].file, ProgramFolder() + QStringLiteral("/Quillbay.html"));
        QCOMPARE(fx.shell().requests()[0].showCmd, 1);
        // To carry the section name, this request is a file URL and not a plain path, so it is
        // taken apart with QUrl.
        QUrl support(fx.shell().requests()[1].file);
        QCOMPARE(support.toLocalFile(), ProgramFolder() + QStringLiteral("/Quillbay.html"));
        QCOMPARE(support.fragment(), QStringLiteral("support"));
        QCOMPARE(fx.shell().requests()[1].showCmd, 1);
        QCOMPARE(fx.shell().requests()[2].file, QStringLiteral("https://support.example.org/quillbay"));
        QVERIFY(fx.prompts().shown().isEmpty());
    }

    void helpPageIsShippedBesideTheProgram()
    {
        // If the variable is not set, the folder is empty and the path becomes "/Quillbay.html".
        // Opening it then fails, and the message shows the path.
        const QString page = qEnvironmentVariable("QB_PROGRAM_DIR") + QStringLiteral("/Quillbay.html");
        QFile file(page);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
        const QString html = QString::fromUtf8(file.readAll());
        // The support command jumps to this id; without it the page would open at its top.
        QVERIFY(html.contains(QLatin1String("id=\"support\"")));
        // Only the name changes from Quillbay.chm to Quillbay.html while the folder stays. The
        // next line shows that another file name comes back unchanged.
        QCOMPARE(ShippedHelpFile(QStringLiteral("/opt/qb/Quillbay.chm")), QStringLiteral("/opt/qb/Quillbay.html"));
        QCOMPARE(ShippedHelpFile(QStringLiteral("/opt/qb/other.pdf")), QStringLiteral("/opt/qb/other.pdf"));
    }

    // Opens the about box, opens it again while it is visible, closes it with a key and opens it
    // once more.
    void aboutShowsTheAboutBoxBesideTheMainWindow()
    {
        DesktopFixture fx;
        Window w;
        w.window.show();
        w.action("mnuAbout")->trigger();
        // Searches the application's top-level widgets, because the box has no parent to be found
        // under. The typed null gives both return statements the same type, which the lambda
        // needs.
        auto about = [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("frmSplash") && top->isVisible())
                    return qobject_cast<FrmSplash *>(top);
            return static_cast<FrmSplash *>(nullptr);
        };
        // A QPointer turns null when the box is deleted, which is how the test sees that closing
        // also destroys it.
        QPointer<FrmSplash> box = about();
        QVERIFY(box);
        QVERIFY(!box->parent());
        // Chosen again while open: the same box comes forward.
        w.action("mnuAbout")->trigger();
        QCOMPARE(about(), box.data());
        QTest::keyClick(box, Qt::Key_Space);
        // Waits with the event loop running, since a widget that deletes itself on closing may do
        // so only later.
        QTRY_VERIFY(box.isNull());
        w.action("mnuAbout")->trigger();
        QVERIFY(about());
        // Without a parent the box would outlive the window and could be found by later searches,
        // so the test deletes it.
        delete about();
    }

    // The date panel is filled once on loading. Ticks after midnight must not change it, while the
    // second panel can be written at any time.
    void statusBarKeepsTheDateItWasLoadedOn()
    {
        DesktopFixture fx;
        Window w;
        auto *status = w.window.findChild<QWidget *>(QStringLiteral("Status"));
        QVERIFY(status);
        // Uses the same locale format as the panel, so the test does not depend on the machine's
        // language.
        const QString loaded = QLocale().toString(QDate(2026, 12, 18), QLocale::ShortFormat);
        QCOMPARE(w.window.statusPanelText(1), loaded);
        auto *panel1 = w.window.findChild<QLabel *>(QStringLiteral("Panel1"));
        // A twip is 1/1440 inch, so 2540 of them are about 1.76 inches. The expected width goes
        // through the same conversion and therefore holds at other screen resolutions.
        QCOMPARE(panel1->minimumWidth(), twips::toPixels(2540));
        QCOMPARE(w.window.findChild<QWidget *>(QStringLiteral("Panel2Frame"))->minimumWidth(), twips::toPixels(2540));
        fx.clock().advanceSeconds(3600); // past midnight
        // Gives the window three chances to refresh the date from the advanced clock.
        for (int i = 0; i < 3; ++i)
            w.window.Timer1_Timer();
        QCOMPARE(w.window.statusPanelText(1), loaded);
        w.window.setStatusPanelText(2, QStringLiteral("Quillbay - On Demand...On Time..."));
        QCOMPARE(w.window.statusPanelText(2), QStringLiteral("Quillbay - On Demand...On Time..."));
    }

    // Each use of the command opens another desk at the root folder and makes it the current one.
    void showDesktopOpensOneMoreDeskEachTime()
    {
        test::WindowTestFolder fx;
        FrmMain &w = fx.main();
        w.show();
        // A leftover folder id must be replaced by "0", or the new desk would show that folder.
        g_CurFolderID = QStringLiteral("999"); // a package window was opened last
        action(w, "mnuDesktop")->trigger();
        QCOMPARE(g_CurFolderID, QStringLiteral("0"));
        action(w, "mnuDesktop")->trigger();
        QCOMPARE(g_DeskCount, 2);
        // Desks count from 1 and entry 0 stays null, so two desks give a list of three.
        QCOMPARE(g_Desks.size(), 3);
        QVERIFY(!g_Desks[0]);
        QVERIFY(g_Desks[1] && g_Desks[2] && g_Desks[1] != g_Desks[2]);
        QCOMPARE(qobject_cast<FrmDesk *>(g_Desks[2].data())->indexText(), QStringLiteral("2"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        QCOMPARE(g_CurDesk, 2);
        QVERIFY(fx.prompts().shown().isEmpty());
    }

    // Each command reaches the active desk window only: its dispatcher (which shows the busy
    // pointer on that window's list), its double-click, its rename and its new-folder item.
    void deskCommandsReachTheActiveDeskWindow()
    {
        int wizards = 0;
        // Hands the window an editor callback that only counts. The counter is declared before the
        // fixture and so outlives it.
        test::WindowTestFolder fx([&wizards](FrmMain &) {
            EditorWindows editors;
            editors.scheduleWizard = [&wizards] { ++wizards; };
            return editors;
        });
        DeskRows db{fx};
        const int monthly = db.folderRow(QStringLiteral("Monthly"));
        // A folder without a name still has its row number, so its key is "^" followed by that
        // number.
        const int unnamed = db.folderRow(QString());
        FrmMain &w = fx.main();
        w.show();
        action(w, "mnuDesktop")->trigger();
        action(w, "mnuDesktop")->trigger();
        // The desk opened last is the active one, so commands should reach desk 2 and leave desk 1
        // alone.
        DeskWindow *active = DeskAt(2);
        DeskWindow *other = DeskAt(1);
        QVERIFY(active && other);
        // In creation order frames[0] belongs to desk 1 and frames[1] to desk 2, whichever was
        // activated last.
        const QList<QMdiSubWindow *> frames = w.mdiArea()->subWindowList(QMdiArea::CreationOrder);

        const QString monthlyKey = QStringLiteral("Monthly^%1").arg(monthly);
        active->list()->select(monthlyKey);
        action(w, "mnuAdd")->trigger();
        QCOMPARE(wizards, 1);
        QCOMPARE(fx.busy().lastWidget(), active->list());
        const int changes = fx.busy().widgetChanges();
        action(w, "mnuDeskView")->trigger(); // a folder has nothing to preview
        // Two changes mean that the busy pointer was switched on and off again, even though there
        // was nothing to preview.
        QCOMPARE(fx.busy().widgetChanges(), changes + 2);
        QCOMPARE(fx.busy().lastWidget(), active->list());
        action(w, "mnuDeskDelfld")->trigger();
        action(w, "mnuDeskDel")->trigger();
        // Both delete commands ask the same question about the same folder, hence two equal texts.
        // The folder has to survive, because it is opened further down.
        QCOMPARE(fx.prompts().messageTexts(),
                 QStringList(2, QStringLiteral("Delete the 'Monthly' folder and all its contents?")));
        QVERIFY(fx.busy().lastWidget() == active->list() && !fx.busy().widgetBusy());
        // Empties the record, so the later check for no prompts covers only what follows.
        fx.prompts().clear();

        // "Open..." with nothing selected, or an item without text, does nothing.
        active->list()->select(QString());
        action(w, "mnuDeskOpen")->trigger();
        active->list()->select(QStringLiteral("^%1").arg(unnamed));
        action(w, "mnuDeskOpen")->trigger();
        QCOMPARE(g_DeskCount, 2);
        active->list()->select(monthlyKey);
        action(w, "mnuDeskOpen")->trigger();
        QCOMPARE(g_DeskCount, 3);
        QCOMPARE(DeskAt(3)->caption(), QStringLiteral("Monthly"));
        // Opening the folder made desk 3 the active one. Going back to the second frame must set
        // g_CurDesk again before the next commands.
        w.mdiArea()->setActiveSubWindow(frames[1]);
        QCOMPARE(g_CurDesk, 2);
        action(w, "mnuRename")->trigger();
        QTRY_VERIFY(active->list()->isEditing());
        // The focus is in the label's editor, so Return ends the edit with the name unchanged.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!active->list()->isEditing());

        // The keys from before are taken out of the later list, which leaves the new items in the
        // order they were added.
        const QStringList before = active->list()->keys();
        action(w, "mnuDeskNew")->trigger();
        fx.clock().advanceSeconds(5);
        action(w, "mnuDeskNew")->trigger();
        QStringList added = active->list()->keys();
        for (const QString &key : before)
            added.removeOne(key);
        QCOMPARE(added.size(), 2);
        QVERIFY(added[0].startsWith(QLatin1String("New Folder")));
        // "New Folder" has 10 characters, so mid(10) is the number behind it. The numbers differ
        // by the 5 seconds the clock was advanced, which also keeps the two keys apart.
        QCOMPARE(added[1].mid(10).toLongLong() - added[0].mid(10).toLongLong(), 5);
        QCOMPARE(other->list()->count(), 2); // its own two folders, nothing added

        // While the history window is active no desk window is: the commands do nothing.
        g_CurDesk = HistoryDeskIndex;
        // One sum over both lists is enough to notice an item added to or removed from either
        // desk.
        const int counts = active->list()->count() + other->list()->count();
        for (const char *item : {"mnuAdd", "mnuDeskView", "mnuDeskOpen", "mnuRename", "mnuDeskNew", "mnuDeskDelfld"})
            action(w, item)->trigger();
        QCOMPARE(wizards, 1);
        QCOMPARE(g_DeskCount, 3);
        QCOMPARE(active->list()->count() + other->list()->count(), counts);
        QVERIFY(fx.prompts().shown().isEmpty());
        // Activating the first desk window makes it the active one again.
        w.mdiArea()->setActiveSubWindow(frames[0]);
        QCOMPARE(g_CurDesk, 1);
        action(w, "mnuAdd")->trigger();
        QCOMPARE(wizards, 2);
        QCOMPARE(fx.busy().lastWidget(), other->list());
    }

    void windowsMenuListsTheChildWindowsAndActivatesOne()
    {
        DesktopFixture fx;
        Window w;
        w.window.show();
        for (const char *title : {"Reports", "Monthly"}) {
            auto *child = new QWidget;
            child->setWindowTitle(QLatin1String(title));
            w.window.addChildWindow(child);
        }
        // The window list is filled when the menu is about to open. The menu is never opened here,
        // so the signal is sent by hand.
        emit w.menu("mnuWin")->aboutToShow();
        QStringList listed;
        QAction *first = nullptr;
        for (QAction *a : w.menu("mnuWin")->actions()) {
            // The generated entries share one object name, which sets them apart from the menu's
            // fixed items.
            if (a->objectName() != QLatin1String("mnuWinList"))
                continue;
            listed << (a->isSeparator() ? QStringLiteral("-") : a->text()) + (a->isChecked() ? QStringLiteral(" *") : QString());
            if (a->text() == QLatin1String("&1 Reports"))
                first = a;
        }
        // "Monthly" was added last and is therefore the active window, which its check mark shows.
        QCOMPARE(listed, (QStringList{"-", "&1 Reports", "&2 Monthly *"}));
        QVERIFY(first);
        first->trigger();
        QCOMPARE(w.window.mdiArea()->activeSubWindow()->widget()->windowTitle(), QStringLiteral("Reports"));
        // Built anew each time: no item twice.
        emit w.menu("mnuWin")->aboutToShow();
        int count = 0;
        for (QAction *a : w.menu("mnuWin")->actions())
            count += a->objectName() == QLatin1String("mnuWinList");
        // One separator and two windows make three. Entries left from the first filling would give
        // six.
        QCOMPARE(count, 3);
    }

    // Checks the three arrangements one after the other: tiled, cascaded, and minimised windows
    // lined up at the bottom.
    void tileStacksTheWindowsAtFullWidth()
    {
        DesktopFixture fx;
        Window w;
        w.window.resize(800, 600);
        w.window.show();
        QList<QMdiSubWindow *> frames;
        for (int i = 0; i < 3; ++i)
            frames << w.window.addChildWindow(new QWidget);
        w.action("mnuTile")->trigger();
        const QRect area = w.window.mdiArea()->viewport()->rect();
        // Adds up the heights so far, so each window must begin exactly where the one above ends:
        // the third at the sum of the first two heights.
        int top = 0;
        for (QMdiSubWindow *f : frames) {
            QCOMPARE(f->geometry().width(), area.width());
            QCOMPARE(f->geometry().top(), top);
            top += f->geometry().height();
        }
        w.action("mnuCasc")->trigger();
        QVERIFY(frames[1]->geometry().top() > frames[0]->geometry().top());
        frames[0]->showMinimized();
        frames[1]->showMinimized();
        w.action("mnuArr")->trigger();
        QCOMPARE(frames[0]->geometry().bottom(), area.bottom());
        // QRect::right() is the last pixel inside, so the neighbour begins one further: a frame
        // 100 wide at 0 has right() 99, and the next starts at 100.
        QCOMPARE(frames[1]->geometry().left(), frames[0]->geometry().right() + 1);
    }
};

// Creates the QApplication and runs the private slots; the moc output for the class above is
// included after it.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
