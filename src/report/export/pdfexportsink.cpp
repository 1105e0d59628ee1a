#include "pdfexportsink.h"

#include "exporterror.h"
#include "pdfsubsetnames.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace qb::report {

namespace {
// Fine enough that text placement in the file does not visibly round.
constexpr int resolutionDpi = 720;

// Text needs Qt's font database, which only a GUI application has (on the offscreen platform
// when there is no display); without one, Qt would end the process on the first text.
const QString& requireFonts(const QString& path)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw ExportError(ExportError::CannotWrite,
                          QStringLiteral("The PDF export needs the program's font services, which are not started."));
    return path;
}
} // namespace

PdfExportSink::PdfExportSink(const QString& path)
    : m_file(requireFonts(path)),
      m_staged(QDir(m_file.folder()).filePath(QStringLiteral(".quillbay-pdf-XXXXXX")))
{
    if (!m_staged.open())
        throw ExportError(
            ExportError::CannotWrite,
            QStringLiteral("Cannot create a temporary file in %1: %2")
                .arg(QDir::toNativeSeparators(m_file.folder()), m_staged.errorString()));
}

PdfExportSink::~PdfExportSink()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PdfExportSink::begin(const LayoutHeader& header)
{
    m_pagePainter.emplace(header);
    m_writer = std::make_unique<QPdfWriter>(&m_staged);
    m_writer->setResolution(resolutionDpi);
    m_writer->setTitle(header.title);
    m_writer->setCreator(QStringLiteral("Quillbay"));
    const PageMetrics& m = header.metrics;
    m_writer->setPageLayout(QPageLayout(QPageSize(QSizeF(m.pageWidthPt, m.pageHeightPt), QPageSize::Point),
                                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

void PdfExportSink::page(const LayoutPage& page)
{
    if (!m_writer)
        throw ExportError(ExportError::CannotWrite, QStringLiteral("A page came before the report began."));
    if (m_pages == 0) {
        if (!m_painter.begin(m_writer.get()))
            throw ExportError(ExportError::CannotWrite,
                              QStringLiteral("Cannot write the PDF file %1.").arg(m_file.path()));
    } else {
        m_writer->newPage();
    }
    ++m_pages;
    m_painter.save();
    m_painter.scale(resolutionDpi / 72.0, resolutionDpi / 72.0);
    m_pagePainter->paint(m_painter, page);
    m_painter.restore();
}

void PdfExportSink::end()
{
    if (!m_writer)
        throw ExportError(ExportError::CannotWrite, QStringLiteral("The report ended before it began."));
    // A report without rows still prints one page with its title and headings.
    if (m_pages == 0)
        page(LayoutPage{});
    m_painter.end();
    m_writer.reset();
    if (!m_staged.flush())
        throw ExportError(
            ExportError::CannotWrite,
            QStringLiteral("Cannot write the temporary file %1: %2")
                .arg(QDir::toNativeSeparators(m_staged.fileName()), m_staged.errorString()));
    copyWithSubsetFontNames(m_staged, m_file.device());
    m_file.commit();
}

} // namespace qb::report
