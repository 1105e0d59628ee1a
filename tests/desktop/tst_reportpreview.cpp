/*
 * Opens report previews from stored schedules and packages in a real main window and checks what
 * the user would see. Content is judged against a second source: the viewer's pages are flattened
 * to text lines and compared with the output of the rptrun program for the same report, values and
 * formula. Other tests cover window geometry, reuse of the open window, and errors before and
 * during the run. A fixture supplies the program folder, the main window and recorders for message
 * boxes, shell requests and properties windows.
 */
#include "desktop/commands/packagereportpreview.h"
#include "desktop/frmmain.h"
#include "desktop/maindeskhost.h"
#include "desktop/frmtest.h"
#include "desktop/reportpreview.h"
#include "engine/engineerror.h"
#include "engine/enginereport.h"
#include "engine/lookups.h"
#include "engine/programfolder.h"
#include "report/report.h"
#include "reportviewer/reportviewer.h"
#include "scheduletestsupport.h"
#include "windowtestfolder.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QtTest>

using namespace qb;
using namespace scheduletest;
using qb::report::RowKind;
using qb::reportviewer::ReportViewer;

namespace {

// The rows the viewer shows, one line each as rptrun prints them: details by tab, group headings
// after "# ", footers after "= ".
QStringList shownLines(const ReportViewer *viewer)
{
    // Follows page and row order. A detail row with the cells 12 and North becomes "12<tab>North",
    // and a footer puts its label before the cells. Row kinds other than detail and group header
    // take the footer form.
    QStringList lines;
    for (const report::LayoutPage &page : viewer->pages())
        for (const report::LayoutRow &row : page.rows) {
            QStringList cells;
            for (const report::LayoutCell &cell : row.cells)
                cells << cell.text;
            if (row.kind == RowKind::Detail)
                lines << cells.join(u'\t');
            else if (row.kind == RowKind::GroupHeader)
                lines << u"# "_qs + row.label;
            else
                lines << u"= "_qs + row.label + u'\t' + cells.join(u'\t');
        }
    return lines;
}

// What rptrun prints for the report with these values by position and this formula (none: the
// report's own), without its heading line.
QStringList rptrunLines(const QString &report, const QStringList &values, const QString &formula)
{
    QStringList args{report};
    // Without -f the report's own formula applies. An empty formula must therefore be left out and
    // not passed as an empty argument.
    if (!formula.isEmpty())
        args << QStringLiteral("-f") << formula;
    for (const QString &value : values)
        args << QStringLiteral("-p") << value;
    QProcess rptrun;
    rptrun.start(QDir(qEnvironmentVariable("QB_PROGRAM_DIR")).filePath(QStringLiteral("rptrun")), args);
    // A failure or a run longer than 30 seconds gives just a warning here. The lines then come
    // back short or empty and the caller's comparison fails, with the warning in the log to
    // explain it.
    if (!rptrun.waitForFinished(30000) || rptrun.exitCode() != 0)
        qWarning("rptrun failed: %s", rptrun.readAllStandardError().constData());
    QStringList lines = QString::fromUtf8(rptrun.readAllStandardOutput()).split(u'\n');
    // Splitting even an empty output gives one element, so there is always a first line to remove.
    lines.removeFirst();
    // The line end after the last row leaves an empty element behind, which the viewer's lines do
    // not have.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Adds to the window fixture a record of who asked for the properties window, and short ways to
// the preview and its frame.
struct Fixture : test::WindowTestFolder
{
    // The inner function writes to propertiesOpenedFrom, which is constructed after the base
    // class. It may be handed over during base construction but must not be called before that
    // ends.
    Fixture()
        : test::WindowTestFolder([this](FrmMain &) {
              EditorWindows windows;
              windows.scheduleProperties = [this](QWidget *opener) { propertiesOpenedFrom << opener; };
              return windows;
          })
    {
        QDir(path()).mkpath(QStringLiteral("Cache"));
    }
    QList<QMdiSubWindow *> children() const { return main().mdiArea()->subWindowList(); }
    // Searches by object name on each call and gives null when no preview is open, so tests can
    // also use it to see that the window is gone.
    FrmTest *preview() const { return main().findChild<FrmTest *>(QStringLiteral("frmTest")); }

    QList<QWidget *> propertiesOpenedFrom;
};

} // namespace

// Every test builds its own fixture, so the main window and its recorders are not shared between
// them.
class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    // The preview shows the report as the schedule stores it and as its run sends it: the same
    // rows rptrun prints for the same values by position and the same formula.
    void showsTheStoredSchedule_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("caption");
        QTest::newRow("three values and a formula") << "orders.rpt" << QStringList{"500", "True", "North"}
                                                    << "{Customers.Region} = {?Region} and {Orders.Amount} < 3000"
                                                    << "REPORT VIEWER - ORDERS BY CUSTOMER";
        QTest::newRow("an empty formula keeps the report's own")
            << "orders.rpt" << QStringList{"0", "False", "North"} << ""
            << "REPORT VIEWER - ORDERS BY CUSTOMER";
        QTest::newRow("no stored value: the report's defaults")
            << "orders.rpt" << QStringList() << "" << "REPORT VIEWER - ORDERS BY CUSTOMER";
        // The schedule stores two values although the report takes none. The preview has to ignore
        // them, and the rptrun side of the comparison is therefore given no values.
        QTest::newRow("values of a report without parameters are passed over")
            << "regions.rpt" << QStringList{"1", "2"} << ""
            << "REPORT VIEWER - SALES BY REGION";
    }
    void showsTheStoredSchedule()
    {
        QFETCH(QString, report);
        QFETCH(QStringList, values);
        QFETCH(QString, formula);
        QFETCH(QString, caption);
        Fixture fx;
        StoredSchedule schedule;
        schedule.reportPath = example(report);
        schedule.values = values;
        schedule.selectionForm = formula;
        PreviewReport(schedule.insert());

        // Checked before the window, so that an unexpected box fails the test with its own text.
        QVERIFY2(fx.prompts().shown().isEmpty(), qPrintable(fx.prompts().messageTexts().join(u'\n')));
        QCOMPARE(fx.children().size(), 1);
        FrmTest *window = fx.preview();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), caption);
        auto *viewer = window->findChild<ReportViewer *>(QStringLiteral("crp"));
        // The viewer found by its object name has to be the one the window hands out, as the rest
        // of the tests go through viewer().
        QCOMPARE(viewer, window->viewer());
        QCOMPARE(viewer->zoom(), 81);
        const QStringList shown = shownLines(viewer);
        // Guards the comparison below: two empty lists would be equal and prove nothing.
        QVERIFY(shown.size() > 3);
        QCOMPARE(shown, rptrunLines(example(report), report == u"orders.rpt" ? values : QStringList(), formula));
        // The report's own formula picks the stored region.
        if (report == u"orders.rpt" && formula.isEmpty() && !values.isEmpty())
            QVERIFY(!shown.join(u'\n').contains(u"\tSouth\t"));
        // The busy state set for the preview has to be taken back once the report is shown.
        QVERIFY(!fx.busy().screenBusy());
    }

    void windowSizes()
    {
        Fixture fx;
        // Larger than the designed preview, so that the window is not cut down to fit and its full
        // size can be checked.
        fx.main().resize(1100, 760);
        fx.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.main()));
        StoredSchedule schedule;
        schedule.values = {QStringLiteral("500")};
        PreviewReport(schedule.insert());
        // The MDI frame around the preview carries the outer size. At 15 twips to the pixel, 14400
        // x 8800 twips give 960 x 586 pixels with the fraction dropped, and 120, 300 and 600 twips
        // give 8, 20 and 40.
        auto *frame = qobject_cast<QMdiSubWindow *>(fx.preview()->parentWidget());
        QVERIFY(frame);
        // 14400 x 8800 twips at the top of the area; the viewer 120 twips in, 300 narrower and
        // 600 lower than the window.
        QCOMPARE(frame->size(), QSize(960, 586));
        QCOMPARE(frame->y(), 0);
        QCOMPARE(fx.preview()->viewer()->geometry(), QRect(8, 8, 940, 546));
        frame->resize(700, 400);
        // The viewer follows through a resize event, hence the retrying check. 700 - 20 = 680 wide
        // and 400 - 40 = 360 high.
        QTRY_COMPARE(fx.preview()->viewer()->geometry(), QRect(8, 8, 680, 360));
        // Too small for the viewer: it keeps its last size.
        frame->resize(15, 30);
        // 15 - 20 and 30 - 40 are both negative. The size expected is the one the viewer already
        // has, so a retrying check would pass at once; the wait gives a wrong resize time to
        // happen.
        QTest::qWait(20);
        QCOMPARE(fx.preview()->viewer()->size(), QSize(680, 360));
    }

    // A second preview while the first is open shows the report asked for (its rows and caption)
    // in the open window, where the user left it. A preview lies inside the visible part of the
    // main window's area, also in a main window smaller than the preview's designed size.
    void anotherPreviewShowsItsReport_data()
    {
        QTest::addColumn<bool>("packageReport");
        QTest::newRow("schedule preview") << false;
        QTest::newRow("package Run Report") << true;
    }
    void anotherPreviewShowsItsReport()
    {
        QFETCH(bool, packageReport);
        Fixture fx;
        // Smaller than the designed 960 x 586, so a preview opened at that size would reach
        // outside the area.
        fx.main().resize(700, 480);
        fx.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.main()));
        MainDeskHost host(fx.main());
        // Both reports are stored twice, as schedules and as the two reports of one package, so
        // that the same steps can run through either entry point.
        StoredSchedule orders;
        orders.values = {QStringLiteral("500")};
        StoredSchedule regions;
        regions.reportPath = example(QStringLiteral("regions.rpt"));
        const int ordersId = orders.insert();
        const int regionsId = regions.insert();
        execute(QStringLiteral("INSERT INTO ReportBatch (ReportID, BatchName) VALUES (1, 'Month end')"));
        execute(QStringLiteral("INSERT INTO ReportBatchDtls (DetailID, ReportID, ReportTitle, ReportPath) VALUES "
                               "(1, 1, '1>orders', ?), (2, 1, '2>regions', ?)"),
                {orders.reportPath, regions.reportPath});
        // Gives the package's first report the value 500, as the schedule for it has. The regions
        // report gets no value in either form.
        execute(QStringLiteral("INSERT INTO ReportBatchPar (ReportID, DetailID, ParValue) VALUES (1, 1, '500')"));
        // Hides the difference between the entry points: the package form takes 1 or 2, the
        // DetailID values inserted above, and the schedule form takes a schedule's id.
        const auto preview = [&](bool first) {
            if (packageReport)
                PackageReportPreview::preview(first ? 1 : 2, host);
            else
                PreviewReport(first ? ordersId : regionsId);
        };
        // Returns an empty text when the frame lies wholly in the visible area, otherwise the
        // numbers for the failure message. Frame geometry is relative to the viewport, whose own
        // rectangle starts at 0,0, so the two can be compared directly.
        const auto inside = [&] {
            const QRect room = fx.main().mdiArea()->viewport()->rect();
            const QRect frame = fx.children().constFirst()->geometry();
            return room.contains(frame) ? QString() : QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                                           .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                           .arg(frame.height()).arg(room.width()).arg(room.height());
        };

        preview(true);
        QVERIFY(fx.preview());
        QCOMPARE(fx.preview()->windowTitle(), QStringLiteral("REPORT VIEWER - ORDERS BY CUSTOMER"));
        QVERIFY2(inside().isEmpty(), qPrintable(inside()));
        const QStringList first = shownLines(fx.preview()->viewer());
        QMdiSubWindow *frame = fx.children().constFirst();
        // A place and size the program would not choose by itself, so that finding them again
        // later shows the window was left alone.
        frame->setGeometry(20, 10, 500, 300);

        preview(false);
        QCOMPARE(fx.children().size(), 1);
        // The same frame object, not just the same number of windows: closing the old one and
        // opening another would also leave one.
        QCOMPARE(fx.children().constFirst(), frame);
        QCOMPARE(fx.preview()->windowTitle(), QStringLiteral("REPORT VIEWER - SALES BY REGION"));
        const QStringList second = shownLines(fx.preview()->viewer());
        QVERIFY(!second.isEmpty());
        // A changed caption alone would not show that the viewer was loaded again; the rows have
        // to differ as well.
        QVERIFY(second != first);
        QCOMPARE(frame->geometry(), QRect(20, 10, 500, 300));
        QVERIFY(fx.prompts().messageTexts().isEmpty());

        // Closed, it opens again on the report that is current now, inside the area.
        frame->close();
        // The closed window goes away through the event loop, so the check has to let events run
        // until it is no longer found.
        QTRY_VERIFY(!fx.preview());
        // Takes no report. The caption expected below shows that the report of the last preview is
        // still the current one after its window was closed.
        ShowPreviewWindow();
        QCOMPARE(fx.children().size(), 1);
        QCOMPARE(fx.preview()->windowTitle(), QStringLiteral("REPORT VIEWER - SALES BY REGION"));
        QVERIFY2(inside().isEmpty(), qPrintable(inside()));
    }

    // Errors that come up before the report is shown. Each row gives a part of the box text and
    // the error number that has to close it in brackets.
    void preparationFailures_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("says");
        QTest::addColumn<int>("number");
        QTest::newRow("no such schedule") << "" << QStringList() << "Either BOF or EOF is True" << 3021;
        QTest::newRow("report file missing") << "gone.rpt" << QStringList() << "gone.rpt" << 53;
        // The complaint names field 2, so the first value found its parameter and the second had
        // none to go to.
        QTest::newRow("more values than parameters") << "pg-sales.rpt" << QStringList{"1", "2"} << "field 2" << 9;
        QTest::newRow("a value that is no number") << "orders.rpt" << QStringList{"lots"} << "Type mismatch" << 13;
    }
    void preparationFailures()
    {
        QFETCH(QString, report);
        QFETCH(QStringList, values);
        QFETCH(QString, says);
        QFETCH(int, number);
        Fixture fx;
        // No schedule with this id is stored. The row with an empty report name keeps it and so
        // tests the lookup of an absent schedule.
        int id = 999;
        if (!report.isEmpty()) {
            StoredSchedule schedule;
            // The path points into the fixture's folder, where no such file was made.
            schedule.reportPath = report == u"gone.rpt" ? fx.file(report) : example(report);
            schedule.values = values;
            id = schedule.insert();
        }
        PreviewReport(id);
        const QStringList boxes = fx.prompts().messageTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(u"Quillbay encountred an error. ") && boxes[0].contains(says) &&
                     boxes[0].endsWith(QStringLiteral(" [%1]").arg(number)),
                 qPrintable(boxes[0]));
        QCOMPARE(fx.prompts().shown()[0].icon, MessageIcon::Exclamation);
        // Preparation comes before the window, so a failure there must not leave an empty preview
        // behind.
        QVERIFY(!fx.preview());
        QVERIFY(!fx.busy().screenBusy());
    }

    // A report that fails as it runs: the window's own box, without a lead-in, and the window
    // stays open as far as it got.
    void viewerFailureBox()
    {
        Fixture fx;
        StoredSchedule schedule;
        schedule.values = {QStringLiteral("500")};
        // The formula breaks off after the operator. Preparation accepts it, and the error comes
        // up when the viewer runs the report, so the window is already open by then.
        schedule.selectionForm = QStringLiteral("{Orders.Amount} >");
        PreviewReport(schedule.insert());
        const QStringList boxes = fx.prompts().messageTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(!boxes[0].startsWith(u"Quillbay") && boxes[0].endsWith(u" [2004]"), qPrintable(boxes[0]));
        QCOMPARE(fx.prompts().shown()[0].icon, MessageIcon::Exclamation);
        QCOMPARE(fx.prompts().shown()[0].caption, AppTitle);
        QVERIFY(fx.preview());
        // The caption was set before the run, so it names the report even though there are no
        // pages.
        QCOMPARE(fx.preview()->windowTitle(), QStringLiteral("REPORT VIEWER - ORDERS BY CUSTOMER"));
        QCOMPARE(fx.preview()->viewer()->pageCount(), 0);
        QVERIFY(!fx.busy().screenBusy());
    }

    // The main window's handlers reach the commands for the active desk window's selection.
    void mainWindowHandlers()
    {
        Fixture fx;
        TestDesk desk;
        desk.makeActive();
        StoredSchedule schedule;
        // The schedule runs on a cached copy while originalPath still names the source file. That
        // difference is what the design check further down relies on.
        schedule.reportPath = CacheReport(example(QStringLiteral("orders.rpt")));
        schedule.values = {QStringLiteral("500")};
        const int id = schedule.insert();
        desk.addSchedule(id, schedule.title);
        // A schedule's item key is "pk" and its id, so schedule 3 is selected as pk3. The handlers
        // get the schedule from this selection.
        desk.list()->select(QStringLiteral("pk%1").arg(id));

        // A real run, not a stub: it has to leave both the message and a history row with the
        // status Success.
        fx.main().mnuDeskExec_Click();
        QCOMPARE(fx.prompts().messageTexts(), QStringList{QStringLiteral("Schedule executed successfully")});
        QCOMPARE(fx.rows(QStringLiteral("SELECT Status FROM ReportHistory WHERE ReportID = ?"), {id}),
                 QStringList{QStringLiteral("Success")});

        fx.main().mnuDesign_Click();
        QCOMPARE(fx.shell().requests().size(), 1);
        // Design opens the original report and not the cached copy that runs use.
        QCOMPARE(fx.shell().requests()[0].file, schedule.originalPath);

        fx.main().mnuDeskProp_Click();
        // The id reaches the properties window as text in a global, while the opener passed along
        // is the desk window itself.
        QCOMPARE(g_PropReportID, QString::number(id));
        QCOMPARE(fx.propertiesOpenedFrom, QList<QWidget *>{&desk});
    }

    // The picture of the preview inside the main window; with QB_SCREENSHOT set it is written
    // there (the README's docs/preview.png is made so).
    void screenshot()
    {
        Fixture fx;
        fx.main().resize(1040, 700);
        fx.main().setStatusPanelText(2, QStringLiteral("Quillbay - On Demand...On Time..."));
        fx.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.main()));
        StoredSchedule schedule;
        schedule.values = {QStringLiteral("100"), QStringLiteral("False"), QStringLiteral("All")};
        PreviewReport(schedule.insert());
        QVERIFY(fx.preview());
        // Gives the event loop time to paint before the window is grabbed.
        QTest::qWait(50);
        const QImage picture = fx.main().grab().toImage();
        QVERIFY(!picture.isNull());
        // Empty when the variable is not set. The test then still checks that the window can be
        // grabbed but writes no file.
        const QString target = qEnvironmentVariable("QB_SCREENSHOT");
        if (!target.isEmpty())
            QVERIFY(picture.save(target));
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
