#pragma once

#include "exportfile.h"
#include "pagepainter.h"
#include "report/layout.h"

#include <QPainter>
#include <QTemporaryFile>

#include <memory>
#include <optional>

class QPdfWriter;

namespace qb::report {

// Writes the report as a paged PDF with embedded font subsets, one PDF page per laid-out page,
// the report's title as the document's. Qt's writer works into a file staged beside the export,
// which is copied into the export with the subsets' names tagged as readers expect.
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
    QTemporaryFile m_staged;
    std::unique_ptr<QPdfWriter> m_writer;
    std::optional<PagePainter> m_pagePainter;
    QPainter m_painter;
    int m_pages = 0;
};

} // namespace qb::report
