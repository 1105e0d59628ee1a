/*
 * Drives PackagePass::runNow against a package stored in a fresh Harness, then checks what it left
 * behind: the call log, the history rows, the alerts and the package's NextRunDate. Tests insert
 * rows with addPackage and addReport, run the pass on h->context and read the tables back through
 * history and nextRunDate. The clock is fixed at 2003-01-15 08:00, the day stored as NextRunDate,
 * so a date that moved shows at once. One test also calls run on the same package, to set the
 * scheduled result beside the immediate one.
 */
#include "runfixture.h"

#include "engine/packageattachments.h"
#include "engine/packagepass.h"

using namespace runfixture;
using qb::PackagePass;
using Outcome = qb::PackagePass::RunNowResult::Outcome;

// One package run at once by the pass's own steps: whatever its dates, without its due test, the
// timer or its next run date, and Excel as data only.
class PackageRunNowTest : public QObject
{
    Q_OBJECT

    int addPackage(const QString &startDate, const QString &endDate, const QString &mailBatch = u"T"_qs,
                   const QString &runTime = u"09:00"_qs)
    {
        // The destination has to exist before the pass exports into it, so it is made here along
        // with the row that names it. The insert's result is the new package's ReportID, which the
        // tests use for everything that follows.
        const QString destination = h->folder.dir.path() + u"/Out/"_qs;
        QDir().mkpath(destination);
        return h->folder
            .exec(
                u"INSERT INTO ReportBatch (ClientName, Recipients, Frequency, RunTime, StartDate, EndDate, Subject, "
                "Message, Destination, NextRunDate, BatchName, MailBatch) VALUES ('NONE', 'Sales;Audit;', 'Weekly', ?, "
                "?, ?, 'Figures', 'Attached', ?, '2003-01-15', 'Figures', ?)"_qs,
                {runTime, startDate, endDate, destination, mailBatch})
            .toInt();
    }
    void addReport(int package, const QString &title, const QString &format)
    {
        // The part of the title after ">" names the report file: "1>Sales Summary" gives "Sales
        // Summary.rpt", while the title is stored whole, number included.
        h->folder.exec(
            u"INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, ReportFormat) VALUES (?, ?, ?, ?)"_qs,
            {QString::number(package), title, h->folder.report(title.section(u'>', 1) + u".rpt"_qs), format});
    }
    QStringList history() const
    {
        return h->folder.rows(u"SELECT ReportID, LastRun, Success, ErrMsg FROM ReportBatchHstry ORDER BY HistoryID"_qs);
    }
    QString nextRunDate(int id) const
    {
        // value(0) yields an empty string when the package has no row, so a missing package fails
        // a comparison with a date instead of reading past the list.
        return h->folder.rows(u"SELECT NextRunDate FROM ReportBatch WHERE ReportID = ?"_qs, {id}).value(0);
    }

private slots:
    void init()
    {
        h = std::make_unique<Harness>();
        h->now = QDateTime(QDate(2003, 1, 15), QTime(8, 0)); // before the package's run time
    }

    // Outside its dates or before its time the package runs all the same, and stays due.
    void runsWhateverItsDatesSay_data()
    {
        QTest::addColumn<QString>("startDate");
        QTest::addColumn<QString>("endDate");
        QTest::newRow("ended") << u"2002-01-01"_qs << u"2002-12-31"_qs;
        QTest::newRow("not started") << u"2004-01-01"_qs << u"3000-12-31"_qs;
        // With the default run time of 09:00 and the clock at 08:00, this package is inside its
        // dates but an hour early.
        QTest::newRow("due later today") << u"2003-01-01"_qs << u"3000-12-31"_qs;
    }
    void runsWhateverItsDatesSay()
    {
        QFETCH(QString, startDate);
        QFETCH(QString, endDate);
        const int id = addPackage(startDate, endDate);
        addReport(id, u"1>Sales Summary"_qs, u"Acrobat Format (PDF)"_qs);
        h->window.timerOn = false; // an editor's timer is off and stays off
        const PackagePass::RunNowResult result = PackagePass(h->context).runNow(id);
        QCOMPARE(result.outcome, Outcome::Success);
        QVERIFY(h->calls.log.contains(u"file-export 31 Sales Summary.pdf"_qs));
        QVERIFY(h->calls.log.contains(u"batch-mail Figures 2 1"_qs));
        QCOMPARE(history(), QStringList{QStringLiteral("%1|2003-01-15,08:00:00|T|").arg(id)});
        // The run adds a success row yet leaves NextRunDate alone, so the scheduled run of that
        // day still takes place.
        QCOMPARE(nextRunDate(id), u"2003-01-15"_qs);
        // The log is joined into one string so that "timer" is found inside a longer entry;
        // contains on the list would match whole entries only.
        QVERIFY(!h->calls.log.join(u'\n').contains(u"timer"_qs));
        QVERIFY(!h->current);
    }

    // The scheduled Excel export carries the Excel layout (code 27); run at once it is data only
    // (code 29). Both write the same file.
    void excelAtOnceIsDataOnly()
    {
        // MailBatch "F" keeps mail out of the run, and 07:00 has already passed at 08:00, which
        // the scheduled run further down needs to find the package due.
        const int id = addPackage(u"2003-01-01"_qs, u"3000-12-31"_qs, u"F"_qs, u"07:00"_qs);
        addReport(id, u"1>Sales"_qs, u"MS Excel"_qs);
        QCOMPARE(PackagePass(h->context).runNow(id).outcome, Outcome::Success);
        QCOMPARE(h->calls.log.filter(u"file-export"_qs), QStringList{u"file-export 29 Sales.xls"_qs});
        QVERIFY(!h->calls.log.join(u'\n').contains(u"batch-mail"_qs));
        QCOMPARE(nextRunDate(id), u"2003-01-15"_qs);

        // Without clearing the log, the code 29 entry would still be there and the filtered list
        // would hold two exports instead of the single code 27 one.
        h->calls.log.clear();
        PackagePass(h->context).run();
        QCOMPARE(h->calls.log.filter(u"file-export"_qs), QStringList{u"file-export 27 Sales.xls"_qs});
        // The scheduled run does move the date, by one week for this Weekly package: 2003-01-15
        // becomes 2003-01-22. Both runs left a history row.
        QCOMPARE(nextRunDate(id), u"2003-01-22"_qs);
        QCOMPARE(history().size(), 2);
    }

    // The Harness is new for this test and no package is inserted, so 77 matches no row. The
    // outcome is NotFound rather than Failure: no call, history row or alert results.
    void deletedPackageRunsNothing()
    {
        const PackagePass::RunNowResult result = PackagePass(h->context).runNow(77);
        QCOMPARE(result.outcome, Outcome::NotFound);
        QVERIFY(h->calls.log.isEmpty());
        QVERIFY(history().isEmpty());
        QVERIFY(h->mail.alerts.isEmpty());
    }

    // A failure takes the pass's failure path (row and alert) and is handed back to tell the user.
    void failureRecordsAndAlerts_data()
    {
        QTest::addColumn<int>("reports");
        QTest::addColumn<bool>("mailSent");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        // The twenty-first report is the one that fails, with error 9, so twenty reports is the
        // most that gets through here. The %1 stands for the package id, known only once the test
        // has inserted the row.
        QTest::newRow("21 reports") << 21 << true << 9
                                    << u"Package \"Figures\" (%1), report \"21>R21\": Subscript out of range"_qs;
        QTest::newRow("mail not sent") << 1 << false << 0 << u"Package \"Figures\" (%1): The mail was not sent"_qs;
    }
    void failureRecordsAndAlerts()
    {
        QFETCH(int, reports);
        QFETCH(bool, mailSent);
        QFETCH(int, number);
        QFETCH(QString, description);
        const int id = addPackage(u"2003-01-01"_qs, u"3000-12-31"_qs);
        description = description.arg(id);
        // Both %1 markers take the same number, so the last title is "21>R21", as the expected
        // description has it.
        for (int i = 1; i <= reports; ++i)
            addReport(id, QStringLiteral("%1>R%1").arg(i), u"PDF"_qs);
        h->mail.answer = mailSent;
        const PackagePass::RunNowResult result = PackagePass(h->context).runNow(id);
        QCOMPARE(result.outcome, Outcome::Failure);
        QCOMPARE(result.error.number, qint64(number));
        // Only the start is compared, so the description may go on after the expected text.
        QVERIFY2(result.error.description.startsWith(description), qPrintable(result.error.description));
        const QStringList rows = history();
        // The failure is recorded once for the package, not once for each of its reports.
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].startsWith(QStringLiteral("%1|2003-01-15,08:00:00|F|").arg(id) + description),
                 qPrintable(rows[0]));
        QCOMPARE(h->mail.alerts.size(), 1);
        QVERIFY(h->mail.alerts[0].startsWith(u"An error occured in BatchReport. "_qs + description));
        QCOMPARE(nextRunDate(id), u"2003-01-15"_qs);
        QVERIFY(!h->calls.log.join(u'\n').contains(u"timer"_qs));
    }

private:
    // Replaced by init before each test and each data row, so no rows, log entries or alerts carry
    // over.
    std::unique_ptr<Harness> h;
};

QTEST_GUILESS_MAIN(PackageRunNowTest)
#include "tst_packagerunnow.moc"
