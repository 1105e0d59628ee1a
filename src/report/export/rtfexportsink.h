#pragma once

#include "exportfile.h"
#include "report/layout.h"

#include <QTextStream>

namespace qb::report {

// Writes the report as rich text: the page size and margins of the layout, the page header and
// footer as the document's own (the page number a field of the word processor), and each
// laid-out page on a page of its own with its headings and a table of its rows. Word documents
// (.doc) get the same content, which word processors open as such.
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
    void writeHeaderFooter(const char* kind, const QStringList& pieces);

    ExportFile m_file;
    QTextStream m_out;
    LayoutHeader m_header;
    QList<int> m_columnRight; // twips from the left margin
    bool m_begun = false;
    int m_pages = 0;
};

} // namespace qb::report
