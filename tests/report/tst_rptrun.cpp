/*
 * Starts the rptrun program as a child process with different command lines and checks its exit
 * code, its output and the files it leaves. Each row of run_data gives the arguments, the exit
 * code and a piece of text, which run() looks for in standard output after code 0 and in standard
 * error otherwise. The environment variable QB_PROGRAM_DIR must name the folder that holds the
 * program.
 */
#include "reporttestsupport.h"

#include <QProcess>
#include <QTemporaryDir>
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
        // A value with a name goes to that parameter, and one without goes by position: 500 lands
        // in MinAmount, the first, although Region was given before it.
        QTest::newRow("by name and in order")
            << QStringList{orders, "-p", "Region=West", "-p", "500"} << 0
            << "= All orders\t4\t\t\t\t2,624.17";
        // The line break at the start of the expected text ties the 7 to the beginning of a line,
        // so an order such as 17 could not match.
        QTest::newRow("formula") << QStringList{orders, "-f", "{Orders.OrderID} = 7"} << 0
                                 << "\n7\t2024-05-19\tBirch & Co\tNorth\t582.24\tTrue\n";
        QTest::newRow("grouped") << QStringList{regions} << 0 << "# Region: East\n";
        QTest::newRow("info") << QStringList{"-i", orders} << 0
                              << "Parameter 4: FromDate (type 16)";
        QTest::newRow("wrong type") << QStringList{orders, "-p", "MinAmount=much"} << 1 << "[13]";
        // The report has four parameters, so the fifth value has nowhere to go.
        QTest::newRow("too many values")
            << QStringList{orders, "-p", "1", "-p", "0", "-p", "x", "-p", "2024-01-01", "-p", "9"}
            << 1 << "[9]";
        // Positions count from 1. The formula is 17 characters long, so 18 is the place just after
        // its end, where the operand is missing.
        QTest::newRow("formula error")
            << QStringList{orders, "-f", "{Orders.Amount} >"} << 1 << "position 18";
        QTest::newRow("missing file") << QStringList{"/nonexistent/x.rpt"} << 1 << "[53]";
        QTest::newRow("no report") << QStringList{} << 2 << "give one report file";
        // Exports ({out} is the test's own folder). The PDF needs font services, which rptrun
        // starts on the offscreen platform when there is no display.
        QTest::newRow("pdf export") << QStringList{regions, "-x", "pdf", "-o", "{out}/r.pdf"} << 0
                                    << "";
        QTest::newRow("export to a missing folder")
            << QStringList{regions, "-x", "pdf", "-o", "{out}/none/r.pdf"} << 1
            << "/none\" of the export file does not exist. [2009]";
        // An unknown name after -x gives code 1, unlike a file extension that tells no format,
        // which gives 2 below.
        QTest::newRow("unknown export format")
            << QStringList{regions, "-x", "bmp", "-o", "{out}/r.bmp"} << 1
            << "\"bmp\" is not known; -x takes pdf, rtf, xls (or excel), htm (or html), doc (or "
               "word) or a "
               "format code (31, 35, 27, 29, 32, 14). [2008]";
        QTest::newRow("format from the file's extension")
            << QStringList{regions, "-o", "{out}/r.pdf"} << 0 << "";
        QTest::newRow("no format in the file's extension")
            << QStringList{regions, "-o", "{out}/r.txt"} << 2
            << "cannot tell the export format from the file name";
        QTest::newRow("unknown parameter name")
            << QStringList{orders, "-p", "Foo=1"} << 2
            << "the report has no parameter \"Foo\" (it has MinAmount, PaidOnly, Region, FromDate)";
        QTest::newRow("export without a file") << QStringList{regions, "-x", "pdf"} << 2 << "-o";
    }
    void run()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The folder exists only once this row runs, so the table can hold no real path. A new
        // folder for each row also keeps the file count below free of leftovers.
        arguments.replaceInStrings("{out}", dir.path());
        QProcess process;
        // As from a shell without a display: rptrun chooses its platform itself.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The rest of the environment is passed on, since the child may need it to find its
        // libraries.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(env);
        process.start(QDir(qEnvironmentVariable("QB_PROGRAM_DIR")).filePath("rptrun"), arguments);
        // Also false when the program could not be started, so a wrong folder fails here and not
        // in the output checks.
        QVERIFY(process.waitForFinished(30000));
        // Must come before the exit code is read, because that code means nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), exitCode);
        // On a mismatch both streams are printed, since the text may have gone to the other one.
        QVERIFY2((exitCode == 0 ? out : err).contains(expected), qPrintable(out + err));
        // The file name is the argument after -o, so a row that uses -o must give a value behind
        // it. Rows without -o skip the file checks.
        const qsizetype output = arguments.indexOf("-o");
        if (output >= 0) {
            // An export that failed leaves no file; one that worked leaves exactly its file.
            const QString file = arguments.at(output + 1);
            QCOMPARE(QFileInfo::exists(file), exitCode == 0);
            // Hidden files are counted too, so a temporary dot file left behind by the export
            // would be noticed.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), exitCode == 0 ? 1 : 0);
            if (exitCode == 0) {
                QFile f(file);
                QVERIFY(f.open(QIODevice::ReadOnly));
                // The rows that export successfully all write PDF, whose files begin with these
                // five bytes. A row for another format would need its own check.
                QVERIFY(f.read(5) == "%PDF-");
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestRptrun)
#include "tst_rptrun.moc"
