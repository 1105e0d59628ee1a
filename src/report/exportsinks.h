#pragma once

#include "report/export/exportmailer.h"
#include "report/exportoptions.h"
#include "report/layout.h"

#include <QString>

#include <memory>

// Where Report::Export finds its writers and its mail service.
namespace qb::report {

// The export format codes the program uses.
enum ExportFormatType {
    ExportWord = 14,
    ExportExcel = 27,
    ExportExcelDataOnly = 29,
    ExportPdf = 31,
    ExportHtml = 32,
    ExportRtf = 35,
};

// A writer for one export, drawing the laid-out report into the file at path (which the export
// creates or replaces). Throws ExportError for a format it does not write or a folder that does
// not exist; the file appears under its name only when end() has succeeded.
std::unique_ptr<LayoutSink> createExportSink(const ExportOptions& options, const QString& path);
std::unique_ptr<LayoutSink> createExportSink(int formatType, const QString& path);

// The file extension of a format, without the dot: "pdf", "rtf", "xls", "htm", "doc"; empty
// for a code that is not an export format.
QString exportFileExtension(int formatType);

// What a mailed export (destination 2) is sent with.
struct MailExportOptions
{
    QString mailToList;
    QString subject;
    QString message;
};

// A sink that exports to a temporary file named after the report's title and the format's
// extension and, at end(), hands it to the mailer (the installed one when none is given).
// Throws ExportError for an unknown format code or when no mailer is installed.
std::unique_ptr<LayoutSink> createMailExportSink(int formatType, const MailExportOptions& mail,
                                                 ExportMailer* mailer = nullptr);

} // namespace qb::report
