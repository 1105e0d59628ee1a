#include "../desktop/deskrows.h"
#include "desktop/commands/deskactions.h"
#include "desktop/commands/deskitemkeys.h"
#include "desktop/frmdesk.h"
#include "desktop/frmmain.h"
#include "desktop/widgets/keyeditemlist.h"
#include "editors/frmprop.h"
#include "editors/programeditors.h"
#include "engine/globals.h"
#include "packagetestsupport.h"
#include "testwaits.h"
#include "windowtestfolder.h"

#include <QAccessible>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace qb;

// The windows of the editor as a keyboard user and a screen reader meet them: the real windows
// inside the real main window over a live database, asked through Qt's accessibility interface
// and driven by keys.
class AccessibilityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowTestFolder> home;
    std::unique_ptr<DeskRows> db;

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
        db = std::make_unique<DeskRows>(DeskRows{*home});
        for (const char *name : {"orders.rpt", "sales.db"})
            QVERIFY(QFile::copy(pkgtest::example(QLatin1String(name)), home->file(QLatin1String(name))));
        g_DefPath = home->path();
        g_OutputDir = home->file(QStringLiteral("Output/"));
        main().resize(1000, 720);
        main().show();
        main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main()));
    }
    void cleanup()
    {
        db.reset();
        home.reset();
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
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
