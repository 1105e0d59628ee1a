#pragma once

#include "editors/packagedraft.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qb {

class FrmMain;
class KeyedItemList;
class KeyedTree;
class ReportSession;

// frmWiz, "Multiple Reports Wizard": makes one package in four steps (title; format, frequency,
// dates, time and destination; the reports with their parameter values; mail). The package is
// built in memory (PackageDraft) and stored by Finish in one transaction, while frmWizDone plays
// its animation; a desk window showing the desktop root then lists it.
//
// One instance, a child window of the main window without a control box; Cancel and Esc leave it
// without storing anything.
class FrmWiz final : public QWidget
{
    Q_OBJECT

public:
    // Sizes in twips.
    static constexpr int ClientWidth = 7335;
    static constexpr int ClientHeight = 5295;
    static constexpr int OuterWidth = 7425;
    static constexpr int OuterHeight = 5670;

    inline static const QString NextCaption = QStringLiteral("Next >");
    inline static const QString FinishCaption = QStringLiteral("&Finish");
    inline static const QString Stored = QStringLiteral("Report package created successfully");

    explicit FrmWiz(FrmMain *main, QWidget *parent = nullptr);
    ~FrmWiz() override;

    // Opens the wizard inside the main window (or on its own without one), or brings the open
    // one forward.
    static FrmWiz *Open(FrmMain *main);
    // The open wizard, or null.
    static FrmWiz *instance();

    // The step shown, 1 to 4.
    int step() const { return m_step; }
    // The reports added so far, with their values.
    const PackageDraft &draft() const { return m_draft; }
    // The folder whose report files are offered.
    QString reportFolder() const { return m_folder; }
    // Whether a Finish is storing the package now.
    bool finishing() const { return m_finishing; }

public slots:
    void cmdSave_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    // Adds the file selected in filList to the package.
    void cmbBrowse1_Click();
    // Removes the report selected in lsvReports.
    void Command1_Click();
    void cmdBrowse_Click();
    void cmdBrowse1_Click();
    void cmdFolder_Click();
    void chkMail_Click();
    void cmdTo_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QFrame *buildStep(int number, const QString &title);
    void buildStep1();
    void buildStep2();
    void buildStep3();
    void buildStep4();
    void Form_Load();
    void nextStep();
    void Finish();
    void showStep(int number);
    void warn(const QString &text);
    // The clean-ups each box gets when it loses the focus, applied again before a step is checked.
    void cleanUp(QObject *box);
    void cleanUpAll();
    void setReportFolder(const QString &folder);
    void dirList_KeyDown();
    void collectDraft();
    void restoreAfterFailedFinish();
    // The parameter dialog for a report just opened: true when the values were handed over.
    bool askParameters(const std::shared_ptr<ReportSession> &report, PackageReport &entry);
    QWidget *outerWindow();

    FrmMain *m_main;
    PackageDraft m_draft;
    QString m_folder;
    int m_step = 1;
    bool m_finishing = false;

    QLabel *m_picture = nullptr;
    QFrame *m_steps[4] = {};
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    // Step 1
    QLineEdit *txtTitle = nullptr;
    // Step 2
    QComboBox *cmbFormat1 = nullptr;
    QComboBox *cmbFreq1 = nullptr;
    QDateEdit *stDate1 = nullptr;
    QDateEdit *enDate1 = nullptr;
    QLineEdit *txtReport1 = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdBrowse1 = nullptr;
    QLineEdit *msTime = nullptr;
    // Step 3
    KeyedTree *dirList = nullptr;
    KeyedItemList *filList = nullptr;
    QPushButton *cmdFolder = nullptr;
    QPushButton *cmbBrowse1 = nullptr;
    QPushButton *Command1 = nullptr;
    KeyedItemList *lsvReports = nullptr;
    QPoint m_dragStart;
    // Step 4
    QLineEdit *txtRecipient = nullptr;
    QPushButton *cmdTo = nullptr;
    QCheckBox *chkMail = nullptr;
    QLineEdit *txtSubject = nullptr;
    QPlainTextEdit *txtMsg = nullptr;
};

} // namespace qb
