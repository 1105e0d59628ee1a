/*
 * Draws one report page on a white sheet whose widget size follows the page metrics and the zoom.
 * The header supplies the painter and the metrics, so it must be set before the page it belongs
 * to.
 */
#include "pageview.h"

#include <QPainter>

#include <cmath>

namespace qb::reportviewer {

PageView::PageView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateSize();
}

void PageView::setHeader(const report::LayoutHeader& header)
{
    m_painter.emplace(header);
    // A page from the earlier header must not be drawn with the new one; the sheet stays white
    // until setPage.
    m_hasPage = false;
    updateSize();
    update();
}

void PageView::setPage(const report::LayoutPage& page)
{
    m_page = page;
    m_hasPage = true;
    update();
}

void PageView::setZoom(int percent)
{
    m_zoom = percent;
    updateSize();
    update();
}

double PageView::scale() const
{
    // A point is 1/72 inch: 81 per cent at 96 dpi gives 0.81 * 96 / 72 = 1.08 pixels per point.
    return m_zoom / 100.0 * logicalDpiX() / 72.0;
}

void PageView::updateSize()
{
    const report::PageMetrics metrics = m_painter ? m_painter->header().metrics : report::PageMetrics{};
    setFixedSize(static_cast<int>(std::ceil(metrics.pageWidthPt * scale())),
                 static_cast<int>(std::ceil(metrics.pageHeightPt * scale())));
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget is declared opaque, so Qt does not clear it first; this fill must cover all of
    // it.
    painter.fillRect(rect(), Qt::white);
    if (!m_painter || !m_hasPage)
        return;
    painter.scale(scale(), scale());
    m_painter->paint(painter, m_page);
}

} // namespace qb::reportviewer
