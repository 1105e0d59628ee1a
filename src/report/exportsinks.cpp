#include "exportsinks.h"

#include "export/exporterror.h"
#include "export/exportmailer.h"
#include "export/htmlexportsink.h"
#include "export/mailexportsink.h"
#include "export/pdfexportsink.h"
#include "export/rtfexportsink.h"
#include "export/xlsexportsink.h"

namespace qb::report {

namespace {
[[noreturn]] void unknownFormat(int formatType)
{
    throw ExportError(ExportError::UnknownFormat,
                      QStringLiteral("The export format %1 is not known.").arg(formatType));
}
} // namespace

QString exportFileExtension(int formatType)
{
    switch (formatType) {
    case ExportPdf: return QStringLiteral(".pdf");
    case ExportRtf: return QStringLiteral(".rtf");
    case ExportExcel:
    case ExportExcelDataOnly: return QStringLiteral(".xls");
    case ExportHtml: return QStringLiteral(".htm");
    case ExportWord: return QStringLiteral(".doc");
    default: unknownFormat(formatType);
    }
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
    exportFileExtension(formatType); // fails now for an unknown code, before any data is read
    if (!mailer)
        mailer = installedExportMailer();
    if (!mailer)
        throw ExportError(ExportError::NoMailer, QStringLiteral("No mail service is set up to send the export."));
    return std::make_unique<MailExportSink>(formatType, mail, *mailer);
}

} // namespace qb::report
