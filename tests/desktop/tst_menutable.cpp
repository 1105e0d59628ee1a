/*
 * Builds the menu table once into a bare menu bar and compares the result with lists written out
 * by hand. The bar is shared state: it is created before the first check, read by the later ones
 * and deleted after the last. One check covers the order and captions of the menus on the bar and
 * the pop-ups found by name; the other runs once per menu and flattens its actions into strings,
 * so order, captions, shortcuts and flags are compared together.
 */
#include "desktop/menutable.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace qb;

// The menus as the user sees them, written out independently of the table that builds them.
class MenuTableTest : public QObject
{
    Q_OBJECT
    QMenuBar *m_bar = nullptr;

private slots:
    // Qt Test runs this once before the other slots, so each check sees the same menus and must
    // leave them as it found them.
    void initTestCase()
    {
        m_bar = new QMenuBar;
        BuildMenus(m_bar, this);
    }
    void cleanupTestCase() { delete m_bar; }

    void topLevelMenusInOrder()
    {
        QStringList onBar;
        // The caption is taken from the action and the name from its menu, so an entry reads like
        // "mnuFile=&File"; a plain action without a menu fails here before its null pointer is
        // used.
        for (QAction *action : m_bar->actions()) {
            QMenu *menu = action->menu();
            QVERIFY(menu);
            QVERIFY(action->isVisible());
            onBar << menu->objectName() + QLatin1Char('=') + action->text();
        }
        QCOMPARE(onBar, (QStringList{"mnuFile=&File", "mnuTools=&Tools", "mnuViewType=&View", "mnuWin=&Windows",
                                     "mnuHelpTop=&Help"}));
        // The pop-up menus are the bar's, found by name, but no entries of it: a screen reader
        // would meet them there as entries without a name.
        QStringList popups;
        // findChild searches all descendants, so a menu that is owned by the bar is found even
        // when it is not among the bar's actions.
        for (const char *name : {"mnuPop", "mnuPop2", "mnuDeskRpt", "mnuDeskFld", "mnutb", "mnubtchPop2"}) {
            auto *menu = m_bar->findChild<QMenu *>(QLatin1String(name));
            QVERIFY(menu);
            QVERIFY(!m_bar->actions().contains(menu->menuAction()));
            popups << menu->objectName() + QLatin1Char('=') + menu->title();
        }
        QCOMPARE(popups, (QStringList{"mnuPop=Popup", "mnuPop2=PopUp2", "mnuDeskRpt=DeskPopRpt", "mnuDeskFld=DeskPopFld",
                                      "mnutb=tbMenu", "mnubtchPop2=btchPop2"}));
    }

    // Each row feeds items() once. The list holds entries in menu order, and an empty shortcut or
    // flag field still keeps its bar: "mnuEnd|&Exit|Ctrl+X|" has a shortcut and no flags,
    // "mnuDesign|Design Current|Ctrl+D|d" is disabled.
    void items_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items"); // name|caption|shortcut|flags (h hidden, d disabled, s separator)
        QTest::newRow("File") << "mnuFile" << QStringList{
            "mnuDesktop|&Show Desktop||", "anoth|-||s", "mnuEnd|&Exit|Ctrl+X|"};
        QTest::newRow("Tools") << "mnuTools" << QStringList{
            "mnuAdd|Single Report Wizard|Ctrl+A|", "mnuQuick|Package Reports Wizard|Ctrl+R|",
            "mnuDash|-||s", "mnuPollInt|Options|Ctrl+E|", "mnuDesign|Design Current|Ctrl+D|d",
            "mnuView|Schedule History|Ctrl+S|"};
        // The caption of mnuIcons ends in 18 spaces, and the comparison is exact, so they count.
        QTest::newRow("View") << "mnuViewType" << QStringList{
            "mnuIcons|&Icons" + QString(18, QLatin1Char(' ')) + "||", "mnuViewList|&List||",
            "mnuDetails|&Details||", "mnuvDash|-||s", "mnuRefHis|Refresh History||d"};
        QTest::newRow("Windows") << "mnuWin" << QStringList{
            "mnuCasc|&Cascade||", "mnuTile|&Tile||", "mnuArr|&Arrange Icnons||"};
        QTest::newRow("Help") << "mnuHelpTop" << QStringList{
            "mnuAbout|About Quillbay...||", "mushu|-||s", "mnuHelp|Help...|F1|", "mnuSupport|Support||"};
        QTest::newRow("history schedule pop-up") << "mnuPop" << QStringList{
            "mnuExec|Execute Schedule||", "mnuDahs|-||s", "mnuDel|Delete schedule||"};
        QTest::newRow("history package pop-up") << "mnuPop2" << QStringList{
            "mnubView|Run Report...||h", "mnuOutput|View Output...||h", "dntes|-||s",
            "mnuEditPar|Edit Parameters...||h", "mnuDir|Delete selection...||"};
        QTest::newRow("desk schedule pop-up") << "mnuDeskRpt" << QStringList{
            "mnuDeskView|Run Report||", "mnuDeskExec|Execute Schedule||", "mnuDeskDel|Delete Report||",
            "mnuDeskhash|-||s", "mnuDeskProp|Properties||"};
        QTest::newRow("desk folder pop-up") << "mnuDeskFld" << QStringList{
            "mnuDeskNew|New Folder||", "mnuDeskOpen|Open...||", "mnuRename|Rename...||",
            "mnuDeskhash2|-||s", "mnuDeskDelfld|Delete...||"};
        QTest::newRow("tray") << "mnutb" << QStringList{
            "mnutbLoad|Load Editor...||", "mnutbExit|Exit||", "mnuExHash|-||s", "mnuNothing|Cancel Menu||"};
        // Flags are written in the order h, d, s, so the hidden separator mnuhash99 carries "hs".
        QTest::newRow("desk package pop-up") << "mnubtchPop2" << QStringList{
            "mnubtcRun|Run Report...||h", "mnubtcOutput|View Output...||h", "mnuhash99|-||hs",
            "mnubtcPar|Edit Parameters...||h", "mnubtcExec|Execute Package...||h",
            "mnubtcDelSel|Delete Selection...||"};
    }
    void items()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        auto *m = m_bar->findChild<QMenu *>(menu);
        QVERIFY(m);
        QStringList actual;
        for (QAction *a : m->actions()) {
            QString flags;
            // A hidden action also reads as disabled; its own state shows once it is made visible,
            // as the window that pops the menu up does.
            const bool hidden = !a->isVisible();
            a->setVisible(true);
            if (hidden)
                flags += QLatin1Char('h');
            if (!a->isEnabled())
                flags += QLatin1Char('d');
            // Puts the visibility back, because the menus are shared by the rest of the run.
            a->setVisible(!hidden);
            if (a->isSeparator())
                flags += QLatin1Char('s');
            // Portable text gives "Ctrl+X" on each platform, and a separator is written as "-"
            // whatever text it holds.
            actual << QStringList{a->objectName(), a->isSeparator() ? QStringLiteral("-") : a->text(), a->shortcut().toString(QKeySequence::PortableText), flags}
                          .join(QLatin1Char('|'));
        }
        QCOMPARE(actual, items);
    }
};

QTEST_MAIN(MenuTableTest)
#include "tst_menutable.moc"
