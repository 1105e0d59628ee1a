// Runs a grouped, sorted, totalled report over a generated SQLite table of N rows and prints
// the time and the peak memory. Run it with two sizes: memory should stay nearly flat, since a
// run holds one page, not the rows. Usage: bench_reportrun [rows...] (default 50000 400000).
#include "report/application.h"
#include "report/layout.h"
#include "report/report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

using namespace qb::report;

namespace {

// For each size, main builds a fresh database, opens the same report definition and runs it into a
// CountingSink, which keeps two counts and no page. Building and opening stay outside the timer.
// The peak belongs to the whole process and never falls, so a later size shows growth only if it
// needs more than everything before it.
class CountingSink : public LayoutSink
{
public:
    void begin(const LayoutHeader&) override {}
    void page(const LayoutPage& p) override
    {
        ++pages;
        rows += p.rows.size();
    }
    void end() override {}
    qsizetype pages = 0;
    qsizetype rows = 0;
};

// Linux gives ru_maxrss in kilobytes, which the division by 1024 in main relies on.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void makeDatabase(const QString& path, int rows)
{
    {
        // The inner block destroys db and q before removeDatabase, which must not run while the
        // connection is in use.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gen"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE Sales (ID INTEGER PRIMARY KEY, Region TEXT, Day DATE, "
                              "Amount REAL, Note TEXT)"));
        // One transaction for all rows; otherwise SQLite would commit after each insert and disk
        // waits would dominate.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO Sales VALUES (?, ?, ?, ?, ?)"));
        static const char* const regions[] = {"North", "South", "East", "West", "Centre"};
        for (int i = 1; i <= rows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QLatin1String(regions[i % 5]));
            q.bindValue(2, QDate(2020, 1, 1).addDays(i % 1500).toString(Qt::ISODate));
            // Amounts run from 0.00 to 999.99: row 1 gets 0.37, and row 28 with 10.36 is the first
            // to reach the report's limit of 10.
            q.bindValue(3, (i * 37 % 100000) / 100.0);
            q.bindValue(4, QStringLiteral("note %1").arg(i));
            q.exec();
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gen"));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QList<int> sizes;
    for (const QString& a : app.arguments().mid(1))
        sizes << a.toInt();
    if (sizes.isEmpty())
        sizes = {50000, 400000};
    QTemporaryDir dir;
    QFile rpt(dir.filePath(QStringLiteral("bench.rpt")));
    rpt.open(QIODevice::WriteOnly);
    // The rows are stored in ID order while the report groups by Region and sorts by Day, so
    // putting them in order is part of the work.
    rpt.write(R"(<report><title>Bench</title><data driver="QSQLITE" file="bench.db"/>
<tables><table name="Sales"/></tables>
<query>SELECT * FROM Sales</query>
<selection>{Sales.Amount} >= 10 and {Sales.Note} like "*1*"</selection>
<layout><columns><column field="Sales.ID"/><column field="Sales.Day" type="date"/>
<column field="Sales.Amount" format="#,##0.00"/><column field="Sales.Note"/></columns>
<sort><by field="Sales.Day"/></sort><group field="Sales.Region"/>
<totals><total field="Sales.Amount"/><total field="Sales.ID" function="count"/></totals></layout></report>)");
    rpt.close();
    for (int n : sizes) {
        // A table left from the size before would make CREATE TABLE fail and its IDs clash with
        // the new ones.
        QFile::remove(dir.filePath(QStringLiteral("bench.db")));
        makeDatabase(dir.filePath(QStringLiteral("bench.db")), n);
        const long before = peakKilobytes();
        auto report = Application().OpenReport(rpt.fileName());
        CountingSink sink;
        QElapsedTimer timer;
        timer.start();
        report->run(sink);
        const qint64 ms = timer.elapsed();
        // The rate counts table rows, not those laid out: 400000 in 2000 ms give 200000 rows/s. A
        // run under 1 ms prints 0 instead of dividing by zero.
        out << n << " rows: " << sink.rows << " laid out on " << sink.pages << " pages in " << ms
            << " ms (" << (ms ? qint64(n) * 1000 / ms : 0) << " rows/s); peak memory "
            << peakKilobytes() / 1024 << " MiB (" << before / 1024 << " MiB before the run)\n";
        out.flush();
    }
    return 0;
}
