#include "reporttestsupport.h"

#include <QProcess>
#include <QtTest>

// The developer tool as tests, benchmarks and the README use it.
class TestRptrun : public QObject
{
    Q_OBJECT

private slots:
    void run_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>(
            "expected"); // in standard output, or in standard error on failure
        const QString orders = QDir(reporttest::examplesDir()).filePath("orders.rpt");
        const QString regions = QDir(reporttest::examplesDir()).filePath("regions.rpt");
        QTest::newRow("defaults") << QStringList{orders} << 0
                                  << "Order\tDate\tCustomer\tRegion\tAmount\tPaid\n";
        QTest::newRow("by name and in order")
            << QStringList{orders, "-p", "Region=West", "-p", "500"} << 0
            << "= All orders\t4\t\t\t\t2,624.17";
        QTest::newRow("formula") << QStringList{orders, "-f", "{Orders.OrderID} = 7"} << 0
                                 << "\n7\t2024-05-19\tBirch & Co\tNorth\t582.24\tTrue\n";
        QTest::newRow("grouped") << QStringList{regions} << 0 << "# Region: East\n";
        QTest::newRow("info") << QStringList{"-i", orders} << 0
                              << "Parameter 4: FromDate (type 16)";
        QTest::newRow("wrong type") << QStringList{orders, "-p", "MinAmount=much"} << 1 << "[13]";
        QTest::newRow("too many values")
            << QStringList{orders, "-p", "1", "-p", "0", "-p", "x", "-p", "2024-01-01", "-p", "9"}
            << 1 << "[9]";
        QTest::newRow("formula error")
            << QStringList{orders, "-f", "{Orders.Amount} >"} << 1 << "position 18";
        QTest::newRow("missing file") << QStringList{"/nonexistent/x.rpt"} << 1 << "[53]";
        QTest::newRow("no report") << QStringList{} << 2 << "give one report file";
    }
    void run()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        QProcess process;
        process.start(QDir(qEnvironmentVariable("QB_PROGRAM_DIR")).filePath("rptrun"), arguments);
        QVERIFY(process.waitForFinished(30000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY2((exitCode == 0 ? out : err).contains(expected), qPrintable(out + err));
    }
};

QTEST_GUILESS_MAIN(TestRptrun)
#include "tst_rptrun.moc"
