#include "packagerows.h"
#include "windowtestfolder.h"

#include "desktop/frmmain.h"
#include "desktop/frmviewer.h"
#include "desktop/widgets/keyedtree.h"
#include "engine/batchreport.h"
#include "engine/globals.h"
#include "engine/packagepass.h"
#include "engine/runcontext.h"
#include "engine/startup.h"
#include "engine/schedulepass.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QtTest>

using namespace qb;

// The Schedule History window after two weeks of real runs of the example reports: the passes
// and a package run at once export and mail (into the Outbox) day by day; a schedule and a
// package fail once while their report file is missing, which holds up that day's pass. With QB_SCREENSHOT set the
// picture is written there (docs/history.png is made so).
class HistoryLookTest : public QObject
{
    Q_OBJECT
private slots:
    void drawsTheHistoryOfRealRuns()
    {
        test::WindowTestFolder home;
        PackageRows db(home.path());
        g_AlertWho = u"ops@example.com"_qs;

        const QString stock = home.file(u"reports/stock.rpt"_qs);
        db.addSchedule(u"Stock count"_qs, u"Monthly"_qs, u"2024-03-01"_qs, u"06:00"_qs, stock);
        const int orders = db.addSchedule(u"Orders North"_qs, u"Daily"_qs, u"2024-02-21"_qs, u"08:00"_qs);
        for (const char *value : {"500", "True", "North", "2024-02-01 00:00:00"})
            db.exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', ?)"_qs,
                    {orders, QString::fromLatin1(value)});
        db.addSchedule(u"Sales by Region"_qs, u"Weekly"_qs, u"2024-02-22"_qs, u"07:30"_qs,
                       db.example(u"regions.rpt"_qs));
        db.addSchedule(u"Quarter close"_qs, u"Weekdays"_qs, u"2024-04-01"_qs, u"18:00"_qs);

        PackageRows::Package weekly;
        weekly.name = u"Weekly figures"_qs;
        weekly.mailBatch = u"T"_qs;
        weekly.recipients = u"audit@example.com;"_qs;
        weekly.nextRunDate = u"2024-02-26"_qs;
        const int figures = db.addPackage(weekly);
        const int detail =
            db.addReport(figures, u"1>orders"_qs, db.example(u"orders.rpt"_qs), u"Acrobat Format (PDF)"_qs);
        db.addValues(figures, detail, {u"100"_qs, u"False"_qs, u"All"_qs, u"2024-01-01 00:00:00"_qs});
        db.addReport(figures, u"2>regions"_qs, db.example(u"regions.rpt"_qs), u"Acrobat Format (PDF)"_qs);
        PackageRows::Package monthly;
        monthly.name = u"Month end"_qs;
        monthly.frequency = u"Monthly"_qs;
        monthly.nextRunDate = u"2024-03-01"_qs;
        monthly.runTime = u"06:00"_qs;
        const int monthEnd = db.addPackage(monthly);
        db.addReport(monthEnd, u"1>stock"_qs, stock, u"MS Excel"_qs);

        // Day by day at half past nine: both passes, as the scheduler runs them. The stock report
        // appears on the second of March.
        for (QDate day(2024, 2, 21); day <= QDate(2024, 3, 5); day = day.addDays(1)) {
            if (day == QDate(2024, 3, 2))
                QVERIFY(QFile::copy(db.example(u"orders.rpt"_qs), stock));
            home.clock().set(QDateTime(day, QTime(9, 30)));
            const RunContext run = ProgramRunContext();
            PackagePass(run).run();
            SchedulePass(run).run();
        }
        home.clock().set(QDateTime(QDate(2024, 3, 5), QTime(10, 15, 12)));
        QCOMPARE(RunPackageNow(figures).outcome, PackagePass::RunNowResult::Outcome::Success);
        QCOMPARE(db.rows(u"SELECT COUNT(*) FROM ReportHistory WHERE Status = 'Failure'"_qs), QStringList{u"1"_qs});
        QCOMPARE(db.rows(u"SELECT COUNT(*) FROM ReportBatchHstry"_qs), QStringList{u"5"_qs});

        FrmMain &window = home.main();
        window.resize(760, 560);
        window.setStatusPanelText(2, u"Quillbay - On Demand...On Time..."_qs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.mnuView_Click();
        FrmViewer *viewer = FrmViewer::instance();
        QVERIFY(viewer);
        viewer->tabs()->setCurrentIndex(FrmViewer::SingleReportsTab);
        window.mnuRefHis_Click();
        KeyedTree *tree = viewer->reportsTree();
        // The failed run selected.
        tree->selectNode(tree->children(tree->children(u"Monthly1"_qs).first()).last());
        viewer->parentWidget()->move(16, 12);
        QTest::qWait(50);

        const QImage picture = window.grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                colours.insert(picture.pixel(x, y));
        QVERIFY(colours.size() > 8);
        const QString target = qEnvironmentVariable("QB_SCREENSHOT");
        if (!target.isEmpty())
            QVERIFY(picture.save(target));
    }
};

QTEST_MAIN(HistoryLookTest)
#include "tst_historylook.moc"
