/*
 * Opens a report by reading its definition first, so a ReportError from the reader leaves no
 * Report behind.
 */
#include "report/application.h"

#include "report/definitionreader.h"
#include "report/report.h"

namespace qb::report {

std::shared_ptr<Report> Application::OpenReport(const QString& path,
                                                const QString& baseFolder) const
{
    return std::make_shared<Report>(DefinitionReader::readFile(path, baseFolder), m_mailer);
}

} // namespace qb::report
