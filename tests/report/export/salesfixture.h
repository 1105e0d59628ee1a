/*
 * Builds a small report in memory for the export tests, so that sinks can be fed without an engine
 * or a database. rows() turns the list from sales() into group headers, details, group totals and
 * a grand total; pages() cuts those rows into pages, and header() counts the same rows for its
 * footer text. feed() then drives a sink in the order begin, pages, end. Nothing is stored between
 * calls: each function builds its result anew from the fixed sales.
 */
#pragma once

#include "report/layout.h"

#include <QDate>
#include <QStringList>

// A grouped report with totals, cut into several pages by hand, as the engine would lay it out:
// sales by region with each region's totals and a grand total. Some values are hostile on
// purpose (markup, a formula, quotes, letters beyond ASCII).
namespace salesfixture {

using namespace qb::report;

struct Sale
{
    QString region;
    QString customer;
    QDate date;
    int quantity;
    double amount;
};

// The sales of one region must stand together, because rows() starts a new group whenever the
// region changes. A North sale added at the end would open a second North group.
inline QList<Sale> sales()
{
    return {
        {"North", "Alder & Sons", QDate(2024, 1, 5), 3, 120.5},
        {"North", "<script>alert(1)</script>", QDate(2024, 1, 9), 1, 19.99},
        {"North", "=1+1", QDate(2024, 2, 1), 7, 700},
        {"North", "Birch \"Ltd\"", QDate(2024, 2, 14), 2, 42.25},
        {"South", "Müller & Søn €", QDate(2024, 3, 3), 5, 1234.5},
        {"South", "Cedar {Co} \\ RTF", QDate(2024, 3, 17), 4, 88},
        {"South", "Dune's Goods", QDate(2024, 4, 2), 6, 310.75},
        {"West", "Elm Trading", QDate(2024, 4, 20), 9, 999.99},
        {"West", "Fir Supplies", QDate(2024, 5, 8), 2, 15.5},
        {"West", "Grove Market", QDate(2024, 5, 30), 1, 5},
        {"West", "Hazel Foods", QDate(2024, 6, 11), 8, 640},
    };
}

// The locale is fixed so that the texts don't depend on the machine: 1234.5 gives "1,234.50".
inline QString money(double v)
{
    return QLocale(QLocale::English).toString(v, 'f', 2);
}

// A cell pairs the raw value with its text. The type of the value matters, since spreadsheet
// expectations are worked out from doubles and dates.
inline LayoutCell textCell(const QString& s) { return {s, s}; }
inline LayoutCell dateCell(QDate d) { return {d, d.toString("yyyy-MM-dd")}; }
inline LayoutCell intCell(qlonglong n) { return {n, QString::number(n)}; }
inline LayoutCell moneyCell(double v) { return {v, money(v)}; }

// Declared early because header() needs the row count.
inline QList<LayoutRow> rows();
inline constexpr int rowsPerPage = 7;

inline LayoutHeader header()
{
    LayoutHeader h;
    h.title = "Sales by Region";
    h.description = "Orders of the first half year, by region";
    h.columns = {
        {"Customer", 200, Align::Left, {}, {}},
        {"Order date", 90, Align::Left, {}, "yyyy-MM-dd"},
        {"Quantity", 70, Align::Right, "0", {}},
        {"Amount", 100, Align::Right, "#,##0.00", {}},
    };
    h.printed = QDateTime(QDate(2024, 7, 1), QTime(9, 30));
    // The page texts of pages() below, cut where the page number goes.
    const int pageCount = int((rows().size() + rowsPerPage - 1) / rowsPerPage);
    h.pageHeaderPieces = QStringList{"Sales by Region - printed 2024-07-01"};
    // The page number goes between the two pieces: "Page ", 2 and " of 3" give the same "Page 2 of
    // 3" that pages() writes.
    h.pageFooterPieces = QStringList{"Page ", QString(" of %1").arg(pageCount)};
    return h;
}

inline QList<LayoutRow> rows()
{
    QList<LayoutRow> out;
    QString current;
    int groupQty = 0, totalQty = 0;
    double groupAmount = 0, totalAmount = 0;
    // Captures by reference, so it reads the region and sums as they stand when called. It must
    // run before they are reset for the next region.
    auto footer = [&] {
        out.append({RowKind::GroupFooter, "Total " + current,
                    {{}, {}, intCell(groupQty), moneyCell(groupAmount)}});
    };
    for (const Sale& s : sales()) {
        if (s.region != current) {
            if (!current.isEmpty())
                footer();
            current = s.region;
            groupQty = 0;
            groupAmount = 0;
            out.append({RowKind::GroupHeader, "Region " + s.region, {{}, {}, {}, {}}});
        }
        out.append({RowKind::Detail, {}, {textCell(s.customer), dateCell(s.date), intCell(s.quantity), moneyCell(s.amount)}});
        groupQty += s.quantity;
        totalQty += s.quantity;
        groupAmount += s.amount;
        totalAmount += s.amount;
    }
    // The loop closes a group only when another one follows, so the last region is closed here.
    footer();
    out.append({RowKind::ReportFooter, "Grand total", {{}, {}, intCell(totalQty), moneyCell(totalAmount)}});
    return out;
}

inline QList<LayoutPage> pages()
{
    const QList<LayoutRow> all = rows();
    // Rounds up: 11 details, 3 group headers, 3 group footers and the grand total make 18 rows,
    // and (18 + 6) / 7 gives 3 pages of 7, 7 and 4 rows.
    const int count = int((all.size() + rowsPerPage - 1) / rowsPerPage);
    QList<LayoutPage> out;
    for (int i = 0; i < count; ++i) {
        LayoutPage p;
        p.number = i + 1;
        p.pageHeaderText = QString("Sales by Region - printed 2024-07-01");
        p.pageFooterText = QString("Page %1 of %2").arg(i + 1).arg(count);
        p.rows = all.mid(i * rowsPerPage, rowsPerPage);
        out.append(p);
    }
    return out;
}

// Each row as the texts a reader should find, in order: the label (for group and total rows)
// then every non-empty cell.
inline QList<QStringList> expectedTexts()
{
    QList<QStringList> out;
    for (const LayoutRow& r : rows()) {
        QStringList t;
        if (!r.label.isEmpty())
            t << r.label;
        for (const LayoutCell& c : r.cells)
            if (!c.text.isEmpty())
                t << c.text;
        out.append(t);
    }
    return out;
}

inline void feed(LayoutSink& sink, const LayoutHeader& h = header(), const QList<LayoutPage>& ps = pages())
{
    sink.begin(h);
    for (const LayoutPage& p : ps)
        sink.page(p);
    sink.end();
}

} // namespace salesfixture
