/*
 * Runs a wizard that gathers the settings of one new schedule over a welcome panel, four steps and
 * a summary, then stores them as one record. The panels are built up front in the same place, and
 * showPanel makes one visible at a time. A press of Next passes through cmdNext_Click, which
 * tidies the boxes, to next(), which moves on when WizardChecks raises no objection. On the last
 * panel finish() stores the schedule, refreshes the desk window and closes. The chosen report and
 * its parameter values are kept in members, because the globals used to hand them to other windows
 * are shared.
 */
#include "editors/frmaddreport.h"

#include "desktop/reportpreview.h"
#include "desktop/widgets/accessiblechoice.h"
#include "desktop/widgets/childwindow.h"
#include "desktop/widgets/firstfield.h"
#include "desktop/widgets/keyeditemlist.h"
#include "desktop/widgets/tooltipname.h"
#include "editors/deskrefresh.h"
#include "editors/editoricons.h"
#include "editors/formulacheck.h"
#include "editors/frmadvanced.h"
#include "editors/frmpar.h"
#include "editors/twipsgeometry.h"
#include "editors/wizardchecks.h"
#include "engine/busyscope.h"
#include "engine/enginecontext.h"
#include "engine/engineerror.h"
#include "engine/enginereport.h"
#include "engine/errorinfo.h"
#include "engine/folderstore.h"
#include "engine/globals.h"
#include "engine/lookups.h"
#include "engine/mailprocedures.h"
#include "engine/prompting.h"
#include "engine/registry.h"
#include "engine/reportsession.h"
#include "engine/schedule.h"
#include "engine/schedulestore.h"
#include "engine/sharedprocedures.h"
#include "engine/storedreport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <functional>

namespace qb {

namespace {

// Sizes in twips. The client area leaves the frame of the 7455 by 5760 window to the MDI frame.
constexpr int ClientWidth = 7335;
constexpr int ClientHeight = 5295;
// PanelLeft and PanelWidth add up to ClientWidth (1440 + 5895 = 7335). PanelHeight ends at 4575,
// just above the separator at 4620 and the button row from 4800 to 5175, so a taller panel would
// run into them.
constexpr int PanelLeft = 1440;
constexpr int PanelWidth = 5895;
constexpr int PanelHeight = 4575;
constexpr int ParameterColumnWidth = 2440;

const QString NextCaption = QStringLiteral("&Next >");
const QString FinishCaption = QStringLiteral("&Finish");

// A drop-down list that says when it is about to be used (its list opened, or stepped through
// by the keyboard), so that it can be filled only then.
class FolderCombo final : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Called before every use, not just the first, so the function set here must return quickly
    // once the list is filled.
    std::function<void()> aboutToUse;

    void showPopup() override
    {
        // Must come before the base call, which shows the list as it is at that moment.
        if (aboutToUse)
            aboutToUse();
        QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Any key the list receives counts as use. Filling first lets an arrow key step through
        // the folders at once instead of acting on an empty list.
        if (aboutToUse)
            aboutToUse();
        QComboBox::keyPressEvent(event);
    }
};

// The locale's short date with the whole year: an end date in 3000 must not read as 1900.
QString fourDigitYearDates()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A format of "M/d/yy" becomes "M/d/yyyy". The test is needed because the replacement would
    // hit both halves of an existing "yyyy" and give eight letters.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// Reads either kind of text box, so cleanUp can treat the title, the subject and the message
// alike. An object of another kind, or null, gives an empty text.
QString plainText(const QObject *box)
{
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(box))
        return edit->toPlainText();
    return {};
}

void setPlainText(QObject *box, const QString &text)
{
    // Setting a text moves the cursor and drops the undo history, so a box whose text needs no
    // change is left untouched.
    if (plainText(box) == text)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setText(text);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(box))
        edit->setPlainText(text);
}

} // namespace

FrmAddReport::FrmAddReport(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAddReport"));
    setWindowTitle(QStringLiteral("Schedule Report Wizard"));
    // Controls are placed at fixed coordinates without a layout, so nothing would move or grow if
    // the window could be resized.
    setFixedSize(TwipsSize(ClientWidth, ClientHeight));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(TwipsRect(0, 0, 1455, PanelHeight));
    picture->setPixmap(WizardPicture(picture->width(), picture->height()));

    // The hidden formula box lives with the window, not with a panel.
    txtSelForm = new QLineEdit(this);
    // This box carries the selection formula between steps: cmdBrowse_Click fills it from the
    // report, cmdAdvance_Click replaces it, next() passes it to the report and finish() stores it.
    txtSelForm->setObjectName(QStringLiteral("txtSelForm"));
    txtSelForm->hide();

    // The order of these calls is the order of m_panels, and showPanel finds a panel by its Panel
    // value used as an index. A new step must take the same place here and in the enum.
    buildWelcome(newPanel(QStringLiteral("Frame1")));
    buildStep1(newPanel(QStringLiteral("Step1")));
    buildStep2(newPanel(QStringLiteral("Step2")));
    buildStep3(newPanel(QStringLiteral("Step3")));
    buildStep4(newPanel(QStringLiteral("Step4")));
    buildStep5(newPanel(QStringLiteral("Step5")));

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(TwipsRect(120, 4620, ClientWidth - 240, 30));

    cmdBack = new QPushButton(QStringLiteral("< &Back"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->setGeometry(TwipsRect(3120, 4800, 1215, 375));
    cmdNext = new QPushButton(NextCaption, this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setGeometry(TwipsRect(4440, 4800, 1215, 375));
    cmdNext->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(TwipsRect(6000, 4800, 1215, 375));
    connect(cmdBack, &QPushButton::clicked, this, &FrmAddReport::cmdBack_Click);
    connect(cmdNext, &QPushButton::clicked, this, &FrmAddReport::cmdNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmAddReport::cmdCancel_Click);
    // Enter on a button that has the focus presses that button, as in a dialog; elsewhere Next.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true);

    // Load: the defaults of a new schedule.
    const QDateTime now = context().clock ? context().clock->now() : QDateTime::currentDateTime();
    // Time and date come from one reading of the clock, so they belong together even when the
    // window opens at midnight.
    msTime->setText(now.time().toString(QStringLiteral("hh:mm")));
    dtStart->setDate(now.date());
    dtEnd->setDate(QDate(3000, 12, 31));
    // These two values match what the controls show at the start: the first frequency option is
    // selected and Check1 is unchecked. Check1 has sent no signal yet, so m_loginReq would
    // otherwise stay unset.
    m_frequency = QStringLiteral("Daily");
    m_loginReq = QStringLiteral("F");
    // What another window's parameter dialog left must not pass for this report's values.
    g_ParNames.clear();
    g_ParValues.clear();
    MakeChoicesAccessible(*this);
    // Comes last because it uses every panel as well as the Back and Next buttons.
    showPanel(Welcome);
}

FrmAddReport::~FrmAddReport() = default;

QWidget *FrmAddReport::newPanel(const QString &name)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(name);
    panel->setGeometry(TwipsRect(PanelLeft, 0, PanelWidth, PanelHeight));
    // The position in this list is the panel's number, so panels must be added in step order.
    m_panels << panel;
    return panel;
}

QLabel *FrmAddReport::heading(QWidget *panel, const QString &caption)
{
    QLabel *label = text(panel, caption, 240, 180, 5415, 420);
    QFont font = label->font();
    // The size is taken from the label's own font, so headings keep their proportion when the
    // application font changes.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel *FrmAddReport::text(QWidget *panel, const QString &caption, int left, int top, int width, int height)
{
    auto *label = new QLabel(caption, panel);
    label->setGeometry(TwipsRect(left, top, width, height));
    return label;
}

void FrmAddReport::buildWelcome(QWidget *panel)
{
    heading(panel, QStringLiteral("Welcome to the Add Report Wizard"))->setObjectName(QStringLiteral("lblWelcome"));
    text(panel, QStringLiteral("This wizard helps you:"), 240, 960, 5415);
    const QStringList lines{QStringLiteral("- Select a report to schedule"),
                            QStringLiteral("- Add the report recipients and email message"),
                            QStringLiteral("- Select when the report runs"),
                            QStringLiteral("- Set up the report's parameters"),
                            QStringLiteral("- Edit the report's record selection formula")};
    // Lines are 330 twips apart: the first stands at 1380 and the fifth, with k = 4, at 2700, well
    // above the closing line at 3960.
    for (int k = 0; k < lines.size(); ++k)
        text(panel, lines[k], 480, 1380 + 330 * k, 5175);
    text(panel, QStringLiteral("To continue, click Next"), 240, 3960, 5415);
}

void FrmAddReport::buildStep1(QWidget *panel)
{
    heading(panel, QStringLiteral("Step 1 of 4: Report Setup"));
    QLabel *folderLabel = text(panel, QStringLiteral("Create in Folder"), 240, 960, 5415);
    auto *folders = new FolderCombo(panel);
    // The folders are read when the list is first used, so opening the wizard does not depend on
    // the folder store.
    folders->aboutToUse = [this] { cmbFolder_DropDown(); };
    cmbFolder = folders;
    cmbFolder->setObjectName(QStringLiteral("cmbFolder"));
    cmbFolder->setGeometry(TwipsRect(240, 1200, 5415, 330));
    folderLabel->setBuddy(cmbFolder);
    // Chosen by the mouse, the keyboard or the accessibility layer.
    connect(cmbFolder, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means nothing is selected, and the current folder then stays as it was.
        if (index >= 0)
            g_CurFolder = cmbFolder->itemText(index);
    });

    QLabel *pathLabel = text(panel, QStringLiteral("Report Path"), 240, 1740, 5415);
    txtBrowse = new QLineEdit(panel);
    txtBrowse->setObjectName(QStringLiteral("txtBrowse"));
    // The path cannot be typed, since only cmdBrowse_Click may set it, after the report has
    // opened. That keeps the path shown and m_report on the same file.
    txtBrowse->setReadOnly(true);
    txtBrowse->setGeometry(TwipsRect(240, 1980, 4095, 330));
    pathLabel->setBuddy(txtBrowse);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), panel);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    browse->setGeometry(TwipsRect(4440, 1965, 1215, 360));
    nameByToolTip(browse, QStringLiteral("Choose the report to schedule"));
    connect(browse, &QPushButton::clicked, this, &FrmAddReport::cmdBrowse_Click);

    QLabel *titleLabel = text(panel, QStringLiteral("Report Title"), 240, 2520, 5415);
    txtTitle = new QLineEdit(panel);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setGeometry(TwipsRect(240, 2760, 5415, 330));
    titleLabel->setBuddy(txtTitle);
    // Boxes with this filter are tidied by cleanUp when the focus leaves them.
    txtTitle->installEventFilter(this);
    // Puts Browse straight after the folder list and the title after Browse, so the read-only path
    // box no longer stands between them in the tab order.
    setTabOrder(cmbFolder, browse);
    setTabOrder(browse, txtTitle);
}

void FrmAddReport::buildStep2(QWidget *panel)
{
    heading(panel, QStringLiteral("Step 2 of 4: Schedule Setup"));
    auto *frame = new QGroupBox(QStringLiteral("Schedule Frequency"), panel);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setGeometry(TwipsRect(240, 840, 5415, 1200));
    const QStringList captions{QStringLiteral("Every Day"), QStringLiteral("Every Week Day"),
                               QStringLiteral("Every Week"), QStringLiteral("Every Month")};
    // The numbers run down the columns: options 1 and 2 stand at left 240, options 3 and 4 at left
    // 2880, with odd numbers at top 360 and even ones at 780. Captions count from 0, hence i - 1.
    for (int i = 1; i <= 4; ++i) {
        auto *option = new QRadioButton(captions[i - 1], frame);
        option->setObjectName(QStringLiteral("optFreq%1").arg(i));
        option->setGeometry(TwipsRect(i <= 2 ? 240 : 2880, i % 2 ? 360 : 780, 2415, 300));
        // A change of option sends this signal twice, once from the button switched off and once
        // from the one switched on. Only the latter may set the frequency.
        connect(option, &QRadioButton::toggled, this, [this, i](bool selected) {
            if (selected)
                optFreq_Click(i);
        });
        optFreq << option;
    }
    // Done after the connections, so it runs optFreq_Click(1) just as a click would.
    optFreq.first()->setChecked(true);

    QLabel *startLabel = text(panel, QStringLiteral("Start Date"), 240, 2280, 2415);
    QLabel *endLabel = text(panel, QStringLiteral("End Date"), 2880, 2280, 2415);
    dtStart = new QDateEdit(panel);
    dtStart->setObjectName(QStringLiteral("dtStart"));
    dtEnd = new QDateEdit(panel);
    dtEnd->setObjectName(QStringLiteral("dtEnd"));
    for (QDateEdit *date : {dtStart, dtEnd}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(fourDigitYearDates());
        date->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    }
    dtStart->setGeometry(TwipsRect(240, 2520, 2415, 330));
    dtEnd->setGeometry(TwipsRect(2880, 2520, 2415, 330));
    startLabel->setBuddy(dtStart);
    endLabel->setBuddy(dtEnd);

    QLabel *timeLabel = text(panel, QStringLiteral("Execution Time"), 240, 3060, 2415);
    msTime = new QLineEdit(panel);
    msTime->setObjectName(QStringLiteral("msTime"));
    // The mask enforces digits but not a valid time: "27:80" can still be typed. RunAtTime and the
    // check of step 2 decide whether it is one.
    msTime->setInputMask(QStringLiteral("99:99"));
    msTime->setGeometry(TwipsRect(240, 3300, 1215, 330));
    msTime->installEventFilter(this);
    timeLabel->setBuddy(msTime);
}

void FrmAddReport::buildStep3(QWidget *panel)
{
    heading(panel, QStringLiteral("Step 3 of 4: Set up Email Options"));
    auto *to = new QPushButton(QStringLiteral("TO..."), panel);
    to->setObjectName(QStringLiteral("cmdAd"));
    to->setGeometry(TwipsRect(240, 945, 1095, 360));
    nameByToolTip(to, QStringLiteral("Pick recipients from the address book"));
    connect(to, &QPushButton::clicked, this, &FrmAddReport::cmdAd_Click);
    txtRecipient = new QLineEdit(panel);
    txtRecipient->setObjectName(QStringLiteral("txtRecipient"));
    txtRecipient->setGeometry(TwipsRect(1440, 960, 4215, 330));
    // Its label is the button beside it.
    txtRecipient->setAccessibleName(QStringLiteral("TO..."));
    txtRecipient->installEventFilter(this);

    QLabel *subjectLabel = text(panel, QStringLiteral("Subject"), 240, 1440, 1095, 330);
    txtSubject = new QLineEdit(panel);
    txtSubject->setObjectName(QStringLiteral("txtSubject"));
    txtSubject->setGeometry(TwipsRect(1440, 1440, 4215, 330));
    txtSubject->installEventFilter(this);
    subjectLabel->setBuddy(txtSubject);

    QLabel *messageLabel = text(panel, QStringLiteral("Message"), 240, 1920, 5415);
    txtMessage = new QPlainTextEdit(panel);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setGeometry(TwipsRect(240, 2160, 5415, 2175));
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control as in the other boxes, instead of typing a tab into the
    // message.
    txtMessage->setTabChangesFocus(true);
    txtMessage->installEventFilter(this);
    messageLabel->setBuddy(txtMessage);
    setTabOrder(to, txtRecipient);
    setTabOrder(txtRecipient, txtSubject);
    setTabOrder(txtSubject, txtMessage);
}

void FrmAddReport::buildStep4(QWidget *panel)
{
    heading(panel, QStringLiteral("Step 4 of 4: Edit Report Properties"));
    Check1 = new QCheckBox(QStringLiteral("Database Logon Required?"), panel);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(TwipsRect(240, 720, 5415, 300));
    connect(Check1, &QCheckBox::toggled, this, &FrmAddReport::Check1_Click);

    Frame4 = new QGroupBox(QStringLiteral("Database Connection Properties"), panel);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setGeometry(TwipsRect(240, 1080, 5535, 855));
    QLabel *userLabel = text(Frame4, QStringLiteral("User Name"), 120, 360, 1095, 330);
    txtUserName = new QLineEdit(Frame4);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setGeometry(TwipsRect(1200, 360, 1575, 330));
    userLabel->setBuddy(txtUserName);
    QLabel *passwordLabel = text(Frame4, QStringLiteral("Password"), 2880, 360, 975, 330);
    txtPassword = new QLineEdit(Frame4);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setGeometry(TwipsRect(3840, 360, 1575, 330));
    passwordLabel->setBuddy(txtPassword);
    // Hidden because it shares the top position 1080 with the format row. Check1_Click moves that
    // row down before both have to be seen together.
    Frame4->hide();

    Label14 = text(panel, QStringLiteral("Format"), 240, 1080, 795, 330);
    Label14->setObjectName(QStringLiteral("Label14"));
    cmbFormat = new QComboBox(panel);
    cmbFormat->setObjectName(QStringLiteral("cmbFormat"));
    cmbFormat->addItems({QStringLiteral("Acrobat Format (PDF)"), QStringLiteral("DHTML"), QStringLiteral("MS Excel"),
                         QStringLiteral("MS Word"), QStringLiteral("Rich Text")});
    // Filling an empty combo box selects its first entry. Undoing that leaves the format empty, so
    // the check of step 4 sees whether the user has picked one.
    cmbFormat->setCurrentIndex(-1);
    cmbFormat->setGeometry(TwipsRect(1080, 1080, 2895, 330));
    Label14->setBuddy(cmbFormat);

    Label24 = text(panel, QStringLiteral("Report Parameters"), 240, 1440, 5415);
    Label24->setObjectName(QStringLiteral("Label24"));
    lsvPar = new KeyedItemList(panel);
    lsvPar->setObjectName(QStringLiteral("lsvPar"));
    lsvPar->setGeometry(TwipsRect(240, 1680, 5535, 2175));
    lsvPar->setListName(Label24->text());
    lsvPar->setView(KeyedItemList::Details);
    lsvPar->setFullRowSelect(true);
    lsvPar->addColumn(QStringLiteral("Parameter Name"));
    lsvPar->addColumn(QStringLiteral("Parameter Value"));
    // The two columns take 4880 of the list's 5535 twips, which leaves room for a vertical scroll
    // bar.
    lsvPar->setColumnWidth(0, twips::toPixels(ParameterColumnWidth));
    lsvPar->setColumnWidth(1, twips::toPixels(ParameterColumnWidth));

    auto *advanced = new QPushButton(QStringLiteral("Advanced..."), panel);
    advanced->setObjectName(QStringLiteral("cmdAdvance"));
    advanced->setGeometry(TwipsRect(2760, 3960, 1215, 375));
    connect(advanced, &QPushButton::clicked, this, &FrmAddReport::cmdAdvance_Click);
    auto *parameters = new QPushButton(QStringLiteral("S&et Paramaters"), panel);
    parameters->setObjectName(QStringLiteral("cmdPar"));
    parameters->setGeometry(TwipsRect(4080, 3960, 1695, 375));
    connect(parameters, &QPushButton::clicked, this, &FrmAddReport::cmdPar_Click);
    // The order includes the logon boxes although they may be hidden, since Tab passes over hidden
    // controls. It therefore holds for both states of Check1.
    setTabOrder(Check1, txtUserName);
    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmbFormat);
    setTabOrder(cmbFormat, lsvPar);
    setTabOrder(lsvPar, advanced);
    setTabOrder(advanced, parameters);
}

void FrmAddReport::buildStep5(QWidget *panel)
{
    heading(panel, QStringLiteral("Congratulations!"));
    QLabel *done = text(panel,
                        QStringLiteral("You have successfully set up the report. The details of the report are "
                                       "listed below:"),
                        240, 840, 5415, 510);
    done->setWordWrap(true);
    lblFormat = text(panel, QString(), 480, 1560, 5175);
    lblFormat->setObjectName(QStringLiteral("lblFormat"));
    lblFreq = text(panel, QString(), 480, 1860, 5175);
    lblFreq->setObjectName(QStringLiteral("lblFreq"));
    lblSendTo = text(panel, QString(), 480, 2160, 5175, 780);
    lblSendTo->setObjectName(QStringLiteral("lblSendTo"));
    // A list of recipients can be long, so this label wraps and is given 780 twips of height where
    // the other two have one line.
    lblSendTo->setWordWrap(true);
    lblSendTo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *test = new QPushButton(QStringLiteral("&Test Report..."), panel);
    test->setObjectName(QStringLiteral("cmdTest"));
    test->setGeometry(TwipsRect(240, 3120, 1815, 375));
    connect(test, &QPushButton::clicked, this, &FrmAddReport::cmdTest_Click);
    text(panel, QStringLiteral("To edit any of the properties, click Back"), 240, 3960, 5415);
}

// --- panels ---------------------------------------------------------------------------------

void FrmAddReport::showPanel(Panel panel)
{
    m_panel = panel;
    // Hides the old panel and shows the new one in the same pass, so exactly one is visible when
    // the loop ends.
    for (int i = 0; i < m_panels.size(); ++i)
        m_panels[i]->setVisible(i == int(panel));
    // m_storedId stays 0 until finish() has stored the schedule. From then on Back must stay
    // disabled, whichever panel is shown.
    cmdBack->setEnabled(panel != Welcome && m_storedId == 0);
    cmdNext->setText(panel == Step5 ? FinishCaption : NextCaption);
    // The keyboard goes on in the step shown; the welcome panel has only the buttons.
    if (panel == Welcome)
        FocusFirstField(*this);
    else
        FocusFirstField(*m_panels[int(panel)]);
}

void FrmAddReport::cmdBack_Click()
{
    // Without this test, going back from Welcome would ask for a panel before the first one.
    if (m_panel == Welcome || !cmdBack->isEnabled())
        return;
    showPanel(Panel(int(m_panel) - 1));
}

void FrmAddReport::keyPressEvent(QKeyEvent *event)
{
    // A child window has no dialog's default and cancel buttons: Enter presses Next (or Finish),
    // Esc presses Back while it is enabled.
    switch (event->key()) {
    case Qt::Key_Return:
    // Keys arrive here when the focused control has not used them. The message box keeps Enter for
    // a new line, while a single-line box passes it on and so triggers Next.
    case Qt::Key_Enter:
        if (cmdNext->isEnabled())
            cmdNext->click();
        return;
    case Qt::Key_Escape:
        if (cmdBack->isEnabled())
            cmdBack->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// --- clean-ups ------------------------------------------------------------------------------

bool FrmAddReport::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: passing it on to the base class lets the box still handle its
    // own loss of focus.
    if (event->type() == QEvent::FocusOut)
        cleanUp(watched);
    return QWidget::eventFilter(watched, event);
}

void FrmAddReport::cleanUp(QObject *box)
{
    // Each box is recognised by its address, and one that is not listed here is left alone. A new
    // box with the event filter therefore needs a branch of its own.
    if (box == txtTitle || box == txtSubject || box == txtMessage) {
        setPlainText(box, StripQuotes(plainText(box)));
    } else if (box == txtRecipient) {
        // Closes the list with a semicolon, so that "Ann" becomes "Ann;" and another recipient can
        // follow. An empty box stays empty, otherwise a lone semicolon would pass for a recipient.
        QString recipients = txtRecipient->text();
        if (!recipients.isEmpty() && !recipients.endsWith(u';'))
            recipients += u';';
        txtRecipient->setText(StripQuotes(std::as_const(recipients)));
    } else if (box == msTime) {
        // The time box shows its time as hh:mm once it is left.
        if (const std::optional<QTime> time = RunAtTime(msTime->text()))
            msTime->setText(time->toString(QStringLiteral("hh:mm")));
    } else if (box == txtSelForm) {
        txtSelForm->setText(FormulaQuotes(txtSelForm->text()));
    }
}

void FrmAddReport::cleanUpBoxes()
{
    // Pressing Enter in a box triggers Next without moving the focus, so no FocusOut has tidied
    // that box. Running all five here gives the checks and finish() the same cleaned texts.
    for (QObject *box : std::initializer_list<QObject *>{txtTitle, txtSubject, txtMessage, txtRecipient, msTime})
        cleanUp(box);
}

// --- step 1 ---------------------------------------------------------------------------------

void FrmAddReport::cmbFolder_DropDown()
{
    // A filled list is not read again while the window is open. One that stayed empty, for
    // instance after a failed read, is tried again at the next use.
    if (cmbFolder->count() > 0)
        return;
    // Adding the first entry selects it and would send currentIndexChanged, which sets
    // g_CurFolder. The blocker keeps that silent, along with the return to no selection below.
    const QSignalBlocker quiet(cmbFolder);
    try {
        cmbFolder->addItems(FolderStore().names());
    } catch (...) {
        // The list stays as far as it was read; the step's check asks for a folder.
    }
    // Filling the list must not look like a choice: the folder is the one the user picks.
    cmbFolder->setCurrentIndex(-1);
}

void FrmAddReport::forgetParameters()
{
    // The values live in three places: the list on screen, this window's copies and the shared
    // hand-over. All must be emptied together, or finish() could store values of the previous
    // report under the new one.
    lsvPar->clear();
    m_parNames.clear();
    m_parValues.clear();
    g_ParNames.clear();
    g_ParValues.clear();
}

void FrmAddReport::cmdBrowse_Click()
{
    const QString path = ChooseFile(QStringLiteral("Select the report to schedule..."), g_DefPath,
                                    QStringLiteral("Crystal Reports (*.rpt)"));
    if (path.isEmpty())
        return;
    BusyScope busy;
    // The report opens into a local variable first, so that m_report, the path and the parameters
    // are replaced only after it has succeeded.
    std::shared_ptr<ReportSession> opened;
    try {
        opened = g_CrApp().openReport(path);
    } catch (...) {
        // A file that is no report changes nothing: the wizard goes on with what it had.
        busy.release();
        MsgBox(QLatin1String("An error was detected. ") + describeError(std::current_exception()).text(),
               MessageButtons::OK, MessageIcon::Exclamation);
        return;
    }
    txtBrowse->setText(path);
    txtBrowse->setToolTip(path);
    // The next file dialog starts in the folder of this report.
    g_DefPath = QFileInfo(path).absolutePath();
    WriteRegString(HKEY_LOCAL_MACHINE, SettingsKey, QStringLiteral("DefPath"), g_DefPath);
    m_report = opened;
    g_CrReport = opened;
    // Has to run before the loop below, because it also empties the list that the loop fills.
    forgetParameters();
    // Each step goes on whatever the one before did.
    try {
        // Parameters are numbered from 1 to the count. If reading one fails, those already added
        // stay in the list.
        for (int i = 1; i <= m_report->parameterCount(); ++i) {
            const QString name = m_report->parameterName(i);
            // The number is joined to the name in the first argument, so two parameters both
            // called Region are told apart as Region1 and Region2.
            lsvPar->addItem(name + QString::number(i), name, 0);
        }
    } catch (...) {
    }
    try {
        txtSelForm->setText(m_report->recordSelectionFormula());
    } catch (...) {
    }
    try {
        txtTitle->setText(m_report->title());
    } catch (...) {
    }
    // With the title selected and focused, typing replaces the report's own title at once.
    txtTitle->selectAll();
    txtTitle->setFocus();
    // The hidden formula box never has the focus, so no FocusOut tidies it and the call is made by
    // hand.
    cleanUp(txtSelForm);
}

// --- step 4 ---------------------------------------------------------------------------------

void FrmAddReport::optFreq_Click(int index)
{
    // The order follows the option buttons, so index 3 gives "Weekly". The spelling must match the
    // names in frequencyoptions.cpp, which are compared with letter case.
    static const QStringList frequencies{QStringLiteral("Daily"), QStringLiteral("Weekdays"), QStringLiteral("Weekly"),
                                         QStringLiteral("Monthly")};
    // An index outside the list keeps the current frequency.
    m_frequency = frequencies.value(index - 1, m_frequency);
}

void FrmAddReport::Check1_Click()
{
    const bool checked = Check1->isChecked();
    // The flag is kept as the text "T" or "F": entries() compares it with "T", and finish()
    // converts it for the schedule.
    m_loginReq = checked ? QStringLiteral("T") : QStringLiteral("F");
    // Hiding the frame leaves the user name and password in their boxes, so they reappear when the
    // option is checked again.
    Frame4->setVisible(checked);
    const int formatTop = checked ? 2160 : 1080;
    Label14->move(Label14->x(), twips::toPixels(formatTop));
    cmbFormat->move(cmbFormat->x(), twips::toPixels(formatTop));
    Label24->move(Label24->x(), twips::toPixels(checked ? 2520 : 1440));
    // The bottom edge stays put while the top moves: 1680 + 2175 and 2760 + 1095 both give 3855,
    // just above the buttons at 3960.
    lsvPar->setGeometry(TwipsRect(240, checked ? 2760 : 1680, 5535, checked ? 1095 : 2175));
}

void FrmAddReport::cmdPar_Click()
{
    if (!m_report || m_report->parameterCount() == 0) {
        MsgBox(QStringLiteral("This report has no parameters."), MessageButtons::OK, MessageIcon::Information);
        return;
    }
    g_ParCaller = QStringLiteral("frmAddReport");
    // Another window may have put its own report into the shared variable, so this window's report
    // is set again before the dialog opens.
    g_CrReport = m_report;
    try {
        FrmPar::ShowModal(m_report, lsvPar, this);
    } catch (...) {
        MsgBox(QLatin1String("An error was detected. ") + describeError(std::current_exception()).text(),
               MessageButtons::OK, MessageIcon::Exclamation);
    }
    // Keep what this report's dialog handed over (or, after Cancel, the emptied names), whatever
    // another window's dialog leaves in the hand-over later.
    m_parNames = g_ParNames;
    m_parValues = g_ParValues;
}

void FrmAddReport::cmdAdvance_Click()
{
    // When the editor returns nothing, the formula stays as it was.
    if (const std::optional<QString> formula = FrmAdvanced::Edit(txtSelForm->text(), m_report, this))
        txtSelForm->setText(*formula);
}

// --- step 3 and 5 ---------------------------------------------------------------------------

void FrmAddReport::cmdAd_Click()
{
    PickRecipients(*txtRecipient);
}

void FrmAddReport::cmdTest_Click()
{
    if (!m_report)
        return;
    // A logon is tried only when both boxes are filled. If it fails, the preview is still
    // attempted and reports its own error.
    if (!txtUserName->text().isEmpty() && !txtPassword->text().isEmpty()) {
        try {
            LogOnToEveryTable(*m_report, txtUserName->text(), txtPassword->text());
        } catch (...) {
        }
    }
    // ShowPreviewWindow takes no argument, so the report is passed through this variable. It
    // already carries the formula that next() set on leaving step 4.
    g_CrReport = m_report;
    try {
        ShowPreviewWindow();
    } catch (...) {
        MsgBox(QLatin1String("An error was detected. ") + describeError(std::current_exception()).text(),
               MessageButtons::OK, MessageIcon::Exclamation);
    }
}

// --- Next, Finish, Cancel -------------------------------------------------------------------

WizardEntries FrmAddReport::entries() const
{
    // Takes a fresh snapshot of the controls for each check, so a correction made after a refusal
    // counts at the next press.
    WizardEntries e;
    e.folder = cmbFolder->currentText();
    e.reportPath = txtBrowse->text();
    e.title = txtTitle->text();
    e.startDate = dtStart->date();
    e.endDate = dtEnd->date();
    e.runAt = msTime->text();
    e.recipients = txtRecipient->text();
    e.parameterCount = m_report ? m_report->parameterCount() : 0;
    // The names come from this window's own copy, because g_ParNames may by now hold those of
    // another window.
    e.parameterNames = m_parNames;
    e.format = cmbFormat->currentText();
    e.loginRequired = m_loginReq == QLatin1String("T");
    e.userName = txtUserName->text();
    e.password = txtPassword->text();
    return e;
}

void FrmAddReport::cmdNext_Click()
{
    // A box or dialog shown by Next lets events through; a second press meanwhile waits its turn.
    if (m_working)
        return;
    m_working = true;
    cleanUpBoxes();
    // Everything thrown by a step or by finish() ends here, so the reset of m_working below is
    // reached. Otherwise one failure would leave Next without effect for good.
    try {
        next();
    } catch (...) {
        MsgBox(QLatin1String("An error was detected. ") + describeError(std::current_exception()).text(),
               MessageButtons::OK, MessageIcon::Exclamation);
    }
    m_working = false;
}

void FrmAddReport::next()
{
    // Shows the objection, if there is one, and returns true when the wizard must stay on its
    // panel.
    const auto refuse = [](const std::optional<QString> &refusal) {
        if (refusal)
            MsgBox(*refusal, MessageButtons::OK, MessageIcon::Exclamation);
        return refusal.has_value();
    };
    switch (m_panel) {
    case Welcome:
        showPanel(Step1);
        return;
    case Step1:
        if (!refuse(WizardChecks::Step1(entries())))
            showPanel(Step2);
        return;
    case Step2: {
        // Kept in a variable because the text is needed twice: for the message, and to see whether
        // the time was the reason.
        const std::optional<QString> refusal = WizardChecks::Step2(entries());
        if (!refuse(refusal)) {
            showPanel(Step3);
        } else if (*refusal == WizardChecks::RunAtNoTime) {
            // The user types the time again where it was refused.
            msTime->setFocus(Qt::OtherFocusReason);
            msTime->selectAll();
        }
        return;
    }
    case Step3:
        if (!refuse(WizardChecks::Step3(entries())))
            showPanel(Step4);
        return;
    case Step4:
        if (refuse(WizardChecks::Step4(entries())))
            return;
        // The summary is written anew on each pass, since the user may have gone back and changed
        // something.
        lblFormat->setText(QLatin1String("- Format: ") + cmbFormat->currentText());
        lblFreq->setText(QLatin1String("- Frequency: ") + m_frequency);
        lblSendTo->setText(QLatin1String("- Send To: ") + txtRecipient->text());
        // Gives the report the edited formula so that a test run uses it. If this throws,
        // showPanel is not reached and step 4 stays on screen.
        if (m_report)
            m_report->setRecordSelectionFormula(txtSelForm->text());
        showPanel(Step5);
        return;
    case Step5:
        finish();
        return;
    }
}

void FrmAddReport::finish()
{
    // Once stored, a Finish pressed again (after the desk window's refresh failed) only tries
    // the refresh again: the schedule is never stored twice.
    if (m_storedId == 0) {
        Schedule schedule;
        // Runs before anything is stored, so a failure here leaves no schedule behind and Finish
        // can be pressed again.
        schedule.reportPath = CacheReport(txtBrowse->text());
        schedule.sendTo = txtRecipient->text();
        schedule.subject = txtSubject->text();
        schedule.message = txtMessage->toPlainText();
        schedule.startDate = dtStart->date();
        schedule.endDate = dtEnd->date();
        schedule.runAt = StoredTime::fromText(msTime->text());
        schedule.frequency = m_frequency;
        // The first run falls on the start date itself.
        schedule.nextRun = schedule.startDate;
        schedule.title = txtTitle->text();
        schedule.selectionForm = txtSelForm->text();
        schedule.format = cmbFormat->currentText();
        // The folder the wizard shows, whatever a desk window has made current since.
        schedule.folder = cmbFolder->currentText();
        // Keeps the path the user chose, while reportPath holds the one CacheReport returned.
        schedule.originalPath = txtBrowse->text();
        schedule.userName = txtUserName->text();
        schedule.password = txtPassword->text();
        schedule.logOn = ReadStoredFlag(m_loginReq);
        const int count = m_report ? m_report->parameterCount() : 0;
        for (int i = 0; i < count; ++i) {
            // Stops before the insert when the dialog supplied fewer entries than the report has
            // parameters. With three parameters and two values, i = 2 throws, cmdNext_Click shows
            // the message and nothing is stored.
            if (i >= m_parNames.size() || i >= m_parValues.size())
                throw EngineError(9, QStringLiteral("Subscript out of range"));
            schedule.parameters.append({m_parNames[i], m_parValues[i]});
        }
        // From here on the id is not 0, which marks the schedule as stored for showPanel and for a
        // repeated Finish.
        m_storedId = ScheduleStore().insert(schedule);
        // Going back would change nothing that is stored.
        cmdBack->setEnabled(false);
    }
    // An exception from the refresh skips close(), so the window stays open and Finish can be
    // pressed again.
    RefreshActiveDesk(cmbFolder->currentText());
    close();
}

void FrmAddReport::cmdCancel_Click()
{
    close();
}

void FrmAddReport::close()
{
    // Must be set before the window is unloaded, because closeEvent refuses every close while it
    // is false.
    m_closing = true;
    UnloadWindow(this);
}

void FrmAddReport::closeEvent(QCloseEvent *event)
{
    // Only Cancel and a completed Finish get through, as both call this class's close(). A close
    // from the window frame, or through a plain QWidget pointer, does not set the flag and is
    // ignored.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

} // namespace qb
