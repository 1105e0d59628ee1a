#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace qb {

class KeyedItemList;
class ReportSession;
struct WizardEntries;

// frmAddReport, "Schedule Report Wizard": makes one single schedule in a welcome panel and five
// steps (report and folder, when it runs, who receives it, format, parameters, log-on and
// selection formula, then a summary with a test run), and Finish stores it and shows it in the
// active desk window. A child window of the main window that blocks nothing; one at a time.
//
// The wizard holds its own report object and its own copy of the parameter values its dialog
// handed over, so that another window replacing g_CrReport or running the parameter dialog
// meanwhile changes nothing here.
class FrmAddReport final : public QWidget
{
    Q_OBJECT

public:
    // The panels, in their order; exactly one is visible.
    enum Panel
    {
        Welcome = 0,
        Step1,
        Step2,
        Step3,
        Step4,
        Step5
    };

    explicit FrmAddReport(QWidget *parent = nullptr);
    ~FrmAddReport() override;

    Panel currentPanel() const { return m_panel; }
    // The ScheduleFrequencies value of the chosen option, and "T"/"F" for the log-on option.
    QString frequency() const { return m_frequency; }
    QString loginReq() const { return m_loginReq; }
    // The report the wizard works on (the one picked last), or null before a pick.
    std::shared_ptr<ReportSession> report() const { return m_report; }
    // The ReportID Finish stored, 0 before.
    qint64 storedReportId() const { return m_storedId; }

public slots:
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void cmdBrowse_Click();
    void cmdPar_Click();
    void cmdAdvance_Click();
    void cmdAd_Click();
    void cmdTest_Click();
    void Check1_Click();
    void optFreq_Click(int index);
    void cmbFolder_DropDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The wizard closes through Cancel or Finish only.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWelcome(QWidget *panel);
    void buildStep1(QWidget *panel);
    void buildStep2(QWidget *panel);
    void buildStep3(QWidget *panel);
    void buildStep4(QWidget *panel);
    void buildStep5(QWidget *panel);
    QWidget *newPanel(const QString &name);
    QLabel *heading(QWidget *panel, const QString &text);
    QLabel *text(QWidget *panel, const QString &text, int left, int top, int width, int height = 255);

    void showPanel(Panel panel);
    void next();
    void finish();
    void close();
    // The focus-loss clean-ups of every box, also when Enter pressed Next without leaving one.
    void cleanUpBoxes();
    void cleanUp(QObject *box);
    // Empties the parameter list and the hand-over of a report's values.
    void forgetParameters();
    WizardEntries entries() const;

    std::shared_ptr<ReportSession> m_report;
    QStringList m_parNames;
    QStringList m_parValues;
    QString m_frequency;
    QString m_loginReq;
    Panel m_panel = Welcome;
    qint64 m_storedId = 0;
    bool m_working = false;
    bool m_closing = false;

    QList<QWidget *> m_panels;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdCancel = nullptr;
    // Step 1
    QComboBox *cmbFolder = nullptr;
    QLineEdit *txtBrowse = nullptr;
    QLineEdit *txtTitle = nullptr;
    // Step 2
    QList<QRadioButton *> optFreq;
    QDateEdit *dtStart = nullptr;
    QDateEdit *dtEnd = nullptr;
    QLineEdit *msTime = nullptr;
    // Step 3
    QLineEdit *txtRecipient = nullptr;
    QLineEdit *txtSubject = nullptr;
    QPlainTextEdit *txtMessage = nullptr;
    // Step 4
    QCheckBox *Check1 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLabel *Label14 = nullptr;
    QComboBox *cmbFormat = nullptr;
    QLabel *Label24 = nullptr;
    KeyedItemList *lsvPar = nullptr;
    // Step 5
    QLabel *lblFormat = nullptr;
    QLabel *lblFreq = nullptr;
    QLabel *lblSendTo = nullptr;
    // Never shown: the record selection formula being edited.
    QLineEdit *txtSelForm = nullptr;
};

} // namespace qb
