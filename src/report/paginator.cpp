#include "report/paginator.h"

#include <QLocale>

namespace qb::report {

Paginator::Paginator(LayoutSink& sink, const LayoutHeader& header, QString pageHeaderText,
                     QString pageFooterText)
    : m_sink(sink), m_header(header), m_headerText(std::move(pageHeaderText)),
      m_footerText(std::move(pageFooterText))
{
    m_page.number = 1;
    m_sink.begin(m_header);
}

double Paginator::rowHeight(const PageMetrics& m, const LayoutRow& row)
{
    if (row.kind == RowKind::Detail)
        return m.rowHeightPt;
    return labelHasOwnLine(row) ? 2 * m.groupRowHeightPt : m.groupRowHeightPt;
}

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
    if (keepWithNext)
        needed += m.rowHeightPt;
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

QString Paginator::expand(const QString& text) const
{
    QString out = text;
    const QLocale locale;
    out.replace(QLatin1String("{page}"), QString::number(m_page.number));
    out.replace(QLatin1String("{printdate}"),
                locale.toString(m_header.printed.date(), QLocale::ShortFormat));
    out.replace(QLatin1String("{printtime}"),
                locale.toString(m_header.printed.time(), QStringLiteral("HH:mm")));
    out.replace(QLatin1String("{title}"), m_header.title);
    return out;
}

void Paginator::flush()
{
    if (m_page.rows.isEmpty() && m_pagesSent > 0)
        return;
    m_page.pageHeaderText = expand(m_headerText);
    m_page.pageFooterText = expand(m_footerText);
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
