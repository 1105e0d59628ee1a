#include "pagepainter.h"

#include "rowlabel.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace qb::report {

namespace {
constexpr double cellPaddingPt = 2;
const QColor groupBand(232, 236, 242);
const QColor totalBand(242, 242, 242);
const QColor rule(90, 90, 90);
} // namespace

PagePainter::PagePainter(const LayoutHeader& header)
    : m_header(header)
{
    double x = m_header.metrics.marginPt;
    for (const LayoutColumn& column : m_header.columns) {
        m_columnLeft.append(x);
        x += column.widthPt;
    }
    m_tableRight = x;
}

QFont PagePainter::font(const QPainter& painter, double sizePt, bool bold) const
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    // A point size is resolved against the device's resolution, but our coordinates are already
    // points: undo the device's scale so that text is sizePt high on every device.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    f.setPointSizeF(sizePt * 72.0 / (dpi > 0 ? dpi : 72));
    f.setBold(bold);
    return f;
}

void PagePainter::paintText(QPainter& painter, const QRectF& box, const QString& text, Align align) const
{
    if (text.isEmpty() || box.width() <= 2 * cellPaddingPt)
        return;
    const QRectF inner = box.adjusted(cellPaddingPt, 0, -cellPaddingPt, 0);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, inner.width());
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    switch (align) {
    case Align::Left: flags |= Qt::AlignLeft; break;
    case Align::Center: flags |= Qt::AlignHCenter; break;
    case Align::Right: flags |= Qt::AlignRight; break;
    }
    painter.drawText(inner, flags, shown);
}

void PagePainter::paintRow(QPainter& painter, const LayoutRow& row, double top, double height) const
{
    const PageMetrics& m = m_header.metrics;
    const int columns = m_header.columns.size();
    const double left = m.marginPt;
    const QRectF band(left, top, m_tableRight - left, height);

    switch (row.kind) {
    case RowKind::GroupHeader:
        painter.fillRect(band, groupBand);
        painter.setFont(font(painter, m.fontSizePt, true));
        paintText(painter, band, row.label, Align::Left);
        return;
    case RowKind::GroupFooter:
        painter.fillRect(band, totalBand);
        painter.setPen(QPen(rule, 0.5));
        painter.drawLine(QPointF(band.left(), band.top()), QPointF(band.right(), band.top()));
        painter.setPen(Qt::black);
        painter.setFont(font(painter, m.fontSizePt, true));
        break;
    case RowKind::ReportFooter:
        painter.fillRect(band, totalBand);
        painter.setPen(QPen(rule, 0.5));
        painter.drawLine(QPointF(band.left(), band.top()), QPointF(band.right(), band.top()));
        painter.drawLine(QPointF(band.left(), band.top() + 1.5), QPointF(band.right(), band.top() + 1.5));
        painter.setPen(Qt::black);
        painter.setFont(font(painter, m.fontSizePt, true));
        break;
    case RowKind::Detail:
        painter.setFont(font(painter, m.fontSizePt, false));
        break;
    }

    int first = 0;
    if (row.kind != RowKind::Detail && !row.label.isEmpty()) {
        first = leadingEmptyCells(row, columns);
        const double right = first < columns ? m_columnLeft.at(first) : m_tableRight;
        // A total in the first column leaves the label no cell of its own; it then shares it.
        paintText(painter, QRectF(left, top, qMax(right - left, m_header.columns.value(0).widthPt), height),
                  row.label, Align::Left);
    }
    for (int c = first; c < columns; ++c) {
        const LayoutColumn& column = m_header.columns.at(c);
        paintText(painter, QRectF(m_columnLeft.at(c), top, column.widthPt, height), cellAt(row, c).text,
                  column.align);
    }
}

void PagePainter::paint(QPainter& painter, const LayoutPage& page) const
{
    const PageMetrics& m = m_header.metrics;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(0, 0, m.pageWidthPt, m.pageHeightPt), Qt::white);
    painter.setPen(Qt::black);

    const double left = m.marginPt;
    const double textWidth = m.pageWidthPt - 2 * m.marginPt;
    double y = m.marginPt;

    painter.setFont(font(painter, m.fontSizePt, false));
    paintText(painter, QRectF(left, y, textWidth, m.pageHeaderHeightPt), page.pageHeaderText, Align::Left);
    y += m.pageHeaderHeightPt;

    if (page.number == 1) {
        const double titleHeight = m.titleHeightPt * 0.6;
        painter.setFont(font(painter, m.fontSizePt * 1.6, true));
        paintText(painter, QRectF(left, y, textWidth, titleHeight), m_header.title, Align::Left);
        painter.setFont(font(painter, m.fontSizePt, false));
        paintText(painter, QRectF(left, y + titleHeight, textWidth, m.titleHeightPt - titleHeight),
                  m_header.description, Align::Left);
        y += m.titleHeightPt;
    }

    painter.setFont(font(painter, m.fontSizePt, true));
    for (int c = 0; c < m_header.columns.size(); ++c) {
        const LayoutColumn& column = m_header.columns.at(c);
        paintText(painter, QRectF(m_columnLeft.at(c), y, column.widthPt, m.headingHeightPt), column.heading,
                  column.align);
    }
    painter.setPen(QPen(Qt::black, 0.8));
    painter.drawLine(QPointF(left, y + m.headingHeightPt), QPointF(m_tableRight, y + m.headingHeightPt));
    painter.setPen(Qt::black);
    y += m.headingHeightPt;

    for (const LayoutRow& row : page.rows) {
        const double height = row.kind == RowKind::Detail ? m.rowHeightPt : m.groupRowHeightPt;
        paintRow(painter, row, y, height);
        y += height;
    }

    const double footerTop = m.pageHeightPt - m.marginPt - m.pageFooterHeightPt;
    painter.setFont(font(painter, m.fontSizePt, false));
    painter.setPen(QPen(rule, 0.5));
    painter.drawLine(QPointF(left, footerTop), QPointF(left + textWidth, footerTop));
    painter.setPen(Qt::black);
    paintText(painter, QRectF(left, footerTop, textWidth, m.pageFooterHeightPt), page.pageFooterText, Align::Left);
    painter.restore();
}

} // namespace qb::report
