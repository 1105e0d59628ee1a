/*
 * Builds the settings window in code, fills it from the global settings and, on Save, stores the
 * values and updates those globals. The constructor creates the controls and connects the buttons
 * first and loads the values last. Saving runs in a fixed order: check the interval, write the
 * registry, change the globals, close. A reported failure in either of the first two steps leaves
 * the globals unchanged and the window open. Cancel closes without writing.
 */
#include "desktop/optionsdialog.h"

#include "desktop/widgets/childwindow.h"
#include "desktop/widgets/placecontrol.h"
#include "desktop/widgets/tooltipname.h"

#include "engine/conversions.h"
#include "engine/engineerror.h"
#include "engine/globals.h"
#include "engine/mailprocedures.h"
#include "engine/prompting.h"
#include "engine/registry.h"
#include "engine/sharedprocedures.h"
#include "platform/twips.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qb {

namespace {
using twips::toPixels;

} // namespace

OptionsDialog::OptionsDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Options"));
    // Closing deletes the object, so it has to be created with new and not be used once it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(toPixels(120), toPixels(120), toPixels(120), toPixels(180));
    grid->setHorizontalSpacing(toPixels(120));
    grid->setVerticalSpacing(toPixels(45));

    auto *Label1 = new QLabel(QStringLiteral("Polling Interval (Secs)"), frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtPolling = new QLineEdit(frame);
    txtPolling->setObjectName(QStringLiteral("txtPolling"));
    txtPolling->setToolTip(QStringLiteral("Time between report polling"));
    txtPolling->setMinimumWidth(toPixels(1500));

    auto *Label5 = new QLabel(QStringLiteral("On error alert"), frame);
    Label5->setObjectName(QStringLiteral("Label5"));
    txtAl = new QLineEdit(frame);
    txtAl->setObjectName(QStringLiteral("txtAl"));
    txtAl->setToolTip(QStringLiteral("The person to send an alert to when a report fails"));
    txtAl->setMinimumWidth(toPixels(2700));
    auto *cmdAddress = new QPushButton(QStringLiteral("..."), frame);
    cmdAddress->setObjectName(QStringLiteral("cmdAddress"));
    cmdAddress->setFixedWidth(toPixels(375));
    nameByToolTip(cmdAddress, QStringLiteral("Pick the alert's recipient from the address book"));
    Label1->setBuddy(txtPolling);
    Label5->setBuddy(txtAl);
    connect(cmdAddress, &QPushButton::clicked, this, &OptionsDialog::cmdAddress_Click);

    grid->addWidget(Label1, 0, 0);
    // Spans columns 1 and 2, over both the alert box and its button.
    grid->addWidget(Label5, 0, 1, 1, 2);
    grid->addWidget(txtPolling, 1, 0);
    grid->addWidget(txtAl, 1, 1);
    grid->addWidget(cmdAddress, 1, 2);
    // Spare width goes to the alert box and spare height to the empty row 2, which keeps the boxes
    // at the top of the frame.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    // Rows that stay below the visible area and are never shown; only the designer's path
    // matters, for Save writes it back.
    auto *Label3 = PlaceControl(new QLabel(QStringLiteral("Crystal Reports Designer Location"), frame), "Label3", 120, 1800, 3000, 255);
    // Like its neighbours here, this box is not added to the grid, so it claims no room in the
    // frame's layout.
    txtcrwpath = PlaceControl(new QLineEdit(frame), "txtcrwpath", 120, 2100, 3000, 315);
    txtcrwpath->setToolTip(QStringLiteral("Path to where the crw32.exe is located"));
    auto *Command1 = PlaceControl(new QPushButton(QStringLiteral("Browse..."), frame), "Command1", 3240, 2100, 900, 315);
    nameByToolTip(Command1, QStringLiteral("Choose where the report designer is"));
    auto *Label6 = PlaceControl(new QLabel(QStringLiteral("Change data source"), frame), "Label6", 120, 2520, 3000, 255);
    txtDSN = PlaceControl(new QLineEdit(frame), "txtDSN", 120, 2820, 3000, 315);
    txtDSN->setToolTip(QStringLiteral("Select a new data source"));
    Label3->setBuddy(txtcrwpath);
    Label6->setBuddy(txtDSN);
    auto *cmdDSN = PlaceControl(new QPushButton(QStringLiteral("Set..."), frame), "cmdDSN", 3240, 2820, 900, 315);
    nameByToolTip(cmdDSN, QStringLiteral("Choose a new data source"));
    // Hidden explicitly, because a child that is not would appear as soon as its parent is shown.
    for (QWidget *never : {static_cast<QWidget *>(Label3), static_cast<QWidget *>(txtcrwpath),
                           static_cast<QWidget *>(Command1), static_cast<QWidget *>(Label6),
                           static_cast<QWidget *>(txtDSN), static_cast<QWidget *>(cmdDSN)})
        never->setVisible(false);

    auto *cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    // QDialog is what makes Enter press a default button; this is a plain QWidget, so the
    // returnPressed connections below do that job.
    cmdSave->setDefault(true);
    cmdSave->setAutoDefault(true);
    connect(cmdSave, &QPushButton::clicked, this, &OptionsDialog::cmdSave_Click);
    auto *cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &OptionsDialog::cmdCancel_Click);
    // Enter in either box presses the default button.
    connect(txtPolling, &QLineEdit::returnPressed, cmdSave, &QPushButton::click);
    connect(txtAl, &QLineEdit::returnPressed, cmdSave, &QPushButton::click);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    for (QPushButton *button : {cmdSave, cmdCancel})
        button->setMinimumWidth(toPixels(1200));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(toPixels(120), toPixels(120), toPixels(120), toPixels(120));
    layout->setSpacing(toPixels(120));
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    // Holds the widget at the size its layout asks for, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Comes last because it writes into the boxes, whose pointers are null until they are created
    // above.
    Form_Load();
}

// Reads the globals, not the registry, so the boxes start with the values the program is using
// now.
void OptionsDialog::Form_Load()
{
    txtPolling->setText(QString::number(g_Poll));
    txtcrwpath->setText(g_CRWPath);
    txtAl->setText(g_AlertWho);
    txtDSN->setText(g_ConnStr);
}

// Replaces whatever was typed in the interval box and leaves the other boxes as they are.
void OptionsDialog::showStoredPoll()
{
    txtPolling->setText(ReadRegString(HKEY_LOCAL_MACHINE, SettingsKey, QStringLiteral("Poll"), QStringLiteral("15")));
}

// Hands over the box itself, so the picker works on the alert box directly.
void OptionsDialog::cmdAddress_Click() { PickRecipients(*txtAl); }

void OptionsDialog::cmdSave_Click()
{
    // An interval the scheduler could not read would stop its next start; such a value is
    // refused before anything is written, and the dialog stays open to mend it.
    qint16 poll = 0;
    try {
        // The result has to fit a qint16, so at most 32767. Text that CInt rejects arrives as an
        // EngineError, and nothing has been stored or changed by then.
        poll = CInt(txtPolling->text());
    } catch (const EngineError &e) {
        ShowError(e.description(), e.number());
        // Focus and selection go to the rejected text, so that typing replaces it.
        txtPolling->setFocus();
        txtPolling->selectAll();
        return;
    }
    // The three go in one write, so a failure leaves none of them half stored; the dialog then
    // says so and stays open with what was typed.
    try {
        // The interval is stored as typed, not as the parsed number. The connection string box is
        // not part of the write.
        SaveRegStrings(HKEY_LOCAL_MACHINE, SettingsKey,
                       {{QStringLiteral("Poll"), txtPolling->text()},
                        {QStringLiteral("CRWPath"), txtcrwpath->text()},
                        {QStringLiteral("AlertWho"), txtAl->text()}});
    } catch (const PlatformError &e) {
        MsgBox(QLatin1String("The settings were not saved. ") + e.description() + u'.', MessageButtons::OK,
               MessageIcon::Exclamation);
        return;
    }
    // The globals change only after the write has succeeded, so they do not run ahead of what is
    // stored.
    g_Poll = poll;
    g_CRWPath = txtcrwpath->text();
    g_AlertWho = txtAl->text();
    // The last step, because closing gives the dialog up for deletion.
    UnloadWindow(this);
}

void OptionsDialog::cmdCancel_Click() { UnloadWindow(this); }

} // namespace qb
