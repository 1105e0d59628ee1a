#include "exporterror.h"

namespace qb::report {

ExportError::ExportError(int number, QString description)
    : m_number(number)
    , m_description(std::move(description))
    , m_what((m_description + QStringLiteral(" [") + QString::number(m_number) + QLatin1Char(']')).toUtf8())
{
}

} // namespace qb::report
