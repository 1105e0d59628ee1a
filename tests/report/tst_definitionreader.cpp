/*
 * Checks how report definition files are read: what an opened report exposes, and how a broken
 * file is refused. Valid files go through Application::OpenReport, after which the tests inspect
 * tables, parameters and typed defaults. Broken texts usually come from replaced(), which alters
 * one spot of kValid; they are written to a temporary folder and must raise a ReportError naming
 * the path, the line and the culprit. Expected lines count the XML declaration of kValid as 1, so
 * inserting a line there shifts the expectations for whatever follows it.
 */
#include "reporttestsupport.h"

#include "report/application.h"
#include "report/definitionreader.h"
#include "report/report.h"
#include "report/reporterror.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qb::report;

namespace {

// A small valid definition; each invalid case changes one line of it.
const char* const kValid = R"(<?xml version="1.0"?>
<report version="1">
  <title>T</title>
  <data driver="QSQLITE" file="sales.db"/>
  <tables><table name="Orders"/></tables>
  <parameters>
    <parameter name="Min" type="7"><default>0</default></parameter>
  </parameters>
  <query>SELECT * FROM Orders WHERE Amount >= {?Min}</query>
  <selection>{Orders.Amount} > 1</selection>
  <layout>
    <columns>
      <column field="Orders.Amount"/>
    </columns>
    <totals><total field="Orders.Amount"/></totals>
  </layout>
</report>
)";

QByteArray replaced(const char* from, const char* to)
{
    QByteArray text(kValid);
    const qsizetype at = text.indexOf(from);
    // A fragment that is not found has to stop the program. Otherwise the unchanged, valid text
    // would be opened and the case would fail as if the reader had overlooked an error.
    if (at < 0)
        qFatal("fixture text not found: %s", from);
    return text.replace(at, qsizetype(strlen(from)), to);
}

} // namespace

// The data functions supply named rows, and the function of the same name without _data runs once
// per row. A failed check leaves the function at once, so later steps may rely on the earlier
// checks.
class TestDefinitionReader : public QObject
{
    Q_OBJECT

private slots:
    void examplesOpen_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QList<int>>("parameterTypes");
        QTest::newRow("parameters") << "orders.rpt"
                                    << "Orders by Customer" << QStringList{"Orders", "Customers"}
                                    << QList<int>{7, 9, 12, 16};
        // An empty type list expects a report without parameters: the count is compared with 0 and
        // the loop over the fields does not run.
        QTest::newRow("grouped") << "regions.rpt"
                                 << "Sales by Region" << QStringList{"Orders", "Customers"}
                                 << QList<int>{};
        QTest::newRow("postgresql") << "pg-sales.rpt"
                                    << "Sales by Region (PostgreSQL)"
                                    << QStringList{"Orders", "Customers"} << QList<int>{7};
    }
    void examplesOpen()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QStringList, tables);
        QFETCH(QList<int>, parameterTypes);
        Application app;
        auto report = app.OpenReport(QDir(reporttest::examplesDir()).filePath(file));
        QCOMPARE(report->ReportTitle(), title);
        QVERIFY(!report->ReportComments().isEmpty());
        QCOMPARE(report->Tables().Count(), tables.size());
        // Item() counts from 1 while the expected list counts from 0. The counts were compared
        // before, so neither index can run past its end here.
        for (int i = 1; i <= tables.size(); ++i)
            QCOMPARE(report->Tables().Item(i).Name(), tables.at(i - 1));
        QCOMPARE(report->ParameterFields().Count(), parameterTypes.size());
        for (int i = 1; i <= parameterTypes.size(); ++i) {
            const ParameterFieldDefinition& p = report->ParameterFields().Item(i);
            QCOMPARE(p.ValueType(), parameterTypes.at(i - 1));
            QVERIFY2(p.NumberOfDefaultValues() > 0, qPrintable(p.Name()));
            // Defaults alone do not count as a given value: right after opening, a field has at
            // least one default but still no current value.
            QVERIFY(!p.HasCurrentValue());
        }
    }

    // Defaults are written as text in the definition but must arrive in the type of their field: a
    // double, a bool, a string and a date-time for fields 1 to 4. Both Item() and DefaultValue()
    // count from 1, so DefaultValue(3) is the last of three.
    void defaultsAreTyped()
    {
        Application app;
        auto report = app.OpenReport(QDir(reporttest::examplesDir()).filePath("orders.rpt"));
        auto& fields = report->ParameterFields();
        QCOMPARE(fields.Item(1).DefaultValue(3), QVariant(500.0));
        QCOMPARE(fields.Item(2).DefaultValue(2), QVariant(true));
        QCOMPARE(fields.Item(3).DefaultValue(2), QVariant(QStringLiteral("North")));
        QCOMPARE(fields.Item(4).DefaultValue(1),
                 QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
        QCOMPARE(fields.Item(3).NumberOfDefaultValues(), 5);
        // Asking one past the end must throw instead of returning an empty value. With three
        // defaults, 4 is the first index too large.
        try {
            fields.Item(1).DefaultValue(4);
            QFAIL("a fourth default of three was given");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), int(ReportError::IndexOutOfRange));
        }
    }

    void invalid_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("not xml") << QByteArray("this is no report") << 1 << "not well formed";
        QTest::newRow("empty file") << QByteArray() << 1 << "the file is empty";
        QTest::newRow("wrong root")
            << QByteArray("<?xml version=\"1.0\"?>\n<rapport/>") << 2 << "<rapport>";
        QTest::newRow("unclosed element")
            << replaced("<title>T</title>", "<title>T") << 4 << "not well formed";
        QTest::newRow("unknown element")
            << replaced("<title>T</title>", "<titel>T</titel>") << 3 << "<titel>";
        QTest::newRow("unknown attribute")
            << replaced("<column field=\"Orders.Amount\"/>",
                        "<column field=\"Orders.Amount\" widht=\"3\"/>")
            << 13 << "widht";
        QTest::newRow("unknown driver") << replaced("QSQLITE", "QODBC") << 4 << "QODBC";
        QTest::newRow("sqlite without file")
            << replaced(" file=\"sales.db\"", "") << 4 << "\"file\"";
        QTest::newRow("no tables")
            << replaced("<tables><table name=\"Orders\"/></tables>", "") << 4 << "<tables>";
        QTest::newRow("bad parameter type")
            << replaced("type=\"7\"", "type=\"8\"") << 7 << "not a parameter type";
        QTest::newRow("default of wrong type")
            << replaced("<default>0</default>", "<default>zero</default>") << 7 << "not a number";
        QTest::newRow("query names unknown parameter")
            << replaced("{?Min}", "{?Max}") << 9 << "{?Max}";
        QTest::newRow("unclosed parameter reference")
            << replaced("{?Min}", "{?Min") << 9 << "closing";
        // The reference takes 15 characters and the operator with its two spaces 3 more, so the
        // text is 18 characters long at the point where the right operand is missing.
        QTest::newRow("formula syntax")
            << replaced("{Orders.Amount} > 1", "{Orders.Amount} > ") << 10 << "position 18";
        // Table names in a formula are checked against the definition's own list, which holds
        // Orders and not Order. This needs no database.
        QTest::newRow("formula unknown table")
            << replaced("{Orders.Amount} > 1", "{Order.Amount} > 1") << 10 << "no table \"Order\"";
        QTest::newRow("formula unknown parameter")
            << replaced("{Orders.Amount} > 1", "{?Nope} > 1") << 10 << "no parameter \"Nope\"";
        // Orders is a listed table, so the table name is not what fails here: a total must name a
        // field that is also shown as a column.
        QTest::newRow("total not a column")
            << replaced("<total field=\"Orders.Amount\"/>", "<total field=\"Orders.Qty\"/>") << 15
            << "Orders.Qty";
        QTest::newRow("bad total function")
            << replaced("<total field=\"Orders.Amount\"/>",
                        "<total field=\"Orders.Amount\" function=\"median\"/>")
            << 15 << "median";
        QTest::newRow("bad width") << replaced("<column field=\"Orders.Amount\"/>",
                                               "<column field=\"Orders.Amount\" width=\"wide\"/>")
                                   << 13 << "not a length";
        QTest::newRow("column of unlisted table")
            << replaced("<column field=\"Orders.Amount\"/>", "<column field=\"Clients.Name\"/>")
            << 13 << "\"Clients\"";
        QTest::newRow("no query")
            << replaced("<query>SELECT * FROM Orders WHERE Amount >= {?Min}</query>", "") << 18
            << "no <query>";
        QTest::newRow("twice") << replaced("<title>T</title>", "<title>T</title><title>U</title>")
                               << 3 << "twice";
        QTest::newRow("text where none belongs")
            << replaced("<tables>", "<tables>stray") << 5 << "stray";
        QTest::newRow("unknown version")
            << replaced("version=\"1\"", "version=\"2\"") << 2 << "version \"2\"";
    }
    // Opening must fail already, without a run. The same error number is expected for each row, so
    // the description has to carry the difference: the full path, the line and a fragment that
    // identifies the cause.
    void invalid()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, fragment);
        QTemporaryDir dir;
        const QString path = reporttest::writeFile(dir.filePath("broken.rpt"), text);
        try {
            Application().OpenReport(path);
            QFAIL("an invalid definition was opened");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), int(ReportError::InvalidDefinition));
            QVERIFY2(e.description().contains(path), qPrintable(e.description()));
            QVERIFY2(e.description().contains(QStringLiteral("line %1:").arg(line)),
                     qPrintable(e.description()));
            QVERIFY2(e.description().contains(fragment), qPrintable(e.description()));
        }
    }

    // Backs up the invalid cases: if kValid itself were refused, their errors would say nothing
    // about the edit made. No sales.db is written beside the file, so opening has to succeed on
    // the definition alone. The report is also used after the temporary Application is gone.
    void validFixtureOpens()
    {
        QTemporaryDir dir;
        const QString path = reporttest::writeFile(dir.filePath("ok.rpt"), kValid);
        auto report = Application().OpenReport(path);
        QCOMPARE(report->RecordSelectionFormula(), QStringLiteral("{Orders.Amount} > 1"));
    }

    // A path that names no regular file: gone, or there but something else than a file.
    void missingFile_data()
    {
        QTest::addColumn<QString>("path"); // "@" stands for a temporary folder
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << "@/nothing.rpt" << "File not found: the report file \"@/nothing.rpt\" does not exist.";
        QTest::newRow("a folder") << "@" << "\"@\" is not a report file: it is a folder.";
        QTest::newRow("a folder named .rpt") << "@/sub.rpt" << "\"@/sub.rpt\" is not a report file: it is a folder.";
        // Reading this device never reaches an end, so the kind of file has to be settled before
        // its content is read.
        QTest::newRow("a device") << "/dev/zero"
                                  << "\"/dev/zero\" is not a report file: it is a device or another special file.";
    }
    // A folder and a device give the same error number as a missing path. Only the wording tells
    // them apart, which is why the whole description is compared and not just a fragment. The
    // placeholder is replaced in both strings, so the message must show the path exactly as it was
    // passed.
    void missingFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, says);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub.rpt"));
        path.replace('@', dir.path());
        says.replace('@', dir.path());
        try {
            Application().OpenReport(path);
            QFAIL("a report was opened");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), int(ReportError::FileNotFound));
            QCOMPARE(e.description(), says);
            QVERIFY(e.fullText().endsWith(QStringLiteral(" [53]")));
        }
    }

    void baseFolder()
    {
        QTemporaryDir dir;
        const QString path = reporttest::writeFile(
            dir.filePath("b.rpt"),
            replaced("<report version=\"1\">", "<report version=\"1\" base=\"/srv/reports\">"));
        QCOMPARE(DefinitionReader::readFile(path).baseFolder, QStringLiteral("/srv/reports"));
        // A folder passed by the caller wins over the base attribute in the file: /other is
        // returned, not /srv/reports.
        QCOMPARE(DefinitionReader::readFile(path, "/other").baseFolder, QStringLiteral("/other"));
    }

    // A Report that was never opened must answer questions about its content with zero counts and
    // an empty title instead of throwing. Only run() is refused, with its own error number.
    void emptyReportObject()
    {
        Report empty;
        QCOMPARE(empty.ParameterFields().Count(), 0);
        QCOMPARE(empty.Tables().Count(), 0);
        QCOMPARE(empty.ReportTitle(), QString());
        reporttest::CollectSink sink;
        try {
            empty.run(sink);
            QFAIL("the empty report ran");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), int(ReportError::NoReportOpen));
        }
    }
};

// The generated main creates an application object without a GUI, so the tests need no display.
// The moc file is included because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestDefinitionReader)
#include "tst_definitionreader.moc"
