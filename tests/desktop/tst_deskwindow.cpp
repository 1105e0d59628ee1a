/*
 * Drives the desk windows of a real main window with mouse, keys and menu actions, and checks what
 * they list, what the database then holds and which messages were asked. Each test builds its own
 * Editor, which stores a small desktop, shows the main window and hands out desk windows by index.
 * The free helpers turn item and node keys into clicks and listings into string lists. Prompts are
 * answered from a queue, so an answer has to be queued before the action that asks. The globals
 * g_CurDesk, g_CurFolderID and g_DeskCount are shared by the windows, so tests activate a window
 * before using its commands.
 */
#include "desktop/commands/deskactions.h"
#include "desktop/commands/deskitemkeys.h"
#include "desktop/commands/deskloading.h"
#include "desktop/frmdesk.h"
#include "desktop/frmmain.h"
#include "desktop/widgets/keyeditemlist.h"
#include "desktop/widgets/keyedtree.h"
#include "deskrows.h"
#include "engine/globals.h"
#include "engine/lookups.h"
#include "engine/registry.h"
#include "engine/schedchk.h"
#include "engine/schedulestore.h"
#include "platform/twips.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

using namespace qb;

namespace {

// The real main window over a live database holding a small desktop: folders three and four
// levels deep, schedules at the root and in a folder, and a package with two reports.
struct Editor
{
    // Counts the calls that would open the schedule wizard. The two counters come before fx, whose
    // hook captures this and increments them.
    int wizards = 0;
    int packageWizards = 0;
    // The hook replaces both wizard openers with counters, so a command that leads to a wizard
    // returns at once and the test can see which opener it reached.
    test::WindowTestFolder fx{[this](FrmMain &) {
        EditorWindows editors;
        editors.scheduleWizard = [this] { ++wizards; };
        editors.packageWizard = [this] { ++packageWizards; };
        return editors;
    }};
    // Members are built in the order they are declared, so the database rows helper has to stay
    // below the fixture it is given.
    DeskRows db{fx};
    // Row ids filled in by the constructor. Tests build item and node keys from them instead of
    // assuming numbers.
    int sales = 0, north = 0, deep = 0, deeper = 0, finance = 0;
    int zeta = 0, alpha = 0, monthly = 0, weekly = 0, package = 0, report1 = 0, report2 = 0;

    // Stores the rows first and shows the main window last, so that the first desk window a test
    // opens finds the whole desktop. The order of the folder rows matters: the listings expect
    // Sales before Finance.
    Editor()
    {
        // Four levels below one another, Sales, North, Deep and Deeper, give one level more than
        // the tree shows.
        sales = db.folderRow(QStringLiteral("Sales"));
        north = db.folderRow(QStringLiteral("North"), sales);
        deep = db.folderRow(QStringLiteral("Deep"), north);
        deeper = db.folderRow(QStringLiteral("Deeper"), deep);
        finance = db.folderRow(QStringLiteral("Finance"));
        // Zeta is stored before Alpha, and Weekly before Monthly, so a listing that gives Alpha,
        // Zeta has been sorted by title and does not just repeat the order of the rows.
        zeta = db.schedule(QStringLiteral("Zeta"));
        alpha = db.schedule(QStringLiteral("Alpha"));
        // A schedule names its folder by the folder's name, while a folder row points at its
        // parent by id. This is why renaming a folder has to change its schedules too.
        weekly = db.schedule(QStringLiteral("Weekly"), QStringLiteral("Sales"));
        monthly = db.schedule(QStringLiteral("Monthly"), QStringLiteral("Sales"));
        package = db.package(QStringLiteral("Month end"));
        // The number before the > is part of the stored title, and with it of the text shown and
        // of the key made from id and title.
        report1 = db.packageReport(package, QStringLiteral("1>Sales"));
        report2 = db.packageReport(package, QStringLiteral("2>Stock"));
        main().resize(1000, 700);
        main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
    }
    FrmMain &main() { return fx.main(); }
    // Opens a desk window through the menu command and returns the newest one. The count does not
    // go down when a window closes, so it is also the highest index given out.
    FrmDesk *open()
    {
        main().mnuDesktop_Click();
        return desk(g_DeskCount);
    }
    // Gives null when the slot holds no desk window, as after a close. Indexes start at 1.
    static FrmDesk *desk(int index) { return dynamic_cast<FrmDesk *>(DeskAt(index)); }
    QAction *action(const char *name) { return main().findChild<QAction *>(QLatin1String(name)); }
    // The desk form sits inside an MDI frame. Size, position, closing and activation belong to the
    // frame, not to the form.
    QMdiSubWindow *frame(FrmDesk *d) { return qobject_cast<QMdiSubWindow *>(d->parentWidget()); }
    // Makes the window the active one, which also moves g_CurDesk to its index. Menu commands act
    // on that index.
    void activate(FrmDesk *d) { main().mdiArea()->setActiveSubWindow(frame(d)); }
    // A folder's item key is made of its name and its id, so both are needed to find it in a list.
    QString folderKey(const QString &name, int id) const { return FolderItemKey(name, id); }
};

// The item texts in the order they are listed, so a comparison checks order as well as content.
QStringList texts(const FrmDesk *d)
{
    QStringList out;
    for (const QString &key : d->list()->keys())
        out << d->list()->text(key);
    return out;
}

// Item views take mouse events on their viewport, not on the view itself. It is fetched anew at
// each call because the current view changes with the view mode.
QWidget *viewport(FrmDesk *d)
{
    return static_cast<QAbstractItemView *>(d->list()->currentView())->viewport();
}

// The centre of an item as a point in the viewport. itemRect answers in the coordinates of the
// list widget, which differ from the viewport's by frames and, in the details view, by the header.
QPoint itemPoint(FrmDesk *d, const QString &key)
{
    const QRect r = d->list()->itemRect(key);
    return viewport(d)->mapFrom(d->list(), r.center());
}

void clickItem(FrmDesk *d, const QString &key, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(viewport(d), button, {}, itemPoint(d, key));
}

// An item view accepts a double click only on the item it saw pressed before, so a plain click
// goes first. The point is worked out once, before the click can change anything.
void doubleClickItem(FrmDesk *d, const QString &key)
{
    const QPoint at = itemPoint(d, key);
    QTest::mouseClick(viewport(d), Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport(d), Qt::LeftButton, {}, at);
}

// The node's rectangle is used as viewport coordinates without mapping. The nodes clicked in these
// tests are Desktop and its direct children, which show because Desktop opens expanded.
void clickNode(FrmDesk *d, const QString &key)
{
    QTest::mouseClick(d->tree()->viewport(), Qt::LeftButton, {}, d->tree()->nodeRect(key).center());
}

// Column captions from left to right, counted from 0. The same numbers serve as subItem indexes,
// with column 0 being the item's text.
QStringList columns(const KeyedItemList &list)
{
    QStringList out;
    for (int c = 0; c < list.columnCount(); ++c)
        out << list.columnCaption(c);
    return out;
}

// Reads the stored view mode. The fallback text tells a value that was not written from a stored
// 0, which stands for large icons.
QString storedView()
{
    return ReadRegString(HKEY_LOCAL_MACHINE, SettingsKey, QStringLiteral("View"), QStringLiteral("<none>"));
}

} // namespace

// The indexes the tests name outright, such as Editor::desk(2) for the second window, rely on the
// window count starting again at nought for every Editor.
class DeskWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // A freshly opened root leaves its schedules out; they appear after a click on the Desktop
    // node or a change to the details view, which other tests use to get at them.
    void rootWindowShowsTheTopFoldersAndPackagesButNoSchedules()
    {
        Editor e;
        FrmDesk *d = e.open();
        QVERIFY(d);
        QCOMPARE(d->objectName(), QStringLiteral("frmDesk"));
        QCOMPARE(d->caption(), QStringLiteral("Desktop"));
        QCOMPARE(d->folderId(), QStringLiteral("0"));
        // Sales and Finance come in the order of their rows and the package after them. North is
        // missing because it belongs to Sales.
        QCOMPARE(d->list()->keys(), (QStringList{e.folderKey("Sales", e.sales), e.folderKey("Finance", e.finance),
                                                 PackageItemKey(e.package)}));
        QCOMPARE(d->list()->icon(PackageItemKey(e.package)), DeskWindow::DeskIconPackage);
        QCOMPARE(d->list()->smallIcon(e.folderKey("Sales", e.sales)), DeskWindow::DeskIconFolder);
        // AddBatches again adds only packages not listed yet.
        const int package2 = e.db.package(QStringLiteral("Quarter end"));
        // The package was stored after the window was filled, so the first call has one to add and
        // the second has none. A second entry for either package would show in the texts.
        d->AddBatches();
        d->AddBatches();
        QCOMPARE(texts(d), (QStringList{"Sales", "Finance", "Month end", "Quarter end"}));
        // Takes the item off the list only; its row stays in the database.
        d->list()->removeItem(PackageItemKey(package2));

        // The root and three levels of folders; the fourth is reached through the list only.
        KeyedTree *tree = d->tree();
        QCOMPARE(tree->topLevelKeys(), QStringList{"Desktop"});
        QVERIFY(tree->isNodeExpanded(QStringLiteral("Desktop")));
        // The keys come depth first: Sales with North and Deep below it, then Finance. Deeper
        // would be a fourth level below Desktop and has no node.
        QCOMPARE(tree->allKeys(),
                 (QStringList{"Desktop", FolderNodeKey(e.sales, "Sales"), FolderNodeKey(e.north, "North"),
                              FolderNodeKey(e.deep, "Deep"), FolderNodeKey(e.finance, "Finance")}));
        QCOMPARE(tree->picture(QStringLiteral("Desktop")), 3);
        QCOMPARE(tree->picture(FolderNodeKey(e.deep, "Deep")), 4);

        // Designed size; only the first window of the run goes to the top left corner.
        QCOMPARE(e.frame(d)->size(), QSize(twips::toPixels(10260), twips::toPixels(7970)));
        // The second window is checked just below for any other place, so opening windows do not
        // cover one another exactly.
        QCOMPARE(e.frame(d)->pos(), QPoint(0, 0));
        FrmDesk *second = e.open();
        QCOMPARE(e.frame(second)->size(), e.frame(d)->size());
        QVERIFY(e.frame(second)->pos() != QPoint(0, 0));
        // Placed while it was small, the window grown to its size still lies inside the area.
        QVERIFY(e.frame(second)->parentWidget()->rect().contains(e.frame(second)->geometry()));
        QVERIFY(e.fx.prompts().shown().isEmpty());
    }

    // Checks the buttons by position, then that the two wizard buttons reach their openers, then
    // how the selection switches Preview and Design.
    void toolbarButtonsTheirTextsAndTips()
    {
        Editor e;
        FrmDesk *d = e.open();
        QCOMPARE(d->toolbar()->objectName(), QStringLiteral("Toolbar1"));
        const QStringList texts{"New Folder", "New Report", "New Package", "-",       "Preview", "Delete",
                                "-",          "History",    "Design",      "Options", "Help"};
        const QStringList tips{"Create a new folder",
                               "Schedule a new report",
                               "New Package",
                               "-",
                               "Preview the selected report",
                               "Delete the selected item",
                               "-",
                               "View the schedule history",
                               "Edit the report design",
                               "Configuration options",
                               "View online help"};
        // Positions count from 1 and include the separators, so the texts are read at position
        // minus one: Preview is position 5 and texts[4], and the separators are positions 4 and 7.
        for (int position = 1; position <= 11; ++position) {
            QAction *button = d->toolbarButton(position);
            // A separator has no caption or tip of its own to compare, so it is written as a dash
            // in both lists.
            QCOMPARE(button->isSeparator() ? QStringLiteral("-") : button->text(), texts[position - 1]);
            QCOMPARE(button->isSeparator() ? QStringLiteral("-") : button->toolTip(), tips[position - 1]);
            QVERIFY(button->isSeparator() || !button->icon().isNull());
        }
        // Nothing is selected in a new window, so there is no report to preview or design.
        QVERIFY(!d->toolbarButtonEnabled(DeskButtonPreview) && !d->toolbarButtonEnabled(DeskButtonDesign));
        // Each button sends its position plus one.
        d->toolbarButton(DeskButtonNewReport)->trigger();
        d->toolbarButton(DeskButtonNewPackage)->trigger();
        // Each counter at exactly 1 shows that neither button reached the other's opener or fired
        // twice.
        QCOMPARE(e.wizards, 1);
        QCOMPARE(e.packageWizards, 1);
        // A click in the list sets Preview and Design by the item's kind.
        clickNode(d, QStringLiteral("Desktop"));
        // Alpha is in the list only because of the click on the Desktop node just before.
        clickItem(d, ScheduleItemKey(e.alpha));
        QVERIFY(d->toolbarButtonEnabled(DeskButtonPreview) && d->toolbarButtonEnabled(DeskButtonDesign));
        // Going from a schedule to a folder has to switch both buttons off again, not just leave
        // them as they were set.
        clickItem(d, e.folderKey("Sales", e.sales));
        QVERIFY(!d->toolbarButtonEnabled(DeskButtonPreview) && !d->toolbarButtonEnabled(DeskButtonDesign));
    }

    // A click in the tree refills the window it was made in, first in the icon view and then in
    // the details view.
    void treeClickShowsTheFolderInTheSameWindow()
    {
        Editor e;
        FrmDesk *d = e.open();
        clickNode(d, QStringLiteral("Desktop"));
        // The order of a root listing: schedules sorted by title, then folders in the order of
        // their rows, then packages.
        QCOMPARE(texts(d), (QStringList{"Alpha", "Zeta", "Sales", "Finance", "Month end"}));
        clickNode(d, FolderNodeKey(e.sales, "Sales"));
        QCOMPARE(d->caption(), QStringLiteral("Sales"));
        QCOMPARE(d->folderId(), QString::number(e.sales));
        // The global follows the click along with the window's own folder id. Code that reads the
        // global sees the folder listed last.
        QCOMPARE(g_CurFolderID, QString::number(e.sales));
        // Packages belong to the root, so a folder lists its schedules and its sub-folders only.
        QCOMPARE(d->list()->keys(),
                 (QStringList{ScheduleItemKey(e.monthly), ScheduleItemKey(e.weekly), e.folderKey("North", e.north)}));
        QCOMPARE(d->list()->smallIcon(ScheduleItemKey(e.monthly)), DeskWindow::DeskIconSchedule);

        // In the details view the click fills the table.
        e.main().mnuDetails_Click();
        clickNode(d, QStringLiteral("Desktop"));
        QCOMPARE(d->caption(), QStringLiteral("Desktop"));
        QCOMPARE(columns(*d->list()),
                 (QStringList{"Report Name", "Frequency", "Output Format", "Next Run", "Recipients"}));
        QCOMPARE(texts(d), (QStringList{"Alpha", "Zeta", "Sales", "Finance", "Month end"}));
        // Column 1 is Frequency, so this reads a cell filled from the schedule's row and not just
        // the item's text.
        QCOMPARE(d->list()->subItem(ScheduleItemKey(e.alpha), 1), QStringLiteral("Daily"));
        QVERIFY(e.fx.prompts().shown().isEmpty());
    }

    // Windows are numbered as they open: root 1, Sales 2, North 3, Deep 4, Deeper 5 and the
    // package 6. The later lines name them by these indexes.
    void doubleClickOpensFoldersAndPackagesInNewWindows()
    {
        Editor e;
        FrmDesk *root = e.open();
        doubleClickItem(root, e.folderKey("Sales", e.sales));
        QCOMPARE(g_DeskCount, 2);
        FrmDesk *sales = Editor::desk(2);
        QCOMPARE(sales->caption(), QStringLiteral("Sales"));
        QCOMPARE(g_CurFolder, QStringLiteral("Sales"));
        QCOMPARE(texts(sales), (QStringList{"Monthly", "Weekly", "North"}));
        QCOMPARE(sales->list()->smallIcon(ScheduleItemKey(e.weekly)), DeskWindow::DeskIconSchedule);

        // A folder four levels down has no node in the tree but opens from its parent's list.
        doubleClickItem(sales, e.folderKey("North", e.north));
        doubleClickItem(Editor::desk(3), e.folderKey("Deep", e.deep));
        FrmDesk *deep = Editor::desk(4);
        QCOMPARE(texts(deep), QStringList{"Deeper"});
        QVERIFY(!deep->tree()->contains(FolderNodeKey(e.deeper, "Deeper")));
        doubleClickItem(deep, e.folderKey("Deeper", e.deeper));
        QCOMPARE(Editor::desk(5)->caption(), QStringLiteral("Deeper"));

        // Deeper was opened last and is active, so the root is activated before its list is used
        // again.
        e.activate(root);
        doubleClickItem(root, PackageItemKey(e.package));
        FrmDesk *package = Editor::desk(6);
        QCOMPARE(package->caption(), QStringLiteral("Package - Month end"));
        // A package window carries 999 as its folder id instead of the id of a folder in the
        // database.
        QCOMPARE(package->folderId(), QStringLiteral("999"));
        QCOMPARE(package->list()->keys(),
                 (QStringList{PackageReportItemKey(e.report1, "1>Sales"), PackageReportItemKey(e.report2, "2>Stock")}));
        QCOMPARE(package->list()->icon(package->list()->keys().first()), DeskWindow::DeskIconPackageReport);
        // New Folder is off while the window shows a package and comes back once it shows a
        // folder, which the last step of this test checks.
        QVERIFY(!package->toolbarButtonEnabled(DeskButtonNewFolder));
        // A report of a package opens nothing; a schedule opens the package wizard.
        doubleClickItem(package, PackageReportItemKey(e.report1, "1>Sales"));
        // The count is still 6, so the double click on the package's report opened no desk window.
        QCOMPARE(g_DeskCount, 6);
        e.activate(sales);
        doubleClickItem(sales, ScheduleItemKey(e.weekly));
        QCOMPARE(g_DeskCount, 6);
        // Nothing before this reached the opener, so the one call comes from the double click on
        // Weekly.
        QCOMPARE(e.packageWizards, 1);
        // A tree click turns the package window into a folder window.
        e.activate(package);
        // The window keeps its index and its frame; its caption, listing and New Folder button
        // change to those of a folder.
        clickNode(package, FolderNodeKey(e.finance, "Finance"));
        QCOMPARE(package->caption(), QStringLiteral("Finance"));
        QVERIFY(package->toolbarButtonEnabled(DeskButtonNewFolder));
        QVERIFY(e.fx.prompts().shown().isEmpty());
    }

    // A folder goes under the folder its window lists, whichever window opened last.
    void newFolderIsStoredWhereItsWindowIs()
    {
        Editor e;
        FrmDesk *root = e.open();
        doubleClickItem(root, e.folderKey("Sales", e.sales));
        FrmDesk *sales = Editor::desk(2);
        e.activate(root);
        doubleClickItem(root, PackageItemKey(e.package));
        // The package window opened last and left 999 in the global. A folder filed by that global
        // would not land in Sales, which is what the rest of the test tells apart.
        QCOMPARE(g_CurFolderID, QStringLiteral("999"));
        e.activate(sales);
        // The name is asked for while the button's action runs, so it has to be queued first.
        e.fx.prompts().queueInput(QStringLiteral("Regions"));
        sales->toolbarButton(DeskButtonNewFolder)->trigger();
        const QStringList stored =
            e.db.rows(QStringLiteral("SELECT FolderID, Parent FROM Folders WHERE FolderName = 'Regions'"));
        QCOMPARE(stored.size(), 1);
        // A row comes back with its columns joined by a bar, FolderID first, so section 1 is the
        // parent: from 12|5 it takes 5.
        QCOMPARE(stored.first().section(u'|', 1), QString::number(e.sales));
        QCOMPARE(texts(sales).last(), QStringLiteral("Regions"));
        // Folders made within one second do not collide.
        e.fx.prompts().queueInput(QStringLiteral("Regions 2"));
        sales->toolbarButton(DeskButtonNewFolder)->trigger();
        // The first three entries are Monthly, Weekly and North; the rest are the new folders in
        // the order they were made.
        QCOMPARE(texts(sales).mid(3), (QStringList{"Regions", "Regions 2"}));
        e.activate(root);
        clickNode(root, FolderNodeKey(e.sales, "Sales"));
        // The root window lists Sales afresh here, which shows that both folders are found again
        // from the stored rows and not only in the window that made them.
        QCOMPARE(texts(root), (QStringList{"Monthly", "Weekly", "North", "Regions", "Regions 2"}));
    }

    // The schedule wizard refills the active window with the folder it filed a schedule in.
    void windowRefilledByTheWizardListsAndFilesUnderThatFolder()
    {
        Editor e;
        FrmDesk *root = e.open();
        // Called directly with the folder's name, the window to refill and the folder's id, so no
        // wizard has to run.
        FillDesk(QStringLiteral("Sales"), *root, e.sales);
        QCOMPARE(root->caption(), QStringLiteral("Sales"));
        QCOMPARE(root->folderId(), QString::number(e.sales));
        QCOMPARE(texts(root), (QStringList{"Monthly", "Weekly", "North"}));
        e.fx.prompts().queueInput(QStringLiteral("Regions"));
        root->toolbarButton(DeskButtonNewFolder)->trigger();
        // The window still has its first index but was given another folder. The new row has to
        // carry the id of that folder, not the root's 0.
        QCOMPARE(e.db.rows(QStringLiteral("SELECT Parent FROM Folders WHERE FolderName = 'Regions'")),
                 QStringList{QString::number(e.sales)});
    }

    // Three ways an edit can end: a free name is stored, a name another folder already has is
    // refused, and Esc gives up the edit. In the last two the stored name and the schedules'
    // parent stay Sales.
    void renameInPlace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key"); // Qt::Key_Return or Qt::Key_Escape
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("editsAgain");
        QTest::addColumn<QString>("salesParent"); // where Sales's schedules are filed afterwards
        QTest::newRow("accepted") << "Revenue" << int(Qt::Key_Return) << "Revenue" << QStringList() << false
                                  << "Revenue";
        QTest::newRow("refused") << "Finance" << int(Qt::Key_Return) << "Sales"
                                 << QStringList{"The name 'Finance' already exists in the system. Please specify a new "
                                                "name."}
                                 << true << "Sales";
        // Esc drops the typed text and the edit counts as one without a name, so a message is
        // expected but no second edit.
        QTest::newRow("Esc") << "Ignored" << int(Qt::Key_Escape) << "Sales"
                             << QStringList{"You must provide a name for this object"} << false << "Sales";
    }
    // Renames Sales from the menu through the list's own editor, then compares the message, the
    // item's text, the folder row and the parent named by its schedules.
    void renameInPlace()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, shown);
        QFETCH(QStringList, messages);
        QFETCH(bool, editsAgain);
        QFETCH(QString, salesParent);
        Editor e;
        FrmDesk *d = e.open();
        const QString salesKey = e.folderKey("Sales", e.sales);
        clickItem(d, salesKey);
        e.action("mnuRename")->trigger();
        // Editing may start only once the event loop runs, so the test waits for it.
        QTRY_VERIFY(d->list()->isEditing());
        // The editor is found as the widget with the focus; a null here means that typing would
        // have gone elsewhere.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // With the old name selected, the typed text replaces it: Revenue, not SalesRevenue.
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key(key));
        // The editor hands its text over once the event loop runs.
        QTRY_COMPARE(e.fx.prompts().messageTexts(), messages);
        // The item is looked up by the key made from the old name. A rename changes the text of
        // the item and leaves its key as it was.
        QTRY_COMPARE(d->list()->text(salesKey), shown);
        // DISTINCT folds the two schedules into one row when they agree. If only one had been
        // moved to the new name, two rows would come back.
        QCOMPARE(e.db.rows(QStringLiteral("SELECT DISTINCT Parent FROM ReportScheduler WHERE ReportID IN (?, ?)"),
                           {e.weekly, e.monthly}),
                 QStringList{salesParent});
        QCOMPARE(e.db.rows(QStringLiteral("SELECT FolderName FROM Folders WHERE FolderID = ?"), {e.sales}),
                 QStringList{salesParent});
        // After the refusal the list opens its editor again. Enter is pressed without typing, and
        // the edit has to end there.
        if (editsAgain) {
            QTRY_VERIFY(d->list()->isEditing());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QTRY_VERIFY(!d->list()->isEditing());
    }

    // The list of titles left in the table tells the answers apart: Zeta is missing after Yes and
    // still there after No.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QStringList>("schedules");
        QTest::newRow("yes") << MessageAnswer::Yes << QStringList{"Alpha", "Monthly", "Weekly"};
        QTest::newRow("no") << MessageAnswer::No << QStringList{"Alpha", "Monthly", "Weekly", "Zeta"};
    }
    void deleteAsksFirst()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(QStringList, schedules);
        Editor e;
        FrmDesk *d = e.open();
        clickNode(d, QStringLiteral("Desktop"));
        clickItem(d, ScheduleItemKey(e.zeta));
        // The question comes up inside the button's action, so the answer has to be waiting before
        // the trigger.
        e.fx.prompts().queueAnswer(answer);
        d->toolbarButton(DeskButtonDelete)->trigger();
        QCOMPARE(e.fx.prompts().messageTexts(), QStringList{"Delete the 'Zeta' report?"});
        QCOMPARE(e.db.rows(QStringLiteral("SELECT ReportTitle FROM ReportScheduler ORDER BY ReportTitle")), schedules);
        // The list has to agree with the table: the item goes with a Yes and stays with a No.
        QCOMPARE(d->list()->contains(ScheduleItemKey(e.zeta)), answer != MessageAnswer::Yes);
        // Holds for both answers, so the path that deletes nothing must also take the busy pointer
        // off.
        QVERIFY(!e.fx.busy().screenBusy());
    }

    // Yes to "Delete the folder and all its contents?" deletes the folder's whole subtree: every
    // folder below it at every level, the schedules filed anywhere in it with their parameter
    // values and history, together. Before, the schedules of its sub-folders kept running, listed
    // in no desk window, and the folders below the first level stayed.
    void deletingAFolderDeletesItsWholeSubtree_data()
    {
        // The second row stores the parent as dEEPER while the folder is called Deeper, so the
        // schedule is found only if the names are compared without regard to case.
        QTest::addColumn<QString>("parentOfDeepest"); // how the deepest schedule names its folder
        QTest::newRow("two levels of sub-folders and more") << "Deeper";
        QTest::newRow("a folder name stored in other letters") << "dEEPER";
    }
    void deletingAFolderDeletesItsWholeSubtree()
    {
        QFETCH(QString, parentOfDeepest);
        Editor e;
        // One schedule at each level below Sales and one in Finance. The last must survive, which
        // shows that the delete stops at the edge of the subtree.
        const int inNorth = e.db.schedule(QStringLiteral("North report"), QStringLiteral("North"));
        const int inDeep = e.db.schedule(QStringLiteral("Deep report"), QStringLiteral("Deep"));
        const int inDeeper = e.db.schedule(QStringLiteral("Deeper report"), parentOfDeepest);
        const int elsewhere = e.db.schedule(QStringLiteral("Finance report"), QStringLiteral("Finance"));
        // Weekly and Monthly lie in Sales itself, so the list covers the chosen folder and all
        // three levels under it.
        const QList<int> gone{e.weekly, e.monthly, inNorth, inDeep, inDeeper};
        for (const int id : gone + QList<int>{elsewhere}) {
            // Each one due at every pass, with a value and a run behind it.
            e.fx.exec(QStringLiteral("UPDATE ReportScheduler SET StartDate = '2000-01-01', EndDate = '2099-12-31', "
                                     "RunAt = '00:00', NextRun = '2000-01-01' WHERE ReportID = ?"),
                      {id});
            // The parameter and history rows are tied to a schedule by ReportID. A delete that
            // took only the schedule would leave them behind and show up in the counts below.
            e.fx.exec(QStringLiteral("INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'P', '1')"),
                      {id});
            e.fx.exec(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status, ErrMsg) "
                                     "VALUES (?, '2024-03-01 09:00:00', 'Success', 'None')"),
                      {id});
        }
        FrmDesk *d = e.open();
        clickNode(d, QStringLiteral("Desktop"));
        clickItem(d, e.folderKey("Sales", e.sales));
        e.fx.prompts().queueAnswer(MessageAnswer::Yes);
        d->toolbarButton(DeskButtonDelete)->trigger();
        QCOMPARE(e.fx.prompts().messageTexts(), QStringList{"Delete the 'Sales' folder and all its contents?"});
        QVERIFY(!d->list()->contains(e.folderKey("Sales", e.sales)));

        // Four folders go, Sales, North, Deep and Deeper, and one of the five is left.
        QCOMPARE(e.db.rows(QStringLiteral("SELECT FolderName FROM Folders")), QStringList{"Finance"});
        // Alpha and Zeta are filed at the root, beside Sales and not under it.
        QCOMPARE(e.db.rows(QStringLiteral("SELECT ReportTitle FROM ReportScheduler ORDER BY ReportTitle")),
                 (QStringList{"Alpha", "Finance report", "Zeta"}));
        const QStringList left{QString::number(elsewhere)};
        QCOMPARE(e.db.rows(QStringLiteral("SELECT ReportID FROM ReportParameter")), left);
        QCOMPARE(e.db.rows(QStringLiteral("SELECT ReportID FROM ReportHistory")), left);
        // The pass finds only the schedule of the other folder to run, and runs only that one (its
        // report file is not there: its failure is recorded).
        const QList<qint64> due = ScheduleStore().candidates(QDateTime(QDate(2024, 3, 6), QTime(12, 0)));
        // The five deleted schedules had been made due in the same way as this one, so any that
        // was left would be among the candidates.
        QCOMPARE(due, QList<qint64>{elsewhere});
        QVERIFY(!e.fx.busy().screenBusy());
        // The pass is given no moment of its own. The dates from 2000 to 2099 set above keep the
        // schedule due on the day the test runs.
        Schedchk();
        // The surviving schedule now has two history rows, the stored success and the new failure;
        // DISTINCT reduces them to its one id.
        QCOMPARE(e.db.rows(QStringLiteral("SELECT DISTINCT ReportID FROM ReportHistory")), left);
        QCOMPARE(e.db.rows(QStringLiteral("SELECT COUNT(*) FROM ReportHistory WHERE Status = 'Failure'")),
                 QStringList{"1"});
    }

    // A package and a report inside a package share the menu mnubtchPop2. What tells them apart is
    // which of its entries are visible, so the rows list the visible entries.
    void rightClickShowsTheMenuOfTheItemsKind_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("folder") << "folder"
                                << "mnuDeskFld" << QStringList{"New Folder", "Open...", "Rename...", "-", "Delete..."};
        QTest::newRow("schedule") << "schedule"
                                  << "mnuDeskRpt"
                                  << QStringList{"Run Report", "Execute Schedule", "Delete Report", "-", "Properties"};
        QTest::newRow("package") << "package"
                                 << "mnubtchPop2" << QStringList{"Execute Package...", "Delete Package..."};
        QTest::newRow("report of a package")
            << "report"
            << "mnubtchPop2"
            << QStringList{"Run Report...", "View Output...", "-", "Edit Parameters...", "Delete Report..."};
    }
    void rightClickShowsTheMenuOfTheItemsKind()
    {
        QFETCH(QString, item);
        QFETCH(QString, menu);
        QFETCH(QStringList, visible);
        Editor e;
        FrmDesk *d = e.open();
        clickNode(d, QStringLiteral("Desktop"));
        // A report of a package starts with the package's key, because the package has to be
        // opened before its report can be clicked.
        QString key = item == QLatin1String("folder")     ? e.folderKey("Finance", e.finance)
                      : item == QLatin1String("schedule") ? ScheduleItemKey(e.zeta)
                                                          : PackageItemKey(e.package);
        if (item == QLatin1String("report")) {
            doubleClickItem(d, key);
            d = Editor::desk(2);
            // The second report is taken because the first item of the list gets selected next.
            // With the first one, the check that a right click moves the selection would prove
            // nothing.
            key = PackageReportItemKey(e.report2, "2>Stock");
        }
        // Another item is selected: the right click selects the one under the mouse first.
        d->list()->select(d->list()->keys().first());
        clickItem(d, key, Qt::RightButton);
        // The menu's commands work on the selected item, so the selection has to have moved before
        // the menu shows.
        QCOMPARE(d->list()->selectedKey(), key);
        auto *shown = e.main().findChild<QMenu *>(menu);
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        QStringList items;
        // Hidden actions stay in the menu's action list, so they are skipped here and only what a
        // user would see is compared.
        for (QAction *a : shown->actions())
            if (a->isVisible())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, visible);
        // Closes the popup so that it is not still open when the main window is destroyed.
        shown->close();
    }

    // Switching the view changes the window and the stored value together: 3 for details, 0 for
    // large icons and 2 for the list. Windows opened later start from that value.
    void viewModesAndTheStoredView()
    {
        Editor e;
        FrmDesk *d = e.open();
        e.main().mnuDetails_Click();
        QCOMPARE(d->list()->view(), KeyedItemList::Details);
        QCOMPARE(storedView(), QStringLiteral("3"));
        // The window had not listed its schedules before. The change to the details view fills the
        // table anew and brings in Alpha and Zeta.
        QCOMPARE(texts(d), (QStringList{"Alpha", "Zeta", "Sales", "Finance", "Month end"}));
        // The details view is a QTreeView, which is where the column header comes from.
        auto *header = qobject_cast<QTreeView *>(d->list()->currentView())->header();
        QVERIFY(!header->isHidden());
        // A click on a column header sorts by that column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
        // The click was aimed at section 3, five pixels in from its left edge. The sort key counts
        // columns from 0 as the header does, so it is Next Run.
        QCOMPARE(d->list()->sortKey(), 3);
        QVERIFY(d->list()->sorted());

        e.main().mnuIcons_Click();
        QCOMPARE(d->list()->view(), KeyedItemList::LargeIcons);
        QCOMPARE(storedView(), QStringLiteral("0"));
        // The three kinds of item listed by the details view, two schedules, two folders and a
        // package, are kept when the view goes back to icons.
        QCOMPARE(d->list()->count(), 5);
        e.main().mnuViewList_Click();
        QCOMPARE(d->list()->view(), KeyedItemList::SmallIcons);
        QCOMPARE(storedView(), QStringLiteral("2"));

        // A window opened after Details opens in the details view: a folder's table lists no
        // packages, a package window's lists its reports.
        e.main().mnuDetails_Click();
        FrmDesk *root = e.open();
        QCOMPARE(root->list()->view(), KeyedItemList::Details);
        // In the details view a new root window lists its schedules at once, unlike one opened in
        // the icon view.
        QCOMPARE(texts(root), (QStringList{"Alpha", "Zeta", "Sales", "Finance", "Month end"}));
        doubleClickItem(root, e.folderKey("Sales", e.sales));
        FrmDesk *sales = Editor::desk(g_DeskCount);
        QCOMPARE(sales->list()->view(), KeyedItemList::Details);
        QCOMPARE(texts(sales), (QStringList{"Monthly", "Weekly", "North"}));
        // Column 2 is Output Format in a folder's table. A package's table has Path in column 1
        // instead, so its Frequency is column 3, as read further down.
        QCOMPARE(sales->list()->subItem(ScheduleItemKey(e.weekly), 2), QStringLiteral("MS Excel"));
        e.activate(root);
        const QString packageKey = PackageItemKey(e.package);
        doubleClickItem(root, packageKey);
        FrmDesk *package = Editor::desk(g_DeskCount);
        QCOMPARE(package->caption(), QStringLiteral("Package - Month end"));
        QCOMPARE(columns(*package->list()),
                 (QStringList{"Report Name", "Path", "Output Format", "Frequency", "Next Run"}));
        // In the details view a package's report is keyed by its id alone, in the icon view by id
        // and title. A key from one view does not find the item in the other.
        QCOMPARE(package->list()->keys(),
                 (QStringList{PackageReportDetailsItemKey(e.report1), PackageReportDetailsItemKey(e.report2)}));
        QCOMPARE(package->list()->subItem(PackageReportDetailsItemKey(e.report2), 3), QStringLiteral("Weekly"));
        QVERIFY(e.fx.prompts().shown().isEmpty());
    }

    // What a desk window lists follows what was done, in cases that each went wrong: the list
    // kept the busy pointer after the toolbar's History; the root's Details view and the package
    // listing keyed a package differently, so a package was listed twice; a package window's
    // Details showed the reports of another package of the same name; a deleted package report
    // stayed listed during the pause after its delete.
    void deskListingFollowsWhatWasDone_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("busy pointer off on the list after History") << "history";
        QTest::newRow("a package listed once in a details view given the packages again") << "packages";
        QTest::newRow("a package window's details by its own package") << "package details";
        QTest::newRow("a deleted package report leaves the list at once") << "report delete";
    }
    // The column what picks one branch. They share the start: a root window that lists its
    // schedules, folders and package.
    void deskListingFollowsWhatWasDone()
    {
        QFETCH(QString, what);
        Editor e;
        FrmDesk *root = e.open();
        clickNode(root, QStringLiteral("Desktop"));
        if (what == u"history") {
            root->toolbarButton(DeskButtonHistory)->trigger();
            // The history window takes over as the active one and sets its own index in place of a
            // desk window's.
            QCOMPARE(g_CurDesk, HistoryDeskIndex);
            // The list has to have been the last widget given the busy pointer. Without this the
            // check that it is off would also pass if it had not been put on.
            QCOMPARE(e.fx.busy().lastWidget(), root->list());
            QVERIFY(!e.fx.busy().widgetBusy());
            QVERIFY(!e.fx.busy().screenBusy());
        } else if (what == u"packages") {
            e.main().mnuDetails_Click();
            QCOMPARE(texts(root), (QStringList{"Alpha", "Zeta", "Sales", "Finance", "Month end"}));
            // The package is already in the table, so this call must find it there under its key
            // and add nothing.
            root->AddBatches();
            QCOMPARE(texts(root), (QStringList{"Alpha", "Zeta", "Sales", "Finance", "Month end"}));
            QCOMPARE(root->list()->subItem(ScheduleItemKey(e.zeta), 1), QStringLiteral("Daily"));
        } else if (what == u"package details") {
            // The second "Month end" is listed after the first: the window opened on it shows its
            // own report in every view.
            const int twin = e.db.package(QStringLiteral("Month end"));
            // Both packages have the same name, so their windows have the same caption. Only the
            // id can lead to this report and not to the first package's two.
            const int own = e.db.packageReport(twin, QStringLiteral("1>Own"));
            // Lists the root again, because the second package was stored after the window had
            // been filled.
            clickNode(root, QStringLiteral("Desktop"));
            doubleClickItem(root, PackageItemKey(twin));
            FrmDesk *package = Editor::desk(g_DeskCount);
            QCOMPARE(texts(package), QStringList{"1>Own"});
            e.main().mnuDetails_Click();
            // The change of view fills the table anew, this time from the package the window was
            // opened on.
            QCOMPARE(package->list()->keys(), QStringList{PackageReportDetailsItemKey(own)});
            QCOMPARE(texts(package), QStringList{"1>Own"});
        } else if (what == u"report delete") {
            doubleClickItem(root, PackageItemKey(e.package));
            FrmDesk *package = Editor::desk(g_DeskCount);
            const QString key = PackageReportItemKey(e.report1, QStringLiteral("1>Sales"));
            clickItem(package, key);
            e.fx.prompts().queueAnswer(MessageAnswer::Yes);
            // Starts as true, so the test also fails if the timer does not fire before the delete
            // returns.
            bool listedDuringThePause = true;
            // The delete lets the event loop run during its pause, so this looks at the list after
            // 300 ms, while the trigger below has not yet returned.
            QTimer::singleShot(300, package, [&] { listedDuringThePause = package->list()->contains(key); });
            package->toolbarButton(DeskButtonDelete)->trigger();
            QVERIFY(!listedDuringThePause);
            QCOMPARE(texts(package), QStringList{"2>Stock"});
            // The row is gone from the table as well, and the other report of the package stays.
            QCOMPARE(e.db.rows(QStringLiteral("SELECT ReportTitle FROM ReportBatchDtls")), QStringList{"2>Stock"});
            QCOMPARE(e.fx.prompts().messageTexts(), QStringList{"Remove the current report from the batch?"});
        }
    }

    // Indexes 1, 2 and 3 open; 2 closes; the next window takes 4, slot 2 stays empty and the
    // others keep theirs. Commands for a closed active window do nothing.
    void windowIndexesAreNeverGivenTwice()
    {
        Editor e;
        FrmDesk *one = e.open();
        FrmDesk *two = e.open();
        FrmDesk *three = e.open();
        // Turns null when the window is destroyed, which happens some time after the close, once
        // the event loop runs. The plain pointer must not be used from then on.
        QPointer<FrmDesk> closed(two);
        e.frame(two)->close();
        QTRY_VERIFY(closed.isNull());
        QVERIFY(!g_Desks[2]);
        FrmDesk *four = e.open();
        QCOMPARE(four->indexText(), QStringLiteral("4"));
        QCOMPARE(g_DeskCount, 4);
        // Indexes start at 1, so slot 0 counts too: slots 0 to 4 make five, with slot 2 empty.
        QCOMPARE(g_Desks.size(), 5);
        QVERIFY(!g_Desks[2]);
        QCOMPARE(Editor::desk(1), one);
        QCOMPARE(Editor::desk(3), three);
        e.activate(three);
        // Activating a window sets the current index to that window's own, 3, although it is now
        // the second of three still open.
        QCOMPARE(g_CurDesk, 3);
        clickNode(three, FolderNodeKey(e.sales, "Sales"));
        QCOMPARE(texts(three), (QStringList{"Monthly", "Weekly", "North"}));
        e.activate(one);
        QCOMPARE(g_CurDesk, 1);

        // The active window closed and no other activated yet.
        g_CurDesk = 2;
        // The lookup gives null for the empty slot, and the commands below have to cope with that.
        QVERIFY(!ActiveDesk());
        for (const char *item : {"mnuAdd", "mnuDeskView", "mnuDeskDelfld", "mnuDeskNew", "mnuDeskOpen", "mnuRename",
                                 "mnuIcons", "mnuDetails"})
            e.action(item)->trigger();
        // These two take a caption and would fill the details table of the active window. They are
        // called directly, since the menu commands may return before reaching them.
        e.main().bldDetails(QStringLiteral("Desktop"));
        e.main().batchDetails(QStringLiteral("Month end"));
        QCOMPARE(e.wizards, 0);
        // The first window is still as it opened, without schedules and in large icons, so no
        // command fell back on another window.
        QCOMPARE(texts(one), (QStringList{"Sales", "Finance", "Month end"}));
        QCOMPARE(one->list()->view(), KeyedItemList::LargeIcons);
        QVERIFY(e.fx.prompts().shown().isEmpty());
        // While the history window is active, likewise.
        g_CurDesk = HistoryDeskIndex;
        e.action("mnuAdd")->trigger();
        QCOMPARE(e.wizards, 0);
    }

    // New items stay in the list until Esc, pressed either in the list or in the tree. Both
    // widgets are tried, with a new item made for each.
    void escRemovesTheNewFolderItems()
    {
        Editor e;
        FrmDesk *d = e.open();
        clickItem(d, e.folderKey("Finance", e.finance));
        e.action("mnuDeskNew")->trigger();
        e.action("mnuDeskNew")->trigger();
        // Both new items have the same text and are still two entries, so their keys must differ.
        QCOMPARE(texts(d), (QStringList{"Sales", "Finance", "Month end", "New Folder", "New Folder"}));
        // The new item's name is edited at once; Enter keeps "New Folder" unsaved.
        QTRY_VERIFY(d->list()->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!d->list()->isEditing());
        // The edit has to be over before this, or Esc would go to the editor and end the edit
        // instead of removing the items.
        QTest::keyClick(d->list()->currentView(), Qt::Key_Escape);
        QCOMPARE(texts(d), (QStringList{"Sales", "Finance", "Month end"}));
        e.action("mnuDeskNew")->trigger();
        QTRY_VERIFY(d->list()->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!d->list()->isEditing());
        QTest::keyClick(d->tree(), Qt::Key_Escape);
        QCOMPARE(d->list()->count(), 3);
        // The five folders are the ones the constructor stored; none of the three new items wrote
        // a row.
        QCOMPARE(e.db.rows(QStringLiteral("SELECT COUNT(*) FROM Folders")), QStringList{"5"});
        QVERIFY(e.fx.prompts().shown().isEmpty());
    }

    void loadingRecoversFromAMissingOrDamagedDatabase_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("missing file") << false;
        QTest::newRow("damaged file") << true;
    }
    // Takes the live database away under a running main window and then opens a desk. A window
    // must still appear, with the data source message first, and the busy pointer must be off.
    void loadingRecoversFromAMissingOrDamagedDatabase()
    {
        QFETCH(bool, damaged);
        Editor e;
        // The connection is closed before the file is removed, since Windows does not remove a
        // file that is open.
        e.fx.database().close();
        const QString live = e.fx.file(QStringLiteral("PagewickLive.dat"));
        QVERIFY(QFile::remove(live));
        if (damaged) {
            QFile file(live);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A file of plain x characters exists but holds no database, so the loading fails at
            // reading and not at finding the file.
            file.write(QByteArray(8192, 'x'));
        }
        FrmDesk *d = e.open();
        QVERIFY(d && d->isVisible());
        const QStringList shown = e.fx.prompts().messageTexts();
        QCOMPARE(shown.value(0), DeskLoading::DataSourceMessage());
        QCOMPARE(e.fx.prompts().shown().first().icon, MessageIcon::Critical);
        QVERIFY(!e.fx.busy().screenBusy());
        // A damaged file gives a second message and a tree without even the Desktop node. A
        // missing one is replaced, so loading goes on and shows an empty desktop.
        if (damaged) {
            QCOMPARE(shown.size(), 2);
            QVERIFY(shown[1].startsWith(QLatin1String("Quillbay encountred an error. ")));
            QCOMPARE(d->tree()->nodeCount(), 0);
        } else {
            // A fresh, empty database from the template.
            QCOMPARE(shown.size(), 1);
            QVERIFY(QFile::exists(live));
            QCOMPARE(d->tree()->topLevelKeys(), QStringList{"Desktop"});
            // The new database has no folders or packages, so the list is empty although the tree
            // has its root.
            QCOMPARE(d->list()->count(), 0);
        }
    }
};

// Makes the QApplication the widgets need and runs the private slots. The moc file is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(DeskWindowTest)
#include "tst_deskwindow.moc"
