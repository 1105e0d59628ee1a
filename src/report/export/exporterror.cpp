/*
 * Passes the error number and text straight on to ReportError.
 */
#include "exporterror.h"

namespace qb::report {

ExportError::ExportError(int number, QString description)
    : ReportError(number, std::move(description))
{
}

} // namespace qb::report
