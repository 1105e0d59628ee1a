/*
 * Checks record selection formulas by running them in a small report over a table of five people.
 * initTestCase writes the database and the report file once into a temporary folder. select() then
 * runs each formula from select_data and compares the IDs that come out, or the number and
 * position of the error. The remaining tests check when errors appear, before the data is opened
 * or the sink is begun, and that overly deep formulas are refused.
 */
#include "reporttestsupport.h"

#include "report/application.h"
#include "report/report.h"
#include "report/reporterror.h"
#include "report/selectionformula.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace qb::report;

namespace {

// The query has no condition, so whatever is filtered out is the work of the formula. ID is column
// 0 and the sort key, which makes the list of IDs predictable. The database name is relative, so
// people.db must lie beside the report file. The defaults North and 100 serve the cases with
// {?Region} and {?Limit}.
const char* const kReport = R"(<?xml version="1.0"?>
<report>
  <title>People</title>
  <data driver="QSQLITE" file="people.db"/>
  <tables><table name="People"/></tables>
  <parameters>
    <parameter name="Region" type="12"><default>North</default></parameter>
    <parameter name="Limit" type="7"><default>100</default></parameter>
  </parameters>
  <query>SELECT * FROM People</query>
  <layout>
    <columns><column field="People.ID"/><column field="People.Name"/></columns>
    <sort><by field="People.ID"/></sort>
  </layout>
</report>
)";

} // namespace

class TestSelectionFormula : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        {
            // The inner block ends the life of the query and the connection handle before
            // removeDatabase() is called, which needs the connection to be unused.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(m_dir.filePath("people.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(
                "CREATE TABLE People (ID INTEGER PRIMARY KEY, Name TEXT, Region TEXT, Amount REAL, "
                "Joined DATE, Active BOOLEAN, Note TEXT)"));
            // The rows differ where formulas are delicate: "North" and "north" for case, two
            // missing notes for null, a name with a non-ASCII letter, a note with an apostrophe,
            // and two people with the same date.
            const QVariantList rows[] = {
                {1, "Anna", "North", 120.5, "2024-01-15", 1, "x"},
                {2, "bob", "north", 80, "2024-02-01", 0, QVariant()},
                {3, "Carl", "South", 300, "2023-12-31", 1, "y"},
                {4, "Dora", "East", 0, "2024-03-05", 1, QVariant()},
                {5, QString::fromUtf8("Émile"), "West", 45.25, "2024-03-05", 0, "O'Brien"},
            };
            for (const QVariantList& row : rows) {
                QVERIFY(q.prepare("INSERT INTO People VALUES (?, ?, ?, ?, ?, ?, ?)"));
                // Values are bound by position in the order of the table's columns. The apostrophe
                // in O'Brien needs no escaping this way, and an empty QVariant is stored as NULL.
                for (int i = 0; i < row.size(); ++i)
                    q.bindValue(i, row.at(i));
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
        m_path = reporttest::writeFile(m_dir.filePath("people.rpt"), kReport);
    }

    // Each formula against the five people: the IDs selected, or "E<number>@<position>".
    void select_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("expected");
        // Some results show rules that are easy to break. A null Note matches neither = nor <>, so
        // <> "x" gives 3,5 without 2 and 4. "and" binds tighter than "or": ID 1 passes alone,
        // while 5 also needs to be active and is not. Error positions count from 1 and name the
        // offending place: in "{People.Amount} / 0 > 1" the field takes 15 characters, so the
        // slash is at 17.
        const QList<std::pair<const char*, const char*>> cases = {
            {"", "1,2,3,4,5"},
            {"{People.Region} = \"NORTH\"", "1,2"},
            {"{People.Region} = 'north'", "1,2"},
            {"{People.Region} <> \"North\"", "3,4,5"},
            {"{People.Amount} > 100", "1,3"},
            {"{People.Amount} >= 80 and {People.Amount} <= 120.5", "1,2"},
            {"{People.Amount} < 45.25 or {People.Amount} > 299.9", "3,4"},
            {"not ({People.Amount} > 100)", "2,4,5"},
            {"{People.Region} in [\"south\", \"East\"]", "3,4"},
            {"{People.Amount} in 45 to 120.5", "1,2,5"},
            {"{People.Name} like \"*a*\"", "1,3,4"},
            {"{People.Name} like \"?o*\"", "2,4"},
            {"{People.Name} startswith \"B\"", "2"},
            {"{People.Joined} = #2024-03-05#", "4,5"},
            {"{People.Joined} >= Date(2024, 2, 1)", "2,4,5"},
            {"{People.Joined} in #2024-01-01# to #2024-02-28#", "1,2"},
            {"{People.Joined} < #2024-01-15 12:00#", "1,3"},
            {"Year({People.Joined}) = 2023", "3"},
            {"Month({People.Joined}) = 3 and Day({People.Joined}) = 5", "4,5"},
            {"{People.Active}", "1,3,4"},
            {"{People.Active} = true", "1,3,4"},
            {"{People.Active} = FALSE", "2,5"},
            {"IsNull({People.Note})", "2,4"},
            {"not IsNull({People.Note})", "1,3,5"},
            {"{People.Note} = \"x\"", "1"},
            {"{People.Note} <> \"x\"", "3,5"},
            {"UpperCase({People.Name}) startswith \"CA\"", "3"},
            {"LowerCase({People.Name}) = \"dora\"", "4"},
            {"Trim(\"  a \") & \"b\" = \"ab\"", "1,2,3,4,5"},
            {"{People.Name} & \"-\" & {People.Region} = \"anna-north\"", "1"},
            {"{People.Amount} * 2 - 1 > 200", "1,3"},
            {"{People.Amount} / 4 = 30.125", "1"},
            {"-{People.Amount} < -100", "1,3"},
            {"ToText({People.ID}) = \"3\"", "3"},
            {"ToText({People.Amount}, 2) = \"120.50\"", "1"},
            {"{People.Region} = {?Region}", "1,2"},
            {"{People.Amount} < {?Limit}", "2,4,5"},
            {"Length({People.Name}) = 3", "2"},
            {"{People.Joined} > CurrentDate", ""},
            {"{People.Joined} < CurrentDate - 330", "1,2,3"},
            {"{People.Joined} + 1 = Date(2024, 1, 1)", "3"},
            {"{People.ID} = 1 or {People.ID} = 5 and {People.Active}", "1"},
            {"({People.ID} = 1 or {People.ID} = 5) and not {People.Active}", "5"},
            {"{People.Name} = \"\xc3\xa9mile\"", "5"},
            {"{People.Note} = \"o'brien\"", "5"},
            {"{People.Note} = 'O''Brien'", "5"},
            {"{Amount} > 200", "3"},
            {"{People.Amount} >", "E2004@18"},
            {"{People.Amont} > 1", "E2004@1"},
            {"{Persons.Amount} > 1", "E2004@1"},
            {"{?Nope} = 1", "E2004@1"},
            {"Foo(1)", "E2004@1"},
            {"{People.Amount} > 1 )", "E2004@21"},
            {"\"abc", "E2004@1"},
            {"#2024-13-01#", "E2004@1"},
            {"{People.Region} in [\"a\", ]", "E2004@26"},
            {"{People.Amount} in 1 2", "E2004@22"},
            {"Year(1, 2)", "E2004@1"},
            {"{People.ID} = = 1", "E2004@15"},
            {"{@Total} > 1", "E2004@1"},
            {"@", "E2004@1"},
            {"{People.Name} > 5", "E2005@15"},
            {"{People.Amount} / 0 > 1", "E2005@17"},
            {"{People.Name}", "E2005@1"},
            {"{People.Joined} + 1e300 > #2024-01-01#", "E2005@17"},
            {"{People.Joined} - 222222222222222222222222 > #2024-01-01#", "E2005@17"},
        };
        for (const auto& [formula, expected] : cases)
            QTest::newRow(formula[0] ? formula : "(empty)")
                << QString::fromUtf8(formula) << QString::fromUtf8(expected);
    }
    // Turns either outcome into one string, so that selected IDs and errors can share the expected
    // column: "1,3" for rows, "E2004@18" for error 2004 at position 18.
    void select()
    {
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        auto report = Application().OpenReport(m_path);
        // CurrentDate follows the print time, so it is fixed here. CurrentDate - 330 is then
        // 2024-02-06, which lies after the joining dates of 1, 2 and 3 and before those of 4 and
        // 5.
        report->setPrintTime(QDateTime(QDate(2025, 1, 1), QTime(8, 0)));
        // Stands outside the try block: a faulty formula is accepted here, and its error is
        // expected from run().
        report->SetRecordSelectionFormula(formula);
        reporttest::CollectSink sink;
        QString got;
        try {
            report->run(sink);
            got = sink.column(0).join(u',');
        } catch (const ReportError& e) {
            got = QStringLiteral("E%1@").arg(e.number());
            const QRegularExpression position(QStringLiteral("at position (\\d+):"));
            const auto m = position.match(e.description());
            // Without a position in the message, the whole description goes into the result, so
            // the failed comparison shows what went wrong.
            got += m.hasMatch() ? m.captured(1) : e.description();
            // The editors place the cursor by the error's own position, not by its text.
            if (m.hasMatch())
                QCOMPARE(e.position(), m.captured(1).toInt());
            // The comparison shows only number and position, so the full message is printed when a
            // different error or a list of IDs came out.
            if (expected.startsWith(u'E') && got != expected)
                qWarning() << e.description();
        }
        QCOMPARE(got, expected);
    }

    // A syntax error is reported before the database is touched: here it does not even exist.
    void syntaxErrorBeforeData()
    {
        QTemporaryDir dir;
        QByteArray text(kReport);
        // With the database missing, opening it first would give a different error. Getting
        // FormulaSyntax therefore proves that the formula is parsed earlier.
        text.replace("people.db", "missing.db");
        auto report = Application().OpenReport(reporttest::writeFile(dir.filePath("r.rpt"), text));
        report->SetRecordSelectionFormula(QStringLiteral("{People.ID} = "));
        reporttest::CollectSink sink;
        try {
            report->run(sink);
            QFAIL("ran");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), int(ReportError::FormulaSyntax));
        }
        QCOMPARE(sink.begins, 0);
    }

    // An unknown field fails before the sink sees anything.
    void unknownFieldBeforeRows()
    {
        auto report = Application().OpenReport(m_path);
        report->SetRecordSelectionFormula(QStringLiteral("{People.Nme} = 1"));
        reporttest::CollectSink sink;
        // Only the kind of exception and the untouched sink matter here; number and position for a
        // misspelt field are covered by the {People.Amont} case above.
        QVERIFY_THROWS_EXCEPTION(ReportError, report->run(sink));
        QCOMPARE(sink.begins, 0);
    }

    // Builds three formulas 5000 levels or terms long: brackets, a chain of additions and repeated
    // "not". Each is well formed, so its size is the only reason to refuse it. Code that recurses
    // once per level could otherwise exhaust the stack, which no catch block can handle.
    void deepNestingIsRefused()
    {
        const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
        // The braces matter: as a statement inside the macro, SelectionFormula(deep) would declare
        // a new variable called deep instead of parsing the text.
        QVERIFY_THROWS_EXCEPTION(ReportError, SelectionFormula{deep});
        QString chain = QStringLiteral("1");
        for (int i = 0; i < 5000; ++i)
            chain += QStringLiteral(" + 1");
        QVERIFY_THROWS_EXCEPTION(ReportError, SelectionFormula{chain});
        QString nots;
        for (int i = 0; i < 5000; ++i)
            nots += QStringLiteral("not ");
        QVERIFY_THROWS_EXCEPTION(ReportError, SelectionFormula{nots + "true"});
    }

private:
    // Holds the database and the report file for all tests; the folder is deleted when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestSelectionFormula)
#include "tst_selectionformula.moc"
