#pragma once

#include "exportfile.h"
#include "report/layout.h"
#include "xlsworkbookwriter.h"

#include <memory>

namespace qb::report {

// Writes the report as an Excel 97-2003 workbook: the title, the headings, then every row, with
// numbers as numbers, dates as dates and texts always as plain text. Group and total rows are
// bold. A sheet that fills up (65,536 rows) goes on in a further sheet rather than losing rows.
class XlsExportSink : public LayoutSink
{
public:
    explicit XlsExportSink(const QString& path);
    ~XlsExportSink() override;

    void begin(const LayoutHeader& header) override;
    void page(const LayoutPage& page) override;
    void end() override;
    // Numbers, dates and Booleans that Excel holds go in as values, without their texts.
    bool needsText(const QVariant& value) const override;

private:
    struct ColumnStyles
    {
        int text[2];
        int number[2];
        int date[2];
        int dateTime[2];
    };

    void startSheet(const QString& name, bool withTitle);
    void writeHeadings();
    void writeCell(int column, const LayoutCell& cell, bool bold);
    void writeRow(const LayoutRow& row);
    int nextRow();

    ExportFile m_file;
    std::unique_ptr<XlsWorkbookWriter> m_book;
    LayoutHeader m_header;
    QList<ColumnStyles> m_styles;
    QList<int> m_headingStyles;
    int m_titleStyle = 0;
    int m_labelStyle = 0;
    int m_row = 0;
    int m_sheets = 0;
};

} // namespace qb::report
