/*
 * Collects rows into a single page buffer and sends it to the sink when the next row would not
 * fit. Construction begins the output, add is called for each row in order, and finish sends the
 * remainder and ends; the sink must outlive the paginator.
 */
#include "report/paginator.h"

#include <QLocale>

namespace qb::report {

Paginator::Paginator(LayoutSink& sink, const LayoutHeader& header, QString pageHeaderText,
                     QString pageFooterText)
    : m_sink(sink), m_header(header)
{
    // pieces reads the title and print time from m_header, so the copy comes first; begin comes
    // last so that the sink sees the pieces.
    m_header.pageHeaderPieces = pieces(pageHeaderText);
    m_header.pageFooterPieces = pieces(pageFooterText);
    m_page.number = 1;
    m_sink.begin(m_header);
}

double Paginator::rowHeight(const PageMetrics& m, const LayoutRow& row)
{
    if (row.kind == RowKind::Detail)
        return m.rowHeightPt;
    return labelHasOwnLine(row) ? 2 * m.groupRowHeightPt : m.groupRowHeightPt;
}

// With the default metrics page 1 leaves 693.9 points, room for 53 detail rows; later pages leave
// 721.9, room for 55.
double Paginator::rowSpace(const PageMetrics& m, int number)
{
    double space = m.pageHeightPt - 2 * m.marginPt - m.pageHeaderHeightPt - m.headingHeightPt -
                   m.pageFooterHeightPt;
    if (number == 1)
        space -= m.titleHeightPt;
    return space;
}

void Paginator::add(LayoutRow row, bool keepWithNext)
{
    const PageMetrics& m = m_header.metrics;
    const double height = rowHeight(m, row);
    const double space = rowSpace(m, m_page.number);
    double needed = height;
    // Reserves one detail row without counting it as used. After 52 detail rows (676) on page 1, a
    // 16 point heading would fit, but 705 exceeds 693.9, so it moves on.
    if (keepWithNext)
        needed += m.rowHeightPt;
    // A row taller than the page is still placed on an empty one. The small tolerance absorbs
    // rounding in the summed heights.
    if (!m_page.rows.isEmpty() && m_used + needed > space + 1e-6)
        flush();
    m_page.rows.append(std::move(row));
    m_used += height;
}

void Paginator::finish()
{
    flush();
    m_sink.end();
}

QStringList Paginator::pieces(const QString& text) const
{
    if (text.isEmpty())
        return {};
    // Cut at the page numbers first, so that a title or date holding "{page}" stays as it is.
    QStringList out = text.split(QLatin1String("{page}"));
    const QLocale locale;
    const QString date = locale.toString(m_header.printed.date(), QLocale::ShortFormat);
    const QString time = locale.toString(m_header.printed.time(), QStringLiteral("HH:mm"));
    for (QString& piece : out) {
        piece.replace(QLatin1String("{printdate}"), date);
        piece.replace(QLatin1String("{printtime}"), time);
        // Replaced last, so a title containing "{printdate}" is printed literally.
        piece.replace(QLatin1String("{title}"), m_header.title);
    }
    return out;
}

void Paginator::flush()
{
    if (m_page.rows.isEmpty() && m_pagesSent > 0)
        return;
    const QString number = QString::number(m_page.number);
    m_page.pageHeaderText = m_header.pageHeaderPieces.join(number);
    m_page.pageFooterText = m_header.pageFooterPieces.join(number);
    // The sink gets a reference to the reused buffer, so it must copy whatever it keeps beyond
    // this call.
    m_sink.page(m_page);
    ++m_pagesSent;
    // The next page reuses this page's list of rows, so that a long report does not allocate
    // one for each page.
    ++m_page.number;
    m_page.pageHeaderText.clear();
    m_page.pageFooterText.clear();
    m_page.rows.clear();
    m_used = 0;
}

} // namespace qb::report
