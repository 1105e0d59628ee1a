#include "report/exportsinks.h"

#include "report/reporterror.h"

// Stands until the export writers land: every format is refused with a clear error, so that a
// schedule fails visibly instead of writing nothing.
namespace qb::report {

std::unique_ptr<LayoutSink> createExportSink(const ExportOptions& options, const QString& path)
{
    Q_UNUSED(path);
    throw ReportError(ReportError::ExportNotSupported,
                      QStringLiteral("The export format %1 (%2) is not supported yet.")
                          .arg(options.FormatType)
                          .arg(exportFileExtension(options.FormatType).toUpper()));
}

} // namespace qb::report
