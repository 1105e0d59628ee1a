/*
 * Runs example reports and small generated ones through to their last page and checks what reaches
 * a LayoutSink: rows, totals, page cuts, typed cells and errors. In the report tests, Application
 * opens a file, the test may set parameter values, a formula or the print time, and run() then
 * sends a header, pages and an end to a sink that collects or counts them. Other tests call
 * Paginator, CellFormatter or withBaseFolder directly. Expected counts are fixed numbers that hold
 * for the example sales.db, or come from countRows, which asks that same database.
 */
#include "reporttestsupport.h"

#include "report/application.h"
#include "report/cellformatter.h"
#include "report/exportsinks.h"
#include "report/paginator.h"
#include "report/report.h"
#include "report/reportcache.h"
#include "report/reporterror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace qb::report;

namespace {

QString example(const char* name)
{
    return QDir(reporttest::examplesDir()).filePath(QLatin1String(name));
}

// A report whose query binds a text parameter; the database file is the example's.
QByteArray regionQueryReport(const QString& database,
                             const char* parameterDefaults = "<default>North</default>")
{
    // The query names {?Region} three times: inside a quoted literal, inside an SQL comment and
    // bare in the WHERE clause. Only the bare one is a parameter; the quoted one must come out as
    // the text {?Region} in the Literal column. Both arguments go in with one arg() call, so a
    // "%2" inside the database path is not taken for the second placeholder.
    return QStringLiteral(R"(<?xml version="1.0"?>
<report>
  <title>By region</title>
  <data driver="QSQLITE" file="%1"/>
  <tables><table name="Orders"/><table name="Customers"/></tables>
  <parameters><parameter name="Region" type="12">%2</parameter></parameters>
  <query><![CDATA[
    SELECT o.OrderID, c.Region, '{?Region}' AS Literal -- {?Region} in a comment stays
    FROM Orders o JOIN Customers c ON c.CustomerID = o.CustomerID
    WHERE c.Region = {?Region};
  ]]></query>
  <layout>
    <columns><column field="Orders.OrderID"/><column field="Literal"/></columns>
    <sort><by field="Orders.OrderID"/></sort>
  </layout>
</report>
)")
        .arg(database, QLatin1String(parameterDefaults))
        .toUtf8();
}

// Gives the tests a count that does not pass through the report code. It returns -1 when the
// database does not open or the query fails, which no row count can equal, so a broken check
// cannot look like a match.
int countRows(const QString& sql)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(example("sales.db"));
    int n = -1;
    if (db.open()) {
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            n = q.value(0).toInt();
    }
    // The query is already gone with its block, and this assignment drops the last handle.
    // removeDatabase() must find the connection unused, otherwise Qt warns and the queries on it
    // stop working.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return n;
}

// Counts rows of every kind, so group headings and footers are included, and keeps nothing else.
// It serves tests that compare totals between runs or only need to know that rows came out.
class NamedSink : public LayoutSink
{
public:
    void begin(const LayoutHeader&) override {}
    void page(const LayoutPage& p) override { rows += int(p.rows.size()); }
    void end() override {}
    int rows = 0;
};

} // namespace

class TestReportRun : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts are written for the C locale. Setting it before the first test keeps code
    // that reads the default locale from following the settings of the machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Checks one grouped report from header to grand total. Groups come out in order of their
    // label, so footer 0 belongs to East and footer 1 to North. Each column has its own kind of
    // total, which is why the cells of one footer hold a date, a count, a name and an amount.
    void groupedWithTotals()
    {
        auto report = Application().OpenReport(example("regions.rpt"));
        reporttest::CollectSink sink;
        report->run(sink);
        QCOMPARE(sink.begins, 1);
        QCOMPARE(sink.ends, 1);
        QCOMPARE(sink.header.title, QStringLiteral("Sales by Region"));
        QCOMPARE(sink.header.columns.size(), 4);
        QCOMPARE(sink.header.columns.at(3).align, Align::Right);

        const auto headers = sink.rows(RowKind::GroupHeader);
        QStringList labels;
        for (const auto& r : headers)
            labels << r.label;
        QCOMPARE(labels,
                 (QStringList{"Region: East", "Region: North", "Region: South", "Region: West"}));

        const auto footers = sink.rows(RowKind::GroupFooter);
        QCOMPARE(footers.size(), 4);
        QCOMPARE(footers.at(0).label, QStringLiteral("Total for East"));
        // Text and value are checked apart: the text carries the column's format ("3,722.06"),
        // while the value stays a plain number (3722.06) that a sink can use without parsing.
        QCOMPARE(footers.at(0).cells.at(3).text, QStringLiteral("3,722.06"));
        QCOMPARE(footers.at(0).cells.at(3).value.toDouble(), 3722.06);
        QCOMPARE(footers.at(0).cells.at(1).value,
                 QVariant(qlonglong(8))); // count of customers' rows
        QCOMPARE(footers.at(1).cells.at(3).text, QStringLiteral("5,326.07"));
        QCOMPARE(footers.at(0).cells.at(0).value, QVariant(QDate(2024, 6, 13))); // max date
        QCOMPARE(footers.at(0).cells.at(0).text, QStringLiteral("13.06.2024"));
        QCOMPARE(footers.at(0).cells.at(2).text, QStringLiteral("Berg")); // min rep

        const auto grand = sink.rows(RowKind::ReportFooter);
        QCOMPARE(grand.size(), 1);
        QCOMPARE(grand.at(0).label, QStringLiteral("Grand total"));
        QCOMPARE(grand.at(0).cells.at(3).text, QStringLiteral("17,430.63"));
        QCOMPARE(grand.at(0).cells.at(1).value, QVariant(qlonglong(40)));
        QVERIFY(grand.at(0).cells.at(2).text.isEmpty()); // a group-only total

        // details sorted by date inside each group, dates typed from SQLite's text
        const auto details = sink.rows(RowKind::Detail);
        QCOMPARE(details.size(), 40);
        QCOMPARE(details.at(0).cells.at(0).value.typeId(), QMetaType::QDate);
        // East has 8 rows, as its footer counts, so details 0 to 7 are its own. The loop stops
        // there because row 8 opens North, where the dates start again and may be earlier.
        for (int i = 1; i < 8; ++i)
            QVERIFY(details.at(i - 1).cells.at(0).value.toDate() <=
                    details.at(i).cells.at(0).value.toDate());
    }

    // Adds up the row heights of each finished page and compares them with the space that the
    // Paginator itself reports for that page, so the test needs no fixed number of rows per page.
    void pagesAreCutByMetrics()
    {
        auto report = Application().OpenReport(example("regions.rpt"));
        // A fixed print time keeps the run independent of the clock.
        report->setPrintTime(QDateTime(QDate(2024, 7, 1), QTime(9, 30)));
        reporttest::CollectSink sink;
        report->run(sink);
        QVERIFY(sink.pages.size() >= 2);
        const PageMetrics& m = sink.header.metrics;
        QCOMPARE(m.pageWidthPt > m.pageHeightPt, true); // landscape
        int details = 0;
        for (int i = 0; i < sink.pages.size(); ++i) {
            const LayoutPage& page = sink.pages.at(i);
            QCOMPARE(page.number, i + 1);
            QCOMPARE(page.pageHeaderText, QStringLiteral("Sales by Region - page %1").arg(i + 1));
            QVERIFY(page.pageFooterText.startsWith(QStringLiteral("Printed ")));
            double used = 0;
            for (const LayoutRow& r : page.rows) {
                used += Paginator::rowHeight(m, r);
                // Adds 1 for a detail row and 0 for other kinds. The sum of 40 after the loop
                // shows that the page breaks neither dropped a row nor repeated one.
                details += r.kind == RowKind::Detail;
            }
            // The space is asked for by page number, since it need not be the same on each page.
            // The 1e-6 allows for rounding in the sum of doubles, so an exactly full page still
            // passes.
            QVERIFY2(used <= Paginator::rowSpace(m, page.number) + 1e-6,
                     qPrintable(QString::number(used)));
            // A heading as the last row would be parted from the rows it announces, which start on
            // the next page.
            QVERIFY(page.rows.last().kind != RowKind::GroupHeader);
        }
        QCOMPARE(details, 40);
    }

    // Drives the Paginator without a report: 30 groups of a heading and two default rows make 30 *
    // 3 = 90 rows, and 90 must come out again, with no page ending in a heading.
    void paginatorKeepsHeadingsWithRows()
    {
        PageMetrics m;
        m.pageHeightPt = 200;
        m.marginPt = 10;
        LayoutHeader header;
        header.metrics = m;
        reporttest::CollectSink sink;
        // "{page}" in the header text is replaced by the page number, so the last page of n must
        // read "pn", as checked at the end.
        Paginator pages(sink, header, QStringLiteral("p{page}"), QString());
        for (int i = 0; i < 30; ++i) {
            LayoutRow head;
            head.kind = RowKind::GroupHeader;
            pages.add(head, true);
            pages.add(LayoutRow());
            pages.add(LayoutRow());
        }
        // The checks wait for finish(): by then the last, partly filled page must have reached the
        // sink, followed by exactly one end().
        pages.finish();
        QCOMPARE(sink.ends, 1);
        int rows = 0;
        for (const LayoutPage& p : sink.pages) {
            QVERIFY(!p.rows.isEmpty());
            QVERIFY(p.rows.last().kind != RowKind::GroupHeader);
            rows += int(p.rows.size());
        }
        QCOMPARE(rows, 90);
        QCOMPARE(sink.pages.last().pageHeaderText, QStringLiteral("p%1").arg(sink.pages.size()));
    }

    // The formula "false" selects no record. The sink must still get one page, and on it a report
    // footer whose count is the number 0 rather than a null value.
    void noRowsStillGivesOnePage()
    {
        auto report = Application().OpenReport(example("orders.rpt"));
        report->SetRecordSelectionFormula(QStringLiteral("false"));
        reporttest::CollectSink sink;
        report->run(sink);
        QCOMPARE(sink.pages.size(), 1);
        QCOMPARE(sink.rows(RowKind::Detail).size(), 0);
        QCOMPARE(sink.rows(RowKind::ReportFooter).at(0).cells.at(0).value, QVariant(qlonglong(0)));
    }

    void parametersReachTheQuery()
    {
        auto report = Application().OpenReport(example("orders.rpt"));
        // Item() counts from 1, in the order in which the report defines its parameters:
        // MinAmount, PaidOnly, Region, FromDate. The values below depend on that order.
        auto& p = report->ParameterFields();
        p.Item(1).AddCurrentValue(500.0);
        p.Item(2).AddCurrentValue(true);
        p.Item(3).AddCurrentValue(QStringLiteral("north"));
        p.Item(4).AddCurrentValue(QStringLiteral("2024-02-01 00:00:00"));
        reporttest::CollectSink sink;
        report->run(sink);
        // Repeats the four conditions in plain SQL. Region is lowered on the database side because
        // the report is given "north" and must match it without regard to case.
        const int expected =
            countRows("SELECT count(*) FROM Orders o JOIN Customers c USING (CustomerID) WHERE "
                      "o.Amount >= 500 AND o.Paid "
                      "AND o.OrderDate >= '2024-02-01' AND lower(c.Region) = 'north'");
        // Rules out -1 from a failed count as well as 0, with which the comparison below would
        // prove nothing about the parameters.
        QVERIFY(expected > 0);
        QCOMPARE(sink.rows(RowKind::Detail).size(), expected);
        // Column 1 holds dates written year first with leading zeros, so comparing them as strings
        // gives the order of the dates.
        for (const QString& date : sink.column(1))
            QVERIFY(date >= QStringLiteral("2024-02-01"));
    }

    // No value is added, so the defaults apply. "All" lets each region through because the
    // report's own formula begins with {?Region} = "All" or, and the other three defaults exclude
    // none of the 40 orders.
    void defaultsStandInForMissingValues()
    {
        auto report = Application().OpenReport(example("orders.rpt"));
        reporttest::CollectSink sink;
        report->run(sink);
        QCOMPARE(sink.rows(RowKind::Detail).size(), 40); // 0, False, All, 2024-01-01
    }

    // A parameter with neither a value nor a default must stop the run, and the error must name it
    // so that the user knows what to fill in.
    void parameterWithoutValueFails()
    {
        QTemporaryDir dir;
        const QString path = reporttest::writeFile(dir.filePath("r.rpt"),
                                                   regionQueryReport(example("sales.db"), ""));
        auto report = Application().OpenReport(path);
        reporttest::CollectSink sink;
        try {
            report->run(sink);
            QFAIL("ran without a parameter value");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), int(ReportError::ParameterMissing));
            QVERIFY(e.description().contains(QStringLiteral("\"Region\"")));
        }
        // The failure has to come before begin(), so that a sink never starts output that it
        // cannot complete.
        QCOMPARE(sink.begins, 0);
    }

    // A parameter value is bound, never pasted: SQL in it is compared as text and changes nothing.
    void sqlInAValueChangesNoQuery_data()
    {
        // Only "plain" equals a region in the data. The others are compared as whole strings and
        // match none: pasted between quotes, "North' OR '1'='1" would be true for each row and
        // give 40, while as a bound value it gives 0.
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rows");
        QTest::newRow("plain") << "North" << 12;
        QTest::newRow("always true") << "North' OR '1'='1" << 0;
        QTest::newRow("second statement") << "North'; DROP TABLE Orders; --" << 0;
        QTest::newRow("union") << "x' UNION SELECT 1, 2, 3 --" << 0;
        QTest::newRow("placeholder") << "?" << 0;
    }
    void sqlInAValueChangesNoQuery()
    {
        QFETCH(QString, value);
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString path = reporttest::writeFile(dir.filePath("r.rpt"),
                                                   regionQueryReport(example("sales.db"), ""));
        auto report = Application().OpenReport(path);
        report->ParameterFields().Item(1).AddCurrentValue(value);
        reporttest::CollectSink sink;
        report->run(sink);
        QCOMPARE(sink.rows(RowKind::Detail).size(), rows);
        // Column 1 is the Literal field. Its quoted {?Region} must survive unchanged even while
        // the bare one is being bound.
        for (const QString& literal : sink.column(1))
            QCOMPARE(literal, QStringLiteral("{?Region}"));
        // Counts in the same file that the report has just read, so a second statement that had
        // been executed would show here.
        QCOMPARE(countRows("SELECT count(*) FROM Orders"), 40);
    }

    // Two reports opened from the same file must not share parameter values, formula or
    // connection. South gets its own formula here, and the last check shows that north still has
    // the one from the file.
    void severalReportsAtOnce()
    {
        Application app;
        auto north = app.OpenReport(example("orders.rpt"));
        auto south = app.OpenReport(example("orders.rpt"));
        north->ParameterFields().Item(3).AddCurrentValue(QStringLiteral("North"));
        south->ParameterFields().Item(3).AddCurrentValue(QStringLiteral("South"));
        south->SetRecordSelectionFormula(
            QStringLiteral("{Customers.Region} = {?Region} and {Orders.Paid}"));
        reporttest::CollectSink a, b;
        // A run inside another run's sink: the two connections must not meet.
        class Nested : public LayoutSink
        {
        public:
            Nested(Report& other, LayoutSink& otherSink, LayoutSink& mine)
                : r(other), s(otherSink), m(mine)
            {
            }
            // Called while north is in the middle of its run. South runs from start to end into
            // its own sink first, and only then does north's header go on, so the two runs really
            // overlap.
            void begin(const LayoutHeader& h) override
            {
                r.run(s);
                m.begin(h);
            }
            void page(const LayoutPage& p) override { m.page(p); }
            void end() override { m.end(); }
            // References, not copies: south and both collecting sinks are declared before nested
            // and so outlive it.
            Report& r;
            LayoutSink& s;
            LayoutSink& m;
        } nested(*south, b, a);
        north->run(nested);
        QCOMPARE(a.rows(RowKind::Detail).size(), 12);
        QCOMPARE(b.rows(RowKind::Detail).size(),
                 countRows("SELECT count(*) FROM Orders JOIN Customers USING "
                           "(CustomerID) WHERE Region = 'South' AND Paid"));
        QCOMPARE(north->RecordSelectionFormula(),
                 QStringLiteral("{?Region} = \"All\" or {Customers.Region} = {?Region}"));
    }

    // SQLite has no user accounts, so a log-on set on each table must neither fail nor change the
    // result.
    void logOnIsIgnoredBySqlite()
    {
        auto report = Application().OpenReport(example("regions.rpt"));
        for (int i = 1; i <= report->Tables().Count(); ++i)
            report->Tables().Item(i).SetLogOnInfo(QString(), QString(), QStringLiteral("sa"),
                                                  QStringLiteral("pw"));
        NamedSink sink;
        report->run(sink);
        // The data has 40 detail rows and this sink counts headings and footers too, so a complete
        // run gives more than 40.
        QVERIFY(sink.rows > 40);
        // Item() counts from 1, and an index beyond the last table throws.
        QVERIFY_THROWS_EXCEPTION(ReportError, report->Tables().Item(3));
    }

    // The program copies report files into its Cache folder; the copy still finds its data.
    void cacheCopyFindsItsData()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Cache")));
        const QString copy = dir.filePath(QStringLiteral("Cache/orders.rpt"));
        // A plain file copy records no base folder, so the relative name sales.db is looked for
        // beside the copy, in Cache, where it does not exist.
        QFile::copy(example("orders.rpt"), copy);
        try {
            NamedSink sink;
            Application().OpenReport(copy)->run(sink);
            QFAIL("a plain copy found sales.db");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), int(ReportError::FileNotFound));
            QVERIFY2(e.description().contains(QStringLiteral("sales.db")),
                     qPrintable(e.description()));
        }
        // The second argument of OpenReport supplies the folder for relative names. The row count
        // of this run is the reference for the cached copy further down.
        NamedSink viaArgument;
        Application().OpenReport(copy, reporttest::examplesDir())->run(viaArgument);
        QVERIFY(viaArgument.rows > 0);

        // With the plain copy gone, the first writeCacheCopy has to create the file and the second
        // has to overwrite it, so both cases are covered.
        QVERIFY(QFile::remove(copy));
        writeCacheCopy(example("orders.rpt"), copy);
        writeCacheCopy(example("orders.rpt"), copy); // replaces
        auto cached = Application().OpenReport(copy);
        QCOMPARE(cached->definition()->baseFolder, QFileInfo(example("orders.rpt")).absolutePath());
        NamedSink sink;
        cached->run(sink);
        QCOMPARE(sink.rows, viaArgument.rows);

        // A copy of a copy keeps the first folder.
        const QString second = dir.filePath(QStringLiteral("second.rpt"));
        // The first copy already carries an absolute base, and that one must be passed on. Taking
        // the folder of the copied file instead would point to Cache, which holds no data.
        writeCacheCopy(copy, second);
        QCOMPARE(Application().OpenReport(second)->definition()->baseFolder,
                 QFileInfo(example("orders.rpt")).absolutePath());
        QVERIFY_THROWS_EXCEPTION(ReportError, writeCacheCopy(dir.filePath("none.rpt"), second));
    }

    // The base a copy records: the source's folder, a relative base resolved against it (from the
    // Cache folder it would name another folder), an absolute base kept.
    void withBaseFolder_data()
    {
        // Each definition is treated as lying in the folder /r. A missing base is inserted as the
        // first attribute, and an existing one is replaced where it stands, in double quotes.
        // "../shared" from /r climbs to /shared. Input whose root is not a report, or which is no
        // XML, must come back byte for byte, even if it has a base attribute.
        QTest::addColumn<QByteArray>("definition");
        QTest::addColumn<QByteArray>("copy");
        QTest::newRow("no base") << QByteArray("<report version=\"1\"/>")
                                 << QByteArray("<report base=\"/r\" version=\"1\"/>");
        QTest::newRow("relative base resolved") << QByteArray("<report base='data' version=\"1\"/>")
                                                << QByteArray("<report base=\"/r/data\" version=\"1\"/>");
        QTest::newRow("relative base climbing") << QByteArray("<report base=\"../shared\"/>")
                                                << QByteArray("<report base=\"/shared\"/>");
        QTest::newRow("absolute base kept") << QByteArray("<report base=\"/srv\"/>") << QByteArray("<report base=\"/srv\"/>");
        QTest::newRow("not a definition") << QByteArray("<html base=\"x\"/>") << QByteArray("<html base=\"x\"/>");
        QTest::newRow("not xml") << QByteArray("garbage") << QByteArray("garbage");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void withBaseFolder()
    {
        QFETCH(QByteArray, definition);
        QFETCH(QByteArray, copy);
        // The qualified name is needed: inside the class, withBaseFolder alone finds this slot,
        // which takes no arguments and hides the namespace function.
        QCOMPARE(qb::report::withBaseFolder(definition, QStringLiteral("/r")), copy);
    }

    // A definition naming its data folder relative to itself still finds it from the Cache.
    void cacheCopyResolvesARelativeBase()
    {
        // Lays out reports/regions.rpt with its data in reports/data, and a separate Cache folder
        // without data. The name "data" therefore leads to the database only when it is resolved
        // from reports.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("reports/data")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Cache")));
        QVERIFY(QFile::copy(example("sales.db"), dir.filePath("reports/data/sales.db")));
        QByteArray text = regionQueryReport(QStringLiteral("sales.db"));
        // Matches the opening tag alone; the closing one has a slash after the bracket.
        text.replace("<report>", "<report base=\"data\">");
        const QString source = dir.filePath(QStringLiteral("reports/regions.rpt"));
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
        // Writes are buffered, so the file must be closed before OpenReport reads it.
        f.close();
        NamedSink fromSource;
        Application().OpenReport(source)->run(fromSource);
        QVERIFY(fromSource.rows > 0);

        const QString copy = dir.filePath(QStringLiteral("Cache/regions.rpt"));
        writeCacheCopy(source, copy);
        auto cached = Application().OpenReport(copy);
        // The copy holds the resolved absolute folder, neither "data" as written nor the folder of
        // the source file.
        QCOMPARE(cached->definition()->baseFolder, dir.filePath(QStringLiteral("reports/data")));
        NamedSink fromCache;
        cached->run(fromCache);
        QCOMPARE(fromCache.rows, fromSource.rows);
    }

    void sqliteFileIsOnlyRead()
    {
        QTemporaryDir dir;
        // The report works on a private copy, so the example database, on whose counts other tests
        // rely, stays out of reach.
        QFile::copy(example("sales.db"), dir.filePath("sales.db"));
        QByteArray text = regionQueryReport(QStringLiteral("sales.db"));
        text.replace("SELECT o.OrderID",
                     "DELETE FROM Orders RETURNING OrderID, 1 AS Region, 2 AS Literal --");
        auto report = Application().OpenReport(reporttest::writeFile(dir.filePath("w.rpt"), text));
        NamedSink sink;
        QVERIFY_THROWS_EXCEPTION(ReportError, report->run(sink));
    }

    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // Rounding follows the number of decimals in the format: two turn 1234.567 into 1,234.57,
        // and none turns it into 1235. A "#,##0" part asks for grouping, while a plain "0" leaves
        // 1234567 ungrouped.
        QTest::newRow("grouped two decimals") << 1234.567 << "#,##0.00"
                                              << "1,234.57";
        QTest::newRow("whole") << 1234.567 << "0"
                               << "1235";
        // The percent sign multiplies by 100 before rounding: 0.256 becomes 25.6 with one decimal.
        QTest::newRow("per cent") << 0.256 << "0.0%"
                                  << "25.6%";
        // A half is rounded away from zero, so -1234.5 gives 1,235 and not 1,234, and the minus
        // stands before the currency sign rather than before the digits.
        QTest::newRow("currency negative") << -1234.5 << "$#,##0"
                                           << "-$1,235";
        QTest::newRow("leading zeros") << 5.0 << "000"
                                       << "005";
        // "#" before the point prints no digit for a zero integer part, so 0.5 is ".50"; with "0"
        // in that place it would be "0.50".
        QTest::newRow("no integer digit") << 0.5 << "#.00"
                                          << ".50";
        QTest::newRow("unit after") << 12.0 << "0 kg"
                                    << "12 kg";
        QTest::newRow("millions") << 1234567.891 << "#,##0.0"
                                  << "1,234,567.9";
        QTest::newRow("no grouping") << 1234567.0 << "0"
                                     << "1234567";
    }
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(CellFormatter(QLocale::c()).formatNumber(value, format), text);
    }

    // Numbers and dates come out as the locale writes them, whichever way the formatter makes
    // them: locales with other digits or other grouping (India's) included.
    void formatsInEveryLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "de_CH", "hi_IN", "ar_EG", "fa_IR"})
            QTest::newRow(name) << QLocale(QString::fromLatin1(name));
    }
    void formatsInEveryLocale()
    {
        QFETCH(QLocale, locale);
        const CellFormatter f(locale);
        QLocale grouped = locale;
        // QLocale's C locale leaves out group separators unless its options are reset. Without
        // this line the expected text for "C" would lack the commas that "#,##0.00" asks for.
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // The expected text is built by QLocale from the rounded absolute value, with a plain "-"
        // put in front whatever minus the locale has. 999.995 is there for the carry: times 100 it
        // rounds to 100000, so the result is 1000.00, one digit longer and now with a group
        // separator.
        for (double v : {0.0, 0.5, 7.0, 999.995, 1234.5, 1234567.891, 98765432109.25, -4321.5}) {
            const QString sign = v < 0 ? QStringLiteral("-") : QString();
            QCOMPARE(f.formatNumber(v, "#,##0.00"), sign + grouped.toString(std::fabs(std::round(v * 100) / 100), 'f', 2));
            QCOMPARE(f.formatNumber(v, "0"), sign + plain.toString(std::fabs(std::round(v)), 'f', 0));
        }
        ColumnDefinition date;
        date.type = ColumnType::Date;
        for (const QString& format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("d MMM yyyy"),
                                     QStringLiteral("MM/dd/yy")}) {
            date.dateFormat = format;
            const LayoutCell c = f.cell(QStringLiteral("2024-03-05"), date);
            QCOMPARE(c.value, QVariant(QDate(2024, 3, 5)));
            QCOMPARE(c.text, locale.toString(QDate(2024, 3, 5), format));
        }
        date.dateFormat = QStringLiteral("yyyy-MM-dd");
        // February 30 does not exist, and the next value has a trailing letter. Neither becomes a
        // date or a null: the cell keeps the original text, so bad data stays visible.
        QCOMPARE(f.cell(QStringLiteral("2024-02-30"), date).value, QVariant(QStringLiteral("2024-02-30")));
        QCOMPARE(f.cell(QStringLiteral("2024-2-03x"), date).value, QVariant(QStringLiteral("2024-2-03x")));
    }

    void cellsAreTyped()
    {
        const CellFormatter f(QLocale::c());
        ColumnDefinition date;
        date.type = ColumnType::Date;
        date.dateFormat = QStringLiteral("dd.MM.yyyy");
        const LayoutCell d = f.cell(QStringLiteral("2024-03-05"), date);
        QCOMPARE(d.value, QVariant(QDate(2024, 3, 5)));
        QCOMPARE(d.text, QStringLiteral("05.03.2024"));
        // A definition left at its defaults goes by the type of the value: the int 7 widens to a
        // 64-bit integer, 2.5 is shown with two decimals, and null stays null. Text that looks
        // like a date stays text, since only a Date column parses it.
        ColumnDefinition automatic;
        QCOMPARE(f.cell(QVariant(7), automatic).value, QVariant(qlonglong(7)));
        QCOMPARE(f.cell(QVariant(2.5), automatic).text, QStringLiteral("2.50"));
        QCOMPARE(f.cell(QVariant(), automatic).value, QVariant());
        QCOMPARE(f.cell(QStringLiteral("2024-03-05"), automatic).value,
                 QVariant(QStringLiteral("2024-03-05")));
        // SQLite has no boolean storage type and delivers 1 or 0, so the column type has to turn
        // the number into True or False.
        ColumnDefinition flag;
        flag.type = ColumnType::Boolean;
        QCOMPARE(f.cell(QVariant(1), flag).text, QStringLiteral("True"));
    }

    void exportChecksBeforeWriting()
    {
        auto report = Application().OpenReport(example("orders.rpt"));
        QTemporaryDir dir;
        // This is the report's own options object. Each step below changes a field or two and
        // keeps the rest, so the PDF format set in the second step stays valid for the later
        // failures.
        ExportOptions& o = report->ExportOptions();
        // True only for a ReportError with exactly this number. An export that succeeds and one
        // that fails for another reason both give false.
        auto failsWith = [&](int number) {
            try {
                report->Export(false);
                return false;
            } catch (const ReportError& e) {
                return e.number() == number;
            }
        };
        o.FormatType = 99;
        o.DiskFileName = dir.filePath("x.pdf");
        QVERIFY(failsWith(ReportError::ExportNotSupported));
        o.FormatType = ExportFormatTypes::PDF;
        o.DiskFileName = dir.filePath("missing/x.pdf");
        QVERIFY(failsWith(ReportError::ExportFailed));
        o.DiskFileName.clear();
        QVERIFY(failsWith(ReportError::ExportFailed));
        o.DestinationType = ExportDestinationTypes::Mail;
        o.MailToList = QStringLiteral("a@example.org;");
        QVERIFY(failsWith(ReportError::ExportFailed)); // no mailer installed
        o.DestinationType = 7;
        QVERIFY(failsWith(ReportError::ExportFailed));
        QCOMPARE(exportFileExtension(ExportFormatTypes::Excel), QStringLiteral("xls"));
        QCOMPARE(exportFileExtension(ExportFormatTypes::HTML), QStringLiteral("htm"));
    }
};

// Runs with a QCoreApplication only, so no display is needed. The .moc include below is required
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestReportRun)
#include "tst_reportrun.moc"
