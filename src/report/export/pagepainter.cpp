/*
 * Draws a page from top to bottom in point coordinates, with column positions worked out once in
 * the constructor. paint() first has useFonts() prepare the fonts for the device, then sends each
 * piece of text through paintText(), which tries the quick paintGlyphs() and falls back to Qt's
 * own text drawing. While headings and rows are drawn, the quick path only collects glyphs, and
 * flushGlyphs() draws them. Fonts and batch are mutable state behind const methods, so one
 * PagePainter must not paint in two threads at once.
 */
#include "pagepainter.h"

#include "rowlabel.h"

#include "report/paginator.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>

namespace qb::report {

namespace {
// Kept free on both sides of a text. paintGlyphs() and paintText() must use the same value, or
// cells drawn the two ways would not line up.
constexpr double cellPaddingPt = 2;
const QColor groupBand(232, 236, 242);
const QColor totalBand(242, 242, 242);
const QColor rule(90, 90, 90);
} // namespace

// Columns stand side by side from the left margin: with a margin of 36 and widths of 100 and 50,
// the left edges are 36 and 136 and the table ends at 186.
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

// Rebuilds the fonts only when the resolution differs from that of the last call; 72 stands in
// when the painter has no device or the device reports none. For 9 pt at 720 dpi the font is made
// with 0.9 pt, which the device resolves to 9 units, the height wanted in our coordinates.
void PagePainter::useFonts(const QPainter& painter) const
{
    const int dpi = painter.device() && painter.device()->logicalDpiY() > 0 ? painter.device()->logicalDpiY() : 72;
    if (m_fonts.dpi == dpi)
        return;
    auto make = [&](double sizePt, bool bold) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setStyleHint(QFont::SansSerif);
        // A point size is resolved against the device's resolution, but our coordinates are
        // already points: undo the device's scale so that text is sizePt high on every device.
        f.setPointSizeF(sizePt * 72.0 / dpi);
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    };
    auto raw = [](const QFont& f, double sizePt) {
        QRawFont r = QRawFont::fromFont(f);
        // A raw font is sized in pixels, and one unit of our coordinates is a point, so the point
        // size goes in unscaled.
        r.setPixelSize(sizePt);
        return r;
    };
    const double size = m_header.metrics.fontSizePt;
    m_fonts.dpi = dpi;
    m_fonts.normal = make(size, false);
    m_fonts.bold = make(size, true);
    m_fonts.title = make(size * 1.6, true);
    m_fonts.normalMetrics.emplace(m_fonts.normal, painter.device());
    m_fonts.boldMetrics.emplace(m_fonts.bold, painter.device());
    m_fonts.titleMetrics.emplace(m_fonts.title, painter.device());
    m_fonts.normalRaw = raw(m_fonts.normal, size);
    m_fonts.boldRaw = raw(m_fonts.bold, size);
    m_fonts.titleRaw = raw(m_fonts.title, size * 1.6);
}

// Returns false before anything is drawn or collected, so the caller can still draw the whole text
// the other way.
bool PagePainter::paintGlyphs(QPainter& painter, const QRawFont& font, const QRectF& box, double baseline,
                              const QString& text, Align align) const
{
    // Report cells are short runs of text in one font: placing the font's glyphs directly is
    // several times faster than full text layout on long reports. Texts the font cannot show
    // whole, or that do not fit, take the general way.
    if (!font.isValid())
        return false;
    // Only scripts whose letters stand one beside the other unshaped: Latin and the general
    // punctuation and currency signs. Everything else needs the full text layout.
    for (const QChar c : text) {
        // Accepted are codes below 0x0300 and from 0x2000 to 0x20FF: the euro sign, 0x20AC,
        // passes, while combining accents, Cyrillic and surrogate halves do not.
        const ushort u = c.unicode();
        if (u >= 0x0300 && (u < 0x2000 || u >= 0x2100))
            return false;
    }
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    // Glyph 0 is the font's sign for a missing character.
    if (glyphs.isEmpty() || glyphs.contains(0))
        return false;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double width = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(width, 0));
        width += advance.x();
    }
    if (width > box.width() - 2 * cellPaddingPt)
        return false;
    // In a box from 100 to 160, a text 30 wide starts at 102 when left-aligned, at 128 when
    // right-aligned and at 115 when centred.
    double x = box.left() + cellPaddingPt;
    if (align == Align::Right)
        x = box.right() - cellPaddingPt - width;
    else if (align == Align::Center)
        x = box.left() + (box.width() - width) / 2;
    // Fonts are compared by address, which works because they are members of m_fonts. They must
    // stay unchanged while a batch is open, so paint() calls useFonts() before it starts one.
    // Collected positions are absolute on the page, since flushGlyphs() draws the run from (0, 0).
    if (m_batch.active) {
        // Gathered into one run for the whole page: the PDF engine's cost is mostly per run.
        if (m_batch.font != &font) {
            flushGlyphs(painter);
            m_batch.font = &font;
        }
        m_batch.glyphs += glyphs;
        for (const QPointF& p : std::as_const(positions))
            m_batch.positions.append(QPointF(x + p.x(), baseline + p.y()));
        return true;
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(x, baseline), run);
    return true;
}

// Glyphs take the painter's pen colour at the time of the flush, not at the time they were
// collected. Whoever changes the pen for a rule must therefore set it back to black before more
// text follows.
void PagePainter::flushGlyphs(QPainter& painter) const
{
    if (m_batch.font && !m_batch.glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(*m_batch.font);
        run.setGlyphIndexes(m_batch.glyphs);
        run.setPositions(m_batch.positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    m_batch.glyphs.clear();
    m_batch.positions.clear();
    m_batch.font = nullptr;
}

// Needs useFonts() to have run, because the metrics are empty until then. A box with no room left
// between its paddings draws nothing.
void PagePainter::paintText(QPainter& painter, Face face, const QRectF& box, const QString& text, Align align) const
{
    if (text.isEmpty() || box.width() <= 2 * cellPaddingPt)
        return;
    const QFont& font = face == Face::Normal ? m_fonts.normal : face == Face::Bold ? m_fonts.bold : m_fonts.title;
    const QFontMetricsF& metrics = *(face == Face::Normal ? m_fonts.normalMetrics
                                     : face == Face::Bold ? m_fonts.boldMetrics
                                                          : m_fonts.titleMetrics);
    // Centres the span from ascent to descent in the box: top 100, height 14, ascent 9 and descent
    // 3 put the baseline at 110, with 1 pt free above and below.
    const double baseline = box.top() + (box.height() + metrics.ascent() - metrics.descent()) / 2;
    const QRawFont& raw = face == Face::Normal ? m_fonts.normalRaw : face == Face::Bold ? m_fonts.boldRaw : m_fonts.titleRaw;
    if (paintGlyphs(painter, raw, box, baseline, text, align))
        return;
    if (painter.font() != font)
        painter.setFont(font);
    const double room = box.width() - 2 * cellPaddingPt;
    QString shown = text;
    double width = metrics.horizontalAdvance(shown);
    if (width > room) {
        shown = metrics.elidedText(text, Qt::ElideRight, room);
        // Measured again, because right and centre alignment depend on the width of the shortened
        // text.
        width = metrics.horizontalAdvance(shown);
    }
    double x = box.left() + cellPaddingPt;
    if (align == Align::Right)
        x = box.right() - cellPaddingPt - width;
    else if (align == Align::Center)
        x = box.left() + (box.width() - width) / 2;
    painter.drawText(QPointF(x, baseline), shown);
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
        paintText(painter, Face::Bold, band, row.label, Align::Left);
        return;
    case RowKind::GroupFooter:
        painter.fillRect(band, totalBand);
        painter.setPen(QPen(rule, 0.5));
        painter.drawLine(QPointF(band.left(), band.top()), QPointF(band.right(), band.top()));
        painter.setPen(Qt::black);
        break;
    case RowKind::ReportFooter:
        painter.fillRect(band, totalBand);
        painter.setPen(QPen(rule, 0.5));
        painter.drawLine(QPointF(band.left(), band.top()), QPointF(band.right(), band.top()));
        painter.drawLine(QPointF(band.left(), band.top() + 1.5), QPointF(band.right(), band.top() + 1.5));
        painter.setPen(Qt::black);
        break;
    case RowKind::Detail:
        break;
    }

    const Face face = row.kind == RowKind::Detail ? Face::Normal : Face::Bold;
    int first = 0;
    if (labelHasOwnLine(row)) {
        // The label takes the upper half and the cells the lower: a row 28 high gives 14 to each.
        // The band was filled beforehand and covers both.
        const double labelHeight = height / 2;
        paintText(painter, face, QRectF(left, top, m_tableRight - left, labelHeight), row.label, Align::Left);
        top += labelHeight;
        height -= labelHeight;
    } else if (row.kind != RowKind::Detail && !row.label.isEmpty()) {
        // The label stands over the leading empty cells.
        first = leadingEmptyCells(row, columns);
        // The label may run up to the first filled column, or to the table's edge when every cell
        // is empty; then the loop below draws nothing.
        const double right = first < columns ? m_columnLeft.at(first) : m_tableRight;
        paintText(painter, face, QRectF(left, top, right - left, height), row.label, Align::Left);
    }
    for (int c = first; c < columns; ++c) {
        const LayoutColumn& column = m_header.columns.at(c);
        paintText(painter, face, QRectF(m_columnLeft.at(c), top, column.widthPt, height), cellAt(row, c).text,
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
    useFonts(painter);

    const double left = m.marginPt;
    const double textWidth = m.pageWidthPt - 2 * m.marginPt;
    double y = m.marginPt;

    paintText(painter, Face::Normal, QRectF(left, y, textWidth, m.pageHeaderHeightPt), page.pageHeaderText, Align::Left);
    y += m.pageHeaderHeightPt;

    if (page.number == 1) {
        // The title gets 60 percent of the block and the description the rest: 24 and 16 of a
        // height of 40.
        const double titleHeight = m.titleHeightPt * 0.6;
        paintText(painter, Face::Title, QRectF(left, y, textWidth, titleHeight), m_header.title, Align::Left);
        paintText(painter, Face::Normal, QRectF(left, y + titleHeight, textWidth, m.titleHeightPt - titleHeight),
                  m_header.description, Align::Left);
        y += m.titleHeightPt;
    }

    // The headings and rows draw their glyphs in a few runs, made when the rows are done. Their
    // bands and rules lie under their own text only, so the order of drawing does not matter.
    m_batch.active = true;
    for (int c = 0; c < m_header.columns.size(); ++c) {
        const LayoutColumn& column = m_header.columns.at(c);
        paintText(painter, Face::Bold, QRectF(m_columnLeft.at(c), y, column.widthPt, m.headingHeightPt),
                  column.heading, column.align);
    }
    painter.setPen(QPen(Qt::black, 0.8));
    painter.drawLine(QPointF(left, y + m.headingHeightPt), QPointF(m_tableRight, y + m.headingHeightPt));
    painter.setPen(Qt::black);
    y += m.headingHeightPt;

    for (const LayoutRow& row : page.rows) {
        // The height comes from the paginator's own function, so that rows are drawn as tall as it
        // counts them.
        const double height = Paginator::rowHeight(m, row);
        paintRow(painter, row, y, height);
        y += height;
    }
    flushGlyphs(painter);
    // Switched off before the footer, whose glyphs would otherwise be collected and not drawn on
    // this page.
    m_batch.active = false;

    // Measured from the bottom edge, so the footer stays in place however few rows the page has.
    const double footerTop = m.pageHeightPt - m.marginPt - m.pageFooterHeightPt;
    painter.setPen(QPen(rule, 0.5));
    painter.drawLine(QPointF(left, footerTop), QPointF(left + textWidth, footerTop));
    painter.setPen(Qt::black);
    paintText(painter, Face::Normal, QRectF(left, footerTop, textWidth, m.pageFooterHeightPt), page.pageFooterText,
              Align::Left);
    painter.restore();
}

} // namespace qb::report
