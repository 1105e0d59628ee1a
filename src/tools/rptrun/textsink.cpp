/*
 * Writes a laid-out report to a text stream as it arrives page by page, and counts the detail rows
 * on the way so the caller can give the total after the run.
 */
#include "textsink.h"

#include <QStringList>

using namespace qb::report;

void TextSink::begin(const LayoutHeader& header)
{
    QStringList headings;
    for (const LayoutColumn& c : header.columns)
        headings << c.heading;
    m_out << headings.join(u'\t') << '\n';
}

void TextSink::page(const LayoutPage& page)
{
    if (m_showPages)
        m_out << "--- page " << page.number << ": " << page.pageHeaderText << '\n';
    for (const LayoutRow& row : page.rows) {
        QStringList cells;
        for (const LayoutCell& cell : row.cells)
            cells << cell.text;
        // Only detail rows add to the count. A group header prints its label alone, without its
        // cells.
        switch (row.kind) {
        case RowKind::Detail:
            ++m_details;
            m_out << cells.join(u'\t') << '\n';
            break;
        case RowKind::GroupHeader:
            m_out << "# " << row.label << '\n';
            break;
        case RowKind::GroupFooter:
        case RowKind::ReportFooter:
            m_out << "= " << row.label << '\t' << cells.join(u'\t') << '\n';
            break;
        }
    }
}

void TextSink::end()
{
    m_out.flush();
}
