#include "../desktop/deskrows.h"
#include "desktop/commands/deskactions.h"
#include "desktop/commands/deskitemkeys.h"
#include "desktop/frmdesk.h"
#include "desktop/frmmain.h"
#include "desktop/frmviewer.h"
#include "desktop/widgets/keyedtree.h"
#include "desktop/widgets/keyeditemlist.h"
#include "editors/frmaddreport.h"
#include "editors/frmadvanced.h"
#include "editors/frmfolders.h"
#include "editors/frmpar.h"
#include "editors/frmprop.h"
#include "editors/frmwiz.h"
#include "editors/packagesteps.h"
#include "editors/programeditors.h"
#include "engine/enginecontext.h"
#include "engine/enginereport.h"
#include "engine/reportsession.h"
#include "modaldialogs.h"
#include "engine/globals.h"
#include "packagetestsupport.h"
#include "testwaits.h"
#include "windowtestfolder.h"
#include "wizardtestdriver.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace qb;
using namespace pkgtest;

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qWarning("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

// Runs one of the actions a screen reader offers on the widget ("Toggle", "Press", ...).
bool doAction(QObject *object, const QString &action)
{
    QAccessibleInterface *iface = accessible(object);
    if (!iface || !iface->actionInterface() || !iface->actionInterface()->actionNames().contains(action))
        return false;
    iface->actionInterface()->doAction(action);
    QApplication::processEvents();
    return true;
}

// Chooses a drop-down list's entry as a screen reader does: toggles the entry of the list the box
// offers, which selects it.
bool chooseThroughTheLayer(QComboBox *combo, const QString &text)
{
    QAccessibleInterface *box = accessible(combo);
    for (int c = 0; box && c < box->childCount(); ++c) {
        QAccessibleInterface *list = box->child(c);
        if (list->role() != QAccessible::List)
            continue;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *entry = list->child(i);
            if (entry->text(QAccessible::Name) != text || !entry->actionInterface())
                continue;
            entry->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QApplication::processEvents();
            return true;
        }
    }
    return false;
}

// Whether the widget shows once its container does: it and every parent up to the container are
// shown (a wizard's other steps are hidden, and so is what they hold).
bool shownIn(const QWidget *widget, const QWidget *container)
{
    for (const QWidget *w = widget; w && w != container; w = w->parentWidget())
        if (w->isHidden())
            return false;
    return true;
}

// What a screen reader says a field is. A drop-down list on this desktop is named by the entry it
// shows, as the desktop's own lists are, and its label comes with it as the label relation.
QString spokenLabel(QWidget *widget)
{
    QAccessibleInterface *iface = accessible(widget);
    if (!iface)
        return {};
    if (iface->role() == QAccessible::ComboBox) {
        const auto labels = iface->relations(QAccessible::Label);
        if (!labels.isEmpty())
            return labels.first().first->text(QAccessible::Name);
    }
    return iface->text(QAccessible::Name);
}

// Every field and drop-down list the container shows, "objectName=what a screen reader says", and
// every button whose spoken name is not its caption (or its tooltip when it has only a picture).
QStringList spokenFields(QWidget *container)
{
    QStringList out;
    for (QWidget *w : container->findChildren<QWidget *>()) {
        if (!shownIn(w, container))
            continue;
        const bool inner =
            qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget());
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // The tab bar's scroll arrows are the tab bar's own.
            if (qobject_cast<QTabBar *>(w->parentWidget()))
                continue;
            // A push button whose caption does not say what it does says it in its tooltip.
            QString caption = button->text();
            caption.remove(QLatin1Char('&'));
            // "..." alone says nothing either.
            const bool saysNothing = QString(caption).remove(QLatin1Char('.')).trimmed().isEmpty();
            const bool toldByTip = saysNothing || (qobject_cast<QPushButton *>(w) && !button->toolTip().isEmpty());
            const QString expected = toldByTip ? button->toolTip() : caption;
            const QString spoken = spokenLabel(w);
            if (spoken.isEmpty() || spoken != expected)
                out << QStringLiteral("button %1 is named \"%2\", not \"%3\"").arg(w->objectName(), spoken, expected);
            continue;
        }
        // A list or tree names what it lists; a drop-down list's own list is the box's.
        if (qobject_cast<QAbstractItemView *>(w) && !qobject_cast<QHeaderView *>(w) &&
            !qobject_cast<QComboBox *>(w->parentWidget()->parentWidget())) {
            // A keyed list is met as the view that shows it now (in its stack of views).
            QWidget *list = w->parentWidget()->parentWidget();
            const QString name = qobject_cast<KeyedItemList *>(list) ? list->objectName() : w->objectName();
            out << name + QLatin1Char('=') + spokenLabel(w);
            continue;
        }
        const bool field = (qobject_cast<QLineEdit *>(w) && !inner) || qobject_cast<QPlainTextEdit *>(w) ||
                           qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w);
        if (field)
            out << w->objectName() + QLatin1Char('=') + spokenLabel(w);
    }
    out.sort();
    return out;
}

// The first node of the tree whose text holds the part; empty when there is none.
QString nodeWith(const KeyedTree &tree, const QString &part)
{
    for (const QString &key : tree.allKeys())
        if (tree.text(key).contains(part))
            return key;
    return {};
}

// The pop-up menus of the main window that are on screen now.
QStringList shownMenus(FrmMain &main)
{
    QStringList shown;
    for (QMenu *menu : main.findChildren<QMenu *>())
        if (menu->isVisible())
            shown << menu->objectName();
    return shown;
}

void closeMenus(FrmMain &main)
{
    for (QMenu *menu : main.findChildren<QMenu *>())
        menu->hide();
}
} // namespace

// The windows of the editor as a keyboard user and a screen reader meet them: the real windows
// inside the real main window over a live database, asked through Qt's accessibility interface
// and driven by keys.
class AccessibilityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowTestFolder> home;
    std::unique_ptr<DeskRows> db;
    std::unique_ptr<SteppingClock> clock;

    FrmMain &main() { return home->main(); }
    static FrmDesk *deskAt(int index) { return dynamic_cast<FrmDesk *>(DeskAt(index)); }
    FrmDesk *openRootDesk()
    {
        main().mnuDesktop_Click();
        return deskAt(g_DeskCount);
    }
    // A folder's own desk window, opened from the root's list as the user does.
    FrmDesk *openFolderDesk(FrmDesk *root, const QString &name, int folderId)
    {
        root->list()->select(FolderItemKey(name, folderId));
        root->lsvDesk_DblClick();
        return deskAt(g_DeskCount);
    }
    QWidget *activeWindow() const
    {
        QMdiSubWindow *frame = home->main().mdiArea()->activeSubWindow();
        return frame ? frame->widget() : nullptr;
    }
    QWidget *topWindow() const
    {
        const QList<QMdiSubWindow *> stack = home->main().mdiArea()->subWindowList(QMdiArea::StackingOrder);
        return stack.isEmpty() ? nullptr : stack.last()->widget();
    }
    static QString focusName()
    {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }
    // A schedule of the example orders report, filed in the folder.
    int orderSchedule(const QString &folder)
    {
        home->exec(QStringLiteral("INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, "
                                  "Frequency, NextRun, ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, "
                                  "OriginalPath, UserName, Password, LoginReq) VALUES ('a@example.com;', 'Orders', "
                                  "'', '2024-03-01', '3000-12-31', '09:15', 'Daily', '2024-03-06', ?, 'Orders', "
                                  "'NONE', '', 'MS Excel', ?, ?, '', '', 'F')"),
                   {home->file(QStringLiteral("Cache/orders.rpt")), folder, home->file(QStringLiteral("orders.rpt"))});
        return int(home->lastInsertId());
    }

private slots:
    void init()
    {
        home = std::make_unique<test::WindowTestFolder>(ProgramEditors);
        clock = std::make_unique<SteppingClock>(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
        context().clock = clock.get();
        db = std::make_unique<DeskRows>(DeskRows{*home});
        for (const char *name : {"orders.rpt", "regions.rpt", "sales.db"})
            QVERIFY(QFile::copy(pkgtest::example(QLatin1String(name)), home->file(QLatin1String(name))));
        g_DefPath = home->path();
        g_OutputDir = home->file(QStringLiteral("Output/"));
        main().resize(1000, 720);
        main().show();
        main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main()));
    }
    FrmWiz *packageWizardOnStep4()
    {
        main().editorWindows().packageWizard();
        FrmWiz *w = FrmWiz::instance();
        if (!w)
            return nullptr;
        type(child<QLineEdit>(w, QStringLiteral("txtTitle")), QStringLiteral("Month end"));
        click(w, QStringLiteral("cmdSave"));
        choose(child<QComboBox>(w, QStringLiteral("cmbFormat1")), QStringLiteral("MS Excel"));
        choose(child<QComboBox>(w, QStringLiteral("cmbFreq1")), QStringLiteral("Weekly"));
        type(child<QLineEdit>(w, QStringLiteral("msTime")), QStringLiteral("0630"));
        click(w, QStringLiteral("cmdSave"));
        auto *files = child<KeyedItemList>(w, QStringLiteral("filList"));
        files->select(QStringLiteral("regions.rpt"));
        click(w, QStringLiteral("cmbBrowse1"));
        click(w, QStringLiteral("cmdSave"));
        return w->step() == 4 ? w : nullptr;
    }

    void cleanup()
    {
        db.reset();
        home.reset();
        clock.reset();
    }

    // A window the desk toolbar opens is the active child window, in front of the others, with
    // the keyboard in its first field, each time from a fresh start.
    void toolbarWindowsOpenInFrontWithTheFocus_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("focus");
        QTest::newRow("New Report: the wizard's welcome, on Next") << int(DeskButtonNewReport) << "frmAddReport"
                                                                   << "cmdNext";
        QTest::newRow("New Package: the title") << int(DeskButtonNewPackage) << "frmWiz"
                                                << "txtTitle";
        QTest::newRow("Options: the poll interval") << int(DeskButtonOptions) << "frmConfig"
                                                    << "txtPolling";
    }
    void toolbarWindowsOpenInFrontWithTheFocus()
    {
        QFETCH(int, button);
        QFETCH(QString, window);
        QFETCH(QString, focus);
        FrmDesk *desk = openRootDesk();
        QVERIFY(desk);
        desk->list()->setFocus();
        QTest::mouseClick(desk->toolbar()->widgetForAction(desk->toolbarButton(button)), Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(activeWindow());
        QCOMPARE(activeWindow()->objectName(), window);
        QCOMPARE(topWindow(), activeWindow());
        QCOMPARE(focusName(), focus);
        QVERIFY(activeWindow()->isAncestorOf(QApplication::focusWidget()));
    }

    // Closing a window makes the window it was opened from the active one again, not the oldest.
    void closingReportPropertiesLeavesItsFolderWindowActive_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cmdCancel";
        QTest::newRow("Esc") << "Esc";
    }
    void closingReportPropertiesLeavesItsFolderWindowActive()
    {
        QFETCH(QString, how);
        const int sales = db->folderRow(QStringLiteral("Sales"));
        const int id = orderSchedule(QStringLiteral("Sales"));
        FrmDesk *root = openRootDesk();
        FrmDesk *folder = openFolderDesk(root, QStringLiteral("Sales"), sales);
        QVERIFY(folder && folder != root);
        QCOMPARE(activeWindow(), folder);
        QVERIFY(folder->list()->isAncestorOf(QApplication::focusWidget()));
        folder->list()->select(ScheduleItemKey(id));
        main().mnuDeskProp_Click();
        QPointer<FrmProp> dialog = FrmProp::instance();
        QVERIFY(dialog);
        QCOMPARE(activeWindow(), dialog.data());
        QCOMPARE(focusName(), QStringLiteral("txtTitle"));
        if (how == QLatin1String("Esc"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(how), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !dialog && activeWindow() == folder; }, 5));
        QVERIFY(folder->isEnabled());
        QCOMPARE(topWindow(), folder);
    }

    // Every field, drop-down list and button of every window and step is named by its label: the
    // text beside or above it, the button beside it, a picture button's tooltip.
    void everyFieldIsNamedByItsLabel_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QStringList>("fields");
        const auto row = [](const char *name, const char *window, const char *part, QStringList fields) {
            fields.sort();
            QTest::newRow(name) << QString::fromLatin1(window) << QString::fromLatin1(part) << fields;
        };
        row("schedule wizard, welcome", "frmAddReport", "Frame1", {});
        row("schedule wizard, step 1", "frmAddReport", "Step1",
            {"cmbFolder=Create in Folder", "txtBrowse=Report Path", "txtTitle=Report Title"});
        row("schedule wizard, step 2", "frmAddReport", "Step2",
            {"dtStart=Start Date", "dtEnd=End Date", "msTime=Execution Time"});
        row("schedule wizard, step 3", "frmAddReport", "Step3",
            {"txtRecipient=TO...", "txtSubject=Subject", "txtMessage=Message"});
        row("schedule wizard, step 4 with its log-on", "frmAddReport", "Step4",
            {"txtUserName=User Name", "txtPassword=Password", "cmbFormat=Format", "lsvPar=Report Parameters"});
        row("schedule wizard, step 5", "frmAddReport", "Step5", {});
        row("package wizard, step 1", "frmWiz", "Step1", {"txtTitle=Package Title"});
        row("package wizard, step 2", "frmWiz", "Step2",
            {"cmbFormat1=Report Format", "cmbFreq1=Frequency", "stDate1=Start Date", "enDate1=End Date",
             "msTime=Execution Time", "txtReport1=Reports Destination"});
        row("package wizard, step 3, its lists and picture buttons", "frmWiz", "Step3",
            {"dirList=Folders", "filList=Reports in the folder", "lsvReports=Reports in the package"});
        row("package wizard, step 4", "frmWiz", "Step4",
            {"txtRecipient=Email Recipient(s)", "txtSubject=Subject", "txtMsg=Message Body"});
        row("properties, General", "frmProp", "fraStrip0",
            {"txtTitle=Title:", "txtPath=File Name:", "cmbFolder=Folder Name:", "cmbFormat= Format:",
             "txtDesc=Description:"});
        row("properties, Schedule", "frmProp", "fraStrip1", {"msExec=Run Time:"});
        row("properties, Parameters", "frmProp", "fraStrip2", {"lsvPar=Prompts and Parameters"});
        row("properties, Formula", "frmProp", "fraStrip3", {"txtRecForm=Record Selection Formula"});
        row("properties, Report Logon", "frmProp", "fraStrip4", {"txtUserName=User Name", "txtPassword=Password"});
        row("properties, Email", "frmProp", "fraStrip5", {"txtSendTo=To...", "txtSubject=Subject:", "txtMsg=Message:"});
        row("Options", "frmConfig", "frmConfig", {"txtPolling=Polling Interval (Secs)", "txtAl=On error alert"});
        row("desk window toolbar", "frmDesk", "Toolbar1", {});
        row("desk window", "frmDesk", "frmDesk", {"tvwFolder=Folders", "lsvDesk=Folder contents"});
        row("Schedule History, single reports", "frmViewer", "Frame1", {"tvReports=Single Reports"});
        row("Schedule History, packages", "frmViewer", "Frame2", {"tvBatch=Package Reports"});
    }
    void everyFieldIsNamedByItsLabel()
    {
        QFETCH(QString, window);
        QFETCH(QString, part);
        QFETCH(QStringList, fields);
        FrmDesk *desk = openRootDesk();
        if (window == QLatin1String("frmAddReport")) {
            main().editorWindows().scheduleWizard();
        } else if (window == QLatin1String("frmWiz")) {
            main().editorWindows().packageWizard();
        } else if (window == QLatin1String("frmProp")) {
            const int id = orderSchedule(QStringLiteral("Desktop"));
            desk->list()->select(ScheduleItemKey(id));
            g_PropReportID = QString::number(id);
            main().editorWindows().scheduleProperties(desk);
        } else if (window == QLatin1String("frmConfig")) {
            main().mnuPollInt_Click();
        } else if (window == QLatin1String("frmViewer")) {
            FrmViewer::showIn(main());
        }
        QWidget *w = main().findChild<QWidget *>(window);
        QVERIFY(w);
        QWidget *container = w->objectName() == part ? w : w->findChild<QWidget *>(part);
        QVERIFY(container);
        // The log-on boxes show once their option is ticked.
        if (auto *logOn = w->findChild<QCheckBox *>(QStringLiteral("Check1")); logOn && window == "frmAddReport")
            logOn->setChecked(true);
        QCOMPARE(spokenFields(container), fields);
    }

    // The dialogs that block: the parameter dialog's boxes are named by their parameters, not by
    // the values they hold.
    void dialogFieldsAreNamedByTheirLabels_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("parameter dialog") << "frmPar"
                                          << QStringList{"cmbFromDate=FromDate", "cmbMinAmount=MinAmount",
                                                         "cmbPaidOnly=PaidOnly", "cmbRegion=Region"};
        QTest::newRow("Advanced Properties") << "frmAdvanced" << QStringList{"txtForm=Record Selection Formula"};
        QTest::newRow("folder picker") << "frmFolders"
                                       << QStringList{"tvwFolder=Select the location of the report below:"};
    }
    void dialogFieldsAreNamedByTheirLabels()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, fields);
        db->folderRow(QStringLiteral("Sales"));
        const std::shared_ptr<ReportSession> report = g_CrApp().openReport(home->file(QStringLiteral("orders.rpt")));
        g_ParCaller = QStringLiteral("frmAddReport");
        QStringList spoken;
        const auto shown = test::whenModal(dialog, [&](QDialog &d) {
            spoken = spokenFields(&d);
            d.reject();
        });
        if (dialog == QLatin1String("frmPar")) {
            FrmPar::ShowModal(report, nullptr, &main());
        } else if (dialog == QLatin1String("frmAdvanced")) {
            FrmAdvanced::Edit(QStringLiteral("{Customers.Region} = \"North\""), report, &main());
        } else {
            QComboBox folder;
            FrmFolders::PickInto(folder, &main());
        }
        QVERIFY(*shown);
        QCOMPARE(spoken, fields);
    }

    // The pop-up menu of the selected item opens from the keyboard as from the right button: the
    // Menu key and Shift+F10 on a desk item and a history node, and the window system's own
    // keyboard pop-up request.
    void popupMenusOpenFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("menu");
        QTest::newRow("desk schedule, Menu key") << "desk"
                                                 << "Orders"
                                                 << "Menu"
                                                 << "mnuDeskRpt";
        QTest::newRow("desk folder, Shift+F10") << "desk"
                                                << "Sales"
                                                << "Shift+F10"
                                                << "mnuDeskFld";
        QTest::newRow("desk package, keyboard request") << "desk"
                                                        << "Month end"
                                                        << "event"
                                                        << "mnubtchPop2";
        QTest::newRow("history run, Menu key") << "tvReports"
                                               << "2024-03-04 09:15:00"
                                               << "Menu"
                                               << "mnuPop";
        QTest::newRow("history package, Shift+F10") << "tvBatch"
                                                    << "Month end"
                                                    << "Shift+F10"
                                                    << "mnuPop2";
        QTest::newRow("desk item with the focus frame only, Menu key") << "desk"
                                                                       << "Sales"
                                                                       << "Menu current"
                                                                       << "mnuDeskFld";
        QTest::newRow("history frequency: no menu") << "tvReports"
                                                    << "Daily"
                                                    << "Menu"
                                                    << "";
    }
    void popupMenusOpenFromTheKeyboard()
    {
        QFETCH(QString, window);
        QFETCH(QString, item);
        QFETCH(QString, how);
        QFETCH(QString, menu);
        const int sales = db->folderRow(QStringLiteral("Sales"));
        const int id = orderSchedule(QStringLiteral("Sales"));
        home->exec(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status) VALUES (?, ?, 'Success')"),
                   {id, QStringLiteral("2024-03-04 09:15:00")});
        const int package = db->package(QStringLiteral("Month end"));
        db->packageReport(package, QStringLiteral("1>Sales"));
        FrmDesk *root = openRootDesk();
        QWidget *target = nullptr;
        if (window == QLatin1String("desk")) {
            FrmDesk *desk = root;
            QString key = FolderItemKey(QStringLiteral("Sales"), sales);
            if (item == QLatin1String("Orders")) {
                desk = openFolderDesk(root, QStringLiteral("Sales"), sales);
                key = ScheduleItemKey(id);
            } else if (item == QLatin1String("Month end")) {
                key = desk->list()->keys().last();
            }
            QCOMPARE(desk->list()->text(key), item);
            target = desk->list()->currentView();
            if (how == QLatin1String("Menu current")) {
                // Only the focus frame is on the item: the keyboard made it current.
                auto *view = qobject_cast<QAbstractItemView *>(target);
                view->selectionModel()->clearSelection();
                view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::NoUpdate);
                how = QStringLiteral("Menu");
            } else {
                desk->list()->select(key);
            }
        } else {
            FrmViewer *viewer = FrmViewer::showIn(main());
            viewer->tabs()->setCurrentIndex(window == QLatin1String("tvReports") ? FrmViewer::SingleReportsTab
                                                                                 : FrmViewer::PackageReportsTab);
            KeyedTree *tree = viewer->findChild<KeyedTree *>(window);
            const QString key = nodeWith(*tree, item);
            QVERIFY(!key.isEmpty());
            tree->selectNode(key);
            target = tree;
        }
        target->setFocus();
        closeMenus(main());
        if (how == QLatin1String("Menu")) {
            QTest::keyClick(target, Qt::Key_Menu);
        } else if (how == QLatin1String("Shift+F10")) {
            QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(4, 4), target->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(target, &request);
        }
        QCOMPARE(shownMenus(main()), menu.isEmpty() ? QStringList{} : QStringList{menu});
        closeMenus(main());
    }

    // The toolbar follows the selected item however it was selected: "Preview" and "Design" for a
    // schedule, neither for a folder.
    void toolbarFollowsTheSelection_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("arrow keys onto a schedule") << "keys"
                                                    << "Orders" << true;
        QTest::newRow("arrow keys onto a folder") << "keys"
                                                  << "North" << false;
        QTest::newRow("accessibility layer onto a schedule") << "layer"
                                                             << "Orders" << true;
    }
    void toolbarFollowsTheSelection()
    {
        QFETCH(QString, how);
        QFETCH(QString, item);
        QFETCH(bool, enabled);
        const int sales = db->folderRow(QStringLiteral("Sales"));
        db->folderRow(QStringLiteral("North"), sales);
        orderSchedule(QStringLiteral("Sales"));
        FrmDesk *desk = openFolderDesk(openRootDesk(), QStringLiteral("Sales"), sales);
        QCOMPARE(desk->list()->count(), 2);
        // A folder item first switches both off, so that only the new selection can switch them on.
        desk->setToolbarButtonEnabled(DeskButtonPreview, !enabled);
        desk->setToolbarButtonEnabled(DeskButtonDesign, !enabled);
        auto *view = qobject_cast<QAbstractItemView *>(desk->list()->currentView());
        const int row = desk->list()->text(desk->list()->keys().first()) == item ? 0 : 1;
        if (how == QLatin1String("keys")) {
            view->setFocus();
            // From one end of the list to the other end.
            QTest::keyClick(view, row == 0 ? Qt::Key_End : Qt::Key_Home);
            QTest::keyClick(view, row == 0 ? Qt::Key_Home : Qt::Key_End);
        } else {
            QAccessibleInterface *cell = accessible(view)->child(row);
            QVERIFY(cell && cell->actionInterface());
            cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }
        QCOMPARE(desk->list()->text(desk->list()->selectedKey()), item);
        QCOMPARE(desk->toolbarButtonEnabled(DeskButtonPreview), enabled);
        QCOMPARE(desk->toolbarButtonEnabled(DeskButtonDesign), enabled);
    }

    // Schedule History's nodes open and close by the arrow keys as by a click on the branch.
    void historyNodesOpenByTheArrowKeys()
    {
        const int id = orderSchedule(QStringLiteral("Desktop"));
        home->exec(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status) VALUES (?, ?, 'Success')"),
                   {id, QStringLiteral("2024-03-04 09:15:00")});
        FrmViewer *viewer = FrmViewer::showIn(main());
        viewer->tabs()->setCurrentIndex(FrmViewer::SingleReportsTab);
        KeyedTree *tree = viewer->reportsTree();
        const QString schedule = nodeWith(*tree, QString::number(id) + QStringLiteral(": "));
        QVERIFY(!schedule.isEmpty());
        tree->collapseAll();
        tree->setFocus();
        tree->selectNode(tree->parentKey(schedule));
        QTest::keyClick(tree, Qt::Key_Right);
        QVERIFY(tree->isNodeExpanded(tree->parentKey(schedule)));
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->selectedKey(), schedule);
        QTest::keyClick(tree, Qt::Key_Right);
        QVERIFY(tree->isNodeExpanded(schedule));
        QTest::keyClick(tree, Qt::Key_Left);
        QVERIFY(!tree->isNodeExpanded(schedule));
    }

private:
    // The history tree shown in the window's tab, with a schedule that ran and a package of one
    // report; node is the schedule's node or the package's, shown (its parent open) but closed.
    KeyedTree *historyTreeWithANode(const QString &window, QString &node)
    {
        const int id = orderSchedule(QStringLiteral("Desktop"));
        home->exec(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status) VALUES (?, ?, 'Success')"),
                   {id, QStringLiteral("2024-03-04 09:15:00")});
        const int package = db->package(QStringLiteral("Month end"));
        db->packageReport(package, QStringLiteral("1>Sales"));
        FrmViewer *viewer = FrmViewer::showIn(main());
        const bool single = window == QLatin1String("tvReports");
        viewer->tabs()->setCurrentIndex(single ? FrmViewer::SingleReportsTab : FrmViewer::PackageReportsTab);
        KeyedTree *tree = single ? viewer->reportsTree() : viewer->batchTree();
        node = nodeWith(*tree, single ? QString::number(id) + QStringLiteral(": ") : QStringLiteral("Month end"));
        if (node.isEmpty())
            return nullptr;
        tree->collapseAll();
        if (!tree->parentKey(node).isEmpty())
            tree->expandNode(tree->parentKey(node));
        return tree;
    }

    // The node's cell as the layer shows it among the tree's children; null while it is not shown.
    static QAccessibleInterface *cellOf(KeyedTree &tree, const QString &key)
    {
        QAccessibleInterface *iface = accessible(&tree);
        for (int i = 0; iface && i < iface->childCount(); ++i) {
            QAccessibleInterface *cell = iface->child(i);
            if (cell && cell->role() == QAccessible::TreeItem && cell->text(QAccessible::Name) == tree.text(key))
                return cell;
        }
        return nullptr;
    }

    // Both history trees, one row each.
    static void historyTrees_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("single reports: a schedule") << "tvReports";
        QTest::newRow("packages: a package") << "tvBatch";
    }

private slots:

    // Through the accessibility layer a history node opens and closes by its expand and collapse
    // actions, as by a click on the branch; a node without children offers neither.
    void historyNodesOpenThroughTheLayer_data() { historyTrees_data(); }
    void historyNodesOpenThroughTheLayer()
    {
        QFETCH(QString, window);
        QString node;
        KeyedTree *tree = historyTreeWithANode(window, node);
        QVERIFY(tree);
        QAccessibleInterface *cell = cellOf(*tree, node);
        QVERIFY(cell && cell->actionInterface());
        QVERIFY(cell->state().expandable && cell->state().collapsed && !cell->state().expanded);
        QVERIFY(cell->actionInterface()->actionNames().contains(QStringLiteral("Expand")));
        QVERIFY(!cell->actionInterface()->actionNames().contains(QStringLiteral("Collapse")));
        cell->actionInterface()->doAction(QStringLiteral("Expand"));
        QVERIFY(tree->isNodeExpanded(node));
        QCOMPARE(cellOf(*tree, node), cell);
        QVERIFY(cell->state().expanded && !cell->state().collapsed);
        QVERIFY(cell->actionInterface()->actionNames().contains(QStringLiteral("Collapse")));
        QVERIFY(!cell->actionInterface()->actionNames().contains(QStringLiteral("Expand")));
        // A node below without children of its own, now shown, offers neither.
        QString leaf;
        for (const QString &below : tree->children(node))
            if (tree->children(below).isEmpty())
                leaf = below;
        QVERIFY(!leaf.isEmpty());
        QAccessibleInterface *leafCell = cellOf(*tree, leaf);
        QVERIFY(leafCell && leafCell->actionInterface());
        QVERIFY(!leafCell->state().expandable);
        QVERIFY(!leafCell->actionInterface()->actionNames().contains(QStringLiteral("Expand")));
        QVERIFY(!leafCell->actionInterface()->actionNames().contains(QStringLiteral("Collapse")));
        // Every way to a cell agrees: by number, and by the point where the node is drawn.
        QAccessibleInterface *iface = accessible(tree);
        QCOMPARE(iface->child(iface->indexOfChild(leafCell)), leafCell);
        QCOMPARE(iface->childAt(leafCell->rect().center().x(), leafCell->rect().center().y()), leafCell);
        QCOMPARE(leafCell->parent(), iface);
        cell->actionInterface()->doAction(QStringLiteral("Collapse"));
        QVERIFY(!tree->isNodeExpanded(node));
        QVERIFY(!cellOf(*tree, leaf));
        QVERIFY(leafCell->state().invisible);
        QCOMPARE(iface->indexOfChild(leafCell), -1);
        // Qt's own action stays: Toggle selects the node, as a click does.
        QVERIFY(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(tree->selectedKey(), node);
        QVERIFY(cell->state().selected);
        // A node that goes takes its cell with it.
        const QAccessible::Id gone = QAccessible::uniqueId(leafCell);
        tree->removeNode(leaf);
        QVERIFY(!QAccessible::accessibleInterface(gone));
    }

    // The view's focus event names the node that became current. The view tells of it only while
    // a screen reader listens, which the offscreen platform never does; so the event is made here
    // as the view makes it: its child is the node's cell numbered after a row of header cells
    // (counted even while the header is hidden), the node's row read from where the view draws it.
    void historyFocusEventNamesTheCurrentNode_data() { historyTrees_data(); }
    void historyFocusEventNamesTheCurrentNode()
    {
        QFETCH(QString, window);
        QString node;
        KeyedTree *tree = historyTreeWithANode(window, node);
        QVERIFY(tree);
        tree->expandNode(node);
        tree->setFocus();
        tree->selectNode(tree->topLevelKeys().first());
        const QString last = tree->children(node).last();
        for (;;) {
            const QString current = tree->selectedKey();
            const QRect drawn = tree->nodeRect(current);
            QVERIFY(drawn.isValid() && drawn.height() > 0);
            const int row = drawn.top() / drawn.height();
            QAccessibleEvent focus(tree, QAccessible::Focus);
            focus.setChild((row + 1) * tree->columnCount());
            QAccessibleInterface *cell = focus.accessibleInterface();
            QVERIFY(cell && cell->role() == QAccessible::TreeItem);
            QCOMPARE(cell->text(QAccessible::Name), tree->text(current));
            QVERIFY(cell->state().focused && cell->state().selected);
            QCOMPARE(accessible(tree)->focusChild(), cell);
            QCOMPARE(accessible(tree)->indexOfChild(cell), focus.child());
            if (current == last)
                break;
            QTest::keyClick(tree, Qt::Key_Down);
            QVERIFY(tree->selectedKey() != current);
        }
    }

    // The menu bar holds the five menus, each named; the pop-up menus are none of its entries.
    void menuBarHoldsOnlyItsNamedMenus()
    {
        QAccessibleInterface *bar = accessible(main().menuBar());
        QVERIFY(bar);
        QStringList names;
        for (int i = 0; i < bar->childCount(); ++i)
            names << bar->child(i)->text(QAccessible::Name);
        QCOMPARE(names, (QStringList{"File", "Tools", "View", "Windows", "Help"}));
    }

    // Each step of a wizard takes the keyboard to where the user goes on: its first field, or in
    // the package wizard's report step the file list the reports are picked from.
    void wizardStepsTakeTheKeyboard()
    {
        openRootDesk();
        main().editorWindows().packageWizard();
        FrmWiz *w = FrmWiz::instance();
        QVERIFY(w);
        QCOMPARE(focusName(), QStringLiteral("txtTitle"));
        type(child<QLineEdit>(w, QStringLiteral("txtTitle")), QStringLiteral("Month end"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w->step(), 2);
        QCOMPARE(focusName(), QStringLiteral("cmbFormat1"));
        choose(child<QComboBox>(w, QStringLiteral("cmbFormat1")), QStringLiteral("MS Excel"));
        choose(child<QComboBox>(w, QStringLiteral("cmbFreq1")), QStringLiteral("Weekly"));
        type(child<QLineEdit>(w, QStringLiteral("msTime")), QStringLiteral("0630"));
        click(w, QStringLiteral("cmdSave"));
        QCOMPARE(w->step(), 3);
        QVERIFY(child<KeyedItemList>(w, QStringLiteral("filList"))->isAncestorOf(QApplication::focusWidget()));
        child<KeyedItemList>(w, QStringLiteral("filList"))->select(QStringLiteral("regions.rpt"));
        click(w, QStringLiteral("cmbBrowse1"));
        click(w, QStringLiteral("cmdSave"));
        QCOMPARE(w->step(), 4);
        QCOMPARE(focusName(), QStringLiteral("txtRecipient"));
    }

    // "Mail Reports?" switched by a screen reader's toggle does what a click does: unticked, the
    // package is stored unmailed with "N/A"; ticked again with no recipient, Finish refuses it.
    void mailReportsSwitchedThroughTheLayer_data()
    {
        QTest::addColumn<int>("toggles");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("unticked: N/A, not mailed")
            << 1 << QStringList{QStringLiteral("N/A|F")} << QStringList{FrmWiz::Stored};
        QTest::newRow("ticked again, no recipient: refused")
            << 2 << QStringList{} << QStringList{PackageSteps::NoRecipient};
    }
    void mailReportsSwitchedThroughTheLayer()
    {
        QFETCH(int, toggles);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, messages);
        openRootDesk();
        FrmWiz *w = packageWizardOnStep4();
        QVERIFY(w);
        auto *mail = child<QCheckBox>(w, QStringLiteral("chkMail"));
        auto *recipients = child<QLineEdit>(w, QStringLiteral("txtRecipient"));
        QVERIFY(doAction(mail, QAccessibleActionInterface::toggleAction()));
        QVERIFY(!mail->isChecked());
        QCOMPARE(recipients->text(), QStringLiteral("N/A"));
        QVERIFY(!recipients->isEnabled());
        QCOMPARE(g_MailBatch, QStringLiteral("F"));
        if (toggles == 2) {
            QVERIFY(doAction(mail, QAccessibleActionInterface::toggleAction()));
            QVERIFY(mail->isChecked() && recipients->isEnabled() && recipients->text().isEmpty());
        }
        home->prompts().clear();
        QPointer<FrmWiz> wizard(w);
        click(w, QStringLiteral("cmdSave"));
        QCOMPARE(home->prompts().messageTexts(), messages);
        QCOMPARE(home->rows(QStringLiteral("SELECT Recipients, MailBatch FROM ReportBatch")), stored);
        if (stored.isEmpty())
            QCOMPARE(wizard->step(), 4);
        else
            QVERIFY(test::waitFor([&] { return !wizard; }, 5));
    }

    // A check box or option button switched through the accessibility layer runs the handler a
    // click runs.
    void optionsSwitchedThroughTheLayerRunTheirHandlers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("log-on shows its boxes") << "Check1"
                                                << "T shown";
        QTest::newRow("Every Week") << "optFreq3"
                                    << "Weekly";
        QTest::newRow("Every Week Day") << "optFreq2"
                                        << "Weekdays";
    }
    void optionsSwitchedThroughTheLayerRunTheirHandlers()
    {
        QFETCH(QString, button);
        QFETCH(QString, expected);
        main().editorWindows().scheduleWizard();
        auto *w = main().findChild<FrmAddReport *>();
        QVERIFY(w);
        QVERIFY(doAction(child<QAbstractButton>(w, button), QAccessibleActionInterface::toggleAction()));
        QVERIFY(child<QAbstractButton>(w, button)->isChecked());
        if (button == QLatin1String("Check1"))
            QCOMPARE(w->loginReq() + (!child<QGroupBox>(w, QStringLiteral("Frame4"))->isHidden()
                                          ? QStringLiteral(" shown")
                                          : QStringLiteral(" hidden")),
                     expected);
        else
            QCOMPARE(w->frequency(), expected);
    }

    // A drop-down list's entry is chosen through the accessibility layer and by typing its first
    // letters, and the handler behind the box hears of it.
    void entriesChosenThroughTheLayerAndByTyping_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::newRow("package format") << "frmWiz"
                                        << "cmbFormat1"
                                        << "HTML"
                                        << "H";
        QTest::newRow("package frequency") << "frmWiz"
                                           << "cmbFreq1"
                                           << "Quartely"
                                           << "Q";
        QTest::newRow("schedule format") << "frmAddReport"
                                         << "cmbFormat"
                                         << "Rich Text"
                                         << "R";
        QTest::newRow("schedule folder") << "frmAddReport"
                                         << "cmbFolder"
                                         << "Sales"
                                         << "S";
    }
    void entriesChosenThroughTheLayerAndByTyping()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        db->folderRow(QStringLiteral("Finance"));
        db->folderRow(QStringLiteral("Sales"));
        if (window == QLatin1String("frmWiz"))
            main().editorWindows().packageWizard();
        else
            main().editorWindows().scheduleWizard();
        QWidget *w = main().findChild<QWidget *>(window);
        QVERIFY(w);
        auto *combo = child<QComboBox>(w, box);
        // The folder list is read once it is first used.
        if (combo->count() == 0)
            QTest::keyClick(combo, Qt::Key_Shift);
        g_CurFolder.clear();
        QVERIFY(chooseThroughTheLayer(combo, entry));
        QCOMPARE(combo->currentText(), entry);
        if (box == QLatin1String("cmbFolder"))
            QCOMPARE(g_CurFolder, entry);
        combo->setCurrentIndex(-1);
        g_CurFolder.clear();
        combo->setFocus();
        QTest::keyClicks(combo, typed);
        QCOMPARE(combo->currentText(), entry);
        if (box == QLatin1String("cmbFolder"))
            QCOMPARE(g_CurFolder, entry);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
