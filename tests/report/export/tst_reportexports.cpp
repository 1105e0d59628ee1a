#include "readers.h"

#include "report/application.h"
#include "report/export/exporterror.h"
#include "report/export/exportmailer.h"
#include "report/exportsinks.h"
#include "report/report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The example reports run by the real engine, exported by Report::Export to every format and both
// destinations, and read back by readers of their own: each file holds exactly the rows that the
// parameters and the selection formula choose, in order, with the group and total rows. The rows
// expected are worked out here with plain SQL on the same database, not by the engine.
using namespace qb::report;

namespace {

// A cell as the report shows it (text) and as a spreadsheet keeps it (value).
struct Cell
{
    QVariant value;
    QString text;
};

struct Row
{
    QString kind; // detail, group-header, group-footer, report-footer: the HTML export's classes
    QString label;
    QList<Cell> cells;
};

struct Case
{
    QString report;
    QStringList parameters; // Name=Value
    QString formula;        // replaces the report's own when not empty
    QList<Row> rows;
    QStringList furniture; // title, description and headings, which every page or sheet repeats
    QString pageHeader;    // the page header without its number
};

QString money(double v)
{
    return QLocale(QLocale::English).toString(v, 'f', 2);
}

QString dayText(const QString& isoDate, const QString& format)
{
    return QDate::fromString(isoDate, Qt::ISODate).toString(format);
}

// Values that must arrive as text, never as markup or a formula; they join the West region.
void addHostileRows(const QString& dbPath)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
    db.setDatabaseName(dbPath);
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.prepare("INSERT INTO Customers (CustomerID, Name, Region, City) VALUES (?, ?, 'West', 'Molde')"));
    for (const auto& [id, name] : {std::pair{101, "<script>alert(1)</script>"}, std::pair{102, "=1+1"}}) {
        q.bindValue(0, id);
        q.bindValue(1, QString::fromUtf8(name));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    QVERIFY(q.prepare("INSERT INTO Orders (OrderID, CustomerID, OrderDate, Amount, Paid, Rep) VALUES (?, ?, ?, ?, ?, ?)"));
    const QVariantList orders[] = {
        {1001, 101, "2024-03-10", 450.0, 1, "Berg"},
        {1002, 102, "2024-04-05", 333.3, 1, "Dahl"},
        {1003, 102, "2024-06-01", 120.0, 0, "Lie"}, // below the smallest amount of both cases
    };
    for (const QVariantList& o : orders) {
        for (int i = 0; i < o.size(); ++i)
            q.bindValue(i, o.at(i));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    q = QSqlQuery();
    db.close();
}

// Orders of the West from February on, at least 300 and paid: the four parameters bound into the
// query, the stored selection formula choosing the region.
QList<Row> expectedOrders(QSqlDatabase& db)
{
    QList<Row> rows;
    QSqlQuery q(db);
    q.exec("SELECT o.OrderID, o.OrderDate, c.Name, c.Region, o.Amount, o.Paid FROM Orders o "
           "JOIN Customers c ON c.CustomerID = o.CustomerID WHERE o.Amount >= 300 AND o.Paid = 1 "
           "AND o.OrderDate >= '2024-02-01' AND c.Region = 'West' ORDER BY o.OrderDate, o.OrderID");
    double sum = 0;
    qlonglong count = 0;
    while (q.next()) {
        const qlonglong id = q.value(0).toLongLong();
        const QString day = q.value(1).toString();
        const double amount = q.value(4).toDouble();
        const bool paid = q.value(5).toInt() != 0;
        rows.append({"detail",
                     {},
                     {{id, QLocale(QLocale::English).toString(id)}, // whole numbers grouped by default
                      {QDate::fromString(day, Qt::ISODate), day},
                      {q.value(2).toString(), q.value(2).toString()},
                      {q.value(3).toString(), q.value(3).toString()},
                      {amount, money(amount)},
                      {paid, paid ? "True" : "False"}}});
        sum += amount;
        ++count;
    }
    rows.append({"report-footer", "All orders", {{count, QString::number(count)}, {}, {}, {}, {sum, money(sum)}, {}}});
    return rows;
}

// Sales of 300 and more outside the South, by region, with each region's totals (latest date,
// number of orders, first sales rep, sum) and the report's (latest date, number, sum).
QList<Row> expectedRegions(QSqlDatabase& db)
{
    QList<Row> rows;
    QSqlQuery q(db);
    q.exec("SELECT c.Region, o.OrderDate, c.Name, o.Rep, o.Amount FROM Orders o "
           "JOIN Customers c ON c.CustomerID = o.CustomerID WHERE o.Amount >= 300 AND c.Region <> 'South' "
           "ORDER BY c.Region, o.OrderDate");
    QString region, latest, groupLatest, firstRep;
    double sum = 0, groupSum = 0;
    qlonglong count = 0, groupCount = 0;
    auto dateCell = [](const QString& day) { return Cell{QDate::fromString(day, Qt::ISODate), dayText(day, "dd.MM.yyyy")}; };
    auto closeGroup = [&] {
        rows.append({"group-footer", "Total for " + region,
                     {dateCell(groupLatest), {groupCount, QString::number(groupCount)}, {firstRep, firstRep},
                      {groupSum, money(groupSum)}}});
    };
    while (q.next()) {
        const QString day = q.value(1).toString();
        const QString rep = q.value(3).toString();
        const double amount = q.value(4).toDouble();
        if (q.value(0).toString() != region) {
            if (!region.isEmpty())
                closeGroup();
            region = q.value(0).toString();
            groupLatest.clear();
            firstRep.clear();
            groupSum = 0;
            groupCount = 0;
            rows.append({"group-header", "Region: " + region, {{}, {}, {}, {}}});
        }
        rows.append({"detail",
                     {},
                     {dateCell(day), {q.value(2).toString(), q.value(2).toString()}, {rep, rep}, {amount, money(amount)}}});
        groupLatest = qMax(groupLatest, day);
        latest = qMax(latest, day);
        if (!rep.isEmpty() && (firstRep.isEmpty() || rep < firstRep))
            firstRep = rep;
        groupSum += amount;
        sum += amount;
        ++groupCount;
        ++count;
    }
    closeGroup();
    rows.append({"report-footer", "Grand total", {dateCell(latest), {count, QString::number(count)}, {}, {sum, money(sum)}}});
    return rows;
}

enum class Reader { Pdf, Rtf, Xls, Html };

// How a cell looks to a reader: the spreadsheet's reader shows values (numbers unformatted, the
// dates of the examples' date columns, which have date formats of their own, as day numbers)
// and no Boolean cells at all; unrtf's text output knows ASCII only.
QString seen(const Cell& cell, Reader reader)
{
    if (reader == Reader::Xls) {
        switch (cell.value.typeId()) {
        case QMetaType::Double: return QString::number(cell.value.toDouble(), 'g', 15);
        case QMetaType::LongLong: return QString::number(cell.value.toLongLong());
        case QMetaType::QDate:
            return readers::spreadsheetDay(cell.value.toDate());
        case QMetaType::Bool: return {};
        default: break;
        }
    }
    QString text = cell.text;
    if (reader == Reader::Rtf)
        for (QChar& c : text)
            if (c.unicode() > 0x7F)
                c = u'?';
    return text;
}

// The lines a reader should show for the rows, each as its texts joined by one space. A total or
// group row carries its label before the cells, or on a line of its own when the first column
// holds a total. The HTML lines begin with the row's class.
QStringList expectedLines(const QList<Row>& rows, Reader reader)
{
    QStringList lines;
    for (const Row& row : rows) {
        QStringList cells;
        for (const Cell& c : row.cells)
            if (const QString s = seen(c, reader); !s.isEmpty())
                cells << s;
        const QString prefix = reader == Reader::Html ? row.kind + ' ' : QString();
        const bool ownLine = !row.label.isEmpty() && !row.cells.isEmpty() && !row.cells.first().text.isEmpty();
        if (ownLine) {
            lines << prefix + row.label;
            lines << prefix + cells.join(' ');
        } else {
            lines << (prefix + (row.label.isEmpty() ? QStringList() : QStringList{row.label}).join(' ') + ' '
                      + cells.join(' ')).simplified();
        }
    }
    return lines;
}

// What a reader shows of the file, the furniture of the pages left out: the same lines, texts
// joined by one space (pdftotext may set two columns one space apart).
QStringList readLines(const QString& path, Reader reader, const Case& c)
{
    QList<QStringList> rows;
    switch (reader) {
    case Reader::Pdf: rows = readers::pdfLines(path); break;
    case Reader::Rtf: rows = readers::rtfLines(path); break;
    case Reader::Xls: rows = readers::xlsLines(path); break;
    case Reader::Html: rows = readers::htmlLines(path); break;
    }
    QStringList lines;
    for (const QStringList& fields : rows) {
        if (reader == Reader::Html && fields.constFirst().isEmpty())
            continue; // the column headings
        const QString line = fields.join(' ').simplified();
        if (c.furniture.contains(line) || line.startsWith(c.pageHeader) || line.startsWith("Printed "))
            continue;
        lines << line;
    }
    return lines;
}

Reader readerOf(int format)
{
    switch (format) {
    case ExportFormatTypes::PDF: return Reader::Pdf;
    case ExportFormatTypes::RichText:
    case ExportFormatTypes::Word: return Reader::Rtf;
    case ExportFormatTypes::Excel:
    case ExportFormatTypes::ExcelDataOnly: return Reader::Xls;
    default: return Reader::Html;
    }
}

// The installed mail service, keeping a copy of each attachment to read back.
class KeepingMailer : public ExportMailer
{
public:
    explicit KeepingMailer(QString folder) : m_folder(std::move(folder)) {}
    void send(const QString& filePath, const QString& attachmentName, const QString& mailToList,
              const QString& subject, const QString& message) override
    {
        const QString copy = QDir(m_folder).filePath(QString::number(sent.size()) + '-' + attachmentName);
        QFile::copy(filePath, copy);
        sent.append({copy, attachmentName, mailToList, subject, message});
    }
    struct Sent
    {
        QString copy, attachmentName, mailToList, subject, message;
    };
    QList<Sent> sent;

private:
    QString m_folder;
};

} // namespace

class TestReportExports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportsReadBack_data();
    void exportsReadBack();
    void failedRunLeavesNoFile_data();
    void failedRunLeavesNoFile();
    void pageHeaderAndFooter_data();
    void pageHeaderAndFooter();

private:
    std::shared_ptr<Report> open(const Case& c);
    void formatsAndDestinations(bool withCases);

    QTemporaryDir m_dir;
    QMap<QString, Case> m_cases;
};

void TestReportExports::initTestCase()
{
    // Reports print numbers in the user's locale; the texts expected here are English ones.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_dir.isValid());
    const QDir examples(QDir(qEnvironmentVariable("QB_BINARY_DIR")).filePath("examples"));
    for (const char* name : {"orders.rpt", "regions.rpt", "sales.db"})
        QVERIFY(QFile::copy(examples.filePath(name), m_dir.filePath(name)));
    QFile::setPermissions(m_dir.filePath("sales.db"), QFile::ReadOwner | QFile::WriteOwner);
    addHostileRows(m_dir.filePath("sales.db"));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("expected"));
    db.setDatabaseName(m_dir.filePath("sales.db"));
    QVERIFY(db.open());
    m_cases["orders"] = {"orders.rpt",
                         {"MinAmount=300", "PaidOnly=True", "Region=West", "FromDate=2024-02-01 00:00:00"},
                         {},
                         expectedOrders(db),
                         {"Orders by Customer",
                          "Every order from a date on, above an amount, optionally only the paid ones, for one region or all.",
                          "Order Date Customer Region Amount Paid"},
                         "Orders by Customer - page "};
    m_cases["regions"] = {"regions.rpt",
                          {},
                          "{Orders.Amount} >= 300 and not ({Customers.Region} in [\"South\"])",
                          expectedRegions(db),
                          {"Sales by Region", "Orders of the first half of 2024, grouped by the customer's region.",
                           "Date Customer Sales rep Amount"},
                          "Sales by Region - page "};
    db.close();
    // The cases must hold what they are meant to show.
    auto names = [](const Case& c) {
        QStringList out;
        for (const Row& r : c.rows)
            if (r.kind == "detail")
                out << r.cells.at(2).text << r.cells.at(1).text;
        return out;
    };
    for (const Case& c : std::as_const(m_cases)) {
        QVERIFY(names(c).contains("<script>alert(1)</script>"));
        QVERIFY(names(c).contains("=1+1"));
    }
    QCOMPARE(m_cases["regions"].rows.count(), 3 * 2 + 1 + 24); // three regions, 24 orders
}

void TestReportExports::cleanupTestCase()
{
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    QSqlDatabase::removeDatabase(QStringLiteral("expected"));
}

std::shared_ptr<Report> TestReportExports::open(const Case& c)
{
    std::shared_ptr<Report> report = Application().OpenReport(m_dir.filePath(c.report));
    for (const QString& given : c.parameters) {
        const QString name = given.section('=', 0, 0);
        for (int i = 1; i <= report->ParameterFields().Count(); ++i)
            if (report->ParameterFields().Item(i).Name() == name)
                report->ParameterFields().Item(i).AddCurrentValue(given.section('=', 1));
    }
    if (!c.formula.isEmpty())
        report->SetRecordSelectionFormula(c.formula);
    report->SetEnableParameterPrompting(false);
    report->SetDisplayProgressDialog(false);
    return report;
}

void TestReportExports::formatsAndDestinations(bool withCases)
{
    QTest::addColumn<QString>("caseName");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("destination");
    const QStringList cases = withCases ? QStringList{"orders", "regions"} : QStringList{"regions"};
    for (const QString& c : cases)
        for (const auto& [format, name] : {std::pair{31, "pdf"}, {35, "rtf"}, {27, "excel"}, {29, "excel data"},
                                           {32, "html"}, {14, "word"}})
            for (int destination : {1, 2})
                QTest::addRow("%s %s %s", qPrintable(c), name, destination == 1 ? "file" : "mail")
                    << c << format << destination;
}

void TestReportExports::exportsReadBack_data()
{
    formatsAndDestinations(true);
}

void TestReportExports::exportsReadBack()
{
    QFETCH(QString, caseName);
    QFETCH(int, format);
    QFETCH(int, destination);
    const Case& c = m_cases[caseName];
    QTemporaryDir out;
    const QString extension = exportFileExtension(format);
    std::shared_ptr<Report> report = open(c);
    ExportOptions& o = report->ExportOptions();
    o.FormatType = format;
    o.DestinationType = destination;
    o.DiskFileName = out.filePath("export." + extension);
    o.HTMLFileName = o.DiskFileName;
    o.MailToList = "ann@example.com;bob@example.com;";
    o.MailSubject = "Sales";
    o.MailMessage = "Attached.";
    KeepingMailer mailer(out.path());
    installExportMailer(&mailer);
    try {
        report->Export(false);
    } catch (const ReportError& e) {
        installExportMailer(nullptr);
        QFAIL(qPrintable(e.fullText()));
    }
    installExportMailer(nullptr);

    QString path = o.DiskFileName;
    if (destination == ExportDestinationTypes::Mail) {
        QCOMPARE(mailer.sent.size(), 1);
        const KeepingMailer::Sent& sent = mailer.sent.first();
        QCOMPARE(sent.attachmentName, report->ReportTitle() + '.' + extension);
        QCOMPARE(sent.mailToList, o.MailToList);
        QCOMPARE(sent.subject, o.MailSubject);
        QCOMPARE(sent.message, o.MailMessage);
        QVERIFY(!QFileInfo::exists(o.DiskFileName));
        path = sent.copy;
    } else {
        QVERIFY(mailer.sent.isEmpty());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"export." + extension});
    }

    const Reader reader = readerOf(format);
    const QStringList got = readLines(path, reader, c);
    const QStringList want = expectedLines(c.rows, reader);
    if (got != want)
        qWarning("read back:\n%s\nexpected:\n%s", qPrintable(got.join('\n')), qPrintable(want.join('\n')));
    QCOMPARE(got, want);

    if (reader == Reader::Html) {
        // The markup in the data stays text: escaped in the file, a cell's text to the parser.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray html = f.readAll();
        QVERIFY(!html.contains("<script>"));
        QVERIFY(html.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    }
}

void TestReportExports::failedRunLeavesNoFile_data()
{
    formatsAndDestinations(false);
}

// A formula that fails on the last row of the report, after the first pages were written: the
// export fails with the engine's error, leaves nothing new behind and mails nothing, and an
// older file of the same name stays as it was.
void TestReportExports::failedRunLeavesNoFile()
{
    QFETCH(int, format);
    QFETCH(int, destination);
    Case c = m_cases["regions"];
    c.formula = "{Orders.Amount} / ({Orders.Amount} - 437.25) > 0";
    QTemporaryDir out;
    const QString target = out.filePath("export." + exportFileExtension(format));
    {
        QFile older(target);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("last month's export");
    }
    std::shared_ptr<Report> report = open(c);
    ExportOptions& o = report->ExportOptions();
    o.FormatType = format;
    o.DestinationType = destination;
    o.DiskFileName = target;
    o.HTMLFileName = target;
    o.MailToList = "ann@example.com;";
    KeepingMailer mailer(out.path());
    installExportMailer(&mailer);
    int number = 0;
    try {
        report->Export(false);
    } catch (const ReportError& e) {
        number = e.number();
    }
    installExportMailer(nullptr);
    QCOMPARE(number, int(ReportError::FormulaEvaluation));
    QVERIFY(mailer.sent.isEmpty());
    // A mailed export's temporary folder is gone as well.
    QCOMPARE(
        QDir(QDir::tempPath())
            .entryList({QString("quillbay-export-%1-*").arg(QCoreApplication::applicationPid())},
                       QDir::Dirs),
        QStringList());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
    QFile older(target);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("last month's export"));
}

void TestReportExports::pageHeaderAndFooter_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("pdf") << 31;
    QTest::newRow("rtf") << 35;
    QTest::newRow("word") << 14;
    QTest::newRow("html") << 32;
}

// The grouped example over all its rows fills two landscape pages. Where the page header and
// footer stand: on each page of a PDF; in the page header and footer of a word processor's
// document, not among its paragraphs, with a new page for each page of the report; once at the
// top and once at the end of the one HTML page.
void TestReportExports::pageHeaderAndFooter()
{
    QFETCH(int, format);
    QTemporaryDir out;
    const QString path = out.filePath("regions." + exportFileExtension(format));
    std::shared_ptr<Report> report = Application().OpenReport(m_dir.filePath("regions.rpt"));
    report->ExportOptions().FormatType = format;
    report->ExportOptions().DiskFileName = path;
    report->ExportOptions().HTMLFileName = path;
    QDateTime printed;
    try {
        printed = QDateTime::currentDateTime();
        report->Export(false);
    } catch (const ReportError& e) {
        QFAIL(qPrintable(e.fullText()));
    }
    const QString footer = "Printed " + QLocale().toString(printed.date(), QLocale::ShortFormat);
    const QString header = "Sales by Region - page ";

    if (format == ExportFormatTypes::PDF) {
        for (int page = 1; page <= 2; ++page) {
            const QStringList lines =
                readers::run("pdftotext", {"-layout", "-f", QString::number(page), "-l",
                                           QString::number(page), path, "-"})
                    .split(QRegularExpression("\\s*[\n\f]\\s*"), Qt::SkipEmptyParts);
            QCOMPARE(lines.constFirst().trimmed(), header + QString::number(page));
            QCOMPARE(lines.constLast().trimmed(), footer);
        }
        QVERIFY(!readers::run("pdfinfo", {"-f", "3", "-l", "3", path}).contains("Page    3"));
    } else if (format == ExportFormatTypes::HTML) {
        int exitCode = -1;
        const QString blocks = readers::run(
            "/usr/bin/python3",
            {qEnvironmentVariable("QB_SOURCE_DIR") + "/tests/report/export/htmlrows.py", "--blocks",
             path},
            &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(blocks.split('\n', Qt::SkipEmptyParts),
                 QStringList({"page-header\t" + header + "1", "title\tSales by Region", "table",
                              "page-footer\t" + footer}));
    } else {
        // unrtf shows a document's paragraphs, not its page headers and footers.
        const QList<QStringList> lines = readers::rtfLines(path);
        QCOMPARE(lines.constFirst().join(' '), QString("Sales by Region"));
        for (const QStringList& line : lines) {
            QVERIFY2(!line.join(' ').startsWith(header), qPrintable(line.join(' ')));
            QVERIFY2(!line.join(' ').startsWith("Printed "), qPrintable(line.join(' ')));
        }
        QCOMPARE(lines.at(lines.size() - 2).join(' '), QString("Grand total"));
        // Its HTML output marks the page breaks: one between the two pages.
        QCOMPARE(readers::run("unrtf", {"--html", path}).count("<hr>"), 1);
    }
}

QTEST_MAIN(TestReportExports)
#include "tst_reportexports.moc"
