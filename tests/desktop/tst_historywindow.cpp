/*
 * Checks the Schedule History window inside a real main window against database rows that init()
 * writes anew for every test. The tests open the window through the menu command, then read its
 * two trees by node key, or click nodes and trigger the pop-up actions. Those commands act on the
 * node selected by the last click, and their effects are read back from the trees, the database,
 * and the recorded prompts and shell requests. The node keys end in running numbers, so the order
 * in which init() adds rows decides the keys the tests expect.
 */
#include "packagerows.h"
#include "testdesk.h"
#include "windowtestfolder.h"

#include "desktop/frmmain.h"
#include "desktop/frmviewer.h"
#include "desktop/historyaccess.h"
#include "desktop/widgets/keyedtree.h"
#include "engine/enginecontext.h"
#include "engine/enginereport.h"
#include "engine/globals.h"
#include "engine/packagepass.h"
#include "engine/runcontext.h"
#include "engine/schedchk.h"
#include "engine/schedulepass.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>

using namespace qb;
using Answer = MessageAnswer;

// The Schedule History window as a user meets it, inside the real main window over a live
// database: its two trees with their texts, keys and pictures, the tabs, the reloads, the pop-up
// menus and the commands they lead to.
class HistoryWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowTestFolder> home;
    // Works on the database in home's folder, so it is created after home and released before it.
    std::unique_ptr<PackageRows> db;
    // Row numbers returned by the database helper. The tests build node texts and keys from them,
    // so the numbers need not be fixed.
    int daily = 0, weekly = 0, never = 0, figures = 0, monthEnd = 0;
    // Detail rows of the three reports in the package "figures", in the order they were added.
    int orders = 0, regions = 0, third = 0;

    // Goes through the menu command as a user would. The result is null if no window came up, and
    // the first test checks for that.
    FrmViewer *open()
    {
        home->main().mnuView_Click();
        FrmViewer *viewer = FrmViewer::instance();
        return viewer;
    }
    // Looks the window up on each call, because it can be closed and built anew within a test. It
    // must be open: the instance is used without a null check, here and in batch().
    KeyedTree *reports() const { return FrmViewer::instance()->reportsTree(); }
    KeyedTree *batch() const { return FrmViewer::instance()->batchTree(); }
    QMenu *menu(const char *name) const { return home->main().findChild<QMenu *>(QLatin1String(name)); }
    // Finds an action by object name, not by its text, so one action can be followed while its
    // caption changes. Both names must exist, since the menu is used unchecked.
    QAction *item(const char *menuName, const char *name) const
    {
        return menu(menuName)->findChild<QAction *>(QLatin1String(name));
    }
    // Texts in menu order, with a separator written as "-", so a single list comparison covers
    // captions, order and grouping.
    QStringList visibleItems(const char *menuName) const
    {
        QStringList texts;
        for (QAction *action : menu(menuName)->actions())
            if (action->isVisible())
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    // A right click on a node; the pop-up it showed, hidden again, or null.
    QMenu *rightClick(KeyedTree *tree, const QString &key)
    {
        // Only the way to the node open, so that it is on screen.
        tree->collapseAll();
        // Climbs until parentKey() returns an empty string. For the recurrence "12024-03-12" it
        // opens "Figures1", then "Weekly1".
        for (QString parent = tree->parentKey(key); !parent.isEmpty(); parent = tree->parentKey(parent))
            tree->expandNode(parent);
        // Both menus start hidden, so one that is visible after the click was opened by this
        // click.
        for (const char *name : {"mnuPop", "mnuPop2"})
            menu(name)->hide();
        // Taken only after expanding, as opening nodes moves the rows.
        const QRect rect = tree->nodeRect(key);
        // Several callers expect no pop-up, and a node off screen would give them the same null.
        // The warning tells the two cases apart.
        if (!rect.isValid())
            qWarning("node %s is not shown", qPrintable(key));
        // Sent to the viewport, the widget in which an item view receives its mouse events.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, rect.center());
        for (const char *name : {"mnuPop", "mnuPop2"})
            if (menu(name)->isVisible()) {
                // Hidden again so that it cannot catch later input. The caller can still trigger
                // its actions, which work on the node just clicked.
                menu(name)->hide();
                return menu(name);
            }
        return nullptr;
    }
    QStringList texts(KeyedTree *tree, const QStringList &keys) const
    {
        QStringList list;
        for (const QString &key : keys)
            list << tree->text(key);
        return list;
    }

private slots:
    // Qt Test calls this before each test function and cleanup() after it, so no test sees rows or
    // windows left by another.
    void init()
    {
        // The parameter dialog is replaced by a function that puts four fixed values into
        // g_ParValues, so Edit Parameters runs without waiting for a user.
        // commandsOnAMemberReport() looks for these values in the database.
        home = std::make_unique<test::WindowTestFolder>([](FrmMain &) {
            EditorWindows editors;
            editors.parameterDialog = [](KeyedItemList *) {
                g_ParValues = QStringList{u"300"_qs, u"False"_qs, u"South"_qs, u"2024-01-01"_qs};
            };
            return editors;
        });
        db = std::make_unique<PackageRows>(home->path());
        home->main().resize(900, 640);
        home->main().show();
        // The right clicks need a window that is really on screen, with its rows laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&home->main()));

        // Schedules of every frequency; the daily one ran twelve times, once failing.
        daily = db->addSchedule(u"Orders daily"_qs, u"Daily"_qs);
        // Day 1 is stored as 2024-02-11 and day 12 as 2024-02-22. Day 11, the failing one, is
        // therefore 2024-02-21, the second newest run.
        for (int day = 1; day <= 12; ++day)
            db->addRun(daily, QStringLiteral("2024-02-%1 09:00:00").arg(day + 10, 2, 10, QLatin1Char('0')),
                       day == 11 ? u"Failure"_qs : u"Success"_qs, day == 11 ? u"Logon failed"_qs : u"None"_qs);
        weekly = db->addSchedule(u"Regions weekly"_qs, u"Weekly"_qs, u"2024-03-11"_qs, u"07:30"_qs);
        db->addRun(weekly, u"2024-03-04 07:30:00"_qs, u"Success"_qs);
        // Gets no run, for the case of a schedule shown as a leaf.
        never = db->addSchedule(u"Never run"_qs, u"Weekly"_qs);
        for (const char *frequency : {"Monthly", "Weekdays", "Weekends"})
            db->addSchedule(QLatin1String(frequency) + u" report"_qs, QLatin1String(frequency));

        // A package of three reports with runs of both outcomes, and one without reports.
        figures = db->addPackage({});
        // The first and third reports use the same report file, so only their names and detail
        // rows tell them apart.
        orders = db->addReport(figures, u"1>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        db->addValues(figures, orders, {u"500"_qs, u"True"_qs, u"North"_qs, u"2024-02-01 00:00:00"_qs});
        regions = db->addReport(figures, u"2>regions"_qs, db->example(u"regions.rpt"_qs), u"PDF"_qs);
        third = db->addReport(figures, u"3>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        // Package runs carry a comma between date and time, where schedule runs have a space. The
        // tree shows both as stored.
        db->addPackageRun(figures, u"2024-02-26,09:00:00"_qs, true);
        db->addPackageRun(figures, u"2024-03-04,09:00:00"_qs, false, u"disk full"_qs);
        PackageRows::Package monthly;
        monthly.name = u"Month end"_qs;
        monthly.frequency = u"Monthly"_qs;
        monthly.nextRunDate = u"2024-04-01"_qs;
        monthly.runTime = u"06:00"_qs;
        monthEnd = db->addPackage(monthly);
    }
    // The report is a global that View leaves set, so it is dropped here before the next test. The
    // database goes before the folder it lies in.
    void cleanup()
    {
        g_CrReport.reset();
        db.reset();
        home.reset();
    }

    void opensAsChildWindowWithBothTreesFilled()
    {
        FrmViewer *viewer = open();
        QVERIFY(viewer);
        QCOMPARE(home->main().mdiArea()->activeSubWindow()->widget(), viewer);
        QCOMPARE(viewer->windowTitle(), u"Schedule History"_qs);
        // The history window takes a place among the desks: opening it makes HistoryDeskIndex the
        // current one.
        QCOMPARE(g_CurDesk, HistoryDeskIndex);
        QVERIFY(item("mnuViewType", "mnuRefHis")->isEnabled());
        QCOMPARE(viewer->tabs()->currentIndex(), int(FrmViewer::PackageReportsTab));
        QCOMPARE(viewer->tabs()->tabText(0), u"Single Reports"_qs);
        QCOMPARE(viewer->tabs()->tabText(1), u"Package Reports"_qs);
        QVERIFY(reports()->nodeCount() > 0);
        QVERIFY(batch()->nodeCount() > 0);
        // The package tab is in front after opening, and its tree is already expanded.
        QVERIFY(batch()->isNodeExpanded(u"Weekly1"_qs));
        // Opening it again brings the same window forward.
        home->main().mnuView_Click();
        QCOMPARE(FrmViewer::instance(), viewer);
        QCOMPARE(home->main().mdiArea()->subWindowList().size(), 1);

        // Closing it ends Refresh History; the next opening builds it anew.
        qobject_cast<QMdiSubWindow *>(viewer->parentWidget())->close();
        // The window may be deleted some time after close(), so this waits until the instance is
        // gone. From here on the pointer in viewer must not be used.
        QVERIFY(test::waitFor([] { return !FrmViewer::instance(); }, 5));
        QVERIFY(!item("mnuViewType", "mnuRefHis")->isEnabled());
        QVERIFY(open());
    }

    void singleScheduleTree()
    {
        open();
        KeyedTree *tree = reports();
        // Each key is the frequency with its position appended, counted from 1.
        const QStringList groups{u"Daily1"_qs, u"Weekly2"_qs, u"Monthly3"_qs, u"Weekdays4"_qs, u"Weekends5"_qs};
        QCOMPARE(tree->topLevelKeys(), groups);
        QCOMPARE(texts(tree, groups),
                 (QStringList{u"Daily"_qs, u"Weekly"_qs, u"Monthly"_qs, u"Weekdays"_qs, u"Weekends"_qs}));
        QCOMPARE(tree->picture(u"Daily1"_qs), 10);
        QCOMPARE(tree->selectedPicture(u"Daily1"_qs), 11);

        // The schedule with twelve runs: its recurrence, then its ten newest, newest first.
        const QString schedule = QStringLiteral("%1: Orders daily1").arg(daily);
        QCOMPARE(tree->children(u"Daily1"_qs), QStringList{schedule});
        QCOMPARE(tree->text(schedule), QStringLiteral("%1: Orders daily").arg(daily));
        QCOMPARE(tree->picture(schedule), 5);
        const QStringList runs = tree->children(schedule);
        // One recurrence and ten runs. Twelve runs are stored, so those of 11 and 12 February are
        // left out.
        QCOMPARE(runs.size(), 11);
        // A key is the schedule's number, the date and time, then the run counter, which stands at
        // 1 for the first schedule.
        QCOMPARE(runs[0], QString::number(daily) + u"2024-03-06 09:001"_qs);
        QCOMPARE(tree->text(runs[0]), u"Reccurring 2024-03-06 09:00"_qs);
        QCOMPARE(tree->picture(runs[0]), 8);
        QStringList expected;
        // From 22 down to 13 February, with the failure of the 21st in second place.
        for (int day = 22; day >= 13; --day)
            expected << (day == 21 ? u"2024-02-21 09:00:00 [Failure - Logon failed]"_qs
                                   : QStringLiteral("2024-02-%1 09:00:00 [Success]").arg(day));
        QCOMPARE(texts(tree, runs.mid(1)), expected);
        // A run's key is the schedule's number, its full text and its counter, from 1 for the
        // newest to 10 for the oldest shown.
        QCOMPARE(runs[1], QString::number(daily) + expected[0] + u"1"_qs);
        QCOMPARE(runs[10], QString::number(daily) + expected[9] + u"10"_qs);
        // The newest run succeeded and has picture 9; the next one failed and has picture 7. The
        // package tree uses the same pair.
        QCOMPARE(tree->picture(runs[1]), 9);
        QCOMPARE(tree->picture(runs[2]), 7);

        // A weekly schedule that ran once, and one that never ran: a leaf.
        QCOMPARE(texts(tree, tree->children(u"Weekly2"_qs)),
                 (QStringList{QStringLiteral("%1: Regions weekly").arg(weekly),
                              QStringLiteral("%1: Never run").arg(never)}));
        // Ends in 2 because it is the second schedule of the tree.
        const QString ranOnce = QStringLiteral("%1: Regions weekly2").arg(weekly);
        QCOMPARE(texts(tree, tree->children(ranOnce)),
                 (QStringList{u"Reccurring 2024-03-11 07:30"_qs, u"2024-03-04 07:30:00 [Success]"_qs}));
        // k counts the runs of the whole tree: the weekly one's is the eleventh read.
        QCOMPARE(tree->children(ranOnce).first(), QString::number(weekly) + u"2024-03-11 07:3011"_qs);
        QVERIFY(tree->children(QStringLiteral("%1: Never run3").arg(never)).isEmpty());
        QCOMPARE(tree->picture(QStringLiteral("%1: Never run3").arg(never)), 5);
    }

    // Unlike in the schedule tree, the runs hang below the recurrence node here, and the
    // recurrence stands beside the package's reports.
    void packageTree()
    {
        open();
        KeyedTree *tree = batch();
        QCOMPARE(tree->topLevelKeys(), (QStringList{u"Weekly1"_qs, u"Monthly2"_qs}));
        // Package keys are the name with a number counted across frequencies, so "Month end" in
        // the other group ends in 2.
        const QString package = u"Figures1"_qs;
        QCOMPARE(tree->children(u"Weekly1"_qs), QStringList{package});
        QCOMPARE(tree->text(package), QStringLiteral("%1:Figures").arg(figures));
        QCOMPARE(tree->picture(package), 12);
        // Its recurrence first, then its reports in the order stored.
        QCOMPARE(tree->children(package),
                 (QStringList{u"12024-03-12"_qs, u"1>orders^1"_qs, u"2>regions^2"_qs, u"3>orders^3"_qs}));
        QCOMPARE(tree->text(u"12024-03-12"_qs), u"Reccuring 2024-03-12, 09:00"_qs);
        QCOMPARE(tree->picture(u"12024-03-12"_qs), 8);
        // The first child is the recurrence, so mid(1) leaves the three reports. Their texts are
        // the keys without the caret and number.
        QCOMPARE(texts(tree, tree->children(package).mid(1)),
                 (QStringList{u"1>orders"_qs, u"2>regions"_qs, u"3>orders"_qs}));
        QCOMPARE(tree->picture(u"1>orders^1"_qs), 5);
        // Its runs, newest first, under its recurrence.
        const QStringList runs = tree->children(u"12024-03-12"_qs);
        // The run of 4 March was added last and comes first; the error text follows the outcome in
        // the brackets.
        QCOMPARE(texts(tree, runs),
                 (QStringList{u"2024-03-04,09:00:00 [Failure - disk full]"_qs, u"2024-02-26,09:00:00 [Success]"_qs}));
        QCOMPARE(tree->picture(runs[0]), 7);
        QCOMPARE(tree->picture(runs[1]), 9);
        // A package without reports has only its recurrence.
        QCOMPARE(texts(tree, tree->children(u"Month end2"_qs)), QStringList{u"Reccuring 2024-04-01, 06:00"_qs});
    }

    // The package tree is built anew when its tab is chosen; a reload rebuilds both trees.
    void tabsAndReloads()
    {
        // The package is added behind the open window's back, so the tree can show it only after
        // being built again.
        FrmViewer *viewer = open();
        PackageRows::Package p;
        p.name = u"Late"_qs;
        db->addPackage(p);
        viewer->tabs()->setCurrentIndex(FrmViewer::SingleReportsTab);
        QCOMPARE(batch()->children(u"Weekly1"_qs).size(), 1);
        // Choosing the tab triggers the rebuild. "Late" has number figures + 2 because "Month end"
        // took the one between.
        viewer->tabs()->setCurrentIndex(FrmViewer::PackageReportsTab);
        QCOMPARE(texts(batch(), batch()->children(u"Weekly1"_qs)),
                 (QStringList{QStringLiteral("%1:Figures").arg(figures), QStringLiteral("%1:Late").arg(figures + 2)}));

        // A run recorded meanwhile comes first after a reload.
        db->addRun(weekly, u"2024-03-05 10:00:00"_qs, u"Success"_qs);
        viewer->tabs()->setCurrentIndex(FrmViewer::SingleReportsTab);
        ReloadHistoryWindow();
        const QString schedule = QStringLiteral("%1: Regions weekly2").arg(weekly);
        // Position 0 is the recurrence, so the newest run is at 1.
        QCOMPARE(reports()->text(reports()->children(schedule).at(1)), u"2024-03-05 10:00:00 [Success]"_qs);
        // Rebuilding both trees must not switch the user to another tab.
        QCOMPARE(viewer->tabs()->currentIndex(), int(FrmViewer::SingleReportsTab));

        // Refresh History and F5 expand the tree of the tab shown.
        reports()->collapseAll();
        home->main().mnuRefHis_Click();
        QVERIFY(reports()->isNodeExpanded(schedule));
        reports()->collapseAll();
        // F5 is tried with the focus on the tabs here and inside the tree further down, as a key
        // press goes to the focused widget first.
        viewer->tabs()->setFocus();
        QTest::keyClick(viewer->tabs(), Qt::Key_F5);
        QVERIFY(reports()->isNodeExpanded(schedule));
        viewer->tabs()->setCurrentIndex(FrmViewer::PackageReportsTab);
        home->main().mnuRefHis_Click();
        QVERIFY(batch()->isNodeExpanded(u"Figures1"_qs));

        // F5 in the package tree reloads it too.
        p.name = u"Later"_qs;
        db->addPackage(p);
        batch()->setFocus();
        QTest::keyClick(batch(), Qt::Key_F5);
        // Figures, Late and the package just added.
        QCOMPARE(batch()->children(u"Weekly1"_qs).size(), 3);
    }

    // Execute Package from a desk window: the history shows the new run on top.
    void runNowShowsInTheHistory()
    {
        open();
        // The command takes its package from the selection on the desk, given as "Pckg:" and the
        // package number.
        TestDesk *desk = TestDesk::open(1, u"Desktop"_qs, &home->main());
        desk->addSelected(u"Pckg:"_qs + QString::number(figures), u"Figures"_qs, DeskWindow::DeskIconPackage);
        home->main().mnubtcExec_Click();
        QCOMPARE(home->prompts().messageTexts(), QStringList{u"Package executed successfully!"_qs});
        const QStringList runs = batch()->children(u"12024-03-12"_qs);
        // The two runs from init() and the new one. The test asks for no reload, so running the
        // package has to update the open window itself.
        QCOMPARE(runs.size(), 3);
        // The run's time is a fixed one, independent of the machine's clock.
        QCOMPARE(batch()->text(runs[0]), u"2024-03-05,10:00:00 [Success]"_qs);
        QVERIFY(QFileInfo::exists(db->out(u"regions.pdf"_qs)));
    }

    // A right click acts on the node under the mouse, whatever was selected before, and offers
    // what suits that node.
    void popUpsOfThePackageTree()
    {
        open();
        KeyedTree *tree = batch();
        // Another node is selected beforehand, so the batch entry below proves that the right
        // click moved the selection.
        tree->selectNode(u"1>orders^1"_qs);
        QCOMPARE(rightClick(tree, u"Figures1"_qs), menu("mnuPop2"));
        QCOMPARE(visibleItems("mnuPop2"), QStringList{u"Delete batch..."_qs});
        // Queued before the trigger, because the question is asked and answered while trigger()
        // runs.
        home->prompts().queueAnswer(Answer::No);
        // The same action, mnuDir, serves packages and reports. Its caption and question follow
        // the selected node: the whole batch here, one report in commandsOnAMemberReport().
        item("mnuPop2", "mnuDir")->trigger();
        QCOMPARE(home->prompts().messageTexts(),
                 QStringList{u"Delete the current batch? All 3 scheduled reports will be deleted."_qs});

        // This node still being there also shows that answering No deleted nothing.
        QCOMPARE(rightClick(tree, u"2>regions^2"_qs), menu("mnuPop2"));
        QCOMPARE(visibleItems("mnuPop2"), (QStringList{u"Run Report..."_qs, u"View Output..."_qs, u"-"_qs,
                                                       u"Edit Parameters..."_qs, u"Delete report..."_qs}));
        for (const char *key : {"Weekly1", "12024-03-12"})
            QVERIFY2(!rightClick(tree, QLatin1String(key)), key);
        // A run of a package has no pop-up, while a run in the schedule tree does.
        QVERIFY(!rightClick(tree, tree->children(u"12024-03-12"_qs).first()));
    }

    void popUpsOfTheScheduleTree()
    {
        FrmViewer *viewer = open();
        // The package tab is in front after opening, and clicks reach only the tree that is shown.
        viewer->tabs()->setCurrentIndex(FrmViewer::SingleReportsTab);
        KeyedTree *tree = reports();
        const QString schedule = QStringLiteral("%1: Orders daily1").arg(daily);
        // Position 0 is the recurrence and the runs follow from 1, so position 3 used below is the
        // run of 20 February.
        const QStringList children = tree->children(schedule);
        // A run, and a schedule that never ran: "Execute Schedule", "Delete schedule".
        QCOMPARE(rightClick(tree, children.at(3)), menu("mnuPop"));
        QCOMPARE(visibleItems("mnuPop"), (QStringList{u"Execute Schedule"_qs, u"-"_qs, u"Delete schedule"_qs}));
        QCOMPARE(SelectedHistoryNode().kind, HistoryNodeKind::Run);
        // A run leads back to its schedule, whose number the menu commands need.
        QCOMPARE(SelectedHistoryNode().reportId, daily);
        QCOMPARE(rightClick(tree, QStringLiteral("%1: Never run3").arg(never)), menu("mnuPop"));
        QCOMPARE(SelectedHistoryNode().kind, HistoryNodeKind::Schedule);
        QCOMPARE(SelectedHistoryNode().reportId, never);
        // Nothing on a recurrence, a schedule with runs, or a frequency.
        for (const QString &key : {children.at(0), schedule, u"Daily1"_qs})
            QVERIFY2(!rightClick(tree, key), qPrintable(key));
    }

    // The commands of the package pop-up on a member report.
    void commandsOnAMemberReport()
    {
        open();
        KeyedTree *tree = batch();
        QVERIFY(rightClick(tree, u"1>orders^1"_qs));
        item("mnuPop2", "mnubView")->trigger();
        QVERIFY(g_CrReport);
        QCOMPARE(g_CrReport->title(), u"Orders by Customer"_qs);
        // "North" is the third value stored for this report in init(), so the stored parameters
        // have reached the loaded report. A missing value turns into an empty text and fails the
        // comparison.
        QCOMPARE(g_CrReport->firstCurrentValue(3).value_or(QVariant()).toString(), u"North"_qs);

        // No new click is needed, as the first report is still selected.
        item("mnuPop2", "mnuOutput")->trigger();
        QCOMPARE(home->shell().requests().size(), 1);
        // The shell request is recorded by the test folder, which makes the file it names
        // available for checking.
        QCOMPARE(home->shell().requests().at(0).file, db->out(u"orders.pdf"_qs));

        item("mnuPop2", "mnuEditPar")->trigger();
        // The values set by the replaced dialog in init() have overwritten the stored ones.
        QCOMPARE(db->values(orders), (QStringList{u"300"_qs, u"False"_qs, u"South"_qs, u"2024-01-01"_qs}));

        QVERIFY(rightClick(tree, u"3>orders^3"_qs));
        home->prompts().queueAnswer(Answer::Yes);
        item("mnuPop2", "mnuDir")->trigger();
        QCOMPARE(home->prompts().messageTexts().last(), u"Remove the current report from the batch?"_qs);
        // Read without asking for a reload: removing the report updates the tree by itself.
        QCOMPARE(texts(batch(), batch()->children(u"Figures1"_qs)),
                 (QStringList{u"Reccuring 2024-03-12, 09:00"_qs, u"1>orders"_qs, u"2>regions"_qs}));
        QCOMPARE(db->rows(u"SELECT COUNT(*) FROM ReportBatchDtls WHERE DetailID = ?"_qs, {third}),
                 QStringList{u"0"_qs});
        // Removing the third report leaves the first one's four values alone, although both use
        // the same report file.
        QCOMPARE(db->values(orders).size(), 4);
    }

    // A failing load says so; what was built stays shown.
    void failuresAreShown()
    {
        open();
        // Dropped after opening, so the trees have been filled once and only the refresh meets the
        // missing table.
        db->exec(u"DROP TABLE ReportBatchDtls"_qs);
        home->main().mnuRefHis_Click();
        QStringList boxes = home->prompts().messageTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(u"Quillbay encountred an error. "_qs) && boxes[0].contains(u"ReportBatchDtls"_qs),
                 qPrintable(boxes[0]));
        // The schedule tree does not depend on the dropped table and is still filled.
        QVERIFY(reports()->nodeCount() > 10);
        QCOMPARE(FrmViewer::instance()->windowTitle(), u"Schedule History"_qs);

        db->exec(u"DROP TABLE ReportHistory"_qs);
        home->main().mnuRefHis_Click();
        boxes = home->prompts().messageTexts();
        // The list keeps every message since the test began, so the second refresh added just one,
        // although both tables are now missing.
        QCOMPARE(boxes.size(), 2);
        // This message has another form than the first: it ends in a bracket and does not start
        // with the program's name.
        QVERIFY2(boxes[1].contains(u"ReportHistory"_qs) && boxes[1].endsWith(u"]"_qs) &&
                     !boxes[1].startsWith(u"Quillbay"_qs),
                 qPrintable(boxes[1]));
        QCOMPARE(home->prompts().shown().at(1).icon, MessageIcon::Exclamation);
        // The busy state has to be ended on the failing path too, or the window would stay marked
        // as working.
        QVERIFY(!home->busy().screenBusy());
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The helpers above that
// section are ordinary members and are not run. The .moc file is included because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(HistoryWindowTest)
#include "tst_historywindow.moc"
