#pragma once

#include "report/exportoptions.h"
#include "report/layout.h"

#include <QString>

#include <memory>

// Where Report::Export finds its writers and its mail service.
namespace qb::report {

// A writer for one export, drawing the laid-out report into the file at path (which the export
// creates or replaces). Throws ReportError ExportNotSupported for a format it does not write,
// and a ReportError (or the export's own error with a number and a description) when the file
// cannot be written.
std::unique_ptr<LayoutSink> createExportSink(const ExportOptions& options, const QString& path);

// The file extension of a format, without the dot: "pdf", "rtf", "xls", "htm", "doc"; empty
// for a code that is not an export format.
QString exportFileExtension(int formatType);

// The program's mail service for exports with DestinationType 2. send() must have finished with
// the attachment when it returns (the engine removes the file then), and throws on failure; its
// exception reaches Export's caller unchanged.
class ExportMailer
{
public:
    virtual ~ExportMailer() = default;
    virtual void send(const QString& attachmentPath, const QString& attachmentName, const QString& to,
                      const QString& subject, const QString& message) = 0;
};

} // namespace qb::report
