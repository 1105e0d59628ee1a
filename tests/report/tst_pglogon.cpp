/*
 * Runs the PostgreSQL example report against a live server and checks log-on, filtering, totals
 * and write protection. The server address is read once from a file the fixture leaves in the
 * build folder. Each test then opens the report, puts the log-on data on its tables and runs it
 * into a CollectSink, in that order, because the connection is made during the run. Failures
 * therefore show up as a ReportError from run().
 */
#include "reporttestsupport.h"

#include "report/application.h"
#include "report/report.h"
#include "report/reporterror.h"

#include <QFile>
#include <QtTest>

using namespace qb::report;

// The PostgreSQL example against a real server that the test fixture started on loopback.
class TestPgLogOn : public QObject
{
    Q_OBJECT

private slots:
    // If a check fails here, Qt Test skips the other tests of the class, so none of them runs
    // without a server address. The port is trimmed because a line break at its end would become
    // part of the address.
    void initTestCase()
    {
        QFile portFile(
            QDir(qEnvironmentVariable("QB_BINARY_DIR")).filePath("tests/report/pgserver/port"));
        QVERIFY2(portFile.open(QIODevice::ReadOnly), "the PostgreSQL fixture did not start");
        m_server = QStringLiteral("127.0.0.1:") + QString::fromLatin1(portFile.readAll().trimmed());
    }

    // The parameter is given as text and must still filter by number. The check for rows comes
    // before the loop, which would pass without testing anything on an empty result.
    void logOnAccepted()
    {
        auto report = open();
        logOn(*report, QStringLiteral("qb"), QStringLiteral("secret"));
        report->ParameterFields().Item(1).AddCurrentValue(QStringLiteral("500"));
        reporttest::CollectSink sink;
        report->run(sink);
        const auto details = sink.rows(RowKind::Detail);
        QVERIFY(!details.isEmpty());
        for (const auto& row : details)
            QVERIFY(row.cells.at(3).value.toDouble() >= 500);
        // sorted by order number inside each region
        const auto footers = sink.rows(RowKind::GroupFooter);
        QCOMPARE(footers.size(), 4);
        qlonglong counted = 0;
        for (const auto& f : footers)
            counted += f.cells.at(0).value.toLongLong();
        // The first cell of a group footer holds the row count of its group. The four counts must
        // add up to the number of detail rows, so no row is lost or counted twice between groups.
        QCOMPARE(counted, qlonglong(details.size()));
        QCOMPARE(details.at(0).cells.at(1).value.typeId(), QMetaType::QDate);
    }

    // With no current value, the run falls back on the parameter's default. The total is compared
    // as text, which also covers the thousands separator and the two decimals.
    void logOnAcceptedWithoutParameterValue()
    {
        auto report = open();
        logOn(*report, QStringLiteral("qb"), QStringLiteral("secret"));
        reporttest::CollectSink sink;
        report->run(sink);
        QCOMPARE(sink.rows(RowKind::Detail).size(), 40); // the default 0
        QCOMPARE(sink.rows(RowKind::ReportFooter).at(0).cells.at(3).text,
                 QStringLiteral("17,430.63"));
    }

    void logOnRefused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "qb"
                                        << "not-the-Secret-42";
        QTest::newRow("unknown user") << "nobody"
                                      << "not-the-Secret-42";
        QTest::newRow("no password") << "qb"
                                     << "";
    }
    // Setting wrong log-on data raises nothing; the refusal is expected from run().
    void logOnRefused()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        auto report = open();
        logOn(*report, user, password);
        reporttest::CollectSink sink;
        try {
            report->run(sink);
            QFAIL("the server let a wrong log-on in");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), int(ReportError::LogOnRefused));
            // Two wordings are possible: the server rejects a wrong password and an unknown user
            // in the same words, while an empty password is reported as missing.
            QVERIFY2(e.description().contains(QStringLiteral("password authentication failed")) ||
                         e.description().contains(QStringLiteral("no password")),
                     qPrintable(e.description()));
            // The search is for the tail of the password, so a message that quotes just that part
            // is caught as well.
            QVERIFY(!e.description().contains(QStringLiteral("Secret-42")));
        }
        // The log-on has to fail before the sink receives a header, so a consumer never starts
        // output for a report it cannot get.
        QCOMPARE(sink.begins, 0);
    }

    // The query is a plain SELECT whose nextval() call changes a sequence, so looking at the first
    // keyword would not reveal the write; the session itself must refuse it. The column aliases
    // keep the names the layout needs. The parameter's default is 0, which makes the condition
    // true, so the row and its nextval() are really evaluated.
    void sessionIsReadOnly()
    {
        QTemporaryDir dir;
        QFile source(QDir(reporttest::examplesDir()).filePath("pg-sales.rpt"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray text = source.readAll();
        const qsizetype from = text.indexOf("SELECT c.Region");
        const qsizetype to = text.indexOf("]]></query>");
        // a query that would write: moving a sequence on
        text.replace(from, to - from,
                     "SELECT 'x' AS Region, nextval('report_test_sequence') AS OrderID, DATE "
                     "'2024-01-01' AS OrderDate, "
                     "'n' AS Name, 1.0 AS Amount WHERE {?MinAmount} = 0");
        auto report = Application().OpenReport(reporttest::writeFile(dir.filePath("w.rpt"), text));
        logOn(*report, QStringLiteral("qb"), QStringLiteral("secret"));
        reporttest::CollectSink sink;
        try {
            report->run(sink);
            QFAIL("a writing query ran");
        } catch (const ReportError& e) {
            QCOMPARE(e.number(), int(ReportError::QueryFailed));
            QVERIFY2(e.description().contains(QStringLiteral("read-only")),
                     qPrintable(e.description()));
        }
    }

private:
    std::shared_ptr<Report> open()
    {
        return Application().OpenReport(QDir(reporttest::examplesDir()).filePath("pg-sales.rpt"));
    }
    // The log-on data belongs to the single table, so it is set on each one, counting from 1. It
    // must be called before run().
    void logOn(Report& report, const QString& user, const QString& password)
    {
        for (int i = 1; i <= report.Tables().Count(); ++i)
            report.Tables().Item(i).SetLogOnInfo(m_server, QString(), user, password);
    }

    // Host and port in one string, set in initTestCase() and only read afterwards.
    QString m_server;
};

QTEST_GUILESS_MAIN(TestPgLogOn)
#include "tst_pglogon.moc"
