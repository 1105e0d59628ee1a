#include "desktop/frmmain.h"

#include "desktop/commands/deleteschedule.h"
#include "desktop/commands/deskactions.h"
#include "desktop/commands/deskitemevents.h"
#include "desktop/commands/deskopening.h"
#include "desktop/commands/detailsviews.h"
#include "desktop/commands/openscheduledesign.h"
#include "desktop/commands/openscheduleproperties.h"
#include "desktop/commands/runschedulenow.h"
#include "desktop/commands/packagedeletion.h"
#include "desktop/commands/packageoutput.h"
#include "desktop/commands/packageparameteredit.h"
#include "desktop/commands/packagereportpreview.h"
#include "desktop/commands/packagerunnow.h"
#include "desktop/commands/deskwindow.h"
#include "desktop/frmdesk.h"
#include "desktop/frmsplash.h"
#include "desktop/helpfiles.h"
#include "desktop/historyaccess.h"
#include "desktop/maindeskhost.h"
#include "desktop/menutable.h"
#include "desktop/newfolderkey.h"
#include "desktop/optionsdialog.h"
#include "desktop/widgets/childwindow.h"
#include "desktop/programicon.h"
#include "engine/batchreport.h"
#include "engine/enginereport.h"
#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/mailprocedures.h"
#include "engine/programfolder.h"
#include "engine/schedchk.h"
#include "engine/sharedprocedures.h"
#include "platform/twips.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace qb {

namespace {
constexpr int StatusPanelTwips = 2540;
constexpr const char *WindowListName = "mnuWinList";

} // namespace

SchedulerPasses SchedulerPasses::programDefaults()
{
    return SchedulerPasses{[] { BatchReport(); }, [] { Schedchk(); }, [] { g_CrReport.reset(); }};
}

FrmMain::FrmMain(QWidget *parent)
    : QMainWindow(parent), m_passes(SchedulerPasses::programDefaults()),
      m_deskFactory([this](int index) { return new FrmDesk(index, *this); }),
      m_endProcess([] {
          std::fflush(nullptr);
          std::_Exit(0);
      }),
      m_trayAvailable([] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
      m_host(std::make_unique<MainDeskHost>(*this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppTitle);
    setWindowIcon(ProgramIcon());
    // Only closing this window ends the program; a box closed in a scheduler process, whose
    // main window stays hidden, must not.
    QApplication::setQuitOnLastWindowClosed(false);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &FrmMain::noteActivated);

    BuildMenus(menuBar(), this);
    connect(menu("mnuWin"), &QMenu::aboutToShow, this, &FrmMain::refreshWindowList);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("Status"));
    status->setSizeGripEnabled(true);
    setStatusBar(status);
    const int panelWidth = twips::toPixels(StatusPanelTwips);
    m_panel1 = new QLabel(status);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setMinimumWidth(panelWidth);
    m_panel1->setFrameShape(QFrame::StyledPanel);
    m_panel1->setFrameShadow(QFrame::Sunken);
    auto *panel2 = new QFrame(status);
    panel2->setObjectName(QStringLiteral("Panel2Frame"));
    // At least the designed width, and wide enough for its text in the desktop's font.
    panel2->setMinimumWidth(panelWidth);
    panel2->setFrameShape(QFrame::StyledPanel);
    panel2->setFrameShadow(QFrame::Sunken);
    auto *panel2Layout = new QHBoxLayout(panel2);
    panel2Layout->setContentsMargins(2, 0, 2, 0);
    panel2Layout->setSpacing(4);
    auto *picture = new QLabel(panel2);
    picture->setPixmap(ProgramIcon().pixmap(16, 16));
    m_panel2 = new QLabel(panel2);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    panel2Layout->addWidget(picture);
    panel2Layout->addWidget(m_panel2, 1);
    status->addWidget(m_panel1);
    status->addWidget(panel2);

    m_tray = new QSystemTrayIcon(ProgramIcon(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon1"));
    m_tray->setToolTip(m_trayToolTip);
    // Right-click opens the menu through the notification area itself; a left click pops up
    // the same menu.
    m_tray->setContextMenu(menu("mnutb"));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            ShowTrayMenu();
    });
    // A scheduler started at log-on may come up before the desktop's panel does: it looks again
    // for the notification area until the icon is in it.
    m_trayRetry = new QTimer(this);
    m_trayRetry->setObjectName(QStringLiteral("trayRetry"));
    m_trayRetry->setInterval(TrayRetryMs);
    connect(m_trayRetry, &QTimer::timeout, this, &FrmMain::showTrayWhenAvailable);

    m_countdown = std::make_unique<PollCountdown>(
        g_PollCount, g_Poll,
        PollTickServices{
            [this](const QString &text) { setTrayToolTip(text); },
            [] { QCoreApplication::processEvents(); },
            [this] { m_passes.batchReport(); },
            [this] { m_passes.schedchk(); },
            [this] { m_passes.releaseCurrentReport(); },
            [this](bool on) { setTimerEnabled(on); },
        });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &FrmMain::Timer1_Timer);
    m_timer->start(); // enabled as the window is created

    Form_Load();
}

FrmMain::~FrmMain()
{
    if (m_ownsMailNotice)
        SetMailFailureNotice({});
}

void FrmMain::Form_Load()
{
    m_panel1->setText(QLocale().toString(context().clock->today(), QLocale::ShortFormat));
    setWindowTitle(AppTitle);
}

QMenu *FrmMain::menu(const char *name) const { return findChild<QMenu *>(QLatin1String(name)); }

// --- what the engine does to the main window -------------------------------------------------

void FrmMain::setTimerEnabled(bool enabled)
{
    if (enabled && !m_timer->isActive())
        m_timer->start();
    else if (!enabled)
        m_timer->stop();
}

bool FrmMain::timerEnabled() const { return m_timer->isActive(); }

void FrmMain::setStatusPanelText(int panel, const QString &text)
{
    if (panel == 1)
        m_panel1->setText(text);
    else if (panel == 2)
        m_panel2->setText(text);
}

QString FrmMain::statusPanelText(int panel) const
{
    return panel == 1 ? m_panel1->text() : panel == 2 ? m_panel2->text() : QString();
}

void FrmMain::showWindow() { show(); }
void FrmMain::hideWindow() { hide(); }
void FrmMain::minimiseWindow() { setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); }
void FrmMain::maximiseWindow()
{
    if (isVisible())
        showMaximized();
    else
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void FrmMain::setTrayVisible(bool visible)
{
    m_trayWanted = visible;
    if (!visible) {
        m_trayRetry->stop();
        m_tray->hide();
        return;
    }
    showTrayWhenAvailable();
}

void FrmMain::showTrayWhenAvailable()
{
    // Without a notification area (a server, a headless run) the process still polls and keeps
    // its tooltip; there is only nothing to show it in yet.
    if (m_trayWanted && m_trayAvailable()) {
        m_trayRetry->stop();
        m_tray->show();
    } else if (m_trayWanted) {
        m_trayRetry->start();
    }
}

void FrmMain::setTrayToolTip(const QString &text)
{
    m_trayToolTip = text;
    m_tray->setToolTip(text);
}

QObject *FrmMain::openDesk(int index)
{
    QWidget *desk = m_deskFactory(index);
    addChildWindow(desk);
    // The new desk window is the active one; it is not in g_Desks yet while it activates.
    g_CurDesk = index;
    return desk;
}

void FrmMain::startScheduler()
{
    SetMailFailureNotice([this](const QString &text) { showNotice(text); });
    m_ownsMailNotice = true;
}

void FrmMain::showNotice(const QString &text)
{
    // The log keeps each notice, also where no desktop shows the box.
    qWarning("%s", qPrintable(text));
    if (m_notice && m_notice->text() == text) {
        m_notice->raise();
        m_notice->activateWindow();
        return;
    }
    // A window of its own beside the main window, which stays hidden in a scheduler process.
    auto *box = new QMessageBox(QMessageBox::NoIcon, AppTitle, text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("noticeBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setModal(false);
    box->show();
    m_notice = box;
}

QMdiSubWindow *FrmMain::addChildWindow(QWidget *window, Qt::WindowFlags flags)
{
    return AddChildWindow(*m_mdi, window, flags);
}

// --- poll timer and tray --------------------------------------------------------------------

void FrmMain::Timer1_Timer()
{
    // The passes switch the timer off while they run, so no tick starts inside them; this
    // guard only keeps a tick from starting inside another one's event processing.
    if (m_inTick)
        return;
    m_inTick = true;
    m_countdown->tick();
    m_inTick = false;
}

void FrmMain::ShowTrayMenu() { menu("mnutb")->popup(QCursor::pos()); }

void FrmMain::mnutbLoad_Click()
{
    // A second process in editor mode beside this one; a failed start shows nothing.
    ShellOpen(ProgramFile(QStringLiteral("qbx")), 10, QString(), QString(), QStringLiteral("open"));
}

void FrmMain::mnutbExit_Click() { m_endProcess(); }

// --- closing --------------------------------------------------------------------------------

void FrmMain::closeEvent(QCloseEvent *event)
{
    event->accept();
    Form_Unload();
}

void FrmMain::Form_Unload()
{
    // Whatever fails while the desk windows are let go, the program ends.
    try {
        for (qsizetype i = 1; i < g_Desks.size(); ++i)
            g_Desks[i] = nullptr;
    } catch (...) {
    }
    m_endProcess();
}

void FrmMain::mnuEnd_Click() { Form_Unload(); }

// --- desk windows ---------------------------------------------------------------------------

DeskWindow *FrmMain::activeDesk() const { return ActiveDesk(); }

void FrmMain::deskAction(int code)
{
    // A desk window that was active and has closed takes no more commands.
    if (DeskWindow *desk = activeDesk())
        desk->ComAction(code);
}

void FrmMain::noteActivated(QMdiSubWindow *window)
{
    if (!window)
        return;
    for (qsizetype i = 1; i < g_Desks.size(); ++i)
        if (g_Desks[i] && g_Desks[i] == window->widget())
            g_CurDesk = static_cast<int>(i);
}

void FrmMain::mnuDesktop_Click() { OpenDeskWindow(*this, QStringLiteral("0")); } // one more on the root

void FrmMain::mnuAdd_Click() { deskAction(DeskActNewReport); } // the single-schedule wizard
void FrmMain::mnuDeskView_Click() { deskAction(DeskActPreview); } // preview the selected schedule
void FrmMain::mnuDeskDelfld_Click() { deskAction(DeskActDelete); } // delete after asking
// The desk toolbar's own code for this item does nothing; deleting after asking is what the
// item says.
void FrmMain::mnuDeskDel_Click() { deskAction(DeskActDelete); }

void FrmMain::mnuQuick_Click()
{
    if (m_editors.packageWizard)
        m_editors.packageWizard();
}

void FrmMain::mnuDeskNew_Click()
{
    if (DeskWindow *desk = activeDesk())
        AddNewFolderItem(*desk, NewFolderKey(context().clock->now()));
}

void FrmMain::mnuDeskOpen_Click()
{
    if (DeskWindow *desk = activeDesk())
        OpenSelectedFromMenu(*desk);
}

void FrmMain::mnuRename_Click()
{
    if (DeskWindow *desk = activeDesk())
        RenameSelected(*desk);
}

void FrmMain::mnuIcons_Click() { ViewIcons(activeDesk()); }
void FrmMain::mnuViewList_Click() { ViewList(activeDesk()); }
void FrmMain::mnuDetails_Click() { ViewDetails(activeDesk()); }
void FrmMain::bldDetails(const QString &folderName) { ShowFolderDetails(activeDesk(), folderName); }
void FrmMain::batchDetails(const QString &batchName) { ShowPackageDetails(activeDesk(), batchName); }

// The schedule commands, on the active desk window's selected item or the history window's
// selected node.
void FrmMain::mnuDesign_Click() { OpenScheduleDesign().fromDesk(ActiveDesk()); }
void FrmMain::mnuExec_Click() { RunScheduleNow().fromHistory(SelectedHistoryNode(), ReloadHistoryWindow); }
void FrmMain::mnuDel_Click() { DeleteSchedule().fromHistory(SelectedHistoryNode(), ReloadHistoryWindow); }
void FrmMain::mnuDeskExec_Click() { RunScheduleNow().fromDesk(ActiveDesk()); }
void FrmMain::mnuDeskProp_Click() { OpenScheduleProperties(m_editors.scheduleProperties).fromDesk(ActiveDesk()); }

// --- the history window and the package commands ----------------------------------------

void FrmMain::mnuView_Click() { ShowHistoryWindow(*this); }
void FrmMain::mnuRefHis_Click() { RefreshHistoryWindow(); }

void FrmMain::mnubtcExec_Click() { PackageRunNow::fromDesk(ActiveDesk(), *m_host); }
void FrmMain::mnubtcRun_Click() { PackageReportPreview::fromDesk(ActiveDesk(), *m_host); }
void FrmMain::mnubView_Click() { PackageReportPreview::fromHistory(SelectedHistoryNode(), *m_host); }
void FrmMain::mnubtcOutput_Click() { PackageOutput::fromDesk(ActiveDesk()); }
void FrmMain::mnuOutput_Click() { PackageOutput::fromHistory(SelectedHistoryNode()); }
void FrmMain::mnubtcPar_Click() { PackageParameterEdit(m_editors.parameterDialog).fromDesk(ActiveDesk()); }
void FrmMain::mnuEditPar_Click() { PackageParameterEdit(m_editors.parameterDialog).fromHistory(SelectedHistoryNode()); }
void FrmMain::mnubtcDelSel_Click() { PackageDeletion::fromDesk(ActiveDesk()); }
void FrmMain::mnuDir_Click() { PackageDeletion::fromHistory(SelectedHistoryNode(), *m_host); }

// --- Options --------------------------------------------------------------------------------

void FrmMain::mnuPollInt_Click() { showOptions(); }

void FrmMain::showOptions()
{
    if (!m_options.bringForward())
        m_options.show(new OptionsDialog, m_mdi);
    m_options.window()->showStoredPoll();
}

// --- window arrangement ---------------------------------------------------------------------

void FrmMain::mnuCasc_Click() { m_mdi->cascadeSubWindows(); }

void FrmMain::mnuTile_Click()
{
    // Tiled horizontally: each window the full width of the area, one above the other.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int height = qMax(1, area.height() / static_cast<int>(windows.size()));
    int top = 0;
    for (QMdiSubWindow *w : windows) {
        if (w->isMaximized())
            w->showNormal();
        w->setGeometry(0, top, area.width(), height);
        top += height;
    }
}

void FrmMain::mnuArr_Click()
{
    // The minimised windows in a row along the bottom of the area, wrapping upwards.
    const QRect area = m_mdi->viewport()->rect();
    int left = 0;
    int bottom = area.bottom() + 1;
    for (QMdiSubWindow *w : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isVisible() || !w->isMinimized())
            continue;
        const QSize size = w->size();
        if (left > 0 && left + size.width() > area.width()) {
            left = 0;
            bottom -= size.height();
        }
        w->move(left, bottom - size.height());
        left += size.width();
    }
}

void FrmMain::refreshWindowList()
{
    QMenu *windows = menu("mnuWin");
    for (QAction *action : windows->actions())
        if (action->objectName() == QLatin1String(WindowListName))
            delete action;
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty())
        return;
    QAction *dash = windows->addSeparator();
    dash->setObjectName(QLatin1String(WindowListName));
    int number = 0;
    for (QMdiSubWindow *child : children) {
        ++number;
        const QString title = child->widget() ? child->widget()->windowTitle() : child->windowTitle();
        QAction *item = windows->addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                                       : QStringLiteral("%1 %2").arg(number).arg(title));
        item->setObjectName(QLatin1String(WindowListName));
        item->setCheckable(true);
        item->setChecked(child == m_mdi->activeSubWindow());
        QPointer<QMdiSubWindow> target(child);
        connect(item, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            m_mdi->setActiveSubWindow(target);
        });
    }
}

// --- Help -----------------------------------------------------------------------------------

void FrmMain::mnuAbout_Click()
{
    // A fresh About box each time; it goes at a click or a key. One that is still open is
    // brought forward instead.
    if (!m_aboutBox)
        m_aboutBox = new FrmSplash(FrmSplash::Use::About);
    m_aboutBox->show();
    m_aboutBox->raise();
    m_aboutBox->activateWindow();
}

void FrmMain::mnuHelp_Click() { OpenHelpFile(); }

void FrmMain::mnuSupport_Click()
{
    ShellOpen(SupportAddress(), 3, QString(), QString(), QStringLiteral("open"));
}

} // namespace qb
