/*
 * Opens the properties dialog on a schedule row, edits it through its widgets and compares the
 * stored rows before and after. insertSchedule() writes the row with its four parameters, and
 * open() names it in g_PropReportID and has the main window show the dialog for the desk window.
 * There is one dialog at a time and it disables its desk while open, so a test that closes it
 * waits until it is gone before it reads the row back. Messages are recorded by home->prompts(),
 * which is cleared before the step whose messages are counted.
 */
#include "desktop/frmmain.h"
#include "desktop/widgets/keyedtree.h"
#include "editors/frmfolders.h"
#include "editors/frmprop.h"
#include "editors/programeditors.h"
#include "editors/scheduleproperties.h"
#include "editortestsupport.h"
#include "engine/enginereport.h"
#include "engine/globals.h"
#include "modaldialogs.h"
#include "packagetestsupport.h"
#include "platform/dataprotection.h"
#include "platform/twips.h"
#include "testwaits.h"
#include "windowtestfolder.h"
#include "wizardtestdriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace qb;
using namespace pkgtest;

using Edit = std::function<void(FrmProp *)>;
// Makes the function type known to Qt's meta-type system, so that a test table can have a column
// of it. The rows of refusals_data() carry their edit as code in this way.
Q_DECLARE_METATYPE(Edit)

// The schedule properties dialog on a stored schedule, driven through its real widgets inside the
// real main window, its dialogs answered by script, the schedule read back from the live database.
class FrmPropTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowTestFolder> home;
    // The desk window the dialog is opened from. init() sets it anew for each test and hands the
    // window to the main window.
    RecordingDesk *desk = nullptr;
    // The path of this test's own copy of the example report. formulaKeepsItsTexts() rewrites that
    // file, which must not happen to the shared example.
    QString original;

    // Stores a complete schedule and returns its id. An empty path means the report copy made by
    // init(); another path goes into OriginalPath as it is, whether or not a file is there.
    // ReportPath names a cache copy that is not created here.
    int insertSchedule(const QString &frequency = u"Weekdays"_qs, const QString &path = QString())
    {
        home->exec(
            u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, NextRun, "
            "ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, UserName, Password, "
            "LoginReq) "
            "VALUES ('a@example.com;', 'Orders', 'The orders.', '2024-03-01', '3000-12-31', '09:15', ?, "
            "'2024-03-06', ?, 'Orders', 'NONE', '{Customers.Region} = \"North\"', 'MS Excel', 'Desktop', ?, '', '', 'F')"_qs,
            {frequency, home->file(u"Cache/orders.rpt"_qs), path.isEmpty() ? original : path});
        // Read before the parameters are inserted, since each further insert moves the last id on.
        const int id = int(home->lastInsertId());
        for (const auto &[name, value] : {std::pair{"MinAmount", "500"}, std::pair{"PaidOnly", "True"},
                                          std::pair{"Region", "All"}, std::pair{"FromDate", "2024-01-01"}})
            home->exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, ?, ?)"_qs,
                       {id, QLatin1String(name), QLatin1String(value)});
        return id;
    }

    // The id travels in the global, not as an argument. If a dialog is already open, that one is
    // returned and still shows its own schedule, so a test that wants another schedule has to
    // close the first and wait. The result can be null.
    FrmProp *open(int id)
    {
        g_PropReportID = QString::number(id);
        home->main().editorWindows().scheduleProperties(desk);
        FrmProp *dialog = FrmProp::instance();
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            qWarning("the dialog did not show");
        return dialog;
    }

    QStringList rows(const QString &sql, const QVariantList &values = {}) const { return home->rows(sql, values); }
    // Gives the row as one text with its columns joined by bars, which the tests pick apart by
    // index: 0 is the title, 3 the frequency, 5 the formula. A deleted schedule gives an empty
    // list. The password is left out and read separately by the log-on test.
    QStringList schedule(int id) const
    {
        return rows(u"SELECT ReportTitle, Parent, Format, Frequency, RunAt, SelectionForm, SendTo, Subject, Message, "
                    "LoginReq, UserName, NextRun FROM ReportScheduler WHERE ReportID = ?"_qs,
                    {id});
    }
    QStringList parameters(int id) const
    {
        return rows(u"SELECT ParName, ParValue FROM ReportParameter WHERE ReportID = ? ORDER BY ParSeq"_qs, {id});
    }
    // Gives name=value per row and leaves out the key, so the result can be compared with the
    // parameters in the report's order.
    static QStringList listRows(KeyedItemList *list)
    {
        QStringList out;
        for (const QString &key : list->keys())
            out << list->text(key) + u'=' + list->subItem(key, 1);
        return out;
    }

    // The guarded pointer turns null once the dialog is destroyed, which happens after the click
    // has returned, hence the wait. The desk is looked at only after that, because it is given
    // back as part of closing.
    bool closedAndOwnerBack(QPointer<FrmProp> dialog)
    {
        return test::waitFor([&] { return !dialog; }, 5) && desk->isEnabled();
    }

private slots:
    void init()
    {
        home = std::make_unique<test::WindowTestFolder>(ProgramEditors);
        QDir(home->path()).mkpath(u"reports"_qs);
        QDir(home->path()).mkpath(u"Cache"_qs);
        original = home->file(u"reports/orders.rpt"_qs);
        // The report and its database are copied into the test folder, so that a test may change
        // the report without touching the examples.
        QVERIFY(QFile::copy(example(u"orders.rpt"_qs), original));
        QVERIFY(QFile::copy(example(u"sales.db"_qs), home->file(u"reports/sales.db"_qs)));
        home->main().resize(1000, 720);
        // The main window has to be visible before the dialog opens, because a window inside a
        // hidden one is never exposed and open() waits for that.
        home->main().show();
        desk = new RecordingDesk(1);
        home->main().addChildWindow(desk);
        desk->makeActive();
        // Both buttons start out opposite to what the dialog should bring about: opening it
        // enables New Package, and closing it disables Preview. If they already stood right, the
        // checks would prove nothing.
        desk->setToolbarButtonEnabled(FrmProp::NewPackageButton, false);
        desk->setToolbarButtonEnabled(FrmProp::PreviewButton, true);
    }
    void cleanup() { home.reset(); }

    // Everything the schedule stores, on its tabs; the desk window it came from waits.
    void loadsTheSchedule()
    {
        const int id = insertSchedule();
        FrmProp *d = open(id);
        QVERIFY(d);
        QVERIFY(d->loaded());
        QCOMPARE(d->windowTitle(), u"Report Properties"_qs);
        // As designed, or wider where the font needs it for the six tabs in one row.
        QCOMPARE(d->height(), twips::toPixels(7095));
        QVERIFY(d->width() >= twips::toPixels(5415));
        auto *bar = child<QTabWidget>(d, u"TabStrip1"_qs)->tabBar();
        QVERIFY(bar->sizeHint().width() <= child<QTabWidget>(d, u"TabStrip1"_qs)->width());
        // The dialog sits inside a sub-window of the main window's area, and it is this frame that
        // carries the close and minimize buttons.
        auto *frame = qobject_cast<QMdiSubWindow *>(d->parentWidget());
        QVERIFY(frame->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(frame->windowFlags() & Qt::WindowMinimizeButtonHint));
        auto *tabs = child<QTabWidget>(d, u"TabStrip1"_qs);
        QCOMPARE(tabs->count(), 6);
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        QCOMPARE(captions, (QStringList{u"General"_qs, u"Schedule"_qs, u"Parameters"_qs, u"Formula"_qs,
                                        u"Report Logon"_qs, u"Email"_qs}));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(d->reportId(), QString::number(id));
        QCOMPARE(child<QLineEdit>(d, u"txtTitle"_qs)->text(), u"Orders"_qs);
        QCOMPARE(child<QLineEdit>(d, u"txtPath"_qs)->text(), original);
        QVERIFY(child<QLineEdit>(d, u"txtPath"_qs)->isReadOnly());
        QCOMPARE(child<QComboBox>(d, u"cmbFolder"_qs)->currentText(), u"Desktop"_qs);
        QCOMPARE(child<QComboBox>(d, u"cmbFormat"_qs)->currentText(), u"MS Excel"_qs);
        // The description is compared with the report file and not with the schedule, whose row
        // has no such text.
        QCOMPARE(child<QPlainTextEdit>(d, u"txtDesc"_qs)->toPlainText(), test::openReport(original)->description());
        QVERIFY(child<QRadioButton>(d, u"optWeekDays"_qs)->isChecked());
        QCOMPARE(child<QLineEdit>(d, u"msExec"_qs)->text(), u"09:15"_qs);
        QCOMPARE(listRows(child<KeyedItemList>(d, u"lsvPar"_qs)),
                 (QStringList{u"MinAmount=500"_qs, u"PaidOnly=True"_qs, u"Region=All"_qs, u"FromDate=2024-01-01"_qs}));
        QCOMPARE(child<QPlainTextEdit>(d, u"txtRecForm"_qs)->toPlainText(), u"{Customers.Region} = \"North\""_qs);
        QVERIFY(!child<QCheckBox>(d, u"Check1"_qs)->isChecked());
        // The schedule is stored with LoginReq F, so the option is off and both boxes are locked
        // until it is ticked.
        QVERIFY(child<QLineEdit>(d, u"txtUserName"_qs)->isReadOnly());
        QVERIFY(child<QLineEdit>(d, u"txtPassword"_qs)->isReadOnly());
        QCOMPARE(child<QLineEdit>(d, u"txtSendTo"_qs)->text(), u"a@example.com;"_qs);
        QVERIFY(child<QPushButton>(d, u"cmdSet"_qs)->isEnabled());
        QVERIFY(!desk->isEnabled());
        QVERIFY(desk->toolbarButtonEnabled(FrmProp::NewPackageButton));
        QCOMPARE(g_CrReport, d->report());

        // Opening again brings the same dialog forward on the schedule it shows.
        const int other = insertSchedule();
        // The global now names the other schedule, yet the dialog keeps the id it loaded. It must
        // not follow the global, or edits made for one schedule could be shown against another.
        g_PropReportID = QString::number(other);
        home->main().editorWindows().scheduleProperties(desk);
        QCOMPARE(FrmProp::instance(), d);
        QCOMPARE(d->reportId(), QString::number(id));

        // Esc closes without saving; the desk window comes back with Preview disabled.
        QPointer<FrmProp> gone(d);
        QTest::keyClick(child<QLineEdit>(d, u"txtTitle"_qs), Qt::Key_Escape);
        QVERIFY(closedAndOwnerBack(gone));
        QVERIFY(!desk->toolbarButtonEnabled(FrmProp::PreviewButton));
        QCOMPARE(schedule(id).value(0).section(u'|', 0, 0), u"Orders"_qs);
    }

    // Title, folder, format, frequency, run time, a parameter and the formula changed as a user
    // would; OK stores them in the row and its parameter rows, and leaves the dates alone.
    void savesTheEditedSchedule()
    {
        home->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Finance', 0)"_qs);
        const int finance = int(home->lastInsertId());
        const int id = insertSchedule();
        FrmProp *d = open(id);
        type(child<QLineEdit>(d, u"txtTitle"_qs), u"Paid orders"_qs);
        // The picker is modal and the click on the folder button does not return until it is
        // closed, so its answer is arranged first.
        auto picked = test::whenModal(u"frmFolders"_qs, [finance](QDialog &f) {
            auto *tree = f.findChild<KeyedTree *>(u"tvwFolder"_qs);
            const QString key = FrmFolders::nodeKey(finance);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->nodeRect(key).center());
            QTest::mouseClick(f.findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
        });
        click(d, u"cmdFolder"_qs);
        QVERIFY(*picked);
        QCOMPARE(child<QComboBox>(d, u"cmbFolder"_qs)->currentText(), u"Finance"_qs);
        QVERIFY(choose(child<QComboBox>(d, u"cmbFormat"_qs), u"Acrobat Format (PDF)"_qs));

        auto *tabs = child<QTabWidget>(d, u"TabStrip1"_qs);
        tabs->setCurrentIndex(1);
        clickMark(child<QRadioButton>(d, u"optMonthly"_qs));
        // Typed without the colon; the stored row below has 07:45.
        type(child<QLineEdit>(d, u"msExec"_qs), u"0745"_qs);

        tabs->setCurrentIndex(2);
        auto answered = test::whenModal(u"frmPar"_qs, [](QDialog &p) {
            answerParameters(p, {u"100"_qs, u"True"_qs, u"South"_qs, u"2024-02-01"_qs});
        });
        click(d, u"cmdSet"_qs);
        QVERIFY(*answered);
        // This checks the list in the dialog. The stored parameter rows are compared separately
        // after OK.
        QCOMPARE(
            listRows(child<KeyedItemList>(d, u"lsvPar"_qs)),
            (QStringList{u"MinAmount=100"_qs, u"PaidOnly=True"_qs, u"Region=South"_qs, u"FromDate=2024-02-01"_qs}));

        tabs->setCurrentIndex(3);
        auto *formula = child<QPlainTextEdit>(d, u"txtRecForm"_qs);
        formula->setFocus();
        formula->selectAll();
        QTest::keyClicks(formula, u"{Orders.Amount} > 200 and {Customers.Name} <> 'x'"_qs);
        tabs->setCurrentIndex(5);
        type(child<QLineEdit>(d, u"txtSendTo"_qs), u"b@example.com"_qs);
        QPointer<FrmProp> gone(d);
        click(d, u"cmdOk"_qs);
        QVERIFY(closedAndOwnerBack(gone));
        // Three entries are stored in another form than typed: 0745 as 07:45, 'x' with double
        // quotes, and the address with a semicolon at its end. The next run stays 2024-03-06
        // although the frequency went from Weekdays to Monthly.
        QCOMPARE(schedule(id), QStringList{u"Paid orders|Finance|Acrobat Format (PDF)|Monthly|07:45|"
                                           "{Orders.Amount} > 200 and {Customers.Name} <> \"x\"|b@example.com;|Orders|"
                                           "The orders.|F||2024-03-06"_qs});
        QCOMPARE(parameters(id), (QStringList{u"MinAmount|100"_qs, u"PaidOnly|True"_qs, u"Region|South"_qs,
                                              u"FromDate|2024-02-01"_qs}));
    }

    // The log-on: the option makes both boxes editable; OK stores them, the password protected.
    void logOnIsStoredAsEntered()
    {
        const int id = insertSchedule();
        FrmProp *d = open(id);
        child<QTabWidget>(d, u"TabStrip1"_qs)->setCurrentIndex(4);
        // The option has to be ticked before typing, because a read-only box ignores the keys.
        clickMark(child<QCheckBox>(d, u"Check1"_qs));
        QVERIFY(!child<QLineEdit>(d, u"txtUserName"_qs)->isReadOnly());
        type(child<QLineEdit>(d, u"txtUserName"_qs), u"scott"_qs);
        type(child<QLineEdit>(d, u"txtPassword"_qs), u"tiger"_qs);
        QCOMPARE(child<QLineEdit>(d, u"txtPassword"_qs)->echoMode(), QLineEdit::Password);
        click(d, u"cmdOk"_qs);
        QVERIFY(test::waitFor([] { return !FrmProp::instance(); }, 5));
        const QStringList row =
            rows(u"SELECT LoginReq, UserName, Password FROM ReportScheduler WHERE ReportID = ?"_qs, {id})
                .value(0)
                .split(u'|');
        QCOMPARE(row.mid(0, 2), (QStringList{u"T"_qs, u"scott"_qs}));
        // The password is compared after unprotecting it, since the column does not hold the text
        // that was typed.
        QCOMPARE(DataProtection::unprotect(row[2]), u"tiger"_qs);
    }

    // The faults of old, each a case: what the user does and what stays stored.
    void mends_data()
    {
        QTest::addColumn<QString>("mend");
        QTest::newRow("a frequency no option shows is kept") << u"weekends"_qs;
        QTest::newRow("an unreadable run time is refused") << u"runtime"_qs;
        QTest::newRow("a schedule gone before it opened is never saved") << u"failedload"_qs;
        QTest::newRow("Clear Parameters then OK keeps the stored values") << u"cleared"_qs;
        QTest::newRow("Test starts from cleared values") << u"test"_qs;
    }
    // Each data row takes its own branch. The frequency case is the one that ends in a successful
    // save, so it returns early; the others fall through to the common end, where the same dialog
    // must still be open and the stored rows unchanged.
    void mends()
    {
        QFETCH(QString, mend);
        const int id = insertSchedule(mend == u"weekends"_qs ? u"Weekends"_qs : u"Daily"_qs);
        // Removes the schedule before it is opened but leaves its parameter rows. The reference
        // taken next is then an empty list, so the final comparison also proves that OK did not
        // create a row.
        if (mend == u"failedload"_qs)
            home->exec(u"DELETE FROM ReportScheduler WHERE ReportID = ?"_qs, {id});
        const QStringList before = schedule(id);
        const QStringList valuesBefore = parameters(id);
        // Cleared before opening and not after, because a failed load reports its error while the
        // dialog opens.
        home->prompts().clear();
        FrmProp *d = open(id);
        QVERIFY(d);
        // Gives every case a change that OK would store, so an unchanged row at the end means that
        // saving was really held back.
        type(child<QLineEdit>(d, u"txtTitle"_qs), u"Changed"_qs);

        if (mend == u"weekends"_qs) {
            for (const char *option : {"optDaily", "optWeekly", "optWeekDays", "optMonthly"})
                QVERIFY(!child<QRadioButton>(d, QLatin1String(option))->isChecked());
            click(d, u"cmdOk"_qs);
            QVERIFY(test::waitFor([] { return !FrmProp::instance(); }, 5));
            QCOMPARE(schedule(id).value(0).section(u'|', 0, 0), u"Changed"_qs);
            QCOMPARE(schedule(id).value(0).section(u'|', 3, 3), u"Weekends"_qs);
            return;
        }
        if (mend == u"runtime"_qs) {
            // Hour 25 and minute 99 make no time of day. The refusal brings tab 1, the one with
            // the run time, to the front.
            type(child<QLineEdit>(d, u"msExec"_qs), u"2599"_qs);
            click(d, u"cmdOk"_qs);
            QCOMPARE(home->prompts().messageTexts(), QStringList{ScheduleProperties::UnreadableRunTime});
            QCOMPARE(child<QTabWidget>(d, u"TabStrip1"_qs)->currentIndex(), 1);
        } else if (mend == u"failedload"_qs) {
            QVERIFY(!d->loaded());
            QCOMPARE(home->prompts().messageTexts().size(), 1);
            // The start of the message is enough here, since the rest depends on the error that
            // occurred.
            QVERIFY(home->prompts().messageTexts()[0].startsWith(u"Quillbay encountred an error. "_qs));
            click(d, u"cmdOk"_qs);
            QCOMPARE(home->prompts().messageTexts().last(), FrmProp::NotLoaded);
            // A load that fails midway must still give the screen back, or the busy state would
            // outlast it.
            QVERIFY(!home->busy().screenBusy());
        } else if (mend == u"cleared"_qs) {
            // Clear empties the list in the dialog and leaves the stored rows. OK then refuses the
            // empty list and shows tab 2, so the four stored values survive.
            click(d, u"cmdClear"_qs);
            QCOMPARE(child<KeyedItemList>(d, u"lsvPar"_qs)->count(), 0);
            click(d, u"cmdOk"_qs);
            QCOMPARE(home->prompts().messageTexts(), QStringList{ScheduleProperties::ParametersNotSet});
            QCOMPARE(child<QTabWidget>(d, u"TabStrip1"_qs)->currentIndex(), 2);
        } else if (mend == u"test"_qs) {
            // Values an earlier dialog gave the report; the list says otherwise.
            const auto report = d->report();
            // Parameters count from 1, so these two go to MinAmount and Region, for which the list
            // says 500 and All. Test has to drop them before it applies the list, or the report
            // would hold both.
            report->addCurrentValue(1, 9999);
            report->addCurrentValue(3, u"East"_qs);
            click(d, u"cmdTest"_qs);
            QCOMPARE(test::currentValues(report),
                     (QStringList{u"500"_qs, u"true"_qs, u"All"_qs, u"2024-01-01T00:00:00.000"_qs}));
            // The test window does not have to be there when the click returns, so it is waited
            // for.
            QVERIFY(test::waitFor([&] { return home->main().findChild<QWidget *>(u"frmTest"_qs) != nullptr; }, 10));
            QCOMPARE(g_CrReport, report);
        }
        QCOMPARE(FrmProp::instance(), d);
        QCOMPARE(schedule(id), before);
        QCOMPARE(parameters(id), valuesBefore);
    }

    // What OK refuses now, each saved before as the scheduler could not use it: the message names
    // the field, its tab comes to the front with the focus in it, nothing is stored and the
    // dialog stays open with what was typed.
    void refusals_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no format") << Edit([](FrmProp *d) {
            // An empty text typed into the box clears the stored MS Excel.
            type(child<QComboBox>(d, u"cmbFormat"_qs)->lineEdit(), {});
        }) << ScheduleProperties::UnknownFormat
                                   << 0 << u"cmbFormat"_qs;
        QTest::newRow("a format the runner does not know")
            << Edit([](FrmProp *d) { type(child<QComboBox>(d, u"cmbFormat"_qs)->lineEdit(), u"Adobe PDF"_qs); })
            << ScheduleProperties::UnknownFormat << 0 << u"cmbFormat"_qs;
        QTest::newRow("no recipient") << Edit([](FrmProp *d) {
            child<QTabWidget>(d, u"TabStrip1"_qs)->setCurrentIndex(5);
            type(child<QLineEdit>(d, u"txtSendTo"_qs), {});
        }) << ScheduleProperties::NoRecipient
                                      << 5 << u"txtSendTo"_qs;
        QTest::newRow("a folder name that is no folder")
            << Edit([](FrmProp *d) { type(child<QComboBox>(d, u"cmbFolder"_qs)->lineEdit(), u"Finanse"_qs); })
            << ScheduleProperties::UnknownFolder << 0 << u"cmbFolder"_qs;
        QTest::newRow("a formula naming a table the report has not")
            << Edit([](FrmProp *d) {
                   // The tab is brought to the front first, because a box on a hidden page cannot
                   // take the focus.
                   child<QTabWidget>(d, u"TabStrip1"_qs)->setCurrentIndex(3);
                   auto *formula = child<QPlainTextEdit>(d, u"txtRecForm"_qs);
                   formula->setFocus();
                   formula->selectAll();
                   QTest::keyClicks(formula, u"{Customers.Region} = 'North' and {Invoices.Paid}"_qs);
               })
            << u"An error was detected. Error in the record selection formula at position 34: the report has no "
               "table \"Invoices\" (its tables: Orders, Customers). [2004]"_qs
            << 3 << u"txtRecForm"_qs;
        // Parameters and schedule are deleted behind the open dialog. No field is to blame, so the
        // expected focus is empty and the check of the focus is skipped.
        QTest::newRow("a schedule deleted while it is open") << Edit([this](FrmProp *d) {
            home->exec(u"DELETE FROM ReportParameter WHERE ReportID = ?"_qs, {d->reportId().toInt()});
            home->exec(u"DELETE FROM ReportScheduler WHERE ReportID = ?"_qs, {d->reportId().toInt()});
        }) << ScheduleProperties::ScheduleGone << 0 << QString();
    }
    void refusals()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, message);
        QFETCH(int, tab);
        QFETCH(QString, focus);
        // Makes one real folder, so that "Finanse" is refused for being unknown while folders do
        // exist.
        home->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Finance', 0)"_qs);
        const int id = insertSchedule();
        FrmProp *d = open(id);
        QVERIFY(d && d->loaded());
        type(child<QLineEdit>(d, u"txtTitle"_qs), u"Changed"_qs);
        edit(d);
        // Taken after the edit, not before: one case deletes the schedule itself, and an earlier
        // reference would then differ for that reason alone.
        const QStringList before = schedule(id);
        const QStringList valuesBefore = parameters(id);
        home->prompts().clear();
        click(d, u"cmdOk"_qs);
        QCOMPARE(home->prompts().messageTexts(), QStringList{message});
        QCOMPARE(home->prompts().shown().first().icon, MessageIcon::Exclamation);
        QCOMPARE(FrmProp::instance(), d);
        QCOMPARE(child<QLineEdit>(d, u"txtTitle"_qs)->text(), u"Changed"_qs);
        QCOMPARE(child<QTabWidget>(d, u"TabStrip1"_qs)->currentIndex(), tab);
        if (!focus.isEmpty()) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            // The focus in an editable combo box may lie on its inner line edit, so the name of
            // the parent counts as well.
            QVERIFY2(focused->objectName() == focus || focused->parentWidget()->objectName() == focus,
                     qPrintable(focused->objectName()));
        }
        QCOMPARE(schedule(id), before);
        QCOMPARE(parameters(id), valuesBefore);
        // The tag is compared by content with the row's name, so the two texts have to stay the
        // same. If one is renamed alone, this block is skipped without a sign.
        if (QTest::currentDataTag() == QByteArray("a formula naming a table the report has not")) {
            auto *formula = child<QPlainTextEdit>(d, u"txtRecForm"_qs);
            // The apostrophes are double quotes already; the cursor stands on the fault.
            QCOMPARE(formula->toPlainText(), u"{Customers.Region} = \"North\" and {Invoices.Paid}"_qs);
            // The message counts from 1 and the cursor from 0, so position 34 is cursor 33, just
            // before the brace of {Invoices.Paid}: 18 characters of field, 3 for the equals sign
            // with its blanks, 7 for 'North' and 5 for " and ". Changing the quotes does not alter
            // the length.
            QCOMPARE(formula->textCursor().position(), 33);
        }
    }

    // The report file was moved after the schedule was made: the schedule still runs from its
    // cache copy, so its row is edited and saved as ever, and its stored values stay as they are.
    void savesAScheduleWhoseReportMoved()
    {
        home->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Finance', 0)"_qs);
        // Nothing is put at this path, so opening the report fails while the schedule row itself
        // can be read.
        const int id = insertSchedule(u"Daily"_qs, home->file(u"reports/moved.rpt"_qs));
        const QStringList valuesBefore = parameters(id);
        home->prompts().clear();
        FrmProp *d = open(id);
        // The dialog counts as loaded though it has no report. This sets it apart from a missing
        // schedule, where loaded() is false and OK refuses to save.
        QVERIFY(d && d->loaded());
        QVERIFY(!d->report());
        QCOMPARE(home->prompts().messageTexts().size(), 1);
        QVERIFY(home->prompts().messageTexts()[0].startsWith(u"Quillbay encountred an error. "_qs));
        QVERIFY(!home->busy().screenBusy());
        QCOMPARE(child<QLineEdit>(d, u"txtPath"_qs)->text(), home->file(u"reports/moved.rpt"_qs));
        // The Parameters tab says why its values cannot change; what needs the report is off.
        auto *tabs = child<QTabWidget>(d, u"TabStrip1"_qs);
        tabs->setCurrentIndex(2);
        auto *note = child<QLabel>(d, u"lblParNote"_qs);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), FrmProp::ReportNotOpened);
        // The note has to end above the list, so that it does not cover the values it explains.
        QVERIFY(note->geometry().bottom() < child<KeyedItemList>(d, u"lsvPar"_qs)->geometry().top());
        QCOMPARE(listRows(child<KeyedItemList>(d, u"lsvPar"_qs)),
                 (QStringList{u"MinAmount=500"_qs, u"PaidOnly=True"_qs, u"Region=All"_qs, u"FromDate=2024-01-01"_qs}));
        for (const char *button : {"cmdSet", "cmdClear", "cmdTest", "cmdRefresh"})
            QVERIFY2(!child<QPushButton>(d, QLatin1String(button))->isEnabled(), button);

        tabs->setCurrentIndex(0);
        type(child<QComboBox>(d, u"cmbFolder"_qs)->lineEdit(), u"Finance"_qs);
        tabs->setCurrentIndex(1);
        type(child<QLineEdit>(d, u"msExec"_qs), u"1830"_qs);
        tabs->setCurrentIndex(3);
        auto *formula = child<QPlainTextEdit>(d, u"txtRecForm"_qs);
        formula->setFocus();
        formula->selectAll();
        QTest::keyClicks(formula, u"{Customers.Region} = 'West'"_qs);
        tabs->setCurrentIndex(5);
        type(child<QLineEdit>(d, u"txtSendTo"_qs), u"c@example.com"_qs);
        home->prompts().clear();
        QPointer<FrmProp> gone(d);
        click(d, u"cmdOk"_qs);
        // A refused OK would leave the dialog open and the wait would run out; the recorded
        // messages are then printed to say why.
        QVERIFY2(closedAndOwnerBack(gone), qPrintable(home->prompts().messageTexts().join(u'\n')));
        QCOMPARE(schedule(id), QStringList{u"Orders|Finance|MS Excel|Daily|18:30|{Customers.Region} = \"West\"|"
                                           "c@example.com;|Orders|The orders.|F||2024-03-06"_qs});
        QCOMPARE(parameters(id), valuesBefore);
    }

    // A formula with apostrophes, typed or stored by Refresh from the report's own and never
    // touched since, is saved with double quotes, as the engine reads it; it was stripped before.
    void formulaKeepsItsTexts_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed into the box") << true;
        QTest::newRow("stored by Refresh, untouched") << false;
    }
    void formulaKeepsItsTexts()
    {
        QFETCH(bool, typed);
        const QString own = u"{?Region} = 'All' or {Customers.Region} = {?Region}"_qs;
        const QString quoted = u"{?Region} = \"All\" or {Customers.Region} = {?Region}"_qs;
        QFile definition(original);
        QVERIFY(definition.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(definition.readAll());
        definition.close();
        // Turns the example's double quotes into apostrophes before the dialog reads the file. If
        // the text were not found, nothing would be replaced, and the comparison after closing the
        // file would fail.
        text.replace(quoted, own);
        QVERIFY(definition.open(QIODevice::WriteOnly | QIODevice::Truncate));
        definition.write(text.toUtf8());
        definition.close();
        QCOMPARE(test::openReport(original)->recordSelectionFormula(), own);

        const int id = insertSchedule();
        FrmProp *d = open(id);
        QVERIFY(d && d->loaded());
        if (typed) {
            child<QTabWidget>(d, u"TabStrip1"_qs)->setCurrentIndex(3);
            auto *formula = child<QPlainTextEdit>(d, u"txtRecForm"_qs);
            formula->setFocus();
            formula->selectAll();
            QTest::keyClicks(formula, own);
        } else {
            // Refresh writes to the row at once, so the formula is stored with its apostrophes
            // even though the dialog is cancelled next.
            click(d, u"cmdRefresh"_qs);
            click(d, u"cmdCancel"_qs);
            QVERIFY(test::waitFor([] { return !FrmProp::instance(); }, 5));
            QCOMPARE(schedule(id).value(0).section(u'|', 5, 5), own);
            // The first dialog must be gone by now, or this call would just bring it forward
            // again.
            d = open(id);
            QCOMPARE(child<QPlainTextEdit>(d, u"txtRecForm"_qs)->toPlainText(), own);
        }
        // Changing just the title leaves the formula box as it was loaded, so the quotes below
        // must have been changed by OK and not by typing.
        type(child<QLineEdit>(d, u"txtTitle"_qs), u"Regions"_qs);
        home->prompts().clear();
        QPointer<FrmProp> gone(d);
        click(d, u"cmdOk"_qs);
        QVERIFY2(closedAndOwnerBack(gone), qPrintable(home->prompts().messageTexts().join(u'\n')));
        QCOMPARE(schedule(id).value(0).section(u'|', 0, 0), u"Regions"_qs);
        QCOMPARE(schedule(id).value(0).section(u'|', 5, 5), quoted);
    }

    // Refresh renews the cache copy and stores the report's own formula, also when the dialog is
    // then cancelled; nothing else changes.
    void refreshThenCancel()
    {
        const int id = insertSchedule();
        const QStringList before = schedule(id);
        FrmProp *d = open(id);
        type(child<QLineEdit>(d, u"txtTitle"_qs), u"Not saved"_qs);
        click(d, u"cmdRefresh"_qs);
        // init() made the Cache folder but no file in it, so this copy was written by the dialog.
        QVERIFY(QFileInfo::exists(home->file(u"Cache/orders.rpt"_qs)));
        QPointer<FrmProp> gone(d);
        click(d, u"cmdCancel"_qs);
        QVERIFY(closedAndOwnerBack(gone));
        QStringList expected = before.value(0).split(u'|');
        // Index 5 is the formula, the one column Refresh may change. The other eleven must be as
        // before, the title included, whose edit was cancelled.
        expected[5] = test::openReport(original)->recordSelectionFormula();
        QCOMPARE(schedule(id), QStringList{expected.join(u'|')});
    }

    // Closing gives back the desk window it was opened from, even after another became active.
    void closingEnablesTheOwner()
    {
        const int id = insertSchedule();
        FrmProp *d = open(id);
        // A second desk becomes the active window while the dialog is open. On closing, the dialog
        // has to go by the desk it was opened from and not by whichever is active.
        auto *other = new RecordingDesk(2);
        home->main().addChildWindow(other);
        other->makeActive();
        QPointer<FrmProp> gone(d);
        // Closes through the frame, as its close button would, and not through a button of the
        // dialog.
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->close();
        QVERIFY(closedAndOwnerBack(gone));
        QVERIFY(!desk->toolbarButtonEnabled(FrmProp::PreviewButton));
        // The other desk keeps its Preview button enabled: the change on closing applies to the
        // owner alone.
        QVERIFY(other->toolbarButtonEnabled(FrmProp::PreviewButton));
    }
};

QTEST_MAIN(FrmPropTest)
#include "tst_frmprop.moc"
