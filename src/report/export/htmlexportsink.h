#pragma once

#include "exportfile.h"
#include "report/layout.h"

#include <QTextStream>

namespace qb::report {

// Writes the report as one HTML page: the title, the page header once, one table of every row
// under the column headings, the page footer once at the end. Every value is escaped.
class HtmlExportSink : public LayoutSink
{
public:
    explicit HtmlExportSink(const QString& path);

    void begin(const LayoutHeader& header) override;
    void page(const LayoutPage& page) override;
    void end() override;

private:
    void writeRow(const LayoutRow& row);

    ExportFile m_file;
    QTextStream m_out;
    LayoutHeader m_header;
    bool m_begun = false;
    int m_pages = 0;
};

} // namespace qb::report
