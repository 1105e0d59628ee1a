#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qb {

class DeskWindow;
class FrmMain;
class KeyedItemList;
class ReportSession;
struct SaveRefusal;

// frmProp, "Report Properties": edits one stored single schedule (the one g_PropReportID names
// when it opens) on six tabs: title, folder and format; frequency and run time; parameter
// values; the record selection formula; the database log-on; mail. "Refresh" copies the report
// file into the cache again, "&Test..." previews the report with the values as edited.
//
// One instance, a child window of the main window. The desk window it was opened from is
// disabled until it closes. OK saves the row and its parameter rows together, or tells the user
// why it cannot; it never saves over a schedule whose row did not load. When only the report file
// could not be opened, OK saves the row's fields and keeps the stored parameter values.
class FrmProp final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 5415;
    static constexpr int ClientHeight = 7095;
    // The owning desk window's toolbar buttons the dialog switches.
    static constexpr int NewPackageButton = 3;
    static constexpr int PreviewButton = 5;

    inline static const QString NotLoaded =
        QStringLiteral("The schedule could not be loaded, so it is not saved. Close this window with Cancel.");
    // Shown on the Parameters tab when the row loaded but its report file did not open.
    inline static const QString ReportNotOpened =
        QStringLiteral("The report file could not be opened, so the parameters cannot be edited until the report "
                       "opens. OK saves the other fields and keeps the stored parameter values.");

    explicit FrmProp(QWidget *parent = nullptr);
    ~FrmProp() override;

    // Opens the dialog on g_PropReportID inside the main window (or on its own without one), or
    // brings the open one forward with the schedule it shows. openerDesk: the desk window it is
    // opened from (else the active one).
    static FrmProp *Open(FrmMain *main, QWidget *openerDesk);
    static FrmProp *instance();

    // The schedule it edits (txtID).
    QString reportId() const;
    // Whether the schedule's row loaded: what OK saves.
    bool loaded() const { return m_loaded; }
    // The report it opened from the schedule's original file; null when that could not be opened.
    std::shared_ptr<ReportSession> report() const { return m_report; }

public slots:
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdRefresh_Click();
    void cmdTest_Click();
    void cmdSet_Click();
    void cmdClear_Click();
    void cmdFolder_Click();
    void cmdBrowse_Click();
    void Check1_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void fitTabs();
    QWidget *page(int index, const QString &title);
    void Form_Load(QWidget *openerDesk);
    void Form_Unload();
    void showReportNotOpened();
    void showRefusal(const SaveRefusal &refusal);
    void setLogOnEditable(bool editable);
    void cleanUp(QObject *box);
    void cleanUpAll();
    QStringList listValues() const;
    DeskWindow *owner() const;
    QWidget *outerWindow();

    QPointer<QWidget> m_owner;
    bool m_unloaded = false;
    bool m_loaded = false;
    QString m_storedFrequency;
    std::shared_ptr<ReportSession> m_report;

    QTabWidget *TabStrip1 = nullptr;
    QLineEdit *txtID = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    // General
    QLineEdit *txtTitle = nullptr;
    QLineEdit *txtPath = nullptr;
    QComboBox *cmbFolder = nullptr;
    QPushButton *cmdFolder = nullptr;
    QComboBox *cmbFormat = nullptr;
    QPlainTextEdit *txtDesc = nullptr;
    QPushButton *cmdRefresh = nullptr;
    // Schedule
    QButtonGroup *m_frequency = nullptr;
    QRadioButton *optDaily = nullptr;
    QRadioButton *optWeekly = nullptr;
    QRadioButton *optWeekDays = nullptr;
    QRadioButton *optMonthly = nullptr;
    QLineEdit *msExec = nullptr;
    // Parameters
    QLabel *lblParNote = nullptr;
    KeyedItemList *lsvPar = nullptr;
    QPushButton *cmdSet = nullptr;
    QPushButton *cmdClear = nullptr;
    // Formula
    QPlainTextEdit *txtRecForm = nullptr;
    QPushButton *cmdTest = nullptr;
    // Report Logon
    QCheckBox *Check1 = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    // Email
    QPushButton *cmdBrowse = nullptr;
    QLineEdit *txtSendTo = nullptr;
    QLineEdit *txtSubject = nullptr;
    QPlainTextEdit *txtMsg = nullptr;
};

} // namespace qb
