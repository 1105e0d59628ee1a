#pragma once

#include "report/layout.h"

#include <QString>

#include <memory>

namespace qb::report {

class ExportMailer;

// The export format codes the program uses.
enum ExportFormatType {
    ExportWord = 14,
    ExportExcel = 27,
    ExportExcelDataOnly = 29,
    ExportPdf = 31,
    ExportHtml = 32,
    ExportRtf = 35,
};

// A sink that writes the report in the given format to path. The folder must exist; the file
// appears under its name only when end() has succeeded. Throws ExportError for an unknown
// format code or a folder that does not exist.
std::unique_ptr<LayoutSink> createExportSink(int formatType, const QString& path);

// The file extension of a format, with its dot (".pdf", ".xls", ".htm"). Throws for unknown codes.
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
