#pragma once

#include "desktop/editorwindows.h"
#include "desktop/pollcountdown.h"
#include "desktop/widgets/childwindow.h"
#include "engine/mainwindowseam.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace qb {

class DeskHost;
class DeskWindow;
class OptionsDialog;

// The passes a poll runs, and the release of the current report after them. The program's own
// by default; tests count calls instead.
struct SchedulerPasses
{
    std::function<void()> batchReport;
    std::function<void()> schedchk;
    std::function<void()> releaseCurrentReport;
    static SchedulerPasses programDefaults();
};

// frmMain: the program's multiple-document main window. It holds the desk windows, the history
// window and the dialogs that do not block as child windows, carries the menu bar and every
// pop-up menu of the program (hidden top-level menus), and in a scheduler process only the poll
// timer Timer1 and the tray icon TrayIcon1.
//
// Closing it in any way ends the process at once, without asking and without closing the child
// windows first.
class FrmMain final : public QMainWindow, public MainWindowSeam
{
    Q_OBJECT

public:
    using DeskFactory = std::function<QWidget *(int index)>;

    explicit FrmMain(QWidget *parent = nullptr);
    ~FrmMain() override;

    // MainWindowSeam
    void setTimerEnabled(bool enabled) override;
    bool timerEnabled() const override;
    void setStatusPanelText(int panel, const QString &text) override;
    void showWindow() override;
    void hideWindow() override;
    void minimiseWindow() override;
    void maximiseWindow() override;
    void setTrayVisible(bool visible) override;
    void setTrayToolTip(const QString &text) override;
    QObject *openDesk(int index) override;
    // From now on a mail failure shows its box without waiting (showNotice).
    void startScheduler() override;
    QObject *windowObject() override { return this; }

    // A box with only OK, no icon and the program's title, that stays on screen while the
    // program goes on. One is open at a time: while it is, a new notice of the same text only
    // brings it forward, so a server that stays down does not pile up a box for every mail.
    void showNotice(const QString &text);
    // The notice box on screen, or null.
    QMessageBox *noticeBox() const { return m_notice.data(); }

    // The tooltip the tray icon carries, kept also where the desktop has no notification area.
    QString trayToolTip() const { return m_trayToolTip; }
    QString statusPanelText(int panel) const;
    QMdiArea *mdiArea() const { return m_mdi; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    // Whether the tray icon was asked for; the desktop may have no tray to show it in.
    bool trayRequested() const { return m_trayWanted; }

    // A child window inside the main window (AddChildWindow): in front, active, the keyboard in
    // its first field; the standard frame unless flags are given.
    QMdiSubWindow *addChildWindow(QWidget *window, Qt::WindowFlags flags = {});
    // The Options dialog, opened or brought forward, showing the stored poll interval.
    void showOptions();

    // Seams for tests, and for the windows of the editors library, which sits above this one.
    void setPasses(SchedulerPasses passes) { m_passes = std::move(passes); }
    void setDeskFactory(DeskFactory factory) { m_deskFactory = std::move(factory); }
    // The editors' windows, which qbx (and window tests) hand in.
    void setEditorWindows(EditorWindows windows) { m_editors = std::move(windows); }
    const EditorWindows &editorWindows() const { return m_editors; }
    // How the process ends; the default ends it at once with status 0.
    void setProcessEnd(std::function<void()> end) { m_endProcess = std::move(end); }
    // Whether the desktop has a notification area now; the system's answer by default.
    void setTrayAvailability(std::function<bool()> available) { m_trayAvailable = std::move(available); }
    static constexpr int TrayRetryMs = 2000;

public slots:
    // The tick of Timer1.
    void Timer1_Timer();
    void ShowTrayMenu();

    // File
    void mnuDesktop_Click();
    void mnuEnd_Click();
    // Tools
    void mnuAdd_Click();
    void mnuQuick_Click();
    void mnuPollInt_Click();
    void mnuDesign_Click();
    void mnuView_Click();
    // View
    void mnuIcons_Click();
    void mnuViewList_Click();
    void mnuDetails_Click();
    void mnuRefHis_Click();
    // The active desk window's list as a details table of a folder's contents, or of the reports
    // of a package.
    void bldDetails(const QString &folderName);
    void batchDetails(const QString &batchName);
    // Windows
    void mnuCasc_Click();
    void mnuTile_Click();
    void mnuArr_Click();
    // Help
    void mnuAbout_Click();
    void mnuHelp_Click();
    void mnuSupport_Click();
    // History window pop-ups
    void mnuExec_Click();
    void mnuDel_Click();
    void mnubView_Click();
    void mnuOutput_Click();
    void mnuEditPar_Click();
    void mnuDir_Click();
    // Desk window pop-ups
    void mnuDeskView_Click();
    void mnuDeskExec_Click();
    void mnuDeskDel_Click();
    void mnuDeskProp_Click();
    void mnuDeskNew_Click();
    void mnuDeskOpen_Click();
    void mnuRename_Click();
    void mnuDeskDelfld_Click();
    void mnubtcRun_Click();
    void mnubtcOutput_Click();
    void mnubtcPar_Click();
    void mnubtcExec_Click();
    void mnubtcDelSel_Click();
    // Tray
    void mnutbLoad_Click();
    void mnutbExit_Click();

    // Rebuilds the list of child windows at the end of the Windows menu.
    void refreshWindowList();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void Form_Unload();
    QMenu *menu(const char *name) const;
    // The active desk window g_Desks(g_CurDesk), or nothing while none is active.
    DeskWindow *activeDesk() const;
    // Passes an action code to the active desk window's command dispatcher, once it has one.
    void deskAction(int code);
    void noteActivated(QMdiSubWindow *window);
    void showTrayWhenAvailable();

    QMdiArea *m_mdi = nullptr;
    QTimer *m_timer = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QLabel *m_panel1 = nullptr;
    QLabel *m_panel2 = nullptr;
    QString m_trayToolTip = TrayIdleToolTip;
    bool m_trayWanted = false;
    QTimer *m_trayRetry = nullptr;
    bool m_inTick = false;
    SchedulerPasses m_passes;
    std::unique_ptr<PollCountdown> m_countdown;
    DeskFactory m_deskFactory;
    EditorWindows m_editors;
    std::function<void()> m_endProcess;
    std::function<bool()> m_trayAvailable;
    std::unique_ptr<DeskHost> m_host;
    SingleChildWindow<OptionsDialog> m_options;
    QPointer<QWidget> m_aboutBox;
    QPointer<QMessageBox> m_notice;
    bool m_ownsMailNotice = false;
};

} // namespace qb
