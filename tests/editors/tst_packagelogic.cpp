/*
 * Exercises the rules that turn a package draft into stored rows, with no window open. The storing
 * tests pass the draft from twoReports() to StorePackage() and read ReportBatch, ReportBatchDtls
 * and ReportBatchPar back as joined texts; the others call the title function, the step checks and
 * the draft's own methods directly. A new program folder and live database are made before each
 * test function and data row and dropped after it, so rows and triggers from one test cannot reach
 * the next. Failures and foreign writers are played by SQLite triggers and by rows planted before
 * the call.
 */
#include "editors/packagedraft.h"
#include "editors/packagereporttitle.h"
#include "editors/packagesteps.h"
#include "editors/packagestore.h"
#include "engine/connection.h"
#include "testprogramfolder.h"
#include "testwaits.h"

#include <QtTest>

using namespace qb;

// The package wizard's logic without its window: the report keys, the step checks, and the
// package stored in one transaction over a real live database.
class PackageLogicTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestProgramFolder> home;

    // Each row comes back as one text with its columns joined by '|', so the order of columns in
    // the SELECT is the order in the expected text.
    QStringList rows(const QString &sql) const { return test::queryRows(Connection().database(), sql); }

    // The first report has two parameters and the second none, so a stored package has two detail
    // rows and two value rows, both belonging to the first. The keys jump from 1 to 3: a key's
    // number is not the report's place in the list.
    static PackageDraft twoReports()
    {
        PackageDraft p;
        p.title = u"Month end"_qs;
        p.format = u"MS Excel"_qs;
        p.frequency = u"Monthly"_qs;
        p.runTime = u"06:30"_qs;
        p.startDate = QDate(2024, 3, 5);
        p.endDate = QDate(3000, 12, 31);
        p.destination = u"/srv/out/"_qs;
        p.recipients = u"a@example.com;b@example.com;"_qs;
        p.subject = u"Reports"_qs;
        p.message = u"Attached."_qs;
        // Names and values are parallel lists matched by position: MinAmount is 500, Region is
        // North.
        p.reports = {{u"1>orders"_qs, u"/r/orders.rpt"_qs, {u"MinAmount"_qs, u"Region"_qs}, {u"500"_qs, u"North"_qs}},
                     {u"3>regions"_qs, u"/r/regions.rpt"_qs, {}, {}}};
        return p;
    }

private slots:
    void init()
    {
        home = std::make_unique<test::TestProgramFolder>();
        home->createLiveDatabase();
    }
    // QtTest calls this after a failed check too. Without the reset, the next init() would build
    // its new folder while the old one still existed, because the assignment destroys the old
    // object last.
    void cleanup() { home.reset(); }

    void reportTitle_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::newRow("first report") << 1 << u"Sales.rpt"_qs << u"1>Sales"_qs;
        QTest::newRow("no leading zeros") << 12 << u"Sales.rpt"_qs << u"12>Sales"_qs;
        // The extension is matched by letter case, so .RPT stays part of the key.
        QTest::newRow("capital extension kept") << 2 << u"Sales.RPT"_qs << u"2>Sales.RPT"_qs;
        // Both endings go, not just the last: a.rpt.rpt becomes a, and with counter 3 the key is
        // 3>a.
        QTest::newRow("every lower-case .rpt goes") << 3 << u"a.rpt.rpt"_qs << u"3>a"_qs;
        QTest::newRow("blanks kept") << 4 << u"Sales Summary.rpt"_qs << u"4>Sales Summary"_qs;
    }
    void reportTitle()
    {
        QFETCH(int, counter);
        QFETCH(QString, file);
        QFETCH(QString, key);
        QCOMPARE(PackageReportTitle(counter, file), key);
    }

    // Step 2's checks, each refusal with the text the user sees.
    void scheduleStep_data()
    {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("refusal");
        const QString fill = PackageSteps::FillAllFields;
        const QString time = PackageSteps::UnreadableTime;
        const QDate later(2024, 3, 6);
        // An empty refusal stands for a step that passes. The rows below differ from this one in a
        // single field, so the refusal can be traced to that field.
        QTest::newRow("complete") << u"Daily"_qs << u"HTML"_qs << u"/out/"_qs << u"09:30"_qs << later << QString();
        QTest::newRow("no frequency") << QString() << u"HTML"_qs << u"/out/"_qs << u"09:30"_qs << later << fill;
        QTest::newRow("no format") << u"Daily"_qs << QString() << u"/out/"_qs << u"09:30"_qs << later << fill;
        QTest::newRow("no destination") << u"Daily"_qs << u"HTML"_qs << QString() << u"09:30"_qs << later << fill;
        QTest::newRow("no time") << u"Daily"_qs << u"HTML"_qs << u"/out/"_qs << QString() << later << fill;
        // The start date is fixed at 2024-03-05 in scheduleStep(). An end on that same day is
        // refused, while 2024-03-06, one day later, passes.
        QTest::newRow("start on the end date")
            << u"Daily"_qs << u"HTML"_qs << u"/out/"_qs << u"09:30"_qs << QDate(2024, 3, 5) << fill;
        // A time that is filled in but cannot be read gets its own text, apart from the one for an
        // empty field.
        QTest::newRow("hour 25") << u"Daily"_qs << u"HTML"_qs << u"/out/"_qs << u"25:00"_qs << later << time;
        QTest::newRow("minute 60") << u"Daily"_qs << u"HTML"_qs << u"/out/"_qs << u"09:60"_qs << later << time;
        QTest::newRow("half typed") << u"Daily"_qs << u"HTML"_qs << u"/out/"_qs << u"9:3"_qs << later << time;
    }
    void scheduleStep()
    {
        QFETCH(QString, frequency);
        QFETCH(QString, format);
        QFETCH(QString, destination);
        QFETCH(QString, time);
        QFETCH(QDate, end);
        QFETCH(QString, refusal);
        // The check returns an empty optional when it has nothing to refuse; value_or() turns that
        // into the empty text of the data rows.
        QCOMPARE(PackageSteps::checkSchedule(frequency, format, destination, time, QDate(2024, 3, 5), end)
                     .value_or(QString()),
                 refusal);
    }

    void otherSteps()
    {
        QCOMPARE(PackageSteps::checkTitle(QString()), std::optional(PackageSteps::FillAllFields));
        QVERIFY(!PackageSteps::checkTitle(u"x"_qs));
        QCOMPARE(PackageSteps::checkReports(0), std::optional(PackageSteps::NoReports));
        QVERIFY(!PackageSteps::checkReports(1));
        // One character is refused as a recipient and two are enough. With mailing off the
        // recipient is not refused, whatever the placeholder says.
        QCOMPARE(PackageSteps::checkMail(true, u"a"_qs), std::optional(PackageSteps::NoRecipient));
        QVERIFY(!PackageSteps::checkMail(true, u"ab"_qs));
        QVERIFY(!PackageSteps::checkMail(false, u"N/A"_qs));
        // An input mask with nothing typed must become an empty text, so that the schedule check
        // sees a missing field and not an unreadable time. In a half-typed time just the mask's
        // blanks go: 09:3_ gives 09:3.
        QCOMPARE(PackageSteps::typedTime(u":"_qs), QString());
        QCOMPARE(PackageSteps::typedTime(u"__:__"_qs), QString());
        QCOMPARE(PackageSteps::typedTime(u"09:3_"_qs), u"09:3"_qs);
    }

    // The package, its reports in order and each report's values in parameter order; the dates
    // as stored texts, the first run on the start date.
    void storesThePackage()
    {
        const qint64 id = StorePackage(twoReports());
        // ClientName and MailBatch are not set in twoReports(): NONE comes from the store, T from
        // a draft whose mailed flag was left alone.
        QCOMPARE(
            rows(u"SELECT ReportID, ClientName, Recipients, Frequency, RunTime, StartDate, EndDate, Subject, Message, "
                 "Destination, NextRunDate, BatchName, MailBatch FROM ReportBatch"_qs),
            QStringList{QString::number(id) +
                        u"|NONE|a@example.com;b@example.com;|Monthly|06:30|2024-03-05|3000-12-31|Reports|Attached.|"
                        "/srv/out/|2024-03-05|Month end|T"_qs});
        const QStringList details = rows(
            u"SELECT DetailID, ReportID, ReportTitle, ReportPath, ReportFormat FROM ReportBatchDtls ORDER BY DetailID"_qs);
        QCOMPARE(details.size(), 2);
        // The leading DetailID is assigned by the database, so the comparison starts at the '|'
        // after it.
        QVERIFY(details[0].endsWith(QStringLiteral("|%1|1>orders|/r/orders.rpt|MS Excel").arg(id)));
        QVERIFY(details[1].endsWith(QStringLiteral("|%1|3>regions|/r/regions.rpt|MS Excel").arg(id)));
        // The DetailID of the first report. Both values must carry it; a value filed under the
        // second report would show here.
        const QString first = details[0].section(u'|', 0, 0);
        QCOMPARE(rows(u"SELECT ReportID, DetailID, ParValue FROM ReportBatchPar ORDER BY ParID"_qs),
                 (QStringList{QStringLiteral("%1|%2|500").arg(id).arg(first),
                              QStringLiteral("%1|%2|North").arg(id).arg(first)}));
    }

    // The ids come from the package's own inserts: a row another writer adds at the same moment
    // (here a trigger, inside the very statement) does not take the package's reports.
    void idsFromTheInserts()
    {
        // The WHEN clause keeps the trigger from answering its own row: 'Month end' sets it off,
        // 'other' does not.
        Connection().execute(u"CREATE TRIGGER other_writer AFTER INSERT ON ReportBatch WHEN NEW.BatchName <> 'other' "
                             "BEGIN INSERT INTO ReportBatch (BatchName) VALUES ('other'); END"_qs);
        // If the package row gets id 1, the trigger's row gets 2 within the same statement.
        // Reading MAX(ReportID) afterwards would then yield 2 and file the reports under the wrong
        // batch.
        const qint64 id = StorePackage(twoReports());
        // The largest id is the other writer's row, not the package.
        QCOMPARE(rows(u"SELECT BatchName FROM ReportBatch WHERE ReportID = (SELECT MAX(ReportID) FROM ReportBatch)"_qs),
                 QStringList{u"other"_qs});
        QCOMPARE(rows(u"SELECT BatchName FROM ReportBatch WHERE ReportID = "_qs + QString::number(id)),
                 QStringList{u"Month end"_qs});
        QCOMPARE(rows(u"SELECT COUNT(*) FROM ReportBatchDtls WHERE ReportID = "_qs + QString::number(id)),
                 QStringList{u"2"_qs});
        QCOMPARE(rows(u"SELECT COUNT(*) FROM ReportBatchPar WHERE ReportID = "_qs + QString::number(id)),
                 QStringList{u"2"_qs});
    }

    // A failure half-way leaves no package, no report and no value behind.
    void failureLeavesNothing()
    {
        // Value rows need the ids of their batch and report, so rows of both kinds are already
        // written when this fires. ABORT undoes the failing statement alone; the zero counts below
        // therefore depend on StorePackage() rolling back its whole transaction.
        Connection().execute(u"CREATE TRIGGER refuse BEFORE INSERT ON ReportBatchPar "
                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_qs);
        QVERIFY_THROWS_EXCEPTION(std::exception, StorePackage(twoReports()));
        for (const char *table : {"ReportBatch", "ReportBatchDtls", "ReportBatchPar"})
            QCOMPARE(rows(u"SELECT COUNT(*) FROM "_qs + QLatin1String(table)), QStringList{u"0"_qs});
    }

    // Rows that wait in tmpPar (an earlier wizard's, another process's, with the same key) never
    // join the package: its values are its own.
    void scratchRowsNeverJoin()
    {
        // The planted row has the key and parameter name of the draft's first report but another
        // value, so a join on the key would bring 9999 into the result.
        Connection().execute(
            u"INSERT INTO tmpPar (rptName, parName, parValue) VALUES ('1>orders', 'MinAmount', '9999')"_qs);
        StorePackage(twoReports());
        QCOMPARE(rows(u"SELECT ParValue FROM ReportBatchPar ORDER BY ParID"_qs), (QStringList{u"500"_qs, u"North"_qs}));
    }

    void draftRemovesByKey()
    {
        PackageDraft p = twoReports();
        QCOMPARE(p.indexOf(u"3>regions"_qs), 1);
        // The whole key must match: there is a 1>orders but no 2>orders, so nothing is removed and
        // the result is false.
        QVERIFY(!p.removeReport(u"2>orders"_qs));
        QVERIFY(p.removeReport(u"1>orders"_qs));
        QCOMPARE(p.reports.size(), 1);
        QCOMPARE(p.reports[0].key, u"3>regions"_qs);
        p.mailed = false;
        QCOMPARE(p.mailBatch(), u"F"_qs);
    }
};

// No widgets are used, so a core application is enough and the test needs no display.
QTEST_GUILESS_MAIN(PackageLogicTest)
#include "tst_packagelogic.moc"
