/*
 * Drives the real desktop window through the package wizard and the properties dialog and saves a
 * picture of each final state. Each test sets up its own program folder, report files and database
 * rows, opens the desk, then the editor on top of it, and ends in save(), which writes the main
 * window to a file and reads it back. The order matters throughout: globals and rows must be in
 * place before the window that uses them opens, and the event loop must run before the grab. Fixed
 * dates, sizes and positions keep the pictures alike from run to run.
 */
#include "desktop/commands/deskwindow.h"
#include "desktop/frmmain.h"
#include "editors/frmprop.h"
#include "editors/frmwiz.h"
#include "editors/programeditors.h"
#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/lookups.h"
#include "modaldialogs.h"
#include "packagetestsupport.h"
#include "windowtestfolder.h"
#include "wizardtestdriver.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace qb;
using namespace pkgtest;
using qb::test::WindowTestFolder;

// The pictures of the package wizard and the properties dialog for the README, made by the
// program on the offscreen platform over a real desktop window. They go to $QB_PICTURES_DIR when
// set (the package_pictures target sets it to docs/), else to a temporary folder, where they are
// only checked for being pictures.
class PackagePicturesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    // Set once in initTestCase() and read by save(). When it points into scratch, the pictures
    // vanish with that folder at the end of the run.
    QString folder;

    // Grabs the widget as it is now, without waiting, so callers let pending events run first. A
    // failed QVERIFY2 leaves this helper but not the calling test, which is why save() is the last
    // call in each test.
    void save(QWidget *widget, const QString &name)
    {
        const QString file = QDir(folder).filePath(name);
        QVERIFY2(widget->grab().save(file), qPrintable(file));
        // Reading the file again proves that a usable image reached the disk. The main window is
        // sized 900 by 600, well above the limits of 400 and 300.
        const QImage image(file);
        QVERIFY2(!image.isNull() && image.width() > 400 && image.height() > 300, qPrintable(file));
    }

    // A short folder, so that the pictures show whole paths.
    static QString reportFolder(QTemporaryDir &dir)
    {
        // The reports and sales.db are put side by side in one folder. The caller owns that folder
        // and must keep it alive as long as the reports are in use.
        for (const char *name : {"orders.rpt", "regions.rpt", "sales.db"})
            QFile::copy(example(QString::fromLatin1(name)), dir.filePath(QString::fromLatin1(name)));
        return dir.path();
    }

private slots:
    void initTestCase()
    {
        // The fallback applies when the variable is not set at all. mkpath() also succeeds for a
        // folder that already exists.
        folder = qEnvironmentVariable("QB_PICTURES_DIR", scratch.path());
        QVERIFY(QDir().mkpath(folder));
    }

    void packageWizard()
    {
        WindowTestFolder home(ProgramEditors);
        // With the clock held at a set moment, what the program derives from context().clock does
        // not depend on the day the picture is made.
        SteppingClock clock(QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
        context().clock = &clock;
        // Qt replaces the XXXXXX with random characters, giving a path that is unique yet short
        // enough to be read in the picture.
        QTemporaryDir reports(QDir::tempPath() + u"/qb-XXXXXX"_qs);
        // Both globals are set before the wizard is opened; its file list is later asked for the
        // two reports copied here.
        g_DefPath = reportFolder(reports);
        g_OutputDir = QDir::tempPath() + u"/"_qs;
        for (const char *name : {"Sales", "Finance"})
            home.exec(u"INSERT INTO Folders (FolderName, Parent) VALUES (?, 0)"_qs, {QString::fromLatin1(name)});
        home.exec(u"INSERT INTO ReportBatch (BatchName, Frequency, StartDate, EndDate, NextRunDate, RunTime) "
                  "VALUES ('Weekly sales', 'Weekly', '2024-01-01', '3000-12-31', '2024-03-11', '06:00')"_qs);
        home.main().resize(900, 600);
        home.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&home.main()));
        home.main().mnuDesktop_Click();
        QVERIFY(ActiveDesk());
        // The MDI area wraps the desk's widget in a subwindow, so it is the parent that has to be
        // placed. The desk reaches to x = 520 and the wizard starts at x = 300, so they overlap
        // and both stay visible.
        qobject_cast<QMdiSubWindow *>(ActiveDesk()->widget()->parentWidget())->setGeometry(0, 0, 520, 420);

        home.main().mnuQuick_Click();
        FrmWiz *w = FrmWiz::instance();
        QVERIFY(w);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->move(300, 90);
        type(child<QLineEdit>(w, u"txtTitle"_qs), u"Month end"_qs);
        // cmdSave also serves as the Next button: this click leaves the title step, the one after
        // the two combo boxes leaves the schedule step.
        click(w, u"cmdSave"_qs);
        QVERIFY(choose(child<QComboBox>(w, u"cmbFormat1"_qs), u"MS Excel"_qs));
        QVERIFY(choose(child<QComboBox>(w, u"cmbFreq1"_qs), u"Monthly"_qs));
        click(w, u"cmdSave"_qs);
        auto *files = child<KeyedItemList>(w, u"filList"_qs);
        clickItem(files, u"orders.rpt"_qs);
        // The answer must be arranged before the click, because the click opens a modal dialog and
        // does not return until that is closed. The four texts follow the order of the report's
        // parameters: MinAmount, PaidOnly, Region, FromDate.
        auto answered = test::whenModal(u"frmPar"_qs, [](QDialog &d) {
            answerParameters(d, {u"500"_qs, u"True"_qs, u"North"_qs, u"2024-02-01"_qs});
        });
        click(w, u"cmbBrowse1"_qs);
        QVERIFY(*answered);
        // This report has no parameters, so no dialog needs answering.
        clickItem(files, u"regions.rpt"_qs);
        click(w, u"cmbBrowse1"_qs);
        child<QWidget>(w, u"cmdSave"_qs)->setFocus(); // as before a click on Next
        // Lets the event loop deliver the focus change and pending repaints; a grab right after
        // setFocus() could show the earlier state.
        QTest::qWait(50);
        save(&home.main(), u"package-wizard.png"_qs);
    }

    void properties()
    {
        WindowTestFolder home(ProgramEditors);
        QTemporaryDir reports(QDir::tempPath() + u"/qb-XXXXXX"_qs);
        const QString orders = QDir(reportFolder(reports)).filePath(u"orders.rpt"_qs);
        // Made before CacheReport() is called in the insert below, so that the copy has a folder
        // to go to.
        QDir(home.path()).mkpath(u"Cache"_qs);
        home.exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Sales', 0)"_qs);
        // The two placeholders are the cached copy for ReportPath and the source file for
        // OriginalPath. Parent 'Desktop' puts the schedule in the list that FillDesk() is asked
        // for.
        home.exec(
            u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, NextRun, "
            "ReportPath, ReportTitle, SelectionForm, Format, Parent, OriginalPath, LoginReq) VALUES "
            "('sales@example.com;', 'North orders', 'The orders are attached.', '2024-01-01', '3000-12-31', "
            "'07:30', 'Weekdays', '2024-03-06', ?, 'North orders', '{Orders.Amount} < 5000', "
            "'Acrobat Format (PDF)', 'Desktop', ?, 'F')"_qs,
            {CacheReport(orders), orders});
        // Read at once: the parameter inserts that follow would replace the last id.
        const qint64 id = home.lastInsertId();
        // Inserted in the report's own parameter order, one value for each parameter.
        for (const auto &[name, value] : {std::pair{"MinAmount", "500"}, std::pair{"PaidOnly", "True"},
                                          std::pair{"Region", "North"}, std::pair{"FromDate", "2024-02-01"}})
            home.exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, ?, ?)"_qs,
                      {id, QLatin1String(name), QLatin1String(value)});
        home.main().resize(900, 600);
        home.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&home.main()));
        home.main().mnuDesktop_Click();
        DeskWindow *desk = ActiveDesk();
        QVERIFY(desk);
        // FillDesk() needs the list interface; a desk that does not offer it is left as it opened.
        if (auto *list = dynamic_cast<DeskList *>(desk))
            FillDesk(u"Desktop"_qs, *list, 0);
        qobject_cast<QMdiSubWindow *>(desk->widget()->parentWidget())->setGeometry(0, 0, 520, 420);
        // scheduleProperties() receives a widget and no id, so the schedule has to be named in
        // this global first.
        g_PropReportID = QString::number(id);
        home.main().editorWindows().scheduleProperties(desk->widget());
        FrmProp *d = FrmProp::instance();
        QVERIFY(d && d->loaded());
        auto *frame = qobject_cast<QMdiSubWindow *>(d->parentWidget());
        frame->move(330, 30);
        // The dialog's frame is made the active subwindow before the title field gets the focus,
        // so the picture shows it in front of the desk.
        home.main().mdiArea()->setActiveSubWindow(frame);
        child<QWidget>(d, u"txtTitle"_qs)->setFocus();
        QTest::qWait(50);
        save(&home.main(), u"properties.png"_qs);
    }

    // A schedule whose report file was moved: its Parameters tab says why the values stay.
    void propertiesWithoutTheReport()
    {
        WindowTestFolder home(ProgramEditors);
        QTemporaryDir reports(QDir::tempPath() + u"/qb-XXXXXX"_qs);
        const QString orders = QDir(reportFolder(reports)).filePath(u"orders.rpt"_qs);
        QDir(home.path()).mkpath(u"Cache"_qs);
        const QString cached = CacheReport(orders);
        // The subfolder old is not created, so OriginalPath names a file that does not exist,
        // while the cached copy, made from the real file, does.
        const QString moved = QDir(reports.path()).filePath(u"old/orders.rpt"_qs);
        home.exec(
            u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, NextRun, "
            "ReportPath, ReportTitle, SelectionForm, Format, Parent, OriginalPath, LoginReq) VALUES "
            "('sales@example.com;', 'North orders', 'The orders are attached.', '2024-01-01', '3000-12-31', "
            "'07:30', 'Weekdays', '2024-03-06', ?, 'North orders', '{Orders.Amount} < 5000', "
            "'Acrobat Format (PDF)', 'Desktop', ?, 'F')"_qs,
            {cached, moved});
        const qint64 id = home.lastInsertId();
        for (const auto &[name, value] : {std::pair{"MinAmount", "500"}, std::pair{"PaidOnly", "True"},
                                          std::pair{"Region", "North"}, std::pair{"FromDate", "2024-02-01"}})
            home.exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, ?, ?)"_qs,
                      {id, QLatin1String(name), QLatin1String(value)});
        home.main().resize(900, 600);
        home.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&home.main()));
        home.main().mnuDesktop_Click();
        DeskWindow *desk = ActiveDesk();
        QVERIFY(desk);
        if (auto *list = dynamic_cast<DeskList *>(desk))
            FillDesk(u"Desktop"_qs, *list, 0);
        qobject_cast<QMdiSubWindow *>(desk->widget()->parentWidget())->setGeometry(0, 0, 520, 420);
        g_PropReportID = QString::number(id);
        home.main().editorWindows().scheduleProperties(desk->widget());
        FrmProp *d = FrmProp::instance();
        // The dialog must load the schedule even though it has no report to show; the picture
        // would prove nothing if the report had been found.
        QVERIFY(d && d->loaded() && !d->report());
        auto *frame = qobject_cast<QMdiSubWindow *>(d->parentWidget());
        frame->move(330, 30);
        home.main().mdiArea()->setActiveSubWindow(frame);
        // Tabs count from 0, so this is the third.
        child<QTabWidget>(d, u"TabStrip1"_qs)->setCurrentIndex(2);
        QTest::qWait(50);
        save(&home.main(), u"properties-report-moved.png"_qs);
    }
};

// Windows are grabbed here, so a full widget application is needed.
QTEST_MAIN(PackagePicturesTest)
#include "tst_packagepictures.moc"
