/*
 * Runs a four-step wizard that gathers reports, a shared schedule and mail settings, then stores
 * them as one package. The steps are built once as frames lying over each other; showStep makes
 * one visible, and Next goes on when the PackageSteps check of the current step passes. Added
 * reports enter m_draft at once, while collectDraft copies the field values just before
 * StorePackage. Parameter answers, the report counter, the format and the mail flag pass through
 * g_ globals, so the order in which they are set and read matters. While m_finishing is set,
 * Cancel, Back, adding and removing do nothing.
 */
#include "editors/frmwiz.h"

#include "desktop/commands/deskwindow.h"
#include "desktop/frmmain.h"
#include "desktop/widgets/accessiblechoice.h"
#include "desktop/widgets/firstfield.h"
#include "desktop/widgets/keyeditemlist.h"
#include "desktop/widgets/tooltipname.h"
#include "desktop/widgets/keyedtree.h"
#include "desktop/widgets/placecontrol.h"
#include "editors/editoricons.h"
#include "editors/enterkey.h"
#include "editors/frmpar.h"
#include "editors/frmwizdone.h"
#include "editors/packagereporttitle.h"
#include "editors/packagesteps.h"
#include "editors/packagestore.h"
#include "editors/packagewizardpictures.h"
#include "editors/twipsgeometry.h"
#include "engine/busyscope.h"
#include "engine/enginecontext.h"
#include "engine/engineerror.h"
#include "engine/enginereport.h"
#include "engine/errorinfo.h"
#include "engine/globals.h"
#include "engine/mailprocedures.h"
#include "engine/programfolder.h"
#include "engine/prompting.h"
#include "engine/registry.h"
#include "engine/reportsession.h"
#include "engine/sharedprocedures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qb {

namespace {

SingleChildWindow<FrmWiz> s_instance;

// Both pictures can be number 1 because they are registered with different widgets: the folder
// picture with dirList, the report picture with filList and lsvReports.
constexpr int FolderPicture = 1;
constexpr int ReportPicture = 1;
// Marks a drag as coming from filList. The drop side tests only for this format and does not read
// the payload.
const QString ReportFileMime = QStringLiteral("application/x-quillbay-report-file");
const QString BrowseTitle = QStringLiteral("Browse for Folder");

// Positions and width are in twips and go through TwipsRect; the height is fixed at 255, one line
// of text.
QLabel *caption(QWidget *parent, const QString &text, int left, int top, int width = 2535)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(TwipsRect(left, top, width, 255));
    return label;
}

// In a scroll area the viewport, not the view itself, receives mouse and drop events, so filters
// and drop acceptance must be set there. A view that is no scroll area is returned as it is. The
// filters sit on the view current when they were installed, which is why setView is called before
// them.
QWidget *viewportOf(KeyedItemList *list)
{
    auto *view = qobject_cast<QAbstractScrollArea *>(list->currentView());
    return view ? view->viewport() : list->currentView();
}

} // namespace

FrmWiz::FrmWiz(FrmMain *main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmWiz"));
    setWindowTitle(QStringLiteral("Multiple Reports Wizard"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    setFixedSize(TwipsSize(ClientWidth, ClientHeight));
    build();
}

FrmWiz::~FrmWiz() = default;

FrmWiz *FrmWiz::instance()
{
    return s_instance.window();
}

// An open wizard is returned without running Form_Load again, so what the user has entered stays.
FrmWiz *FrmWiz::Open(FrmMain *main)
{
    if (FrmWiz *open = s_instance.window()) {
        // While a Finish stores the package the wizard stays hidden; it is about to go.
        if (!open->m_finishing)
            s_instance.bringForward();
        return open;
    }
    auto *wizard = new FrmWiz(main);
    // A fixed single border and a title bar without control box.
    s_instance.show(wizard, main ? main->mdiArea() : nullptr,
                    Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Comes after show because Form_Load sizes the MDI frame, and outerWindow can find that frame
    // only once the wizard has been placed in it.
    wizard->Form_Load();
    return wizard;
}

// Inside the MDI area the wizard's parent is a QMdiSubWindow. Hiding, showing or sizing has to act
// on that frame, or an empty frame would stay on screen.
QWidget *FrmWiz::outerWindow()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return frame;
    return this;
}

// --- the window ----------------------------------------------------------------------------

void FrmWiz::build()
{
    auto *Dunny = new QLabel(this);
    Dunny->setObjectName(QStringLiteral("Dunny"));
    Dunny->setGeometry(TwipsRect(0, 0, 1455, ClientHeight));
    Dunny->setAutoFillBackground(true);
    QPalette navy = Dunny->palette();
    navy.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    Dunny->setPalette(navy);
    m_picture = new QLabel(Dunny);
    m_picture->setObjectName(QStringLiteral("Image1"));
    // Keeps the picture at two to three in whole pixels: a strip 97 wide gives a height of 97 * 3
    // / 2 = 145.
    m_picture->setGeometry(0, 0, Dunny->width(), Dunny->width() * 3 / 2);
    m_picture->setPixmap(WizardPicture(m_picture->width(), m_picture->height()));

    buildStep1();
    buildStep2();
    buildStep3();
    buildStep4();

    cmdBack = PlaceControl(new QPushButton(QStringLiteral("< Back"), this), "cmdBack", 3240, 4800, 1215, 375);
    cmdSave = PlaceControl(new QPushButton(NextCaption, this), "cmdSave", 4560, 4800, 1215, 375);
    cmdCancel = PlaceControl(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel", 6000, 4800, 1215, 375);
    cmdBack->setEnabled(false);
    connect(cmdBack, &QPushButton::clicked, this, &FrmWiz::cmdBack_Click);
    connect(cmdSave, &QPushButton::clicked, this, &FrmWiz::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmWiz::cmdCancel_Click);
    MakeChoicesAccessible(*this);
    // Must stay last: it touches all four step frames as well as cmdBack and cmdSave, so these
    // have to exist by now.
    showStep(1);
}

// Makes the empty frame and heading for one step and records it in m_steps, where step 1 is at
// index 0. The number must be 1 to 4. The caller puts its fields into the returned frame, so
// hiding the frame hides them too.
QFrame *FrmWiz::buildStep(int number, const QString &title)
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Step%1").arg(number));
    frame->setGeometry(TwipsRect(1440, 0, 5895, 4575));
    auto *heading = new QLabel(title, frame);
    heading->setObjectName(QStringLiteral("lblStep%1").arg(number));
    QFont big = heading->font();
    big.setPointSizeF(12);
    big.setBold(true);
    heading->setFont(big);
    heading->setGeometry(TwipsRect(240, 180, 5535, 480));
    auto *rule = new QFrame(frame);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(TwipsRect(240, 690, 5415, 30));
    m_steps[number - 1] = frame;
    return frame;
}

void FrmWiz::buildStep1()
{
    QFrame *step = buildStep(1, QStringLiteral("Step 1 of 4: Report Set up"));
    QLabel *titleLabel = caption(step, QStringLiteral("Package Title"), 360, 1080);
    txtTitle = PlaceControl(new QLineEdit(step), "txtTitle", 360, 1360, 5175, 315);
    titleLabel->setBuddy(txtTitle);
    // Lets eventFilter run cleanUp on the title when it loses the focus.
    txtTitle->installEventFilter(this);
}

void FrmWiz::buildStep2()
{
    QFrame *step = buildStep(2, QStringLiteral("Step 2 of 4: Schedule Set Up"));
    QLabel *formatLabel = caption(step, QStringLiteral("Report Format"), 360, 900);
    cmbFormat1 = PlaceControl(new QComboBox(step), "cmbFormat1", 360, 1140, 2535, 315);
    formatLabel->setBuddy(cmbFormat1);
    cmbFormat1->addItems({QStringLiteral("Acrobat Format (PDF)"), QStringLiteral("HTML"), QStringLiteral("MS Excel"),
                          QStringLiteral("MS Word"), QStringLiteral("Rich Text")});
    // Nothing is preselected, so currentText stays empty until the user picks a format, and
    // checkSchedule is given that empty text.
    cmbFormat1->setCurrentIndex(-1);
    QLabel *frequencyLabel = caption(step, QStringLiteral("Frequency"), 3000, 900);
    cmbFreq1 = PlaceControl(new QComboBox(step), "cmbFreq1", 3000, 1140, 2535, 315);
    frequencyLabel->setBuddy(cmbFreq1);
    // The text of the entry is itself the value passed to checkSchedule and stored in the draft,
    // so rewording an entry changes data and not just the display.
    cmbFreq1->addItems(
        {QStringLiteral("Daily"), QStringLiteral("Monthly"), QStringLiteral("Quartely"), QStringLiteral("Weekly")});
    cmbFreq1->setCurrentIndex(-1);

    QLabel *startLabel = caption(step, QStringLiteral("Start Date"), 360, 1680);
    stDate1 = PlaceControl(new QDateEdit(step), "stDate1", 360, 1920, 2535, 315);
    startLabel->setBuddy(stDate1);
    QLabel *endLabel = caption(step, QStringLiteral("End Date"), 3000, 1680);
    enDate1 = PlaceControl(new QDateEdit(step), "enDate1", 3000, 1920, 2535, 315);
    endLabel->setBuddy(enDate1);
    for (QDateEdit *date : {stDate1, enDate1}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Form_Load presets the end date to 3000-12-31, so this limit must not fall below that.
        date->setMaximumDate(QDate(9999, 12, 31));
    }

    QLabel *timeLabel = caption(step, QStringLiteral("Execution Time"), 360, 2460);
    msTime = PlaceControl(new QLineEdit(step), "msTime", 360, 2700, 1215, 315);
    timeLabel->setBuddy(msTime);
    // The mask fixes the shape but not the range: 29:75 can be typed. Readers of this field
    // therefore go through PackageSteps::typedTime instead of using the text directly.
    msTime->setInputMask(QStringLiteral("99:99;_"));

    QLabel *destinationLabel = caption(step, QStringLiteral("Reports Destination"), 360, 3240);
    txtReport1 = PlaceControl(new QLineEdit(step), "txtReport1", 360, 3480, 4035, 315);
    destinationLabel->setBuddy(txtReport1);
    txtReport1->installEventFilter(this);
    cmdBrowse = PlaceControl(new QPushButton(QStringLiteral("Browse..."), step), "cmdBrowse", 4440, 3480, 1095, 315);
    // Beyond the frame's right edge, so it is never seen; it remains for callers of old.
    cmdBrowse1 = PlaceControl(new QPushButton(QStringLiteral("&Browse..."), step), "cmdBrowse1", 6000, 3480, 1095, 315);
    nameByToolTip(cmdBrowse, QStringLiteral("Choose the folder the reports are saved in"));
    nameByToolTip(cmdBrowse1, QStringLiteral("Add the selected report to the package"));
    connect(cmdBrowse, &QPushButton::clicked, this, &FrmWiz::cmdBrowse_Click);
    connect(cmdBrowse1, &QPushButton::clicked, this, &FrmWiz::cmdBrowse1_Click);
}

void FrmWiz::buildStep3()
{
    QFrame *step = buildStep(3, QStringLiteral("Step 3 of 4: Select Reports"));
    dirList = PlaceControl(new KeyedTree(step), "dirList", 360, 840, 2655, 1695);
    dirList->setHeaderHidden(true);
    dirList->setPicture(FolderPicture, FolderIcon());
    dirList->setToolTip(QStringLiteral("Key press to select another location"));
    dirList->setAccessibleName(QStringLiteral("Folders"));
    // The path is taken out as a string of its own before setReportFolder clears the node it came
    // from.
    connect(dirList, &KeyedTree::nodeDoubleClicked, this, [this](const QString &key) {
        if (!key.isEmpty())
            setReportFolder(dirList->nodeData(key).toString());
    });
    connect(dirList, &KeyedTree::keyPressed, this, [this](int key) {
        // Moving the focus on, and a modifier held for it, are no request for another place.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Shift || key == Qt::Key_Control ||
            key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_Escape)
            return;
        dirList_KeyDown();
    });

    filList = PlaceControl(new KeyedItemList(step), "filList", 3120, 840, 2415, 1695);
    filList->setPicture(ReportPicture, ReportFileIcon());
    filList->setView(KeyedItemList::List);
    filList->setListName(QStringLiteral("Reports in the folder"));
    // A double click, the arrow button and a drop on lsvReports all end in cmbBrowse1_Click, so a
    // report is opened and checked the same way however it is added.
    connect(filList, &KeyedItemList::itemDoubleClicked, this, &FrmWiz::cmbBrowse1_Click);
    viewportOf(filList)->installEventFilter(this);
    // Without tracking, Qt sends mouse moves only while a button is held, and the tooltip set in
    // eventFilter would not be updated on hovering.
    viewportOf(filList)->setMouseTracking(true);

    cmdFolder =
        PlaceControl(new QPushButton(QStringLiteral("Change directory..."), step), "cmdFolder", 360, 2640, 1815, 360);
    nameByToolTip(cmdFolder, QStringLiteral("Choose the folder whose reports are offered"));
    connect(cmdFolder, &QPushButton::clicked, this, &FrmWiz::cmdFolder_Click);
    cmbBrowse1 = PlaceControl(new QPushButton(step), "cmbBrowse1", 3120, 2640, 540, 360);
    cmbBrowse1->setIcon(ArrowIcon(true));
    nameByToolTip(cmbBrowse1, QStringLiteral("Add the selected report to the package"));
    Command1 = PlaceControl(new QPushButton(step), "Command1", 3720, 2640, 540, 360);
    Command1->setIcon(ArrowIcon(false));
    nameByToolTip(Command1, QStringLiteral("Remove the selected report from the package"));
    connect(cmbBrowse1, &QPushButton::clicked, this, &FrmWiz::cmbBrowse1_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmWiz::Command1_Click);

    lsvReports = PlaceControl(new KeyedItemList(step), "lsvReports", 360, 3120, 5175, 1395);
    lsvReports->setPicture(ReportPicture, ReportFileIcon());
    lsvReports->setView(KeyedItemList::List);
    lsvReports->setListName(QStringLiteral("Reports in the package"));
    // Qt delivers drag and drop events only to a widget that accepts drops; eventFilter then
    // decides which drags are taken.
    viewportOf(lsvReports)->setAcceptDrops(true);
    viewportOf(lsvReports)->installEventFilter(this);
}

void FrmWiz::buildStep4()
{
    QFrame *step = buildStep(4, QStringLiteral("Step 4 of 4: Email Set Up"));
    QLabel *recipientsLabel = caption(step, QStringLiteral("Email Recipient(s)"), 360, 900);
    txtRecipient = PlaceControl(new QLineEdit(step), "txtRecipient", 360, 1140, 4695, 315);
    recipientsLabel->setBuddy(txtRecipient);
    txtRecipient->installEventFilter(this);
    cmdTo = PlaceControl(new QPushButton(QStringLiteral("..."), step), "cmdTo", 5100, 1140, 435, 315);
    nameByToolTip(cmdTo, QStringLiteral("Pick recipients from the address book"));
    connect(cmdTo, &QPushButton::clicked, this, &FrmWiz::cmdTo_Click);
    chkMail = PlaceControl(new QCheckBox(QStringLiteral("Mail Reports?"), step), "chkMail", 360, 1560, 2535, 255);
    // Ticked before the signal is connected, because chkMail_Click also enables txtSubject and
    // txtMsg, which are not created yet.
    chkMail->setChecked(true);
    // However the box changes (mouse, Space, the accessibility layer), the recipients follow it.
    connect(chkMail, &QCheckBox::toggled, this, &FrmWiz::chkMail_Click);
    QLabel *subjectLabel = caption(step, QStringLiteral("Subject"), 360, 1980);
    txtSubject = PlaceControl(new QLineEdit(step), "txtSubject", 360, 2220, 5175, 315);
    subjectLabel->setBuddy(txtSubject);
    txtSubject->installEventFilter(this);
    QLabel *messageLabel = caption(step, QStringLiteral("Message Body"), 360, 2700);
    txtMsg = PlaceControl(new QPlainTextEdit(step), "txtMsg", 360, 2940, 5175, 1515);
    messageLabel->setBuddy(txtMsg);
    txtMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of being typed into the message, so the step can be
    // worked by keyboard.
    txtMsg->setTabChangesFocus(true);
    txtMsg->installEventFilter(this);
}

// --- opening, steps ------------------------------------------------------------------------

void FrmWiz::Form_Load()
{
    // Handling pending events can close the wizard, so the guarded pointer is tested before any
    // member is used.
    const QPointer<FrmWiz> self(this);
    QApplication::processEvents();
    if (!self)
        return;
    QWidget *outer = outerWindow();
    // The wizard has its own fixed size from the constructor. Here the frame around it is fixed
    // too, but not below its size hint, so its title bar and borders still fit.
    if (outer != this)
        outer->setFixedSize(TwipsSize(OuterWidth, OuterHeight).expandedTo(outer->sizeHint()));
    // Matches the ticked chkMail. Building the box did not run chkMail_Click, and a previous
    // wizard may have left "F" here.
    g_MailBatch = QStringLiteral("T");
    try {
        const QString folder = g_DefPath.isEmpty() ? ProgramFolder() : g_DefPath;
        // Checked here because setReportFolder does not test whether the folder exists. The throw
        // skips the rest of the block, so after the message the destination, time and dates keep
        // the values they were built with, and the wizard stays open.
        if (!QFileInfo(folder).isDir())
            throw EngineError(EngineError::PathFileAccessNumber, QStringLiteral("Path not found: %1").arg(folder));
        setReportFolder(folder);
        txtReport1->setText(g_OutputDir);
        const QDateTime now = context().clock->now();
        msTime->setText(now.toString(QStringLiteral("hh:mm")));
        stDate1->setDate(now.date());
        enDate1->setDate(QDate(3000, 12, 31));
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        MsgBox(QStringLiteral("An error occured. ") + error.text(), MessageButtons::OK, MessageIcon::Exclamation);
    }
    txtTitle->setFocus();
}

// Sets the visible frame, the Back button and the caption of cmdSave together. That caption is
// more than a label: cmdSave_Click reads it to choose between going on and finishing.
void FrmWiz::showStep(int number)
{
    m_step = number;
    for (int i = 0; i < 4; ++i)
        m_steps[i]->setVisible(i == number - 1);
    cmdBack->setEnabled(number > 1);
    cmdSave->setText(number == 4 ? FinishCaption : NextCaption);
    // The keyboard goes on in the step shown. The reports are picked in the file list: any key in
    // the folder list before it opens a folder browser.
    if (number == 3)
        filList->setFocus();
    else
        FocusFirstField(*m_steps[number - 1]);
}

void FrmWiz::warn(const QString &text)
{
    MsgBox(text, MessageButtons::OK, MessageIcon::Exclamation);
}

void FrmWiz::cmdSave_Click()
{
    if (cmdSave->text() == NextCaption)
        nextStep();
    else if (cmdSave->text() == FinishCaption)
        Finish();
}

// Checks the current step and moves on if there is no refusal; an empty optional means the step
// passed. Step 4 has no case because its check belongs to Finish.
void FrmWiz::nextStep()
{
    // Done before the checks because Enter can trigger this while a box still has the focus, so
    // its clean-up on losing the focus has not run yet.
    cleanUpAll();
    std::optional<QString> refusal;
    switch (m_step) {
    case 1:
        refusal = PackageSteps::checkTitle(txtTitle->text());
        break;
    case 2:
        refusal =
            PackageSteps::checkSchedule(cmbFreq1->currentText(), cmbFormat1->currentText(), txtReport1->text(),
                                        PackageSteps::typedTime(msTime->text()), stDate1->date(), enDate1->date());
        break;
    case 3:
        refusal = PackageSteps::checkReports(int(m_draft.reports.size()));
        break;
    default:
        return;
    }
    if (refusal) {
        warn(*refusal);
        return;
    }
    // Step 4 can be reached only through here, so a format changed after going back to step 2 is
    // picked up again before collectDraft reads g_PkgFormat.
    if (m_step == 3)
        g_PkgFormat = cmbFormat1->currentText();
    showStep(m_step + 1);
}

void FrmWiz::cmdBack_Click()
{
    if (m_step > 1 && !m_finishing)
        showStep(m_step - 1);
}

// During Finish the hidden wizard is still in use by running code, so it must not be unloaded from
// here.
void FrmWiz::cmdCancel_Click()
{
    if (m_finishing)
        return;
    // Nothing of the package was written; the running number goes on in the next wizard.
    UnloadWindow(this);
}

// A plain QWidget has no default or cancel button as a QDialog has, so Enter and Escape are mapped
// by hand. A key arrives here only if the focused control left it unhandled; the message box keeps
// Enter for a new line.
void FrmWiz::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        PressForEnter(this, cmdSave);
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- clean-ups as a box loses the focus ----------------------------------------------------

void FrmWiz::cleanUp(QObject *box)
{
    // Boxes are told apart by pointer, and an object not named here is left alone. That matters
    // because eventFilter passes in whatever it watches, including the list viewports.
    if (box == txtTitle || box == txtSubject) {
        StripQuotes(*static_cast<QLineEdit *>(box));
    } else if (box == txtMsg) {
        const QString stripped = StripQuotes(txtMsg->toPlainText());
        // Written back only on a change, because setPlainText resets the cursor and the undo
        // history.
        if (stripped != txtMsg->toPlainText())
            txtMsg->setPlainText(stripped);
    } else if (box == txtRecipient) {
        QString text = txtRecipient->text();
        // A closing semicolon is added only if missing, so "sales" becomes "sales;" and stays so
        // when cleaned again. An empty box stays empty and can still be recognised as such by
        // checkMail.
        if (!text.isEmpty() && !text.endsWith(u';'))
            text += u';';
        txtRecipient->setText(StripQuotes(std::as_const(text)));
    } else if (box == txtReport1) {
        const QString text = txtReport1->text();
        // "/data/out" becomes "/data/out/". An empty destination must stay empty, since a lone
        // slash would turn it into the root folder.
        if (!text.isEmpty() && !text.endsWith(u'/'))
            txtReport1->setText(text + u'/');
    }
}

void FrmWiz::cleanUpAll()
{
    for (QObject *box : std::initializer_list<QObject *>{txtTitle, txtSubject, txtMsg, txtReport1})
        cleanUp(box);
    // "N/A" of an unmailed package stays as it is.
    if (chkMail->isChecked())
        cleanUp(txtRecipient);
}

// Serves two purposes: cleaning a text box as it loses the focus, and dragging reports from
// filList to lsvReports. Events it does not use go on to the base class.
bool FrmWiz::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // With mail off the box holds "N/A", which cleanUp would turn into "N/A;".
        if (watched == txtRecipient && !chkMail->isChecked())
            return QWidget::eventFilter(watched, event);
        cleanUp(watched);
        return QWidget::eventFilter(watched, event);
    }
    if (watched == viewportOf(filList)) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_dragStart = static_cast<QMouseEvent *>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QString selected = filList->selectedKey();
            // Shows the selected report's name, not that of the item under the pointer.
            viewportOf(filList)->setToolTip(selected.isEmpty() ? QString() : filList->text(selected));
            // A drag starts only after the pointer has moved far enough, so a slightly shaky click
            // still just selects. With a distance of 10, going from (20,20) to (26,24) gives 6 + 4
            // = 10 and starts it.
            if ((mouse->buttons() & Qt::LeftButton) && !selected.isEmpty() &&
                (mouse->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
                auto *drag = new QDrag(filList);
                auto *data = new QMimeData;
                data->setData(ReportFileMime, selected.toUtf8());
                drag->setMimeData(data);
                // Blocks until the drag ends. Qt disposes of the QDrag object, which owns the mime
                // data, so neither is deleted here.
                drag->exec(Qt::CopyAction);
                return true;
            }
        }
    } else if (watched == viewportOf(lsvReports)) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast covers both. The enter
            // event has to be accepted, or Qt would not deliver the drop.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (drag->mimeData()->hasFormat(ReportFileMime)) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->mimeData()->hasFormat(ReportFileMime)) {
                drop->acceptProposedAction();
                // The report added is the one selected in filList, which is also the one being
                // dragged.
                cmbBrowse1_Click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- destination and report folder ---------------------------------------------------------

void FrmWiz::cmdBrowse_Click()
{
    QString folder = BrowseForFolder(this, BrowseTitle);
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    txtReport1->setText(folder);
}

void FrmWiz::cmdBrowse1_Click()
{
    const QString start = txtReport1->text().isEmpty() ? ProgramFolder() : txtReport1->text();
    const QString file =
        ChooseFile(QStringLiteral("Select the path to save the scheduled reports..."), start, QString());
    if (file.isEmpty())
        return;
    BusyScope busy;
    // Only the folder of the chosen file is kept, with its slash: "/data/out/a.rpt" gives
    // "/data/out/". With no slash, lastIndexOf returns -1 and the result is empty.
    txtReport1->setText(file.left(file.lastIndexOf(u'/') + 1));
}

// Unlike a double click or a key press in the folder tree, this also makes the folder the default,
// both in g_DefPath for this run and in the registry.
void FrmWiz::cmdFolder_Click()
{
    const QString folder = BrowseForFolder(this, BrowseTitle);
    if (folder.isEmpty())
        return;
    setReportFolder(folder);
    g_DefPath = folder;
    WriteRegString(HKEY_LOCAL_MACHINE, SettingsKey, QStringLiteral("DefPath"), folder);
}

// Changes the folder for this wizard only; the stored default stays as it is.
void FrmWiz::dirList_KeyDown()
{
    const QString folder = BrowseForFolder(this, BrowseTitle);
    if (!folder.isEmpty())
        setReportFolder(folder);
}

// Rebuilds the tree and the file list for one folder. m_folder and filList must change together,
// because cmbBrowse1_Click joins the two into the path of the report. Reports already in the
// package are not affected, as they carry their full path.
void FrmWiz::setReportFolder(const QString &folder)
{
    const QDir dir(folder);
    m_folder = dir.absolutePath();

    // The folder with the folders above it, and the folders inside it.
    dirList->clearNodes();
    QStringList chain;
    // Walks upwards and prepends, so the list runs from the root down: /data/reports yields "/",
    // "/data", "/data/reports". Parents must come first because the next loop adds each node under
    // the one before it. A failing cdUp also ends the walk.
    for (QDir up(m_folder);;) {
        chain.prepend(up.absolutePath());
        if (up.isRoot() || !up.cdUp())
            break;
    }
    QString parent;
    for (const QString &path : std::as_const(chain)) {
        // The root has no file name, so its path serves as the label.
        const QString name = QDir(path).isRoot() ? path : QFileInfo(path).fileName();
        dirList->addNode(parent, path, name, FolderPicture);
        dirList->setNodeData(path, path);
        if (!parent.isEmpty())
            dirList->expandNode(parent);
        parent = path;
    }
    const QStringList inside = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name);
    for (const QString &name : inside) {
        const QString path = dir.filePath(name);
        if (dirList->contains(path))
            continue;
        dirList->addNode(m_folder, path, name, FolderPicture);
        dirList->setNodeData(path, path);
    }
    dirList->expandNode(m_folder);
    dirList->selectNode(m_folder);

    filList->clear();
    // QDir matches name filters without regard to case unless told otherwise, so "A.RPT" is listed
    // too. The bare file name is both key and text.
    for (const QString &name : dir.entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        filList->addItem(name, name, ReportPicture);
}

// --- reports of the package ----------------------------------------------------------------

void FrmWiz::cmbBrowse1_Click()
{
    // Opens the selected report, gives it a number and a key, asks for its parameters if it has
    // any, and only then adds it. Leaving at any point before that adds nothing to the package.
    const QString file = filList->selectedKey();
    if (file.isEmpty() || m_finishing)
        return;
    BusyScope busy;
    const QString path = QDir(m_folder).filePath(file);
    std::shared_ptr<ReportSession> report;
    try {
        report = g_CrApp().openReport(path);
    } catch (...) {
        // A report the engine cannot open is not added: the package would fail at every run.
        const ErrorInfo error = describeError(std::current_exception());
        busy.release();
        warn(error.text());
        return;
    }
    g_CrReport = report;
    // Counts up even if the parameters are then not accepted, and does not go back when a report
    // is removed. A number is thus not reused within the package, and the same file added twice
    // gets two different ones.
    ++g_PkgCounter;
    PackageReport entry;
    entry.key = PackageReportTitle(g_PkgCounter, file);
    entry.path = path;
    g_PkgRptKey = entry.key;
    // Ends the busy state before the parameter dialog waits for the user.
    busy.release();
    if (report->parameterCount() > 0 && !askParameters(report, entry))
        return;
    // The draft and the visible list hold the same key and must be changed together;
    // Command1_Click relies on it to remove the entry from both.
    m_draft.reports << entry;
    lsvReports->addItem(entry.key, entry.key, ReportPicture);
    lsvReports->select(entry.key);
}

// Asks for the values in a modal dialog that answers through g_ParNames and g_ParValues. Returns
// true only if the names match the report's parameters in number and order; otherwise the entry is
// left untouched.
bool FrmWiz::askParameters(const std::shared_ptr<ReportSession> &report, PackageReport &entry)
{
    // Right before the dialog opens: another window may have used it since the last report.
    g_ParCaller = QStringLiteral("frmWiz");
    // Emptied so that names left from an earlier report cannot pass for an answer. The caller
    // makes sure there is at least one parameter, so an empty list fails the size test below.
    g_ParNames.clear();
    FrmPar::ShowModal(report, nullptr, this);
    // For this opener the dialog closes only by OK, which names every field.
    const int n = report->parameterCount();
    // The names must match in number exactly, but the value list may be longer: with 3 parameters
    // and 5 values, the first 3 are taken.
    if (g_ParNames.size() != n || g_ParValues.size() < n)
        return false;
    // parameterName counts from 1 and the list from 0. Comparing position by position ensures that
    // each value is stored beside the parameter it belongs to.
    for (int i = 1; i <= n; ++i)
        if (g_ParNames[i - 1] != report->parameterName(i))
            return false;
    entry.parameterNames = g_ParNames;
    entry.parameterValues = g_ParValues.mid(0, n);
    return true;
}

void FrmWiz::Command1_Click()
{
    const QString key = lsvReports->selectedKey();
    if (key.isEmpty() || m_finishing)
        return;
    m_draft.removeReport(key);
    lsvReports->removeItem(key);
}

// --- mail ----------------------------------------------------------------------------------

void FrmWiz::chkMail_Click()
{
    // Each change overwrites the recipients: unticking puts "N/A" there and ticking again leaves
    // the box empty, so names typed earlier do not come back. Subject and message are only
    // disabled and keep their text.
    const bool mailed = chkMail->isChecked();
    txtRecipient->setText(mailed ? QString() : QStringLiteral("N/A"));
    for (QWidget *box : std::initializer_list<QWidget *>{txtRecipient, txtSubject, txtMsg})
        box->setEnabled(mailed);
    g_MailBatch = mailed ? QStringLiteral("T") : QStringLiteral("F");
}

void FrmWiz::cmdTo_Click()
{
    PickRecipients(*txtRecipient);
}

// --- Finish --------------------------------------------------------------------------------

void FrmWiz::collectDraft()
{
    // Copies the fields but not the reports, which were put into the draft as they were added. The
    // format comes from g_PkgFormat, set on leaving step 3.
    m_draft.title = txtTitle->text();
    m_draft.format = g_PkgFormat;
    m_draft.frequency = cmbFreq1->currentText();
    m_draft.runTime = PackageSteps::typedTime(msTime->text());
    m_draft.startDate = stDate1->date();
    m_draft.endDate = enDate1->date();
    m_draft.destination = txtReport1->text();
    // Anything but "F" counts as mailed.
    m_draft.mailed = g_MailBatch != QLatin1String("F");
    m_draft.recipients = txtRecipient->text();
    m_draft.subject = txtSubject->text();
    m_draft.message = txtMsg->toPlainText();
}

// Checks the mail step, hides the wizard, stores the package behind a progress window and closes
// both. If storing fails, the wizard comes back with its entries so the user can try again.
void FrmWiz::Finish()
{
    if (m_finishing)
        return;
    cleanUpAll();
    if (const auto refusal = PackageSteps::checkMail(chkMail->isChecked(), txtRecipient->text())) {
        warn(*refusal);
        return;
    }
    collectDraft();
    // Set before the first Pause, so that calls arriving while this method is still running find
    // the guard in place.
    m_finishing = true;
    cmdSave->setEnabled(false);
    BusyScope busy;
    outerWindow()->hide();

    // The wizard can be gone by the time Pause returns, so self is tested before m_draft is used.
    // The progress window is held by a guarded pointer for the same reason.
    const QPointer<FrmWiz> self(this);
    QPointer<FrmWizDone> progress = FrmWizDone::Open(m_main);
    Pause(4);
    if (!self)
        return;
    try {
        StorePackage(m_draft);
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        UnloadWindow(progress);
        busy.release();
        // The wizard is shown again before the warning, so the message does not appear with the
        // window still hidden.
        restoreAfterFailedFinish();
        warn(error.text());
        return;
    }
    // Stored: from here on the wizard only winds down.
    g_PkgCounter = 0;
    Pause(4);
    // Every open window on the desktop root lists it, whichever window is active (Schedule
    // History, say).
    for (int i = 1; i < g_Desks.size(); ++i)
        if (DeskWindow *desk = DeskAt(i); desk && desk->caption() == QLatin1String("Desktop"))
            desk->AddBatches();
    MsgBox(Stored, MessageButtons::OK, MessageIcon::Information);
    UnloadWindow(progress);
    busy.release();
    // The wizard may have been closed while the message was open, so it is unloaded only if it
    // still exists.
    if (self)
        UnloadWindow(this);
}

void FrmWiz::restoreAfterFailedFinish()
{
    // Nothing was stored: the user gets the wizard back as it was, on its last step.
    m_finishing = false;
    cmdSave->setEnabled(true);
    QWidget *outer = outerWindow();
    outer->show();
    // Showing the frame again does not by itself make it the active window of the MDI area, so it
    // is activated explicitly.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(outer); frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
}

} // namespace qb
