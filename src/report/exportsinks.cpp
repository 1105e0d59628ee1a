/*
 * Chooses the sink class for a format code and returns it as a LayoutSink. Word shares the RTF
 * sink, and both Excel codes share one sink, which is not told which of the two was chosen. A
 * mailed export is checked first, for its code and then for a mailer, and both are passed to a
 * MailExportSink.
 */
#include "report/exportsinks.h"

#include "report/export/exporterror.h"
#include "report/export/exportmailer.h"
#include "report/export/htmlexportsink.h"
#include "report/export/mailexportsink.h"
#include "report/export/pdfexportsink.h"
#include "report/export/rtfexportsink.h"
#include "report/export/xlsexportsink.h"

namespace qb::report {

namespace {
[[noreturn]] void unknownFormat(int formatType)
{
    throw ExportError(ExportError::UnknownFormat,
                      QStringLiteral("The export format %1 is not known.").arg(formatType));
}
} // namespace

std::unique_ptr<LayoutSink> createExportSink(const ExportOptions& options, const QString& path)
{
    // Only the format code is used; the other options do not reach the sink.
    return createExportSink(options.FormatType, path);
}

std::unique_ptr<LayoutSink> createExportSink(int formatType, const QString& path)
{
    switch (formatType) {
    case ExportPdf: return std::make_unique<PdfExportSink>(path);
    case ExportRtf:
    case ExportWord: return std::make_unique<RtfExportSink>(path);
    case ExportExcel:
    case ExportExcelDataOnly: return std::make_unique<XlsExportSink>(path);
    case ExportHtml: return std::make_unique<HtmlExportSink>(path);
    default: unknownFormat(formatType);
    }
}

std::unique_ptr<LayoutSink> createMailExportSink(int formatType, const MailExportOptions& mail, ExportMailer* mailer)
{
    if (exportFileExtension(formatType).isEmpty())
        unknownFormat(formatType); // fails now, before any data is read
    // A mailer given by the caller takes precedence over the installed one. It is handed on by
    // reference and never owned here.
    if (!mailer)
        mailer = installedExportMailer();
    if (!mailer)
        throw ExportError(ExportError::NoMailer, QStringLiteral("No mail service is set up to send the export."));
    return std::make_unique<MailExportSink>(formatType, mail, *mailer);
}

} // namespace qb::report
