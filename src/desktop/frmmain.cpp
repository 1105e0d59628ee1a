#include "desktop/frmmain.h"

#include "desktop/frmdesk.h"
#include "desktop/programicon.h"
#include "engine/polltick.h"
#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/programfolder.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

namespace qb {

namespace {
constexpr int StatusPanelTwips = 2540;
}

FrmMain::FrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppTitle);
    setWindowIcon(ProgramIcon());

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("Status"));
    for (int panel = 1; panel <= 2; ++panel) {
        auto *label = new QLabel(status);
        label->setObjectName(QStringLiteral("Panel%1").arg(panel));
        label->setMinimumWidth(twips::toPixels(StatusPanelTwips));
        status->addWidget(label);
        m_panels.append(label);
    }
    setStatusBar(status);
    // The date the window was loaded; it is not brought up to date past midnight.
    m_panels[0]->setText(QLocale::system().toString(context().clock->today(), QLocale::ShortFormat));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &FrmMain::Timer1_Timer);
    m_timer->start();

    m_tray = new QSystemTrayIcon(ProgramIcon(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon1"));
    m_tray->setToolTip(QStringLiteral("Report Scheduler"));
}

FrmMain::~FrmMain() = default;

void FrmMain::setTimerEnabled(bool enabled)
{
    if (enabled)
        m_timer->start();
    else
        m_timer->stop();
}

bool FrmMain::timerEnabled() const { return m_timer->isActive(); }

void FrmMain::setStatusPanelText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= m_panels.size())
        m_panels[panel - 1]->setText(text);
}

void FrmMain::showWindow() { show(); }
void FrmMain::hideWindow() { hide(); }
void FrmMain::minimiseWindow() { setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); }
void FrmMain::maximiseWindow() { setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized); }

void FrmMain::setTrayVisible(bool visible)
{
    m_trayRequested = visible;
    // Without a tray on the desktop (or offscreen) the scheduler runs on without its icon.
    if (!visible)
        m_tray->hide();
    else if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
}

void FrmMain::setTrayToolTip(const QString &text) { m_tray->setToolTip(text); }

QObject *FrmMain::openDesk(int index)
{
    auto *desk = new FrmDesk(index);
    QMdiSubWindow *sub = m_mdi->addSubWindow(desk);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    desk->show();
    return desk;
}

void FrmMain::Timer1_Timer() { PollTick(*this); }

void FrmMain::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program without asking; the desk windows go with it.
    event->accept();
    m_timer->stop();
    m_tray->hide();
    g_Desks.clear();
    QCoreApplication::exit(0);
}

} // namespace qb
