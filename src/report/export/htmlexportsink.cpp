/*
 * Streams a laid-out report into one HTML document while the pages arrive. begin() keeps a copy of
 * the header and writes everything above the table, the first page() opens the table, later ones
 * only add rows, and end() closes the tags and commits the file. The calls have to come in that
 * order: page() and end() throw when begin() has not run. Text goes through a buffered stream,
 * which is flushed before the file is checked or committed.
 */
#include "htmlexportsink.h"

#include "exporterror.h"
#include "rowlabel.h"
#include "textescape.h"

namespace qb::report {

namespace {

// The attribute brings its own leading space, so it can follow the tag name directly. Left needs
// none, because the style sheet aligns cells left by default.
QString alignClass(Align align)
{
    switch (align) {
    case Align::Center: return QStringLiteral(" class=\"c\"");
    case Align::Right: return QStringLiteral(" class=\"r\"");
    case Align::Left: break;
    }
    return {};
}

const char* rowClass(RowKind kind)
{
    switch (kind) {
    case RowKind::Detail: return "detail";
    case RowKind::GroupHeader: return "group-header";
    case RowKind::GroupFooter: return "group-footer";
    case RowKind::ReportFooter: return "report-footer";
    }
    return "detail";
}

// The class names must match what alignClass() and rowClass() return. The c and r rules win over
// the left alignment of th and td because a class selector outranks an element selector.
const char* styleSheet =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;font-size:9pt;margin:2em}\n"
    "h1{font-size:15pt;margin:0}\n"
    "p.description{margin:0 0 1em 0}\n"
    "div.page-header,div.page-footer{color:#444;margin:0.3em 0}\n"
    "table{border-collapse:collapse}\n"
    "th,td{padding:1px 4px;text-align:left;white-space:nowrap}\n"
    "thead th{border-bottom:1px solid #000}\n"
    ".c{text-align:center}.r{text-align:right}\n"
    "tr.group-header th{background:#e8ecf2;padding-top:4px}\n"
    "tr.group-footer td,tr.group-footer th{background:#f2f2f2;border-top:1px solid "
    "#666;font-weight:bold}\n"
    "tr.report-footer td,tr.report-footer th{background:#f2f2f2;border-top:3px double "
    "#666;font-weight:bold}\n";

} // namespace

HtmlExportSink::HtmlExportSink(const QString& path)
    : m_file(path)
{
    m_out.setDevice(&m_file.device());
    m_out.setEncoding(QStringConverter::Utf8);
}

void HtmlExportSink::begin(const LayoutHeader& header)
{
    m_header = header;
    m_begun = true;
    m_out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"
          << escapeHtml(header.title)
          << "</title>\n<meta name=\"generator\" content=\"Quillbay\">\n<style>\n"
          << styleSheet << "</style>\n</head>\n<body>\n";
    // The page header once at the top and the footer once at the end: the page is one page.
    const QString pageHeader = header.pageHeaderPieces.join(QStringLiteral("1"));
    if (!pageHeader.isEmpty())
        m_out << "<div class=\"page-header\">" << escapeHtml(pageHeader) << "</div>\n";
    m_out << "<h1>" << escapeHtml(header.title) << "</h1>\n";
    if (!header.description.isEmpty())
        m_out << "<p class=\"description\">" << escapeHtml(header.description) << "</p>\n";
}

void HtmlExportSink::writeRow(const LayoutRow& row)
{
    const int columns = m_header.columns.size();
    m_out << "<tr class=\"" << rowClass(row.kind) << "\">";
    if (row.kind == RowKind::GroupHeader) {
        // A colspan must be at least 1, even for a report without columns.
        m_out << "<th colspan=\"" << qMax(columns, 1) << "\">" << escapeHtml(row.label) << "</th></tr>\n";
        return;
    }
    int first = 0;
    if (row.kind != RowKind::Detail) {
        first = leadingEmptyCells(row, columns);
        if (first == 0 && !row.label.isEmpty()) {
            // No empty cell to hold the label: it gets a row of its own above the totals.
            m_out << "<th colspan=\"" << qMax(columns, 1) << "\">" << escapeHtml(row.label) << "</th></tr>\n"
                  << "<tr class=\"" << rowClass(row.kind) << "\">";
        } else if (first > 0) {
            // The label replaces the empty cells and the loop below starts after them: with 5
            // columns and 2 empty ones in front, one cell spanning 2 and three single cells make 5
            // again. An empty label still gets its cell, or the totals would slide to the left.
            m_out << "<th";
            if (first > 1)
                m_out << " colspan=\"" << first << "\"";
            m_out << ">" << escapeHtml(row.label) << "</th>";
        }
    }
    for (int c = first; c < columns; ++c)
        m_out << "<td" << alignClass(m_header.columns.at(c).align) << ">" << escapeHtml(cellAt(row, c).text)
              << "</td>";
    m_out << "</tr>\n";
}

void HtmlExportSink::page(const LayoutPage& page)
{
    if (!m_begun)
        throw ExportError(ExportError::CannotWrite, QStringLiteral("A page came before the report began."));
    // One page in the browser: the rows of every laid-out page in one table (most browsers repeat
    // the headings on each printed sheet).
    if (m_pages++ == 0) {
        m_out << "<table>\n<thead><tr>";
        for (const LayoutColumn& column : m_header.columns)
            m_out << "<th" << alignClass(column.align) << ">" << escapeHtml(column.heading)
                  << "</th>";
        m_out << "</tr></thead>\n<tbody>\n";
    }
    for (const LayoutRow& row : page.rows)
        writeRow(row);
    // Text still in the stream's buffer has not reached the file, so a failed write could not show
    // in the check yet.
    m_out.flush();
    m_file.checkWritten();
}

void HtmlExportSink::end()
{
    if (!m_begun)
        throw ExportError(ExportError::CannotWrite, QStringLiteral("The report ended before it began."));
    // An empty page opens the table and writes the headings, so the closing tags below have
    // something to close.
    if (m_pages == 0)
        page(LayoutPage{});
    m_out << "</tbody>\n</table>\n";
    // The page number 1 goes between the pieces: "Page " and "." give "Page 1.", while a single
    // piece stays as it is.
    const QString pageFooter = m_header.pageFooterPieces.join(QStringLiteral("1"));
    if (!pageFooter.isEmpty())
        m_out << "<div class=\"page-footer\">" << escapeHtml(pageFooter) << "</div>\n";
    m_out << "</body>\n</html>\n";
    m_out.flush();
    m_file.commit();
}

} // namespace qb::report
