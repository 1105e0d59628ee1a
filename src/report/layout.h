#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The laid-out result of running a report: what every export and the viewer draw. Running a
// report streams it to a LayoutSink page by page, so memory grows with a page, not with the
// number of rows.
namespace qb::report {

enum class Align { Left, Center, Right };

struct LayoutColumn
{
    QString heading;
    double widthPt = 72;      // width on the page, in points
    Align align = Align::Left;
    QString numberFormat;     // as written in the definition, for exports that keep formats (Excel)
    QString dateFormat;
};

enum class RowKind {
    Detail,       // one selected record
    GroupHeader,  // label holds the group's heading; cells are empty
    GroupFooter,  // label holds the footer text; cells hold the group's totals under their columns
    ReportFooter  // label holds the footer text; cells hold the report's totals under their columns
};

struct LayoutCell
{
    // The typed value (double, qlonglong, bool, QDate, QDateTime, QString) or a null QVariant for
    // an empty cell; text is the value as the column's format shows it.
    QVariant value;
    QString text;
};

struct LayoutRow
{
    RowKind kind = RowKind::Detail;
    QString label;
    QList<LayoutCell> cells; // one per column (empty cells where a total row has no total)
};

// A group or report footer whose first column holds a total leaves its label no cell to stand
// in: the label then takes a line of its own above the totals, in every export.
inline bool labelHasOwnLine(const LayoutRow& row)
{
    if (row.kind == RowKind::Detail || row.kind == RowKind::GroupHeader || row.label.isEmpty()
        || row.cells.isEmpty())
        return false;
    const LayoutCell& first = row.cells.constFirst();
    return !first.text.isEmpty() || (first.value.isValid() && !first.value.isNull());
}

// Page geometry and the fixed heights the paginator cuts pages by; painters use the same numbers
// so that a page holds exactly what was laid out for it.
struct PageMetrics
{
    double pageWidthPt = 595.3;  // A4 portrait
    double pageHeightPt = 841.9;
    double marginPt = 36;
    double titleHeightPt = 28;   // the title and description, first page only
    double pageHeaderHeightPt = 16;
    double headingHeightPt = 16; // the column headings, on every page
    double rowHeightPt = 13;
    double groupRowHeightPt = 16;
    double pageFooterHeightPt = 16;
    double fontSizePt = 9;
};

struct LayoutHeader
{
    QString title;
    QString description;
    QList<LayoutColumn> columns;
    PageMetrics metrics;
    QDateTime printed;
    // The page header and footer cut where the page number goes, with everything else put in:
    // joined with a page's number they give that page's texts. For formats whose own page
    // headers count the pages (rich text); empty lists when the layout has no such text.
    QStringList pageHeaderPieces;
    QStringList pageFooterPieces;
};

struct LayoutPage
{
    int number = 1;            // from 1
    QString pageHeaderText;    // page number and print date already put in
    QString pageFooterText;
    QList<LayoutRow> rows;
};

// A run calls begin once, page for each page in order, then end. When a run fails part way
// (a row the formula cannot evaluate, the database going away) it throws after begin without
// calling end: the sink should then leave nothing half-written behind.
class LayoutSink
{
public:
    virtual ~LayoutSink() = default;
    virtual void begin(const LayoutHeader& header) = 0;
    virtual void page(const LayoutPage& page) = 0;
    virtual void end() = 0;

    // Whether a detail cell holding this typed value needs its text. A sink that writes some
    // values as they are (a spreadsheet's numbers and dates) answers false for them, and the run
    // then leaves those texts empty: formatting them is most of the cost of a long report. Asked
    // after begin.
    virtual bool needsText(const QVariant& value) const
    {
        Q_UNUSED(value);
        return true;
    }
};

} // namespace qb::report
