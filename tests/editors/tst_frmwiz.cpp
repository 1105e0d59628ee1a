/*
 * Checks the path a report package takes from the wizard's boxes to the rows stored in
 * ReportBatch, ReportBatchDtls and ReportBatchPar. init() builds a fresh folder, clock, main
 * window and desk for each test. The tests then move the wizard through its four steps with
 * open(), fillFirstSteps() and addReport(), and compare widgets, prompts, globals and query
 * results. Message and folder prompts are recorded or answered through home->prompts(), so their
 * texts accumulate until a test clears them. Globals such as g_PkgCounter and g_DefPath outlive a
 * wizard, so several expectations depend on what an earlier wizard in the same test left there.
 */
#include "desktop/frmmain.h"
#include "desktop/widgets/keyedtree.h"
#include "editors/frmwiz.h"
#include "editors/frmwizdone.h"
#include "editors/programeditors.h"
#include "engine/connection.h"
#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/registry.h"
#include "modaldialogs.h"
#include "packagetestsupport.h"
#include "platform/twips.h"
#include "testwaits.h"
#include "windowtestfolder.h"
#include "wizardtestdriver.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMovie>
#include <QPlainTextEdit>
#include <QtTest>

using namespace qb;
using namespace pkgtest;

// The package wizard driven through its real widgets inside the real main window, the parameter
// dialog and the other prompts answered by script, the package read back from the live database.
class FrmWizTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowTestFolder> home;
    // context().clock holds a plain pointer to this object, so it has to live as long as the
    // windows that may read the time.
    std::unique_ptr<SteppingClock> clock;
    // Created in init() and handed to the main window, so nothing here deletes it. The pointer is
    // good from init() to cleanup() of the same test.
    RecordingDesk *desk = nullptr;
    QString reports;

    // Goes through the main window's own command rather than constructing a wizard, so a call
    // while one is open gives back the existing one. A missing wizard comes back as null. One that
    // is not exposed in time only causes a warning and is still returned.
    FrmWiz *open()
    {
        home->main().editorWindows().packageWizard();
        FrmWiz *wizard = FrmWiz::instance();
        if (wizard && !QTest::qWaitForWindowExposed(wizard))
            qWarning("the wizard did not show");
        return wizard;
    }

    // Steps 1 and 2 filled in as a user would, ending on step 3.
    static void fillFirstSteps(FrmWiz *w, const QString &title = u"Month end"_qs)
    {
        // The order follows the wizard: the title belongs to step 1, and the first Next must
        // succeed before format, frequency and time can be accepted in step 2. A check that fails
        // in this helper returns from the helper alone; the calling test carries on with the
        // failure recorded.
        type(child<QLineEdit>(w, u"txtTitle"_qs), title);
        click(w, u"cmdSave"_qs);
        QVERIFY(choose(child<QComboBox>(w, u"cmbFormat1"_qs), u"MS Excel"_qs));
        QVERIFY(choose(child<QComboBox>(w, u"cmbFreq1"_qs), u"Weekly"_qs));
        // Typed as four digits without the colon; the package stored later holds 06:30.
        type(child<QLineEdit>(w, u"msTime"_qs), u"0630"_qs);
        click(w, u"cmdSave"_qs);
        QCOMPARE(w->step(), 3);
    }

    // Adds a report of the report folder; values answer its parameter dialog.
    static bool addReport(FrmWiz *w, const QString &file, const QStringList &values = {})
    {
        // The result tells whether the parameter dialog was answered, not whether the report was
        // listed. Without values it is true even for a file the wizard refuses, so callers compare
        // the list's keys as well.
        auto *files = child<KeyedItemList>(w, u"filList"_qs);
        clickItem(files, file);
        auto answered = std::make_shared<bool>(false);
        // The answer has to be arranged before the click, because a modal dialog keeps the click
        // from returning until it closes. The lambda takes its own copy of the values, and the
        // shared flag lets it report back from inside that click.
        if (!values.isEmpty())
            answered = test::whenModal(u"frmPar"_qs, [values](QDialog &d) { answerParameters(d, values); });
        click(w, u"cmbBrowse1"_qs);
        return values.isEmpty() || *answered;
    }

    // Each row comes back as one string with its columns joined by "|", so a query for Recipients,
    // Subject and MailBatch gives "N/A|kept|F".
    QStringList rows(const QString &sql, const QVariantList &values = {}) const { return home->rows(sql, values); }

private slots:
    // Runs before each test function, and before each data row of a data-driven one, so no package
    // or running number carries over between them.
    void init()
    {
        home = std::make_unique<test::WindowTestFolder>(ProgramEditors);
        // The dates expected below rest on this start: 2024-03-05 is the wizard's default start
        // date and 10:00 its default time.
        clock = std::make_unique<SteppingClock>(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
        context().clock = clock.get();
        reports = home->file(u"reports"_qs);
        QDir(home->path()).mkpath(u"reports/archive"_qs);
        QDir(home->path()).mkpath(u"Out"_qs);
        // The database file is there to be left out: the wizard's file list is expected to show
        // the two .rpt files alone.
        for (const char *name : {"orders.rpt", "regions.rpt", "sales.db"})
            QVERIFY(QFile::copy(example(QString::fromLatin1(name)), reports + u'/' + QLatin1String(name)));
        // These globals are set before a test calls open(), since the wizard takes its report
        // folder and destination from them as it opens. The destination already ends in "/", the
        // form the wizard gives to a typed folder.
        g_DefPath = reports;
        g_OutputDir = home->file(u"Output/"_qs);
        g_PkgCounter = 0;
        home->main().resize(1000, 720);
        home->main().show();
        desk = new RecordingDesk(1);
        home->main().addChildWindow(desk);
        desk->makeActive();
    }
    void cleanup()
    {
        // The folder with its main window goes first, while the clock still exists. In the other
        // order, a window reading the time during teardown would follow a dangling pointer.
        home.reset();
        clock.reset();
    }

    // The window and the values it opens with, whatever an earlier wizard left.
    void opensWithItsDefaults()
    {
        // Starts from the opposite value, so the "T" found after opening must have been set by the
        // wizard and cannot be a leftover.
        g_MailBatch = u"F"_qs;
        FrmWiz *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Multiple Reports Wizard"_qs);
        auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(frame);
        // The frame offers neither a close button nor a system menu, which leaves the wizard's own
        // buttons and keys as the way out.
        QVERIFY(!(frame->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(frame->windowFlags() & Qt::WindowSystemMenuHint));
        // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel and the size is 489
        // by 353.
        QCOMPARE(w->size(), QSize(twips::toPixels(7335), twips::toPixels(5295)));
        QCOMPARE(w->step(), 1);
        QVERIFY(child<QWidget>(w, u"Step1"_qs)->isVisible());
        for (const char *hidden : {"Step2", "Step3", "Step4"})
            QVERIFY(!child<QWidget>(w, QLatin1String(hidden))->isVisible());
        QVERIFY(!child<QPushButton>(w, u"cmdBack"_qs)->isEnabled());
        QCOMPARE(child<QPushButton>(w, u"cmdSave"_qs)->text(), FrmWiz::NextCaption);
        QCOMPARE(child<QDateEdit>(w, u"stDate1"_qs)->date(), QDate(2024, 3, 5));
        QCOMPARE(child<QDateEdit>(w, u"enDate1"_qs)->date(), QDate(3000, 12, 31));
        QCOMPARE(child<QLineEdit>(w, u"msTime"_qs)->text(), u"10:00"_qs);
        QCOMPARE(child<QLineEdit>(w, u"txtReport1"_qs)->text(), g_OutputDir);
        // An index of -1 means nothing is chosen yet; the user has to pick both a format and a
        // frequency before step 2 lets go.
        QCOMPARE(child<QComboBox>(w, u"cmbFormat1"_qs)->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(w, u"cmbFreq1"_qs)->currentIndex(), -1);
        QVERIFY(child<QCheckBox>(w, u"chkMail"_qs)->isChecked());
        QCOMPARE(g_MailBatch, u"T"_qs);
        QCOMPARE(w->reportFolder(), reports);
        QCOMPARE(child<KeyedItemList>(w, u"filList"_qs)->keys(), (QStringList{u"orders.rpt"_qs, u"regions.rpt"_qs}));
        auto *dirs = child<KeyedTree>(w, u"dirList"_qs);
        QCOMPARE(dirs->selectedKey(), reports);
        QCOMPARE(dirs->children(reports), QStringList{reports + u"/archive"_qs});
        QVERIFY(!child<QLabel>(w, u"Image1"_qs)->pixmap().isNull());
        // A second opening brings the same wizard forward.
        QCOMPARE(open(), w);
    }

    // A report folder that is gone: the box says so and the wizard stays open.
    void openingOnAFolderThatIsGone()
    {
        // Replaces the folder from init() before the wizard reads it; nothing creates "gone", so
        // listing it must fail.
        g_DefPath = home->file(u"gone"_qs);
        FrmWiz *w = open();
        QVERIFY(w && w->isVisible());
        QCOMPARE(home->prompts().messageTexts().size(), 1);
        // Only the start of the text is compared, because the path after it differs from run to
        // run.
        QVERIFY2(home->prompts().messageTexts()[0].startsWith(u"An error occured. Path not found: "_qs),
                 qPrintable(home->prompts().messageTexts()[0]));
        QCOMPARE(child<KeyedItemList>(w, u"filList"_qs)->count(), 0);
    }

    // What each step refuses, in the warning box; Back keeps every entry.
    void stepsRefuseWhatIsMissing()
    {
        FrmWiz *w = open();
        click(w, u"cmdSave"_qs);
        QCOMPARE(home->prompts().messageTexts(), QStringList{u"Please fill in all the fields"_qs});
        QCOMPARE(home->prompts().shown().last().icon, MessageIcon::Exclamation);
        QCOMPARE(w->step(), 1);
        type(child<QLineEdit>(w, u"txtTitle"_qs), u"Month's end"_qs);
        // Enter in a box is Next.
        QTest::keyClick(child<QLineEdit>(w, u"txtTitle"_qs), Qt::Key_Return);
        QCOMPARE(w->step(), 2);
        // The apostrophe went as the box lost the focus.
        QCOMPARE(child<QLineEdit>(w, u"txtTitle"_qs)->text(), u"Months end"_qs);
        QVERIFY(child<QPushButton>(w, u"cmdBack"_qs)->isEnabled());

        // Step 2 is refused three times in a row, and the texts are compared together further
        // down: first nothing chosen, then 2500 as a time with hour 25, then an end date equal to
        // the start date.
        home->prompts().clear();
        click(w, u"cmdSave"_qs);
        QVERIFY(choose(child<QComboBox>(w, u"cmbFormat1"_qs), u"HTML"_qs));
        QVERIFY(choose(child<QComboBox>(w, u"cmbFreq1"_qs), u"Quartely"_qs));
        type(child<QLineEdit>(w, u"msTime"_qs), u"2500"_qs);
        click(w, u"cmdSave"_qs);
        type(child<QLineEdit>(w, u"msTime"_qs), u"0915"_qs);
        type(child<QLineEdit>(w, u"txtReport1"_qs), home->file(u"Out"_qs));
        // The start date is still the clock's 2024-03-05. An end date on that same day is refused
        // like an empty field, while 2024-03-06 is accepted, so the end must lie after the start.
        child<QDateEdit>(w, u"enDate1"_qs)->setDate(QDate(2024, 3, 5));
        click(w, u"cmdSave"_qs);
        // The destination got its final "/" as the box lost the focus.
        QCOMPARE(child<QLineEdit>(w, u"txtReport1"_qs)->text(), home->file(u"Out/"_qs));
        child<QDateEdit>(w, u"enDate1"_qs)->setDate(QDate(2024, 3, 6));
        click(w, u"cmdSave"_qs);
        QCOMPARE(home->prompts().messageTexts(),
                 (QStringList{u"Please fill in all the fields"_qs,
                              u"The Execution Time must be a time of day as hh:mm, such as 09:30."_qs,
                              u"Please fill in all the fields"_qs}));
        QCOMPARE(w->step(), 3);

        home->prompts().clear();
        // Step 3 holds nothing but the list to check, so an empty list alone stops it; one report
        // is enough to reach step 4.
        click(w, u"cmdSave"_qs);
        QCOMPARE(home->prompts().messageTexts(), QStringList{u"You must schedule at least one report."_qs});
        QVERIFY(addReport(w, u"regions.rpt"_qs));
        click(w, u"cmdSave"_qs);
        QCOMPARE(w->step(), 4);
        QCOMPARE(child<QPushButton>(w, u"cmdSave"_qs)->text(), FrmWiz::FinishCaption);
        QCOMPARE(g_PkgFormat, u"HTML"_qs);

        for (int expected : {3, 2, 1}) {
            click(w, u"cmdBack"_qs);
            QCOMPARE(w->step(), expected);
        }
        QVERIFY(!child<QPushButton>(w, u"cmdBack"_qs)->isEnabled());
        QCOMPARE(child<QPushButton>(w, u"cmdSave"_qs)->text(), FrmWiz::NextCaption);
        QCOMPARE(child<QComboBox>(w, u"cmbFreq1"_qs)->currentText(), u"Quartely"_qs);
        // A key is the running number, ">" and the file name without its extension. Finding it
        // here shows that going back three steps left the report list alone.
        QCOMPARE(child<KeyedItemList>(w, u"lsvReports"_qs)->keys(), QStringList{u"1>regions"_qs});
    }

    // Reports with their values; the running number goes on over removals; a report without
    // parameters opens no dialog; one the engine cannot open is not listed and opens no dialog
    // on the report before it.
    void addsAndRemovesReports()
    {
        // Cut off inside its title element, so the report cannot be parsed. It is written before
        // open() so that the wizard's first listing of the folder includes it.
        QFile broken(reports + u"/broken.rpt"_qs);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<report version=\"1\"><title>");
        broken.close();
        FrmWiz *w = open();
        fillFirstSteps(w);
        auto *list = child<KeyedItemList>(w, u"lsvReports"_qs);
        // The same file may be listed twice, each entry with its own values; the running number
        // keeps the keys apart. The apostrophe in O'Brien is dropped before the value is kept.
        QVERIFY(addReport(w, u"orders.rpt"_qs, {u"500"_qs, u"True"_qs, u"O'Brien"_qs, u"2024-02-01"_qs}));
        QVERIFY(addReport(w, u"orders.rpt"_qs, {u"100"_qs, u"False"_qs, u"All"_qs, u"2024-01-01"_qs}));
        QCOMPARE(list->keys(), (QStringList{u"1>orders"_qs, u"2>orders"_qs}));
        QCOMPARE(w->draft().reports[0].parameterValues,
                 (QStringList{u"500"_qs, u"True"_qs, u"OBrien"_qs, u"2024-02-01"_qs}));
        QCOMPARE(w->draft().reports[0].path, reports + u"/orders.rpt"_qs);
        QCOMPARE(g_PkgRptKey, u"2>orders"_qs);

        // Removing 2>orders does not free its number: the next report added becomes 3>regions, so
        // a key is not used twice within the package.
        clickItem(list, u"2>orders"_qs);
        click(w, u"Command1"_qs);
        QCOMPARE(list->keys(), QStringList{u"1>orders"_qs});
        QCOMPARE(w->draft().reports.size(), 1);

        // A double-click on a file adds it too.
        doubleClickItem(child<KeyedItemList>(w, u"filList"_qs), u"regions.rpt"_qs);
        QCOMPARE(list->keys(), (QStringList{u"1>orders"_qs, u"3>regions"_qs}));
        QVERIFY(w->draft().reports[1].parameterValues.isEmpty());

        bool dialogOpened = false;
        // Stands ready for a dialog that should not come. If one did open, rejecting it keeps the
        // test from hanging, and the flag makes the check below fail. The lambda refers to a local
        // variable, so it may not run after this test has returned.
        auto watch = test::whenModal(
            u"frmPar"_qs,
            [&](QDialog &d) {
                dialogOpened = true;
                d.reject();
            },
            1);
        home->prompts().clear();
        QVERIFY(addReport(w, u"broken.rpt"_qs));
        // The dialog would be opened through the event loop, so time has to pass before its
        // absence means anything.
        QTest::qWait(1200);
        QVERIFY(!dialogOpened);
        QCOMPARE(list->keys(), (QStringList{u"1>orders"_qs, u"3>regions"_qs}));
        QCOMPARE(home->prompts().messageTexts().size(), 1);
        QVERIFY2(home->prompts().messageTexts()[0].endsWith(u']'), qPrintable(home->prompts().messageTexts()[0]));
        // The refused file used up no number: 1 and 2 went to orders, 3 to regions, and the
        // counter stays there.
        QCOMPARE(g_PkgCounter, 3);
        // Two parameter dialogs were answered above, yet no working rows remain in tmpPar.
        QVERIFY(rows(u"SELECT * FROM tmpPar"_qs).isEmpty());

        // Nothing selected (an empty folder): nothing happens.
        home->prompts().queueFolder(reports + u"/archive"_qs);
        click(w, u"cmdFolder"_qs);
        click(w, u"cmbBrowse1"_qs);
        QCOMPARE(list->count(), 2);
    }

    // A file dragged from the file list onto the package's list is added.
    void dropAddsTheReport()
    {
        FrmWiz *w = open();
        fillFirstSteps(w);
        auto *files = child<KeyedItemList>(w, u"filList"_qs);
        clickItem(files, u"regions.rpt"_qs);
        // Item views receive drag and drop events on their viewport, so the events go there and
        // not to the list widget itself.
        QWidget *target = viewport(child<KeyedItemList>(w, u"lsvReports"_qs));
        QVERIFY(target->acceptDrops());
        QMimeData data;
        // The payload is the bare file name; the folder is the one the wizard is showing.
        data.setData(u"application/x-quillbay-report-file"_qs, "regions.rpt");
        // The events are sent by hand because a real drag would run its own loop and wait for the
        // mouse. The enter event comes first and must be accepted, as in a real drag, before a
        // drop can follow.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QCOMPARE(child<KeyedItemList>(w, u"lsvReports"_qs)->keys(), QStringList{u"1>regions"_qs});
    }

    // Destination and report folders through the folder dialog; the report folder is kept as
    // the next default, a folder chosen by a key press in the folder list is not.
    void foldersThroughTheFolderDialog()
    {
        FrmWiz *w = open();
        type(child<QLineEdit>(w, u"txtTitle"_qs), u"P"_qs);
        click(w, u"cmdSave"_qs);
        // A queued folder answers one dialog. With the queue empty, the next dialog counts as
        // cancelled, which is how the second click on cmdBrowse leaves the destination unchanged.
        home->prompts().queueFolder(home->file(u"Out"_qs));
        click(w, u"cmdBrowse"_qs);
        QCOMPARE(child<QLineEdit>(w, u"txtReport1"_qs)->text(), home->file(u"Out/"_qs));
        click(w, u"cmdBrowse"_qs); // cancelled
        QCOMPARE(child<QLineEdit>(w, u"txtReport1"_qs)->text(), home->file(u"Out/"_qs));
        QCOMPARE(home->prompts().shown().last().caption, u"Browse for Folder"_qs);

        const QString archive = reports + u"/archive"_qs;
        QVERIFY(QFile::copy(example(u"orders.rpt"_qs), archive + u"/old.rpt"_qs));
        home->prompts().queueFolder(archive);
        click(w, u"cmdFolder"_qs);
        QCOMPARE(w->reportFolder(), archive);
        QCOMPARE(child<KeyedItemList>(w, u"filList"_qs)->keys(), QStringList{u"old.rpt"_qs});
        // The choice is kept twice, in the global for this run and in the registry settings for
        // the next one.
        QCOMPARE(g_DefPath, archive);
        QCOMPARE(ReadRegString(HKEY_LOCAL_MACHINE, SettingsKey, u"DefPath"_qs, QString()), archive);

        home->prompts().queueFolder(reports);
        // A key press in the folder list brings up the same folder dialog, but the choice changes
        // just the folder shown: reportFolder() moves back to reports while g_DefPath stays on the
        // archive.
        QTest::keyClick(child<KeyedTree>(w, u"dirList"_qs), Qt::Key_A);
        QCOMPARE(w->reportFolder(), reports);
        QCOMPARE(g_DefPath, archive);
        // A double-click on a folder of the list opens it.
        auto *dirs = child<KeyedTree>(w, u"dirList"_qs);
        // The click goes to the viewport because nodeRect() is used in viewport coordinates.
        doubleClick(dirs->viewport(), dirs->nodeRect(archive).center());
        QCOMPARE(w->reportFolder(), archive);
    }

    // Finish: the package with its reports and values, one transaction; the root desk window lists
    // it, the success box comes once it is stored, and a second Finish meanwhile stores nothing more.
    void finishStoresThePackageOnce()
    {
        FrmWiz *w = open();
        fillFirstSteps(w);
        QVERIFY(addReport(w, u"orders.rpt"_qs, {u"500"_qs, u"True"_qs, u"North"_qs, u"2024-02-01"_qs}));
        QVERIFY(addReport(w, u"regions.rpt"_qs));
        click(w, u"cmdSave"_qs);
        type(child<QLineEdit>(w, u"txtRecipient"_qs), u"a@example.com"_qs);
        type(child<QLineEdit>(w, u"txtSubject"_qs), u"Month's reports"_qs);
        auto *message = child<QPlainTextEdit>(w, u"txtMsg"_qs);
        // Moving the focus on lets the boxes tidy their text: the recipient gains its ";" and the
        // subject loses its apostrophe, as the stored row shows.
        message->setFocus();
        QTest::keyClicks(message, u"Here they are."_qs);

        // While the package is being stored the progress window is up, nothing is stored yet, and
        // Finish pressed again does nothing; the success box comes once the package is stored.
        QPointer<FrmWiz> wizard(w);
        QStringList whileStoring;
        // Storing happens inside the click, so the clock's read hook serves as a way into the
        // middle of it. It acts once, on the first read with the progress window up. The count is
        // recorded before Finish is pressed again, so reads caused by that press return at the
        // guard instead of recursing.
        clock->onRead = [&] {
            if (!whileStoring.isEmpty() || !home->main().findChild<FrmWizDone *>(u"frmWizDone"_qs))
                return;
            whileStoring << rows(u"SELECT COUNT(*) FROM ReportBatch"_qs);
            wizard->cmdSave_Click();
        };
        QStringList whenTold;
        // Notes the number of stored packages at the moment a message is shown, then presses
        // Finish once more from within the message. The "|1" expected below proves that the
        // package was in the database before the user was told.
        WatchedMessages watched(home->prompts(), [&](const QString &text) {
            whenTold << text + u'|' + rows(u"SELECT COUNT(*) FROM ReportBatch"_qs).value(0);
            if (wizard)
                wizard->cmdSave_Click();
        });
        context().prompts.messages = &watched;
        click(w, u"cmdSave"_qs);
        // The hook refers to local variables, so it is taken off before they go out of scope and
        // the clock is read again.
        clock->onRead = nullptr;
        QCOMPARE(whileStoring, QStringList{u"0"_qs});
        QCOMPARE(whenTold, QStringList{FrmWiz::Stored + u"|1"_qs});
        QCOMPARE(home->prompts().shown().last().icon, MessageIcon::Information);
        // The wizard may still be waiting for the event loop to delete it when the click returns;
        // the QPointer turns null once it is gone.
        QVERIFY(test::waitFor([&] { return !wizard; }, 5));
        QVERIFY(!FrmWiz::instance());
        QVERIFY(test::waitFor([&] { return !home->main().findChild<FrmWizDone *>(u"frmWizDone"_qs); }, 5));
        // A stored package sets the running number back to 0, unlike a cancelled one.
        QCOMPARE(g_PkgCounter, 0);

        const QStringList package =
            rows(u"SELECT ReportID, Recipients, Frequency, RunTime, StartDate, EndDate, Subject, "
                 "Message, Destination, NextRunDate, BatchName, MailBatch FROM ReportBatch"_qs);
        QCOMPARE(package.size(), 1);
        // The ID is given by the database, so it is split off and the other columns are compared
        // as one string. The next run date equals the start date, even for a weekly package.
        const QString id = package[0].section(u'|', 0, 0);
        QCOMPARE(package[0].section(u'|', 1),
                 u"a@example.com;|Weekly|06:30|2024-03-05|3000-12-31|Months reports|Here they are.|"_qs + g_OutputDir +
                     u"|2024-03-05|Month end|T"_qs);
        QCOMPARE(rows(u"SELECT ReportTitle, ReportPath, ReportFormat FROM ReportBatchDtls ORDER BY DetailID"_qs),
                 (QStringList{u"1>orders|"_qs + reports + u"/orders.rpt|MS Excel"_qs,
                              u"2>regions|"_qs + reports + u"/regions.rpt|MS Excel"_qs}));
        // Four values for two reports: all belong to orders, since regions has no parameters.
        QCOMPARE(rows(u"SELECT ParValue FROM ReportBatchPar ORDER BY ParID"_qs),
                 (QStringList{u"500"_qs, u"True"_qs, u"North"_qs, u"2024-02-01"_qs}));
        QCOMPARE(desk->addBatchesCalls, 1);
        QCOMPARE(desk->list()->keys(), QStringList{u"Pckg:"_qs + id});
        QVERIFY(!home->busy().screenBusy());

        // The next wizard numbers its reports from 1 again.
        FrmWiz *next = open();
        fillFirstSteps(next);
        QVERIFY(addReport(next, u"regions.rpt"_qs));
        QCOMPARE(child<KeyedItemList>(next, u"lsvReports"_qs)->keys(), QStringList{u"1>regions"_qs});
    }

    // Which window lists the new package: a desk window showing the desktop root, also while
    // Schedule History is the active window (it was listed in none then).
    void finishRefreshesOnlyTheRoot_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("historyActive");
        QTest::addColumn<int>("refreshed");
        QTest::newRow("root") << u"Desktop"_qs << false << 1;
        QTest::newRow("a folder") << u"Sales"_qs << false << 0;
        QTest::newRow("history window active") << u"Desktop"_qs << true << 1;
    }
    void finishRefreshesOnlyTheRoot()
    {
        QFETCH(QString, caption);
        QFETCH(bool, historyActive);
        QFETCH(int, refreshed);
        desk->setCaption(caption);
        // Setting the index is enough to make Schedule History count as the active window; none is
        // opened here.
        if (historyActive)
            g_CurDesk = HistoryDeskIndex;
        FrmWiz *w = open();
        fillFirstSteps(w);
        QVERIFY(addReport(w, u"regions.rpt"_qs));
        click(w, u"cmdSave"_qs);
        // Not mailed: "N/A", "F", the subject kept as typed.
        type(child<QLineEdit>(w, u"txtSubject"_qs), u"kept"_qs);
        clickMark(child<QCheckBox>(w, u"chkMail"_qs));
        QCOMPARE(child<QLineEdit>(w, u"txtRecipient"_qs)->text(), u"N/A"_qs);
        QVERIFY(!child<QLineEdit>(w, u"txtSubject"_qs)->isEnabled());
        QCOMPARE(g_MailBatch, u"F"_qs);
        click(w, u"cmdSave"_qs);
        QCOMPARE(rows(u"SELECT Recipients, Subject, MailBatch FROM ReportBatch"_qs), QStringList{u"N/A|kept|F"_qs});
        QCOMPARE(desk->addBatchesCalls, refreshed);
    }

    // A recipients text of one character is refused and nothing is written.
    void finishNeedsARecipient()
    {
        FrmWiz *w = open();
        fillFirstSteps(w);
        QVERIFY(addReport(w, u"regions.rpt"_qs));
        click(w, u"cmdSave"_qs);
        type(child<QLineEdit>(w, u"txtRecipient"_qs), u"a"_qs);
        // The box's ";" makes two characters once it loses the focus; a box left empty stays short.
        type(child<QLineEdit>(w, u"txtRecipient"_qs), QString());
        // Drops earlier messages, so the single text compared next is the refusal from Finish.
        home->prompts().clear();
        click(w, u"cmdSave"_qs);
        QCOMPARE(home->prompts().messageTexts(), QStringList{u"You must enter the recipient's email address"_qs});
        QCOMPARE(w->step(), 4);
        QCOMPARE(rows(u"SELECT COUNT(*) FROM ReportBatch"_qs), QStringList{u"0"_qs});
    }

    // Cancel and Esc leave without a package; the running number goes on in the next wizard.
    void cancelStoresNothing()
    {
        FrmWiz *w = open();
        fillFirstSteps(w);
        QVERIFY(addReport(w, u"orders.rpt"_qs, {u"1"_qs, u"True"_qs, u"All"_qs, u"2024-01-01"_qs}));
        // Watches for the deletion, which must be complete before open() is called again;
        // otherwise the old wizard could be handed back.
        QPointer<FrmWiz> gone(w);
        click(w, u"cmdCancel"_qs);
        QVERIFY(test::waitFor([&] { return !gone; }, 5));
        w = open();
        fillFirstSteps(w);
        QVERIFY(addReport(w, u"regions.rpt"_qs));
        QCOMPARE(child<KeyedItemList>(w, u"lsvReports"_qs)->keys(), QStringList{u"2>regions"_qs});
        gone = w;
        // The wizard stands at step 3 here, yet Esc sent to the title box of step 1 still closes
        // it.
        QTest::keyClick(child<QLineEdit>(w, u"txtTitle"_qs), Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return !gone; }, 5));
        for (const char *table : {"ReportBatch", "ReportBatchDtls", "ReportBatchPar", "tmpPar"})
            QCOMPARE(rows(u"SELECT COUNT(*) FROM "_qs + QLatin1String(table)), QStringList{u"0"_qs});
        // One report was added in each of the two cancelled wizards, and neither cancel reset the
        // counter.
        QCOMPARE(g_PkgCounter, 2);
    }

    // A Finish that cannot store the package says why and gives the wizard back as it was.
    void failedFinishGivesTheWizardBack()
    {
        FrmWiz *w = open();
        fillFirstSteps(w);
        QVERIFY(addReport(w, u"regions.rpt"_qs));
        click(w, u"cmdSave"_qs);
        type(child<QLineEdit>(w, u"txtRecipient"_qs), u"a@example.com"_qs);
        // The trigger rejects the detail row, not the package row. Finding ReportBatch empty
        // afterwards therefore shows that a failure partway through leaves no package without its
        // reports.
        home->exec(
            u"CREATE TRIGGER refuse BEFORE INSERT ON ReportBatchDtls BEGIN SELECT RAISE(ABORT, 'disk full'); END"_qs);
        home->prompts().clear();
        click(w, u"cmdSave"_qs);
        QCOMPARE(home->prompts().messageTexts().size(), 1);
        QVERIFY2(home->prompts().messageTexts()[0].startsWith(u"disk full"_qs),
                 qPrintable(home->prompts().messageTexts()[0]));
        QCOMPARE(FrmWiz::instance(), w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->step(), 4);
        QVERIFY(!w->finishing());
        QVERIFY(!home->busy().screenBusy());
        QVERIFY(test::waitFor([&] { return !home->main().findChild<FrmWizDone *>(u"frmWizDone"_qs); }, 5));
        QCOMPARE(rows(u"SELECT COUNT(*) FROM ReportBatch"_qs), QStringList{u"0"_qs});
        // The report is still listed as number 1, so the counter must stay as it was for the next
        // key to be 2.
        QCOMPARE(g_PkgCounter, 1);

        // With the obstacle gone, the same wizard can finish without anything being entered again.
        home->exec(u"DROP TRIGGER refuse"_qs);
        click(w, u"cmdSave"_qs);
        QCOMPARE(rows(u"SELECT COUNT(*) FROM ReportBatchDtls"_qs), QStringList{u"1"_qs});
    }

    // The progress window plays the animation beside the program; without it, it shows all the same.
    void progressWindowPlaysItsAnimation()
    {
        // The file has to be in place before Open(), which looks for it when the window is
        // created. QFile::copy does not overwrite, so this also relies on the test folder having
        // no animation yet.
        QVERIFY(
            QFile::copy(test::TestProgramFolder::buildProgramFolder() + u"/back.gif"_qs, FrmWizDone::animationFile()));
        QPointer<FrmWizDone> done = FrmWizDone::Open(&home->main());
        QVERIFY(done);
        QCOMPARE(done->windowTitle(), u"Creating Report package....Please wait"_qs);
        QCOMPARE(done->size(), QSize(twips::toPixels(3975), twips::toPixels(945)));
        auto *frame = qobject_cast<QMdiSubWindow *>(done->parentWidget());
        // The window appears at a fixed place in the main window's area: at 96 dots per inch, 3930
        // and 3705 twips are 262 and 247 pixels.
        QCOMPARE(frame->pos(), QPoint(twips::toPixels(3930), twips::toPixels(3705)));
        QVERIFY(!(frame->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(done->playing());
        QMovie *movie = child<QLabel>(done, u"Anime"_qs)->movie();
        QVERIFY(movie->frameCount() > 10);
        QCOMPARE(movie->currentImage().size(), QSize(249, 49));
        // The first window is closed before the file is taken away, so the second Open() is judged
        // on a start without the animation.
        frame->close();

        QVERIFY(QFile::remove(FrmWizDone::animationFile()));
        done = FrmWizDone::Open(&home->main());
        QVERIFY(done && done->isVisible());
        QVERIFY(!done->playing());
        // A missing animation is not reported to the user, since the window does its job without
        // it.
        QVERIFY(home->prompts().messageTexts().isEmpty());
    }
};

// Supplies main(), which runs the private slots as tests with init() and cleanup() around each.
// The moc file included after it is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(FrmWizTest)
#include "tst_frmwiz.moc"
