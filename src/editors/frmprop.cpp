/*
 * Shows one stored schedule on six tabs and writes the edited values back. Open allows a single
 * window: it builds the controls, shows them in a child window and has Form_Load fill them from
 * the schedule named by g_PropReportID, which must be set beforehand. Loading has two stages:
 * m_loaded tells that the stored row is in the boxes and OK may save, while m_report is set only
 * if the report itself opened and is needed by the parameter, test and refresh buttons. The desk
 * window it was opened from is disabled meanwhile and enabled again by Form_Unload. OK cleans the
 * boxes, gathers them into a Schedule, has it checked, then saved, and closes only after success.
 */
#include "editors/frmprop.h"

#include "desktop/commands/deskwindow.h"
#include "desktop/frmmain.h"
#include "desktop/reportpreview.h"
#include "desktop/widgets/accessiblechoice.h"
#include "desktop/widgets/childwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "desktop/widgets/tooltipname.h"
#include "desktop/widgets/placecontrol.h"
#include "editors/enterkey.h"
#include "editors/formulacheck.h"
#include "editors/frequencyoptions.h"
#include "editors/frmfolders.h"
#include "editors/frmpar.h"
#include "editors/propertiestestrun.h"
#include "editors/scheduleproperties.h"
#include "editors/twipsgeometry.h"
#include "engine/busyscope.h"
#include "engine/enginereport.h"
#include "engine/errorinfo.h"
#include "engine/folderstore.h"
#include "engine/globals.h"
#include "engine/mailprocedures.h"
#include "engine/prompting.h"
#include "engine/reportsession.h"
#include "engine/runreport.h"
#include "engine/sharedprocedures.h"
#include "engine/storedreport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace qb {

namespace {

// Open and instance both go through this one object, so a second window is not created while the
// first is open.
SingleChildWindow<FrmProp> s_instance;

QLabel *label(QWidget *parent, const QString &text, int left, int top, int width = 1095)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(TwipsRect(left, top, width, 255));
    return l;
}

// The folder box: free text, with a list of every folder read again each time it drops down.
class FolderComboBox final : public QComboBox
{
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        // Emptying and refilling the list also changes the text in the edit field, so what the
        // user typed is kept here and put back afterwards.
        const QString typed = currentText();
        clear();
        try {
            addItems(FolderStore().names());
        } catch (...) {
            // The list stays as far as it was read; the box still takes any name typed.
        }
        setEditText(typed);
        QComboBox::showPopup();
    }
};

// Widens a page laid out for its designed width by extra pixels: what reaches its right edge grows
// with it, or moves with it when it starts in the right half, and a box just left of one that
// moves grows into the room; frames pass it on to their insides.
void widenRightEdge(QWidget *container, int extra)
{
    // On the General tab, in twips, the right edge is 4815 and half of it about 2407. The Select
    // button starts at 3840 and moves; the title box starts at 1320, reaches the edge and grows.
    // The folder box ends at 3735, short of the edge, but lies 105 twips left of the moving
    // button, 7 pixels at 96 dpi and within the limit of 12, so it grows too.
    const QList<QWidget *> children = container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    int right = 0;
    for (const QWidget *child : children)
        if (!child->isHidden())
            right = qMax(right, child->geometry().right());
    // Hidden children do not count towards the edge, but the loops below still move or widen them,
    // so lblParNote fits when it is shown later.
    const int half = right / 2;
    QList<QRect> moved;
    for (QWidget *child : children) {
        QRect g = child->geometry();
        if (g.right() < right - 2 || g.left() <= half)
            continue;
        // The place before the move is kept, because the second loop measures gaps as they were
        // designed.
        moved << g;
        child->move(g.left() + extra, g.top());
    }
    // A second pass is needed since every moved child must be known before its neighbours are
    // judged. The moved ones are not widened here: they start in the right half and now end to the
    // right of all the recorded places.
    for (QWidget *child : children) {
        const QRect g = child->geometry();
        const bool reachesEdge = g.right() >= right - 2 && g.left() <= half;
        const bool besideMoved = std::any_of(moved.begin(), moved.end(), [&](const QRect &m) {
            return m.left() - g.right() >= 0 && m.left() - g.right() <= 12 && m.top() < g.bottom() &&
                   g.top() < m.bottom();
        });
        if (!reachesEdge && !besideMoved)
            continue;
        child->resize(g.width() + extra, g.height());
        // A frame is measured afresh against its own contents, whose right edge differs from that
        // of the page.
        if (reachesEdge && qobject_cast<QGroupBox *>(child))
            widenRightEdge(child, extra);
    }
}

void greyed(QLineEdit *box, bool grey)
{
    // Read-only instead of disabled, so the box can still take the focus and its text can be
    // scrolled through. Switching back sets plain white, not the colour the box had before.
    box->setReadOnly(grey);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, grey ? box->palette().color(QPalette::Button) : QColor(Qt::white));
    box->setPalette(palette);
}

} // namespace

FrmProp::FrmProp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmProp"));
    setWindowTitle(QStringLiteral("Report Properties"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    setFixedSize(TwipsSize(ClientWidth, ClientHeight));
    build();
}

FrmProp::~FrmProp()
{
    // Covers a window destroyed without a close event; after a normal close this call finds
    // m_unloaded set and does nothing.
    Form_Unload();
}

FrmProp *FrmProp::instance()
{
    return s_instance.window();
}

FrmProp *FrmProp::Open(FrmMain *main, QWidget *openerDesk)
{
    // A window already open comes forward as it is: openerDesk is ignored and g_PropReportID is
    // not read again, so the schedule being edited stays the same.
    if (FrmProp *open = s_instance.bringForward())
        return open;
    auto *dialog = new FrmProp;
    // A fixed small border with a close box only.
    if (QMdiSubWindow *frame = s_instance.show(dialog, main ? main->mdiArea() : nullptr,
                                               Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint))
        frame->setFixedSize(frame->sizeHint());
    // Loading reports its own errors and the window stays open after one, so the caller gets a
    // window in either case. If the stored row could not be read, OK refuses to save.
    dialog->Form_Load(openerDesk);
    return dialog;
}

QWidget *FrmProp::outerWindow()
{
    // Inside the desktop area the parent is the frame that carries the title bar; opened without
    // an area, the form is its own outer window.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return frame;
    return this;
}

QString FrmProp::reportId() const
{
    return txtID->text();
}

// --- the window ----------------------------------------------------------------------------

QWidget *FrmProp::page(int index, const QString &title)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("fraStrip%1").arg(index));
    // The tab's position follows from the order of the calls in build(), while index only names
    // the page. showRefusal picks tabs by number, so a page added or moved in between means
    // changing the numbers there as well.
    TabStrip1->addTab(page, title);
    return page;
}

void FrmProp::build()
{
    // Holds the schedule's number from loading until OK or Refresh. Because both read it from
    // here, a later change of g_PropReportID cannot redirect a save to another schedule.
    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->hide();

    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setGeometry(TwipsRect(120, 120, 5175, 6375));

    QWidget *general = page(0, QStringLiteral("General"));
    QLabel *titleLabel = label(general, QStringLiteral("Title:"), 120, 270, 1200);
    txtTitle = PlaceControl(new QLineEdit(general), "txtTitle", 1320, 240, 3495, 315);
    titleLabel->setBuddy(txtTitle);
    auto *rule = new QFrame(general);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(TwipsRect(120, 720, 4695, 30));
    QLabel *pathLabel = label(general, QStringLiteral("File Name:"), 120, 900, 1200);
    txtPath = PlaceControl(new QLineEdit(general), "txtPath", 1320, 870, 3495, 315);
    pathLabel->setBuddy(txtPath);
    greyed(txtPath, true);
    QLabel *folderLabel = label(general, QStringLiteral("Folder Name:"), 120, 1380, 1200);
    cmbFolder = PlaceControl(new FolderComboBox(general), "cmbFolder", 1320, 1350, 2415, 315);
    folderLabel->setBuddy(cmbFolder);
    cmbFolder->setEditable(true);
    cmbFolder->setInsertPolicy(QComboBox::NoInsert);
    cmdFolder = PlaceControl(new QPushButton(QStringLiteral("Select..."), general), "cmdFolder", 3840, 1350, 975, 315);
    nameByToolTip(cmdFolder, QStringLiteral("Choose the folder the schedule is filed in"));
    QLabel *formatLabel = label(general, QStringLiteral(" Format:"), 120, 1860, 1200);
    cmbFormat = PlaceControl(new QComboBox(general), "cmbFormat", 1320, 1830, 3495, 315);
    formatLabel->setBuddy(cmbFormat);
    cmbFormat->setEditable(true);
    cmbFormat->setInsertPolicy(QComboBox::NoInsert);
    cmbFormat->addItems({QStringLiteral("Acrobat Format (PDF)"), QStringLiteral("DHTML"), QStringLiteral("MS Excel"),
                         QStringLiteral("MS Word"), QStringLiteral("Rich Text")});
    cmbFormat->setEditText(QString());
    QLabel *descriptionLabel = label(general, QStringLiteral("Description:"), 120, 2340);
    txtDesc = PlaceControl(new QPlainTextEdit(general), "txtDesc", 120, 2580, 4695, 1215);
    descriptionLabel->setBuddy(txtDesc);
    txtDesc->setReadOnly(true);
    QPalette grey = txtDesc->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    txtDesc->setPalette(grey);
    auto *refresh =
        PlaceControl(new QGroupBox(QStringLiteral("Report Refresh"), general), "fraRefresh", 120, 3960, 4695, 1695);
    auto *refreshText =
        new QLabel(QStringLiteral("If the report file has been changed outside of QBX, you will need to "
                                  "refresh the report object in the QBX system."),
                   refresh);
    refreshText->setWordWrap(true);
    refreshText->setGeometry(TwipsRect(120, 300, 4455, 780));
    cmdRefresh = PlaceControl(new QPushButton(QStringLiteral("Refresh"), refresh), "cmdRefresh", 3480, 1140, 1095, 375);
    connect(cmdFolder, &QPushButton::clicked, this, &FrmProp::cmdFolder_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &FrmProp::cmdRefresh_Click);

    QWidget *schedule = page(1, QStringLiteral("Schedule"));
    auto *run = PlaceControl(new QGroupBox(QStringLiteral("Run this Report"), schedule), "fraRun", 120, 240, 4695, 2055);
    m_frequency = new QButtonGroup(this);
    m_frequency->setExclusive(true);
    // The loop fills the four members through their addresses and puts the buttons at 360, 750,
    // 1140 and 1530 twips; the last one ends at 1830, inside the frame's height of 2055. A fifth
    // would need a taller frame.
    int top = 360;
    for (auto [option, name, text] :
         {std::tuple{&optDaily, "optDaily", "Daily"}, std::tuple{&optWeekly, "optWeekly", "Weekly"},
          std::tuple{&optWeekDays, "optWeekDays", "Week Days Only"},
          std::tuple{&optMonthly, "optMonthly", "Monthly"}}) {
        *option = PlaceControl(new QRadioButton(QLatin1String(text), run), name, 360, top, 2535, 300);
        m_frequency->addButton(*option);
        top += 390;
    }
    QLabel *runTimeLabel = label(schedule, QStringLiteral("Run Time:"), 120, 2520);
    msExec = PlaceControl(new QLineEdit(schedule), "msExec", 1200, 2490, 1095, 315);
    runTimeLabel->setBuddy(msExec);
    // The mask admits digits only but knows no limits, so 27:80 can be typed. Refusing a run time
    // is left to ScheduleProperties::Check when OK is pressed.
    msExec->setInputMask(QStringLiteral("99:99;_"));

    QWidget *parameters = page(2, QStringLiteral("Parameters"));
    QLabel *parametersLabel = label(parameters, QStringLiteral("Prompts and Parameters"), 120, 240, 4695);
    lblParNote = PlaceControl(new QLabel(ReportNotOpened, parameters), "lblParNote", 120, 600, 4695, 735);
    lblParNote->setWordWrap(true);
    lblParNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its place overlaps the list below it, which starts at 480. showReportNotOpened moves the
    // list down before both are seen together.
    lblParNote->hide();
    lsvPar = PlaceControl(new KeyedItemList(parameters), "lsvPar", 120, 480, 4695, 4215);
    lsvPar->setListName(parametersLabel->text());
    lsvPar->setView(KeyedItemList::Details);
    lsvPar->setFullRowSelect(true);
    lsvPar->addColumn(QStringLiteral("Parameter Name"));
    lsvPar->addColumn(QStringLiteral("Parameter Value"));
    lsvPar->setColumnWidth(0, twips::toPixels(2100));
    lsvPar->setColumnWidth(1, twips::toPixels(2400));
    cmdSet = PlaceControl(new QPushButton(QStringLiteral("Set Parameters"), parameters), "cmdSet", 120, 4860, 1815, 375);
    cmdClear =
        PlaceControl(new QPushButton(QStringLiteral("Clear Parameters"), parameters), "cmdClear", 2040, 4860, 1815, 375);
    connect(cmdSet, &QPushButton::clicked, this, &FrmProp::cmdSet_Click);
    connect(cmdClear, &QPushButton::clicked, this, &FrmProp::cmdClear_Click);

    QWidget *formula = page(3, QStringLiteral("Formula"));
    QLabel *formulaLabel = label(formula, QStringLiteral("Record Selection Formula"), 120, 240, 4695);
    txtRecForm = PlaceControl(new QPlainTextEdit(formula), "txtRecForm", 120, 480, 4695, 4215);
    formulaLabel->setBuddy(txtRecForm);
    txtRecForm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtRecForm->setTabChangesFocus(true);
    cmdTest = PlaceControl(new QPushButton(QStringLiteral("&Test..."), formula), "cmdTest", 3720, 4860, 1095, 375);
    connect(cmdTest, &QPushButton::clicked, this, &FrmProp::cmdTest_Click);

    QWidget *logon = page(4, QStringLiteral("Report Logon"));
    auto *logonText = new QLabel(QStringLiteral("Log-on details for the database (used for OLEDB connections)"), logon);
    logonText->setWordWrap(true);
    logonText->setGeometry(TwipsRect(120, 240, 4695, 480));
    Check1 = PlaceControl(new QCheckBox(QStringLiteral("Dabase Login required?"), logon), "Check1", 120, 840, 3615, 300);
    QLabel *userLabel = label(logon, QStringLiteral("User Name"), 120, 1380);
    txtUserName = PlaceControl(new QLineEdit(logon), "txtUserName", 1320, 1350, 3000, 315);
    userLabel->setBuddy(txtUserName);
    QLabel *passwordLabel = label(logon, QStringLiteral("Password"), 120, 1860);
    txtPassword = PlaceControl(new QLineEdit(logon), "txtPassword", 1320, 1830, 3000, 315);
    passwordLabel->setBuddy(txtPassword);
    txtPassword->setEchoMode(QLineEdit::Password);
    // The check box starts unticked and toggled reports changes only, so the matching state of the
    // two boxes is set by hand here.
    setLogOnEditable(false);
    connect(Check1, &QCheckBox::toggled, this, &FrmProp::Check1_Click);

    QWidget *email = page(5, QStringLiteral("Email"));
    cmdBrowse = PlaceControl(new QPushButton(QStringLiteral("To..."), email), "cmdBrowse", 120, 240, 975, 315);
    nameByToolTip(cmdBrowse, QStringLiteral("Pick recipients from the address book"));
    txtSendTo = PlaceControl(new QLineEdit(email), "txtSendTo", 1200, 240, 3615, 315);
    // Its label is the button beside it.
    txtSendTo->setAccessibleName(QStringLiteral("To..."));
    QLabel *subjectLabel = label(email, QStringLiteral("Subject:"), 120, 750);
    txtSubject = PlaceControl(new QLineEdit(email), "txtSubject", 1200, 720, 3615, 315);
    subjectLabel->setBuddy(txtSubject);
    QLabel *messageLabel = label(email, QStringLiteral("Message:"), 120, 1200);
    txtMsg = PlaceControl(new QPlainTextEdit(email), "txtMsg", 120, 1440, 4695, 3255);
    messageLabel->setBuddy(txtMsg);
    txtMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMsg->setTabChangesFocus(true);
    connect(cmdBrowse, &QPushButton::clicked, this, &FrmProp::cmdBrowse_Click);

    // These are the boxes cleanUp has a branch for, and cleanUpAll walks the same set. A box that
    // needs cleaning has to be added in all three places.
    for (QObject *box : std::initializer_list<QObject *>{txtTitle, txtSubject, txtMsg, txtRecForm, txtSendTo})
        box->installEventFilter(this);

    cmdOk = PlaceControl(new QPushButton(QStringLiteral("&OK"), this), "cmdOk", 3000, 6600, 1095, 375);
    cmdCancel = PlaceControl(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel", 4200, 6600, 1095, 375);
    cmdOk->setDefault(true);
    // Has to follow the creation of the pages and of both buttons, because it widens the former
    // and moves the latter.
    fitTabs();
    connect(cmdOk, &QPushButton::clicked, this, &FrmProp::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmProp::cmdCancel_Click);
    MakeChoicesAccessible(*this);
}

void FrmProp::fitTabs()
{
    // The six tabs in one row: where the desktop's font makes them wider than the strip as
    // designed, the dialog grows by the difference instead of hiding tabs behind scroll arrows.
    const int extra = TabStrip1->tabBar()->sizeHint().width() + twips::toPixels(240) - TabStrip1->width();
    // With a strip 345 pixels wide, a margin of 16 and tabs that need 380, extra is 380 + 16 - 345
    // = 51. Where the tabs fit, the result is zero or less and the designed size stays.
    if (extra <= 0)
        return;
    // This still happens inside the constructor, so Open measures the frame around the final size.
    setFixedSize(width() + extra, height());
    TabStrip1->resize(TabStrip1->width() + extra, TabStrip1->height());
    for (int i = 0; i < TabStrip1->count(); ++i)
        widenRightEdge(TabStrip1->widget(i), extra);
    for (QPushButton *button : {cmdOk, cmdCancel})
        button->move(button->x() + extra, button->y());
}

// --- loading and closing -------------------------------------------------------------------

DeskWindow *FrmProp::owner() const
{
    // The widget is cast back to its DeskWindow side at each use. Null means that no desk window
    // was found at loading or that the widget is not there any more, so callers have to test the
    // result.
    return m_owner ? dynamic_cast<DeskWindow *>(m_owner.data()) : nullptr;
}

void FrmProp::Form_Load(QWidget *openerDesk)
{
    TabStrip1->setCurrentIndex(0);
    txtTitle->setFocus();
    // An opener that is null or no desk window is replaced by the active one. If there is none
    // either, nothing is disabled and Form_Unload has nothing to restore.
    DeskWindow *desk = openerDesk ? dynamic_cast<DeskWindow *>(openerDesk) : nullptr;
    if (!desk)
        desk = ActiveDesk();
    if (desk) {
        desk->setToolbarButtonEnabled(NewPackageButton, true);
        // Remembering the window in m_owner belongs with disabling it: Form_Unload enables
        // whatever m_owner names, and without it the desk would stay disabled.
        desk->widget()->setEnabled(false);
        m_owner = desk->widget();
    }
    BusyScope busy;
    txtID->setText(g_PropReportID);
    Schedule stored;
    try {
        stored = ScheduleProperties::Load(txtID->text().toInt());
        txtTitle->setText(stored.title);
        txtPath->setText(stored.originalPath);
        cmbFolder->setEditText(stored.folder);
        // The box shows hh:mm; a time stored with a one-digit hour reads the same way.
        const QTime runAt = stored.runAt.time();
        // A time that cannot be read as one is shown as the stored text, so the user sees what is
        // there instead of an empty box.
        msExec->setText(runAt.isValid() ? runAt.toString(QStringLiteral("hh:mm")) : stored.runAt.text());
        txtSendTo->setText(stored.sendTo);
        txtSubject->setText(stored.subject);
        txtMsg->setPlainText(stored.message);
        cmbFormat->setEditText(stored.format);
        // Without a stored log-on the name and password boxes stay empty and read-only. Ticking
        // the box here also runs Check1_Click, which sets the same state once more.
        if (stored.logOn) {
            txtUserName->setText(stored.userName);
            txtPassword->setText(stored.password);
            setLogOnEditable(true);
            Check1->setChecked(true);
        }
        // Kept for OK: a stored value that matches none of the four options leaves every button
        // unchecked, and FrequencyToStore then gets None together with this value.
        m_storedFrequency = stored.frequency;
        switch (FrequencyOptionFor(stored.frequency)) {
        case FrequencyOption::Daily:
            optDaily->setChecked(true);
            break;
        case FrequencyOption::Weekly:
            optWeekly->setChecked(true);
            break;
        case FrequencyOption::WeekDays:
            optWeekDays->setChecked(true);
            break;
        case FrequencyOption::Monthly:
            optMonthly->setChecked(true);
            break;
        case FrequencyOption::None:
            break;
        }
        txtRecForm->setPlainText(stored.selectionForm);
        for (int i = 0; i < stored.parameters.size(); ++i) {
            const StoredParameter &parameter = stored.parameters[i];
            // The position is added because names may repeat, yet two keys can still meet: A1 as
            // the 1st parameter and A as the 11th both give A11, so the later one becomes A11_.
            // The key only identifies the row; the first column shows the plain name.
            QString key = parameter.name + QString::number(i + 1);
            while (lsvPar->contains(key))
                key += u'_';
            lsvPar->addItem(key, parameter.name, 0);
            lsvPar->setSubItem(key, 1, parameter.value.toString());
        }

        // Set as the last step, so a failure anywhere above leaves it false and OK cannot write
        // half-filled boxes over the stored schedule.
        m_loaded = true;
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        // Released by hand, because the error box below waits for the user and the scope would
        // otherwise last until the method returns.
        busy.release();
        ShowError(error.description, int(error.number));
        return;
    }

    // The row is in the boxes: what OK saves. Without its report (the file was moved, say) the
    // schedule still runs from its cache copy, so its other fields stay editable.
    try {
        // The file the user chose, not the cache copy.
        std::shared_ptr<ReportSession> report = g_CrApp().openReport(stored.originalPath);
        // The global and this window share one report object from here on. Another window may
        // replace the global later, which is why the buttons work on m_report.
        g_CrReport = report;
        if (stored.logOn)
            LogOnToEveryTable(*report, stored.userName, stored.password);
        txtDesc->setPlainText(report->description());
        // A report without parameters has nothing to set or clear, so both buttons are switched
        // off.
        const bool hasParameters = report->parameterCount() > 0;
        cmdSet->setEnabled(hasParameters);
        cmdClear->setEnabled(hasParameters);
        // Taken over only after log-on and reading have succeeded. After a failure it stays null,
        // and the methods that need a report return early.
        m_report = std::move(report);
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        showReportNotOpened();
        busy.release();
        ShowError(error.description, int(error.number));
    }
}

void FrmProp::showReportNotOpened()
{
    // Only what needs the open report is switched off; OK, the folder choice and the recipients
    // stay usable.
    for (QPushButton *needsReport : {cmdSet, cmdClear, cmdTest, cmdRefresh})
        needsReport->setEnabled(false);
    lblParNote->show();
    const QRect list = lsvPar->geometry();
    const int below = lblParNote->geometry().bottom() + twips::toPixels(60);
    // The top moves below the note while the bottom edge stays. In twips the note ends at 600 +
    // 735 = 1335, so the list starts at 1395 and, with its bottom at 4695, is 3300 high instead of
    // 4215.
    lsvPar->setGeometry(list.x(), below, list.width(), list.bottom() - below);
}

void FrmProp::Form_Unload()
{
    // Reached from the close event and again from the destructor. Without the guard, the second
    // call could enable a desk window that something else has disabled in the meantime.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The window it was opened from, even when another one became active meanwhile.
    if (DeskWindow *desk = owner()) {
        desk->setToolbarButtonEnabled(PreviewButton, false);
        desk->widget()->setEnabled(true);
    }
}

void FrmProp::closeEvent(QCloseEvent *event)
{
    // Gives the desk window back when this one closes, without waiting for its destruction.
    Form_Unload();
    QWidget::closeEvent(event);
}

void FrmProp::cmdCancel_Click()
{
    // Nothing from the boxes is stored, but a Refresh already carried out is not undone.
    UnloadWindow(this);
}

void FrmProp::keyPressEvent(QKeyEvent *event)
{
    // This is a plain widget and not a QDialog, so Esc and Enter have no meaning of their own and
    // the default button does not react by itself. The keys arrive here only if the focused box
    // did not use them: in the message and formula boxes Enter starts a new line.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        PressForEnter(this, cmdOk);
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- the boxes -----------------------------------------------------------------------------

void FrmProp::setLogOnEditable(bool editable)
{
    // The texts stay either way; OK stores them as they stand.
    greyed(txtUserName, !editable);
    greyed(txtPassword, !editable);
}

void FrmProp::Check1_Click()
{
    // Runs for every change of the tick, including the one made by Form_Load.
    setLogOnEditable(Check1->isChecked());
}

void FrmProp::cleanUp(QObject *box)
{
    // The box is recognised by its address, and an object without a branch is left alone. The
    // clean-ups run at each loss of focus and again on OK, so repeating one on a clean text must
    // not change it further.
    if (box == txtTitle || box == txtSubject) {
        StripQuotes(*static_cast<QLineEdit *>(box));
    } else if (box == txtMsg) {
        const QString stripped = StripQuotes(txtMsg->toPlainText());
        // Setting an equal text would still reset the cursor and the undo history.
        if (stripped != txtMsg->toPlainText())
            txtMsg->setPlainText(stripped);
    } else if (box == txtRecForm) {
        // The formula language quotes texts with double quotes; the same length keeps the cursor.
        const QString quoted = FormulaQuotes(txtRecForm->toPlainText());
        if (quoted == txtRecForm->toPlainText())
            return;
        const int position = txtRecForm->textCursor().position();
        txtRecForm->setPlainText(quoted);
        QTextCursor cursor = txtRecForm->textCursor();
        cursor.setPosition(position);
        txtRecForm->setTextCursor(cursor);
    } else if (box == txtSendTo) {
        // A list that is not empty ends with a semicolon, so another recipient can be appended:
        // ann becomes ann; while ann; and an empty box stay as they are. Testing the end first
        // keeps repeated runs from piling up semicolons.
        QString text = txtSendTo->text();
        if (!text.isEmpty() && !text.endsWith(u';'))
            text += u';';
        txtSendTo->setText(StripQuotes(std::as_const(text)));
    }
}

void FrmProp::cleanUpAll()
{
    for (QObject *box : std::initializer_list<QObject *>{txtTitle, txtSubject, txtMsg, txtRecForm, txtSendTo})
        cleanUp(box);
}

bool FrmProp::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the cleaned boxes only, so watched is one of them. The event itself is
    // passed on, as the box still has to handle losing the focus.
    if (event->type() == QEvent::FocusOut)
        cleanUp(watched);
    return QWidget::eventFilter(watched, event);
}

QStringList FrmProp::listValues() const
{
    // Reads the value column only. The names are left out, so a value's place in the result is
    // what ties it to its parameter.
    QStringList values;
    for (const QString &key : lsvPar->keys())
        values << lsvPar->subItem(key, 1);
    return values;
}

// --- the buttons ---------------------------------------------------------------------------

void FrmProp::cmdFolder_Click()
{
    // The result can be ignored: after Cancel the box keeps its text.
    FrmFolders::PickInto(*cmbFolder, this);
}

void FrmProp::cmdBrowse_Click()
{
    PickRecipients(*txtSendTo);
}

void FrmProp::cmdSet_Click()
{
    if (!m_report)
        return;
    // Must be set before the dialog is built, because FrmPar reads the tag in its constructor and
    // again on OK. The values go to this window's report and list; the stored schedule changes
    // only with OK here.
    g_ParCaller = QStringLiteral("frmPar");
    FrmPar::ShowModal(m_report, lsvPar, this);
}

void FrmProp::cmdClear_Click()
{
    if (!m_report)
        return;
    // The list is emptied even if the report refuses to clear its values. OK then gathers no
    // values at all, and Check decides whether that is acceptable.
    IgnoringFailure([this] { ClearParameters(*m_report); });
    lsvPar->clear();
}

void FrmProp::cmdTest_Click()
{
    if (!m_report)
        return;
    // The test uses the formula and values as they stand in the window, saved or not. The formula
    // is cleaned first because this method can run without the box having lost the focus.
    cleanUp(txtRecForm);
    PrepareTestRun(*m_report, listValues(), txtRecForm->toPlainText());
    // ShowPreviewWindow takes no argument, so the report reaches it through the global, which has
    // to be set before the call and may by now hold another window's report.
    g_CrReport = m_report;
    // A preview still open takes this report with the values as they are now.
    ShowPreviewWindow();
}

void FrmProp::cmdRefresh_Click()
{
    if (!m_report) {
        MsgBox(NotLoaded, MessageButtons::OK, MessageIcon::Exclamation);
        return;
    }
    BusyScope busy;
    try {
        // Works on the stored schedule by its number straight away, without waiting for OK and
        // without the edited boxes.
        ScheduleProperties::Refresh(txtID->text().toInt(), *m_report);
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        busy.release();
        ShowError(error.description, int(error.number));
    }
}

void FrmProp::showRefusal(const SaveRefusal &refusal)
{
    using Field = SaveRefusal::Field;
    // The numbers are the tab positions from build(): 0 General, 1 Schedule, 2 Parameters, 3
    // Formula, 5 Email. The tab is switched before the focus is set, since a box on a hidden page
    // cannot take typing.
    switch (refusal.field) {
    case Field::Folder:
        TabStrip1->setCurrentIndex(0);
        cmbFolder->setFocus();
        break;
    case Field::Format:
        TabStrip1->setCurrentIndex(0);
        cmbFormat->setFocus();
        break;
    case Field::RunTime:
        TabStrip1->setCurrentIndex(1);
        msExec->setFocus();
        break;
    case Field::Parameters:
        TabStrip1->setCurrentIndex(2);
        // The refusal names no single row, so showing the list is enough.
        break;
    case Field::Formula:
        TabStrip1->setCurrentIndex(3);
        // The position still fits the text, because cmdOk_Click cleaned the box before the check
        // and nothing has changed it since.
        ShowFormulaFault(*txtRecForm, FormulaFault{refusal.text, refusal.position});
        break;
    case Field::SendTo:
        TabStrip1->setCurrentIndex(5);
        txtSendTo->setFocus();
        break;
    }
}

void FrmProp::cmdOk_Click()
{
    // Without the stored row the boxes are empty or half filled, and saving them would overwrite
    // the schedule with that.
    if (!m_loaded) {
        MsgBox(NotLoaded, MessageButtons::OK, MessageIcon::Exclamation);
        return;
    }
    // Has to come before the boxes are read: pressing Enter can bring control here while the box
    // being edited still has the focus and is not yet cleaned.
    cleanUpAll();
    // Stays None if no option is checked, which happens when the stored frequency matched none of
    // them and the user chose nothing.
    FrequencyOption selected = FrequencyOption::None;
    if (optDaily->isChecked())
        selected = FrequencyOption::Daily;
    else if (optWeekly->isChecked())
        selected = FrequencyOption::Weekly;
    else if (optWeekDays->isChecked())
        selected = FrequencyOption::WeekDays;
    else if (optMonthly->isChecked())
        selected = FrequencyOption::Monthly;

    // Carries what the user can edit. The file path is shown read-only and is not copied, so that
    // field keeps its default value here.
    Schedule edited;
    edited.id = txtID->text().toInt();
    edited.title = txtTitle->text();
    edited.sendTo = txtSendTo->text();
    edited.subject = txtSubject->text();
    edited.message = txtMsg->toPlainText();
    edited.runAt = StoredTime::fromText(msExec->text());
    // Both the choice and the value read at loading are passed, so a frequency the four options
    // cannot express is still known when the stored value is worked out.
    edited.frequency = FrequencyToStore(selected, m_storedFrequency);
    edited.format = cmbFormat->currentText();
    edited.selectionForm = txtRecForm->toPlainText();
    edited.folder = cmbFolder->currentText();
    edited.logOn = Check1->isChecked();
    edited.userName = txtUserName->text();
    edited.password = txtPassword->text();
    // The names are passed empty, so only the order ties the values to the parameters. Sorting or
    // filtering the list would assign them wrongly.
    for (const QString &value : listValues())
        edited.parameters.append({QString(), value});

    try {
        // Checking comes first, so a refused value leaves the stored schedule as it was. The
        // report pointer is null if the report did not open, and both calls have to cope with
        // that.
        if (const std::optional<SaveRefusal> refusal = ScheduleProperties::Check(edited, m_report.get())) {
            MsgBox(refusal->text, MessageButtons::OK, MessageIcon::Exclamation);
            showRefusal(*refusal);
            return;
        }
        // False means that the schedule no longer exists. The window stays open, so what was typed
        // is not lost with it.
        if (!ScheduleProperties::Save(edited, m_report.get())) {
            MsgBox(ScheduleProperties::ScheduleGone, MessageButtons::OK, MessageIcon::Exclamation);
            return;
        }
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        ShowError(error.description, int(error.number));
        return;
    }
    // Reached only after a successful save; each refusal or failure above returns with the window
    // still open.
    UnloadWindow(this);
}

} // namespace qb
