/*
 * Drives the schedule wizard through its real widgets and checks what the user sees, what reaches
 * the database and what the desk window shows afterwards. Each test works in its own folder,
 * database and main window, which init builds and cleanup removes. A WizardDriver opens the
 * wizard, walks it to a chosen step and types or clicks there, while scripted prompts answer file
 * dialogs and record messages. Tests then compare panels, fields, stored rows and the program's
 * globals. Dialogs that block must have their answers arranged before the click that opens them.
 */
#include "editors/frmaddreport.h"
#include "editors/programeditors.h"
#include "editortestsupport.h"
#include "engine/globals.h"
#include "engine/registry.h"
#include "platform/dataprotection.h"
#include "platform/twips.h"
#include "testdesk.h"
#include "wizarddriver.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace qb;
using qb::test::TestDesk;
using qb::test::WindowTestFolder;
using qb::test::WizardDriver;

using Arrange = std::function<void(WizardDriver &)>;
// Lets a std::function travel in a QVariant, which is how addColumn and QFETCH pass the rows of
// stepsRefuse_data to the test body.
Q_DECLARE_METATYPE(Arrange)

// The single-schedule wizard in the real main window, driven through its widgets, storing into
// the live database of a window test folder.
class FrmAddReportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFolder> home;
    // Declared after home, so even without cleanup the desk would be destroyed before the folder
    // and main window.
    std::unique_ptr<TestDesk> desk;
    QString orders; // examples/orders.rpt beside its database, in the test's folder
    QString plain;  // a report without parameters
    // Row id of the Sales folder and the parent of Monthly. Monthly is inserted straight after it,
    // so its id is taken to be salesFolder + 1 when desk keys are checked.
    int salesFolder = 0;

private slots:
    // Qt Test runs this before every test function and again before every data row, so no row sees
    // schedules, reports or settings in the database left by another.
    void init()
    {
        home = std::make_unique<WindowTestFolder>([](FrmMain &main) { return ProgramEditors(main); });
        // QFile::copy does not create folders, so reports must exist before the two copies below.
        // Cache is where Finish puts its copy of the report; without it Finish stops with "Path
        // not found".
        QDir(home->path()).mkpath(u"reports"_qs);
        QDir(home->path()).mkpath(u"Cache"_qs);
        orders = home->file(u"reports/orders.rpt"_qs);
        QFile::copy(QStringLiteral(QB_EXAMPLES_DIR "/orders.rpt"), orders);
        QFile::copy(QStringLiteral(QB_EXAMPLES_DIR "/sales.db"), home->file(u"reports/sales.db"_qs));
        plain = test::writeParameterReport(home->file(u"reports/plain.rpt"_qs), {});
        // Sales goes in first because Monthly needs its id as Parent. That gives a top-level
        // folder and one nested in it, which the desk checks rely on.
        home->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Sales', 0)"_qs);
        salesFolder = int(home->lastInsertId());
        home->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Monthly', ?)"_qs, {salesFolder});
        desk = std::make_unique<TestDesk>();
    }
    // Takes things down in the reverse order of init: the desk first, then the folder with its
    // main window.
    void cleanup()
    {
        desk.reset();
        home.reset();
    }

    // The load's defaults and the window itself; opening it again brings the same one forward.
    void opensWithTheDefaultsOnce()
    {
        WizardDriver d(*home);
        FrmAddReport *w = d.open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Schedule Report Wizard"_qs);
        // The wizard lives in an MDI frame, and the window buttons belong to that frame, so the
        // flags are read from the parent and not from the wizard.
        auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(frame);
        QVERIFY(!(frame->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(frame->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QCOMPARE(w->currentPanel(), FrmAddReport::Welcome);
        QVERIFY(d.get<QWidget>("Frame1")->isVisible());
        // Only the welcome frame may show at the start; a step left visible would lie over it or
        // show through.
        for (const char *step : {"Step1", "Step2", "Step3", "Step4", "Step5"})
            QVERIFY(!d.get<QWidget>(step)->isVisible());
        QVERIFY(!d.get<QPushButton>("cmdBack")->isEnabled());
        QCOMPARE(d.get<QPushButton>("cmdNext")->text(), u"&Next >"_qs);
        QCOMPARE(d.get<QLineEdit>("msTime")->text(), u"10:00"_qs); // the test folder's clock
        QCOMPARE(d.get<QDateEdit>("dtStart")->date(), QDate(2024, 3, 5));
        QCOMPARE(d.get<QDateEdit>("dtEnd")->date(), QDate(3000, 12, 31));
        // The date alone is not enough: a display format with a two-digit year would show 3000 as
        // 00, so the text must contain the full year.
        QVERIFY(d.get<QDateEdit>("dtEnd")->text().contains(u"3000"_qs));
        QCOMPARE(w->frequency(), u"Daily"_qs);
        QCOMPARE(w->loginReq(), u"F"_qs);
        auto *list = d.get<KeyedItemList>("lsvPar");
        QCOMPARE(list->columnCaption(0), u"Parameter Name"_qs);
        QCOMPARE(list->columnCaption(1), u"Parameter Value"_qs);
        QCOMPARE(list->columnWidth(0), twips::toPixels(2440));
        auto *format = d.get<QComboBox>("cmbFormat");
        // Five formats are offered but none is chosen at first. Step 4 counts on that empty text
        // to refuse a schedule whose format was never picked.
        QCOMPARE(format->currentText(), QString());
        QCOMPARE(format->count(), 5);
        QCOMPARE(format->itemText(0), u"Acrobat Format (PDF)"_qs);
        QCOMPARE(format->itemText(4), u"Rich Text"_qs);
        // Step4 itself is hidden here, so isVisible would be false whatever the frame's own state.
        // isVisibleTo asks whether Frame4 would show once Step4 does.
        QVERIFY(!d.get<QGroupBox>("Frame4")->isVisibleTo(d.get<QWidget>("Step4")));

        d.next();
        d.type("txtTitle", u"Kept"_qs);
        // Asks for the wizard a second time while it is on step 1 with a typed title. The single
        // child, the same pointer, the panel and the kept title together show that it was neither
        // rebuilt nor reloaded.
        home->main().editorWindows().scheduleWizard();
        QCOMPARE(home->main().findChildren<FrmAddReport *>().size(), 1);
        QCOMPARE(d.wizard(), w);
        QCOMPARE(w->currentPanel(), FrmAddReport::Step1);
        QCOMPARE(d.get<QLineEdit>("txtTitle")->text(), u"Kept"_qs);
        // No way to close it but Cancel and Finish.
        frame->close();
        QVERIFY(d.wizard());
        d.click("cmdCancel");
        // QTRY_VERIFY keeps the event loop running while it polls, which a window that goes away
        // through the event loop needs; a plain QVERIFY could look too early.
        QTRY_VERIFY(!d.wizard());
        QVERIFY(home->rows(u"SELECT * FROM ReportScheduler"_qs).isEmpty());
    }

    // Each step's refusals, in the order of its checks; a refused step stays where it is.
    void stepsRefuse_data()
    {
        QTest::addColumn<Arrange>("arrange");
        // An empty message means the step must be accepted without a prompt. Otherwise it is the
        // exact text of the one message expected.
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("panelAfter");
        const QString fill = u"Please fill in all the fields"_qs;
        const QString setUp = u"Please set up the report parameters and specify the format of the report output."_qs;
        // This first Next only leaves the welcome panel. The Next under test is the one the test
        // body presses after the arrangement, here with all of step 1 still empty.
        QTest::newRow("step 1 empty") << Arrange([](WizardDriver &d) { d.next(); }) << fill << 1;
        // Captures this and not the path: Qt Test calls the data function once, before init has
        // run for a row, so orders gets its value only later and must be read when the arrangement
        // runs.
        QTest::newRow("step 1 no folder") << Arrange([this](WizardDriver &d) {
            d.next();
            d.pick(orders);
        }) << fill << 1;
        QTest::newRow("step 1 no report") << Arrange([](WizardDriver &d) {
            d.next();
            d.chooseFolder(u"Sales"_qs);
            d.type("txtTitle", u"Orders"_qs);
        }) << fill << 1;
        // The title is typed after the pick because picking a report fills the title box. Three
        // spaces must count as empty.
        QTest::newRow("step 1 blank title") << Arrange([this](WizardDriver &d) {
            d.toStep(1, orders, u"Sales"_qs);
            d.chooseFolder(u"Sales"_qs);
            d.pick(orders);
            d.type("txtTitle", u"   "_qs);
        }) << fill << 1;
        // No title is typed: the one taken from the picked report is enough to complete the step.
        QTest::newRow("step 1 complete") << Arrange([this](WizardDriver &d) {
            d.toStep(1, orders, u"Sales"_qs);
            d.chooseFolder(u"Monthly"_qs);
            d.pick(orders);
        }) << QString() << 2;
        // The start date defaults to 2024-03-05, so setting the end to the same day makes them
        // equal. Equal dates are refused too; the end must be strictly later.
        QTest::newRow("step 2 start on end") << Arrange([this](WizardDriver &d) {
            d.toStep(2, orders, u"Sales"_qs);
            d.get<QDateEdit>("dtEnd")->setDate(QDate(2024, 3, 5));
        }) << u"The start date must be before the end date."_qs
                                             << 2;
        QTest::newRow("step 2 start after end") << Arrange([this](WizardDriver &d) {
            d.toStep(2, orders, u"Sales"_qs);
            d.get<QDateEdit>("dtStart")->setDate(QDate(2025, 1, 1));
            d.get<QDateEdit>("dtEnd")->setDate(QDate(2024, 12, 31));
        }) << u"The start date must be before the end date."_qs
                                                << 2;
        // The field and its form, where only "An error was detected. Type mismatch [13]" was said.
        const QString noTime = u"The Execution Time must be a time of day as hh:mm, such as 09:30."_qs;
        // The box takes bare digits, so 2570 reads as 25:70, with both hour and minute out of
        // range.
        QTest::newRow("step 2 no time") << Arrange([this](WizardDriver &d) {
            d.toStep(2, orders, u"Sales"_qs);
            d.type("msTime", u"2570"_qs);
        }) << noTime << 2;
        QTest::newRow("step 2 25:99") << Arrange([this](WizardDriver &d) {
            d.toStep(2, orders, u"Sales"_qs);
            d.type("msTime", u"2599"_qs);
        }) << noTime << 2;
        // A lone digit is not completed into a time, unlike 7:5, which cleanUps shows becoming
        // 07:05.
        QTest::newRow("step 2 time half typed") << Arrange([this](WizardDriver &d) {
            d.toStep(2, orders, u"Sales"_qs);
            d.type("msTime", u"7"_qs);
        }) << noTime << 2;
        // The defaults alone, 2024-03-05 to 3000-12-31 at 10:00, are a valid step 2.
        QTest::newRow("step 2 defaults") << Arrange([this](WizardDriver &d) { d.toStep(2, orders, u"Sales"_qs); })
                                         << QString() << 3;
        QTest::newRow("step 3 no recipient") << Arrange([this](WizardDriver &d) {
            d.toStep(3, orders, u"Sales"_qs);
            d.type("txtSubject", u"Orders"_qs);
        }) << fill << 3;
        // The report has parameters and the dialog was never run, which gives a message of its own
        // even though a format is chosen.
        QTest::newRow("step 4 no parameter dialog") << Arrange([this](WizardDriver &d) {
            d.toStep(4, orders, u"Sales"_qs);
            d.chooseFormat(u"MS Excel"_qs);
        }) << u"Please fill in the parameters for the report"_qs
                                                    << 4;
        // Four names and four values match the number of parameters in the orders report, so a
        // check that merely counted the globals would let this through. The wizard must see that
        // its own dialog never ran.
        QTest::newRow("step 4 names another window left") << Arrange([this](WizardDriver &d) {
            d.toStep(4, orders, u"Sales"_qs);
            g_ParNames = QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
            g_ParValues = QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs};
            d.chooseFormat(u"MS Excel"_qs);
        }) << u"Please fill in the parameters for the report"_qs
                                                          << 4;
        // Running the dialog and cancelling it leads to a different message from never running it,
        // although a format is chosen in both cases.
        QTest::newRow("step 4 dialog cancelled") << Arrange([this](WizardDriver &d) {
            d.toStep(4, orders, u"Sales"_qs);
            d.setParameters([](QDialog &p) { WizardDriver::press(p, "cmdCancel"); });
            d.chooseFormat(u"MS Excel"_qs);
        }) << setUp << 4;
        QTest::newRow("step 4 no format") << Arrange([this](WizardDriver &d) {
            d.toStep(4, orders, u"Sales"_qs);
            d.setParameters([](QDialog &p) { WizardDriver::press(p, "cmdOK"); });
        }) << setUp << 4;
        // With no parameters to set, the missing format is the only reason left for the refusal.
        QTest::newRow("step 4 no parameters no format")
            << Arrange([this](WizardDriver &d) { d.toStep(4, plain, u"Sales"_qs); }) << setUp << 4;
        QTest::newRow("step 4 log-on without password") << Arrange([this](WizardDriver &d) {
            d.toStep(4, plain, u"Sales"_qs);
            d.chooseFormat(u"Rich Text"_qs);
            d.click("Check1");
            d.type("txtUserName", u"reports"_qs);
        }) << u"Please provide both the username and password for the report's database connection."_qs
                                                        << 4;
        // The second click turns the log-on off again, so the user name left without a password no
        // longer matters and the step goes through to 5.
        QTest::newRow("step 4 log-on unchecked again") << Arrange([this](WizardDriver &d) {
            d.toStep(4, plain, u"Sales"_qs);
            d.chooseFormat(u"Rich Text"_qs);
            d.click("Check1");
            d.type("txtUserName", u"reports"_qs);
            d.click("Check1");
        }) << QString() << 5;
    }
    // Runs one row: open the wizard, let the row bring it to the state in question, then press
    // Next once and compare messages and panel.
    void stepsRefuse()
    {
        QFETCH(Arrange, arrange);
        QFETCH(QString, message);
        QFETCH(int, panelAfter);
        WizardDriver d(*home);
        d.open();
        arrange(d);
        // Forgets whatever the walk to the step prompted, so the comparison below sees only what
        // this one Next caused.
        home->prompts().clear();
        d.next();
        QCOMPARE(home->prompts().messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(home->prompts().shown().first().icon, MessageIcon::Exclamation);
            QCOMPARE(home->prompts().shown().first().caption, u"Quillbay"_qs);
        }
        // The panel numbers equal the step numbers, so a refused row expects its own step and an
        // accepted one the next.
        QCOMPARE(int(d.wizard()->currentPanel()), panelAfter);
    }

    // A refused Execution Time leaves the keyboard in the time box, its text selected for typing
    // it again; other refusals of the step leave the focus where it was.
    void refusedTimeKeepsTheKeyboardInItsBox_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("focus");
        QTest::newRow("25:70") << u"2570"_qs << u"msTime"_qs;
        QTest::newRow("half typed") << u"7"_qs << u"msTime"_qs;
        // Here 0930 is a valid time, so the refusal has to come from the dates, and the focus
        // stays on the Next button that was just pressed.
        QTest::newRow("start on end") << u"0930"_qs << u"cmdNext"_qs;
    }
    void refusedTimeKeepsTheKeyboardInItsBox()
    {
        QFETCH(QString, time);
        QFETCH(QString, focus);
        WizardDriver d(*home);
        FrmAddReport *w = d.open();
        d.toStep(2, orders, u"Sales"_qs);
        d.type("msTime", time);
        // Only the row that expects the focus elsewhere gets an end date equal to its start date.
        // In the other rows the dates stay valid, so the time is the sole cause of the refusal.
        if (focus != u"msTime"_qs)
            d.get<QDateEdit>("dtEnd")->setDate(d.get<QDateEdit>("dtStart")->date());
        d.next();
        QCOMPARE(w->currentPanel(), FrmAddReport::Step2);
        // focusWidget gives the child that would have the keyboard even if the test's window is
        // not the active one, where hasFocus would be false.
        QVERIFY(w->focusWidget());
        QCOMPARE(w->focusWidget()->objectName(), focus);
        if (focus == u"msTime"_qs)
            QVERIFY(d.get<QLineEdit>("msTime")->hasSelectedText());
    }

    // Back walks the panels down to the welcome panel, keeping what was entered; Esc is Back while
    // Back is enabled; Finish turns back into Next.
    void backKeepsEverything()
    {
        WizardDriver d(*home);
        FrmAddReport *w = d.open();
        d.toStep(5, orders, u"Sales"_qs);
        QCOMPARE(w->currentPanel(), FrmAddReport::Step5);
        QCOMPARE(d.get<QPushButton>("cmdNext")->text(), u"&Finish"_qs);
        // The summary labels are built from the earlier steps, including the semicolon that the
        // recipient box adds to a single address.
        QCOMPARE(d.get<QLabel>("lblFormat")->text(), u"- Format: Acrobat Format (PDF)"_qs);
        QCOMPARE(d.get<QLabel>("lblFreq")->text(), u"- Frequency: Daily"_qs);
        QCOMPARE(d.get<QLabel>("lblSendTo")->text(), u"- Send To: sales@example.com;"_qs);
        d.back();
        QCOMPARE(w->currentPanel(), FrmAddReport::Step4);
        QCOMPARE(d.get<QPushButton>("cmdNext")->text(), u"&Next >"_qs);
        // The key goes to the format box and not to the wizard, so Esc has to work as Back while a
        // field of the step has the keyboard.
        QTest::keyClick(d.get<QComboBox>("cmbFormat"), Qt::Key_Escape);
        QCOMPARE(w->currentPanel(), FrmAddReport::Step3);
        d.back();
        d.back();
        QCOMPARE(w->currentPanel(), FrmAddReport::Step1);
        QCOMPARE(d.get<QLineEdit>("txtTitle")->text(), u"Orders by Customer"_qs);
        d.back();
        QCOMPARE(w->currentPanel(), FrmAddReport::Welcome);
        QVERIFY(!d.get<QPushButton>("cmdBack")->isEnabled());
        // Back is disabled on the welcome panel, so Esc must do nothing at all there, not even
        // close the wizard.
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(w->currentPanel(), FrmAddReport::Welcome);
        // Enter is Next all the way up again; the values stood.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(w, Qt::Key_Return);
        // Four presses of Enter lead from the welcome panel to step 4. Each step is checked again
        // on the way, so this also proves that the kept values are still valid.
        QCOMPARE(w->currentPanel(), FrmAddReport::Step4);
        QCOMPARE(d.get<QLineEdit>("txtRecipient")->text(), u"sales@example.com;"_qs);
        QCOMPARE(d.get<KeyedItemList>("lsvPar")->count(), 4);
        // Enter on a button with the focus presses that one.
        auto *cancel = d.get<QPushButton>("cmdCancel");
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Return);
        QTRY_VERIFY(!d.wizard());
    }

    // Picking a report: the file dialog in DefPath; the report's title, parameters and formula;
    // DefPath follows the pick. A cancelled dialog and a file that is no report change nothing.
    void pickingAReport()
    {
        WizardDriver d(*home);
        d.open();
        d.next();
        // Starts from a known folder, so the path the file dialog proposes and the later change of
        // DefPath can both be told apart.
        g_DefPath = home->path();
        d.pick(orders);
        const auto &dialog = home->prompts().shown().last();
        QCOMPARE(dialog.kind, ScriptedPrompts::Kind::FileOpen);
        QCOMPARE(dialog.caption, u"Select the report to schedule..."_qs);
        QCOMPARE(dialog.proposed, home->path());
        QCOMPARE(dialog.text, u"Crystal Reports (*.rpt)"_qs);
        QCOMPARE(d.get<QLineEdit>("txtBrowse")->text(), orders);
        // The folder of the picked file becomes the new default, both in the global and in the
        // stored setting that the next line reads back.
        QCOMPARE(g_DefPath, home->file(u"reports"_qs));
        QCOMPARE(ReadRegString(HKEY_LOCAL_MACHINE, SettingsKey, u"DefPath"_qs, QString()), home->file(u"reports"_qs));
        auto *title = d.get<QLineEdit>("txtTitle");
        QCOMPARE(title->text(), u"Orders by Customer"_qs);
        // The title is selected and has the focus, so typing replaces the report's own title at
        // once.
        QCOMPARE(title->selectedText(), title->text());
        QVERIFY(title->hasFocus());
        auto *list = d.get<KeyedItemList>("lsvPar");
        // A key is the parameter's name followed by its place counted from 1, so Region, the third
        // parameter, is Region3. The value column stays empty until the parameter dialog has been
        // accepted.
        QCOMPARE(list->keys(), (QStringList{u"MinAmount1"_qs, u"PaidOnly2"_qs, u"Region3"_qs, u"FromDate4"_qs}));
        QCOMPARE(list->subItem(u"Region3"_qs, 1), QString());
        QCOMPARE(d.get<QLineEdit>("txtSelForm")->text(), u"{?Region} = \"All\" or {Customers.Region} = {?Region}"_qs);
        QCOMPARE(g_CrReport, d.wizard()->report());

        // Cancelled: everything as it was.
        d.pick(QString());
        QCOMPARE(d.get<QLineEdit>("txtBrowse")->text(), orders);
        QCOMPARE(list->count(), 4);
        QCOMPARE(g_DefPath, home->file(u"reports"_qs));

        // Not a report: the error, and everything as it was.
        QFile bad(home->file(u"elsewhere/notes.rpt"_qs));
        // Opening a file for writing does not create its folder, so the folder has to be made
        // before open.
        QDir(home->path()).mkpath(u"elsewhere"_qs);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a report");
        bad.close();
        home->prompts().clear();
        d.pick(bad.fileName());
        QCOMPARE(home->prompts().messageTexts().size(), 1);
        QVERIFY(home->prompts().messageTexts()[0].startsWith(u"An error was detected. "_qs));
        QCOMPARE(d.get<QLineEdit>("txtBrowse")->text(), orders);
        QCOMPARE(list->count(), 4);
        // The failed pick must not move the default folder to elsewhere, so the setting may change
        // only after the report has loaded.
        QCOMPARE(g_DefPath, home->file(u"reports"_qs));

        // A second report replaces the parameters; a report with an apostrophe in its formula
        // keeps it as a double quote.
        const QString second = home->file(u"other/second.rpt"_qs);
        QDir(home->path()).mkpath(u"other"_qs);
        QFile f(orders);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString xml = QString::fromUtf8(f.readAll());
        // The text is edited as raw XML, so the <> operator has to go in as entities. The
        // apostrophes around Nobody are what the check on txtSelForm is about.
        xml.replace(u"{?Region} = \"All\" or "_qs, u"{Customers.Name} &lt;&gt; 'Nobody' and "_qs);
        xml.replace(u"<title>Orders by Customer</title>"_qs, u"<title>Second</title>"_qs);
        QFile out(second);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(xml.toUtf8());
        out.close();
        // The second report lies in another folder, so it gets its own copy of the database beside
        // it, as init does for the first.
        QFile::copy(home->file(u"reports/sales.db"_qs), home->file(u"other/sales.db"_qs));
        // Accepting the dialog fills in a value for Region, here All. Without a value to lose, the
        // check after the second pick could not show that old values are dropped.
        d.setParameters([](QDialog &p) { WizardDriver::press(p, "cmdOK"); });
        QCOMPARE(list->subItem(u"Region3"_qs, 1), u"All"_qs);
        home->prompts().clear();
        d.pick(second);
        QVERIFY2(home->prompts().messageTexts().isEmpty(), qPrintable(home->prompts().messageTexts().join(u'\n')));
        QCOMPARE(d.get<QLineEdit>("txtTitle")->text(), u"Second"_qs);
        QCOMPARE(list->subItem(u"Region3"_qs, 1), QString());
        // The shared names from the first report's dialog are emptied as well, so they cannot be
        // taken for the second report's.
        QVERIFY(g_ParNames.isEmpty());
        QCOMPARE(d.get<QLineEdit>("txtSelForm")->text(),
                 u"{Customers.Name} <> \"Nobody\" and {Customers.Region} = {?Region}"_qs);
        QCOMPARE(g_DefPath, home->file(u"other"_qs));
    }

    // The boxes' clean-ups, when they lose the focus and when Enter presses Next in them.
    void cleanUps_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("one address gets its ;")
            << u"txtRecipient"_qs << u"sales@example.com"_qs << u"sales@example.com;"_qs;
        // The semicolon is added only where it is missing, never doubled.
        QTest::newRow("a list keeps its last ;")
            << u"txtRecipient"_qs << u"a@example.com;b@example.com;"_qs << u"a@example.com;b@example.com;"_qs;
        QTest::newRow("recipient apostrophes go")
            << u"txtRecipient"_qs << u"o'neil@example.com"_qs << u"oneil@example.com;"_qs;
        // An empty box must not turn into a lone semicolon, which would look like a filled-in
        // recipient.
        QTest::newRow("empty stays empty") << u"txtRecipient"_qs << QString() << QString();
        QTest::newRow("subject apostrophes go") << u"txtSubject"_qs << u"Bob's sales"_qs << u"Bobs sales"_qs;
        QTest::newRow("time tidied") << u"msTime"_qs << u"7:5"_qs << u"07:05"_qs;
        QTest::newRow("time as typed") << u"msTime"_qs << u"0705"_qs << u"07:05"_qs;
    }
    void cleanUps()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // The first pass takes the focus out of the box after typing; the second leaves it there
        // and presses Enter, so the clean-up cannot depend on the loss of focus alone.
        for (bool byEnter : {false, true}) {
            WizardDriver d(*home);
            d.open();
            // The time box is on step 2, the recipient and subject boxes are on step 3.
            d.toStep(box == u"msTime"_qs ? 2 : 3, orders, u"Sales"_qs);
            d.type(box.toLatin1().constData(), typed, !byEnter);
            if (byEnter)
                QTest::keyClick(d.get<QWidget>(box.toLatin1().constData()), Qt::Key_Return);
            // Holds whether or not Enter moved to the next step: an empty recipient is refused,
            // for example, yet the box is still found by its name.
            QCOMPARE(d.get<QLineEdit>(box.toLatin1().constData())->text(), kept);
            // Opening the wizard again would bring the same window forward with its old texts, so
            // each pass has to close it and wait until it is gone.
            d.click("cmdCancel");
            QTRY_VERIFY(!d.wizard());
        }
        // The title's apostrophes go as well.
        WizardDriver d(*home);
        d.open();
        d.toStep(1, orders, u"Sales"_qs);
        d.pick(orders);
        d.type("txtTitle", u"Bob's sales"_qs, false);
        // Key_Enter is the key on the number pad; the other tests send Key_Return, and both must
        // work as Next.
        QTest::keyClick(d.get<QWidget>("txtTitle"), Qt::Key_Enter);
        QCOMPARE(d.get<QLineEdit>("txtTitle")->text(), u"Bobs sales"_qs);
    }

    // The log-on option moves the format and the parameter list out of the frame's way.
    void logOnOptionLaysOutStep4()
    {
        WizardDriver d(*home);
        FrmAddReport *w = d.open();
        d.toStep(4, plain, u"Sales"_qs);
        // Reads the places afresh on each call, so the same comparison serves before, during and
        // after the option is on.
        const auto tops = [&] {
            return QList<int>{d.get<QWidget>("Label14")->y(), d.get<QWidget>("cmbFormat")->y(),
                              d.get<QWidget>("Label24")->y(), d.get<QWidget>("lsvPar")->y(),
                              d.get<QWidget>("lsvPar")->height()};
        };
        // Takes the list by value and converts that copy, so the expected layout can be written in
        // twips and still fit the screen's resolution.
        const auto px = [](QList<int> twipsValues) {
            for (int &v : twipsValues)
                v = twips::toPixels(v);
            return twipsValues;
        };
        QCOMPARE(tops(), px({1080, 1080, 1440, 1680, 2175}));
        d.click("Check1");
        QCOMPARE(w->loginReq(), u"T"_qs);
        QVERIFY(d.get<QWidget>("Frame4")->isVisible());
        // Everything moves down by 1080 twips, for example 1440 to 2520, and the list loses the
        // same 1080 in height. Its lower edge stays at 3855: 1680 + 2175 before and 2760 + 1095
        // now.
        QCOMPARE(tops(), px({2160, 2160, 2520, 2760, 1095}));
        d.click("Check1");
        QCOMPARE(w->loginReq(), u"F"_qs);
        QVERIFY(!d.get<QWidget>("Frame4")->isVisible());
        QCOMPARE(tops(), px({1080, 1080, 1440, 1680, 2175}));
        home->prompts().clear();
        // For a report without parameters the button only gives this information and opens no
        // dialog, so nothing has to be arranged for one.
        d.click("cmdPar");
        QCOMPARE(home->prompts().messageTexts(), QStringList{u"This report has no parameters."_qs});
        QCOMPARE(home->prompts().shown().first().icon, MessageIcon::Information);
    }

    // Finish with everything set: one schedule row of the 18 columns, its parameter rows under
    // the id of that row, the report's cache copy, and the active desk window showing the folder.
    void finishStoresTheSchedule()
    {
        WizardDriver d(*home);
        FrmAddReport *w = d.open();
        d.next();
        d.chooseFolder(u"Monthly"_qs);
        d.pick(orders);
        // Typed after the pick, which would otherwise overwrite it with the report's title. The
        // apostrophe tests the clean-up and is gone from the stored row.
        d.type("txtTitle", u"Bob's orders"_qs);
        d.next();
        d.click("optFreq2");
        d.get<QDateEdit>("dtStart")->setDate(QDate(2024, 4, 1));
        d.type("msTime", u"0705"_qs);
        d.next();
        d.type("txtRecipient", u"sales@example.com;Audit"_qs);
        d.type("txtSubject", u"Orders"_qs);
        d.type("txtMessage", u"The week's orders."_qs);
        d.next();
        // Sets two of the four parameters; the other two keep what the dialog proposes, which is
        // where the stored False and 2024-01-01 come from. The apostrophe in O'Hara is dropped
        // before storing.
        QVERIFY(d.setParameters([](QDialog &p) {
            WizardDriver::parameterValue(p, "cmbMinAmount", u"250"_qs);
            WizardDriver::parameterValue(p, "cmbRegion", u"O'Hara"_qs);
            WizardDriver::press(p, "cmdOK");
        }));
        // Must be set up before the click on cmdAdvance: the modal dialog runs inside that click,
        // so nothing after it could answer. The result points to a flag that tells whether the
        // dialog really appeared.
        const auto formula = test::whenModal(u"frmAdvanced"_qs, [](QDialog &a) {
            auto *form = a.findChild<QPlainTextEdit *>(u"txtForm"_qs);
            form->setFocus();
            // Selects the report's own formula first, so the typed text replaces it and is not
            // added to it.
            QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(form, u"{Customers.Region} = 'North'"_qs);
            WizardDriver::press(a, "cmdOk");
        });
        d.click("cmdAdvance");
        QVERIFY(*formula);
        d.click("Check1");
        d.type("txtUserName", u"reports"_qs);
        d.type("txtPassword", u"s3cret"_qs);
        d.chooseFormat(u"MS Word"_qs);
        d.next();
        QCOMPARE(w->currentPanel(), FrmAddReport::Step5);
        // The formula is the report's from the summary on (the test run shows it).
        QCOMPARE(test::engineReport(w->report()).RecordSelectionFormula(), u"{Customers.Region} = \"North\""_qs);
        home->prompts().clear();
        d.next();
        QVERIFY2(home->prompts().messageTexts().isEmpty(), qPrintable(home->prompts().messageTexts().join(u'\n')));
        QTRY_VERIFY(!d.wizard());

        // Each row comes back as one string with its columns joined by |, so the values used here
        // must not contain that character. The password is read separately.
        const QStringList rows = home->rows(
            u"SELECT ReportID, SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, NextRun, ReportPath, "
            "ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, UserName, LoginReq FROM ReportScheduler"_qs);
        QCOMPARE(rows.size(), 1);
        const QStringList row = rows[0].split(u'|');
        const QString id = row[0];
        // ReportPath is the copy in Cache while OriginalPath is the file that was picked. NextRun
        // equals the start date, and Weekdays is what optFreq2 stands for.
        QCOMPARE(row.mid(1), (QStringList{u"sales@example.com;Audit;"_qs, u"Orders"_qs, u"The weeks orders."_qs,
                                          u"2024-04-01"_qs, u"3000-12-31"_qs, u"07:05"_qs, u"Weekdays"_qs,
                                          u"2024-04-01"_qs, home->file(u"Cache/orders.rpt"_qs), u"Bobs orders"_qs,
                                          u"NONE"_qs, u"{Customers.Region} = \"North\""_qs, u"MS Word"_qs,
                                          u"Monthly"_qs, orders, u"reports"_qs, u"T"_qs}));
        const QString password = home->rows(u"SELECT Password FROM ReportScheduler"_qs).value(0);
        // The stored text is protected and cannot be compared with a literal, so the test checks
        // that it is protected and that it turns back into what was typed.
        QVERIFY(DataProtection::isProtected(password));
        QCOMPARE(DataProtection::unprotect(password), u"s3cret"_qs);
        // ParSeq keeps the report's own order of parameters. Each row carries the id of the
        // schedule stored above.
        QCOMPARE(home->rows(u"SELECT ReportID, ParName, ParValue FROM ReportParameter ORDER BY ParSeq"_qs),
                 (QStringList{id + u"|MinAmount|250"_qs, id + u"|PaidOnly|False"_qs, id + u"|Region|OHara"_qs,
                              id + u"|FromDate|2024-01-01 00:00:00"_qs}));
        QVERIFY(QFileInfo::exists(home->file(u"Cache/orders.rpt"_qs)));
        QCOMPARE(desk->caption(), u"Monthly"_qs);
        QCOMPARE(desk->items(), QStringList{u"pk"_qs + id + u"=Bobs orders"_qs});
        QCOMPARE(desk->folderId(),
                 home->rows(u"SELECT FolderID FROM Folders WHERE FolderName = 'Monthly'"_qs).value(0));
    }

    // A Finish whose refresh of the desk window fails keeps the stored schedule and stays on the
    // summary; Finish again only refreshes. A failure before anything is stored stores nothing.
    void finishNeverStoresTwice()
    {
        WizardDriver d(*home);
        FrmAddReport *w = d.open();
        d.toStep(5, orders, u"Sales"_qs);
        // Makes just the next filling of the desk list fail, so the second Finish finds the desk
        // working again.
        desk->failNextAdds = 1;
        home->prompts().clear();
        d.next();
        QCOMPARE(home->prompts().messageTexts(),
                 QStringList{u"An error was detected. The desk list could not be filled. [-2147467259]"_qs});
        QCOMPARE(d.wizard(), w);
        QCOMPARE(w->currentPanel(), FrmAddReport::Step5);
        // A stored id above zero marks the schedule as already written, which is why the second
        // Finish adds neither a schedule row nor parameter rows.
        QVERIFY(w->storedReportId() > 0);
        // Once the row exists Back is disabled, so the values on the earlier steps can no longer
        // drift from what was stored.
        QVERIFY(!d.get<QPushButton>("cmdBack")->isEnabled());
        QCOMPARE(home->rows(u"SELECT COUNT(*) FROM ReportScheduler"_qs), QStringList{u"1"_qs});
        QCOMPARE(home->rows(u"SELECT COUNT(*) FROM ReportParameter"_qs), QStringList{u"4"_qs});
        d.next();
        QTRY_VERIFY(!d.wizard());
        QCOMPARE(home->rows(u"SELECT COUNT(*) FROM ReportScheduler"_qs), QStringList{u"1"_qs});
        QCOMPARE(home->rows(u"SELECT COUNT(*) FROM ReportParameter"_qs), QStringList{u"4"_qs});
        QCOMPARE(desk->caption(), u"Sales"_qs);
        QCOMPARE(desk->items(), (QStringList{QStringLiteral("pk%1=Orders by Customer").arg(w->storedReportId()),
                                             QStringLiteral("Monthly^%1=Monthly").arg(salesFolder + 1)}));

        // No cache folder: the copy fails before anything is stored; once it is there, one row.
        QVERIFY(QDir(home->file(u"Cache"_qs)).removeRecursively());
        d.open();
        d.toStep(5, orders, u"Sales"_qs);
        home->prompts().clear();
        d.next();
        QCOMPARE(home->prompts().messageTexts().size(), 1);
        QVERIFY2(home->prompts().messageTexts()[0].startsWith(u"An error was detected. Path not found: "_qs),
                 qPrintable(home->prompts().messageTexts()[0]));
        QCOMPARE(home->rows(u"SELECT COUNT(*) FROM ReportScheduler"_qs), QStringList{u"1"_qs});
        // Nothing was stored this time, so Back stays enabled and the steps can still be changed,
        // unlike after the failed refresh above.
        QVERIFY(d.get<QPushButton>("cmdBack")->isEnabled());
        QVERIFY(QDir(home->path()).mkpath(u"Cache"_qs));
        // With the folder back, the same wizard finishes on the second try and adds exactly one
        // row to the one from the first half.
        d.next();
        QTRY_VERIFY(!d.wizard());
        QCOMPARE(home->rows(u"SELECT COUNT(*) FROM ReportScheduler"_qs), QStringList{u"2"_qs});
    }

    // What the wizard files and shows follows the wizard, in cases that each went wrong: a folder
    // clicked in a desk window after the wizard's was picked got the schedule; a desk window in
    // the details view showed the new row without its columns until the next Details; the
    // "Test Report..." preview opened mostly outside a main window smaller than itself.
    void finishFilesAndShowsWhatTheWizardShows_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("the folder the wizard shows") << "folder";
        QTest::newRow("a details view refilled with its columns") << "details";
        QTest::newRow("the test preview inside the main window") << "preview";
    }
    void finishFilesAndShowsWhatTheWizardShows()
    {
        QFETCH(QString, what);
        // Small enough that the preview has to be fitted into the main window; in a large one the
        // check would pass without any fitting.
        home->main().resize(640, 460);
        WizardDriver d(*home);
        FrmAddReport *w = d.open();
        // The view is switched before Finish, so the refill has to supply the columns itself.
        if (what == u"details")
            desk->list()->setView(KeyedItemList::Details);
        d.toStep(5, orders, u"Monthly"_qs);
        QCOMPARE(w->currentPanel(), FrmAddReport::Step5);
        if (what == u"folder") {
            // A double-click on a folder of a desk window makes it the current folder.
            g_CurFolder = u"Sales"_qs;
        } else if (what == u"preview") {
            d.click("cmdTest");
            auto *preview = home->main().findChild<QWidget *>(u"frmTest"_qs);
            QVERIFY(preview);
            auto *frame = qobject_cast<QMdiSubWindow *>(preview->parentWidget());
            QVERIFY(frame);
            // The frame's geometry is relative to the MDI area's viewport, so the viewport's own
            // rectangle is the one to compare with.
            const QRect room = home->main().mdiArea()->viewport()->rect();
            QVERIFY2(room.contains(frame->geometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                    .arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height())
                                    .arg(room.width()).arg(room.height())));
        }
        home->prompts().clear();
        d.next();
        QTRY_VERIFY(!d.wizard());
        QVERIFY2(home->prompts().messageTexts().isEmpty(), qPrintable(home->prompts().messageTexts().join(u'\n')));
        const QString id = home->rows(u"SELECT ReportID FROM ReportScheduler"_qs).value(0);
        // In the folder row the current folder is Sales by now, yet the schedule must go to
        // Monthly, the folder picked in the wizard.
        QCOMPARE(home->rows(u"SELECT Parent FROM ReportScheduler"_qs), QStringList{u"Monthly"_qs});
        QCOMPARE(desk->caption(), u"Monthly"_qs);
        const QString key = u"pk"_qs + id;
        QVERIFY(desk->list()->contains(key));
        if (what == u"details") {
            QStringList columns;
            // Columns 1 to 4 hold frequency, format, next run and recipients. The last two are
            // compared with the database so that the test does not repeat their formatting.
            for (int c = 1; c <= 4; ++c)
                columns << desk->list()->subItem(key, c);
            QCOMPARE(columns, (QStringList{u"Daily"_qs, u"Acrobat Format (PDF)"_qs,
                                           home->rows(u"SELECT NextRun FROM ReportScheduler"_qs).value(0),
                                           home->rows(u"SELECT SendTo FROM ReportScheduler"_qs).value(0)}));
        }
    }

    // The wizard keeps its own report and values: another window replacing g_CrReport or running
    // the parameter dialog meanwhile changes nothing of what it stores and tests.
    void theWizardKeepsItsOwnReport()
    {
        WizardDriver d(*home);
        FrmAddReport *w = d.open();
        d.toStep(4, orders, u"Sales"_qs);
        d.setParameters([](QDialog &p) {
            WizardDriver::parameterValue(p, "cmbRegion", u"West"_qs);
            WizardDriver::press(p, "cmdOK");
        });
        // Holds a share of the wizard's session, so it can still be compared after the global has
        // been pointed at another report.
        const std::shared_ptr<ReportSession> own = w->report();
        g_CrReport = test::openReport(plain);
        g_ParNames = QStringList{u"Other"_qs};
        g_ParValues = QStringList{u"x"_qs};
        d.chooseFormat(u"Rich Text"_qs);
        d.next();
        QCOMPARE(w->currentPanel(), FrmAddReport::Step5);
        // Replaced a second time after the summary has been reached, so the test button itself has
        // to put the wizard's report back into the global.
        g_CrReport = test::openReport(plain);
        d.click("cmdTest");
        QCOMPARE(g_CrReport, own);
        QVERIFY(home->main().findChild<QWidget *>(u"frmTest"_qs)); // the preview window
        // Values count from 0 in the report's order, so index 2 is Region. West shows that the
        // foreign names and values set above were not used.
        QCOMPARE(test::currentValues(own).value(2), u"West"_qs);
        d.next();
        QTRY_VERIFY(!d.wizard());
        QCOMPARE(home->rows(u"SELECT ParName, ParValue FROM ReportParameter ORDER BY ParSeq"_qs).value(2),
                 u"Region|West"_qs);
        QCOMPARE(home->rows(u"SELECT COUNT(*) FROM ReportParameter"_qs), QStringList{u"4"_qs});
    }

    // TO... appends the names chosen in the address book.
    void recipientsFromTheAddressBook()
    {
        QFile book(home->file(u"AddressBook.vcf"_qs));
        QVERIFY(book.open(QIODevice::WriteOnly));
        // Two cards, of which only one is chosen later, so the test can tell a chosen name from
        // the whole book.
        book.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Audit\r\nEMAIL:audit@example.com\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Board\r\nEMAIL:board@example.com\r\nEND:VCARD\r\n");
        book.close();
        WizardDriver d(*home);
        d.open();
        d.toStep(3, orders, u"Sales"_qs);
        // Typed without leaving the box, so the address has no semicolon from that clean-up yet;
        // one must still stand between it and the appended name.
        d.type("txtRecipient", u"sales@example.com"_qs, false);
        // The answer has to be queued before the click, because the choice is asked for while the
        // click is handled. What is appended is the name Board, not its address.
        home->prompts().queueChoice(QStringList{u"Board"_qs});
        d.click("cmdAd");
        QCOMPARE(d.get<QLineEdit>("txtRecipient")->text(), u"sales@example.com;Board;"_qs);
        // An empty optional stands for a cancelled choice, which must leave the text alone and add
        // no further semicolon.
        home->prompts().queueChoice(std::nullopt);
        d.click("cmdAd");
        QCOMPARE(d.get<QLineEdit>("txtRecipient")->text(), u"sales@example.com;Board;"_qs);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(FrmAddReportTest)
#include "tst_frmaddreport.moc"
