#pragma once

#include "report/export/pagepainter.h"
#include "report/layout.h"

#include <QWidget>

#include <optional>

namespace qb::reportviewer {

// One page on screen at a zoom factor, drawn by the same painter as the PDF export.
class PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(QWidget* parent = nullptr);

    void setHeader(const report::LayoutHeader& header);
    void setPage(const report::LayoutPage& page);
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

    // Screen pixels per point at the current zoom.
    double scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateSize();

    std::optional<report::PagePainter> m_painter;
    report::LayoutPage m_page;
    bool m_hasPage = false;
    int m_zoom = 100;
};

} // namespace qb::reportviewer
