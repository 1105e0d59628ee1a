#pragma once

#include "report/layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>

#include <optional>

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
    // The fonts of one device resolution, made once: building fonts and measuring with them
    // for every cell would cost more than the drawing.
    struct Fonts
    {
        int dpi = 0;
        QFont normal, bold, title;
        std::optional<QFontMetricsF> normalMetrics, boldMetrics, titleMetrics;
        QRawFont normalRaw, boldRaw, titleRaw;
    };
    enum class Face { Normal, Bold, Title };

    void useFonts(const QPainter& painter) const;
    void paintRow(QPainter& painter, const LayoutRow& row, double top, double height) const;
    void paintText(QPainter& painter, Face face, const QRectF& box, const QString& text, Align align) const;
    bool paintGlyphs(QPainter& painter, const QRawFont& font, const QRectF& box, double baseline, const QString& text,
                     Align align) const;

    void flushGlyphs(QPainter& painter) const;

    // Glyphs gathered while a page's rows are drawn, drawn as one run for each font.
    struct GlyphBatch
    {
        bool active = false;
        const QRawFont* font = nullptr;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    LayoutHeader m_header;
    QList<double> m_columnLeft; // x of each column's left edge, in points
    double m_tableRight = 0;
    mutable Fonts m_fonts;
    mutable GlyphBatch m_batch;
};

} // namespace qb::report
