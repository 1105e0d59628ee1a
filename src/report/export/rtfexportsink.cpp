/*
 * Turns the calls of a layout into RTF text, written through a text stream as they come. The first
 * call must be begin, which keeps the header, adds up the column edges and writes the document's
 * head; page then writes headings and rows through writeTableRow, using those edges. The closing
 * call, end, writes the brace that matches the one begin opened and commits the file. Both page
 * and end throw when begin has not run.
 */
#include "rtfexportsink.h"

#include "exporterror.h"
#include "rowlabel.h"
#include "textescape.h"

#include <cmath>

namespace qb::report {

namespace {

// RTF measures lengths in twentieths of a point: 12.5 points become 250.
int twips(double points)
{
    return static_cast<int>(std::lround(points * 20));
}

// The \fs control counts in half points, so a size of 9 points is written as 18.
int halfPoints(double points)
{
    return static_cast<int>(std::lround(points * 2));
}

const char* alignControl(Align align)
{
    switch (align) {
    case Align::Center: return "\\qc";
    case Align::Right: return "\\qr";
    case Align::Left: break;
    }
    return "\\ql";
}

// The values are positions in the \colortbl that begin writes, where the empty first entry is
// number 0. Reordering that table changes the shading of rows.
enum Shading { NoShading = 0, GroupShading = 2, TotalShading = 3 };

// Room the document's pages have beyond what the layout fills, in points.
constexpr double pageSlackPt = 3;

} // namespace

RtfExportSink::RtfExportSink(const QString& path)
    : m_file(path)
{
    m_out.setDevice(&m_file.device());
    // Everything beyond ASCII is written as \u, so the file itself is plain ASCII.
    m_out.setEncoding(QStringConverter::Latin1);
}

void RtfExportSink::begin(const LayoutHeader& header)
{
    m_header = header;
    m_begun = true;
    // A \cellx takes the cell's right edge, not its width, so the widths are summed: columns of
    // 100 and 60 points give 2000 and 3200.
    int right = 0;
    for (const LayoutColumn& column : header.columns) {
        right += twips(column.widthPt);
        m_columnRight.append(right);
    }
    const PageMetrics& m = header.metrics;
    // The page header and footer are the document's own, in the margins: the body between them
    // keeps the room the layout gave each page's rows, with a little to spare so that a full
    // page never spills a row (or the page break) onto a page of its own.
    const int top = twips(m.marginPt + m.pageHeaderHeightPt);
    // With a margin of 36 points and a footer of 20, this gives (36 + 20 - 3) * 20 = 1060 twips.
    const int bottom = twips(m.marginPt + m.pageFooterHeightPt - pageSlackPt);
    m_out << "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
          << "{\\fonttbl{\\f0\\fswiss\\fcharset0 DejaVu Sans;}}\n"
          << "{\\colortbl;\\red0\\green0\\blue0;\\red232\\green236\\blue242;"
             "\\red242\\green242\\blue242;}\n"
          << "{\\info{\\title " << escapeRtf(header.title) << "}{\\doccomm "
          << escapeRtf(header.description) << "}}\n"
          << "\\paperw" << twips(m.pageWidthPt) << "\\paperh" << twips(m.pageHeightPt) << "\\margl"
          << twips(m.marginPt) << "\\margr" << twips(m.marginPt) << "\\margt" << top << "\\margb"
          << bottom << (m.pageWidthPt > m.pageHeightPt ? "\\landscape" : "") << "\\widowctrl\n"
          << "\\sectd" << (m.pageWidthPt > m.pageHeightPt ? "\\lndscpsxn" : "") << "\\headery"
          << twips(m.marginPt) << "\\footery" << twips(m.marginPt) << "\n";
    writeHeaderFooter("header", header.pageHeaderPieces);
    writeHeaderFooter("footer", header.pageFooterPieces);
    m_out << "\\f0\\fs" << halfPoints(m.fontSizePt) << "\n";
}

void RtfExportSink::writeHeaderFooter(const char* kind, const QStringList& pieces)
{
    // Page numbers stand between pieces, so two empty pieces still mean a lone page number and are
    // written, while a single blank piece is dropped.
    if (pieces.join(QString()).trimmed().isEmpty() && pieces.size() < 2)
        return;
    // The page number is the word processor's own field, so that it counts the pages it prints.
    m_out << "{\\" << kind << "\\pard\\plain\\f0\\fs" << halfPoints(m_header.metrics.fontSizePt)
          << ' ';
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            m_out << "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
        m_out << escapeRtf(pieces.at(i));
    }
    m_out << "\\par}\n";
}

void RtfExportSink::writeParagraph(const QString& text, bool bold, double sizePt)
{
    m_out << "\\pard\\plain\\f0\\fs" << halfPoints(sizePt) << (bold ? "\\b " : " ") << escapeRtf(text)
          << "\\par\n";
}

// The three lists run in parallel, one entry for each cell. A span counts the columns a cell
// covers: spans 2 and 1 over edges at 2000, 3200 and 4400 give cells ending at 3200 and 4400.
void RtfExportSink::writeTableRow(const QList<QString>& texts, const QList<int>& spans, const QList<Align>& aligns,
                                  bool bold, int shading, double heightPt, Rule rule)
{
    m_out << "\\trowd\\trgaph57\\trrh" << twips(heightPt);
    int column = 0;
    for (int span : spans) {
        column += span;
        // Shading and borders apply to the cell that the next \cellx closes, so they have to come
        // before it.
        if (shading != NoShading)
            m_out << "\\clcbpat" << shading;
        if (rule == Rule::Above)
            m_out << "\\clbrdrt\\brdrs\\brdrw10";
        else if (rule == Rule::Below)
            m_out << "\\clbrdrb\\brdrs\\brdrw10";
        m_out << "\\cellx" << m_columnRight.value(column - 1, 0);
    }
    m_out << "\n\\pard\\plain\\intbl\\f0\\fs" << halfPoints(m_header.metrics.fontSizePt);
    for (int i = 0; i < texts.size(); ++i) {
        // Alignment and weight carry over from one cell to the next, so each cell sets its own,
        // with \b0 to turn bold off.
        m_out << alignControl(aligns.at(i)) << (bold ? "\\b " : "\\b0 ") << escapeRtf(texts.at(i)) << "\\cell ";
    }
    m_out << "\\row\n";
}

void RtfExportSink::writeRow(const LayoutRow& row)
{
    const int columns = m_header.columns.size();
    const double height = row.kind == RowKind::Detail ? m_header.metrics.rowHeightPt
                                                      : m_header.metrics.groupRowHeightPt;
    // Without columns there are no cell edges to build a row from.
    if (columns == 0)
        return;
    if (row.kind == RowKind::GroupHeader) {
        writeTableRow({row.label}, {columns}, {Align::Left}, true, GroupShading, height);
        return;
    }
    QList<QString> texts;
    QList<int> spans;
    QList<Align> aligns;
    int first = 0;
    const bool total = row.kind != RowKind::Detail;
    if (total) {
        // If the totals of a four-column row start in the third, first is 2 and the spans become
        // 2, 1, 1, with the label in the merged cell. When all cells are empty, the label takes
        // the whole row.
        first = leadingEmptyCells(row, columns);
        if (first == 0 && !row.label.isEmpty())
            writeTableRow({row.label}, {columns}, {Align::Left}, true, TotalShading, height, Rule::Above);
        else if (first > 0) {
            texts.append(row.label);
            spans.append(first);
            aligns.append(Align::Left);
        }
    }
    for (int c = first; c < columns; ++c) {
        texts.append(cellAt(row, c).text);
        spans.append(1);
        aligns.append(m_header.columns.at(c).align);
    }
    // Where the label has a row of its own, that row carries the rule, and the totals under it go
    // without one.
    writeTableRow(texts, spans, aligns, total, total ? TotalShading : NoShading, height,
                  total && first > 0 ? Rule::Above : Rule::None);
}

void RtfExportSink::page(const LayoutPage& page)
{
    if (!m_begun)
        throw ExportError(ExportError::CannotWrite, QStringLiteral("A page came before the report began."));
    const PageMetrics& m = m_header.metrics;
    // Each laid-out page starts a page of the document. The break stands in a paragraph one
    // point high, which the spare room at the foot of the page holds.
    if (m_pages > 0)
        m_out << "\\pard\\plain\\f0\\fs2\\sl-20\\slmult0\\page\\par\n";
    ++m_pages;
    if (page.number == 1) {
        writeParagraph(m_header.title, true, m.fontSizePt * 1.6);
        if (!m_header.description.isEmpty())
            writeParagraph(m_header.description, false, m.fontSizePt);
    }
    if (!m_header.columns.isEmpty()) {
        QList<QString> texts;
        QList<int> spans;
        QList<Align> aligns;
        for (const LayoutColumn& column : m_header.columns) {
            texts.append(column.heading);
            spans.append(1);
            aligns.append(column.align);
        }
        writeTableRow(texts, spans, aligns, true, NoShading, m.headingHeightPt, Rule::Below);
    }
    for (const LayoutRow& row : page.rows)
        writeRow(row);
    // The stream buffers its text, so it is flushed first to let the check see this page's writes.
    m_out.flush();
    m_file.checkWritten();
}

void RtfExportSink::end()
{
    if (!m_begun)
        throw ExportError(ExportError::CannotWrite, QStringLiteral("The report ended before it began."));
    // A report without pages still gets one, so that its column headings appear.
    if (m_pages == 0)
        page(LayoutPage{});
    m_out << "}\n";
    // Text still in the stream's buffer, the closing brace included, has to reach the device
    // before the commit.
    m_out.flush();
    m_file.commit();
}

} // namespace qb::report
