#pragma once

#include "exportfile.h"
#include "report/layout.h"

#include <QTextStream>

namespace qb::report {

// Writes the report as rich text: the page size and margins of the layout, each laid-out page
// with its header, headings, a table of its rows and its footer, and a page break between pages.
// Word documents (.doc) get the same content, which word processors open as such.
class RtfExportSink : public LayoutSink
{
public:
    explicit RtfExportSink(const QString& path);

    void begin(const LayoutHeader& header) override;
    void page(const LayoutPage& page) override;
    void end() override;

private:
    enum class Rule { None, Above, Below };
    void writeTableRow(const QList<QString>& texts, const QList<int>& spans, const QList<Align>& aligns,
                       bool bold, int shading, double heightPt, Rule rule = Rule::None);
    void writeRow(const LayoutRow& row);
    void writeParagraph(const QString& text, bool bold, double sizePt);

    ExportFile m_file;
    QTextStream m_out;
    LayoutHeader m_header;
    QList<int> m_columnRight; // twips from the left margin
    bool m_begun = false;
    int m_pages = 0;
};

} // namespace qb::report
