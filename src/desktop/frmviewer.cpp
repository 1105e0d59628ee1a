/*
 * Shows the schedule history in two keyed trees on tabs, filled from the database through
 * HistoryTrees, and pops up the main window's menus for the node clicked. showIn is the way in: it
 * brings the open window forward, or constructs one, places it in the main window's area and only
 * then runs Form_Load. F5 and outside callers reload through Form_Load again, while a change to
 * the package tab rebuilds that tree alone. The current tab decides which tree expandCurrentTree
 * and selectedNode work on.
 */
#include "desktop/frmviewer.h"

#include "desktop/frmmain.h"
#include "desktop/historypictures.h"
#include "desktop/historytrees.h"
#include "desktop/widgets/childwindow.h"
#include "desktop/widgets/keyedtree.h"
#include "engine/busyscope.h"
#include "engine/errorinfo.h"
#include "engine/globals.h"
#include "engine/prompting.h"
#include "engine/sharedprocedures.h"
#include "platform/twips.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>

namespace qb {

namespace {

using twips::toPixels;

// instance() and showIn both go through this holder, which keeps the window single.
SingleChildWindow<FrmViewer> s_instance;

// A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel: 7095 by 6450 is 473 by 430 pixels,
// and the margin of 120 is 8.
constexpr int ClientWidthTwips = 7095;
constexpr int ClientHeightTwips = 6450;
constexpr int MarginTwips = 120;

// One tab's page: a frame without caption holding the tree.
QWidget *page(const char *frameName, KeyedTree *tree)
{
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(toPixels(MarginTwips), toPixels(MarginTwips), toPixels(MarginTwips),
                                   toPixels(MarginTwips));
    auto *frame = new QFrame(page);
    frame->setObjectName(QLatin1String(frameName));
    // A container only: the tab's page and the tree draw the borders.
    frame->setFrameShape(QFrame::NoFrame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(toPixels(MarginTwips), toPixels(MarginTwips), toPixels(MarginTwips),
                                    toPixels(MarginTwips));
    // newTree makes the tree without a parent; from here the frame owns it, and the tab widget
    // takes over the whole page in addTab.
    tree->setParent(frame);
    frameLayout->addWidget(tree);
    pageLayout->addWidget(frame);
    return page;
}

KeyedTree *newTree(const char *name, const QString &spokenName)
{
    auto *tree = new KeyedTree;
    tree->setObjectName(QLatin1String(name));
    tree->setAccessibleName(spokenName);
    tree->setFont(QFont(QStringLiteral("Verdana"), 8));
    // HistoryTrees names pictures by number only, so they are installed before any node is added.
    HistoryPictures::install(*tree);
    return tree;
}

// Finds an action among the menu's descendants by object name. A missing menu or action gives
// null, so callers test the result.
QAction *item(QMenu *menu, const char *name)
{
    return menu ? menu->findChild<QAction *>(QLatin1String(name)) : nullptr;
}

} // namespace

FrmViewer *FrmViewer::instance()
{
    return s_instance.window();
}

FrmViewer *FrmViewer::showIn(FrmMain &main)
{
    // An open window is only brought forward; its trees are not read again here.
    if (FrmViewer *open = s_instance.bringForward())
        return open;
    auto *viewer = new FrmViewer(main);
    // A fixed single border without minimise and maximise buttons.
    QMdiSubWindow *frame =
        s_instance.show(viewer, main.mdiArea(),
                        Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
    // The frame first fits itself around the viewer's fixed size and is then frozen at the result,
    // so these two steps cannot be swapped.
    frame->adjustSize();
    frame->setFixedSize(frame->size());
    // The constructor has already connected noteActivated, so becoming the active window also sets
    // g_CurDesk.
    main.mdiArea()->setActiveSubWindow(frame);
    viewer->Form_Load();
    return viewer;
}

FrmViewer::FrmViewer(FrmMain &main) : m_main(main)
{
    setObjectName(QStringLiteral("frmViewer"));
    setWindowTitle(QStringLiteral("Schedule History"));
    setWindowIcon(HistoryPictures::picture(HistoryPictures::Recurrence));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(toPixels(ClientWidthTwips), toPixels(ClientHeightTwips));

    tvReports = newTree("tvReports", QStringLiteral("Single Reports"));
    tvBatch = newTree("tvBatch", QStringLiteral("Package Reports"));
    vwTab = new QTabWidget(this);
    vwTab->setObjectName(QStringLiteral("vwTab"));
    vwTab->addTab(page("Frame1", tvReports), QStringLiteral("Single Reports"));
    vwTab->addTab(page("Frame2", tvBatch), QStringLiteral("Package Reports"));
    // The window opens on the package tab.
    vwTab->setCurrentIndex(PackageReportsTab);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(toPixels(MarginTwips), toPixels(MarginTwips), toPixels(MarginTwips),
                               toPixels(MarginTwips));
    layout->addWidget(vwTab);

    // Connected after setCurrentIndex, so opening on the package tab does not read the database
    // from the constructor. The signal carries only the new index, so m_tab remembers the tab
    // being left: going from packages to single reports calls vwTab_Click(1).
    connect(vwTab, &QTabWidget::currentChanged, this, [this](int index) {
        const int previous = m_tab;
        m_tab = index;
        vwTab_Click(previous);
    });
    // The pop-up menus open from the right button and from the keyboard alike.
    connect(tvReports, &KeyedTree::popupRequested, this, &FrmViewer::tvReports_MouseUp);
    connect(tvBatch, &KeyedTree::popupRequested, this, &FrmViewer::tvBatch_MouseUp);
    connect(main.mdiArea(), &QMdiArea::subWindowActivated, this, &FrmViewer::noteActivated);
    // m_refreshItem stays null when the menu or its item is not found, and as a QPointer it
    // becomes null if the action is destroyed first; the tests before each use cover both.
    if (QMenu *view = main.findChild<QMenu *>(QStringLiteral("mnuViewType")))
        m_refreshItem = item(view, "mnuRefHis");
}

FrmViewer::~FrmViewer()
{
    // Refresh History works only while the window is loaded.
    if (m_refreshItem)
        m_refreshItem->setEnabled(false);
}

// The signal also arrives for other child windows, and with null when none is active; both leave
// g_CurDesk as it is.
void FrmViewer::noteActivated(QMdiSubWindow *window)
{
    // No desk window is the active one while this window is.
    if (window && window->widget() == this)
        g_CurDesk = HistoryDeskIndex;
}

void FrmViewer::Form_Load()
{
    if (!m_loaded)
        setWindowTitle(QStringLiteral("Schedule History....Loading"));
    m_loaded = true;
    show();
    if (m_refreshItem)
        m_refreshItem->setEnabled(true);
    // Lasts until the method returns by either path, so it spans the reading of both trees.
    BusyScope busy;
    try {
        HistoryTrees::buildSchedules(*tvReports);
    } catch (...) {
        MsgBox(describeError(std::current_exception()).text(), MessageButtons::OK, MessageIcon::Exclamation);
        // Without the schedules the load ends here: the package tree keeps what it held and
        // nothing is expanded.
        return;
    }
    // This handles its own errors, so the title is still reset and the current tree expanded when
    // the packages cannot be read.
    buildPackageTree();
    setWindowTitle(QStringLiteral("Schedule History"));
    expandCurrentTree();
}

// Qt does not support exceptions leaving a slot, and a tab change runs this inside one, so every
// error from the build is caught here.
void FrmViewer::buildPackageTree()
{
    try {
        HistoryTrees::buildPackages(*tvBatch);
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        ShowError(error.description, static_cast<int>(error.number));
    }
}

// currentChanged arrives after the switch, so currentIndex() is the tab arrived at. The
// single-report tree is not rebuilt on a switch; it keeps its nodes until the next Form_Load.
void FrmViewer::vwTab_Click(int PreviousTab)
{
    Q_UNUSED(PreviousTab);
    if (vwTab->currentIndex() == PackageReportsTab)
        buildPackageTree();
}

void FrmViewer::expandCurrentTree()
{
    (vwTab->currentIndex() == SingleReportsTab ? tvReports : tvBatch)->expandAll();
}

HistorySelection FrmViewer::selectedNode() const
{
    const KeyedTree *tree = vwTab->currentIndex() == SingleReportsTab ? tvReports : tvBatch;
    // roleOf answers an empty or unknown key with a default selection, so a tree with nothing
    // selected needs no test here.
    return HistoryTrees::roleOf(*tree, tree->selectedKey());
}

void FrmViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_F5) {
        QWidget::keyPressEvent(event);
        return;
    }
    // F5 reloads; in the single-schedule tree or outside both trees the tree shown is expanded.
    const QWidget *focus = QApplication::focusWidget();
    // The focus is noted before Form_Load, which can open a message box and so move it.
    const bool inBatch = focus && (focus == tvBatch || tvBatch->isAncestorOf(focus));
    const bool inReports = focus && (focus == tvReports || tvReports->isAncestorOf(focus));
    // A complete load has already expanded the current tree. The expansion below also covers a
    // load that stopped early, unless the focus was in tvBatch.
    Form_Load();
    if (inReports)
        tvReports->expandAll();
    else if (!inBatch)
        expandCurrentTree();
}

void FrmViewer::tvReports_MouseUp(const QString &key, const QPoint &globalPos)
{
    // Only a run or a schedule that never ran offers to run or delete the schedule.
    const HistorySelection node = HistoryTrees::roleOf(*tvReports, key);
    // buildSchedules adds the recurrence node together with a schedule's first run, so a schedule
    // without children has no runs.
    const bool leafSchedule = node.kind == HistoryNodeKind::Schedule && tvReports->children(key).isEmpty();
    if (node.kind != HistoryNodeKind::Run && !leafSchedule)
        return;
    if (QMenu *menu = m_main.findChild<QMenu *>(QStringLiteral("mnuPop")))
        menu->popup(globalPos);
}

void FrmViewer::tvBatch_MouseUp(const QString &key, const QPoint &globalPos)
{
    const HistorySelection node = HistoryTrees::roleOf(*tvBatch, key);
    // Frequency, recurrence and run nodes get no menu, nor does a key the tree does not hold.
    if (node.kind != HistoryNodeKind::Package && node.kind != HistoryNodeKind::PackageReport)
        return;
    QMenu *menu = m_main.findChild<QMenu *>(QStringLiteral("mnuPop2"));
    if (!menu)
        return;
    const bool report = node.kind == HistoryNodeKind::PackageReport;
    // One menu serves both kinds of node and keeps its state between calls, so visibility and text
    // are set both ways each time: a package hides these four items and offers "Delete batch...",
    // a member report shows them and offers "Delete report...".
    for (const char *name : {"mnubView", "mnuOutput", "dntes", "mnuEditPar"})
        if (QAction *action = item(menu, name))
            action->setVisible(report);
    if (QAction *remove = item(menu, "mnuDir"))
        remove->setText(report ? QStringLiteral("Delete report...") : QStringLiteral("Delete batch..."));
    menu->popup(globalPos);
}

} // namespace qb
