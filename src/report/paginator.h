#pragma once

#include "report/layout.h"

#include <QDateTime>
#include <QString>

namespace qb::report {

// Cuts the stream of laid-out rows into pages by the page metrics and hands each full page to
// the sink, so that only one page is held at a time.
class Paginator
{
public:
    // The header and footer texts may hold {page}, {printdate}, {printtime} and {title}.
    Paginator(LayoutSink& sink, const LayoutHeader& header, QString pageHeaderText,
              QString pageFooterText);

    // keepWithNext: the row must not be the last on its page (a group heading).
    void add(LayoutRow row, bool keepWithNext = false);
    // Hands over the last page (an empty page when there were no rows at all) and ends.
    void finish();

    int pagesSent() const { return m_pagesSent; }

    // A detail row is one line, a group or total row a taller one, two when its label has a
    // line of its own. Painters draw rows at these heights.
    static double rowHeight(const PageMetrics& metrics, const LayoutRow& row);
    // The height left for rows on page `number`.
    static double rowSpace(const PageMetrics& metrics, int number);

private:
    void flush();
    QStringList pieces(const QString& text) const;

    LayoutSink& m_sink;
    LayoutHeader m_header;
    LayoutPage m_page;
    double m_used = 0;
    int m_pagesSent = 0;
};

} // namespace qb::report
