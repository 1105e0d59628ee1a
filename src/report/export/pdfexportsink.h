#pragma once

#include "exportfile.h"
#include "pagepainter.h"
#include "report/layout.h"

#include <QPainter>

#include <memory>
#include <optional>

class QPdfWriter;

namespace qb::report {

// Writes the report as a paged PDF with embedded fonts, one PDF page per laid-out page.
class PdfExportSink : public LayoutSink
{
public:
    explicit PdfExportSink(const QString& path);
    ~PdfExportSink() override;

    void begin(const LayoutHeader& header) override;
    void page(const LayoutPage& page) override;
    void end() override;

private:
    ExportFile m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::optional<PagePainter> m_pagePainter;
    QPainter m_painter;
    int m_pages = 0;
};

} // namespace qb::report
