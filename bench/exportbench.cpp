// Runs one export of the generated sales table the way the report engine does: rows read from
// SQLite in order, grouped by region with totals, cut into pages by the page metrics and
// streamed page by page to the export. Stands in for rptrun until that tool exists.
//
//   exportbench DATABASE FORMAT OUTPUT
//
// FORMAT 0 lays the report out and throws the pages away: the cost of reading and laying out,
// which every format pays before its own.

#include "report/exportsinks.h"
#include "report/layout.h"

#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <exception>

using namespace qb::report;

namespace {

// Rows go from the query in main through Paginator to a LayoutSink, either DiscardingSink or one
// from createExportSink. Paginator holds the one page being filled and hands it over when the next
// row would not fit. The sink gets begin, then the pages in number order, then end, which comes
// only if main reaches finish. Grouping relies on the query returning each region's rows together.
class DiscardingSink : public LayoutSink
{
public:
    void begin(const LayoutHeader&) override {}
    // Group headers, group footers and the grand total count too, so 100 sales in 3 regions print
    // 100 + 3 * 2 + 1 = 107.
    void page(const LayoutPage& page) override { m_rows += page.rows.size(); }
    void end() override { std::printf("%lld rows laid out\n", static_cast<long long>(m_rows)); }

private:
    qsizetype m_rows = 0;
};

class Paginator
{
public:
    // Sends begin at once, so the sink has the header before a page can reach it. Only a reference
    // is kept: the sink must outlive the Paginator.
    Paginator(LayoutSink& sink, const LayoutHeader& header)
        : m_sink(sink)
        , m_metrics(header.metrics)
    {
        m_sink.begin(header);
        startPage();
    }

    void add(LayoutRow row)
    {
        const double height = row.kind == RowKind::Detail ? m_metrics.rowHeightPt : m_metrics.groupRowHeightPt;
        // With a room of 700 and rows of 20, the 35th row brings m_used to exactly 700 and stays;
        // the 36th starts a new page. A row taller than the room still goes onto an empty page, so
        // no blank page is sent.
        if (m_used + height > m_room && !m_page.rows.isEmpty()) {
            flush();
            startPage();
        }
        m_used += height;
        m_page.rows.append(std::move(row));
    }

    // Must be called once after the last add: the page being filled is sent only here, as no
    // destructor does it.
    void finish()
    {
        flush();
        m_sink.end();
    }

private:
    void startPage()
    {
        m_page = LayoutPage{};
        m_page.number = ++m_number;
        m_page.pageHeaderText = QStringLiteral("Sales by Region");
        m_page.pageFooterText = QStringLiteral("Page %1").arg(m_number);
        m_used = 0;
        // Worked out again for each page because the title takes room on page 1 only, so m_number
        // must be raised first.
        m_room = m_metrics.pageHeightPt - 2 * m_metrics.marginPt - m_metrics.pageHeaderHeightPt
                 - m_metrics.headingHeightPt - m_metrics.pageFooterHeightPt
                 - (m_number == 1 ? m_metrics.titleHeightPt : 0);
    }

    void flush() { m_sink.page(m_page); }

    LayoutSink& m_sink;
    PageMetrics m_metrics;
    LayoutPage m_page;
    int m_number = 0;
    double m_used = 0;
    double m_room = 0;
};

LayoutCell money(double v)
{
    return {v, QString::number(v, 'f', 2)};
}

} // namespace

int main(int argc, char** argv)
{
    // The PDF export needs fonts, and so a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes options it knows, such as -platform, out of argc and argv here, so the count is
    // checked afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: exportbench DATABASE FORMAT OUTPUT\n");
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    try {
        LayoutHeader header;
        header.title = QStringLiteral("Sales by Region");
        header.description = QStringLiteral("Generated sales");
        header.columns = {{QStringLiteral("Order"), 50, Align::Right, QStringLiteral("0"), {}},
                          {QStringLiteral("Customer"), 170, Align::Left, {}, {}},
                          {QStringLiteral("Order date"), 80, Align::Left, {}, QStringLiteral("yyyy-MM-dd")},
                          {QStringLiteral("Quantity"), 60, Align::Right, QStringLiteral("0"), {}},
                          {QStringLiteral("Amount"), 80, Align::Right, QStringLiteral("#,##0.00"), {}}};
        header.printed = QDateTime::currentDateTime();
        const int format = QString::fromLocal8Bit(argv[2]).toInt();
        std::unique_ptr<LayoutSink> sink = format == 0 ? std::make_unique<DiscardingSink>()
                                                       : createExportSink(format, QString::fromLocal8Bit(argv[3]));
        Paginator pages(*sink, header);

        QSqlQuery q(db);
        // Set before exec, so the driver need not keep rows already read.
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT id, region, customer, order_date, quantity, amount FROM sales "
                                   "ORDER BY region, order_date, id"))) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return 1;
        }
        QString region;
        qlonglong groupQty = 0, totalQty = 0;
        double groupAmount = 0, totalAmount = 0;
        // Captures by reference and prints the region and sums as they stand when called, so it
        // must run before they are reset.
        auto footer = [&] {
            pages.add({RowKind::GroupFooter, QStringLiteral("Total ") + region,
                       {{}, {}, {}, {groupQty, QString::number(groupQty)}, money(groupAmount)}});
        };
        while (q.next()) {
            const QString r = q.value(1).toString();
            // North, North, South gives a header, two details and a footer for North, then the
            // header for South, whose footer comes after the loop.
            if (r != region) {
                if (!region.isEmpty())
                    footer();
                region = r;
                groupQty = 0;
                groupAmount = 0;
                pages.add({RowKind::GroupHeader, QStringLiteral("Region ") + r, {{}, {}, {}, {}, {}}});
            }
            const qlonglong id = q.value(0).toLongLong();
            const QString dateText = q.value(3).toString();
            const QDate date = QDate::fromString(dateText, Qt::ISODate);
            const qlonglong qty = q.value(4).toLongLong();
            const double amount = q.value(5).toDouble();
            pages.add({RowKind::Detail, {},
                       {{id, QString::number(id)}, {q.value(2), q.value(2).toString()},
                        {date, dateText}, {qty, QString::number(qty)}, money(amount)}});
            groupQty += qty;
            totalQty += qty;
            groupAmount += amount;
            totalAmount += amount;
        }
        if (!region.isEmpty())
            footer();
        // Added even when the table is empty, with totals of 0 and 0.00, so the last page is never
        // without a row.
        pages.add({RowKind::ReportFooter, QStringLiteral("Grand total"),
                   {{}, {}, {}, {totalQty, QString::number(totalQty)}, money(totalAmount)}});
        pages.finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
