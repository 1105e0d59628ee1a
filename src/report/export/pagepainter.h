#pragma once

#include "report/layout.h"

#include <QFont>

class QPainter;

namespace qb::report {

// Draws one laid-out page as it prints: page header, the title on the first page, the column
// headings, the rows with group and total rows set apart, the page footer. The PDF export and
// the viewer both draw with it, so the screen shows what the file holds.
class PagePainter
{
public:
    explicit PagePainter(const LayoutHeader& header);

    // The painter's coordinates must be points with the page's top-left corner at (0, 0).
    void paint(QPainter& painter, const LayoutPage& page) const;

    const LayoutHeader& header() const { return m_header; }

private:
    QFont font(const QPainter& painter, double sizePt, bool bold) const;
    void paintRow(QPainter& painter, const LayoutRow& row, double top, double height) const;
    void paintText(QPainter& painter, const QRectF& box, const QString& text, Align align) const;

    LayoutHeader m_header;
    QList<double> m_columnLeft; // x of each column's left edge, in points
    double m_tableRight = 0;
};

} // namespace qb::report
